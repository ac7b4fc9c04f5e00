// Tree-liners over a feeder of text rows: the outline line format, the levels read from
// leading TABs, and a feeder longer than 16-bit row numbers reach.
#include "panes/lists/trees/treeliner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for a real line source: rows come from memory, and the flags of each read are kept in
// order, so a test can see how often the liner read and what it passed on.
class LinerRows : public ALineSource
{
public:
    explicit LinerRows(std::vector<std::string> rows) : fRows(std::move(rows)) {}
    void lineText(AString& out, int32_t row, int16_t flags) override
    {
        fFlags.push_back(flags);
        // The bounds-checked access throws on a row outside the vector, so a liner that reads past
        // the end fails its test instead of picking up stray memory.
        out = fRows.at(static_cast<size_t>(row)).c_str();
    }
    int32_t lineCount() override { return static_cast<int32_t>(fRows.size()); }
    std::vector<std::string> fRows;
    std::vector<int16_t> fFlags;
};

// A liner in its own reference, as list panes hold them.
template <class Liner> struct Held
{
    explicit Held(std::vector<std::string> rows)
    {
        feeder = new LinerRows(std::move(rows));
        // Only the liner gets a reference here. The feeder pointer is borrowed and must not be
        // used once the liner is released.
        liner = new Liner(feeder);
        ARefCounted::addRef(liner);
    }
    ~Held() { ARefCounted::release(liner); }
    // A copy would release the same liner reference a second time in its destructor.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    std::vector<std::string> lines(int16_t flags = 0)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < liner->lineCount(); ++i) {
            AString line;
            liner->lineText(line, i, flags);
            out.push_back(line.text());
        }
        return out;
    }
    LinerRows* feeder;
    Liner* liner;
};

TEST(TreeLiner, LinesSplitIntoLabelAndKey)
{
    // The first # splits the line, so "a#b#c" gives key "b#c"; with no # the key is "-1".
    struct Case
    {
        const char* text;
        const char* label;
        const char* key;
    } cases[] = {
        {"Europe#123", "Europe", "123"},
        {"Europe", "Europe", "-1"},
        {"a#b#c", "a", "b#c"},
        {"", "", "-1"},
        {"#7", "", "7"},
    };
    for (const Case& c : cases) {
        // The seeds prove that the split appends: "Europe#123" must leave "<Europe" and ">123",
        // where an assignment would lose the first character.
        AString label("<"), key(">");
        ATreeLiner::splitLabelKey(c.text, label, key);
        EXPECT_EQ(std::string(label.text()), std::string("<") + c.label) << c.text << ": appended";
        EXPECT_EQ(std::string(key.text()), std::string(">") + c.key) << c.text;
    }
}

TEST(TreeLiner, FlatLinerMarksNothingAndPassesFlagsOn)
{
    Held<ATreeLiner> held({"Europe#123", "Asie", "\tIran#2"});
    EXPECT_EQ(held.lines(5), (std::vector<std::string>{"Europe#123", "Asie#-1", "\tIran#2"}));
    // Exactly three entries means one read per row, with none made while the liner was built.
    EXPECT_EQ(held.feeder->fFlags, (std::vector<int16_t>{5, 5, 5}));
    for (int32_t row = 0; row < 3; ++row)
        for (int16_t level = 1; level < 4; ++level) {
            EXPECT_EQ(held.liner->opensLevel(row, 3, level), 0);
            EXPECT_EQ(held.liner->closesLevel(row, 3, level), 0);
        }
    held.liner->setLabelStyle(1);
    EXPECT_EQ(held.liner->fLabelStyle, 1);
}

TEST(TreeLiner, LevelsComeFromLeadingTabs)
{
    Held<ALevelTreeLiner> held({"Asia#1", "\tIran#2", "\t\tTehran#3", "\tIraq#4", "Europe#5"});
    // A > replaces the # on a row whose next row is deeper. Iran, with one TAB, opens level 2: the
    // level is the TAB count plus one.
    EXPECT_EQ(held.lines(),
              (std::vector<std::string>{"Asia>1", "\tIran>2", "\t\tTehran#3", "\tIraq#4", "Europe#5"}));
    ALevelTreeLiner* l = held.liner;
    // Opens: row 0 at level 1, row 1 at level 2, nothing else.
    struct Open
    {
        int32_t row;
        int16_t level, opens;
    } opens[] = {{0, 1, 1}, {0, 2, 0}, {1, 2, 1}, {1, 1, 0}, {2, 3, 0}, {3, 2, 0}, {4, 1, 0}};
    for (const Open& o : opens)
        EXPECT_EQ(l->opensLevel(o.row, 0, o.level), o.opens) << o.row << " " << o.level;
    // Closes: before row 3 level 3 and deeper, before row 4 level 2 and deeper, at the
    // end every level.
    struct Close
    {
        int32_t row;
        int16_t level, closes;
    } closes[] = {{3, 3, 1}, {3, 4, 1}, {3, 2, 0}, {4, 2, 1}, {4, 3, 1},
                  {4, 1, 0}, {5, 1, 1}, {2, 3, 0}, {1, 1, 0}, {0, 1, 0}};
    // Iraq's own level is 2, so row 3 closes 3 and also 4, which was never opened. Row 5, one past
    // the last, is a valid position here and closes level 1.
    for (const Close& c : closes)
        EXPECT_EQ(l->closesLevel(c.row, 0, c.level), c.closes) << c.row << " " << c.level;
}

TEST(TreeLiner, LevelEdgeCases)
{
    {
        Held<ALevelTreeLiner> empty({});
        EXPECT_EQ(empty.liner->lineCount(), 0);
        // Even without rows there is one close entry, for the end position, which is then row 0.
        EXPECT_EQ(empty.liner->fCloseLevels.count(), 1);
        EXPECT_EQ(empty.liner->closesLevel(0, 0, 1), 1);
    }
    {
        // A jump of several levels makes the deeper rows the parent's children.
        Held<ALevelTreeLiner> jump({"A#1", "\t\t\tB#2", "C#3"});
        EXPECT_EQ(jump.lines(), (std::vector<std::string>{"A>1", "\t\t\tB#2", "C#3"}));
        EXPECT_EQ(jump.liner->opensLevel(0, 0, 1), 1);
        // C has no TAB, so its own level is 1 and closing starts at 2, although B was indented by
        // three TABs.
        EXPECT_EQ(jump.liner->closesLevel(2, 0, 2), 1) << "one deeper than C's own level";
        EXPECT_EQ(jump.liner->closesLevel(2, 0, 1), 0);
    }
    {
        // An indented first row opens nothing.
        Held<ALevelTreeLiner> indented({"\tA#1", "B#2"});
        // An opening belongs to the row before the deeper one, and the first row has none before
        // it.
        EXPECT_EQ(indented.liner->fOpenLevels.count(), 0);
        EXPECT_EQ(indented.lines(), (std::vector<std::string>{"\tA#1", "B#2"}));
    }
}

TEST(TreeLiner, RowsBeyondSixteenBitsKeepTheirLevels)
{
    std::vector<std::string> rows;
    for (int i = 0; i < 40000; ++i)
        rows.push_back(i % 2 ? "\tchild#" + std::to_string(i) : "parent#" + std::to_string(i));
    Held<ALevelTreeLiner> held(rows);
    EXPECT_EQ(held.liner->lineCount(), 40000);
    // Row 39998 is above 32767 and would turn into -25538 in a signed 16-bit number. Even rows are
    // parents, so it opens level 1 for its child and closes level 2 after the child at 39997.
    EXPECT_EQ(held.liner->opensLevel(39998, 0, 1), 1);
    EXPECT_EQ(held.liner->closesLevel(39998, 0, 2), 1);
    EXPECT_EQ(held.liner->closesLevel(40000, 0, 1), 1);
    AString line;
    held.liner->lineText(line, 39998, 0);
    EXPECT_STREQ(line.text(), "parent>39998");
}

} // namespace
