#include "document/tables/jqtab_write.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "document/lines/gsegment.h"
#include "document/tables/jqtab.h"
#include "jqtab_support.h"
#include "support/capture.h"

namespace {

struct Cell
{
    std::string text;
    int16_t width;
    int16_t background;
    uint16_t borders;
};

// Cells by number; numbers it does not know give "?" and zeros. Keeps the cells asked for,
// with the alternate flag each was asked with.
class Source : public ATableCellSource
{
public:
    explicit Source(std::map<int16_t, Cell> cells) : fCells(std::move(cells)) {}
    void cellText(AString& text, int16_t cell, int16_t& width, int16_t& background, uint16_t& borders,
                  int16_t alternate) override
    {
        asked.push_back(std::to_string(cell) + (alternate ? "a" : ""));
        const auto found = fCells.find(cell);
        const Cell c = found != fCells.end() ? found->second : Cell{"?", 0, 0, 0};
        text = AString(c.text.data(), static_cast<uint32_t>(c.text.size()));
        width = c.width;
        background = c.background;
        borders = c.borders;
    }

    std::vector<std::string> asked;

private:
    std::map<int16_t, Cell> fCells;
};

std::string build(Source& source, const char* layout, const char* separator = "*", int16_t alternate = 0)
{
    const AString markup = buildTableMarkup(&source, layout, "100%:N0", separator, alternate);
    return std::string(markup.text(), markup.length());
}

TEST(TableMarkupWriterTest, LayoutsBecomeRowsCellsAndSpans)
{
    Source source({{0, {"A", 30, 0, 15}}, {1, {"B", 70, 0, 15}}, {2, {"C", 0, 3, 4}}, {3, {"D", -40, 0, 0}}});
    struct Case
    {
        const char* layout;
        const char* markup;
    };
    const Case cases[] = {
        {"0|1", "/&TABLE:100%:N0:[[30,0,1,0,0:15|A*70,0,1,0,0:15|B]]&/"},
        {"0|-1", "/&TABLE:100%:N0:[[30,0,2,0,0:15|A*]]&/"},
        {"0|1|2", "/&TABLE:100%:N0:[[30,0,1,0,0:15|A*70,0,1,0,0:15|B*0,0,1,0,3:4|C]]&/"},
        {"0|1,2|3", "/&TABLE:100%:N0:[[30,0,1,0,0:15|A*70,0,1,0,0:15|B]*[0,0,1,0,3:4|C*-40,0,1,0,0:0|D]]&/"},
        // Consecutive -1 all extend the cell before them; the separator after it stays.
        {"0|-1|-1", "/&TABLE:100%:N0:[[30,0,3,0,0:15|A*]]&/"},
        // Nothing to continue at a row start: an empty cell of its own.
        {"-1|0", "/&TABLE:100%:N0:[[0,0,1,0,0:0|*30,0,1,0,0:15|A]]&/"},
        {"-1|-1|1", "/&TABLE:100%:N0:[[0,0,1,0,0:0|*0,0,1,0,0:0|*70,0,1,0,0:15|B]]&/"},
        // A shorter second row reads its missing cells as cell 0; a longer one is cut.
        {"1|2,3", "/&TABLE:100%:N0:[[70,0,1,0,0:15|B*0,0,1,0,3:4|C]*[-40,0,1,0,0:0|D*30,0,1,0,0:15|A]]&/"},
        {"1,2|3", "/&TABLE:100%:N0:[[70,0,1,0,0:15|B]*[0,0,1,0,3:4|C]]&/"},
        // Empty items read as cell 0.
        {"", "/&TABLE:100%:N0:[[30,0,1,0,0:15|A]]&/"},
        {"|1", "/&TABLE:100%:N0:[[30,0,1,0,0:15|A*70,0,1,0,0:15|B]]&/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build(source, c.layout), c.markup) << c.layout;
    // A span's cell with the whole width of the table.
    Source wide({{0, {"A", 100, 0, 15}}});
    EXPECT_EQ(build(wide, "0|-1"), "/&TABLE:100%:N0:[[100,0,2,0,0:15|A*]]&/");
    // A longer separator is written whole.
    EXPECT_EQ(build(source, "0|1,2", "##"),
              "/&TABLE:100%:N0:[[30,0,1,0,0:15|A##70,0,1,0,0:15|B]##[0,0,1,0,3:4|C##30,0,1,0,0:15|A]]&/");
}

TEST(TableMarkupWriterTest, TextsAndFlagsFromTheSource)
{
    Source source({{0, {"a*b**c", 10, 0, 0}}, {1, {"fin\\", 10, 0, 0}}, {2, {"deux\\\\", 10, 0, 0}}});
    // The separator's first character becomes a blank; a lone backslash at the end would
    // escape the separator after it and goes.
    EXPECT_EQ(build(source, "0|1|2", "*", 1),
              "/&TABLE:100%:N0:[[10,0,1,0,0:0|a b  c*10,0,1,0,0:0|fin*10,0,1,0,0:0|deux\\\\]]&/");
    EXPECT_EQ(source.asked, (std::vector<std::string>{"0a", "1a", "2a"}));
    source.asked.clear();
    build(source, "0|-1,1|2", "*", 0);
    EXPECT_EQ(source.asked, (std::vector<std::string>{"0", "1", "2"}));

    EXPECT_THROW(buildTableMarkup(nullptr, "0", "100%:N0", "*", 0), AAssertError);
}

TEST(TableMarkupWriterTest, LayoutsBeyondFiftyPositionsKeepTheRowsThatFit)
{
    Source source({});
    std::string rows;
    for (int r = 0; r < 20; ++r)
        rows += std::string(r ? "," : "") + "0|1|2|3|4|5|6";
    basetest::ErrorStreamCapture capture;
    const std::string markup = build(source, rows.c_str());
    EXPECT_NE(capture.stream.text.find("JqTab error:Layout"), std::string::npos);
    // Seven rows of seven fit in fifty positions.
    size_t count = 0;
    for (size_t at = markup.find("]*["); at != std::string::npos; at = markup.find("]*[", at + 1))
        ++count;
    EXPECT_EQ(count, 6u);
    const std::string wide = build(source, std::string(60 * 2, '|').c_str());
    EXPECT_EQ(source.asked.size(), 49u + 50u);
    EXPECT_EQ(wide.rfind("/&TABLE:100%:N0:[[", 0), 0u);
}

// A list row built from its template and read back by the table maker of lists: the
// cells of the template, in its order.
TEST(TableMarkupWriterTest, ListRowsReadBackAsTables)
{
    Source source({{0, {"Paris", 40, 0, 0}},
                   {1, {"capitale", 0, 2, 15}},
                   {2, {"2 millions", -60, 0, 8}},
                   {3, {"Seine [fleuve]", 0, 0, 0}}});
    ATableRowTemplate row;
    row.fSource = &source;
    row.fSeparator = "*";
    row.fHeader = "100%:B1";
    row.fLayout = "0|1|2,3|-1|-1";
    const AString markup = buildTableMarkup(row, 1);
    EXPECT_EQ(source.asked, (std::vector<std::string>{"0a", "1a", "2a", "3a"}));
    const std::string text = "Ville " + std::string(markup.text(), markup.length()) + "\n";
    doctest::TableSegment parsed(text, '*');
    ATableFragment* table = parsed.table();
    ASSERT_NE(table, nullptr) << text;
    EXPECT_EQ(table->fFrameKind, 1);
    EXPECT_EQ(table->fGrid.slot(1, 0)->fColSpan, 3);
    EXPECT_EQ(table->fGrid.slot(0, 2)->fWidthSpec, -60);
    EXPECT_EQ(table->fGrid.slot(0, 1)->fBackColor, 2);
    AString plain;
    table->text(plain, ARange{0, static_cast<int32_t>(text.size())});
    EXPECT_EQ(std::string(plain.text()), "Paris\tcapitale\t2 millions\t\nSeine [fleuve]\t\t\t\n");
}

} // namespace
