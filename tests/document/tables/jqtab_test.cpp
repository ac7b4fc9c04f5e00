#include "document/tables/jqtab.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/model/gmodel.h"
#include "support/capture.h"

namespace {

using basetest::ErrorStreamCapture;

// A cell of a test table: its name (one letter) and its spans.
struct CellSpec
{
    char name;
    int16_t rowSpan;
    int16_t colSpan;
};
using RowSpec = std::vector<CellSpec>;

int gLiveNodes = 0;

// A node that counts its instances, so that a leak or a double free shows.
class CountedNode : public ATableCellSpec
{
public:
    explicit CountedNode(ATableFragment* table) : ATableCellSpec(table) { ++gLiveNodes; }
    ~CountedNode() override { --gLiveNodes; }
};

class TableFixture : public testing::Test
{
protected:
    void SetUp() override { gLiveNodes = 0; }
    void TearDown() override
    {
        delete fTable;
        EXPECT_EQ(gLiveNodes, 0);
    }

    // Builds the tree of rows and cells, assembles the grid, drops the rows and fills
    // the holes, in the reader's and the constructor's order.
    void build(const std::vector<RowSpec>& rows)
    {
        fTable = new ATableFragment(nullptr, nullptr, ARange{0, 1}, ARange{0, 0}, 0, '|');
        auto* root = new CountedNode(fTable);
        for (const RowSpec& spec : rows) {
            auto* row = new CountedNode(fTable);
            root->appendChild(row);
            for (const CellSpec& c : spec) {
                auto* cell = new CountedNode(fTable);
                cell->fStart = c.name;
                cell->fRowSpan = c.rowSpan;
                cell->fColSpan = c.colSpan;
                row->appendChild(cell);
            }
        }
        fTable->buildGrid(root);
        fTable->releaseGroups(root);
        fTable->fRoot = root;
        ARefCounted::addRef(root);
        fTable->fillHoles();
    }

    // The grid inside the counts, one line a row: the cell's name, '+' a placeholder,
    // '.' a filler.
    std::string picture()
    {
        std::string out;
        for (int16_t r = 0; r < fTable->fRowCount; ++r) {
            for (int16_t c = 0; c < fTable->fColCount; ++c) {
                ATableCellSpec* node = fTable->fGrid.slot(r, c);
                out += !node           ? ' '
                       : node->fJoined ? '+'
                       : node->fStart  ? static_cast<char>(node->fStart)
                                       : '.';
            }
            out += '/';
        }
        return out;
    }

    ATableFragment* fTable = nullptr;
};

// Counts the error lines in the captured text.
int errorLines(const std::string& text)
{
    int n = 0;
    for (size_t at = text.find("#Error :"); at != std::string::npos; at = text.find("#Error :", at + 1))
        ++n;
    return n;
}

TEST_F(TableFixture, SpansAndHolesAssembleAsExpected)
{
    struct Case
    {
        const char* what;
        std::vector<RowSpec> rows;
        const char* grid;
        int errors;
    };
    const std::vector<Case> cases = {
        {"plain", {{{'A', 1, 1}, {'B', 1, 1}}, {{'C', 1, 1}, {'D', 1, 1}}}, "AB/CD/", 0},
        {"col span then row span", {{{'A', 1, 2}, {'B', 2, 1}}, {{'C', 1, 1}, {'D', 1, 1}}}, "A+B/CD+/", 0},
        // A cell the placeholders above push onto an empty slot traces that slot once,
        // however many it stepped over, though the table is whole.
        {"row span first", {{{'A', 2, 1}, {'B', 1, 2}}, {{'C', 1, 1}, {'D', 1, 1}}}, "AB+/+CD/", 1},
        {"two side by side", {{{'A', 2, 1}, {'B', 2, 1}, {'C', 1, 1}}, {{'D', 1, 1}}}, "ABC/++D/", 1},
        {"block", {{{'A', 2, 2}, {'B', 1, 1}}, {{'C', 1, 1}}}, "A+B/++C/", 1},
        {"short row", {{{'A', 1, 1}, {'B', 1, 1}, {'C', 1, 1}}, {{'D', 1, 1}}}, "ABC/D../", 2},
        {"empty row", {{{'A', 1, 1}, {'B', 1, 1}}, {}}, "AB/../", 2},
        {"span past last column", {{{'A', 1, 1}, {'B', 1, 2}}, {{'C', 1, 1}, {'D', 1, 1}}}, "AB+/CD./", 1},
        {"span past last row", {{{'A', 1, 1}}, {{'B', 3, 1}}}, "A/B/", 0},
        {"overlap", {{{'X', 1, 1}, {'Y', 2, 1}}, {{'Z', 1, 2}, {'W', 1, 1}}}, "XY./Z+W/", 1},
        {"spans below two", {{{'A', 0, -3}, {'B', 1, 0}}}, "AB/", 0},
        {"no rows", {}, "", 0},
        {"all rows empty", {{}, {}}, "//", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorStreamCapture capture;
        build(c.rows);
        EXPECT_EQ(picture(), c.grid);
        EXPECT_EQ(errorLines(capture.stream.text), c.errors) << capture.stream.text;
        delete fTable;
        fTable = nullptr;
        EXPECT_EQ(gLiveNodes, 0);
    }
}

TEST_F(TableFixture, HoleLineNamesRowColumnAndOffset)
{
    ErrorStreamCapture capture;
    build({{{'A', 1, 1}, {'B', 1, 1}}, {{'C', 1, 1}}});
    EXPECT_NE(capture.stream.text.find("#Error :JqTab error:Span Row:1 Col:1 Of7:0\n"), std::string::npos)
        << capture.stream.text;
    // A second walk finds every slot filled and writes nothing.
    capture.stream.text.clear();
    fTable->fillHoles();
    EXPECT_EQ(capture.stream.text, "");
    delete fTable;
    fTable = nullptr;

    // The row span in the first column: C steps onto the empty slot beside it, traced.
    build({{{'A', 2, 1}, {'B', 1, 2}}, {{'C', 1, 1}, {'D', 1, 1}}});
    EXPECT_EQ(capture.stream.text.find("#Error :JqTab error:Span Row:1 Col:1 Of7:0\n"), 0u)
        << capture.stream.text;
    EXPECT_EQ(errorLines(capture.stream.text), 1);
}

TEST_F(TableFixture, ADamagedTableWritesABoundedNumberOfErrorLines)
{
    ErrorStreamCapture capture;
    std::vector<RowSpec> rows = {{{'A', 1, 40}}};
    rows.resize(50);
    build(rows);
    EXPECT_EQ(fTable->fRowCount, 50);
    EXPECT_EQ(errorLines(capture.stream.text), kMaxTableReports);
    // Every hole was filled all the same.
    for (int16_t r = 0; r < fTable->fRowCount; ++r)
        for (int16_t c = 0; c < fTable->fColCount; ++c)
            ASSERT_NE(fTable->fGrid.slot(r, c), nullptr);
}

TEST_F(TableFixture, RowSpanPastTheLastRowKeepsItsPlaceholdersOutsideTheCounts)
{
    build({{{'A', 1, 1}}, {{'B', 3, 1}}});
    EXPECT_EQ(fTable->fRowCount, 2);
    EXPECT_EQ(fTable->fGrid.fCount, 4);
    EXPECT_EQ(fTable->fGrid.slot(3, 0)->fJoined, 1);
    EXPECT_EQ(fTable->fGrid.slot(1, 0)->fRowSpan, 3);
}

TEST_F(TableFixture, HugeSpansAreCutWithinTheBoundsWithAnError)
{
    struct Case
    {
        int16_t rowSpan;
        int16_t colSpan;
        int16_t keptRows;
        int16_t keptCols;
    };
    const Case cases[] = {
        {32767, 1, kMaxTableRows - 1, 1},
        {1, 32767, 1, kMaxTableColumns},
        {-32768, 32767, -32768, kMaxTableColumns},
        // The block would pass the placeholder budget: the cell keeps one slot.
        {4000, 200, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowSpan << "x" << c.colSpan);
        ErrorStreamCapture capture;
        build({{{'A', 1, 1}}, {{'B', c.rowSpan, c.colSpan}}});
        ATableCellSpec* b = fTable->fGrid.slot(1, 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->fRowSpan, c.keptRows);
        EXPECT_EQ(b->fColSpan, c.keptCols);
        EXPECT_LE(fTable->fGrid.fCount, kMaxTableRows);
        EXPECT_LE(fTable->fJoinedCount, kMaxJoinedSlots);
        EXPECT_NE(capture.stream.text.find("JqTab error:Span bound Row:1 Col:0"), std::string::npos);
        delete fTable;
        fTable = nullptr;
        EXPECT_EQ(gLiveNodes, 0);
    }
}

TEST_F(TableFixture, CellsPastTheColumnBoundAreDroppedAndFreed)
{
    ErrorStreamCapture capture;
    RowSpec wide;
    for (int i = 0; i < kMaxTableColumns + 5; ++i)
        wide.push_back({'A', 1, 1});
    // The placeholders of the row above push this cell past the last column.
    RowSpec pushed = {{'B', 1, 1}};
    RowSpec spanning = {{'C', 2, kMaxTableColumns}};
    build({wide, spanning, pushed});
    EXPECT_EQ(fTable->fColCount, kMaxTableColumns);
    EXPECT_EQ(fTable->fRowCount, 3);
    EXPECT_NE(capture.stream.text.find("JqTab error:Size "), std::string::npos);
    // TearDown checks that the dropped cells were freed.
}

TEST_F(TableFixture, SetCellCountsReferences)
{
    fTable = new ATableFragment(nullptr, nullptr, ARange{0, 1}, ARange{0, 0}, 0, '|');
    auto* a = new CountedNode(fTable);
    auto* b = new CountedNode(fTable);
    fTable->setCell(a, 0, 0);
    fTable->setCell(a, 0, 0);
    EXPECT_EQ(a->fRefCount, 1);
    fTable->setCell(a, 1, 2); // one node in two slots
    EXPECT_EQ(a->fRefCount, 2);
    fTable->setCell(b, 0, 0);
    EXPECT_EQ(a->fRefCount, 1);
    EXPECT_EQ(b->fRefCount, 1);
    fTable->setCell(nullptr, 1, 2);
    EXPECT_EQ(gLiveNodes, 1); // a went with its last slot
    EXPECT_EQ(fTable->fGrid.slot(1, 2), nullptr);
    // Reading slot (2, 5) of the grid: row 2 gets six slots, the others none.
    fTable->fGrid.slot(2, 5);
    EXPECT_EQ(fTable->fGrid.fCount, 3);
    EXPECT_EQ(fTable->fGrid.at(2).fCount, 6);
    EXPECT_EQ(fTable->fGrid.at(0).fCount, 1);
}

TEST_F(TableFixture, NestedGroupInACellSurvivesTheRowRelease)
{
    // A cell that has children of its own stays alive through the grid's reference.
    fTable = new ATableFragment(nullptr, nullptr, ARange{0, 1}, ARange{0, 0}, 0, '|');
    auto* root = new CountedNode(fTable);
    auto* row = new CountedNode(fTable);
    auto* group = new CountedNode(fTable);
    root->appendChild(row);
    row->appendChild(group);
    group->appendChild(new CountedNode(fTable));
    group->appendChild(new CountedNode(fTable));
    fTable->buildGrid(root);
    fTable->releaseGroups(root);
    EXPECT_EQ(gLiveNodes, 2); // the root and the group
    EXPECT_EQ(fTable->fGrid.slot(0, 0), group);
    EXPECT_EQ(group->fFirstChild, nullptr);
    fTable->fRoot = root;
    ARefCounted::addRef(root);
    fTable->fillHoles();
}

TEST_F(TableFixture, CellRecordLinksChildrenInOrder)
{
    fTable = new ATableFragment(nullptr, nullptr, ARange{0, 1}, ARange{0, 0}, 0, '|');
    auto* group = new CountedNode(fTable);
    CountedNode* children[3] = {new CountedNode(fTable), new CountedNode(fTable), new CountedNode(fTable)};
    for (CountedNode* child : children)
        group->appendChild(child);
    EXPECT_EQ(group->fFirstChild, children[0]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(children[i]->fParent, group);
        EXPECT_EQ(children[i]->fPrev, i ? children[i - 1] : nullptr);
        EXPECT_EQ(children[i]->fNext, i < 2 ? children[i + 1] : nullptr);
    }
    fTable->fRoot = group;
    ARefCounted::addRef(group);
}

TEST_F(TableFixture, CellRecordPictureNumber)
{
    fTable = new ATableFragment(nullptr, nullptr, ARange{0, 1}, ARange{0, 0}, 0, '|');
    const struct
    {
        const char* picture;
        int32_t number;
    } cases[] = {{"", -1}, {"12", 12}, {"12:3", 12}, {"-4", -4}, {"x7", 0}, {"99999999999", INT32_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        CountedNode cell(fTable);
        cell.fPicture = AString(c.picture);
        EXPECT_EQ(cell.pictureNumber(), c.number);
        EXPECT_STREQ(cell.picture().text(), c.picture);
    }
}

TEST_F(TableFixture, CellTextRewritesWrittenLineBreaksOnly)
{
    fTable = new ATableFragment(nullptr, nullptr, ARange{0, 1}, ARange{0, 0}, 0, '|');
    const struct
    {
        const char* text;
        const char* model;
    } cases[] = {
        {"a\\nb", "a \r\nb"}, // a blank and a line feed: the model ends the line there
        {"a\\\\nb", "a\\nb"}, // copied as is: no line break, and the text shows one backslash
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CountedNode cell(fTable);
        const std::string text = c.text;
        cell.setText(text.data(), text.data() + text.size());
        ASSERT_NE(cell.fModel, nullptr);
        EXPECT_STREQ(cell.fModel->getText(ARange{0, 100}).text(), c.model);
    }
    // A missing grid position: an empty model and no text range.
    CountedNode empty(fTable);
    empty.setText(nullptr, nullptr);
    ASSERT_NE(empty.fModel, nullptr);
    EXPECT_EQ(empty.fModel->modelLength(), 0);
    EXPECT_EQ(empty.fStart, 0);
    EXPECT_EQ(empty.fEnd, 0);
    EXPECT_EQ(empty.getText(ARange{0, 100}).length(), 0u);
}

} // namespace
