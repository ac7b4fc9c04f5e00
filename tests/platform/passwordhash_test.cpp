// Password hash lines: made with a fresh salt, checked against the right password only,
// and malformed or foreign lines refused rather than taken for hashes.
#include "platform/net/passwordhash.h"

#include <gtest/gtest.h>

#include <string>

// Hashes a password with an iteration count of 1000, then puts the resulting line through the
// shape check and the password check, as made and with its last digit changed, with hand-built
// broken lines in between.
TEST(PasswordHash, ChecksOnlyTheRightPasswordAndRefusesMalformedLines)
{
    const std::string line = VqHashPassword("mot de passe", 1000);
    ASSERT_EQ(line.rfind("pbkdf2-sha256$1000$", 0), 0u) << line;
    EXPECT_TRUE(VqIsPasswordHash(line.c_str()));
    EXPECT_TRUE(VqCheckPassword("mot de passe", line.c_str()));
    EXPECT_FALSE(VqCheckPassword("mot de pass", line.c_str()));
    EXPECT_FALSE(VqCheckPassword("", line.c_str()));
    EXPECT_TRUE(VqCheckPassword("", VqHashPassword("", 1000).c_str()));

    // An ending 0 becomes 1 and any other ending becomes 0, so the line stays well formed but its
    // hash no longer matches.
    std::string flipped = line;
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    const std::string salt(32, 'a');
    const std::string hash(64, 'b');
    // Digits are cut in pairs, leaving 62 of 64, or 31 whole bytes: an even count alone must not
    // pass for a full SHA-256 result.
    const std::string cases[] = {
        "",
        "secret",
        flipped.substr(0, flipped.size() - 2),
        "pbkdf2-sha256$0$" + salt + "$" + hash,
        "pbkdf2-sha256$99999999$" + salt + "$" + hash,
        "pbkdf2-sha256$x$" + salt + "$" + hash,
        "pbkdf2-sha256$1000$" + salt + "$" + hash.substr(2),
        "pbkdf2-sha256$1000$" + salt + "$" + std::string(64, 'G'),
        "pbkdf2-sha256$1000$$" + hash,
        "pbkdf2-sha1$1000$" + salt + "$" + hash,
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        EXPECT_FALSE(VqIsPasswordHash(c.c_str()));
        EXPECT_FALSE(VqCheckPassword("secret", c.c_str()));
    }
    EXPECT_TRUE(VqIsPasswordHash(flipped.c_str()));
    EXPECT_FALSE(VqCheckPassword("mot de passe", flipped.c_str()));
    EXPECT_FALSE(VqIsPasswordHash(nullptr));
}
