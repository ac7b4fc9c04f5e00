#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/errors/trace.h"
#include "document/lines/gbuild.h"
#include "document/lines/grun_text.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab_run.h"
#include "framework/application/fappli.h"
#include "framework/components/fresize.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_picture.h"
#include "jqtab_support.h"
#include "lines_support.h"
#include "platform/testing/testing.h"
#include "support/capture.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The cell of text t with the given spec in front of its bar.
std::string cell(const std::string& spec, const std::string& text)
{
    return spec + "|" + text;
}

class TableMeasureTest : public TableViewTest
{
protected:
    ATableRun* showTable(const std::string& header, const Rows& rows)
    {
        show("Avant\n" + tableMarkup(header, rows) + "\nApres\n");
        ATableRun* run = table();
        EXPECT_NE(run, nullptr);
        return run;
    }
    static ATableSlot* slot(ATableRun* run, int16_t r, int16_t c) { return run->fSlots.slot(r, c); }
};

TEST_F(TableMeasureTest, AnAutomaticTableTakesItsWidestCellsAndNotTheLine)
{
    const std::string plain = "0,0,0,0,0";
    ATableRun* run = showTable("0:B2:", {{cell(plain, "Un"), cell(plain, "Deux mots")},
                                         {cell(plain, "Trois longues paroles"), cell(plain, "X")}});
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->fTableWidth, 0);
    const int32_t c0 = textWidth("Trois longues paroles") + 4;
    const int32_t c1 = textWidth("Deux mots") + 4;
    const int32_t h = lineHeight() + 4;
    EXPECT_EQ(run->fColWidths, (std::vector<int32_t>{c0, c1}));
    // Frame B: a gap of 1 before every column and row and after the last, plus 1.
    EXPECT_EQ(run->width(), 1 + c0 + 1 + c1 + 1 + 1);
    EXPECT_EQ(run->fMetrics.height, 1 + h + 1 + h + 1 + 1);
    EXPECT_EQ(run->fMetrics.ascent, run->fMetrics.height * 3 / 4);
    EXPECT_LT(run->width(), kWidth - 2 * renderer->layoutMargin())
        << "an automatic cell must not take the line's width";
    for (int16_t r = 0; r < 2; ++r)
        for (int16_t c = 0; c < 2; ++c) {
            ATableSlot* s = slot(run, r, c);
            EXPECT_EQ(s->fWidth, c ? c1 : c0);
            EXPECT_EQ(s->fHeight, h);
            // Placed with the table: from its top left corner.
            EXPECT_EQ(s->fX - run->fBounds.left, c ? 1 + c0 + 1 : 1);
            EXPECT_EQ(s->fY - run->fBounds.top, r ? 1 + h + 1 : 1);
            // The text lies inside the padding.
            EXPECT_EQ(s->fText->fFrame.right - s->fText->fFrame.left, s->fWidth - 4);
        }
    EXPECT_EQ(run->fColEdges, (std::vector<int32_t>{1 + c0 + 1, 1 + c0 + 1 + c1 + 1}));
    EXPECT_EQ(run->fRowEdges, (std::vector<int32_t>{1 + h + 1, 2 * (1 + h) + 1}));
}

TEST_F(TableMeasureTest, FixedAndPercentTablesShareWhatFixedColumnsLeave)
{
    struct Case
    {
        const char* header;
        Rows rows;
        std::vector<int32_t> widths;
    };
    const std::string fixed = "-100,0,0,0,0";
    const std::string none = "0,0,0,0,0";
    const std::vector<Case> cases = {
        {"300:N0:", {{cell(fixed, "a"), cell(none, "b")}}, {100, 200}},
        {"300:N0:", {{cell(fixed, "a"), cell(none, "b"), cell(none, "c")}}, {100, 100, 100}},
        // The remainder of the share is dropped.
        {"301:N0:", {{cell(fixed, "a"), cell(none, ""), cell(none, "")}}, {100, 100, 100}},
        // Narrower than its fixed column: the others take their widest cell, 0 empty.
        {"50:N0:", {{cell(fixed, "a"), cell(none, "")}}, {100, 0}},
        // A percent cell takes its share of what the fixed cells leave.
        {"400:N0:", {{cell(fixed, "a"), cell("50,0,0,0,0", "b")}}, {100, 150}},
        // A percent table of the 390 wide lines: 50 % is 195, shared by two.
        {"50%:N0:", {{cell(none, ""), cell(none, "")}}, {97, 97}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        ATableRun* run = showTable(c.header, c.rows);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->fColWidths, c.widths);
        int32_t sum = 0;
        for (int32_t w : c.widths)
            sum += w;
        EXPECT_EQ(run->width(), sum + 1);
    }
}

TEST_F(TableMeasureTest, APercentTableOfTheWholeLineKeepsItsFrameInsideTheLine)
{
    struct Case
    {
        const char* header;
        int32_t gap;
    };
    const std::string none = "0,0,0,0,0";
    const int32_t line = kWidth - 2 * renderer->layoutMargin();
    for (const Case& c : {Case{"100%:N0:", 0}, Case{"100%:B2:", 1}, Case{"100%:D0:", 2}}) {
        SCOPED_TRACE(c.header);
        // As an article's table of units: two columns share what a fixed one leaves.
        ATableRun* run = showTable(c.header, {{cell(none, "a"), cell(none, "b"), cell("-120,0,0,0,0", "c")}});
        ASSERT_NE(run, nullptr);
        ASSERT_EQ(run->fColWidths.size(), 3u);
        EXPECT_EQ(run->fColWidths[2], 120);
        EXPECT_EQ(run->fColWidths[0], run->fColWidths[1]);
        const int32_t columns = run->fColWidths[0] + run->fColWidths[1] + run->fColWidths[2];
        EXPECT_EQ(run->width(), columns + 4 * c.gap + 1);
        // The right side and its rule stay on the line; the share's remainder is all it lacks.
        EXPECT_LE(run->width(), line);
        EXPECT_LE(run->fBounds.right, kWidth - renderer->layoutMargin());
        EXPECT_GE(run->width(), line - 1);
    }
    // A share that leaves the frame its room is the share the markup gives.
    ATableRun* half = showTable("50%:D0:", {{cell(none, "a"), cell(none, "b")}});
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->fTableWidth, (line + 1) / 2);
    EXPECT_EQ(half->width(), half->fColWidths[0] + half->fColWidths[1] + 3 * 2 + 1);
}

TEST_F(TableMeasureTest, RowSpansSplitTheirHeightInFixedTablesAndCoverTheirRows)
{
    basetest::ErrorStreamCapture capture;
    ATableRun* run = showTable("300:N0:", {{cell("0:-99,3,0,0,0", "A"), cell("0,0,0,0,0", "B")},
                                           {cell("0,0,0,0,0", "C")},
                                           {cell("0,0,0,0,0", "D")}});
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->fRowCount, 3);
    // 99 / 3 each: taller than a line of text.
    ASSERT_LT(lineHeight(), 33);
    EXPECT_EQ(run->fRowEdges, (std::vector<int32_t>{33, 66, 99}));
    ATableSlot* a = slot(run, 0, 0);
    EXPECT_EQ(a->fHeight, 99);
    for (int16_t r = 1; r < 3; ++r) {
        EXPECT_EQ(slot(run, r, 0)->fSpanOrigin, a);
        EXPECT_EQ(slot(run, r, 0)->fHeight, 0);
        EXPECT_EQ(slot(run, r, 1)->fY - run->fBounds.top, 33 * r);
    }
    // Each cell the span shifts is traced where it lands, and nothing else is.
    const std::string& trace = capture.stream.text;
    EXPECT_EQ(trace.find("#Error :JqTab error:Span Row:1 Col:1 Of7:6\n"), 0u) << trace;
    EXPECT_NE(trace.find("#Error :JqTab error:Span Row:2 Col:1 Of7:6\n"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("#Error", trace.find("Row:2 Col:1")), std::string::npos) << trace;
}

TEST_F(TableMeasureTest, AColumnSpanWidensItsFirstColumnAndCoversTheNext)
{
    const std::string plain = "0,0,0,0,0";
    ATableRun* run = showTable(
        "0:D0:", {{cell("0,0,2,0,0", "Un titre assez long")}, {cell(plain, "a"), cell(plain, "bb")}});
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->fColCount, 2);
    const int32_t head = textWidth("Un titre assez long");
    const int32_t second = textWidth("bb");
    EXPECT_EQ(run->fColWidths, (std::vector<int32_t>{head, second}));
    ATableSlot* origin = slot(run, 0, 0);
    EXPECT_EQ(origin->fWidth, head + 2 + second);
    EXPECT_EQ(slot(run, 0, 1)->fSpanOrigin, origin);
    EXPECT_EQ(slot(run, 0, 1)->fWidth, 0);
    // Its text is laid out again in the whole span.
    EXPECT_EQ(origin->fText->fFrame.right - origin->fText->fFrame.left, head + 2 + second);
}

TEST_F(TableMeasureTest, HolesAreFilledWithEmptyCellsThatTakeNoWidthOfTheirOwn)
{
    const std::string plain = "0,0,0,0,0";
    basetest::ErrorStreamCapture capture;
    ATableRun* run =
        showTable("0:B3:", {{cell(plain, "a"), cell(plain, "b"), cell(plain, "c")}, {cell(plain, "d")}});
    ASSERT_NE(run, nullptr);
    EXPECT_NE(capture.stream.text.find("JqTab error:Span "), std::string::npos);
    // The fillers have no text: their columns keep the widths of the cells above them.
    EXPECT_EQ(run->fColWidths, (std::vector<int32_t>{std::max(textWidth("a"), textWidth("d")) + 6,
                                                     textWidth("b") + 6, textWidth("c") + 6}));
    EXPECT_EQ(slot(run, 1, 2)->fCell->fModel, nullptr);
    EXPECT_EQ(slot(run, 1, 2)->fHeight, slot(run, 1, 0)->fHeight);
    EXPECT_LT(run->width(), 100);
}

TEST_F(TableMeasureTest, FramesPutTheirGapBetweenCellsAndTheTableIsOneUnitLarger)
{
    struct Case
    {
        const char* frame;
        int32_t gap;
    };
    for (const Case& c : {Case{"N0", 0}, Case{"B0", 1}, Case{"D0", 2}, Case{"S5S0", 0}, Case{"0", 0}}) {
        SCOPED_TRACE(c.frame);
        ATableRun* run = showTable(std::string("0:") + c.frame + ":",
                                   {{cell("-40,0,0,0,0", "a"), cell("-30,0,0,0,0", "b")}});
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->width(), 40 + 30 + 3 * c.gap + 1);
        EXPECT_EQ(run->fMetrics.height, lineHeight() + 2 * c.gap + 1);
        EXPECT_EQ(slot(run, 0, 1)->fX - slot(run, 0, 0)->fX, 40 + c.gap);
    }
}

TEST_F(TableMeasureTest, PictureCellsTakeThePictureSizeOrStretchToTheirWidth)
{
    vqtest::TempDir dir;
    const std::string path = dir.write("cell.bmp", bmp24(40, 30));
    struct Case
    {
        const char* spec;
        int32_t width;
        int32_t height;
    };
    for (const Case& c :
         {Case{"0,0,0,0,BN/!4", 40, 30}, Case{"-20,0,0,0,BS/!4", 20, 15}, Case{"-20,0,0,0,BN/!4", 40, 30}}) {
        SCOPED_TRACE(c.spec);
        show("x\n");
        renderer->styleSheet()->setBitmap(
            4, APictureSpec(APath(vqtest::windowsPath(path).c_str()), ARange{0, 0}, 0, 0));
        show(tableMarkup("0:N0:", {{cell(c.spec, "")}}) + "\n");
        ATableRun* run = table();
        ASSERT_NE(run, nullptr);
        ATableSlot* s = slot(run, 0, 0);
        ASSERT_NE(s->fPicture, nullptr);
        EXPECT_EQ(s->fWidth, c.width);
        EXPECT_EQ(s->fHeight, c.height);
        EXPECT_EQ(run->fColWidths[0], c.width);
    }
}

// A cell given a height shrinks the pictures of its text to its frame; without one they
// keep their size.
TEST_F(TableMeasureTest, ACellOfAGivenHeightFitsThePicturesOfItsText)
{
    vqtest::TempDir dir;
    const std::string path = dir.write("inline.bmp", bmp24(120, 90));
    for (const char* spec : {"-60:50,0,0,0,0:0", "-60,0,0,0,0:0"}) {
        SCOPED_TRACE(spec);
        show("x\n");
        renderer->styleSheet()->setBitmap(
            4, APictureSpec(APath(vqtest::windowsPath(path).c_str()), ARange{0, 0}, 0, 0));
        show(tableMarkup("0:N0:", {{cell(spec, "/!4!/")}}) + "\n");
        ATableRun* run = table();
        ASSERT_NE(run, nullptr);
        ATableCell* text = slot(run, 0, 0)->fText;
        ASSERT_NE(text, nullptr);
        APictureRun* picture = vqtest::lastRunIn<APictureRun>(vqtest::wholeLines(text));
        ASSERT_NE(picture, nullptr);
        const int32_t frameWidth = text->fFrame.right - text->fFrame.left;
        const int32_t frameHeight = text->fFrame.bottom - text->fFrame.top;
        if (std::string(spec).find(':') < std::string(spec).find(',')) {
            EXPECT_LE(picture->width(), frameWidth);
            EXPECT_LE(picture->fMetrics.height, frameHeight);
            EXPECT_LT(picture->width(), 120);
        } else {
            EXPECT_EQ(picture->width(), 120);
            EXPECT_EQ(picture->fMetrics.height, 90);
        }
    }
}

// A height given in per cent of the cell's width is rounded to the nearest unit, halves
// away from zero, as the system's MulDiv does; the cell's size leaves out its padding, and
// its text stands inside the padding of that.
TEST_F(TableMeasureTest, APercentHeightIsRoundedToTheNearestUnit)
{
    struct Case
    {
        const char* header;
        const char* spec;
        int32_t width, height; // the slot's
        int32_t padding;
    } cases[] = {
        {"0:N0:", "-200:50,0,0,0,0:0", 200, 100, 0}, {"0:N0:", "-333:50,0,0,0,0:0", 333, 167, 0}, // 166.5
        {"0:N0:", "-333:10,0,0,0,0:0", 333, 33, 0},                                               // 33.3
        {"0:N0:", "-7:50,0,0,0,0:0", 7, 4, 0},                                                    // 3.5
        {"0:N3:", "-200:50,0,0,0,0:0", 194, 94, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        ATableRun* run = showTable(c.header, {{cell(c.spec, "x")}});
        ASSERT_NE(run, nullptr);
        ATableSlot* s = slot(run, 0, 0);
        EXPECT_EQ(s->fWidth, c.width);
        EXPECT_EQ(s->fHeight, c.height);
        ASSERT_NE(s->fText, nullptr);
        EXPECT_EQ(s->fText->fFrame.right - s->fText->fFrame.left, c.width - 2 * c.padding);
        EXPECT_EQ(s->fText->fFrame.bottom - s->fText->fFrame.top, c.height - 2 * c.padding);
    }
}

TEST_F(TableMeasureTest, HostileSizesStayBoundedAndMissingPicturesLeaveTextCells)
{
    // Fixed widths and heights far past any screen, many spans, huge percentages, an
    // unresolvable named picture: measured without overflow, within the bound.
    const Rows rows = {{cell("-2147483647:-2147483647,0,0,0,0:15:0:2147483647", "a"),
                        cell("2147483647,0,0,0,0", "b"), cell("0,32767,32767,0,0", "c"),
                        cell("0,0,0,0,BN/!-1!nowhere!", "d")},
                       {cell("-2147483647,0,0,0,0", "e")}};
    for (const char* header : {"2147483647:D2147483647:", "2147483647%:B1:", "0:S15S5:"}) {
        SCOPED_TRACE(header);
        ATableRun* run = showTable(header, rows);
        ASSERT_NE(run, nullptr);
        EXPECT_GT(run->width(), 0);
        EXPECT_LE(run->width(), 1 << 24);
        EXPECT_LE(run->fMetrics.height, 1 << 24);
        EXPECT_EQ(run->fSlots.slot(0, 3)->fPicture, nullptr);
        draw();
    }
}

TEST_F(TableMeasureTest, EachStepIsDumpedAtTraceLevelNine)
{
    const int32_t previous = traceSetLevel(9);
    basetest::ErrorStreamCapture capture;
    ATableRun* run = showTable("0:N0:", {{cell("-120:-18,0,0,0,0", "a"), cell("-80:-18,0,0,0,0", "b")}});
    traceSetLevel(previous);
    ASSERT_NE(run, nullptr);
    const std::string& text = capture.stream.text;
    for (const char* title : {"Jqtab :After computeRowHeight\n", "Jqtab :After computeColWidth\n",
                              "Jqtab :After compute Orgs\n", "Jqtab :After Extend Span\n"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
    EXPECT_NE(text.find("120,18\t80,18\t\n"), std::string::npos) << text;
    EXPECT_NE(text.find("0,0:120,18\t120,0:80,18\t\n"), std::string::npos) << text;
}

} // namespace

namespace {

TEST_F(TableMeasureTest, CellTextsKeepTheirOwnMarkupAndAlignInTheFinalWidth)
{
    // A centred paragraph in a fixed cell, and a two-line cell whose column is as wide
    // as its longer line.
    show(tableMarkup("0:N0:", {{"-200,0,0,0,0|/|court", "0,0,0,0,0|une ligne\\nplus longue encore"}}) + "\n");
    ATableRun* run = table();
    ASSERT_NE(run, nullptr);
    ATableSlot* centred = run->fSlots.slot(0, 0);
    const ALine& line = *vqtest::wholeLines(centred->fText).front();
    ASSERT_NE(line.fFirstRun, nullptr);
    const int32_t left = line.fLeft + line.fFirstRun->x() - centred->fText->fFrame.left;
    EXPECT_NEAR(left, (200 - textWidth("court")) / 2, 1);
    ATableSlot* twoLines = run->fSlots.slot(0, 1);
    EXPECT_EQ(vqtest::wholeLines(twoLines->fText).size(), 2u);
    EXPECT_EQ(run->fColWidths[1], std::max(textWidth("une ligne "), textWidth("plus longue encore")));
    EXPECT_EQ(run->fMetrics.height, 2 * lineHeight() + 1);
}

// A cell is laid out once, when it is measured: placed, its lines only take their alignment
// in the final width, and stand where a layout of that frame puts them.
TEST_F(TableMeasureTest, PlacedCellsKeepTheLinesTheyWereMeasuredWith)
{
    show(tableMarkup("0:N2:", {{"-200,0,0,0,0|/|court", "-120,0,0,0,0|/>droite",
                                "-150,0,0,0,0|/=un texte justifie sur plusieurs lignes du tableau",
                                "0,0,0,0,0|une ligne\\nplus longue encore"}}) +
         "\n");
    ATableRun* run = table();
    ASSERT_NE(run, nullptr);
    place(run);
    struct Geometry
    {
        int32_t top, right;
        std::vector<int32_t> runs; // each run's left edge in the component
        bool operator==(const Geometry&) const = default;
    };
    auto geometry = [](ATableCell* text) {
        std::vector<Geometry> out;
        for (const auto& line : vqtest::wholeLines(text)) {
            Geometry g{line->fTop, line->fRight, {}};
            for (ADataRun* r = line->fFirstRun; r; r = r->fNext)
                g.runs.push_back(line->fLeft + r->x());
            out.push_back(g);
        }
        return out;
    };
    for (int16_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        ATableCell* text = slot(run, 0, c)->fText;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->lastPagesLaidOut(), 1) << "laid out again";
        EXPECT_EQ(text->fState & 0x40, 0) << "still unaligned";
        const std::vector<Geometry> placed = geometry(text);
        EXPECT_EQ(placed.size() > 1, c >= 2);
        text->relayout(7);
        EXPECT_EQ(geometry(text), placed);
    }
}

} // namespace

namespace {

TEST_F(TableMeasureTest, WithoutAGraphicContextCellsStillTakeNoMoreThanTheirText)
{
    show(tableMarkup("0:B2:", {{"0,0,0,0,0|Un", "0,0,0,0,0|"}, {"0,0,0,0,0|Trois"}}) + "\n");
    ATableRun* laid = table();
    ASSERT_NE(laid, nullptr);
    // Measured again by hand, with no context to measure on: the text objects find
    // their window themselves, and an empty cell takes only its padding.
    std::unique_ptr<ADataRun> run(laid->fTable->dataRun(nullptr));
    EXPECT_EQ(laid->fTable->dataRun(run.get()), nullptr); // nothing continues the table's run
    ALineBuilder builder(renderer, nullptr);
    run->measure(builder);
    auto* again = static_cast<ATableRun*>(run.get());
    EXPECT_EQ(again->fColWidths, laid->fColWidths);
    EXPECT_EQ(again->fColWidths[1], textWidth("") + 4);
    EXPECT_EQ(again->width(), laid->width());
}

} // namespace

namespace {

TEST_F(TableMeasureTest, RowsWithoutCellsMeasureAsAnEmptyTable)
{
    for (const char* markup : {"/&TABLE:0:B1:[[]#[]]&/", "/&TABLE:0:S5S3:[[]]&/"}) {
        SCOPED_TRACE(markup);
        show(std::string("Avant\n") + markup + "\nApres\n");
        ATableRun* run = table();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->fColCount, 0);
        EXPECT_EQ(run->width(), 1);
        EXPECT_EQ(run->fMetrics.height, 1);
        draw();
        EXPECT_EQ(run->hitTest(APoint(run->fBounds.left, run->fBounds.top)).fRenderer, nullptr);
    }
}

} // namespace
