#pragma once
// Values of a key taken from a record buffer, and their order. Used by the SQLite driver to
// write its key columns and, for files kept in memory order (owner password), to sort.

#include "runtime/files/RecordDecl.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tvx::keys {

// One component's value: an integer (numbers, dates, times, decimals up to 9 bytes as their
// scaled mantissa) or bytes (texts, Windows-1250 without trailing padding; wider decimals in
// an order-preserving text form).
using Value = std::variant<std::int64_t, std::string>;
using Values = std::vector<Value>;

// The value of field `field` in `record`.
Value fieldValue(const FieldDecl& field, const char* record);
// The values of every component of `key` in `record`, in component order.
Values keyValues(const FileDecl& decl, const KeyDecl& key, const char* record);
// The stored form of zero of a decimal wider than 9 bytes.
std::string wideDecimalZero();
// True when a field's value counts as empty: a blank text or zero.
bool isEmpty(const FieldDecl& field, const Value& v);
// True when a record with these values is left out of a key that excludes empty values:
// every component is empty.
bool excluded(const FileDecl& decl, const KeyDecl& key, const Values& values);

// True for STRING and CSTRING fields (collated texts); other fields give integers, or for
// wide decimals byte-ordered texts.
bool isTextField(const FieldDecl& field);

// Three-way comparison of two component values of `field` (texts by the Windows-1250
// collation, case folded when `caseInsensitive`).
int compareValue(const FieldDecl& field, bool caseInsensitive, const Value& a, const Value& b);
// Key order of two records: components in their direction, then position ascending.
int compareKey(const FileDecl& decl, const KeyDecl& key, const Values& a, std::int64_t posA,
               const Values& b, std::int64_t posB);
// Key order of the values of `key` in two records, then their positions; texts are compared in
// place.
int compareRecords(const FileDecl& decl, const KeyDecl& key, const char* a, std::int64_t posA,
                   const char* b, std::int64_t posB);
// Key order of two value lists, ignoring positions.
int compareValues(const FileDecl& decl, const KeyDecl& key, const Values& a, const Values& b);

} // namespace tvx::keys
