// The help texts of list rows and the row source they read: the fields kept, the style codes
// removed, and the record that a sort order shows on a row.
#include "app/data/rows/appclassVQ_rows_links.h"
#include "app/lists/lists_support.h"
#include "app/lists/sfeeders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using LinkLines = vqtest::FixedLinesFeeder;

// Shows the records backwards.
class Backwards : public AFeederOrder
{
public:
    explicit Backwards(int32_t count) : AFeederOrder(nullptr, "", 0, nullptr), fCount(count) {}
    // With three records row 0 shows record 2, row 1 shows record 1 and row 2 shows record 0.
    int32_t mapRow(int32_t row) override { return fCount - 1 - row; }
    int32_t fCount;
};

std::string help(ARowLink& link, int32_t row)
{
    AString out;
    link.rowLink(out, row);
    return out.text();
}

TEST(RowLinks, FeederRowLinkShowsTheFirstFieldWithoutStyleCodes)
{
    auto* feeder = new LinkLines({"Title\t12\tx", "No tab\n", "/@S3/Mot /@S/fin\tb", "", "\tonly later"});
    // The test holds a reference of its own, so the feeder is still there for each help text until
    // the release at the end.
    ARefCounted::addRef(feeder);
    AFeederRowLink link(feeder);
    EXPECT_EQ(link.fFeeder, feeder);
    EXPECT_EQ(help(link, 0), "Title");
    EXPECT_EQ(help(link, 1), "No tab\n");
    EXPECT_EQ(help(link, 2), "Mot fin");
    EXPECT_EQ(help(link, 3), "");
    EXPECT_EQ(help(link, 4), "");
    ARefCounted::release(feeder);
}

TEST(RowLinks, LayoutRowLinkJoinsTheThirdAndFourthFieldsThenOneLineEach)
{
    struct Case
    {
        std::string line, help;
    };
    // The first two fields do not show. The third and fourth are run together and each later one
    // starts a new line, so A, B, C give "AB" with "C" below it. An empty later field keeps its
    // line once there is text before it, as in "AB\n\nD", but no line end opens the text: D with
    // nothing before it is just "D".
    const std::vector<Case> cases = {
        {"k", ""},
        {"k\tx", ""},
        {"k\tx\tA", "A"},
        {"k\tx\tA\n", "A\n"},
        {"k\tx\tA\tB", "AB"},
        {"k\tx\tA\tB\tC", "AB\nC"},
        {"k\tx\t\tB", "B"},
        {"k\tx\tA\t\tC", "A\nC"},
        {"k\tx\tA\tB\t\tD", "AB\n\nD"},
        {"k\tx\t\t\t\tD", "D"},
        {"k\tx\t/@S12/A\tB/@S/", "AB"},
    };
    std::vector<std::string> lines;
    for (const Case& c : cases)
        lines.push_back(c.line);
    auto* feeder = new LinkLines(lines);
    ARefCounted::addRef(feeder);
    ALayoutRowLink link(feeder);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(help(link, static_cast<int32_t>(i)), cases[i].help) << cases[i].line;
    ARefCounted::release(feeder);
}

TEST(RowLinks, TheHelpOfARowIsThatOfTheRecordTheOrderShows)
{
    auto* feeder = new LinkLines({"a\t1", "b\t2", "c\t3"});
    ARefCounted::addRef(feeder);
    feeder->setOrder(new Backwards(3));
    AFeederRowLink link(feeder);
    EXPECT_EQ(help(link, 0), "c");
    EXPECT_EQ(help(link, 2), "a");
    feeder->setOrder(nullptr);
    // The same link follows the change at once, so the order is asked for at each call and not
    // kept from the time the link was made.
    EXPECT_EQ(help(link, 0), "a");
    ARefCounted::release(feeder);
}

} // namespace
