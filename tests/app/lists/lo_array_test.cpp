// Array lists: the text form's entries in the order given, within the count and the
// maximum, written to a file and loaded back.
#include "app/lists/lo_array.h"
#include "lo_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace lotest;

namespace {

class LoArrayTest : public ::testing::Test
{
protected:
    LoHome home;
};

TEST_F(LoArrayTest, TheTextFormWithinCountAndMaximum)
{
    ALoArray list("3:100:9,5,7");
    EXPECT_EQ(list.fEntriesSize, 12);
    EXPECT_EQ(walk(list), (std::vector<int32_t>{9, 5, 7}));
    EXPECT_EQ(list.fMax, 9);

    ALoArray none("4:10:");
    EXPECT_EQ(none.fCount, 0);
    EXPECT_EQ(none.fEntriesSize, 16);

    // An empty item before each comma stands for 0: past any cap a digit per item gives.
    const std::string empties = "3000:1:" + std::string(2999, ',');
    ALoArray zeros(empties.c_str());
    EXPECT_EQ(zeros.fEntriesSize, 4 * 3000);
    EXPECT_EQ(walk(zeros), std::vector<int32_t>(2999, 0));

    struct Case
    {
        const char* text;
        int32_t line;
    };
    for (const Case& c : {Case{"3:8:5,9", 2099}, Case{"2:100:1,2,3", 2100}, Case{"2", 2082},
                          Case{"2:5", 2086}, Case{"-1:5:1", 2137}}) {
        try {
            ALoArray bad(c.text);
            ADD_FAILURE() << c.text;
        } catch (const AAssertError& e) {
            EXPECT_EQ(e.fLine, c.line) << c.text;
        }
    }
}

TEST_F(LoArrayTest, WalksPastTheEndsAndBack)
{
    ALoArray list("2:10:4,8");
    list.ensureOpen();
    EXPECT_EQ(list.last(), 8);
    EXPECT_EQ(list.next(), -1);
    EXPECT_EQ(list.next(), -1);
    EXPECT_EQ(list.previous(), 8);
    EXPECT_EQ(list.previous(), 4);
    EXPECT_EQ(list.previous(), -1);
    EXPECT_EQ(list.next(), 4);
    // The capacity is fixed.
    list.last();
    EXPECT_THROW(list.add(9, 0, 0), AAssertError);
}

TEST_F(LoArrayTest, MovedIntoAFileAndLoaded)
{
    ALoArray list("3:100:50,2,7");
    const APath dest = home.tempFile("cpy");
    list.writeTo(dest, 0);
    EXPECT_EQ(list.fEntries, nullptr);
    EXPECT_EQ(list.fKept, 1);
    list.load();
    EXPECT_EQ(walk(list), (std::vector<int32_t>{50, 2, 7}));
}

TEST_F(LoArrayTest, AFilesOffsetWrapsTheNumbersHandedOut)
{
    // An array file whose offset and entries add up beyond 32 bits.
    std::string bytes(38, '\0');
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>(v >> (8 * i));
    };
    bytes[0] = 4;
    put(2, 2);
    put(6, 30);
    put(10, 38);
    put(22, 0x5D5D5D5D);
    put(30, 0x5D5D5D5D);
    put(34, 1);
    const APath path = home.tempFile("bad");
    std::ofstream(linuxOf(path), std::ios::binary) << bytes;
    ALoArray list("0:1:");
    list.fPath = path;
    list.load();
    EXPECT_EQ(walk(list), (std::vector<int32_t>{static_cast<int32_t>(0xBABABABAu), 0x5D5D5D5E}));
}

} // namespace
