// The outline lines of a theme tree: levels from the leading TABs, the expander on the rows
// that open a level, the key after ">" or "#".
#include "panes/lists/trees/themeliner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs a five-row theme text held in memory through AThemeTreeLiner and compares the finished
// markup, all rows under label style 1 and two of them again under style 0. TreeText stands in for
// the stored text, and line() fetches one finished row at a time.
class TreeText : public ALineSource
{
public:
    explicit TreeText(std::vector<std::string> lines) : fLines(std::move(lines)) {}
    // Because at() throws past the end, a liner that looks beyond the last row fails the test.
    void lineText(AString& out, int32_t index, int16_t) override { out = fLines.at(size_t(index)).c_str(); }
    int32_t lineCount() override { return int32_t(fLines.size()); }
    std::vector<std::string> fLines;
};

std::string line(ALineSource& liner, int32_t row)
{
    AString out;
    liner.lineText(out, row, 0);
    return out.text();
}

TEST(ThemeTreeLiner, LevelsMarkersAndKeys)
{
    auto* text = new TreeText({"Asie#1", "\tIran#2", "\t\tT\xE9h\xE9ran#3", "\tIrak", "Europe#5"});
    auto* liner = new AThemeTreeLiner(text);
    ARefCounted::addRef(liner);
    EXPECT_EQ(liner->fLabelStyle, 0);
    liner->setLabelStyle(1);
    const std::string level = "/\"";
    const std::string table = "/&TABLE:100%:N:[[";
    const std::string expander = "-14,0,0,0,0:0|/@X/*100,0,0,0,0:0|///T/0";
    const std::string leaf = "-14,0,0,0,0:0|/!3!/*100,0,0,0,0:0|///T";
    EXPECT_EQ(line(*liner, 0), level + "1" + table + expander + "Asie]]&/>1");
    // Under style 1 each TAB widens the indent cell by 10: one gives -10, two give -20, and a top
    // row has no such cell.
    EXPECT_EQ(line(*liner, 1), table + "-10,0,0,0,0:0| *" + expander + "Iran]]&/>2");
    EXPECT_EQ(line(*liner, 2), table + "-20,0,0,0,0:0| *" + leaf + "T\xE9h\xE9ran]]&/#3");
    // A row without "#" gets the key -1; the shallower row after it makes it a leaf.
    EXPECT_EQ(line(*liner, 3), table + "-10,0,0,0,0:0| *" + leaf + "Irak]]&/#-1");
    EXPECT_EQ(line(*liner, 4), table + leaf + "Europe]]&/#5");
    EXPECT_EQ(liner->opensLevel(0, 0, 1), 1);
    EXPECT_EQ(liner->opensLevel(1, 0, 2), 1);
    EXPECT_EQ(liner->closesLevel(4, 0, 2), 1);

    liner->setLabelStyle(0);
    // Style 0 drops the table and indents by one blank per TAB, so Iran has one blank and level
    // number 2.
    EXPECT_EQ(line(*liner, 1), " " + level + "2/@X/Iran>2");
    EXPECT_EQ(line(*liner, 2), "  /!3!//AT\xE9h\xE9ran#3");
    ARefCounted::release(liner);
}

} // namespace
