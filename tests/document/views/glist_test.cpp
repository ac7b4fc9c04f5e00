#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "doc_support.h"
#include "document/model/gparser.h"
#include "document/model/greader_include.h"
#include "document/tables/jqtab.h"
#include "document/tables/jqtab_run.h"
#include "document/views/glist.h"
#include "document/views/gtext.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/windows/wxwins.h"
#include "fw_window_support.h"
#include "lines_support.h"
#include "popup_support.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

class TListItem : public ACommandItem
{
    VQ_DECLARE_CLASS(TListItem)
public:
    TListItem() = default;
    TListItem(AComponent* parent, const ARect& frame) : ACommandItem(parent, 7, AResizeRect(frame)) {}
    bool draw(const ARect& rect) override
    {
        if (list)
            list->paint(rect);
        return true;
    }
    ARenderer* list = nullptr;
};
VQ_IMPLEMENT_CLASS(TListItem, ACommandItem, "TestListItem", 0)

class TListPane : public ADisplayComponent
{
    VQ_DECLARE_CLASS(TListPane)
public:
    TListPane() = default;
    explicit TListPane(AComponent* parent) : ADisplayComponent(parent, 9, AResizeRect(ARect(0, 0, 0, 0))) {}
    void update(AComponent*, AChangeSet& codes) override
    {
        for (Pix p = codes.first(); p; codes.next(p))
            seen.push_back(codes.key(p));
        if (codes.seek(1) && list) {
            kind = list->hitKind();
            link = list->hitLink().text();
        }
    }
    ARenderer* list = nullptr;
    std::vector<int32_t> seen;
    int16_t kind = 0;
    std::string link;
};
VQ_IMPLEMENT_CLASS(TListPane, ADisplayComponent, "TestListPane", 0)

// Rows at the keys 0, 5 and 12.
const char kRows[] = "un#a\ndeux#b\ntrois#c\n";

class LineListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new fwtest::TestWindow(gApp, 200, 120);
        item = initObject(new TListItem(window->view, ARect(0, 0, 200, 120)));
        item->show();
        pane = initObject(new TListPane(window->view));
        item->addDependent(pane);
        list = new ALineList(item, ARect(0, 0, 200, 120), nullptr);
        ARefCounted::addRef(list);
        item->list = list;
        pane->list = list;
    }
    void TearDown() override
    {
        item->list = nullptr;
        pane->list = nullptr;
        ARefCounted::release(list);
        item->removeDependent(pane);
        delete window;
    }
    void show(bool multiple = false)
    {
        if (multiple)
            list->fTrackFlags |= ALineList::kMultipleSelection;
        list->setModelFromLineText(kRows, nullptr);
        list->prepare();
        window->view->invalidate();
        window->update();
        gApp->processPending();
        pane->seen.clear();
    }
    // A line source's rows shown and painted once, as a pane shows them.
    void showSource(ALineSource* rows)
    {
        ARefCounted::addRef(rows);
        list->setModelFromParser(rows, nullptr);
        ARefCounted::release(rows);
        list->prepare();
        window->view->invalidate();
        window->update();
        gApp->processPending();
    }
    std::vector<int32_t> selected()
    {
        std::vector<int32_t> keys;
        for (int32_t key : {0, 5, 12})
            if (list->model()->isItemSelected(key))
                keys.push_back(key);
        return keys;
    }
    APoint inRow(int32_t key)
    {
        const ARect r = list->itemRect(key);
        return APoint(r.left + 8, (r.top + r.bottom) / 2);
    }
    // A press at one row and a release at another, with the press modifiers.
    ACommand* click(int32_t pressKey, int32_t releaseKey, int16_t modifiers)
    {
        const APoint at = inRow(pressKey);
        const ALineHit press = list->hitTest(at);
        AHitTracker tracker(item, ALocatedPoint(at, modifiers), list, press);
        tracker.begin();
        const APoint to = inRow(releaseKey);
        tracker.moveTo(to);
        return tracker.end(to);
    }

    fwtest::TestWindow* window = nullptr;
    TListItem* item = nullptr;
    TListPane* pane = nullptr;
    ALineList* list = nullptr;
};

TEST_F(LineListTest, ASingleSelectionListAlwaysHasACurrentRow)
{
    show();
    EXPECT_EQ(selected(), (std::vector<int32_t>{0}));
    ASSERT_EQ(vqtest::wholeLines(list).size(), 3u);
    EXPECT_EQ(vqtest::wholeLines(list)[1]->segment()->fStart, 5);
    // The rows show their text in style 1 with the target as link.
    AFragment* text = vqtest::wholeLines(list)[1]->segment()->fragment()->fNext;
    EXPECT_EQ(text->linkKind(), 3);
    EXPECT_TRUE(list->hasLines());
}

TEST_F(LineListTest, AMultipleSelectionListStartsEmpty)
{
    show(true);
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(list->allowsMultipleSelection());
    list->selectAll();
    EXPECT_EQ(selected(), (std::vector<int32_t>{0, 5, 12}));
    list->selectOnly(-1);
    EXPECT_TRUE(selected().empty());
}

TEST_F(LineListTest, ArrowKeysWalkTheRowsAndStopAtTheEnds)
{
    show();
    struct Step
    {
        int16_t key;
        int32_t want;
    } steps[] = {{0x26, 0}, {0x28, 5}, {0x28, 12}, {0x28, 12}, {0x26, 5}, {0x26, 0}, {0x26, 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(list->keyDown(s.key, 0, 1), gNoChangeCommand);
        EXPECT_EQ(selected(), (std::vector<int32_t>{s.want})) << std::hex << s.key;
    }
    // No marker on these rows: Left and Right do nothing.
    EXPECT_EQ(list->keyDown(0x25, 0, 1), gNoChangeCommand);
    EXPECT_EQ(list->keyDown(0x27, 0, 1), gNoChangeCommand);
    EXPECT_EQ(selected(), (std::vector<int32_t>{0}));
    // With nothing selected an arrow key selects the first row only.
    list->model()->setItemsSelected(ARange{0, 1}, false, 0);
    list->keyDown(0x28, 0, 1);
    EXPECT_EQ(selected(), (std::vector<int32_t>{0}));
}

TEST_F(LineListTest, ArrowKeysLeaveARowOfSeveralLinesFromItsEdge)
{
    // Rows that wrap: the middle one runs over several lines of the narrow frame.
    setFlagBits(list->fTextStyle.fFlags, 0x200, 0);
    list->setModelFromLineText(
        "un#a\ndeux mots puis encore bien des mots pour remplir trois lignes#b\ntrois#c\n", nullptr);
    list->prepare();
    const auto& all = vqtest::wholeLines(list);
    int32_t middle = 0;
    for (const auto& line : all)
        middle += line->segment()->fStart == 5 ? 1 : 0;
    ASSERT_GE(middle, 3);
    const int32_t last = all.back()->segment()->fStart;
    struct Step
    {
        int16_t key;
        int32_t want;
    } steps[] = {{0x28, 5}, {0x28, last}, {0x28, last}, {0x26, 5}, {0x26, 0}, {0x26, 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(list->keyDown(s.key, 0, 1), gNoChangeCommand);
        EXPECT_TRUE(list->model()->isItemSelected(s.want)) << std::hex << s.key << " " << s.want;
        EXPECT_EQ(list->model()->selectedItemCount(), 1);
    }
    // The hits themselves: below the row's first line its second, at the same place;
    // above the first line of the list its start, below its last line that line's end.
    ALineHit first;
    list->hitAtOffset(first, 5, -1);
    ASSERT_NE(first.fFragment, nullptr);
    EXPECT_EQ(first.segmentStart(), 5);
    ADocPosition at = first.docPosition();
    at.resolveIn(list->model());
    ALineHit second;
    list->hitOnLineBelow(second, at, -1);
    ASSERT_NE(second.fFragment, nullptr);
    EXPECT_EQ(second.segmentStart(), 5);
    EXPECT_GT(second.fIndex, first.fIndex);
    ALineHit edge;
    list->hitAtOffset(edge, 0, -1);
    ADocPosition top = edge.docPosition();
    top.resolveIn(list->model());
    list->hitOnLineAbove(edge, top, 40);
    ASSERT_NE(edge.fFragment, nullptr);
    EXPECT_EQ(edge.segmentStart(), 0);
    EXPECT_EQ(edge.fIndex, all.front()->fStartIndex) << "the start of the first line, whatever the x";
    list->hitAtOffset(edge, list->model()->keyToPosition(last), -1);
    const int32_t rowStart = edge.fIndex;
    ADocPosition bottom = edge.docPosition();
    bottom.resolveIn(list->model());
    list->hitOnLineBelow(edge, bottom, 0);
    ASSERT_NE(edge.fFragment, nullptr);
    EXPECT_EQ(edge.segmentStart(), last);
    EXPECT_GT(edge.fIndex, rowStart) << "the end of the last line, not its start";
}

// The pane's selection menu: what it was given.
class TSelectionMenu : public ASelectionHandler
{
public:
    void showSelectionMenu(APopupMenu* menu, const char* shown) override
    {
        ++calls;
        text = shown;
        hadMenu = menu != nullptr;
    }
    int calls = 0;
    std::string text;
    bool hadMenu = false;
};

TEST_F(LineListTest, AContextClickInsideTheTextSelectionOpensThePanesMenu)
{
    show();
    list->model()->setSelectionRange(ARange{1, 8}, 0);
    auto at = [&](int32_t key) {
        const APoint p = inRow(key);
        return ALocatedPoint(p.h, p.v);
    };
    // Without a handler the click goes on.
    EXPECT_EQ(list->contextClick(at(5)), gPassThroughCommand);
    TSelectionMenu menu;
    list->fSelectionMenuHandler = &menu;
    // Inside the selection: the menu, with the selected text.
    EXPECT_EQ(list->contextClick(at(5)), gNoChangeCommand);
    EXPECT_EQ(menu.calls, 1);
    EXPECT_TRUE(menu.hadMenu);
    EXPECT_EQ(menu.text, list->model()->getText(ARange{1, 8}).text());
    EXPECT_FALSE(menu.text.empty());
    // Before it, at its start, and after it: no menu.
    EXPECT_EQ(list->contextClick(at(0)), gPassThroughCommand);
    EXPECT_EQ(list->contextClick(at(12)), gPassThroughCommand);
    EXPECT_EQ(menu.calls, 1);
    list->fSelectionMenuHandler = nullptr;
}

TEST_F(LineListTest, ReturnActivatesTheLinkOfTheCurrentRow)
{
    show();
    list->keyDown(0x28, 0, 1);
    list->keyDown(13, 0, 1);
    gApp->processPending();
    EXPECT_EQ(pane->kind, 3);
    EXPECT_EQ(pane->link, "b");
}

// A list whose owner shows the chosen row beside it: the arrows open the row they reach,
// as a click does; an arrow that moves nothing opens nothing, and a plain list's arrows
// only select.
TEST_F(LineListTest, ArrowsOpenTheRowTheyReachOnlyInAListThatAsksIt)
{
    constexpr int16_t kUp = 0x26, kDown = 0x28;
    struct Case
    {
        bool opens;
        std::vector<int16_t> keys;
        const char* link; // the last hit the owner heard; "" when none
    } cases[] = {{true, {kDown}, "b"}, {true, {kDown, kDown}, "c"}, {true, {kDown, kUp}, "a"},
                 {true, {kUp}, ""},    {false, {kDown}, ""},        {false, {kDown, kDown}, ""}};
    for (const Case& c : cases) {
        show();
        list->setArrowsOpen(c.opens);
        list->selectOnly(0);
        gApp->processPending();
        pane->kind = 0;
        pane->link.clear();
        for (int16_t key : c.keys) {
            list->keyDown(key, 0, 1);
            gApp->processPending();
        }
        EXPECT_EQ(pane->link, c.link) << c.opens << " " << c.keys.size();
        EXPECT_EQ(pane->kind, c.link[0] ? 3 : 0);
    }
}

TEST_F(LineListTest, SelectItemFollowsShiftAnchorAndFlags)
{
    struct Case
    {
        bool multiple;
        std::vector<int32_t> before;
        int32_t key;
        int16_t modifiers;
        uint16_t flags;
        int32_t anchor;
        std::vector<int32_t> after;
    } cases[] = {
        // Without Shift the key becomes the only selected row.
        {true, {0, 12}, 5, 0, 0, -1, {5}},
        // Shift in a multiple-selection list toggles the key and keeps the others.
        {true, {0}, 12, 0x04, 0, -1, {0, 12}},
        {true, {0, 12}, 12, 0x04, 0, -1, {0}},
        // In a single-selection list Shift changes nothing.
        {false, {0}, 12, 0x04, 0, -1, {12}},
        // A drag that keeps the others gives the rows passed the anchor's state.
        {true, {0}, 5, 0x04, 0, 0, {0, 5}},
        {true, {5}, 12, 0x04, 0, 0, {5}},
        // The anchor itself toggles only when asked.
        {true, {0}, 0, 0x04, 0, 0, {0}},
        {true, {0}, 0, 0x04, 0x4, 0, {}},
    };
    for (const Case& c : cases) {
        list->fTrackFlags = c.multiple ? 0x82 : 0x02;
        list->setModelFromLineText(kRows, nullptr);
        list->prepare();
        list->model()->setItemsSelected(ARange{0, 20}, false, 0);
        for (int32_t k : c.before)
            list->model()->setItemsSelected(ARange{k, k + 1}, true, 0);
        list->selectItem(c.key, c.modifiers, c.flags, c.anchor);
        EXPECT_EQ(selected(), c.after) << "key " << c.key << " anchor " << c.anchor;
    }
}

TEST_F(LineListTest, PressAndReleaseSelectAndActivate)
{
    show();
    // Press and release on one row: selected, and its link followed.
    EXPECT_EQ(click(12, 12, 0), gNoChangeCommand);
    gApp->processPending();
    EXPECT_EQ(selected(), (std::vector<int32_t>{12}));
    EXPECT_EQ(pane->link, "c");
    EXPECT_NE(std::find(pane->seen.begin(), pane->seen.end(), 2), pane->seen.end());
    // Release on another row: that row is selected, nothing is activated.
    pane->link.clear();
    click(0, 5, 0);
    gApp->processPending();
    EXPECT_EQ(selected(), (std::vector<int32_t>{5}));
    EXPECT_EQ(pane->link, "");
}

TEST_F(LineListTest, RowsGetTheirBackgroundAndSeparator)
{
    list->fColors[2] = 0x0000FF00;  // selected rows: green
    list->fColors[3] = 0x000000FF;  // separators: red (0x00BBGGRR)
    list->fSeparatorInsets[0] = 20; // right
    list->fSeparatorInsets[1] = 10; // left
    show();
    const ALine& first = *vqtest::wholeLines(list)[0];
    const ALine& second = *vqtest::wholeLines(list)[1];
    const int32_t bottom = first.fTop + first.fHeight - 1;
    EXPECT_EQ(window->pixel(190, first.fTop + 1), 0x00FF00u);
    EXPECT_EQ(window->pixel(190, second.fTop + 1), 0xFFFFFFu);
    EXPECT_EQ(window->pixel(first.fLeft + 12, bottom), 0xFF0000u);
    EXPECT_NE(window->pixel(first.fLeft + 5, bottom), 0xFF0000u);
    EXPECT_NE(window->pixel(first.fLeft + list->layoutWidth() - 10, bottom), 0xFF0000u);
    // A copy keeps the colours, not the insets its creator set.
    auto* copy = static_cast<ALineList*>(list->makeCopy(ARect(0, 0, 100, 100), false, nullptr));
    ARefCounted::addRef(copy);
    EXPECT_EQ(copy->fColors[3], 0x000000FFu);
    EXPECT_EQ(copy->fSeparatorInsets[0], 0);
    EXPECT_EQ(copy->fSeparatorInsets[1], 0);
    ARefCounted::release(copy);

    // Without fill setting no row is filled (the inactive list only outlines its selected
    // row); a colourless separator draws nothing.
    list->fSettings &= static_cast<uint16_t>(~0x0001);
    list->fColors[3] = 0xFF000000;
    window->view->invalidate();
    window->update();
    EXPECT_NE(window->pixel(190, first.fTop + 1), 0x00FF00u);
    EXPECT_EQ(window->pixel(150, first.fTop + 1), 0xFFFFFFu);
    EXPECT_EQ(window->pixel(second.fLeft + 12, second.fTop + second.fHeight - 1), 0xFFFFFFu);
}

// The spacing a layout adds under its lines parts the rows: a row's fill and its
// separator stop above it.
TEST_F(LineListTest, TheLineSpacingStaysOutOfTheRowBackgroundAndSeparator)
{
    list->fLineSpacing = 6;
    list->fColors[2] = 0x0000FF00; // selected rows: green
    list->fColors[3] = 0x000000FF; // separators: red
    show();
    const ALine& first = *vqtest::wholeLines(list)[0];
    const int32_t end = first.fTop + first.fHeight; // the spacing included
    EXPECT_EQ(window->pixel(190, end - 8), 0x00FF00u);
    EXPECT_EQ(window->pixel(first.fLeft + 12, end - 7), 0xFF0000u);
    // (The row's last pixel row is the edge of the selection's outline.)
    for (int32_t y = end - 6; y < end - 1; ++y)
        EXPECT_EQ(window->pixel(190, y), 0xFFFFFFu) << y - first.fTop;
}

// A list that marks its selection draws the selected row's text in the highlight text
// colour (white): a fill too pale for it gives way to the highlight colour (navy), a dark
// one stays; a list that does not mark its selection keeps its own fill under its own text.
TEST_F(LineListTest, ASelectedRowTooPaleForTheHighlightTextIsFilledWithTheHighlight)
{
    const struct
    {
        uint32_t fill;     // 0x00BBGGRR
        bool marks;        // the list draws its selection's text in the highlight text colour
        uint32_t expected; // the pixel, 0xRRGGBB
    } cases[] = {
        {0x00ECD7C9, true, 0x000080},  // pale blue: the highlight
        {0x00955F2D, true, 0x2D5F95},  // the menus' dark blue: kept
        {0x00ECD7C9, false, 0xC9D7EC}, // not marked: the row keeps its fill and its text
    };
    show();
    const ALine& first = *vqtest::wholeLines(list)[0];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        list->fColors[2] = c.fill;
        if (c.marks)
            list->fSettings |= 0x0040;
        else
            list->fSettings &= static_cast<uint16_t>(~0x0040);
        window->view->invalidate();
        window->update();
        EXPECT_EQ(window->pixel(190, first.fTop + 1), c.expected);
    }
}

TEST_F(LineListTest, RowPicturesStandBehindSelectedAndOtherRows)
{
    vqtest::TempDir dir;
    const std::string green = fwtest::makeBmp(dir, "selected.bmp", 80, 6, "#00ff00");
    const std::string blue = fwtest::makeBmp(dir, "row.bmp", 80, 6, "#0000ff");
    ASSERT_FALSE(green.empty());
    ASSERT_FALSE(blue.empty());
    auto* selectedPicture = new APictureObject(APictureSpec(APath(green.c_str()), ARange{0, 0}, 0, 0));
    auto* rowPicture = new APictureObject(APictureSpec(APath(blue.c_str()), ARange{0, 0}, 0, 0));
    list->setBackground(selectedPicture);
    list->setRowPicture(rowPicture);
    list->fColors[2] = 0x00FF0000; // a fill the selected row's picture replaces
    show();
    const ALine& first = *vqtest::wholeLines(list)[0];
    const ALine& second = *vqtest::wholeLines(list)[1];
    // At their own size from the row's top left; nothing filled beyond them.
    EXPECT_EQ(window->pixel(first.fLeft + 70, first.fTop + 1), 0x00FF00u);
    EXPECT_EQ(window->pixel(first.fLeft + 100, first.fTop + 1), 0xFFFFFFu);
    EXPECT_EQ(window->pixel(second.fLeft + 70, second.fTop + 1), 0x0000FFu);
    EXPECT_EQ(window->pixel(second.fLeft + 70, second.fTop + 7), 0xFFFFFFu);
    // A copy shares the first picture, not the second.
    ARenderer* copy = list->makeCopy(ARect(0, 0, 100, 100), false, nullptr);
    ARefCounted::addRef(copy);
    EXPECT_EQ(copy->fBackground, selectedPicture);
    EXPECT_EQ(copy->fRowPicture, nullptr);
    ARefCounted::release(copy);
    list->setBackground(nullptr);
    list->setRowPicture(nullptr);
}

TEST_F(LineListTest, RowsOutsideTheLayoutHaveAnEmptyRect)
{
    show();
    const ARect r = list->itemRect(3); // inside the first row: not a row key
    EXPECT_EQ(r.left, r.right);
    EXPECT_EQ(list->itemRect(5).top, vqtest::wholeLines(list)[1]->fTop);
    list->selectOnly(5);
    const ARegion region = list->selectionRegion();
    EXPECT_TRUE(region.contains(inRow(5)));
    EXPECT_FALSE(region.contains(inRow(0)));
    EXPECT_FALSE(region.contains(inRow(12)));
}

TEST_F(LineListTest, SelectingARowOfALongListLaysOutOnlyTheRowsShown)
{
    std::string rows;
    for (int i = 0; i < 400; ++i)
        rows += "ligne " + std::to_string(i) + "#x\n";
    list->setModelFromLineText(rows.c_str(), nullptr);
    list->prepare();
    // The first row is the current one; the second, laid out below it, takes its place.
    ASSERT_TRUE(list->model()->isItemSelected(0));
    ASSERT_GT(list->laidOutLines().count(), 1);
    ASSERT_FALSE(list->isFullyLaidOut());
    const int32_t second = list->laidOutLines()[1]->segment()->fStart;
    list->selectOnly(second);
    EXPECT_TRUE(list->model()->isItemSelected(second));
    EXPECT_FALSE(list->model()->isItemSelected(0));
    // The frame holds a few rows: the rest of the list stays unread.
    EXPECT_FALSE(list->isFullyLaidOut());
    EXPECT_LT(list->laidOutLines().count(), 40);
}

TEST_F(LineListTest, ModelsFromTextsExpandTheirIncludes)
{
    AIncludeSource source;
    list->setModelFromText("un {{0|x}} deux\n", nullptr, &source);
    EXPECT_EQ(std::string(list->model()->getText(ARange{0, list->model()->modelLength()}).text()),
              "un xxxx xx xx xxxx xxxxxx deux\r\n");
    EXPECT_EQ(source.mapPosition(11), 30);
    list->setModelFromText("un {{0|x}} deux\n", nullptr);
    EXPECT_EQ(list->model()->modelLength(), 16);
}

// The pane's notes: numbers from 40 on, and what it was told.
class TListNotes : public ANoteHandler
{
public:
    int32_t newNoteId(AAnnotationList*, int32_t) override { return next++; }
    void noteCreated(int32_t n) override { log += "placed " + std::to_string(n) + ";"; }
    void editNote(int32_t n) override { log += "open " + std::to_string(n) + ";"; }
    void noteMoved(int32_t n, int32_t at) override
    {
        log += "moved " + std::to_string(n) + " to " + std::to_string(at) + ";";
    }
    AString noteTooltip(int32_t n) override { return AString(("note " + std::to_string(n)).c_str()); }
    int32_t next = 40;
    std::string log;
};

class TRowLink : public ARowLink
{
public:
    void rowLink(AString& out, int32_t offset) override
    {
        out = ("row at " + std::to_string(offset)).c_str();
    }
};

// Rows without targets at the keys 0 and 7; note 7 on the first row.
const char kPlainRows[] = "un mot\ndeux trois\n";

class ListNotesTest : public LineListTest
{
protected:
    void showNotes(int16_t mode)
    {
        list->fNoteMode = mode;
        list->fNoteHandler = &notes;
        list->setModelFromLineText(kPlainRows, nullptr);
        auto* marks = new AAnnotationList;
        marks->addNote(0, 7);
        list->model()->setAnnotations(marks);
        list->prepare();
        window->view->invalidate();
        window->update();
        gApp->processPending();
        pane->seen.clear();
    }
    std::string entries()
    {
        std::string out;
        for (const auto& e : list->model()->annotations()->fEntries)
            out += std::to_string(e.first) + ":" + e.second.text() + " ";
        return out;
    }
    // The hit on a fragment of the row at key, at index, with the given first code.
    ALineHit hitIn(int32_t key, int32_t index, int16_t code)
    {
        ASegmentRef row(list->model()->segmentAt(key, true));
        AFragment* f = row.get()->fragment();
        while (f && !(f->fStart <= index && index < f->fEnd && dynamic_cast<ATextFragment*>(f)))
            f = f->fNext;
        ALineHit hit(list, APoint(0, 0), f, index, nullptr, APoint(0, 0));
        hit.fCode = code;
        return hit;
    }
    // Where the note mark of the first row is drawn.
    APoint noteMarkPoint()
    {
        const ALine& line = *vqtest::wholeLines(list)[0];
        for (ADataRun* run = line.fFirstRun; run; run = run->fNext)
            if (dynamic_cast<ANoteFragment*>(run->fragment()))
                return APoint(line.fLeft + run->x() + 2, line.fTop + 2);
        return APoint(-1, -1);
    }
    TListNotes notes;
};

TEST_F(ListNotesTest, ANewNoteGoesToTheStartOfItsRow)
{
    showNotes(1);
    list->addNoteAt(10);
    gApp->processPending();
    EXPECT_EQ(entries(), "0:7 7:40 ");
    EXPECT_EQ(notes.log, "placed 40;");
    EXPECT_NE(std::find(pane->seen.begin(), pane->seen.end(), 201), pane->seen.end());
    // Notes off: nothing placed.
    list->fNoteMode = 0;
    list->addNoteAt(10);
    EXPECT_EQ(entries(), "0:7 7:40 ");
}

TEST_F(ListNotesTest, ADroppedNoteFindsItsPlaceByMode)
{
    struct Case
    {
        int16_t mode;
        int32_t index;
        int16_t code;
        int32_t want;
    } cases[] = {
        {3, 7, 0x1, 14}, // the exact place
        {2, 7, 0x1, 7},  // the row's first character
        {1, 7, 0x1, 12}, // the start of the word "trois"
        {1, 7, 0x2, 14}, // a character hit: the exact place
        {1, 7, 0x0, 14}, // neither: the exact place, not the document start
        {1, 2, 0x1, 7},  // the start of "deux"
    };
    for (const Case& c : cases) {
        showNotes(c.mode);
        EXPECT_EQ(list->notePosition(hitIn(7, c.index, c.code)), c.want) << c.mode << " " << c.code;
    }
    // A note mark takes the note; no fragment refuses it.
    showNotes(1);
    const ALineHit onMark = list->hitTest(noteMarkPoint());
    ASSERT_NE(dynamic_cast<ANoteFragment*>(onMark.fFragment), nullptr);
    EXPECT_EQ(list->notePosition(onMark), 0);
    EXPECT_EQ(list->notePosition(ALineHit(list, APoint(0, 0), nullptr, 0, nullptr, APoint(0, 0))), -1);
}

TEST_F(ListNotesTest, ANoteMarkIsDraggedToAnotherRowOrOpenedInPlace)
{
    showNotes(2);
    const APoint mark = noteMarkPoint();
    ASSERT_GE(mark.h, 0);
    // A click without moving opens the note.
    {
        const ALineHit press = list->hitTest(mark);
        ASSERT_EQ(press.fPlace, 5);
        AHitTracker tracker(item, ALocatedPoint(mark, 0x1), list, press);
        tracker.begin();
        EXPECT_EQ(tracker.end(mark), gNoChangeCommand);
    }
    EXPECT_EQ(notes.log, "open 7;");
    EXPECT_EQ(entries(), "0:7 ");
    // A drag to the second row moves it to that row's first character.
    const ARect second = list->itemRect(7);
    const APoint to(second.left + 20, (second.top + second.bottom) / 2);
    {
        const ALineHit press = list->hitTest(mark);
        AHitTracker tracker(item, ALocatedPoint(mark, 0x1), list, press);
        tracker.begin();
        tracker.moveTo(to);
        EXPECT_EQ(tracker.end(to), gNoChangeCommand);
    }
    gApp->processPending();
    EXPECT_EQ(notes.log, "open 7;moved 7 to 7;");
    EXPECT_EQ(entries(), "7:7 ");
}

TEST_F(ListNotesTest, TipsShowTheNoteOrTheRowLink)
{
    showNotes(1);
    const APoint mark = noteMarkPoint();
    AHelpInfo tip = list->helpAt(mark);
    EXPECT_EQ(tip.fValid, 1);
    EXPECT_STREQ(tip.fText.text(), "note 7");
    EXPECT_EQ(tip.fArea, ARect(mark.h, mark.v, mark.h + 20, mark.v + 20));
    EXPECT_EQ(tip.fKind, 1);
    // With a row-link source the row's link wins.
    list->setRowLink(new TRowLink);
    tip = list->helpAt(mark);
    EXPECT_STREQ(tip.fText.text(), "row at 0");
    // Below the rows there is no tip.
    EXPECT_EQ(list->helpAt(APoint(5, 110)).fValid, 0);
}

} // namespace

namespace {

// A hundred numbered rows of one line each: keys 0 to 99.
class THundredRows : public ALineSource
{
public:
    void lineText(AString& out, int32_t index, int16_t) override
    {
        out = AString(static_cast<long>(index), "row number %03ld of the long list");
    }
    int32_t lineCount() override { return 100; }
};

// Fifty thousand rows that count how many of them the list reads.
class TCountedRows : public ALineSource
{
public:
    void lineText(AString& out, int32_t index, int16_t) override
    {
        ++fRead;
        out = AString(static_cast<long>(index), "row %05ld of a long result list");
    }
    int32_t lineCount() override { return 50000; }
    int32_t fRead = 0;
};

class LineSourceListTest : public LineListTest
{
protected:
    void SetUp() override
    {
        LineListTest::SetUp();
        showSource(new THundredRows);
    }
    // The row's place inside the 120-pixel frame, or an empty rect when it is not laid out.
    bool shown(int32_t key)
    {
        const ARect r = list->itemRect(key);
        return r.bottom > r.top && r.top >= 0 && r.bottom <= 120;
    }
};

TEST_F(LineSourceListTest, RowsHoldDisjointOffsets)
{
    const auto& all = vqtest::wholeLines(list);
    ASSERT_EQ(all.size(), 100u);
    for (int32_t k = 0; k < 100; ++k) {
        const ALine& line = *all[static_cast<size_t>(k)];
        EXPECT_EQ(line.startOffset(), k);
        EXPECT_EQ(line.endOffset(), k + 1);
        EXPECT_EQ(line.fStartPos, k);
        EXPECT_EQ(line.fEndPos, k + 1);
        EXPECT_GT(line.fEndIndex, 20);
    }
}

TEST_F(LineSourceListTest, TheScrollMaximumIsTheLastPagesAnchor)
{
    const int32_t h = vqtest::wholeLines(list)[0]->fHeight;
    ASSERT_GT(h, 0);
    // The last page ends with row 99 at the frame bottom: its top lies 100 h - 120 down.
    const int32_t top = 100 * h - 120;
    EXPECT_EQ(list->scrollMax(), top / h + top % h);
    EXPECT_EQ(list->pageStep(), 100 - top / h);
    EXPECT_EQ(list->lineStep(), 1);
    EXPECT_EQ(list->scrollValue(), 0);
    list->scroll(7, 0);
    EXPECT_EQ(list->scrollValue(), list->scrollMax());
    EXPECT_TRUE(shown(99));
}

TEST_F(LineSourceListTest, ARevealedRowLiesInsideTheFrame)
{
    for (int16_t flags : {0x80, 0x10, 0x20, 0x40}) {
        list->scroll(6, 0);
        list->revealRange(ARange{60, 61}, flags);
        EXPECT_TRUE(shown(60)) << std::hex << flags << " top " << list->itemRect(60).top;
    }
}

TEST_F(LineSourceListTest, TheSelectedPositionIsWhereTheFirstSelectedRangeStarts)
{
    ADocModel* model = list->model();
    ASSERT_NE(model, nullptr);
    model->setItemsSelected(ARange{0, 100}, false, 0);
    EXPECT_EQ(list->selectedPosition(), -1);
    model->setItemsSelected(ARange{40, 45}, true, 0);
    model->setItemsSelected(ARange{12, 13}, true, 0);
    EXPECT_EQ(list->selectedPosition(), 12);
    model->setItemsSelected(ARange{12, 13}, false, 0);
    EXPECT_EQ(list->selectedPosition(), 40);
    list->setModel(nullptr);
    EXPECT_EQ(list->selectedPosition(), -1);
}

TEST_F(LineSourceListTest, DownWalksEveryRowAndUpWalksBack)
{
    EXPECT_EQ(list->firstSelectedItem(), 0);
    for (int32_t k = 1; k < 100; ++k) {
        list->keyDown(0x28, 0, 1);
        ASSERT_EQ(list->firstSelectedItem(), k);
        ASSERT_TRUE(shown(k)) << k;
    }
    list->keyDown(0x28, 0, 1);
    EXPECT_EQ(list->firstSelectedItem(), 99);
    for (int32_t k = 98; k >= 0; --k) {
        list->keyDown(0x26, 0, 1);
        ASSERT_EQ(list->firstSelectedItem(), k);
        ASSERT_TRUE(shown(k)) << k;
    }
}

} // namespace

namespace {

using LongLineSourceTest = LineListTest;

// The arrow keys and Return of a long list lay out only the rows the frame shows: reading
// the whole list on each key made every step cost the list's length.
TEST_F(LongLineSourceTest, ArrowKeysReadOnlyTheRowsOfTheFrame)
{
    auto* rows = new TCountedRows;
    ARefCounted::addRef(rows);
    list->setModelFromParser(rows, nullptr);
    list->prepare();
    window->view->invalidate();
    window->update();
    gApp->processPending();
    const int32_t shownRows = list->laidOutLines().count();
    ASSERT_GT(shownRows, 1);
    ASSERT_LT(shownRows, 40);
    for (int16_t key : {int16_t{0x28}, int16_t{0x28}, int16_t{0x26}, int16_t{0x0D}}) {
        rows->fRead = 0;
        list->keyDown(key, 0, 1);
        EXPECT_LE(rows->fRead, 2 * shownRows) << std::hex << key;
    }
    EXPECT_EQ(list->firstSelectedItem(), 1);
    EXPECT_FALSE(list->isFullyLaidOut());
    ARefCounted::release(rows);
}

// Fifty thousand rows, each linked to its number.
class TLinkedRows : public ALineSource
{
public:
    void lineText(AString& out, int32_t index, int16_t) override
    {
        ++fRead;
        out = ("row " + std::to_string(index) + "#" + std::to_string(index)).c_str();
    }
    int32_t lineCount() override { return 50000; }
    int32_t fRead = 0;
};

// Return opens the current row even when the list was scrolled away from it, and shows it
// again, reading the row and a frame, not the list.
TEST_F(LongLineSourceTest, ReturnOpensACurrentRowScrolledAway)
{
    auto* rows = new TLinkedRows;
    ARefCounted::addRef(rows);
    showSource(rows);
    const int32_t shownRows = list->laidOutLines().count();
    ASSERT_GT(shownRows, 1);
    list->keyDown(0x28, 0, 1);
    list->keyDown(0x28, 0, 1);
    ASSERT_EQ(list->firstSelectedItem(), 2);
    list->scroll(7, 0);
    ASSERT_EQ(list->itemRect(2).top, list->itemRect(2).bottom) << "scrolled away";
    pane->seen.clear();
    rows->fRead = 0;
    list->keyDown(0x0D, 0, 1);
    gApp->processPending();
    EXPECT_EQ(pane->kind, 3);
    EXPECT_EQ(pane->link, "2");
    const ARect r = list->itemRect(2);
    EXPECT_LT(r.top, r.bottom);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, 120);
    EXPECT_LE(rows->fRead, 3 * shownRows);
    EXPECT_FALSE(list->isFullyLaidOut());
    ARefCounted::release(rows);
}

// A line list as the renderer of a scrolled view, held by the caller.
ALineList* listInScroller(const ScrolledView& shown, int32_t width, int32_t height)
{
    auto* list = new ALineList(shown.view, ARect(0, 0, width, height), nullptr);
    ARefCounted::addRef(list);
    list->findScrollView(true);
    shown.layer->setRenderer(list);
    return list;
}

// The list laid out for its view and the window painted once, as a pane shows it.
void paintOnce(ALineList* list, fwtest::TestWindow& window)
{
    list->prepare();
    window.view->invalidate();
    window.update();
    gApp->processPending();
}

// A long list in a view inside a scroller, as a result pane shows it: the arrow keys take
// the current row past the frame's bottom and back past its top, the list scrolls to keep
// it shown, and each step reads about a frame of rows. The current row once ran off the
// frame, and Return then opened nothing.
TEST(LongListInAScroller, TheCurrentRowStaysShownPastTheFramesEdges)
{
    fwtest::TestWindow window(gApp, 200, 120);
    const ScrolledView shown = makeScrolledView(window, 200, 120);
    AStandardView* view = shown.view;
    ARendererLayer* layer = shown.layer;
    ASSERT_NE(layer, nullptr);
    auto* list = new ALineList(view, ARect(0, 0, 200, 120), nullptr);
    ARefCounted::addRef(list);
    list->findScrollView(true);
    layer->setRenderer(list);
    auto* rows = new TCountedRows;
    ARefCounted::addRef(rows);
    list->setModelFromParser(rows, nullptr);
    paintOnce(list, window);
    const int32_t shownRows = list->laidOutLines().count();
    ASSERT_GT(shownRows, 1);
    ASSERT_LT(shownRows, 40);
    auto inFrame = [&](int32_t key) {
        const ARect r = list->itemRect(key);
        const ARect frame = view->getLocalBounds();
        return r.bottom > r.top && r.top >= frame.top && r.bottom <= frame.bottom;
    };
    const int32_t steps = 3 * shownRows;
    for (const auto& [key, from, by] :
         {std::tuple{int16_t{0x28}, 0, 1}, std::tuple{int16_t{0x26}, steps, -1}}) {
        for (int32_t step = 1; step <= steps; ++step) {
            rows->fRead = 0;
            list->keyDown(key, 0, 1);
            window.update();
            gApp->processPending();
            const int32_t current = from + by * step;
            ASSERT_EQ(list->firstSelectedItem(), current);
            ASSERT_TRUE(inFrame(current)) << std::hex << key << std::dec << " to row " << current << ", top "
                                          << list->itemRect(current).top;
            ASSERT_LE(rows->fRead, 3 * shownRows) << "to row " << current;
        }
    }
    EXPECT_FALSE(list->isFullyLaidOut());
    layer->setRenderer(nullptr);
    ARefCounted::release(list);
    ARefCounted::release(rows);
}

// An arrow key brings the current row into view before it acts: Left and Right, which move
// no row (these rows have no outline marker), show a row that the frame's top cuts whole.
TEST(LongListInAScroller, LeftAndRightShowTheCurrentRowWholeWhenTheFrameCutsIt)
{
    fwtest::TestWindow window(gApp, 200, 120);
    const ScrolledView shown = makeScrolledView(window, 200, 120);
    ALineList* list = listInScroller(shown, 200, 120);
    auto* rows = new TCountedRows;
    ARefCounted::addRef(rows);
    list->setModelFromParser(rows, nullptr);
    paintOnce(list, window);
    ASSERT_EQ(list->firstSelectedItem(), 0);
    const ARect whole = list->itemRect(0);
    ASSERT_GT(whole.bottom - whole.top, 4);
    const int32_t cut = (whole.bottom - whole.top) / 2;
    for (const int16_t key : {int16_t{0x25}, int16_t{0x27}}) {
        list->scroll(2000, cut);
        window.update();
        gApp->processPending();
        ASSERT_LT(list->itemRect(0).top, shown.view->getLocalBounds().top) << "the frame cuts the first row";
        EXPECT_EQ(list->keyDown(key, 0, 1), gNoChangeCommand);
        window.update();
        gApp->processPending();
        EXPECT_EQ(list->firstSelectedItem(), 0);
        const ARect r = list->itemRect(0);
        EXPECT_GE(r.top, shown.view->getLocalBounds().top) << std::hex << key;
        EXPECT_EQ(r.bottom - r.top, whole.bottom - whole.top);
    }
    shown.layer->setRenderer(nullptr);
    ARefCounted::release(list);
    ARefCounted::release(rows);
}

} // namespace

namespace {

// A list whose current row shows more text than the others, over several lines, as a
// formatter that marks the selected row may make it.
class TTallSelectedRows : public ALineSource
{
public:
    void lineText(AString& out, int32_t index, int16_t selected) override
    {
        ++fRead;
        std::string text = "row " + std::to_string(index);
        if (selected)
            text += " with the words that only the current row shows, long enough to wrap";
        out = text.c_str();
    }
    int32_t lineCount() override { return fCount; }
    int32_t fCount = 200;
    int32_t fRead = 0;
};

class SelectionLayoutTest : public LineListTest
{
protected:
    void showRows(ALineSource* rows, bool wrap = false)
    {
        // Rows that wrap to the frame's width rather than run past it.
        if (wrap)
            setFlagBits(list->fTextStyle.fFlags, 0x200, 0);
        showSource(rows);
    }
    // The lines laid out stand one under the other, without a gap or an overlap.
    void expectStacked(const char* when)
    {
        const ALineArray& lines = list->laidOutLines();
        for (int32_t i = 1; i < lines.count(); ++i)
            ASSERT_EQ(lines[static_cast<size_t>(i)]->fTop, lines[static_cast<size_t>(i - 1)]->bottom())
                << when << ", line " << i;
    }
    int32_t rowHeight(int32_t key)
    {
        const ARect r = list->itemRect(key);
        return r.bottom - r.top;
    }
};

// A step of the current row inside the frame reads the two rows whose look changed, not the
// frame's rows again nor the last page's: a long result list walked by the arrow keys read
// twice the frame at every step. What the step shows is what a layout from scratch shows.
TEST_F(SelectionLayoutTest, ADownInsideTheFrameReadsOnlyTheRowsItChanges)
{
    auto* rows = new TCountedRows;
    showRows(rows);
    const int32_t scrollMax = list->scrollMax();
    const int32_t shownRows = list->laidOutLines().count();
    ASSERT_GT(shownRows, 4);
    for (int32_t step = 1; step <= 3; ++step) {
        rows->fRead = 0;
        list->keyDown(0x28, 0, 1);
        EXPECT_EQ(list->firstSelectedItem(), step);
        EXPECT_LE(rows->fRead, 2) << "step " << step;
    }
    EXPECT_EQ(list->laidOutLines().count(), shownRows);
    EXPECT_EQ(list->scrollMax(), scrollMax);
    // The same list laid out afresh finds the same last page.
    list->redraw(0, true);
    EXPECT_EQ(list->scrollMax(), scrollMax);
}

// The rows whose look changed are broken again where they stand: the current row grows
// over several lines, the one it left shrinks back, and the rows under them follow.
TEST_F(SelectionLayoutTest, RowsThatChangeHeightWithTheSelectionMoveTheRowsUnder)
{
    auto* rows = new TTallSelectedRows;
    showRows(rows, true);
    expectStacked("shown");
    const int32_t plain = rowHeight(1);
    ASSERT_GT(plain, 0);
    ASSERT_GT(rowHeight(0), plain);
    for (int32_t step = 1; step <= 4; ++step) {
        list->keyDown(0x28, 0, 1);
        ASSERT_EQ(list->firstSelectedItem(), step);
        expectStacked("after a step down");
        EXPECT_GT(rowHeight(step), plain) << step;
        EXPECT_EQ(rowHeight(step - 1), plain) << step;
        // The current row shows whole; the row under it follows at its plain height when
        // the frame still holds it (the grown row may end at the frame's bottom).
        EXPECT_GE(list->itemRect(step).top, 0) << step;
        EXPECT_LE(list->itemRect(step).bottom, 120) << step;
        if (list->itemRect(step).bottom < 120)
            EXPECT_EQ(rowHeight(step + 1), plain) << step;
    }
}

// A change of the selection on the last page finds the last page again: the current row
// grown there pushes the end of the list further down.
TEST_F(SelectionLayoutTest, ARowGrownOnTheLastPageMovesTheScrollMaximum)
{
    auto* rows = new TTallSelectedRows;
    showRows(rows, true);
    const int32_t before = list->scrollMax();
    list->selectOnly(rows->fCount - 1);
    expectStacked("the last row chosen");
    EXPECT_GT(list->scrollMax(), before);
    list->selectOnly(0);
    EXPECT_EQ(list->scrollMax(), before);
}

} // namespace

namespace {

// Rows of a given count, each of one line.
class TSizedRows : public ALineSource
{
public:
    explicit TSizedRows(int32_t count) : fCount(count) {}
    void lineText(AString& out, int32_t index, int16_t) override
    {
        out = AString(static_cast<long>(index), "row %05ld of a long result list");
    }
    int32_t lineCount() override { return fCount; }
    int32_t fCount;
};

using LastPageTest = LineListTest;

// A pane that shows the same rows again in a new model hands the list the last page it
// found for them: the list takes it instead of laying the last page out. Rows of another
// length, or a row of the last page selected before the layout, find their own. Either way the scroll
// maximum is the one the rows shown afresh give.
TEST_F(LastPageTest, TheSameRowsShownAgainTakeTheLastPageFound)
{
    auto showRows = [&](int32_t count, const ALineLayout::ALastPage* given, int32_t selectedRow,
                        int32_t height = 120) {
        list->setFrame(ARect(0, 0, 200, height), false);
        auto* rows = new TSizedRows(count);
        ARefCounted::addRef(rows);
        list->setModelFromParser(rows, nullptr);
        ARefCounted::release(rows);
        if (given)
            list->reuseLastPage(*given);
        if (selectedRow >= 0)
            list->model()->setItemsSelected(ARange{selectedRow, selectedRow + 1}, true, 0);
        list->prepare();
        window->view->invalidate();
        window->update();
        gApp->processPending();
    };
    showRows(2000, nullptr, -1);
    const ALineLayout::ALastPage found = list->lastPageFound();
    ASSERT_EQ(found.length, 2000);
    ASSERT_GT(found.anchor.start, 1900);
    struct Case
    {
        const char* what;
        int32_t rows;
        int32_t selectedRow;
        bool taken;
        int32_t height = 120;
    };
    const Case cases[] = {
        {"the same rows", 2000, -1, true},
        {"one row more", 2001, -1, false},
        {"one row less", 1999, -1, false},
        {"a row of the last page selected before the layout", 2000, 1995, false},
        {"a row above the last page selected before the layout", 2000, 10, true},
        // The lines found reach a shorter frame, not a taller one.
        {"the same rows in a shorter frame", 2000, -1, true, 70},
        {"the same rows in a taller frame", 2000, -1, false, 200},
        {"a row of the shorter frame's last page selected", 2000, 1998, false, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showRows(c.rows, nullptr, c.selectedRow, c.height);
        const int32_t freshMax = list->scrollMax();
        const int32_t freshPage = list->pageStep();
        const int32_t before = list->lastPagesLaidOut();
        showRows(c.rows, &found, c.selectedRow, c.height);
        EXPECT_EQ(list->lastPagesLaidOut() - before, c.taken ? 0 : 1);
        EXPECT_EQ(list->scrollMax(), freshMax);
        EXPECT_EQ(list->pageStep(), freshPage);
        list->scroll(7, 0);
        EXPECT_EQ(list->scrollValue(), list->scrollMax());
        EXPECT_EQ(list->laidOutLines().back()->segment()->fStart, c.rows - 1);
    }
}

} // namespace

namespace {

// Rows of one, two or three lines by their number, once wrapped to the frame, and longer
// still while selected.
class TVariedRows : public ALineSource
{
public:
    explicit TVariedRows(int32_t count) : fCount(count) {}
    void lineText(AString& out, int32_t index, int16_t selected) override
    {
        std::string text = "row " + std::to_string(index);
        for (int32_t i = 0; i < index % 3; ++i)
            text += " with more words than the frame holds on one line";
        if (selected)
            text += " and the words only the current row shows";
        out = text.c_str();
    }
    int32_t lineCount() override { return fCount; }
    int32_t fCount;
};

// Rows of two cells, a coloured one and a text, as the result lists show them: each row's
// cells are models nested in the list's.
class TTableRowsOf : public ALineSource
{
public:
    explicit TTableRowsOf(int32_t count) : fCount(count) {}
    void lineText(AString& out, int32_t index, int16_t selected) override
    {
        const std::string colour = selected ? "RGB3366cc" : "RGBe0e0e0";
        out = ("/&TABLE:0:N0:[[-30:-16,0,0,0," + colour + "|" + std::to_string(index % 10) +
               "*0,0,0,0,0|row " + std::to_string(index) + " of a result list]]&/")
                  .c_str();
    }
    int32_t lineCount() override { return fCount; }
    int32_t fCount;
};

// A layout of rows it laid out before, unchanged since and on the same frame (the window
// moved, the first paint, a row chosen above the last page), takes the last page it found
// rather than laying it out again; a change of the last page's rows or of the frame's width
// finds it again, and so does a frame taller than the lines found reach. A frame only made
// shorter, or as tall again, finds its last page among the lines already found and keeps
// the window's lines. After every step the last page, the scroll bar and the rows shown are
// those of a list laid out afresh over the same rows.
TEST_F(LastPageTest, ALayoutOfRowsUnchangedTakesTheLastPageItFound)
{
    struct Source
    {
        const char* what;
        int32_t rows;
        bool varied;
        bool tables = false;
        bool wholeFirstLine = false;
    };
    const Source sources[] = {
        {"no row", 0, false},
        {"one row", 1, false},
        {"a frame of rows", 8, false},
        {"two thousand rows", 2000, false},
        {"rows of varied heights", 300, true},
        {"rows of varied heights, the last page from a whole line", 300, true, false, true},
        {"a few rows of varied heights", 4, true},
        {"two thousand rows of tables", 2000, false, true},
        {"a few rows of tables", 3, false, true}};
    struct Step
    {
        const char* what;
        std::function<void(ALineList*, int32_t)> apply;
        // The least count of rows with which the step lays the last page out again (0: any
        // count; -1: never).
        int32_t findsAgainFrom;
        // Rows that fill the frame before and after the step keep the last page found.
        bool keptWhenTheRowsFill = false;
    };
    const Step steps[] = {
        {"the anchor set where it stands",
         [](ALineList* l, int32_t) { l->scrollToOffset(l->getScrollAnchor().start); }, -1},
        {"laid out again for a paint", [](ALineList* l, int32_t) { l->redraw(0, true); }, -1},
        {"the window moved to the middle", [](ALineList* l, int32_t rows) { l->scrollToOffset(rows / 2); },
         -1},
        {"the row above the last page chosen",
         [](ALineList* l, int32_t) {
             if (l->fMaxAnchor.start > 0)
                 l->selectOnly(l->fMaxAnchor.start - 1);
         },
         -1},
        {"the last row chosen",
         [](ALineList* l, int32_t rows) {
             if (rows > 0)
                 l->selectOnly(rows - 1);
         },
         2},
        {"the window back at the top", [](ALineList* l, int32_t) { l->scrollToOffset(0); }, -1},
        {"the last rows made again",
         [](ALineList* l, int32_t rows) {
             l->model()->updateRange(std::max(rows - 3, 0), rows, 1);
             l->redraw(6, true);
         },
         1},
        {"a row selected through the model",
         [](ALineList* l, int32_t rows) {
             if (rows >= 2)
                 l->model()->setItemsSelected(ARange{rows - 2, rows - 1}, true, 0);
             l->redraw(6, true);
         },
         2},
        // Which row a nested model lies in is not looked at: any of them changed finds the
        // last page again. Rows of text have none, and change nothing here.
        {"a cell of the rows laid out made again",
         [](ALineList* l, int32_t) {
             // The cells of a row of a line source all stand at its one position.
             if (!l->model()->fChildren.empty())
                 l->model()->fChildren.back().child->invalidate(ARange{0, 1}, false);
             l->redraw(6, true);
         },
         -1},
        {"the frame made shorter", [](ALineList* l, int32_t) { l->setFrame(ARect(0, 0, 200, 90), true); }, 0,
         true},
        {"the frame as tall as before",
         [](ALineList* l, int32_t) { l->setFrame(ARect(0, 0, 200, 120), true); }, 0, true},
        {"the frame taller than the lines found reach",
         [](ALineList* l, int32_t) { l->setFrame(ARect(0, 0, 200, 200), true); }, 0},
        {"the frame made shorter again",
         [](ALineList* l, int32_t) { l->setFrame(ARect(0, 0, 200, 60), true); }, 0, true},
        {"the frame made narrower", [](ALineList* l, int32_t) { l->setFrame(ARect(0, 0, 150, 60), true); },
         0},
    };
    const uint16_t plainFlags = list->fTextStyle.fFlags;
    const uint16_t plainSettings = list->fSettings;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.what);
        list->fTextStyle.fFlags = plainFlags;
        list->fSettings = plainSettings;
        if (source.varied)
            setFlagBits(list->fTextStyle.fFlags, 0x200, 0);
        if (source.wholeFirstLine)
            list->fSettings |= 0x0002;
        list->setFrame(ARect(0, 0, 200, 120), false);
        if (source.tables) {
            auto* rows = new TTableRowsOf(source.rows);
            auto* fragments = new ALineFragParser('/');
            fragments->setFragmentMaker(new ATableFragMaker('*'));
            list->setModel(new ADocModel(new ALineSourceParser(rows), fragments, nullptr));
            list->prepare();
            window->view->invalidate();
            window->update();
            gApp->processPending();
        } else {
            showSource(new TVariedRows(source.rows));
        }
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const bool cellChanged = std::string(step.what).find("cell") != std::string::npos;
            const bool hasCells = !list->model()->fChildren.empty();
            const int32_t before = list->lastPagesLaidOut();
            const bool filledBefore = list->scrollMax() > 0;
            step.apply(list, source.rows);
            const ALineArray& lines = list->laidOutLines();
            bool findsAgain = cellChanged ? hasCells && source.rows > 0
                                          : step.findsAgainFrom >= 0 && source.rows >= step.findsAgainFrom;
            // The same rows, frame and anchor in a list of their own.
            auto* fresh = new ALineList(item, list->fFrame, nullptr);
            ARefCounted::addRef(fresh);
            fresh->fTextStyle = list->fTextStyle;
            fresh->fSettings |= list->fSettings & 0x0002;
            fresh->setModel(list->model());
            fresh->prepare();
            fresh->scrollToOffset(list->getScrollAnchor().start);
            const ALineArray& freshLines = fresh->laidOutLines();
            // Lines found for the taller of the two frames reach the other.
            if (step.keptWhenTheRowsFill && filledBefore && fresh->scrollMax() > 0)
                findsAgain = false;
            EXPECT_EQ(list->lastPagesLaidOut() - before, findsAgain ? 1 : 0);
            EXPECT_EQ(list->fMaxAnchor.start, fresh->fMaxAnchor.start);
            EXPECT_EQ(list->fMaxAnchor.end, fresh->fMaxAnchor.end);
            EXPECT_EQ(list->scrollMax(), fresh->scrollMax());
            EXPECT_EQ(list->pageStep(), fresh->pageStep());
            if (list->getScrollAnchor().end == 0) {
                ASSERT_EQ(lines.count(), freshLines.count());
                for (int32_t i = 0; i < lines.count(); ++i) {
                    const ALine& a = *lines[static_cast<size_t>(i)];
                    const ALine& b = *freshLines[static_cast<size_t>(i)];
                    EXPECT_EQ(a.startOffset(), b.startOffset()) << "line " << i;
                    EXPECT_EQ(a.fTop, b.fTop) << "line " << i;
                    EXPECT_EQ(a.fHeight, b.fHeight) << "line " << i;
                }
            }
            ARefCounted::release(fresh);
        }
    }
    list->fTextStyle.fFlags = plainFlags;
    list->fSettings = plainSettings;
}

} // namespace

namespace {

using StepRepaintTest = SelectionLayoutTest;

// A step of the current row inside the frame repaints the rows whose look changed, and
// what lies under them only when their height changed; what the window then shows is what
// it shows repainted whole. A list repainted whole at every step drew its frame of rows
// each time.
TEST_F(StepRepaintTest, AStepRepaintsTheRowsItChangedAndShowsWhatAWholeRepaintShows)
{
    for (bool tall : {false, true}) {
        SCOPED_TRACE(tall ? "the current row taller" : "rows of one height");
        if (tall)
            showRows(new TTallSelectedRows, true);
        else
            showRows(new TCountedRows);
        window->update();
        for (int32_t step = 1; step <= 3; ++step) {
            SCOPED_TRACE(step);
            window->validateAll();
            const ARect left = list->itemRect(step - 1);
            list->keyDown(0x28, 0, 1);
            ASSERT_EQ(list->firstSelectedItem(), step);
            const ARect reached = list->itemRect(step);
            const RECT pending = window->pendingBox();
            // The rows changed, in window coordinates (the item stands at the window's origin).
            EXPECT_LE(pending.top, std::min(left.top, reached.top));
            EXPECT_GE(pending.bottom, std::max(left.bottom, reached.bottom));
            if (tall)
                EXPECT_GE(pending.bottom, 120) << "the rows under the grown one moved";
            else
                EXPECT_LT(pending.bottom, 120) << "the rows under them stay as they are";
            window->update();
            const std::vector<uint32_t> stepped = window->pixels();
            window->view->invalidate();
            window->update();
            EXPECT_EQ(window->pixels(), stepped);
        }
    }
}

} // namespace

namespace {

// Fifty thousand rows, each a table of two cells, a coloured one and a text, as result
// lists draw their rows.
class TTableRows : public ALineSource
{
public:
    void lineText(AString& out, int32_t index, int16_t selected) override
    {
        // Cells joined by '*', as the lists' rows join them ('#' starts a row's link).
        const std::string colour = selected ? "RGB3366cc" : "RGBe0e0e0";
        out = ("/&TABLE:0:N0:[[-30:-16,0,0,0," + colour + "|" + std::to_string(index % 10) +
               "*0,0,0,0,0|row " + std::to_string(index) + " of a long list]]&/")
                  .c_str();
    }
    int32_t lineCount() override { return 50000; }
};

// A list in a view inside a scroller moved by its scroller, a line and a page at a time both
// ways, and walked by the arrow keys past the frame's edges: after every move the window
// shows what it shows repainted whole, for rows of text and rows of tables (a row's text
// reaches into the row under it).
TEST(LongListInAScroller, MovesShowWhatAWholeRepaintShows)
{
    for (bool tables : {false, true}) {
        SCOPED_TRACE(tables ? "rows of tables" : "rows of text");
        fwtest::TestWindow window(gApp, 200, 120);
        const ScrolledView shown = makeScrolledView(window, 200, 120);
        ALineList* list = listInScroller(shown, 200, 120);
        ALineSource* rows = tables ? static_cast<ALineSource*>(new TTableRows) : new TCountedRows;
        ARefCounted::addRef(rows);
        auto* fragments = new ALineFragParser('/');
        if (tables)
            fragments->setFragmentMaker(new ATableFragMaker('*'));
        list->setModel(new ADocModel(new ALineSourceParser(rows), fragments, nullptr));
        paintOnce(list, window);
        const int32_t shownRows = list->laidOutLines().count();
        ASSERT_GT(shownRows, 1);
        bool table = false;
        for (ADataRun* r = list->laidOutLines()[0]->fFirstRun; r; r = r->fNext)
            table = table || dynamic_cast<ATableRun*>(r) != nullptr;
        ASSERT_EQ(table, tables);
        auto sameAsWhole = [&](const char* what) {
            window.update();
            gApp->processPending();
            const std::vector<uint32_t> moved = window.pixels();
            window.view->invalidate();
            window.update();
            EXPECT_EQ(window.pixels(), moved) << what;
        };
        const struct
        {
            const char* what;
            int16_t kind;
            int32_t times;
        } moves[] = {{"lines on", AScroller::kLineOn, 4},
                     {"a page on", AScroller::kPageOn, 2},
                     {"lines back", AScroller::kLineBack, 3},
                     {"a page back", AScroller::kPageBack, 1}};
        for (const auto& move : moves)
            for (int32_t i = 0; i < move.times; ++i) {
                SCOPED_TRACE(std::string(move.what) + " " + std::to_string(i));
                window.validateAll();
                const ARange anchor = list->getScrollAnchor();
                shown.scroller->scroll(1, move.kind, 0);
                const ARange now = list->getScrollAnchor();
                ASSERT_TRUE(now.start != anchor.start || now.end != anchor.end) << "it moved";
                sameAsWhole(move.what);
            }
        for (const auto& [key, steps] :
             {std::pair{int16_t{0x28}, shownRows + 3}, std::pair{int16_t{0x26}, shownRows + 3}})
            for (int32_t step = 0; step < steps; ++step) {
                SCOPED_TRACE(std::to_string(key) + " step " + std::to_string(step));
                window.validateAll();
                list->keyDown(key, 0, 1);
                sameAsWhole("a step of the current row");
            }
        shown.layer->setRenderer(nullptr);
        ARefCounted::release(list);
        ARefCounted::release(rows);
    }
}

// A list given its place before its first drawing, as a result pane shown again by the
// history is, draws the lines placing it laid out rather than laying out the window and its
// last page again; a row selected since, which shows taller, is broken again where it
// stands, and only that row. Either way the list shows what a layout from scratch shows.
TEST(LongListInAScroller, TheFirstDrawingKeepsTheLinesItsPlaceLaidOut)
{
    for (bool selectedSince : {false, true}) {
        SCOPED_TRACE(selectedSince ? "a row selected after the place" : "the place only");
        fwtest::TestWindow window(gApp, 200, 120);
        const ScrolledView shown = makeScrolledView(window, 200, 120);
        ALineList* list = listInScroller(shown, 200, 120);
        auto* rows = new TTallSelectedRows;
        rows->fCount = 50000;
        ARefCounted::addRef(rows);
        setFlagBits(list->fTextStyle.fFlags, 0x200, 0);
        list->setModelFromParser(rows, nullptr);
        list->scrollToOffset(list->model()->keyToPosition(300));
        ASSERT_GT(list->laidOutLines().count(), 1);
        const int32_t plain = list->itemRect(301).bottom - list->itemRect(301).top;
        ASSERT_GT(plain, 0);
        const int32_t segments = list->laidOutSegments();
        const int32_t lastPages = list->lastPagesLaidOut();
        if (selectedSince)
            list->selectOnly(301);
        paintOnce(list, window);
        EXPECT_EQ(list->laidOutSegments(), segments + (selectedSince ? 1 : 0));
        EXPECT_EQ(list->lastPagesLaidOut(), lastPages);
        if (selectedSince)
            EXPECT_GT(list->itemRect(301).bottom - list->itemRect(301).top, plain);
        EXPECT_EQ(list->itemRect(300).top, 0);
        const std::vector<uint32_t> drawn = window.pixels();
        list->redraw(0, true);
        window.view->invalidate();
        window.update();
        EXPECT_EQ(window.pixels(), drawn);
        shown.layer->setRenderer(nullptr);
        ARefCounted::release(list);
        ARefCounted::release(rows);
    }
}

// A step of the current row past the frame's bottom moves the pixels it keeps and paints
// the row it uncovers, the rows whose look changed and their neighbours, not the frame: a
// long result list walked by the arrow keys repainted every row at every step. The window
// is painted over with a colour the list never draws first, so that what still shows it
// was not painted again. Nor are the rows between the bands it paints drawn (clipped
// away, they showed nothing but cost their drawing).
TEST(LongListInAScroller, AStepPastTheFramePaintsOnlyTheRowsItChanges)
{
    constexpr int32_t kWidth = 200, kHeight = 390; // not a whole number of rows
    fwtest::TestWindow window(gApp, kWidth, kHeight);
    const ScrolledView shown = makeScrolledView(window, kWidth, kHeight);
    ALineList* list = listInScroller(shown, kWidth, kHeight);
    auto* rows = new TTableRows;
    ARefCounted::addRef(rows);
    auto* fragments = new ALineFragParser('/');
    fragments->setFragmentMaker(new ATableFragMaker('*'));
    list->setModel(new ADocModel(new ALineSourceParser(rows), fragments, nullptr));
    paintOnce(list, window);
    const int32_t shownRows = list->laidOutLines().count();
    ASSERT_GT(shownRows, 10);
    const int32_t rowHeight = list->itemRect(0).bottom - list->itemRect(0).top;
    ASSERT_GT(rowHeight, 0);
    for (int32_t step = 0; step < shownRows; ++step)
        list->keyDown(0x28, 0, 1);
    window.update();
    constexpr uint32_t kMark = 0xFF00FF;
    for (int32_t step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        window.validateAll();
        HDC dc = GetDC(window.hwnd);
        HBRUSH mark = CreateSolidBrush(RGB(0xFF, 0x00, 0xFF));
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc, &all, mark);
        DeleteObject(mark);
        ReleaseDC(window.hwnd, dc);
        const ARange anchor = list->getScrollAnchor();
        const int32_t drawnBefore = list->drawnLines();
        list->keyDown(0x28, 0, 1);
        window.update();
        gApp->processPending();
        ASSERT_NE(list->getScrollAnchor().start, anchor.start) << "the list moved";
        EXPECT_GT(list->drawnLines(), drawnBefore);
        EXPECT_LE(list->drawnLines() - drawnBefore, 12) << "of " << shownRows << " rows shown";
        const ARect current = list->itemRect(list->firstSelectedItem());
        EXPECT_GE(current.top, 0);
        EXPECT_LE(current.bottom, kHeight) << "the row reached shows whole";
        const std::vector<uint32_t> pixels = window.pixels();
        int32_t painted = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            const auto row = pixels.begin() + y * kWidth;
            painted += std::find(row, row + kWidth, kMark) == row + kWidth ? 1 : 0;
        }
        EXPECT_GT(painted, 0);
        EXPECT_LE(painted, 6 * rowHeight) << "of " << kHeight << " pixel rows, rows of " << rowHeight;
    }
    shown.layer->setRenderer(nullptr);
    ARefCounted::release(list);
    ARefCounted::release(rows);
}

} // namespace

namespace {

// A list laid out, moved to the anchor it was laid out from, keeps its lines rather than
// laying them out again (a pane that shows the place it just showed), drawn or not; moved
// elsewhere, or drawn and its text changed since, it is laid out from the new anchor.
// Either way its lines are those of a list laid out afresh there.
TEST_F(LastPageTest, AListMovedWhereItStandsKeepsItsLines)
{
    auto* rows = new TSizedRows(500);
    ARefCounted::addRef(rows);
    list->setModelFromParser(rows, nullptr);
    ARefCounted::release(rows);
    ASSERT_GT(list->laidOutLines().count(), 2);
    ASSERT_EQ(list->state() & ARenderer::kDrawn, 0);
    const struct
    {
        const char* what;
        int32_t offset;
        bool draw;
        bool textChanged;
        bool laysOut;
    } steps[] = {{"where it stands", 0, false, false, false},
                 {"elsewhere", 40, false, false, true},
                 {"where it stands again", 40, false, false, false},
                 {"where it stands, drawn", 40, true, false, false},
                 {"elsewhere, drawn", 80, true, false, true},
                 {"where it stands, drawn, its text changed", 80, true, true, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.draw) {
            list->prepare();
            window->view->invalidate();
            window->update();
            gApp->processPending();
        }
        if (step.textChanged)
            list->model()->updateRange(0, list->model()->modelLength(), 6);
        list->laidOutLines();
        const int32_t broken = list->laidOutSegments();
        list->scrollToOffset(step.offset);
        const ALineArray& lines = list->laidOutLines();
        EXPECT_EQ(list->laidOutSegments() > broken, step.laysOut);
        auto* fresh = new ALineList(item, list->fFrame, nullptr);
        ARefCounted::addRef(fresh);
        fresh->setModel(list->model());
        fresh->scrollToOffset(step.offset);
        const ALineArray& expected = fresh->laidOutLines();
        ASSERT_EQ(lines.count(), expected.count());
        for (int32_t i = 0; i < lines.count(); ++i) {
            EXPECT_EQ(lines[static_cast<size_t>(i)]->startOffset(),
                      expected[static_cast<size_t>(i)]->startOffset());
            EXPECT_EQ(lines[static_cast<size_t>(i)]->fTop, expected[static_cast<size_t>(i)]->fTop);
        }
        ARefCounted::release(fresh);
    }
}

} // namespace
