/*
 * Checks that text crosses between the engine's UTF-16 and the framework's single-byte strings
 * without loss, and that page mouse and key events keep their values as framework events. Both
 * kinds of text are turned into vectors of numbers before they are compared, so a mismatch is
 * reported unit by unit. The expected bytes come from a hand-written table and, for bytes 1 to
 * 255, from the system's iconv.
 */
#include "browser/jqMozillaConvert.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace {

std::vector<int> units(const std::u16string& text)
{
    return std::vector<int>(text.begin(), text.end());
}

std::vector<int> bytes(const AString& text)
{
    std::vector<int> out;
    // Stops at the first zero byte, so a text cut short shows up as a shorter vector; a null
    // pointer gives an empty one. The cast below keeps 0x9C as 156 where a signed char would give
    // -100.
    for (const char* p = text.text(); p && *p; ++p)
        out.push_back(static_cast<unsigned char>(*p));
    return out;
}

// glibc's own Windows-1252 table: the byte's UTF-16 unit, or -1 where it defines none.
int iconvUnit(unsigned char byte)
{
    // Naming the byte order keeps iconv from writing a byte order mark, so the two output bytes
    // are the character itself.
    iconv_t cd = iconv_open("UTF-16LE", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -2;
    char in[1] = {static_cast<char>(byte)};
    char out[4] = {};
    char* inp = in;
    char* outp = out;
    size_t inLeft = 1, outLeft = sizeof out;
    size_t done = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1))
        return -1;
    // Low byte first: 0x80 comes out as AC 20 and is put together as 0x20AC, the euro sign.
    return static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8);
}

TEST(JqMozillaConvert, TextsCrossByTheCodePageTable)
{
    struct Case
    {
        std::u16string engine;
        std::vector<int> system;
    };
    const Case cases[] = {
        {u"L\u0153il", {0x4C, 0x9C, 0x69, 0x6C}},
        {u"C\u0153ur", {0x43, 0x9C, 0x75, 0x72}},
        {u"l\u2019aigle", {0x6C, 0x92, 0x61, 0x69, 0x67, 0x6C, 0x65}},
        {u"\u0152uvre \u20AC", {0x8C, 0x75, 0x76, 0x72, 0x65, 0x20, 0x80}},
        {u"\u00E9t\u00E9", {0xE9, 0x74, 0xE9}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytes(JqMozillaFromUnichars(c.engine.c_str())), c.system);
        EXPECT_EQ(bytes(JqMozillaFromUnicode(c.engine)), c.system);
        std::string raw(c.system.begin(), c.system.end());
        EXPECT_EQ(units(JqMozillaToUnicode(AString(raw.c_str()))), units(c.engine));
    }
}

TEST(JqMozillaConvert, ACharacterOutsideTheCodePageBecomesAQuestionMarkNotAnEnd)
{
    // U+2000 here and U+0100 below both have a zero low byte: a conversion that merely dropped the
    // high byte would end the text after "A".
    EXPECT_EQ(bytes(JqMozillaFromUnichars(u"A\u2000B")), (std::vector<int>{0x41, '?', 0x42}));
    EXPECT_EQ(bytes(JqMozillaFromUnicode(u"A\u0100B")), (std::vector<int>{0x41, '?', 0x42}));
    // A character beyond the 16-bit plane is one character, and one "?".
    EXPECT_EQ(bytes(JqMozillaFromUnichars(u"x\U0001F600y")), (std::vector<int>{'x', '?', 'y'}));
    // A zero unit still ends the text.
    EXPECT_EQ(bytes(JqMozillaFromUnicode(std::u16string(u"ab\0cd", 5))), (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(JqMozillaFromUnichars(nullptr).length(), 0u);
    EXPECT_TRUE(JqMozillaToUnicode(JqMozillaEmptyString).empty());
}

TEST(JqMozillaConvert, EveryByteAgreesWithTheSystemLibraryTable)
{
    // Starts at 1 because a zero byte ends the text and would leave no unit to compare.
    for (int b = 1; b < 256; ++b) {
        const char text[2] = {static_cast<char>(b), 0};
        const std::u16string wide = JqMozillaToUnicode(AString(text));
        ASSERT_EQ(wide.size(), 1u);
        const int expected = iconvUnit(static_cast<unsigned char>(b));
        ASSERT_NE(expected, -2) << "no CP1252 converter";
        // The five bytes the code page leaves open keep their value as C1 controls.
        EXPECT_EQ(static_cast<int>(wide[0]), expected >= 0 ? expected : b) << "byte " << b;
        // The way back must also hold for the undefined bytes: 0x81 becomes U+0081 and returns as
        // 0x81, not as "?".
        EXPECT_EQ(bytes(JqMozillaFromUnicode(wide)), std::vector<int>{b}) << "byte " << b;
    }
}

TEST(JqMozillaConvert, PageInputBecomesFrameworkInput)
{
    struct Case
    {
        bool ctrl, shift;
        int16_t keys;
    };
    // Shift counts 4 and ctrl 8, and the two add up to 12.
    for (const Case& c :
         {Case{false, true, 4}, Case{false, false, 0}, Case{true, false, 8}, Case{true, true, 12}}) {
        VqDomMouseEvent e(12, -3, c.ctrl, c.shift);
        const ALocatedPoint p = JqMozillaMouseEvent(&e);
        EXPECT_EQ(p.value, c.keys);
        EXPECT_EQ(p.x, 12);
        EXPECT_EQ(p.y, -3);
    }
    VqDomKeyEvent k(65, 97);
    const AKeyEvent key = JqMozillaKeyEvent(&k);
    EXPECT_EQ(key.fKey, 65);
    EXPECT_EQ(key.fChar, 97);
    EXPECT_EQ(key.fModifiers, -1);
    VqDomKeyEvent wide(0x12345, 0xFFFF);
    // The key code keeps its low 16 bits, so 0x12345 arrives as 0x2345.
    EXPECT_EQ(JqMozillaKeyEvent(&wide).fKey, 0x2345);
    EXPECT_EQ(static_cast<uint16_t>(JqMozillaKeyEvent(&wide).fChar), 0xFFFF);
}

} // namespace
