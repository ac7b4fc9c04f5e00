// The product's grouped trees: header labels behind their style markup, the group list
// keyed by a line's third field, the index that files each entry under each of its
// groups, and the layout tree-liner over them.
#include "panes/lists/trees/grouptrees.h"

#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_groups.h"
#include "app/lists/lo_array.h"
#include "app/lists/sfeeders_concrete.h"
#include "fw_support.h"
#include "panes_support.h"
#include "tools/samplebase/samplebase.h"

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The groups of each key, given as the texts a source answers.
class GroupTexts : public AThemeListSource
{
public:
    explicit GroupTexts(std::map<int32_t, std::string> texts)
        : AThemeListSource(nullptr), fTexts(std::move(texts))
    {
    }
    AString& getText(AString& out, int32_t key) override
    {
        ++fAsked;
        auto it = fTexts.find(key);
        out = it == fTexts.end() ? "" : it->second.c_str();
        return out;
    }
    std::map<int32_t, std::string> fTexts;
    int32_t fAsked = 0;
};

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

Pairs pairsOf(AGroupIndex& index)
{
    Pairs out;
    for (int32_t i = 0; i < index.count(); ++i) {
        int32_t key = 0, row = 0;
        index.pairAt(i, key, row);
        EXPECT_EQ(index.groupKeyAt(i), key);
        EXPECT_EQ(index.rowAt(i), row);
        out.emplace_back(key, row);
    }
    return out;
}

std::vector<std::string> linesOf(ALineSource& liner)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < liner.lineCount(); ++i) {
        AString line;
        liner.lineText(line, i, 0);
        out.push_back(line.text() ? line.text() : "");
    }
    return out;
}

// A stored list's text of those documents, numbered below 100000.
std::string listText(const std::vector<int32_t>& documents)
{
    std::string text = std::to_string(documents.size()) + ":100000:";
    for (size_t i = 0; i < documents.size(); ++i)
        text += (i ? "," : "") + std::to_string(documents[i]);
    return text;
}

class GroupTrees : public fwtest::FrameworkTest
{
};

TEST_F(GroupTrees, StyledLabels)
{
    struct Case
    {
        int16_t style, colour, bold, flags;
        const char* expected;
    } cases[] = {
        {1, 13, 0, 0, "/\"1/@X//@C13/Arts"},     // the defaults
        {1, 13, 0, 1, "/\"1/@X//@C9/Arts"},      // a flagged line is colour 9 whatever fColour holds
        {17, 18, 1, 0, "/\"17/@X//@C18//BArts"}, // the country-statistics headers
        {7, 0, 1, 4, "/\"7/@X//@C9//BArts"},     // one digit, no leading zero
        {99, -3, 0, 0, "/\"99/@X//@C-3/Arts"},
    };
    for (const Case& c : cases) {
        AStyledTreeLabels labels("4\tArts\tsecond\n");
        if (c.style != 1 || c.colour != 13 || c.bold) {
            labels.setStyleNumber(c.style);
            labels.setColour(c.colour);
            labels.setBold(c.bold);
        }
        EXPECT_STREQ(labels.label(4, c.flags).text(), c.expected) << c.expected;
        EXPECT_STREQ(labels.countText(4).text(), "second") << "the second label is the plain table's";
    }
    // A key the text does not hold (the labels' file damaged) is styled with no label.
    AStyledTreeLabels labels("4\tArts\n");
    EXPECT_STREQ(labels.label(5, 0).text(), "/\"1/@X//@C13/");
}

TEST_F(GroupTrees, LineKeyGroupListReadsTheThirdField)
{
    auto* feeder = new ATextFeeder("a\tb\t3\tx\n\tc\t3\nd\t\t12\nnothing\ne\tf\tg\n", "\n");
    ARefCounted::addRef(feeder);
    ALineKeyGroupList list(feeder);
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(pairsOf(list), (Pairs{{3, 0}, {3, 1}, {12, 2}, {0, 3}, {0, 4}}))
        << "fewer than three fields, or no number there, is group 0";
    ARefCounted::release(feeder);
}

TEST_F(GroupTrees, MultiGroupListFilesEachEntryUnderEachGroup)
{
    struct Case
    {
        const char* what;
        std::map<int32_t, std::string> texts;
        std::vector<int32_t> documents;
        Pairs expected;
    } cases[] = {
        {"no documents", {{1, "3"}}, {}, {}},
        {"an empty text belongs nowhere", {{10, ""}, {11, "4"}}, {10, 11}, {{4, 1}}},
        {"two groups", {{10, "3,12"}, {11, "12"}}, {10, 11}, {{3, 0}, {12, 0}, {12, 1}}},
        {"a number listed twice", {{10, "5,5"}}, {10}, {{5, 0}}},
        {"a trailing comma adds group 0", {{10, "5,"}}, {10}, {{0, 0}, {5, 0}}},
        {"list order within a group, whatever the keys",
         {{30, "2"}, {10, "2"}, {20, "2"}},
         {30, 10, 20},
         {{2, 0}, {2, 1}, {2, 2}}},
        // Groups with their top bit set keep their place after the low groups.
        {"groups past 127",
         {{10, "200"}, {11, "5"}, {12, "128,127"}, {13, "255,0"}},
         {10, 11, 12, 13},
         {{0, 3}, {5, 1}, {127, 2}, {128, 2}, {200, 0}, {255, 3}}},
        {"bits above the key's room are lost", {{10, "300"}}, {10}, {{44, 0}}},
    };
    for (const Case& c : cases) {
        GroupTexts source(c.texts);
        ALoArray list(listText(c.documents).c_str());
        AMultiGroupList groups(&list, &source, 0xFFFFFF, 24);
        EXPECT_EQ(pairsOf(groups), c.expected) << c.what;
        EXPECT_EQ(source.fAsked, static_cast<int32_t>(c.documents.size())) << c.what;
    }

    // The country-statistics layout: 16 bits each.
    GroupTexts years({{7, "1999"}, {8, "40000,1999"}, {9, "65535"}});
    ALoArray list(listText({7, 8, 9}).c_str());
    AMultiGroupList byYear(&list, &years, 0xFFFF, 16);
    EXPECT_EQ(pairsOf(byYear), (Pairs{{1999, 0}, {1999, 1}, {40000, 1}, {65535, 2}}));
}

TEST_F(GroupTrees, MultiGroupListFromAFeedersRawLines)
{
    // Each row's key is the leading number of its raw line.
    auto* feeder = new ATextFeeder("12\tdouze\n7\tsept\nrien\n12\tencore\n", "\n");
    ARefCounted::addRef(feeder);
    GroupTexts source({{12, "2"}, {7, "1,2"}, {0, "9"}});
    AMultiGroupList groups(feeder, &source, 0xFFFFFF, 24);
    EXPECT_EQ(pairsOf(groups), (Pairs{{1, 1}, {2, 0}, {2, 1}, {2, 3}, {9, 2}}));
    ARefCounted::release(feeder);
}

TEST_F(GroupTrees, MultiGroupListErrorsAndGrowth)
{
    // No source: the first entry fails; an empty list never asks.
    ALoArray empty(listText({}).c_str());
    AMultiGroupList none(&empty, nullptr, 0xFFFFFF, 24);
    EXPECT_EQ(none.count(), 0);
    ALoArray one(listText({4}).c_str());
    EXPECT_NE(fwtest::assertionOf([&] { AMultiGroupList broken(&one, nullptr, 0xFFFFFF, 24); }), "");

    GroupTexts source({{1, "1"}});
    ALoArray list(listText({1}).c_str());
    AMultiGroupList groups(&list, &source, 0xFFFFFF, 24);
    int32_t key = 0, row = 0;
    EXPECT_NE(fwtest::assertionOf([&] { groups.pairAt(1, key, row); }), "");
    EXPECT_NE(fwtest::assertionOf([&] { groups.pairAt(-1, key, row); }), "");

    // Storage grows by whole blocks of 100, the order kept across the moves.
    struct Growth
    {
        int32_t entries, capacity;
    } growth[] = {{1, 100}, {99, 100}, {100, 200}, {250, 300}};
    for (const Growth& g : growth) {
        std::map<int32_t, std::string> texts;
        std::vector<int32_t> documents;
        // Entries come in falling group order, so each insertion moves the ones before.
        for (int32_t i = 0; i < g.entries; ++i) {
            documents.push_back(i);
            texts[i] = std::to_string(g.entries - i);
        }
        GroupTexts falling(texts);
        ALoArray many(listText(documents).c_str());
        AMultiGroupList index(&many, &falling, 0xFFFF, 16);
        EXPECT_EQ(index.count(), g.entries);
        EXPECT_EQ(index.fPairs.fCapacity, g.capacity) << g.entries;
        for (int32_t i = 0; i < index.count(); ++i)
            EXPECT_EQ(index.rowAt(i), g.entries - 1 - i) << g.entries;
    }
}

TEST_F(GroupTrees, LayoutTreeLinerShowsCountedGroupsInOrder)
{
    auto rows = [] { return new ATextFeeder("Paris#0\nLima#1\nOslo#2\n", "\n"); };
    GroupTexts source({{0, "200,5"}, {1, "5"}, {2, "130"}});
    AStyledTreeLabels labels("5\tEurope\n130\tAm\xE9rique\n200\tCapitales\n");
    labels.setStyleNumber(17);
    labels.setColour(18);
    labels.setBold(1);
    ALoArray list(listText({0, 1, 2}).c_str());

    auto* layout = new ALayoutTreeLiner(rows(), &labels, new AMultiGroupList(&list, &source, 0xFFFFFF, 24));
    ARefCounted::addRef(layout);
    const std::vector<std::string> shown = linesOf(*layout);
    EXPECT_EQ(shown, (std::vector<std::string>{"/\"17/@X//@C18//BEurope (2 )>-1", "Paris#0", "Lima#1",
                                               "/\"17/@X//@C18//BAm\xE9rique (1 )>-1", "Oslo#2",
                                               "/\"17/@X//@C18//BCapitales (1 )>-1", "Paris#0"}));

    // The same lines as the grouping tree-liner it specialises.
    auto* plain = new AGroupTreeLiner(rows(), &labels, new AMultiGroupList(&list, &source, 0xFFFFFF, 24));
    ARefCounted::addRef(plain);
    EXPECT_EQ(linesOf(*plain), shown);
    ARefCounted::release(plain);
    ARefCounted::release(layout);
}

// The country-statistics sources read the sample's headings: "number TAB countries TAB
// years ..." (tools/samplebase), items 2 and 1.
class PxrSources : public panestest::SampleAppTest
{
protected:
    struct Items
    {
        int32_t entry;
        const char *item2, *item1;
    };
    static void expectItems(std::initializer_list<Items> cases)
    {
        APxrItem2Source second;
        APxrItem1Source first;
        for (const Items& c : cases) {
            AString text;
            EXPECT_STREQ(second.getText(text, c.entry).text(), c.item2) << c.entry;
            EXPECT_STREQ(first.getText(text, c.entry).text(), c.item1) << c.entry;
        }
    }
};

TEST_F(PxrSources, HeadingItemsOfTheSample)
{
    ASSERT_TRUE(start());
    expectItems(
        {{0, "2003", "1"}, {1, "2003", "2"}, {2, "2004", "3"}, {3, "2004", "1,2"}, {4, "2003,2004", "3"}});
    APxrItem2Source second;
    EXPECT_NE(second.fDataSet.get(), nullptr);
    EXPECT_EQ(second.fDataSet.get(), app->getDataManager()->getDataSet(20));
}

// Headings stored as lines of Windows text: the line end closes the last item, whichever
// it is, and is no damage; a heading whose groups hold another byte is still named.
TEST_F(PxrSources, AHeadingsLineEndClosesItsLastItem)
{
    fProgramsWorld = true;
    const std::string stem = home.home() + "/installation/data/pxr_hdg";
    ASSERT_EQ(samplebase::writeDataFile(stem + ".hdg", stem + ".hd7",
                                        {"0\t1\r\n", "1\t2\t2003\r\n", "2\t3\t2004\n", "3\t1,2\t2004\r",
                                         "4\t3\t2003,2004\tEgypte\r\n"}),
              "");
    ASSERT_TRUE(start());
    expectItems(
        {{0, "", "1"}, {1, "2003", "2"}, {2, "2004", "3"}, {3, "2004", "1,2"}, {4, "2003,2004", "3"}});
    EXPECT_EQ(apptest::boxesNaming(stem + ".hdg"), 0u);
    EXPECT_FALSE(app->isQuitting());
}

TEST_F(PxrSources, AStrayCarriageReturnInTheGroupsIsADamage)
{
    fProgramsWorld = true;
    const std::string stem = home.home() + "/installation/data/pxr_hdg";
    ASSERT_EQ(samplebase::writeDataFile(stem + ".hdg", stem + ".hd7", {"0\t1\r2\t2003\r\n"}), "");
    ASSERT_TRUE(start());
    APxrItem1Source first;
    AString text;
    EXPECT_STREQ(first.getText(text, 0).text(), "");
    EXPECT_EQ(apptest::boxesNaming(stem + ".hdg", "Une partie de Vastoria n'est pas disponible"), 1u);
}

} // namespace
