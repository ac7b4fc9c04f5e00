// The labels of the theme trees, and the rows of the tree read back by the lists' parser.
#include "app/data/rows/appclassVQ_rows_theme.h"
#include "data/rows_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kLevelCode = "/\"";

TEST(ThemeTreeLabel, TableRowsWithIndentMarkerAndText)
{
    struct Case
    {
        std::string label;
        int16_t hasChildren;
        std::string markup;
    };
    const std::string open = "/&TABLE:100%:N:[[";
    const std::string expander = "-14,0,0,0,0:0|/@X/*100,0,0,0,0:0|///T/0";
    const std::string leaf = "-14,0,0,0,0:0|/!3!/*100,0,0,0,0:0|///T";
    // Leading tabs give the depth, and each adds 10 to the width of the indent cell, up to 50:
    // seven tabs still give -50. A tab after the first other character is text. In this form the
    // level code stands only on a parent without leading tabs. Style codes of the label stay
    // active, while the characters that shape the table get a backslash.
    const std::vector<Case> cases = {
        {"Histoire", 1, kLevelCode + "1" + open + expander + "Histoire]]&/"},
        {"\tGaule", 1, open + "-10,0,0,0,0:0| *" + expander + "Gaule]]&/"},
        {"\t\tAl\xE9sia", 0, open + "-20,0,0,0,0:0| *" + leaf + "Al\xE9sia]]&/"},
        {"\t\t\t\t\t\t\tDeep", 0, open + "-50,0,0,0,0:0| *" + leaf + "Deep]]&/"},
        {"", 0, open + leaf + "]]&/"},
        {"", 1, kLevelCode + "1" + open + expander + "]]&/"},
        {"\t\t\t", 0, open + "-30,0,0,0,0:0| *" + leaf + "]]&/"},
        {"  Blancs\tTAB", 0, open + leaf + "  Blancs\tTAB]]&/"},
        {"/Bgras/A", 0, open + leaf + "/Bgras/A]]&/"},
        {"a*b[c]|d&<e>#f", 0, open + leaf + "a\\*b\\[c\\]\\|d\\&\\<e\\>\\#f]]&/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(themeTreeLabel(c.label.c_str(), c.hasChildren, 1).text()), c.markup) << c.label;
}

TEST(ThemeTreeLabel, PlainRowsIndentWithBlanks)
{
    struct Case
    {
        std::string label;
        int16_t hasChildren;
        std::string markup;
    };
    // Here each leading tab becomes one blank, at most five, and the digit after the level code is
    // that number plus one: three tabs give three blanks and "4", seven give five blanks and "6".
    // Rows without children carry no level code.
    const std::vector<Case> cases = {
        {"\t\t\tTrois", 1, "   " + kLevelCode + "4/@X/Trois"},
        {"Racine", 0, "/!3!//ARacine"},
        {"\t\tDeux", 0, "  /!3!//ADeux"},
        {"\t\t\t\t\t\t\tFond", 1, "     " + kLevelCode + "6/@X/Fond"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(themeTreeLabel(c.label.c_str(), c.hasChildren, 0).text()), c.markup) << c.label;
}

// A tree row is the label, ">" or "#" and the key: labels with table characters keep the
// table whole and their text as written.
TEST(ThemeTreeLabel, HostileLabelsParseBackWhole)
{
    for (const std::string text : {"a]]&b", "x*y|z", "C# [1]", "<&>", "fin\\", "a\\[b]", "\x19#"}) {
        SCOPED_TRACE(text);
        const std::string row = std::string(themeTreeLabel(("\t" + text).c_str(), 0, 1).text()) + "#42";
        const rowstest::ParsedRow parsed = rowstest::parseRow(row);
        EXPECT_EQ(parsed.errors, "");
        ASSERT_EQ(parsed.cells.size(), 1u);
        // The leading tab adds an indent cell, so the row holds indent, marker and text, and the
        // text is at index 2.
        ASSERT_EQ(parsed.cells[0].size(), 3u);
        EXPECT_EQ(parsed.cells[0][2], text);
        EXPECT_EQ(parsed.key, "42");
    }
}

} // namespace
