// The timeline row's numbers: pairs read from a text with either separator, a missing
// second number read as 0, the paired number of the current index, and an independent
// copy of the second numbers.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/data/records/appclassVQ_frise.h"
#include "base/errors/berror.h"
#include "support/capture.h"

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

Pairs pairsOf(AFriseDataView& view)
{
    Pairs out;
    EXPECT_EQ(view.count(), view.secondCount());
    for (int32_t i = 0; i < view.count(); ++i)
        out.emplace_back(view.valueAt(i), view.secondAt(i));
    return out;
}

TEST(FriseDataView, ReadsPairsWithEitherSeparator)
{
    struct Case
    {
        const char* text;
        Pairs pairs;
    };
    const Case cases[] = {
        {"12:1990,15:1992", {{12, 1990}, {15, 1992}}},
        {"12,1990:15,1992", {{12, 1990}, {15, 1992}}},
        {"3:7,4:9", {{3, 7}, {4, 9}}},
        {"3:7,4", {{3, 7}, {4, 0}}},
        {"3:7,", {{3, 7}, {0, 0}}},
        {"", {{0, 0}}},
        {" -5: +8", {{-5, 8}}},
        {"x:y", {{0, 0}}},
        {"7", {{7, 0}}},
        {"100:2000,101:3500,102:4100", {{100, 2000}, {101, 3500}, {102, 4100}}},
        {"100:2000,", {{100, 2000}, {0, 0}}},
        {"7:12:8", {{7, 12}, {8, 0}}},
    };
    for (const Case& c : cases) {
        AFriseDataView view(c.text);
        EXPECT_EQ(pairsOf(view), c.pairs) << '"' << c.text << '"';
    }
}

TEST(FriseDataView, GivesTheSecondNumberOfTheCurrentIndex)
{
    basetest::TestHooks hooks(true);
    AFriseDataView view("3:7,4:9");
    EXPECT_EQ(view.currentSecond(), 7);
    EXPECT_EQ(view.next(0), 4);
    EXPECT_EQ(view.currentSecond(), 9);
    EXPECT_THROW(view.secondAt(2), AAssertError);
}

TEST(FriseDataView, ANullTextGivesNoPairAndNoCurrentSecond)
{
    basetest::TestHooks hooks(true);
    AFriseDataView view(nullptr);
    EXPECT_EQ(view.count(), 0);
    EXPECT_EQ(view.secondCount(), 0);
    EXPECT_THROW(view.currentSecond(), AAssertError);
}

TEST(FriseDataView, CopiesTheSecondNumbersApart)
{
    AFriseDataView view("1:10,2:20");
    std::unique_ptr<ALongMap> copy(view.copySecond());
    ASSERT_EQ(copy->count(), 2);
    (*copy)[0] = reinterpret_cast<void*>(intptr_t(99));
    (*copy)[5] = reinterpret_cast<void*>(intptr_t(5));
    EXPECT_EQ(view.secondAt(0), 10);
    EXPECT_EQ(view.secondCount(), 2);
    // The copy keeps the default contents: a key read for the first time holds -1.
    EXPECT_EQ(reinterpret_cast<intptr_t>((*copy)[7]), -1);
}

} // namespace
