#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "doc_support.h"
#include "document/export/gexport.h"
#include "document/lines/gsegment.h"
#include "document/model/gparser.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fgrdisp.h"
#include "fw_window_support.h"
#include "support/capture.h"

namespace {

// A text of one segment read through a table maker; the table it holds, if any.
class Parsed
{
public:
    explicit Parsed(const std::string& markup, char separator = '#') : fText(markup)
    {
        fParser = new AFragParser('/');
        ARefCounted::addRef(fParser);
        fParser->setFragmentMaker(new ATableFragMaker(separator));
        fSegment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(fText.size())},
                                AString(fText.data(), static_cast<uint32_t>(fText.size())));
        fSegment->fFragment = fParser->makeFragments(fSegment);
        for (AFragment* f = fSegment->fFragment; f; f = f->fNext)
            if (auto* found = dynamic_cast<ATableFragment*>(f))
                table = found;
    }
    ~Parsed()
    {
        delete fSegment;
        ARefCounted::release(fParser);
    }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    int32_t offsetOf(const std::string& piece) const { return static_cast<int32_t>(fText.find(piece)); }
    int32_t length() const { return static_cast<int32_t>(fText.size()); }

    ATableFragment* table = nullptr;

private:
    std::string fText;
    AFragParser* fParser;
    ASegment* fSegment;
};

// Writes every call it receives into a log: "{rows x columns", "<r" first-row flag,
// "[row span,column span,right edge,first in row,row offset,borders]", the text of the
// cell, "/" at its end, ">" and "}"; keeps the cell records.
class Recorder : public AExportWriter
{
public:
    Recorder(int16_t kind, uint16_t features) : AExportWriter(nullptr, nullptr, kind, features, 0) {}
    void write(const char* bytes, int32_t length, bool) override
    {
        log.append(bytes, static_cast<size_t>(length));
    }
    void endParagraph() override { log += "~"; }
    void beginTable(const AExportTable& t, const AExportContext&) override
    {
        log += "{" + std::to_string(t.rows) + "x" + std::to_string(t.columns);
        tables.push_back(t);
    }
    void endTable(const AExportContext&) override { log += "}"; }
    void beginRow(const AExportRow& r, const AExportContext&) override
    {
        log += "<r" + std::to_string(r.firstRow);
    }
    void endRow(const AExportContext&) override { log += ">"; }
    void beginCell(const AExportCell& c, const AExportContext&) override
    {
        log += "[" + std::to_string(c.rowSpan) + "," + std::to_string(c.columnSpan) + "," +
               std::to_string(c.right) + "," + std::to_string(c.firstCell) + "," +
               std::to_string(c.rowInSpan) + "," + std::to_string(c.borders) + "]";
        cells.push_back(c);
    }
    void endCell(const AExportContext&) override { log += "/"; }

    // The right edges of the cells announced, row by row ("50 120/50 120").
    std::string edges() const
    {
        std::string out;
        for (const AExportCell& c : cells) {
            if (c.firstCell && !out.empty() && c.rowInSpan == 0 && out.back() != '/')
                out += '/';
            out += std::to_string(c.right) + ' ';
        }
        return out;
    }

    std::string log;
    std::vector<AExportTable> tables;
    std::vector<AExportCell> cells;
};

std::string exportLog(const std::string& markup, int16_t format, const AExportContext* context = nullptr,
                      uint16_t flags = AExportWriter::kTables)
{
    Parsed parsed(markup);
    EXPECT_NE(parsed.table, nullptr) << markup;
    if (!parsed.table)
        return "";
    Recorder recorder(format, flags);
    parsed.table->exportTo(recorder, ARange{0, parsed.length()}, context ? *context : AExportContext());
    return recorder.log;
}

// Right edges of every announced cell, for a context of that available width.
std::vector<int32_t> rightEdges(const std::string& markup, int32_t available)
{
    Parsed parsed(markup);
    EXPECT_NE(parsed.table, nullptr) << markup;
    if (!parsed.table)
        return {};
    Recorder recorder(AExportWriter::kTagged, AExportWriter::kTables);
    AExportContext context;
    context.fTextWidth = available;
    parsed.table->exportTo(recorder, ARange{0, parsed.length()}, context);
    std::vector<int32_t> out;
    for (const AExportCell& c : recorder.cells)
        out.push_back(c.right);
    return out;
}

TEST(TableExportTest, RowSpanIsAnnouncedAgainWithOuterFrameBorders)
{
    // A spans two rows; B and C fill the right column; frame B, every cell's own mask 0.
    const std::string markup = "a /&TABLE:200:B0:[[-50,2,0,0,0:0|A#-70,0,0,0,0:0|B]#[-70,0,0,0,0:0|C]]&/ b";
    EXPECT_EQ(exportLog(markup, AExportWriter::kRtf),
              "{2x2<r1[2,0,50,1,0,3]A~/[0,0,120,0,0,9]B~/><r0[2,0,50,1,1,6]/[0,0,120,1,0,12]C~/>}");
    // The tagged-text writer gets the same calls without the outer frame.
    EXPECT_EQ(exportLog(markup, AExportWriter::kTagged),
              "{2x2<r1[2,0,50,1,0,0]A~/[0,0,120,0,0,0]B~/><r0[2,0,50,1,1,0]/[0,0,120,1,0,0]C~/>}");
}

TEST(TableExportTest, OuterFrameFollowsTheFrameLetter)
{
    const std::string cells = ":[[-10,0,0,0,0:0|a#-10,0,0,0,0:0|b]#[-10,0,0,0,0:0|c#-10,0,0,0,0:0|d]]&/";
    struct Case
    {
        const char* frame;
        const char* borders; // of a, b, c, d
    };
    const Case cases[] = {
        {"N0", "0 0 0 0 "},
        {"B0", "3 9 6 12 "},
        {"D0", "3 9 6 12 "},
        {"X0", "3 9 6 12 "},
        // S draws only the sides its mask names: here top and bottom.
        {"S5S0", "1 1 4 4 "},
        {"S10S0", "2 8 2 8 "},
    };
    for (const Case& c : cases) {
        Parsed parsed(std::string("/&TABLE:20:") + c.frame + cells);
        ASSERT_NE(parsed.table, nullptr) << c.frame;
        Recorder rtf(AExportWriter::kRtf, AExportWriter::kTables);
        parsed.table->exportTo(rtf, ARange{0, parsed.length()}, AExportContext());
        std::string borders;
        for (const AExportCell& cell : rtf.cells)
            borders += std::to_string(cell.borders) + " ";
        EXPECT_EQ(borders, c.borders) << c.frame;
    }
    // A one-cell table gets all four sides.
    EXPECT_EQ(exportLog("/&TABLE:20:B0:[[-10,0,0,0,0:0|a]]&/", AExportWriter::kRtf),
              "{1x1<r1[0,0,10,1,0,15]a~/>}");
}

TEST(TableExportTest, ColumnWidths)
{
    struct Case
    {
        const char* markup;
        int32_t available;
        std::vector<int32_t> edges;
    };
    const std::vector<Case> cases = {
        // Half of 451 rounds up; the one automatic column takes it all.
        {"/&TABLE:50%:N0:[[0,0,0,0,0:0|a]]&/", 451, {226}},
        // Fixed widths count once: the two automatic columns share the other 300.
        {"/&TABLE:400:N0:[[-100,0,0,0,0:0|a#0,0,0,0,0:0|b#0,0,0,0,0:0|c]]&/", 451, {100, 250, 400}},
        // Percentages are of what the fixed cells leave.
        {"/&TABLE:400:N0:[[-100,0,0,0,0:0|a#25,0,0,0,0:0|b]]&/", 451, {100, 175}},
        // A fixed cell needs its width in an automatic table too.
        {"/&TABLE:0:N0:[[-80,0,0,0,0:0|a]]&/", 451, {80}},
        // No available width: 451; the odd unit is not handed out.
        {"/&TABLE:0:N0:[[0,0,0,0,0:0|a#0,0,0,0,0:0|b]]&/", 0, {225, 450}},
        // A width of 0 in percent or fixed form is an automatic table, not a stop.
        {"/&TABLE:0%:N0:[[0,0,0,0,0:0|a#0,0,0,0,0:0|b]]&/", 300, {150, 300}},
        {"/&TABLE:%:N0:[[0,0,0,0,0:0|a]]&/", 300, {300}},
        {"/&TABLE:-5:N0:[[0,0,0,0,0:0|a]]&/", 300, {300}},
        // A cell spanning two columns gives them nothing; the next row's cells do.
        {"/&TABLE:100%:N0:[[0,0,2,0,0:0|ab]#[30,0,0,0,0:0|c#0,0,0,0,0:0|d]]&/", 200, {200, 100, 200}},
        // Fixed cells wider than the table: nothing is left to share.
        {"/&TABLE:100:N0:[[-150,0,0,0,0:0|a#0,0,0,0,0:0|b]]&/", 451, {150, 150}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rightEdges(c.markup, c.available), c.edges) << c.markup;
}

TEST(TableExportTest, ExtremeWidthsStayWithinRange)
{
    // Numbers at the ends of 32 bits: no overflow, edges that still grow.
    const std::string markup =
        "/&TABLE:2147483647%:N2147483647:[[-2147483648,0,0,0,0:0|a#2147483647,0,0,0,0:0|b#0,"
        "0,0,0,0:0|c]]&/";
    const std::vector<int32_t> edges = rightEdges(markup, INT32_MAX);
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges[0], INT32_MAX);
    EXPECT_EQ(edges[2], INT32_MAX);
}

TEST(TableExportTest, CellRecordsCarryWholeValues)
{
    Parsed parsed("/&TABLE:100%:N2:RGB0000ff:7[[T-40:12,0,0,1,RGB112233:5:RGBaabbcc:3|a#-40,0,0,2,0:0|b]]&/");
    ASSERT_NE(parsed.table, nullptr);
    Recorder recorder(AExportWriter::kTagged, AExportWriter::kTables);
    parsed.table->exportTo(recorder, ARange{0, parsed.length()}, AExportContext());
    ASSERT_EQ(recorder.tables.size(), 1u);
    const AExportTable& t = recorder.tables[0];
    EXPECT_EQ(t.widthMode, 3);
    EXPECT_EQ(t.width, 100);
    EXPECT_EQ(t.frameValue, 2);
    EXPECT_EQ(t.frameKind, -1);
    EXPECT_EQ(static_cast<uint32_t>(t.borderColour), 0xFFFF0000u);
    EXPECT_EQ(t.defaultColour, 7);
    EXPECT_EQ(t.separator, '#');
    ASSERT_EQ(recorder.cells.size(), 2u);
    const AExportCell& a = recorder.cells[0];
    // An RGB fill reaches the writer whole, not as its low 16 bits.
    EXPECT_EQ(static_cast<uint32_t>(a.background), 0xFF332211u);
    // A spec beginning with 'T' reads width 0.
    EXPECT_EQ(a.width, 0);
    EXPECT_EQ(a.height, 12);
    EXPECT_EQ(a.titleMark, 1);
    EXPECT_EQ(a.verticalAlign, 1);
    EXPECT_EQ(a.borders, 5);
    EXPECT_EQ(static_cast<uint32_t>(a.cellBorderColour), 0xFFCCBBAAu);
    EXPECT_EQ(a.borderWidth, 3);
    // A cell without a fill takes the table's default.
    const AExportCell& b = recorder.cells[1];
    EXPECT_EQ(b.background, 7);
    EXPECT_EQ(b.verticalAlign, 2);
    EXPECT_EQ(static_cast<uint32_t>(b.cellBorderColour), 0xFFFF0000u);
}

TEST(TableExportTest, OnlyCellsOverlappingTheRangeWriteTheirText)
{
    Parsed parsed("x /&TABLE:20:N0:[[-10,0,0,0,0:0|alpha#-10,0,0,0,0:0|beta#-10,0,0,0,0:0|]]&/ y");
    ASSERT_NE(parsed.table, nullptr);
    const int32_t alpha = parsed.offsetOf("alpha");
    const int32_t beta = parsed.offsetOf("beta");
    struct Case
    {
        ARange range;
        const char* log;
    };
    const Case cases[] = {
        {{0, parsed.length()}, "{1x3<r1[0,0,10,1,0,0]alpha~/[0,0,20,0,0,0]beta~/[0,0,30,0,0,0]/>}"},
        {{beta, beta + 2}, "{1x3<r1[0,0,10,1,0,0]/[0,0,20,0,0,0]beta~/[0,0,30,0,0,0]/>}"},
        // Touching is not overlapping.
        {{alpha + 5, beta}, "{1x3<r1[0,0,10,1,0,0]/[0,0,20,0,0,0]/[0,0,30,0,0,0]/>}"},
        {{0, 0}, "{1x3<r1[0,0,10,1,0,0]/[0,0,20,0,0,0]/[0,0,30,0,0,0]/>}"},
    };
    for (const Case& c : cases) {
        Recorder recorder(AExportWriter::kTagged, AExportWriter::kTables);
        parsed.table->exportTo(recorder, c.range, AExportContext());
        EXPECT_EQ(recorder.log, c.log) << c.range.start << "-" << c.range.end;
    }
}

TEST(TableExportTest, SpansAcrossRowsAndColumns)
{
    struct Case
    {
        const char* rows;
        const char* log;
    };
    const Case cases[] = {
        // Overlapping spans: Y spans two rows, Z two columns; W is pushed past Y.
        {"[-10,0,0,0,0:0|X#-20,2,0,0,0:0|Y]#[0,0,2,0,0:0|Z#-30,0,0,0,0:0|W]",
         "{2x3<r1[0,0,10,1,0,0]X~/[2,0,30,0,0,0]Y~/[0,0,60,0,0,0]/><r0[0,2,30,1,0,0]Z~/[2,0,50,0,1,0]/"
         "[0,0,80,0,0,0]W~/>}"},
        // A cell over two rows and two columns: its continuation has both columns.
        {"[-10,2,2,0,0:0|A#-10,0,0,0,0:0|B]#[-10,0,0,0,0:0|C]#[-10,0,0,0,0:0|D#-10,0,0,0,0:0|E#-10,0,0,0,0:0|"
         "F]",
         "{3x3<r1[2,2,50,1,0,0]A~/[0,0,60,0,0,0]B~/><r0[2,2,50,1,1,0]/[0,0,60,1,0,0]C~/><r0[0,0,25,1,0,0]D~/"
         "[0,0,50,0,0,0]E~/[0,0,60,0,0,0]F~/>}"},
        // A span past the last row continues in every remaining row, and no further.
        {"[-10,5,0,0,0:0|A#-10,0,0,0,0:0|B]#[-10,0,0,0,0:0|C]",
         "{2x2<r1[5,0,10,1,0,0]A~/[0,0,20,0,0,0]B~/><r0[5,0,10,1,1,0]/[0,0,20,1,0,0]C~/>}"},
        // A hole is announced as an empty cell.
        {"[-10,0,0,0,0:0|A#-10,0,0,0,0:0|B]#[-10,0,0,0,0:0|C]",
         "{2x2<r1[0,0,10,1,0,0]A~/[0,0,20,0,0,0]B~/><r0[0,0,10,1,0,0]C~/[0,0,20,0,0,0]/>}"},
    };
    for (const Case& c : cases) {
        basetest::ErrorStreamCapture quiet;
        EXPECT_EQ(exportLog(std::string("/&TABLE:60:N0:[") + c.rows + "]&/", AExportWriter::kTagged), c.log)
            << c.rows;
    }
}

TEST(TableExportTest, WritersWithoutTablesGetThePlainTextForm)
{
    const std::string markup = "/&TABLE:20:B0:[[-10,0,0,0,0:0|a#-10,0,0,0,0:0|b]#[-10,0,0,0,0:0|c]]&/";
    EXPECT_EQ(exportLog(markup, AExportWriter::kPlain, nullptr, 0), "a\tb\t\nc\t\t\n");
    EXPECT_EQ(exportLog(markup, AExportWriter::kTagged, nullptr, AExportWriter::kRuns), "a\tb\t\nc\t\t\n");
    // No rows: the table is begun and ended, nothing between.
    EXPECT_EQ(exportLog("/&TABLE:20:B0:[]&/", AExportWriter::kRtf), "{0x0}");
    // Rows without cells: each row is begun and ended, no cell is announced.
    EXPECT_EQ(exportLog("/&TABLE:20:B0:[[]#[]#[]]&/", AExportWriter::kRtf), "{3x0<r1><r0><r0>}");
}

// Automatic cells measured with a display component: the widest line, a tenth more, and
// the padding on both sides.
class MeasuredExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new fwtest::TestWindow(gApp, 400, 200);
        item = initObject(new doctest::TTextItem(window->view, ARect(0, 0, 400, 200)));
        item->show();
        sheet = new AStyleSheet;
        ARefCounted::addRef(sheet);
    }
    void TearDown() override
    {
        ARefCounted::release(sheet);
        delete window;
    }
    int32_t textWidth(const std::string& text) { return doctest::measureWords(item, sheet, text); }
    // The right edges of the cells exported with this view measuring, for that width.
    std::vector<int32_t> edges(Parsed& parsed, ADisplayComponent* view, int32_t available)
    {
        AExportContext context;
        context.setStyleSheet(sheet);
        context.fView = view;
        context.fTextWidth = available;
        Recorder recorder(AExportWriter::kRtf, AExportWriter::kTables);
        parsed.table->exportTo(recorder, ARange{0, parsed.length()}, context);
        std::vector<int32_t> out;
        for (const AExportCell& cell : recorder.cells)
            out.push_back(cell.right);
        return out;
    }

    fwtest::TestWindow* window = nullptr;
    doctest::TTextItem* item = nullptr;
    AStyleSheet* sheet = nullptr;
};

TEST_F(MeasuredExportTest, AutomaticCellsNeedTheirWidestLine)
{
    const std::string longer = "une ligne plus longue que l'autre";
    Parsed parsed("/&TABLE:0:N3:[[0,0,0,0,0:0|court\\n" + longer + "#0,0,0,0,0:0|#-20,0,0,0,0:0|x]]&/");
    ASSERT_NE(parsed.table, nullptr);
    const std::vector<int32_t> measured = edges(parsed, item, 2000);
    ASSERT_EQ(measured.size(), 3u);
    const int32_t widest = textWidth(longer);
    ASSERT_GT(widest, 50);
    const int32_t first = (widest * 11 + 5) / 10 + 6;
    EXPECT_EQ(measured[0], first);
    // An empty cell needs only its padding; the fixed one its width.
    EXPECT_EQ(measured[1], first + 6);
    EXPECT_EQ(measured[2], first + 6 + 20);

    // Without a component, and no graphic context to take one from, nothing is measured:
    // the automatic columns share what the fixed one leaves.
    EXPECT_EQ(edges(parsed, nullptr, 2000), (std::vector<int32_t>{990, 1980, 2000}));
}

TEST_F(MeasuredExportTest, EmptyCellsMeasuredAtNoWidthShareTheRow)
{
    struct Case
    {
        const char* padding;
        std::vector<int32_t> edges;
    };
    // Without padding the two empty cells need nothing and share what the first column
    // leaves of 451, the odd unit dropped; with a padding of 4 each needs 8 and nothing
    // is shared.
    const Case cases[] = {{"0", {120, 285, 450}}, {"4", {120, 128, 136}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padding);
        Parsed parsed(std::string("/&TABLE:0:N") + c.padding +
                      ":[[-120,0,0,0,0:0|x#0,0,0,0,0:0|#0,0,0,0,0:0|]]&/");
        ASSERT_NE(parsed.table, nullptr);
        EXPECT_EQ(edges(parsed, item, 0), c.edges);
    }
}

} // namespace
