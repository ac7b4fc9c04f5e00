// Base64 against the vectors of RFC 4648 and against coreutils' base64.
#include "framework/xml/fbase64.h"

#include "support/command_output.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string encode(const std::string& bytes)
{
    // Four characters for each started group of three bytes, plus the terminator: 4 bytes give 4 *
    // 2 + 1 = 9, and no bytes give 1. The filler is not zero, so a terminator that was never
    // written shows.
    std::vector<char> out(4 * ((bytes.size() + 2) / 3) + 1, '\x7F');
    int32_t n = base64Encode(bytes.data(), static_cast<uint32_t>(bytes.size()), out.data());
    EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
    // The returned length leaves the terminator out, hence the + 1.
    EXPECT_EQ(static_cast<size_t>(n) + 1, out.size()) << "the destination size rule is exact";
    return std::string(out.data(), static_cast<size_t>(n));
}

TEST(Base64, Rfc4648Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [in, out] : vectors)
        EXPECT_EQ(encode(in), out) << in;
}

TEST(Base64, AgreesWithCoreutilsAndNeverBreaksLines)
{
    vqtest::TempDir dir;
    // The fixed seed gives the same bytes on every run. 57 bytes make 76 characters, the width at
    // which base64 wraps by default, so the lengths from 57 to 60 would show a line break; -w0
    // turns wrapping off on the other side.
    std::mt19937 random(4648);
    for (size_t length : {1u, 2u, 3u, 57u, 58u, 59u, 60u, 255u, 1000u}) {
        std::string bytes(length, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        std::string path = dir.write("in" + std::to_string(length), bytes);
        const std::string expected = vqtest::commandOutput("base64 -w0 " + path);
        std::string ours = encode(bytes);
        EXPECT_EQ(ours, expected) << length;
        EXPECT_EQ(ours.find('\n'), std::string::npos);
    }
    // 58 bytes: 80 characters on one line, the last two "=".
    std::string out = encode(std::string(58, 'x'));
    // 58 is 19 groups of three and one byte over: 20 * 4 = 80 characters, and the single byte
    // leaves two places to pad.
    EXPECT_EQ(out.size(), 80u);
    EXPECT_EQ(out.substr(78), "==");
}

TEST(Base64, EncodesCredentialsAsTheAuthorizationHeaderCarriesThem)
{
    // The example of RFC 7617.
    EXPECT_EQ(encode("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
}

} // namespace
