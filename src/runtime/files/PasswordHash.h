#pragma once
// User passwords as stored in the users file: a memory-hard one-way hash (Argon2id, in the
// self-describing text form "$argon2id$v=19$m=...,t=...,p=...$salt$hash"), never the password
// itself nor anything the program could turn back into it.
//
//     record["HESLO"] = hashPassword(typed);            // a new or changed password
//     if (passwordMatches(record["HESLO"], typed)) ...  // the login
//
// A password is compared without the blanks after it, as the fixed-width field always kept it.

#include <QString>

namespace tvx::passwords {

// The stored form of `password`. Empty when the hashing library cannot be used or runs out of
// memory (the caller then refuses to store the password).
QString hashPassword(const QString& password);

// True when `stored` is a hash made by hashPassword() (not a password kept as typed by an
// earlier version of the program).
bool isHash(const QString& stored);

// True when `typed` is the password that `stored` holds: a hash is verified; a password kept as
// typed by an earlier version is compared exactly (upper and lower case differ).
bool passwordMatches(const QString& stored, const QString& typed);

// Spends the time of one verification and answers false: the login calls it for a user name
// that does not exist, so that a wrong name cannot be told from a wrong password by the time
// the answer takes.
bool verifyNothing(const QString& typed);

} // namespace tvx::passwords
