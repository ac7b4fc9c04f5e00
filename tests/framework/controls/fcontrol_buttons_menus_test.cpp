// Picture buttons: the cell of the strip each look shows, rollover on hover, the pressed
// look that follows the mouse while held, one click for a release inside, and the repeated
// notification of a held button on the test clock. Pop-up menus: columns, separators, the
// chosen position; pop-up buttons opening their menu at a corner.
#include "fw_app_support.h"

#include <string>
#include <utility>
#include <vector>

#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/dobject.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/windows/fwindow.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/resource_script.h"

using fwtest::AppTest;

namespace {

// Four 8 x 6 cells: disabled red, normal green, rollover blue, pressed yellow.
std::string stripScript()
{
    // Six identical rows of 32 characters give a strip of 32 x 6 pixels. Each run of eight letters
    // is one cell's width, so the order r, g, b, y fixes the cell indexes 0 to 3.
    std::string rows;
    for (int i = 0; i < 6; ++i)
        rows += "\"" + std::string(8, 'r') + std::string(8, 'g') + std::string(8, 'b') + std::string(8, 'y') +
                "\" ";
    return "bitmap STRIP {\n  bits 24\n"
           "  colours { \"r\" 255 0 0 \"g\" 0 255 0 \"b\" 0 0 255 \"y\" 255 255 0 }\n"
           "  rows { " +
           rows + "}\n}\n";
}

// These must stay equal to the strip's colour table: the tests read pixels back and compare them
// exactly.
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
               kYellow = RGB(255, 255, 0);

// Records the values its item's notifications carry.
class TNotified : public AComponent
{
public:
    TNotified(AComponent* parent, int16_t code) : AComponent(parent, 1), fCode(code) {}
    ACommand* doMenuCommand(int16_t code, AActionEvent* event) override
    {
        // Codes other than its own go to the base class, so only notifications bound to this code
        // are recorded.
        if (code != fCode)
            return AComponent::doMenuCommand(code, event);
        // -1 stands for a notification without an event. It cannot be confused with the values the
        // tests expect, 1 for a click and 3 for a repeat.
        fValues.push_back(event ? event->fExtra1 : -1);
        return gNoChangeCommand;
    }
    int16_t commandStatus(int16_t code, AActionEvent* event) override
    {
        return code == fCode ? 1 : AComponent::commandStatus(code, event);
    }
    bool canBeTarget() override { return true; }
    int16_t fCode;
    std::vector<int32_t> fValues;
};

class IconButtonTest : public AppTest
{
protected:
    // The set-up proper is in build() so that a framework AError becomes a test failure naming its
    // file and line. An ASSERT inside build() leaves only build(), but googletest then skips the
    // test body and still runs TearDown.
    void SetUp() override
    {
        AppTest::SetUp();
        try {
            build();
        } catch (const AError& e) {
            FAIL() << "error " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
        }
    }
    void build()
    {
        ASSERT_TRUE(start());
        vqtest::CompileResult r = vqtest::compileResourceScript(dir, "buttons.vqr", stripScript());
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        // The path is kept in the fixture because the tests name the STRIP resource through it
        // again whenever they make another picture.
        ASSERT_TRUE(VqWindowsPathOf(r.container, &library));
        window = initObject(
            new AWindow(app, 0, AResizeRect(ARect(40, 40, 300, 200)), "Boutons", "", 0x11, 0, 0, 0, 0, 0));
        window->show();
        window->activateWindow(true);
        // The frame is 8 x 6, exactly one cell, so the shown cell covers the whole button and any
        // point inside it gives the cell's colour.
        button = initObject(new AIconButton(window, 10, AResizeRect(ARect(20, 20, 28, 26))));
        button->setStyleBits(AIconButton::kDisabledCell, true);
        actor = initObject(new TNotified(window, 60));
        // The action refers to item 10, so it is added only after the button with that id has been
        // created.
        window->addAction(60, actor, 10, nullptr);
        button->show();
        // The low byte of the layout counts the cells in a row and the high byte the rows. Here 4
        // means one row of four, which matches the strip only because the disabled cell was
        // switched on above.
        button->setPicture(APictureSpec(AResourceName("STRIP", APath(library.c_str())), 4, 0));
        button->setState(AClusterItem::kEnabled);
        drain();
        // The button is drawn in its window's client area, so this handle goes with coordinates
        // shifted by the button's window offset, as client() returns them.
        hwnd = button->findNativeHwnd();
        ASSERT_TRUE(hwnd);
    }
    void TearDown() override
    {
        // The window is still null when build() stopped early. The button and the actor get no
        // delete of their own, as both were created with the window as parent.
        if (window) {
            window->activateWindow(false);
            deleteObject(window);
        }
        AppTest::TearDown();
    }
    // A point of the button, in its window's client area.
    POINT client(int x, int y) const
    {
        APoint offset = button->getWindowOffset();
        return POINT{x + offset.h, y + offset.v};
    }
    void mouseTo(int x, int y)
    {
        // Button coordinates become client coordinates, then screen coordinates, which is what the
        // injected mouse takes. The drain lets the button handle the move before the caller checks
        // anything.
        POINT c = client(x, y);
        POINT s = vqtest::screenPoint(hwnd, c.x, c.y);
        vqtest::moveMouse(s.x, s.y);
        drain();
    }
    // Lets time pass on the test clock, a millisecond at a time, through the event loop.
    void wait(int ms)
    {
        // Draining after every millisecond lets a repeat fire on the tick where it falls due. With
        // an interval of 50, wait(100) therefore meets two due times one after the other instead
        // of jumping over both.
        for (int i = 0; i < ms; ++i) {
            vqtest::advanceClock(1);
            drain();
        }
    }
    COLORREF shown()
    {
        // Pending paints must be done before the pixel is read, or it would still show the
        // previous look.
        drain();
        POINT c = client(3, 3);
        return vqtest::clientPixel(hwnd, c.x, c.y);
    }

    // These hold the bodies of two tests, which call them inside a try block so that an AError is
    // reported with its place.
    void pictureNames();
    void framedButton();

    std::string library;
    AWindow* window = nullptr;
    AIconButton* button = nullptr;
    TNotified* actor = nullptr;
    HWND hwnd = nullptr;
};

TEST_F(IconButtonTest, EachLookHasItsCell)
{
    // Cells are ordered disabled, normal, rollover, pressed, active, and absent ones close up.
    // Style 0x08 adds the disabled cell, 0x02 rollover, 0x04 active, 0x01 a second row for
    // highlighted states, and 0x20 merges normal and pressed into one. For 0x0F in state 5
    // (enabled, highlighted) and pressed, the index is 5 for the second row plus 3, so 8. A
    // disabled state without a disabled cell gives -1.
    struct Case
    {
        uint16_t style, state;
        bool pressed, rollover;
        int16_t cell;
    } cases[] = {
        {0x0A, 1, false, false, 1}, {0x0A, 1, false, true, 2},   {0x0A, 1, true, false, 3},
        {0x0A, 2, false, false, 0}, {0x0A, 2, true, true, 0},    {0x02, 2, false, false, -1},
        {0x00, 1, true, false, 1},  {0x00, 1, false, true, 0},   {0x2A, 1, true, true, 1},
        {0x28, 1, true, true, 1},   {0x0F, 5, true, false, 8},   {0x0F, 5, false, false, 6},
        {0x0F, 6, false, false, 5}, {0x07, 6, false, false, -1}, // disabled, highlighted
    };
    button->setPicture(APictureSpec(AResourceName("STRIP", APath(library.c_str())), 0x0205, 0));
    for (const Case& k : cases)
        EXPECT_EQ(button->cellIndex(k.style, k.state, k.pressed, k.rollover), k.cell)
            << std::hex << k.style << " state " << k.state << " pressed " << k.pressed << " rollover "
            << k.rollover;
    // The count starts at two, normal and pressed, and each optional cell adds one. 0x0E adds
    // three and gives 5; 0x2A merges the first two and adds disabled and rollover, so 3. 0x0F
    // keeps five a row and puts 2 in the high byte for the rows.
    struct Layout
    {
        uint16_t style;
        int16_t layout;
    } layouts[] = {{0x00, 2}, {0x02, 3}, {0x0A, 4}, {0x0E, 5}, {0x0F, 0x205}, {0x20, 1}, {0x2A, 3}};
    for (const Layout& k : layouts)
        EXPECT_EQ(button->cellLayout(k.style), k.layout) << std::hex << k.style;
    // Only while effectively enabled, with the display disabled: the disabled cell.
    button->setEnabled(false);
    // The state passed is 1 both times, so only setEnabled() makes the difference; style bit 0x10
    // is what lets it count.
    EXPECT_EQ(button->cellIndex(0x1A, 1, false, false), 0);
    button->setEnabled(true);
    EXPECT_EQ(button->cellIndex(0x1A, 1, false, false), 1);
    // On the target's chain a strip with an active cell shows it, unless a livelier look wins.
    button->setTargetChainFlag(true);
    // The active cell comes last, so its index depends on the others: 4 with a rollover cell
    // (0x0E), 3 without (0x0C). Style 0x0A has none and stays on the normal cell.
    struct Active
    {
        uint16_t style;
        bool pressed, rollover;
        int16_t cell;
    } actives[] = {{0x0E, false, false, 4},
                   {0x0C, false, false, 3},
                   {0x0A, false, false, 1},
                   {0x0E, true, false, 3},
                   {0x0E, false, true, 2}};
    for (const Active& k : actives)
        EXPECT_EQ(button->cellIndex(k.style, 1, k.pressed, k.rollover), k.cell)
            << std::hex << k.style << " pressed " << k.pressed << " rollover " << k.rollover;
    button->setTargetChainFlag(false);
    EXPECT_EQ(button->cellIndex(0x0E, 1, false, false), 1);
}

TEST_F(IconButtonTest, HoverPressAndReleaseShowTheirCellsAndClickOnceInside)
{
    // The mouse starts well outside the button, so that the next move is a real entry and the
    // first colour is the normal one.
    mouseTo(100, 100);
    EXPECT_EQ(shown(), kGreen);
    mouseTo(4, 3);
    EXPECT_TRUE(button->isRollover());
    EXPECT_EQ(shown(), kBlue);
    vqtest::mouseDown();
    drain();
    EXPECT_TRUE(button->isPressedLook());
    // The press ends the rollover look, so only one of the two flags is set at a time here.
    EXPECT_FALSE(button->isRollover());
    EXPECT_EQ(shown(), kYellow);
    // The capture keeps mouse moves coming to this window while the button is held, even when the
    // mouse leaves the button.
    EXPECT_EQ(GetCapture(), hwnd);
    // Held and dragged out: released look; back in: pressed again.
    mouseTo(40, 3);
    EXPECT_FALSE(button->isPressedLook());
    EXPECT_EQ(shown(), kGreen);
    mouseTo(5, 4);
    EXPECT_TRUE(button->isPressedLook());
    vqtest::mouseUp();
    drain();
    EXPECT_FALSE(button->isPressedLook());
    // The value 1 marks a click. It is sent once, on the release, although the mouse left and came
    // back during the press.
    EXPECT_EQ(actor->fValues, std::vector<int32_t>{1});
    EXPECT_EQ(GetCapture(), nullptr);
    // A press released outside sends nothing.
    vqtest::mouseDown();
    drain();
    mouseTo(60, 60);
    vqtest::mouseUp();
    drain();
    // The list still holds just the first click, as it is never cleared in this test.
    EXPECT_EQ(actor->fValues, std::vector<int32_t>{1});
    // Leaving clears the rollover; a disabled button shows its disabled cell and sends nothing.
    EXPECT_FALSE(button->isRollover());
    button->setState(AClusterItem::kDisabled);
    mouseTo(4, 3);
    // The mouse is over the button here, so this also shows that the disabled cell wins over the
    // rollover.
    EXPECT_EQ(shown(), kRed);
    vqtest::mouseDown();
    vqtest::mouseUp();
    drain();
    EXPECT_EQ(actor->fValues, std::vector<int32_t>{1});
}

TEST_F(IconButtonTest, AHeldButtonRepeatsAfterItsFirstDelayAndThenEveryInterval)
{
    // The interval comes first, then the first delay: 50 ms between repeats, 1000 ms before the
    // first one.
    button->setAutoRepeat(50, 1000);
    mouseTo(4, 3);
    vqtest::mouseDown();
    drain();
    // The repeats belong to a tracker that runs while the button is held, so the waits below mean
    // nothing without one.
    ASSERT_NE(app->getTracker(), nullptr);
    wait(999);
    EXPECT_TRUE(actor->fValues.empty());
    wait(1);
    EXPECT_EQ(actor->fValues, std::vector<int32_t>{3});
    wait(100);
    // Repeats at 1000, 1050 and 1100 ms make three.
    EXPECT_EQ(actor->fValues.size(), 3u);
    // A move inside repeats at once and restarts the interval.
    wait(30);
    // This move comes at 1130 ms and sends the fourth repeat. The next is then due at 1180 and no
    // longer at 1150, so there are still four at 1160 and five at 1180.
    mouseTo(5, 3);
    EXPECT_EQ(actor->fValues.size(), 4u);
    wait(30);
    EXPECT_EQ(actor->fValues.size(), 4u);
    wait(20);
    EXPECT_EQ(actor->fValues.size(), 5u);
    // Outside: no repeats until the mouse comes back.
    mouseTo(60, 3);
    wait(200);
    EXPECT_EQ(actor->fValues.size(), 5u);
    // Coming back inside repeats at once, like a move inside, without waiting for the interval.
    mouseTo(4, 4);
    EXPECT_EQ(actor->fValues.size(), 6u);
    // A press that repeated ends without a click.
    vqtest::mouseUp();
    drain();
    EXPECT_EQ(app->getTracker(), nullptr);
    // A click would have added a 1 at the release; every value must be the 3 of a repeat.
    for (int32_t v : actor->fValues)
        EXPECT_EQ(v, 3);
    EXPECT_EQ(actor->fValues.size(), 6u);
}

TEST_F(IconButtonTest, PictureNamesAndSingleCells)
{
    try {
        pictureNames();
    } catch (const AError& e) {
        FAIL() << "error " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
    }
}

void IconButtonTest::pictureNames()
{
    // A name gives a picture only when "#" is followed by a number other than zero; the rest give
    // null, not an error.
    struct Case
    {
        const char* name;
        bool picture;
    } cases[] = {{"", false}, {"#0", false}, {"#", false}, {"#x", false}, {"#12", true}};
    for (const Case& k : cases) {
        APicture* p = button->makePicture(AString(k.name));
        EXPECT_EQ(p != nullptr, k.picture) << k.name;
        if (p) {
            // One row of four cells: the layout comes from the button's style, not from the name.
            EXPECT_EQ((*p)->getSpec().cells, 0x0104);
            // The caller owns the picture makePicture() returns.
            delete p;
        }
    }
    {
        // The size is read under a display lock, held only for this block so that it is released
        // before the picture is made again below.
        AWindowDisplayLock lock(button, nullptr);
        EXPECT_EQ(button->getPictureSize(), APoint(8, 6));
    }
    button->setSingleCell(true);
    // Disabled, rollover and the one enabled cell: the resource is made again in three.
    EXPECT_EQ((*button->getPicture())->getSpec().cells, 0x0103);
    // Pressed and rollover are both passed as true, yet the single enabled cell after the disabled
    // one is still chosen.
    EXPECT_EQ(button->cellIndex(button->getStyle(), AClusterItem::kEnabled, true, true), 1);
}

// A framed button whose picture comes from the test's library.
class TFramed : public AFramedButton
{
public:
    // The framed button is given only the resource name, so the path of the test's library is kept
    // here for makePicture().
    TFramed(AComponent* parent, int16_t id, const AResizeRect& frame, std::string library)
        : AFramedButton(parent, id, frame, "STRIP"), fLibrary(std::move(library))
    {
    }
    APicture* makePicture(const AString&) override
    {
        // The layout is worked out from the style the button has at the moment of the call, so the
        // cells always agree with that style.
        return new APicture(
            APictureSpec(AResourceName("STRIP", APath(fLibrary.c_str())), cellLayout(getStyle()), 0));
    }
    std::string fLibrary;
};

TEST_F(IconButtonTest, AButtonWithoutAPictureDrivesTheImagesInsideIt)
{
    // The host is 16 x 12, twice the cell in both directions, and the image inside fills it. A
    // point such as (12, 9) therefore lies in the second column and second row of repeated cells.
    auto* host = initObject(new AIconButton(window, 11, AResizeRect(ARect(60, 20, 76, 32))));
    host->setStyleBits(AIconButton::kDisabledCell, true);
    host->setState(AClusterItem::kEnabled);
    auto* image = initObject(new AStaticImage(host, 12, AResizeRect(ARect(0, 0, 16, 12)), "", 0));
    image->setPicture(APictureSpec(AResourceName("STRIP", APath(library.c_str())), 4, 0), 0);
    host->show();
    image->show();
    EXPECT_TRUE(host->usesLinkedImages());
    EXPECT_FALSE(button->usesLinkedImages()); // a picture of its own
    EXPECT_FALSE(image->isEnabled());         // the presses go to the button
    drain();
    // Takes host coordinates and drains first, so mouse events injected just before a call have
    // taken effect when the pixel is read.
    auto at = [&](int x, int y) {
        drain();
        APoint offset = host->getWindowOffset();
        return vqtest::clientPixel(hwnd, x + offset.h, y + offset.v);
    };
    // The image repeats the button's cell over its whole area.
    EXPECT_EQ(image->getCell(), 1);
    EXPECT_EQ(at(3, 3), kGreen);
    EXPECT_EQ(at(12, 9), kGreen);
    APoint offset = host->getWindowOffset();
    POINT s = vqtest::screenPoint(hwnd, offset.h + 4, offset.v + 4);
    vqtest::moveMouse(s.x, s.y);
    EXPECT_EQ(at(12, 9), kBlue);
    // The mouse is over the host, and the image's cell follows the host's look.
    EXPECT_EQ(image->getCell(), 2);
    vqtest::mouseDown();
    EXPECT_EQ(at(3, 3), kYellow);
    vqtest::mouseUp();
    mouseTo(100, 100);
    host->setState(AClusterItem::kDisabled);
    EXPECT_EQ(at(3, 3), kRed);
    // An image that leaves the button is forgotten.
    AComponent* gone = image;
    deleteObject(gone);
    EXPECT_EQ(host->getLinkedImageCount(), 0);
    EXPECT_FALSE(host->usesLinkedImages());
}

TEST_F(IconButtonTest, AFramedButtonFillsWithItsEnvironmentsColoursAndCentresItsCell)
{
    try {
        framedButton();
    } catch (const AError& e) {
        FAIL() << "error " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
    }
}

void IconButtonTest::framedButton()
{
    const AClassInfo* info = AClassInfo::findByName("AFramedButton");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->fClassId, 343);
    // Neither colour occurs in the strip, so a fill cannot be mistaken for part of the picture.
    const COLORREF purple = RGB(128, 0, 128), teal = RGB(0, 128, 128);
    ADisplayEnv env(nullptr, purple, ADisplayEnv::kInherit, 0);
    auto* framed = new TFramed(window, 13, AResizeRect(ARect(100, 20, 140, 40)), library);
    // The environment is set before the attach on purpose: the button takes its fill colours from
    // it in initObject(). The text colour becomes the pressed fill and the background colour the
    // hover fill.
    framed->setEnv(env);
    EXPECT_EQ(framed->getPressedFill(), 0u); // not taken before the attach
    initObject(framed);
    framed->setState(AClusterItem::kEnabled);
    framed->show();
    EXPECT_EQ(framed->getPressedFill(), purple);
    // One cell of 16 x 6 (two cells a row: single and rollover), centred in 40 x 20.
    EXPECT_EQ(framed->getPictureOffset(), APoint(12, 7));
    auto at = [&](int x, int y) {
        drain();
        APoint offset = framed->getWindowOffset();
        return vqtest::clientPixel(hwnd, x + offset.h, y + offset.v);
    };
    // The cell starts at (12, 7), so this point is one pixel inside its red band, while (1, 1)
    // below lies in the margin that shows the fill.
    EXPECT_EQ(at(13, 8), kRed); // the cell's first band
    env.setBackColor(teal);
    framed->setEnv(env);
    // Once the button is attached, setting the environment again updates the fills at once.
    EXPECT_EQ(framed->getHoverFill(), teal);
    ALocatedPoint over(2, 2, 0);
    framed->doMouseMove(over);
    EXPECT_TRUE(framed->isRollover());
    EXPECT_EQ(at(1, 1), teal);
    EXPECT_EQ(at(13, 8), kRed); // every state shows the one cell
    framed->mouseExited();
    EXPECT_FALSE(framed->isRollover());
    framed->setHilite(true);
    EXPECT_EQ(at(1, 1), purple);
    framed->setHilite(false);
    // The offsets stay as the attach placed them.
    framed->moveToFrame(ARect(100, 20, 160, 50));
    // Centred anew in the 60 x 30 frame, the cell would be at (22, 12).
    EXPECT_EQ(framed->getPictureOffset(), APoint(12, 7));
}

} // namespace

namespace {

// A menu list of the application, as the pop-up menu is.
class TMenu : public AMenuItemList
{
public:
    explicit TMenu(uint16_t flags) : AMenuItemList(0, flags) {}
    // The menus in these tests are local objects outside any window, so the application is given
    // directly.
    AApp* getApplication() override { return gApp; }
};

TEST_F(IconButtonTest, LongMenusOpenNewColumnsAndSeparatorsHaveNoCommand)
{
    TMenu menu(0);
    const int32_t perColumn = menu.itemsPerColumn();
    ASSERT_GT(perColumn, 0);
    EXPECT_EQ(perColumn, GetSystemMetrics(SM_CYSCREEN) / GetSystemMetrics(SM_CYMENU));
    menu.appendItem("");
    // Positions run from 0 to twice the column length, the separator included. With 40 a column
    // that is 81 items, with breaks at 40 and 80, so the last item alone opens a third column.
    for (int32_t i = 1; i < 2 * perColumn + 1; ++i)
        EXPECT_EQ(menu.appendItem(("article " + std::to_string(i)).c_str()), i);
    EXPECT_EQ(menu.count(), 2 * perColumn + 1);
    for (int32_t i = 0; i < menu.count(); ++i) {
        const bool breaks =
            (GetMenuState(menu.getMenu(), static_cast<UINT>(i), MF_BYPOSITION) & MF_MENUBARBREAK) != 0;
        EXPECT_EQ(breaks, i == perColumn || i == 2 * perColumn) << i;
    }
    // The separator uses up a position but has command 0; the items after it have their position
    // as command here.
    EXPECT_EQ(GetMenuItemID(menu.getMenu(), 0), 0u); // the separator
    EXPECT_EQ(GetMenuItemID(menu.getMenu(), 1), 1u);
    EXPECT_EQ(GetMenuItemID(menu.getMenu(), 2), 2u);
}

TEST_F(IconButtonTest, AMenuAnswersTheChosenPositionOrNone)
{
    TMenu menu(AMenuList::kCheckCurrent);
    // Each line is an item's text, then "#" and its value.
    menu.addItems("Atlas#a\nChronologie#c\nDictionnaire#d\n");
    ASSERT_EQ(menu.count(), 3);
    // The find flag means exact here: prefixes only without it.
    struct Find
    {
        const char* text;
        int16_t after;
        bool exact;
        int16_t found;
    } finds[] = {{"Chrono", -1, false, 1}, {"Chrono", -1, true, -1}, {"Atlas", -1, true, 0},
                 {"Atlas", 0, true, -1},   {"D", 1, false, 2},       {"", -1, false, 0}};
    for (const Find& k : finds)
        EXPECT_EQ(menu.find(k.text, k.after, k.exact), k.found) << k.text << " " << k.after;
    bool checkedWhileUp = false;
    menu.select(1);
    // The callback runs while the menu is up, the only time the current item carries its check
    // mark. It answers with a command, which popUpAt() turns back into a position.
    vqtest::answerNextMenu([&](HWND, HMENU m) {
        checkedWhileUp = (GetMenuState(m, 1, MF_BYPOSITION) & MF_CHECKED) != 0;
        return GetMenuItemID(m, 2);
    });
    EXPECT_EQ(menu.popUpAt(ARect(10, 10, 50, 30)), 2);
    EXPECT_TRUE(checkedWhileUp);
    EXPECT_FALSE(GetMenuState(menu.getMenu(), 1, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_EQ(menu.selectedIndex(), 2);
    EXPECT_EQ(menu.getSelectedText(), AString("Dictionnaire"));
    EXPECT_EQ(menu.getItemValue(2), AString("d"));
    // Dismissed: none, and the current position stays.
    vqtest::answerNextMenu(0u);
    EXPECT_EQ(menu.popUpAtMouse(false), -1);
    EXPECT_EQ(menu.selectedIndex(), 2);
    // A greyed item cannot be chosen.
    menu.enableItem(0, false);
    vqtest::answerNextMenu(GetMenuItemID(menu.getMenu(), 0));
    // A refused choice gives the same answer as a dismissed menu.
    EXPECT_EQ(menu.popUpAtMouse(false), -1);
    // Removing keeps the values in step and brings the position back in range.
    EXPECT_EQ(menu.removeItem(1), 2);
    EXPECT_EQ(menu.removeItem(5), -1);
    EXPECT_EQ(menu.getItemValue(1), AString("d"));
    EXPECT_EQ(menu.selectedIndex(), 0);
    menu.removeAll();
    EXPECT_EQ(menu.count(), 0);
}

TEST_F(IconButtonTest, APopupButtonOpensItsMenuAtItsCornerAndSendsTheChoice)
{
    struct Case
    {
        uint16_t flags;
        bool right;
    } cases[] = {{AMenuList::kBottomLeft, false}, {AMenuList::kBottomRight, true}};
    // The buttons of earlier rounds stay in the window, so each one needs its own id for its
    // action.
    int16_t id = 20;
    for (const Case& k : cases) {
        auto* popup =
            initObject(new APopupButton(window, id, AResizeRect(ARect(60, 20, 76, 32)), 0, k.flags));
        window->addAction(60, actor, id, nullptr);
        popup->show();
        popup->setState(AClusterItem::kEnabled);
        popup->addItems("Imprimer\nCopier\n");
        drain();
        // All rounds share one actor, so the choices of the round before are dropped first.
        actor->fValues.clear();
        vqtest::answerNextMenu([](HWND, HMENU m) { return GetMenuItemID(m, 1); });
        APoint offset = popup->getWindowOffset();
        POINT press = vqtest::screenPoint(hwnd, offset.h + 4, offset.v + 4);
        vqtest::click(press.x, press.y);
        drain();
        // This has to stop the test, as back() on an empty list is undefined.
        ASSERT_FALSE(vqtest::shownMenus().empty());
        // The button is 16 x 12, so its bottom corners are at (0, 12) and (16, 12) from its own
        // origin.
        POINT corner = vqtest::screenPoint(hwnd, offset.h + (k.right ? 16 : 0), offset.v + 12);
        EXPECT_EQ(vqtest::shownMenus().back().at.x, corner.x);
        EXPECT_EQ(vqtest::shownMenus().back().at.y, corner.y);
        EXPECT_EQ(popup->selectedIndex(), 1);
        EXPECT_EQ(popup->getSelectedText(), AString("Copier"));
        EXPECT_EQ(actor->fValues, std::vector<int32_t>{1});
        EXPECT_FALSE(popup->isPressedLook());
        ++id;
    }
    // With an empty menu it is a plain picture button.
    auto* empty = initObject(new APopupButton(window, id, AResizeRect(ARect(100, 20, 116, 32)), 0, 0));
    empty->show();
    drain();
    // The record already holds the menus of the rounds above, so the check at the end compares
    // counts.
    const size_t menus = vqtest::shownMenus().size();
    APoint offset = empty->getWindowOffset();
    POINT press = vqtest::screenPoint(hwnd, offset.h + 4, offset.v + 4);
    vqtest::moveMouse(press.x, press.y);
    vqtest::mouseDown();
    drain();
    // The press is followed by a component tracker instead of opening a menu.
    EXPECT_NE(dynamic_cast<AComponentTracker*>(app->getTracker()), nullptr);
    vqtest::mouseUp();
    drain();
    EXPECT_EQ(vqtest::shownMenus().size(), menus);
}

} // namespace
