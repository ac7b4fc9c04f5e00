#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/tables/jqtab.h"
#include "document/tables/jqtab_run.h"
#include "jqtab_support.h"
#include "support/capture.h"

namespace {

using basetest::ErrorStreamCapture;

// Parses the text through a fragment parser holding a table maker; answers the tables
// made, as "rows x columns", and the kinds of the fragment chain.
struct ParsedTable
{
    std::vector<std::string> tables;
    int fragments = 0;
    std::string errors;
};

ParsedTable parse(const std::string& text, char separator)
{
    ErrorStreamCapture capture;
    auto* parser = new AFragParser('/');
    ARefCounted::addRef(parser);
    parser->setFragmentMaker(new ATableFragMaker(separator));
    auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                                 AString(text.data(), static_cast<uint32_t>(text.size())));
    segment->fFragment = parser->makeFragments(segment);
    ParsedTable out;
    for (AFragment* f = segment->fFragment; f; f = f->fNext) {
        ++out.fragments;
        // Asked of any fragment, only a table says it is one.
        EXPECT_EQ(f->isTable(), dynamic_cast<ATableFragment*>(f) != nullptr);
        if (f->fNext) {
            EXPECT_EQ(f->fNext->fPrevious, f);
        }
        if (auto* table = dynamic_cast<ATableFragment*>(f)) {
            EXPECT_TRUE(table->isTable());
            EXPECT_EQ(table->cellPadding().start, table->cellPadding().end);
            out.tables.push_back(std::to_string(table->fRowCount) + "x" + std::to_string(table->fColCount));
        }
    }
    delete segment;
    ARefCounted::release(parser);
    out.errors = capture.stream.text;
    return out;
}

// A table answers its own text, the stretch of it without style codes and its offsets as
// every fragment does.
TEST(TableMakerTest, ATableAnswersItsTextAndOffsetsAsAnyFragment)
{
    const std::string text = "Avant /&TABLE::B1:[[0,0,0,0,0|a]]&/ apres";
    doctest::TableSegment parsed(text, '*');
    ATableFragment* table = parsed.table();
    ASSERT_NE(table, nullptr);
    AString own;
    table->ownText(own);
    EXPECT_EQ(std::string(own.text()), text.substr(8, 26));
    EXPECT_EQ(table->fStart, 8);
    ARange plain;
    int32_t scan = table->fStart;
    table->runRange(plain, table->fStart + 3, scan);
    EXPECT_EQ(plain.start, table->fStart);
    EXPECT_EQ(plain.end, table->fEnd);
    EXPECT_EQ(table->nextOffset(12), 13);
    EXPECT_EQ(table->previousOffset(12), 11);
}

TEST(TableMakerTest, OnlyWellFormedTableMarkupBecomesATable)
{
    struct Case
    {
        const char* text;
        char separator;
        std::vector<std::string> tables;
        bool error;
    };
    const std::vector<Case> cases = {
        {"Avant /&TABLE::B1:[[0,0,0,0,0|a#0,0,0,0,0|b]#[0,0,0,0,0|c]]&/ apres", '#', {"2x2"}, false},
        // Under the other separator the '*' is cell text.
        {"Avant /&TABLE::B1:[[0,0,0,0,0|a*0,0,0,0,0|b]]&/ apres", '#', {"1x1"}, false},
        {"Avant /&TABLE::B1:[[0,0,0,0,0|a*0,0,0,0,0|b]]&/ apres", '*', {"1x2"}, false},
        {"x /&TABLE:1:N2:[]&/ y /&TABLE:1:N2:[[0,0,0,0,0|z]]&/", '*', {"0x0", "1x1"}, false},
        {"Avant /&TABLE::B1:[[0,0,0|a]]&/ apres", '*', {}, true},
        {"Avant /&TABLE:&/ apres", '*', {}, true},
        {"Avant /&TABLE::S1X:[[0,0,0,0,0|a]]&/ apres /&TABLE::B1:[[0,0,0,0,0|b]]&/", '*', {"1x1"}, true},
        {"Avant /&IMAGE:3&/ apres", '*', {}, false},
        {"Avant /&TABLEAU:1:B1:[[0,0,0,0,0|a]]&/ apres", '*', {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedTable p = parse(c.text, c.separator);
        EXPECT_EQ(p.tables, c.tables);
        EXPECT_EQ(p.errors.find("JqTab error:Markup") != std::string::npos, c.error) << p.errors;
        // The text around a refused table still shows.
        EXPECT_GE(p.fragments, 2);
    }
}

TEST(TableMakerTest, CellTextsHaveContentModelsThatMayHoldTables)
{
    const std::string text = "/&TABLE::B1:[[0,0,0,0,0|un\\ndeux*0,0,0,0,0|]]&/";
    auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                                 AString(text.data(), static_cast<uint32_t>(text.size())));
    ATableFragMaker maker('*');
    ARefCounted::addRef(&maker);
    AFragment* f =
        maker.create(segment, nullptr, ARange{2, static_cast<int32_t>(text.size()) - 1}, 0, ARange{0, 0}, 0);
    auto* table = dynamic_cast<ATableFragment*>(f);
    ASSERT_NE(table, nullptr);
    ATableCellSpec* first = table->fGrid.slot(0, 0);
    ASSERT_NE(first->fModel, nullptr);
    ASSERT_NE(table->fGrid.slot(0, 1)->fModel, nullptr);
    // "\n" in the markup is a line break in the cell's own text: two lines of the model.
    EXPECT_STREQ(first->fModel->getText(ARange{0, 8}).text(), "un \r\ndeux");
    delete table;
    delete segment;
}

} // namespace

namespace {

// A table is laid out as exactly one run: any run handed back as the previous one ends it,
// whichever fragment made that run; without one every request gets a run of its own.
TEST(TableMakerTest, ATableIsOneRunAndNothingContinuesIt)
{
    const std::string text = "/&TABLE::B3:[[0,0,0,0,0|a]]&/ /&TABLE::N0:[[0,0,0,0,0|b]]&/";
    auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                                 AString(text.data(), static_cast<uint32_t>(text.size())));
    ARefCounted::addRef(segment);
    ATableFragMaker maker('*');
    ARefCounted::addRef(&maker);
    const int32_t second = static_cast<int32_t>(text.find("TABLE::N0"));
    std::unique_ptr<AFragment> first(
        maker.create(segment, nullptr, ARange{2, second - 4}, 0, ARange{0, 0}, 0));
    std::unique_ptr<AFragment> other(maker.create(
        segment, nullptr, ARange{second, static_cast<int32_t>(text.size()) - 1}, 0, ARange{0, 0}, 0));
    auto* table = dynamic_cast<ATableFragment*>(first.get());
    ASSERT_NE(table, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(table->cellPadding().start, 3);
    EXPECT_EQ(table->cellPadding().end, 3);

    std::unique_ptr<ADataRun> run(table->nextRun(nullptr, false));
    std::unique_ptr<ADataRun> again(table->nextRun(nullptr, false));
    ASSERT_NE(run, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(run.get(), again.get());
    EXPECT_EQ(run->fragment(), table);
    std::unique_ptr<ADataRun> foreign(other->nextRun(nullptr, true));
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(table->nextRun(run.get(), false), nullptr);
    EXPECT_EQ(table->nextRun(foreign.get(), true), nullptr);
    run.reset();
    again.reset();
    foreign.reset();
    first.reset();
    other.reset();
    ARefCounted::release(segment);
}

} // namespace

namespace {

// The run of a table has one slot per grid position, each showing the cell of that
// position, and finds every slot by the model of its cell.
TEST(TableMakerTest, TheRunHasASlotPerPositionFoundByItsCellModel)
{
    const std::string text =
        "/&TABLE::B1:[[0,0,0,0,0|a*0,0,0,0,0|b*0,0,0,0,0|c]*[0,0,0,0,0|d*0,0,0,0,0|e*0,0,0,"
        "0,0|f]]&/";
    auto* segment = new ASegment(nullptr, ARange{0, static_cast<int32_t>(text.size())},
                                 AString(text.data(), static_cast<uint32_t>(text.size())));
    ARefCounted::addRef(segment);
    ATableFragMaker maker('*');
    ARefCounted::addRef(&maker);
    std::unique_ptr<AFragment> fragment(
        maker.create(segment, nullptr, ARange{2, static_cast<int32_t>(text.size()) - 1}, 0, ARange{0, 0}, 0));
    auto* table = dynamic_cast<ATableFragment*>(fragment.get());
    ASSERT_NE(table, nullptr);
    {
        std::unique_ptr<ADataRun> made(table->nextRun(nullptr, false));
        auto* run = dynamic_cast<ATableRun*>(made.get());
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->object(), table);
        EXPECT_EQ(run->fRowCount, 2);
        EXPECT_EQ(run->fColCount, 3);
        EXPECT_EQ(run->fSlots.fCount, 2);
        EXPECT_EQ(run->fSlotByModel.size(), 6u);
        for (int16_t r = 0; r < 2; ++r) {
            EXPECT_EQ(run->fSlots.at(r).fCount, 3);
            for (int16_t c = 0; c < 3; ++c) {
                ATableSlot* slot = run->fSlots.slot(r, c);
                ASSERT_NE(slot, nullptr);
                EXPECT_EQ(slot->fCell, table->fGrid.slot(r, c));
                EXPECT_EQ(run->fSlotByModel.at(slot->fCell->fModel), slot);
            }
        }
        EXPECT_EQ(run->fBounds, ARect());
    }
    fragment.reset();
    ARefCounted::release(segment);
}

} // namespace
