#include "base/core/bbytes.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

std::vector<uint8_t> contents(const AByteRun& run)
{
    return std::vector<uint8_t>(run.data(), run.data() + run.size());
}

} // namespace

// Appends of every size, across many growths and into the megabytes where the room is
// moved by the system, keep every byte where a vector keeps it.
TEST(ByteRunTest, AppendsKeepEveryByteAcrossGrowths)
{
    AByteRun run;
    std::vector<uint8_t> expected;
    std::vector<uint8_t> chunk(70040);
    std::iota(chunk.begin(), chunk.end(), uint8_t(0));
    for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(4093), size_t(5000), size_t(70000)}) {
        for (int repeat = 0; repeat < 40; ++repeat) {
            run.append(chunk.data() + repeat, n);
            expected.insert(expected.end(), chunk.begin() + repeat, chunk.begin() + repeat + long(n));
        }
    }
    ASSERT_EQ(run.size(), expected.size());
    EXPECT_EQ(contents(run), expected);
}

// The room kept by a clear holds the old bytes: a lengthening must still give zeros, and a
// cut must keep what is before it.
TEST(ByteRunTest, ResizeGivesZerosEvenWhereTheKeptRoomHeldBytes)
{
    AByteRun run;
    const std::vector<uint8_t> ones(9000, 0xFF);
    run.append(ones.data(), ones.size());
    run.clear();
    EXPECT_TRUE(run.empty());
    run.append("ab", 2);
    run.resize(8000);
    std::vector<uint8_t> expected(8000, 0);
    expected[0] = 'a';
    expected[1] = 'b';
    EXPECT_EQ(contents(run), expected);

    run.resize(1);
    run.resize(3);
    EXPECT_EQ(contents(run), (std::vector<uint8_t>{'a', 0, 0}));

    // Written as into a file: over what is there, and past the end with zeros in the gap.
    run.write(1, "xy", 2);
    run.write(5, "z", 1);
    EXPECT_EQ(contents(run), (std::vector<uint8_t>{'a', 'x', 'y', 0, 0, 'z'}));
    // Over the end and past it; then far past it, over room the old bytes still fill.
    run.write(4, "pqr", 3);
    EXPECT_EQ(contents(run), (std::vector<uint8_t>{'a', 'x', 'y', 0, 'p', 'q', 'r'}));
    run.write(8998, "s", 1);
    std::vector<uint8_t> far = {'a', 'x', 'y', 0, 'p', 'q', 'r'};
    far.resize(8999, 0);
    far[8998] = 's';
    EXPECT_EQ(contents(run), far);

    run.release();
    EXPECT_EQ(run.size(), 0u);
    run.resize(2);
    EXPECT_EQ(contents(run), (std::vector<uint8_t>{0, 0}));
}
