#include "platform/kernel/cp1252.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace {

// The C library's converter is the reference for every byte it defines.
std::string iconvToUtf8(unsigned char byte, bool* defined)
{
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    char in[1] = {char(byte)};
    char out[8] = {};
    char* pin = in;
    char* pout = out;
    size_t inLeft = 1, outLeft = sizeof out;
    *defined = iconv(cd, &pin, &inLeft, &pout, &outLeft) != size_t(-1);
    iconv_close(cd);
    return std::string(out, sizeof out - outLeft);
}

TEST(Cp1252, EveryByteMatchesTheLibraryAndRoundTrips)
{
    int defined = 0;
    for (int b = 1; b < 256; ++b) {
        std::string byte(1, char(b));
        std::string utf8 = VqCp1252ToUtf8(byte);
        bool isDefined = false;
        std::string reference = iconvToUtf8(b, &isDefined);
        if (isDefined) {
            ++defined;
            EXPECT_EQ(utf8, reference) << "byte " << b;
        }
        EXPECT_EQ(VqUtf8ToCp1252(utf8), byte) << "byte " << b;
    }
    EXPECT_GE(defined, 250); // the reference did run
}

TEST(Cp1252, Utf8OutsideTheCodePageBecomesQuestionMarks)
{
    struct Case
    {
        const char* utf8;
        const char* cp1252;
    };
    const Case cases[] = {
        {"caf\xc3\xa9", "caf\xe9"},
        {"\xe2\x82\xac 5", "\x80 5"},
        {"\xe4\xb8\xad", "?"},       // CJK
        {"\xf0\x9f\x98\x80x", "?x"}, // outside the BMP
        {"a\xc3", "a?"},             // cut short
        {"\xc3(", "?("},             // bad continuation
        {"\xff", "?"},
        {"\xc0\x80", "??"},           // overlong forms: a NUL,
        {"a\xc0\xaf", "a??"},         // a slash,
        {"\xe0\x81\x9c", "???"},      // a backslash,
        {"\xf0\x82\x82\xac", "????"}, // the euro sign
    };
    for (const Case& c : cases)
        EXPECT_EQ(VqUtf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

} // namespace
