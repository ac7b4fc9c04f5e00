// The paged stream of packed values: values across word and page boundaries, read forwards
// and backwards, and pages written only whole.
#include "app/lists/lo_base.h"
#include "app/lists/lo_page.h"
#include "lo_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace lotest;

namespace {

class LoPageTest : public ::testing::Test
{
protected:
    LoHome home;
    APath path = home.tempFile("pg");
    std::unique_ptr<AFile> file{loOpenFile(path, "w+", 1)};

    // The range begins after a header, as in a list file.
    void SetUp() override { loWrite(file.get(), std::string(30, '\0').data(), 30); }
};

// Reads the values forwards from the start, then backwards from the end, each last first.
void expectBothWays(ALoBitPage& in, const std::vector<uint32_t>& values)
{
    std::vector<uint32_t> read(values.size());
    for (uint32_t& v : read)
        in.read(&v);
    EXPECT_EQ(read, values);
    for (size_t i = values.size(); i-- > 0;) {
        uint32_t v = 0;
        in.readBackward(&v);
        ASSERT_EQ(v, values[i]) << i;
    }
}

TEST_F(LoPageTest, ValuesCrossWordsAndPagesBothWays)
{
    // Small pages put many boundaries under test.
    const int32_t words = 4;
    std::mt19937 rng(3);
    std::vector<uint32_t> values;
    for (int i = 0; i < 200; ++i)
        values.push_back(rng() & 0x3FFFF);
    {
        ALoBitPage out(file.get(), 30, 0, words, 18);
        EXPECT_EQ(out.fLastPage, -1);
        for (uint32_t v : values)
            out.write(v | 0xFFF00000u); // bits above the width are not stored
        out.flush();
        EXPECT_EQ((out.fEnd - 30) % 16, 0);
        EXPECT_EQ(out.fEnd, 30 + 16 * ((200 * 18 + 127) / 128));
    }
    const int32_t end = 30 + 16 * ((200 * 18 + 127) / 128);
    ALoBitPage in(file.get(), 30, end, words, 18);
    expectBothWays(in, values);
    // A forward read after a backward one gives the same value.
    uint32_t a = 0, b = 0;
    in.read(&a);
    in.readBackward(&b);
    EXPECT_EQ(a, values[0]);
    EXPECT_EQ(b, values[0]);
    EXPECT_EQ(packedValues(bytesOf(path), 30, 200), values);
}

// Every width, each value's bits split across words at every offset: a forward walk, a
// backward one from the end, and steps back and forth in the middle.
TEST_F(LoPageTest, ValuesOfEveryWidthReadBothWays)
{
    for (uint8_t width : {1, 2, 7, 8, 17, 31, 32}) {
        SCOPED_TRACE(static_cast<int>(width));
        std::mt19937 rng(width);
        const uint32_t mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
        std::vector<uint32_t> values;
        for (int i = 0; i < 300; ++i)
            values.push_back(i % 7 == 0 ? mask : rng() & mask);
        int32_t end = 0;
        {
            ALoBitPage out(file.get(), 30, 0, 4, width);
            for (uint32_t v : values)
                out.write(v);
            out.flush();
            end = out.fEnd;
        }
        ALoBitPage in(file.get(), 30, end, 4, width);
        expectBothWays(in, values);
        uint32_t skipped = 0;
        for (size_t i = 0; i < 150; ++i)
            in.read(&skipped);
        for (int k = 0; k < 20; ++k) {
            uint32_t back = 0, again = 0;
            in.readBackward(&back);
            in.read(&again);
            ASSERT_EQ(back, values[149]) << k;
            ASSERT_EQ(again, values[149]) << k;
        }
    }
}

TEST_F(LoPageTest, AFullPageIsWrittenOnlyWhenTheNextValueBegins)
{
    ALoBitPage out(file.get(), 30, 0, 1024, 16);
    for (int i = 0; i < 2048; ++i)
        EXPECT_EQ(out.write(1), 0);
    EXPECT_EQ(out.fEnd, 30);
    EXPECT_EQ(out.write(2), 4096);
    EXPECT_EQ(out.fEnd, 30 + 4096);
    out.flush();
    EXPECT_EQ(out.fEnd, 30 + 8192);
}

// With list-file pages, value 1820 starts 8 bits before the end of the first page: its
// top 8 bits end that page, its low 10 bits begin the second, which the read of that
// value loads.
TEST_F(LoPageTest, AValueAcrossAPageEndKeepsItsTopBitsInTheFirstPage)
{
    const uint32_t across = 0x2ABCD;
    {
        ALoBitPage out(file.get(), 30, 0, 1024, 18);
        for (uint32_t i = 0; i < 1820; ++i)
            out.write(0);
        out.write(across);
        out.write(0x3FFFF);
        out.flush();
        EXPECT_EQ(out.fEnd, 30 + 8192);
    }
    const std::string bytes = bytesOf(path);
    EXPECT_EQ(static_cast<uint32_t>(le32(bytes, 30 + 4092)) & 0xFF, across >> 10);
    EXPECT_EQ(static_cast<uint32_t>(le32(bytes, 30 + 4096)) >> 22, across & 0x3FF);
    ALoBitPage in(file.get(), 30, 30 + 8192, 1024, 18);
    uint32_t v = 0;
    int32_t loaded = 0;
    for (int i = 0; i < 1820; ++i)
        loaded += in.read(&v);
    EXPECT_EQ(loaded, 4096) << "only the first page so far";
    EXPECT_EQ(in.read(&v), 4096);
    EXPECT_EQ(v, across);
    EXPECT_EQ(in.fPage, 1);
    in.read(&v);
    EXPECT_EQ(v, 0x3FFFFu);
    in.readBackward(&v);
    EXPECT_EQ(v, 0x3FFFFu);
    // Back across the page end: the top bits load the first page again.
    EXPECT_EQ(in.readBackward(&v), 4096);
    EXPECT_EQ(v, across);
    EXPECT_EQ(in.fPage, 0);
}

TEST_F(LoPageTest, ZeroValuesReadBackAsZero)
{
    {
        ALoBitPage out(file.get(), 30, 0, 2, 18);
        out.write(5);
        for (int i = 0; i < 10; ++i)
            out.write(0);
        out.flush();
    }
    ALoBitPage in(file.get(), 30, 30 + 8 * 3, 2, 18);
    std::vector<uint32_t> read(11);
    for (uint32_t& v : read)
        in.read(&v);
    EXPECT_EQ(read, (std::vector<uint32_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(LoPageTest, AnEndOffsetOfZeroIsAnEmptyRangeAndPartPagesDoNotCount)
{
    ALoBitPage empty(file.get(), 30, 0, 1024, 18);
    EXPECT_EQ(empty.fLastPage, -1);
    ALoBitPage part(file.get(), 30, 30 + 4096 + 100, 1024, 18);
    EXPECT_EQ(part.fLastPage, 0);
}

} // namespace
