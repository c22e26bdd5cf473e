#pragma once
// Texts of the record buffers (Windows-1250) as the columns of the SQLite record files hold
// them (UTF-8), and back. The mapping is one to one over all 256 byte values: the five bytes
// the code page leaves undefined stand for the control characters of the same number, so a
// text of any bytes comes back unchanged.

#include <cstddef>
#include <string>
#include <string_view>

namespace tvx::columntext {

// `cp1250` as UTF-8, appended to `out` after clearing it.
void toUtf8(std::string_view cp1250, std::string& out);
// `utf8` as Windows-1250: a view of `utf8` itself when it is plain ASCII, otherwise of `buf`.
// A character the code page lacks becomes '?'; bytes that are not UTF-8 are taken one by one.
std::string_view toCp1250(std::string_view utf8, std::string& buf);
// `utf8` as Windows-1250 written to `to`, at most `room` bytes of it: the bytes written.
std::size_t writeCp1250(std::string_view utf8, char* to, std::size_t room);
// Three-way comparison of two UTF-8 texts by the Windows-1250 collation (trailing spaces not
// significant), as the keys of the record files order them.
int compareUtf8(std::string_view a, std::string_view b, bool caseInsensitive);

} // namespace tvx::columntext
