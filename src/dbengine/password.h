// The access password of a database file: a salted PBKDF2-HMAC-SHA256 hash
// in the file's metadata table, stored as
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>". The iteration count
// travels with the hash, so a file keeps opening whatever count it was
// written with.
#pragma once

#include <string>

namespace pingfen::db {

// About half a millisecond per check here. The check guards access through
// this program, not the data (the files are plain SQLite that any client
// reads), so its cost buys little; pingfen-dbpass --iterations sets more.
inline constexpr int kDefaultPasswordIterations = 1000;
// Counts outside 1..kMaxPasswordIterations are refused when set and never
// match when read.
inline constexpr int kMaxPasswordIterations = 10'000'000;

// The stored form of `password` with a fresh salt.
std::string HashPassword(const std::string& password, int iterations = kDefaultPasswordIterations);

// Sets (or with an empty password removes) the access password of a file,
// derived with `iterations` rounds; 5 (invalid procedure call) for a count
// outside 1..kMaxPasswordIterations.
void SetDatabasePassword(const std::string& path, const std::string& old_password,
                         const std::string& new_password, int iterations);

}  // namespace pingfen::db
