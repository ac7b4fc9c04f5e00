// The country-statistics row: three texts of the entry in a one-cell table, styled by
// the row flag, escaped for the table layout, and the entry number as the row key.
#include "app/data/rows/appclassVQ_tree.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string formattedTreeLine(const std::string& line, int16_t selected, int16_t table = 1)
{
    ATavuneLineFormatter f;
    f.fTable = table;
    AString out;
    f.format(out, 7, line.c_str(), 3, selected);
    return out.text();
}

TEST(TavuneLineFormatter, ThreeTextsInOneCellThenTheEntryNumber)
{
    const std::string entry = "12\ta\tb\tc\tAlpha\tBeta\tGamma\tTitle";
    struct Case
    {
        std::string line;
        int16_t selected;
        const char* wanted;
    } cases[] = {
        {entry, 0,
         R"(/&TABLE:100%:N5:[[100,0,0,0,0:0|/@C0//BAlpha\n/H \n/@C012//ABeta\n/H \n/@C012//AGamma]]&/#12)"},
        {entry, 1,
         R"(/&TABLE:100%:N5:[[100,0,0,0,0:0|/@C9//BAlpha\n/H \n/@C9//ABeta\n/H \n/@C9//AGamma]]&/#12)"},
        {entry, -4,
         R"(/&TABLE:100%:N5:[[100,0,0,0,0:0|/@C9//BAlpha\n/H \n/@C9//ABeta\n/H \n/@C9//AGamma]]&/#12)"},
        {entry + "\tmore\titems", 0,
         R"(/&TABLE:100%:N5:[[100,0,0,0,0:0|/@C0//BAlpha\n/H \n/@C012//ABeta\n/H \n/@C012//AGamma]]&/#12)"},
        {"", 0, R"(/&TABLE:100%:N5:[[100,0,0,0,0:0|/@C0//B\n/H \n/@C012//A\n/H \n/@C012//A]]&/#)"},
        {" 007", 0, R"(/&TABLE:100%:N5:[[100,0,0,0,0:0|/@C0//B\n/H \n/@C012//A\n/H \n/@C012//A]]&/# 007)"},
        {"3\t\t\t\t*[x]|y&<z>\ta/b#c\\d\tG", 0,
         R"(/&TABLE:100%:N5:[[100,0,0,0,0:0|/@C0//B\*\[x\]\|y\&\<z\>\n/H \n/@C012//Aa/b#c\d\n/H \n/@C012//AG]]&/#3)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formattedTreeLine(c.line, c.selected), c.wanted) << c.line;
}

TEST(TavuneLineFormatter, WithoutTheMarkupSwitchTheKeyStillFollowsAHash)
{
    EXPECT_EQ(formattedTreeLine("12\ta\tb\tc\tAlpha", 0, 0), "#12");
    // The width text of the base goes into the table head.
    ATavuneLineFormatter f;
    f.fTable = 1;
    f.fWidth = "250";
    AString out;
    f.format(out, 0, "1", 0, 0);
    EXPECT_EQ(std::string(out.text()).rfind("/&TABLE:250:N5:", 0), 0u);
}

} // namespace
