// The grouped tree-liner: header lines with counts over the rows of their groups, the
// label table read from its text, and group indexes read from a line source.
#include "panes/lists/trees/treeliner_group.h"

#include "base/errors/berror.h"
#include "fw_support.h"

#include <string>
#include <vector>

namespace {

class GroupRows : public ALineSource
{
public:
    explicit GroupRows(std::vector<std::string> rows) : fRows(std::move(rows)) {}
    void lineText(AString& out, int32_t row, int16_t) override
    {
        out = fRows.at(static_cast<size_t>(row)).c_str();
    }
    int32_t lineCount() override { return static_cast<int32_t>(fRows.size()); }
    std::vector<std::string> fRows;
};

// A feeder of 50 rows "row N#N".
GroupRows* numberedRows()
{
    std::vector<std::string> rows;
    for (int i = 0; i < 50; ++i)
        rows.push_back("row " + std::to_string(i) + "#" + std::to_string(i));
    return new GroupRows(rows);
}

// Pairs of group 7 that fail on the second, as an index over a base that lacks the row.
class FailingIndex : public AGroupIndex
{
public:
    void pairAt(int32_t index, int32_t& groupKey, int32_t& row) override
    {
        if (index > 0)
            AJQError("treeliner_group_test", __LINE__, 2000).raise();
        groupKey = 7;
        row = index;
    }
    int32_t count() override { return 3; }
};

class GroupLiner : public fwtest::FrameworkTest
{
protected:
    // A liner over pairs given as text lines "group TAB row", in its own reference.
    AGroupTreeLiner* liner(const std::vector<std::string>& pairs, int16_t useLabelCounts = 0)
    {
        fPairs = new GroupRows(pairs);
        ARefCounted::addRef(fPairs);
        auto* l = new AGroupTreeLiner(numberedRows(), &fLabels, new AFeederGroupIndex(fPairs));
        l->setUseLabelCounts(useLabelCounts);
        ARefCounted::addRef(l);
        fLiner = l;
        return l;
    }
    void TearDown() override
    {
        if (fLiner)
            ARefCounted::release(fLiner);
        if (fPairs)
            ARefCounted::release(fPairs);
        FrameworkTest::TearDown();
    }
    static std::vector<std::string> lines(AGroupTreeLiner* l)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < l->lineCount(); ++i) {
            AString line;
            l->lineText(line, i, 0);
            out.push_back(line.text());
        }
        return out;
    }

    ATreeLabels fLabels{"7\tArts\t1 234\n9\tSciences\t\n-1\tDivers\tbeaucoup\n"};
    GroupRows* fPairs = nullptr;
    AGroupTreeLiner* fLiner = nullptr;
};

TEST_F(GroupLiner, HeadersGatherTheirGroupsRows)
{
    AGroupTreeLiner* l = liner({"7\t40", "7\t41", "9\t12"});
    EXPECT_EQ(l->lineCount(), 5);
    EXPECT_EQ(lines(l), (std::vector<std::string>{"Arts (2 )>-1", "row 40#40", "row 41#41",
                                                  "Sciences (1 )>-1", "row 12#12"}));
    struct Case
    {
        int32_t line;
        int16_t opens1, closes2, closes1;
    } cases[] = {{0, 1, 1, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 1, 1, 0}, {4, 0, 0, 0}, {5, 0, 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(l->opensLevel(c.line, 0, 1), c.opens1) << c.line;
        EXPECT_EQ(l->opensLevel(c.line, 0, 2), 0) << c.line;
        EXPECT_EQ(l->closesLevel(c.line, 0, 2), c.closes2) << c.line;
        EXPECT_EQ(l->closesLevel(c.line, 0, 1), c.closes1) << c.line;
    }
}

TEST_F(GroupLiner, LabelCountTextsAndComebacks)
{
    // A key that comes back starts a second group; -1 is a key like any other.
    AGroupTreeLiner* l = liner({"7\t1", "9\t2", "7\t3", "-1\t4"}, 1);
    EXPECT_EQ(lines(l),
              (std::vector<std::string>{"Arts (1 234 )>-1", "row 1#1", "Sciences>-1", "row 2#2",
                                        "Arts (1 234 )>-1", "row 3#3", "Divers (beaucoup )>-1", "row 4#4"}));
}

TEST_F(GroupLiner, EmptyIndexAndUnknownGroup)
{
    EXPECT_EQ(liner({})->lineCount(), 0);
    EXPECT_EQ(fLiner->closesLevel(0, 0, 1), 1);
    ARefCounted::release(fLiner);
    ARefCounted::release(fPairs);
    fLiner = nullptr;
    fPairs = nullptr;

    // A group the labels do not name (their file damaged) heads its rows untitled.
    AGroupTreeLiner* unknown = liner({"3\t1"});
    EXPECT_EQ(lines(unknown), (std::vector<std::string>{" (1 )>-1", "row 1#1"}));
    unknown->setUseLabelCounts(1);
    EXPECT_EQ(lines(unknown), (std::vector<std::string>{">-1", "row 1#1"}));
}

TEST_F(GroupLiner, LabelTextLines)
{
    ATreeLabels labels("5\tCinq\tV\n\nabc\tLettres\n12x\tDouze\n5\tFive\tv\n");
    EXPECT_STREQ(labels.label(5, 0).text(), "Five") << "a later line replaces";
    EXPECT_STREQ(labels.countText(5).text(), "v");
    EXPECT_STREQ(labels.label(12, 0).text(), "Douze");
    EXPECT_STREQ(labels.label(0, 0).text(), "Lettres") << "no digits read as 0, after the empty line's 0";
    EXPECT_STREQ(labels.countText(0).text(), "");
    EXPECT_EQ(labels.fLabels.count(), 3);

    // More lines than 16-bit counters reach.
    std::string big;
    for (int i = 0; i < 40000; ++i)
        big += std::to_string(i) + "\tL" + std::to_string(i) + "\n";
    ATreeLabels many(big.c_str());
    EXPECT_EQ(many.fLabels.count(), 40000);
    EXPECT_STREQ(many.label(39999, 0).text(), "L39999");
}

// A read error while the groups are built in the constructor: the error reaches the caller,
// the index the liner took goes (the leak checker sees it otherwise) and the rows are back
// to their owner's reference alone.
TEST_F(GroupLiner, ReadErrorWhileGroupingLosesNothing)
{
    GroupRows* rows = numberedRows();
    ARefCounted::addRef(rows);
    EXPECT_THROW((void)new AGroupTreeLiner(rows, &fLabels, new FailingIndex), AError);
    EXPECT_EQ(rows->fRefCount, 1);
    ARefCounted::release(rows);
}

} // namespace
