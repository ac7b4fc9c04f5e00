/*
 * Checks how table markup turns into a grid of cell nodes, which markup is refused, and how the
 * grid is written out as plain text. ReadTable puts the markup inside a segment, runs readMarkup
 * and then fillHoles, and keeps a refusal as a line number and a message, so a test looks at fLine
 * before it touches the grid. The nodes hold offsets into the segment's text, so the bounds checks
 * compare them with that text's length. Tables of fixed cases come first for each subject, and
 * cut, oversized and random markup then test the limits. The last two tests call readColourValue
 * and findUnescaped directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/lines/gsegment.h"
#include "document/tables/jqtab.h"
#include "support/capture.h"

namespace {

// A table read from its markup the way the fragment does: a segment whose text holds the
// tag, the reader on the tag's body, then the hole pass.
class ReadTable
{
public:
    // A refusal is caught here and not passed on, so building a ReadTable from bad markup still
    // gives an object whose fLine and fMessage can be checked. The separator is the character
    // between cells and between rows.
    ReadTable(const std::string& markup, char separator = '*')
    {
        const std::string text = "ab/&" + markup + "&/cd";
        fSegment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                                AString(text.data(), static_cast<uint32_t>(text.size())));
        ARefCounted::addRef(fSegment);
        // The markup starts at offset 4, behind the four characters "ab/&". The end lies one past
        // the '&' of the closing tag: for the six characters of "TABLE:" it is 4 + 6 + 1 = 11, the
        // offset of the final slash.
        const int32_t begin = 4;
        const int32_t end = begin + static_cast<int32_t>(markup.size()) + 1;
        fTable = new ATableFragment(fSegment, nullptr, ARange{begin, end}, ARange{0, 0}, 0, separator);
        try {
            // When readMarkup throws, this assignment is never made and fRoot stays null, which
            // the refusal test relies on. fillHoles has to come second, since it completes the
            // grid that reading has built.
            fTable->fRoot = fTable->readMarkup();
            ARefCounted::addRef(fTable->fRoot);
            fTable->fillHoles();
        } catch (const ATableMarkupError& error) {
            fLine = error.fLine;
            fMessage = error.fMessage;
        }
    }
    ~ReadTable()
    {
        // The fragment was built on the segment, so it goes first, while this object's reference
        // still keeps the segment alive.
        delete fTable;
        ARefCounted::release(fSegment);
    }
    ATableCellSpec* cell(int16_t r, int16_t c) { return fTable->fGrid.slot(r, c); }
    // Gives the text as written, escapes included, because it is cut straight from the segment:
    // 1\*2 comes back with its backslash. The slot must hold a node, as the pointer is used
    // unchecked.
    std::string content(int16_t r, int16_t c)
    {
        ATableCellSpec* node = cell(r, c);
        return std::string(fSegment->fText.text() + node->fStart,
                           static_cast<size_t>(node->fEnd - node->fStart));
    }

    ASegment* fSegment;
    ATableFragment* fTable;
    // Stays 0 when the markup was accepted; otherwise it is the number carried by the
    // ATableMarkupError.
    int32_t fLine = 0;
    std::string fMessage;
};

TEST(TableMarkupTest, WorkedExampleReadsHeaderTreeAndGrid)
{
    ReadTable t("TABLE:60%:B2:RGB000080:[[0,0,2,1,14:5|Titre]*[-20,0,0,0,0|1\\*2*T40:50,0,0,2,RGBff0000:15:0:"
                "3|Lyon]]");
    ASSERT_EQ(t.fLine, 0) << t.fMessage;
    ATableFragment& f = *t.fTable;
    EXPECT_EQ(f.fWidthMode, 3);
    EXPECT_EQ(f.fWidth, 60);
    EXPECT_EQ(f.fFrameKind, 1);
    EXPECT_EQ(f.fPaddingX, 2);
    EXPECT_EQ(f.fPaddingY, 2);
    EXPECT_EQ(f.fFrameSides, 0);
    // The digits are red, green, blue, but the value holds red in its lowest byte: RGB000080 has
    // only blue, 80, which lands in the third byte, and the top byte is FF.
    EXPECT_EQ(static_cast<uint32_t>(f.fBorderColour), 0xFF800000u);
    EXPECT_EQ(f.fDefaultColour, -1);
    ASSERT_EQ(f.fRowCount, 2);
    ASSERT_EQ(f.fColCount, 2);

    // The table node, like every node, starts with the table's border colour.
    ASSERT_NE(f.fRoot, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(f.fRoot->fBorderColor), 0xFF800000u);

    ATableCellSpec* titre = t.cell(0, 0);
    EXPECT_EQ(t.content(0, 0), "Titre");
    EXPECT_EQ(titre->fWidthSpec, 0);
    // A span written as 0 is kept as 0 and not turned into 1, so code that counts rows or columns
    // must treat 0 as a single cell.
    EXPECT_EQ(titre->fRowSpan, 0);
    EXPECT_EQ(titre->fColSpan, 2);
    EXPECT_EQ(titre->fVAlign, 1);
    EXPECT_EQ(titre->fBackColor, 14);
    EXPECT_EQ(titre->fBorders, 5);
    EXPECT_EQ(titre->fBorderWidth, 1);
    EXPECT_EQ(static_cast<uint32_t>(titre->fBorderColor), 0xFF800000u);
    // The column span of 2 on Titre takes this slot too, so the slot holds a placeholder node and
    // not a null pointer.
    EXPECT_EQ(t.cell(0, 1)->fJoined, 1);

    ATableCellSpec* escaped = t.cell(1, 0);
    EXPECT_EQ(t.content(1, 0), "1\\*2");
    EXPECT_EQ(escaped->fWidthSpec, -20);
    EXPECT_EQ(escaped->fBorders, 15);
    EXPECT_EQ(escaped->fBackColor, 0);
    EXPECT_EQ(escaped->fColSpan, 0);
    EXPECT_EQ(static_cast<uint32_t>(escaped->fBorderColor), 0xFF800000u);
    EXPECT_EQ(escaped->fBorderWidth, 1);
    EXPECT_NE(escaped->fModel, nullptr);

    ATableCellSpec* lyon = t.cell(1, 1);
    EXPECT_EQ(t.content(1, 1), "Lyon");
    EXPECT_EQ(lyon->fTitle, 1);
    // The number behind a T is not kept as a width. The T40:50 case in CellSpecsFillTheNodes gives
    // 0 in a table of fixed width as well, while the height 50 is read.
    EXPECT_EQ(lyon->fWidthSpec, 0);
    EXPECT_EQ(lyon->fHeightSpec, 50);
    EXPECT_EQ(lyon->fVAlign, 2);
    EXPECT_EQ(static_cast<uint32_t>(lyon->fBackColor), 0xFF0000FFu);
    EXPECT_EQ(lyon->fBorders, 15);
    EXPECT_EQ(lyon->fBorderColor, 0);
    EXPECT_EQ(lyon->fBorderWidth, 3);
}

TEST(TableMarkupTest, HeaderFieldsAreReadAsWritten)
{
    struct Case
    {
        const char* header;
        // 1 when the width is 0 or empty, 2 for a plain number, 3 when a per cent sign follows. A
        // lone % is still mode 3, with width 0.
        int16_t mode;
        // A number too large for 32 bits stops at 2147483647 and does not wrap.
        int32_t width;
        // N gives -1, B 1, D 2 and S -2; a missing or unknown letter gives 0.
        int16_t kind;
        int16_t sides;
        // A bare number is the padding, so "3" gives 3, but behind an unknown letter it is lost:
        // X3 gives 0. In S5S3 the first number is the sides and the second the padding.
        int32_t padding;
        uint32_t border;
        // -1 when the header has no second colour. The list's opening bracket also ends a colour
        // field, so 4:RGB00ff00 needs no colon behind it.
        int32_t fill;
    };
    const Case cases[] = {
        {"TABLE:100%:N0:", 3, 100, -1, 0, 0, 0, -1},
        {"TABLE:300:B1:", 2, 300, 1, 0, 1, 0, -1},
        {"TABLE:0:B1:", 1, 0, 1, 0, 1, 0, -1},
        {"TABLE::B1:", 1, 0, 1, 0, 1, 0, -1},
        {"TABLE:%:B1:", 3, 0, 1, 0, 1, 0, -1},
        {"TABLE:1:S5S3:", 2, 1, -2, 5, 3, 0, -1},
        {"TABLE:100%:N:", 3, 100, -1, 0, 0, 0, -1},
        {"TABLE:1:3:", 2, 1, 0, 0, 3, 0, -1},
        {"TABLE:1:X3:", 2, 1, 0, 0, 0, 0, -1},
        {"TABLE:1:D7:RGB000080:", 2, 1, 2, 0, 7, 0xFF800000u, -1},
        {"TABLE:1:D7:4:RGB00ff00", 2, 1, 2, 0, 7, 4, static_cast<int32_t>(0xFF00FF00u)},
        {"TABLE:1:D7:RGB0x0000ff", 2, 1, 2, 0, 7, 0xFFFF0000u, -1},
        {"TABLE:99999999999:B1:", 2, 2147483647, 1, 0, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        ReadTable t(std::string(c.header) + "[[0,0,0,0,0|x]]");
        ASSERT_EQ(t.fLine, 0);
        EXPECT_EQ(t.fTable->fWidthMode, c.mode);
        EXPECT_EQ(t.fTable->fWidth, c.width);
        EXPECT_EQ(t.fTable->fFrameKind, c.kind);
        EXPECT_EQ(t.fTable->fFrameSides, c.sides);
        EXPECT_EQ(t.fTable->fPaddingX, c.padding);
        EXPECT_EQ(static_cast<uint32_t>(t.fTable->fBorderColour), c.border);
        EXPECT_EQ(t.fTable->fDefaultColour, c.fill);
        // Only N takes the borders away from the cells. An unknown frame letter, kind 0, still
        // leaves all four bits set, 15.
        EXPECT_EQ(t.cell(0, 0)->fBorders, c.kind == -1 ? 0 : 15);
    }
}

TEST(TableMarkupTest, CellSpecsFillTheNodes)
{
    struct Case
    {
        const char* header;
        const char* spec;
        // A positive width counts only in a table of fixed width: 40 stays 40 under 300 but
        // becomes 0 under an empty or per cent width. A negative one is kept in the automatic
        // table too.
        int32_t width, height;
        // Spans out of range are cut and not refused: 99999 rows become kMaxTableRows, and -99999
        // columns become -32768, the lowest int16_t.
        int16_t rowSpan, colSpan;
        // Colour 0 takes the header's second colour, so 0 under 4:9 gives 9, while a written 5
        // stays 5.
        int32_t vAlign, colour;
        uint16_t borders;
        // A border colour of -1 falls back to the header's, 4 here, but 0 is a colour of its own
        // and replaces it. The width is 1 unless the spec gives one.
        int32_t borderColour, borderWidth;
        // The name ends at its closing '!', so the colon in 3:45 belongs to the name and the :15
        // behind it is still read as the borders. A B without S or N after it gives no picture.
        const char* image;
        // byName is set by the form /!-1!name!, fit by the S behind the B, even when no picture
        // results as with -12, and tMark by a leading T.
        int16_t byName, fit, tMark;
    };
    const Case cases[] = {
        {"TABLE::B1:", "40,0,0,0,0", 0, 0, 0, 0, 0, 0, 15, 0, 1, "", 0, 0, 0},
        {"TABLE::B1:", "-40,0,0,0,0", -40, 0, 0, 0, 0, 0, 15, 0, 1, "", 0, 0, 0},
        {"TABLE:300:B1:", "40,0,0,0,0", 40, 0, 0, 0, 0, 0, 15, 0, 1, "", 0, 0, 0},
        {"TABLE:50%:B1:", "40,0,2,0,0", 0, 0, 0, 2, 0, 0, 15, 0, 1, "", 0, 0, 0},
        {"TABLE:300:B1:", "T40:50,3,1,1,14", 0, 50, 3, 1, 1, 14, 15, 0, 1, "", 0, 0, 1},
        {"TABLE:300:B1:4:9", "0,0,0,0,0", 0, 0, 0, 0, 0, 9, 15, 4, 1, "", 0, 0, 0},
        {"TABLE:300:B1:4:9", "0,0,0,0,0:3:-1:2", 0, 0, 0, 0, 0, 9, 3, 4, 2, "", 0, 0, 0},
        {"TABLE:300:B1:4:9", "0,0,0,0,5:3:0", 0, 0, 0, 0, 0, 5, 3, 0, 1, "", 0, 0, 0},
        {"TABLE:300:B1:", "0,0,0,0,BS/!12", 0, 0, 0, 0, 0, 0, 15, 0, 1, "12", 0, 1, 0},
        {"TABLE:300:B1:", "0,0,0,0,BN/!-1!3:45!:15", 0, 0, 0, 0, 0, 0, 15, 0, 1, "3:45", 1, 0, 0},
        {"TABLE:300:B1:", "0,0,0,0,B/!12", 0, 0, 0, 0, 0, 0, 15, 0, 1, "", 0, 0, 0},
        {"TABLE:300:B1:", "0,0,0,0,BS/!-12!:4", 0, 0, 0, 0, 0, 0, 4, 0, 1, "", 0, 1, 0},
        {"TABLE:300:B1:", "0,99999,-99999,0,0", 0, 0, kMaxTableRows, -32768, 0, 0, 15, 0, 1, "", 0, 0, 0},
        {"TABLE:300:N1:", "0,0,0,0,0", 0, 0, 0, 0, 0, 0, 0, 0, 1, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.header << " " << c.spec);
        // The cell's content carries colons and commas that must not reach the spec.
        ReadTable t(std::string(c.header) + "[[" + c.spec + "|a:1,2:3]]");
        ASSERT_EQ(t.fLine, 0) << t.fMessage;
        ATableCellSpec* n = t.cell(0, 0);
        EXPECT_EQ(n->fWidthSpec, c.width);
        EXPECT_EQ(n->fHeightSpec, c.height);
        EXPECT_EQ(n->fRowSpan, c.rowSpan);
        EXPECT_EQ(n->fColSpan, c.colSpan);
        EXPECT_EQ(n->fVAlign, c.vAlign);
        EXPECT_EQ(n->fBackColor, c.colour);
        EXPECT_EQ(n->fBorders, c.borders);
        EXPECT_EQ(n->fBorderColor, c.borderColour);
        EXPECT_EQ(n->fBorderWidth, c.borderWidth);
        EXPECT_STREQ(n->fPicture.text(), c.image);
        EXPECT_EQ(n->fPictureByName, c.byName);
        EXPECT_EQ(n->fStretch, c.fit);
        EXPECT_EQ(n->fTitle, c.tMark);
        EXPECT_EQ(t.content(0, 0), "a:1,2:3");
    }
}

TEST(TableMarkupTest, ListsSplitAtTheSeparatorOutsideBracketsAndEscapes)
{
    struct Case
    {
        const char* body;
        char separator;
        int16_t rows, cols;
        // Lists only the cells written in the markup. A separator at the end of a row adds no
        // cell, and braces shield a separator just as brackets do.
        std::vector<std::string> contents; // row by row, left to right
    };
    const std::vector<Case> cases = {
        {"[[0,0,0,0,0|a\\*b*0,0,0,0,0|x\\]]]", '*', 1, 2, {"a\\*b", "x\\]"}},
        {"[[0,0,0,0,0|a*]*[]]", '*', 2, 1, {"a"}},
        {"[[0,0,0,0,0|a#0,0,0,0,0|b]#[0,0,0,0,0|c]]", '#', 2, 2, {"a", "b", "c"}},
        {"[[0,0,0,0,0|]]", '*', 1, 1, {""}},
        {"[[0,0,0,0,0|{a*b}*0,0,0,0,0|c]]", '*', 1, 2, {"{a*b}", "c"}},
        // A table item that is no list is an empty row.
        {"[0,0,0,0,0|a*[0,0,0,0,0|b]]", '*', 2, 1, {"b"}},
        {"[]", '*', 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ReadTable t(std::string("TABLE::B1:") + c.body, c.separator);
        ASSERT_EQ(t.fLine, 0) << t.fMessage;
        EXPECT_EQ(t.fTable->fRowCount, c.rows);
        EXPECT_EQ(t.fTable->fColCount, c.cols);
        size_t i = 0;
        for (int16_t r = 0; r < t.fTable->fRowCount; ++r)
            for (int16_t col = 0; col < t.fTable->fColCount; ++col) {
                ATableCellSpec* n = t.cell(r, col);
                ASSERT_NE(n, nullptr);
                // Lets through written cells, including empty ones, and skips placeholders and
                // fillers. The start offset can serve as a mark because the segment's text begins
                // with "ab/&", so no written content starts at 0.
                if (n->fEnd > n->fStart || (n->fModel && n->fStart)) {
                    ASSERT_LT(i, c.contents.size());
                    EXPECT_EQ(t.content(r, col), c.contents[i++]);
                }
            }
    }
}

TEST(TableMarkupTest, NestedListInARowIsPlacedLikeACell)
{
    ReadTable t("TABLE::B1:[[[0,0,0,0,0|a*0,0,0,0,0|b]*0,0,0,0,0|c]]");
    ASSERT_EQ(t.fLine, 0) << t.fMessage;
    // The inner list takes one slot, whatever it holds: the columns are the list and c, not a, b
    // and c. Its slot has no model because it is not a text cell.
    EXPECT_EQ(t.fTable->fColCount, 2);
    EXPECT_EQ(t.cell(0, 0)->fModel, nullptr);
    EXPECT_EQ(t.content(0, 1), "c");
}

TEST(TableMarkupTest, MalformedAndHostileMarkupIsRefused)
{
    struct Case
    {
        std::string markup;
        // The number tells which check refused the markup. A spec cut short gives 619, 624, 629 or
        // 634 for none, one, two or three commas before the bar; commas in the content do not
        // count, as the case with a,b,c,d shows.
        int32_t line;
        // Only a tag that is no table, and the bounds, say why; the other faults carry no text.
        std::string message = "";
    };
    std::string deep = "TABLE::B1:";
    for (int i = 0; i < 40; ++i)
        deep += "[";
    deep += "0,0,0,0,0|a";
    for (int i = 0; i < 40; ++i)
        deep += "]";
    // One cell 256 columns wide and 300 more empty rows: a short text that would ask for 256 × 301
    // = 77056 slots once the holes are filled.
    std::string large = "TABLE::B1:[[0,0,256,0,0|a]";
    for (int i = 0; i < 300; ++i)
        large += "*[]";
    large += "]";
    // The last case needs an explicit length, because its NUL characters would otherwise end the
    // string early. Its second row has three commas, one of them behind a NUL, and is refused with
    // 634; a reader stopping at the NUL would see two and answer 629.
    const std::vector<Case> cases = {
        {large, 809, "Table too large"},
        {"TABLEAU:1:B1:[[0,0,0,0,0|a]]", 456, "Not an table"},
        {" TABLE:1:B1:[[0,0,0,0,0|a]]", 456, "Not an table"},
        {"", 456, "Not an table"},
        {"TABLE", 456, "Not an table"},
        {"TABLE:", 462},
        {"TABLE:1", 466},
        {"TABLE:1\\:B1", 466},
        {"TABLE:1:B1", 478},
        {"TABLE:1:S5X3:[[0,0,0,0,0|a]]", 494},
        {"TABLE:1:S5", 478},
        {"TABLE:1:S:", 494},
        {"TABLE:1:B1:RGB", 480},
        {"TABLE:1:B1:4:5", 480},
        {"TABLE:1:B1:[[0,0,0,0,0|a]", 557},
        {"TABLE:1:B1:[[0,0,0,0,0|a", 557},
        {"TABLE:1:B1:[[0,0,0,0,0\\|a]]", 730},
        {"TABLE:1:B1:[[0,0,0,0,0|a**0,0,0,0,0|b]]", 730},
        {"TABLE:1:B1:[[0,0,0,0|a]]", 634},
        {"TABLE:1:B1:[[0,0,0|a]]", 629},
        {"TABLE:1:B1:[[0,0|a]]", 624},
        {"TABLE:1:B1:[[0|a,b,c,d]]", 619},
        {"TABLE:1:B1:[[0,0,0,0,0|a\\", 557},
        {"TABLE:1:B1::0,0,0|", 629},
        {"TABLE:1:B1:[[0,0,0,0,0|a]*[0,0,0,0,0|b]*[x]]", 730},
        {deep, 557, "Table nested too deep"},
        {std::string("TABLE:1:B1:[[0,0,0,0,0|a\0b]*[0,0,0\0,0|c]]", 42), 634},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        basetest::ErrorStreamCapture capture;
        ReadTable t(c.markup);
        EXPECT_EQ(t.fLine, c.line);
        EXPECT_EQ(t.fMessage, c.message);
        EXPECT_EQ(t.fTable->fRoot, nullptr);
        // Rows placed before the fault must be gone as well: in the case ending in [x], two good
        // rows come before the bad one.
        EXPECT_EQ(t.fTable->fGrid.fCount, 0);
    }
}

TEST(TableMarkupTest, EveryCutOfAGoodTableIsReadOrRefusedCleanly)
{
    // Every prefix, and every text with one character dropped, stays within its tag.
    const std::string good =
        "TABLE:60%:S5S2:RGB000080:7:[[0,2,2,1,BS/!-1!3:45!:5:RGB0x00ff00:2|T\\[i\\]"
        "tre*T40:50,0,0,2,RGBff0000:15:0:3|Lyon]*[-20,0,0,0,0|1\\*2\\n]*[[0,0,0,0,0|n]]]";
    std::vector<std::string> texts;
    // The bound is inclusive, so the first loop also adds the whole text.
    for (size_t n = 0; n <= good.size(); ++n)
        texts.push_back(good.substr(0, n));
    for (size_t n = 0; n < good.size(); ++n)
        texts.push_back(good.substr(0, n) + good.substr(n + 1));
    int read = 0;
    for (const std::string& text : texts) {
        ReadTable t(text);
        // A refusal is a valid answer here. Only an accepted table has a full grid to look at.
        if (t.fLine)
            continue;
        ++read;
        for (int16_t r = 0; r < t.fTable->fRowCount; ++r)
            for (int16_t c = 0; c < t.fTable->fColCount; ++c) {
                ATableCellSpec* n = t.cell(r, c);
                ASSERT_NE(n, nullptr) << text;
                EXPECT_LE(0, n->fStart);
                EXPECT_LE(n->fStart, n->fEnd);
                EXPECT_LE(n->fEnd, t.fSegment->textLength());
            }
    }
    // Proves that the checks above ran on more than the uncut text alone.
    EXPECT_GT(read, 1);
}

TEST(TablePlainTextTest, CellsByRowWithTabsAndLineFeeds)
{
    struct Case
    {
        const char* body;
        const char* from; // the range starts at this text (null: 0)
        int fromShift;
        const char* to; // and ends at this text (null: the end)
        int toShift;
        // Each slot ends in a tab and each row in a line feed, also where the range leaves a cell
        // out or runs backwards. A slot covered by a span gives an empty cell, so the columns stay
        // aligned: A over two columns, then B, is "A\t\tB\t\n".
        const char* expected;
    };
    const char* square = "[[0,0,0,0,0|Alpha*0,0,0,0,0|Beta]*[0,0,0,0,0|Gamma*0,0,0,0,0|Delta]]";
    const std::vector<Case> cases = {
        {square, nullptr, 0, nullptr, 0, "Alpha\tBeta\t\nGamma\tDelta\t\n"},
        {square, "Alpha", 0, "Alpha", 5, "Alpha\t\t\n\t\t\n"},
        {square, "Alpha", 0, "Alpha", 0, "\t\t\n\t\t\n"},
        {square, "Alpha", 3, "Delta", 2, "ha\tBeta\t\nGamma\tDe\t\n"},
        {square, "Beta", 0, "Alpha", 0, "\t\t\n\t\t\n"},
        {"[[0,0,2,0,0|A*0,0,0,0,0|B]*[0,0,0,0,0|C*0,0,0,0,0|D*0,0,0,0,0|E]]", nullptr, 0, nullptr, 0,
         "A\t\tB\t\nC\tD\tE\t\n"},
        {"[[0,2,0,0,0|A*0,0,0,0,0|B]*[0,0,0,0,0|C]]", nullptr, 0, nullptr, 0, "A\tB\t\n\tC\t\n"},
        {"[[0,0,0,0,0|A*0,0,0,0,0|B]*[0,0,0,0,0|C]]", nullptr, 0, nullptr, 0, "A\tB\t\nC\t\t\n"},
        {"[[0,0,0,0,0|Al\\npha\\n\\n*0,0,0,0,0|]]", nullptr, 0, nullptr, 0,
         // A written line break is a blank and a line end; only trailing line ends go.
         "Al \r\npha \r\n \t\t\n"},
        // A table in a cell's text gives its own form there, without its last line feed.
        {"[[0,0,0,0,0|/&TABLE::B1:[[0,0,0,0,0|X*0,0,0,0,0|Y]]&/*0,0,0,0,0|Z]]", nullptr, 0, nullptr, 0,
         "X\tY\t\tZ\t\n"},
        {"[]", nullptr, 0, nullptr, 0, ""},
        {"[[]*[]*[]]", nullptr, 0, nullptr, 0, "\n\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        ReadTable t(std::string("TABLE::B1:") + c.body);
        ASSERT_EQ(t.fLine, 0) << t.fMessage;
        const std::string text = t.fSegment->fText.text();
        // Turns a case's words into offsets in the segment's whole text, the measure that the
        // cells' own offsets use. From Alpha shifted by 3 to Delta shifted by 2 keeps "ha" of the
        // first cell and "De" of the last.
        const auto at = [&](const char* s, int shift, int32_t otherwise) {
            return s ? static_cast<int32_t>(text.find(s)) + shift : otherwise;
        };
        AString out;
        t.fTable->text(out,
                       ARange{at(c.from, c.fromShift, 0), at(c.to, c.toShift, t.fSegment->textLength())});
        EXPECT_EQ(std::string(out.text(), out.length()), c.expected);
    }
}

TEST(TableMarkupTest, OversizedTablesStayWithinTheBounds)
{
    struct Case
    {
        std::string body;
        int16_t rows, cols;
    };
    std::string wide = "[[";
    // Forty cells more than a row may hold; those past the limit are dropped and the table is
    // still read.
    for (int i = 0; i < kMaxTableColumns + 40; ++i)
        wide += "0,0,0,0,0|x*";
    wide += "]]";
    // Spans are cut to what the table can hold. 32767 by 32767 leaves a single slot, while 32767
    // columns alone stop at kMaxTableColumns. In the third case a takes 200 columns and b one,
    // which makes 201, and the rows stay at the two written, not 300.
    const std::vector<Case> cases = {
        {"[[0,32767,32767,0,0|a]]", 1, 1},
        {"[[0,0,32767,0,0|a]*[0,0,0,0,0|b]]", 2, kMaxTableColumns},
        // The second block would pass the placeholder budget: b keeps one slot.
        {"[[0,300,200,0,0|a*0,300,200,0,0|b]*[0,0,0,0,0|c]]", 2, 201},
        {wide, 1, kMaxTableColumns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 60));
        basetest::ErrorStreamCapture capture;
        ReadTable t("TABLE::B1:" + c.body);
        ASSERT_EQ(t.fLine, 0) << t.fMessage;
        EXPECT_EQ(t.fTable->fRowCount, c.rows);
        EXPECT_EQ(t.fTable->fColCount, c.cols);
        EXPECT_LE(t.fTable->fJoinedCount, kMaxJoinedSlots);
        EXPECT_LE(t.fTable->fGrid.fCount, kMaxTableRows);
        for (int16_t r = 0; r < t.fTable->fRowCount; ++r)
            for (int16_t col = 0; col < t.fTable->fColCount; ++col)
                ASSERT_NE(t.cell(r, col), nullptr);
    }
}

TEST(TableMarkupTest, RandomMarkupIsReadOrRefusedWithinItsText)
{
    // Texts drawn from the markup's own characters: whatever they say, the reader stays
    // inside the tag, frees what it refuses and leaves a full grid when it accepts.
    const char alphabet[] = "[]{}*#|,:\\-0129TBSNRGBx% ab";
    // A fixed seed gives the same texts on every run, so a failure can be repeated.
    uint32_t seed = 26;
    int accepted = 0;
    basetest::ErrorStreamCapture capture;
    for (int i = 0; i < 3000; ++i) {
        std::string body = "TABLE:";
        const int n = 4 + i % 60;
        for (int k = 0; k < n; ++k) {
            // Unsigned arithmetic wraps by definition, which this generator needs. The character
            // is drawn from the upper bits, since the low bits of such a generator repeat after a
            // short cycle.
            seed = seed * 1103515245u + 12345u;
            body += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
        }
        // Every third text drops the six characters of "TABLE:" and puts the rest behind a good
        // header, so that the cell reader is reached and not just the header checks.
        if (i % 3 == 0)
            body = "TABLE::B1:[[" + body.substr(6) + "]]";
        ReadTable t(body, i % 2 ? '*' : '#');
        if (t.fLine)
            continue;
        ++accepted;
        for (int16_t r = 0; r < t.fTable->fRowCount; ++r)
            for (int16_t col = 0; col < t.fTable->fColCount; ++col) {
                ATableCellSpec* node = t.cell(r, col);
                ASSERT_NE(node, nullptr) << body;
                EXPECT_LE(node->fEnd, t.fSegment->textLength());
            }
        AString plain;
        // The result is not compared; the call makes the plain text writer walk whatever grid was
        // accepted.
        t.fTable->text(plain, ARange{0, t.fSegment->textLength()});
    }
    EXPECT_GT(accepted, 0);
}

TEST(TableMarkupTest, ColourValues)
{
    struct Case
    {
        const char* text;
        uint32_t value;
    };
    // The hex digits are taken in pairs from the left, red first, and missing ones count as 0.
    // RGB336699 gives 0xFF996633, and RGB1 sets red to 1, hence 0xFF000001. Without the RGB prefix
    // the text is a decimal number, and 0 if there is none.
    const Case cases[] = {
        {"RGB336699", 0xFF996633u},
        {"RGB0x336699", 0xFF996633u},
        {"RGBzz", 0xFF000000u},
        {"RGB0x", 0xFF000000u},
        {"RGB", 0xFF000000u},
        {"RGB1", 0xFF000001u},
        {"  -7", static_cast<uint32_t>(-7)},
        {"x", 0u},
        {"", 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Read from a copy exactly as long as the value: nothing past it is touched.
        const size_t n = std::strlen(c.text);
        std::unique_ptr<char[]> copy(new char[n ? n : 1]);
        std::memcpy(copy.get(), c.text, n);
        // A start value that no case expects shows that the function writes its result even for an
        // empty text.
        int32_t value = 12345;
        readColourValue(copy.get(), copy.get() + n, value);
        EXPECT_EQ(static_cast<uint32_t>(value), c.value);
        // The NUL-terminated form reads the same value.
        int32_t plain = 12345;
        readColourValue(c.text, plain);
        EXPECT_EQ(static_cast<uint32_t>(plain), c.value);
    }
}

TEST(TableMarkupTest, FindUnescapedStopsAtTheNul)
{
    struct Case
    {
        const char* text;
        char c;
        int32_t at; // the position answered; the NUL's when c is not there unescaped
    };
    // Backslashes work in pairs from the left. In a\\:b the first escapes the second, so the colon
    // at 3 counts; in \\\|x| the third escapes the bar at 3, and the answer is 5. A lone backslash
    // at the end must not carry the search past the NUL.
    const Case cases[] = {
        {"TABLE:0:B1:", ':', 5}, {"a\\\\:b", ':', 3}, {"a\\:b:c", ':', 4},   {"a\\:b", ':', 4}, {"", ':', 0},
        {"abc", ':', 3},         {"ab\\", ':', 3},    {"\\\\\\|x|", '|', 5},
    };
    for (const Case& c : cases) {
        const char* found = findUnescaped(c.text, c.c);
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_EQ(found - c.text, c.at) << c.text;
    }
}

} // namespace
