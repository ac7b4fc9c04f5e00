// Salted slow hashes of passwords kept in the reader's files: PBKDF2-HMAC-SHA256 over a
// random salt, written as one line "pbkdf2-sha256$<count>$<salt hex>$<hash hex>" so that
// the count can be raised later without losing the hashes already stored.
#pragma once

#include <cstdint>
#include <string>

// The count new hashes are made with.
constexpr uint32_t kVqPasswordHashCount = 100000;

// The hash line of the password with a fresh salt; empty when the system gives no random
// bytes or the hash fails.
std::string VqHashPassword(const char* password, uint32_t count = kVqPasswordHashCount);
// Whether the text has the form of a hash line (a stored password of the old, clear form
// does not).
bool VqIsPasswordHash(const char* text);
// Whether the password is the one the hash line was made from; false for a malformed line.
bool VqCheckPassword(const char* password, const char* hashLine);
