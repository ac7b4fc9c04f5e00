// Items and item clusters: the template properties of an item, its help selector and
// state word, registration under an id, the focus order of a cluster, help texts, the
// difference between taking the focus and being made to, static texts, tool bars and the
// windows of global clusters.
#include "fw_app_support.h"
#include "fw_loop_support.h"
#include "fw_template_support.h"

#include <filesystem>
#include <string>
#include <vector>

#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fview.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxchilds.h"
#include "framework/windows/wxframes.h"
#include "framework/windows/wxwins.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"

using fwtest::AppTest;

namespace {

const char kScript[] = R"(
environment 5 { background 10 20 30 }
environment 6 { font named "Arial" size 12 flags 3 }
environment 200 { background 40 50 60 }
strings 1500 { "7#Aide de sept" "sans marque" "8#Huit" "7#Aide plus tard" }
strings 999 { "7#Jamais" }
bitmap 1571 { bits 8 colours { "b" 0 0 255 } rows { "bb" "bb" } }
bitmap 710 { bits 8 colours { "r" 255 0 0 "g" 0 255 0 } rows { "rg" "gr" } }
)";

// An item that counts the state words it is told.
class TStateItem : public AAtomicItem
{
public:
    TStateItem(AComponent* parent, int16_t id, uint16_t flags)
        : AAtomicItem(parent, id, AResizeRect(ARect(10, 10, 60, 30)), 0, 1, "", flags)
    {
    }
    void stateChanged(uint16_t state) override
    {
        fTold.push_back(state);
        AAtomicItem::stateChanged(state);
    }
    std::vector<uint16_t> fTold;
};

// A component that stands for a scroll bar: it answers the scroll action of its control.
class TScrollBar : public AControl, public ANativeScrollAction
{
public:
    explicit TScrollBar(AComponent* parent) : AControl(parent, 50, AResizeRect(ARect(0, 0, 16, 100))) {}
    ~TScrollBar() override { delete fNative; }
    void attachToParent() override
    {
        AControl::attachToParent();
        fNative = new ANativeScrollBar(this, "", SBS_VERT, ARect(0, 0, 16, 100), true);
    }
    void detachFromParent() override
    {
        delete fNative;
        fNative = nullptr;
        AControl::detachFromParent();
    }
    ANativeHandler* nativeWindowRecord() override { return fNative; }
    void nativeHook() override { fNative = nullptr; }
    void nativeScroll(int16_t code, int16_t position) override { fCalls.push_back({code, position}); }

    ANativeControl* fNative = nullptr;
    std::vector<std::pair<int16_t, int16_t>> fCalls;
};

// An item that can be printed.
class TPrintable : public AClusterItem
{
public:
    explicit TPrintable(AComponent* parent, bool printable)
        : AClusterItem(parent, 0, AResizeRect(ARect(0, 0, 5, 5)))
    {
        if (printable)
            fItemFlags |= kPrintable;
    }
};

// A panel view that takes the focus and counts the presses that reach it.
class TPanel : public APanelView
{
public:
    explicit TPanel(AComponent* parent) : APanelView(parent, 70, AResizeRect(ARect(200, 100, 300, 200)))
    {
        fItemFlags |= kTabStop | kTakesFocus;
    }
    ACommand* doMouseDown(ALocatedPoint& event) override
    {
        fPresses.push_back(event.point());
        return APanelView::doMouseDown(event);
    }
    std::vector<APoint> fPresses;
};

class TVolumeApp : public fwtest::StartedApp
{
public:
    using StartedApp::StartedApp;
    void volumeRemoved(int16_t drive) override { fDrives.push_back(drive); }
    void discInserted(int16_t drive) override { fArrivals.push_back(drive); }
    std::vector<int16_t> fDrives;
    std::vector<int16_t> fArrivals;
};

class ItemTest : public fwtest::ScriptAppTest
{
protected:
    void SetUp() override
    {
        ScriptAppTest::SetUp();
        ASSERT_TRUE(start("VqItems", 0, 0, AApp::kTooltips));
        ASSERT_TRUE(useScript("items.vqr", kScript));
        window = initObject(
            new AWindow(app, 0, AResizeRect(ARect(40, 40, 440, 300)), "Items", "", 0x0D, 0, 0, 0, 0, 0));
        window->show();
        window->activateWindow(true);
    }

    AClusterItem* item(AComponent* parent, int16_t id, const char* attributes = "")
    {
        return initObject(new AClusterItem(parent, id, AResizeRect(ARect(0, 0, 20, 20)), 0, 1, attributes));
    }
};

TEST_F(ItemTest, PropertiesGiveTheItemItsOwnEnvironment)
{
    struct Case
    {
        const char* attributes;
        COLORREF background;
        bool hasFont;
        bool group;
    };
    const Case cases[] = {
        {"#background:0,0,0", 0x02000000, false, false},
        {"#background:300,0,0", 0x0200002C, false, false}, // 300 keeps its low 8 bits
        {"#background:153,204,204", 0x02CCCC99, false, false},
        {"#env:5#background:255,0,0", RGB(10, 20, 30), true, false}, // the resource wins
        {"#background:255,0,0#env:6", 0x020000FF, true, false},      // it sets no background
        {"#font:Arial,12,0#group", ADisplayEnv::kInherit, true, true},
        {"#group", ADisplayEnv::kInherit, false, true},
    };
    for (const Case& c : cases) {
        AClusterItem* it = item(window, 0, c.attributes);
        ADisplayEnv* env = it->getOwnEnv();
        if (c.background == ADisplayEnv::kInherit && !c.hasFont) {
            EXPECT_EQ(env, nullptr) << c.attributes;
        } else {
            ASSERT_NE(env, nullptr) << c.attributes;
            EXPECT_EQ(env->owner, it);
            if (c.background != ADisplayEnv::kInherit) {
                EXPECT_EQ(env->backColor, c.background) << c.attributes;
            }
            EXPECT_EQ(env->font != nullptr, c.hasFont) << c.attributes;
            EXPECT_EQ(env->textColor, ADisplayEnv::kInherit) << c.attributes;
            EXPECT_EQ(it->getDisplayEnv(), env);
        }
        EXPECT_EQ((it->getItemFlags() & AClusterItem::kGroupStart) != 0, c.group) << c.attributes;
        deleteObject(it);
    }
    // The font's value stops at the next property.
    AClusterItem* arial = item(window, 0, "#font:Arial,12,0#group");
    EXPECT_STREQ((*arial->getOwnEnv()->font)->getSpec().face.text(), "Arial");
    deleteObject(arial);
    // A colour without its commas is refused.
    EXPECT_THROW(item(window, 0, "#background:1,2"), AError);
    EXPECT_THROW(item(window, 0, "#background:12"), AError);
}

// The records of static items as the layout templates hold them: the item section, then
// each class's own section, every one closed by -1.
TEST_F(ItemTest, StaticItemsReadTheirTemplateRecords)
{
    auto load = [&](const fwtest::TemplateWriter& w) {
        ATemplateStream stream(w.bytes.data(), static_cast<int32_t>(w.bytes.size()));
        return loadComponentFrom(window, stream, 0);
    };
    // An environment property and help selector 0, on a plain static item.
    fwtest::TemplateWriter plain;
    plain.header().list(1).display("AStaticItem", 0, 0, 0, 20, 20);
    plain.s16(0).s16(0).text("#env:200").end().end().list(0);
    auto* item = objectCast<AStaticItem>(load(plain));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getCursorId(), 0);
    EXPECT_EQ(item->getHelpId(), 0); // the component id
    ASSERT_NE(item->getOwnEnv(), nullptr);
    EXPECT_EQ(item->getOwnEnv()->backColor, RGB(40, 50, 60));
    deleteObject(item);

    // A status caption: static item section, caption, flags 0.
    fwtest::TemplateWriter caption;
    caption.header().list(1).display("AStaticText", 4, 0, 0, 80, 20);
    caption.item().end().text("Status").s16(0).end().list(0);
    auto* text = objectCast<AStaticText>(load(caption));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getText().text(), "Status");
    EXPECT_EQ(text->getItemFlags() & 0xFF, 0);
    EXPECT_EQ(text->getFormat(), 0x0914);
    deleteObject(text);

    // A picture item names its picture by resource number and shows cell 0 of it.
    fwtest::TemplateWriter picture;
    picture.header().list(1).display("AStaticImage", 5, 0, 0, 20, 20);
    picture.item().end().s16(0).text("#1571").end().list(0);
    auto* image = objectCast<AStaticImage>(load(picture));
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->getText().text(), "#1571");
    EXPECT_NE(image->getPicture(), nullptr);
    EXPECT_EQ(image->getCell(), 0);
    deleteObject(image);

    // A section without its end marker is refused.
    fwtest::TemplateWriter broken;
    broken.header().list(1).display("AStaticText", 6, 0, 0, 80, 20);
    broken.item().end().text("Status").s16(0).s16(7).list(0);
    EXPECT_THROW(load(broken), AError);
}

TEST_F(ItemTest, TheHelpSelectorAndTheStateWord)
{
    AClusterItem* plain = item(window, 0);
    EXPECT_EQ(plain->getHelpId(), 105); // the class id
    auto* byId = initObject(new AClusterItem(window, 33, AResizeRect(ARect(0, 0, 5, 5)), 0, 0, ""));
    EXPECT_EQ(byId->getHelpId(), 33);
    auto* own = initObject(new AClusterItem(window, 34, AResizeRect(ARect(0, 0, 5, 5)), 0, 4321, ""));
    EXPECT_EQ(own->getHelpId(), 4321);

    auto* it = initObject(new TStateItem(window, 35, 0x9000));
    EXPECT_EQ(it->getItemFlags() & 0xF000, 0xB000); // tab stop, focus, follows the state
    it->fTold.clear();
    it->setState(it->getState());
    EXPECT_TRUE(it->fTold.empty());
    it->enable(true);
    EXPECT_EQ(it->getState() & 0xFF, 1);
    it->setState(5);
    it->enable(false);
    EXPECT_EQ(it->getState() & 0xFF, 6);
    EXPECT_FALSE(it->isEnabled()); // the state drives enabling
    window->setItemChecked(35, false);
    EXPECT_EQ(it->getState() & 0xFF, 2);
    EXPECT_EQ(it->fTold.size(), 4u);
    it->setItemFlags(0);
    EXPECT_EQ(it->getItemFlags() & 0xF000, 0x8000); // 0x8000 stays
    for (AComponent* c : std::vector<AComponent*>{plain, byId, own, it})
        deleteObject(c);
}

TEST_F(ItemTest, OnlyAPrintableItemOffersThePrintCommands)
{
    auto* plain = initObject(new TPrintable(window, false));
    auto* printable = initObject(new TPrintable(window, true));
    const int16_t saved = gOutputMode;
    for (int16_t mode : {0, 1}) {
        gOutputMode = mode;
        for (int16_t action : {17, 18, 19, 25}) {
            EXPECT_EQ(plain->commandStatus(action, nullptr), 2) << action;
            // The preview needs scaled output.
            int16_t expected = action == 19 && mode == 0 ? 2 : 1;
            EXPECT_EQ(printable->commandStatus(action, nullptr), expected) << action << " " << mode;
        }
    }
    gOutputMode = saved;
    deleteObject(printable);
    deleteObject(plain);
}

TEST_F(ItemTest, ItemsRegisterWithTheirNearestClusterUnderTheirId)
{
    AClusterItem* zero = item(window, 0);
    AClusterItem* seven = item(window, 7);
    auto* inner = initObject(new AItemCluster(window, 20, AResizeRect(ARect(0, 0, 100, 100))));
    AClusterItem* innerSeven = item(inner, 7); // same id in another cluster: fine
    AClusterItem* nine = item(inner, 9);
    EXPECT_EQ(window->getItem(0), nullptr);
    EXPECT_EQ(window->getItem(7), seven);
    EXPECT_EQ(window->getItem(20), inner);
    EXPECT_EQ(window->getItem(9), nullptr);
    EXPECT_EQ(inner->getItem(7), innerSeven);
    EXPECT_EQ(nine->getCluster(), inner);
    EXPECT_EQ(zero->getCluster(), nullptr);
    EXPECT_TRUE(window->hasItem(7));
    try {
        item(window, 7);
        ADD_FAILURE() << "a second item 7 was taken";
    } catch (const AError&) {
        EXPECT_STREQ(errorMessage, "Duplicate ClusterItem ID : 7");
    }
    EXPECT_EQ(window->getItem(7), seven);
    try {
        window->getItem(77, 1);
        ADD_FAILURE() << "a missing item 77 was found";
    } catch (const AError&) {
        EXPECT_STREQ(errorMessage, "invalid id 77");
    }
    EXPECT_EQ(window->getItem(77, 0), nullptr);

    // The default item goes with its item; id 0 clears it.
    window->setDefaultItem(7);
    EXPECT_EQ(window->getDefaultItem(), seven);
    EXPECT_EQ(seven->getState() & AClusterItem::kDefault, AClusterItem::kDefault);
    window->setDefaultItem(0);
    EXPECT_EQ(window->getDefaultItem(), nullptr);
    EXPECT_EQ(seven->getState() & AClusterItem::kDefault, 0);
    window->setDefaultItem(7);
    deleteObject(seven);
    EXPECT_EQ(window->getDefaultItem(), nullptr);
    EXPECT_FALSE(window->hasItem(7));
    EXPECT_THROW(window->setDefaultItem(7), AError);
    deleteObject(inner);
    deleteObject(zero);
}

// The window's table reaches the window's own items by id, and no nested cluster's.
TEST_F(ItemTest, AWindowsTableActsOnItsOwnItemsById)
{
    AClusterItem* seven = item(window, 7);
    auto* inner = initObject(new AItemCluster(window, 20, AResizeRect(ARect(0, 0, 100, 100))));
    AClusterItem* nine = item(inner, 9);
    ALocalActionTable* table = static_cast<ALocalOwner*>(window)->localTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(static_cast<AActionTable*>(table), window->getActionHandler());

    auto* label =
        initObject(new AStaticText(window, 8, AResizeRect(ARect(0, 0, 80, 20)), 0, 1, "", "Six", 0));
    table->setItemText(8, "Sept");
    EXPECT_STREQ(label->getText().text(), "Sept");
    EXPECT_STREQ(table->getItemText(8).text(), "Sept");
    table->disableItem(7);
    EXPECT_EQ(table->getItemState(7) & AClusterItem::kEnabled, 0);
    table->enableItem(7);
    EXPECT_NE(seven->getState() & AClusterItem::kEnabled, 0);
    table->checkItem(7, true);
    EXPECT_NE(seven->getState() & AClusterItem::kChecked, 0);
    table->setDefaultItem(7);
    EXPECT_EQ(window->getDefaultItem(), seven);
    EXPECT_TRUE(table->hasItem(7));
    EXPECT_FALSE(table->hasItem(9)) << "an item of a nested cluster is that cluster's";
    EXPECT_TRUE(static_cast<AItemOwner*>(inner)->hasItem(9));
    deleteObject(label);
    deleteObject(nine);
    deleteObject(inner);
    deleteObject(seven);
}

TEST_F(ItemTest, TheFocusOrderIsTheRegistrationOrderOfTabStops)
{
    auto make = [&](AComponent* parent, int16_t id, uint16_t flags) {
        auto* it = initObject(new TStateItem(parent, id, flags));
        it->enable(true);
        it->show();
        return it;
    };
    TStateItem* a = make(window, 1, 0x1000);
    TStateItem* b = make(window, 2, 0x2000); // takes the focus, no tab stop
    TStateItem* c = make(window, 3, 0x1000);
    auto* inner = initObject(new AItemCluster(window, 4, AResizeRect(ARect(0, 0, 100, 100))));
    inner->show();
    TStateItem* d = make(inner, 5, 0x1000);
    TStateItem* disabled = make(window, 6, 0x9000); // its state drives its enabling
    disabled->enable(false);
    drain();
    EXPECT_FALSE(disabled->canTakeFocus());

    EXPECT_EQ(window->countTabStops(), 3); // a, c, disabled; the cluster's item is its own
    EXPECT_EQ(window->firstTabStop(), a);
    EXPECT_EQ(window->nextFocusItemWrapped(a, false), c);
    EXPECT_EQ(window->nextFocusItemWrapped(c, false), d);
    EXPECT_EQ(window->nextFocusItemWrapped(d, false), nullptr);
    EXPECT_EQ(window->nextFocusItemWrapped(d, true), a);
    EXPECT_EQ(window->previousFocusItemWrapped(a, false), nullptr);
    EXPECT_EQ(window->previousFocusItemWrapped(a, true), d);
    EXPECT_EQ(window->previousFocusItemWrapped(d, false), c);

    // Without tab stops the first item that takes the focus at all comes first.
    for (TStateItem* t : {a, c, d})
        t->setItemFlags(0x2000);
    EXPECT_EQ(window->firstTabStop(), nullptr);
    EXPECT_EQ(window->firstFocusItem(), a);
    a->setItemFlags(0);
    EXPECT_EQ(window->firstFocusItem(), b);

    // Tab in the window follows the same order.
    for (TStateItem* t : {a, b, c, d})
        t->setItemFlags(0x1000);
    a->becomeTarget(true);
    drain();
    AKeyEvent tab(VK_TAB, 0, 1);
    tab.fModifiers = 0;
    window->handleKeyEvent(tab);
    EXPECT_EQ(app->getTarget(), b);
    for (TStateItem* t : {d, disabled, c, b, a})
        deleteObject(t);
    deleteObject(inner);
}

// A pane hidden under the target (the screen changed) hands it to the first field still
// shown, as a window's first field takes it when the window opens; the window itself
// holds it only when no field is left.
TEST_F(ItemTest, AHiddenTargetPassesToTheFirstFieldStillShown)
{
    auto make = [&](AComponent* parent, int16_t id) {
        auto* it = initObject(new TStateItem(parent, id, 0x1000));
        it->enable(true);
        it->show();
        return it;
    };
    auto* pane = initObject(new AItemCluster(window, 20, AResizeRect(ARect(0, 0, 100, 100))));
    pane->show();
    TStateItem* hidden = make(pane, 21);
    TStateItem* first = make(window, 22);
    TStateItem* second = make(window, 23);
    drain();
    ASSERT_EQ(hidden->becomeTarget(true), 1);
    drain();
    pane->hide();
    drain();
    EXPECT_EQ(app->getTarget(), first);

    // The first field itself going: the next one takes over.
    first->hide();
    drain();
    EXPECT_EQ(app->getTarget(), second);

    second->hide();
    drain();
    EXPECT_EQ(app->getTarget(), window);
    for (TStateItem* t : {second, first, hidden})
        deleteObject(t);
    deleteObject(pane);
}

TEST_F(ItemTest, TakingTheFocusNeedsTheItemShownAndEnabledBeingMadeToDoesNot)
{
    auto* it = initObject(new TStateItem(window, 8, 0x2000));
    it->enable(true);
    it->show();
    drain();
    EXPECT_TRUE(it->canTakeFocus());
    EXPECT_TRUE(it->canBeTarget());
    EXPECT_TRUE(it->mayBecomeTarget());
    it->hide();
    drain();
    EXPECT_FALSE(it->canTakeFocus());
    EXPECT_FALSE(it->canBeTarget());
    EXPECT_TRUE(it->mayBecomeTarget());
    // The application waits for it rather than refusing.
    EXPECT_EQ(app->setTarget(it, false), 2);
    it->setItemFlags(0);
    EXPECT_FALSE(it->mayBecomeTarget());
    EXPECT_EQ(app->setTarget(it, false), 0);
    drain();
    deleteObject(it);
}

TEST_F(ItemTest, HelpTextsComeFromTheClustersStringList)
{
    auto* cluster = initObject(new AItemCluster(window, 30, AResizeRect(ARect(0, 0, 200, 100)), 0, 1500, ""));
    auto* seven = initObject(new AClusterItem(cluster, 7, AResizeRect(ARect(10, 10, 50, 30)), 0, 0, ""));
    auto* eight = initObject(new AClusterItem(cluster, 8, AResizeRect(ARect(60, 10, 90, 30)), 0, 0, ""));
    EXPECT_STREQ(cluster->getItemHelpById(7).text(), "Aide plus tard"); // the later one
    EXPECT_STREQ(eight->getHelp().text(), "Huit");
    AHelpInfo info = seven->getHelpInfo(APoint(3, 4));
    EXPECT_EQ(info.fValid, 1);
    EXPECT_STREQ(info.fText.text(), "Aide plus tard");
    EXPECT_EQ(info.fArea, seven->getLocalBounds());
    EXPECT_EQ(info.fOwner, seven);
    // A text for a point has an empty area there.
    seven->setHelp("Ici", 1);
    info = seven->getHelpInfo(APoint(3, 4));
    EXPECT_EQ(info.fArea, ARect(3, 4, 3, 4));
    EXPECT_EQ(info.fKind, 0);
    // An empty text removes it.
    cluster->setItemHelpById(7, "");
    EXPECT_STREQ(seven->getHelp().text(), "");
    EXPECT_EQ(seven->getHelpInfo(APoint(0, 0)).fValid, 0);
    // A cluster numbered below 1000 loads nothing.
    auto* low = initObject(new AItemCluster(window, 31, AResizeRect(ARect(0, 0, 10, 10)), 0, 999, ""));
    auto* lowSeven = initObject(new AClusterItem(low, 7, AResizeRect(ARect(0, 0, 5, 5)), 0, 0, ""));
    EXPECT_STREQ(lowSeven->getHelp().text(), "");
    for (AComponent* c : std::vector<AComponent*>{lowSeven, low, eight, seven, cluster})
        deleteObject(c);
}

TEST_F(ItemTest, StaticTextsTakeTheirAlignmentFromTheirFlagsOrTheEnvironment)
{
    struct Case
    {
        uint16_t flags;
        const char* attributes;
        int16_t format;
    };
    const Case cases[] = {
        {0, "", 0x0914},       {1, "", 0x0916},
        {2, "", 0x0915},       {3, "", 0x0915}, // centring wins over the right
        {0, "#env:6", 0x0915},                  // the environment's value, 3
        {1, "#env:6", 0x0916},                  // the item's own bits first
    };
    for (const Case& c : cases) {
        auto* text = initObject(new AStaticText(window, 0, AResizeRect(ARect(0, 0, 80, 20)), 0, 1,
                                                c.attributes, "Texte", c.flags));
        EXPECT_EQ(text->getFormat(), c.format) << c.flags << " " << c.attributes;
        EXPECT_NE(text->getFont(), nullptr);
        deleteObject(text);
    }
    // Measuring to the widest line: the empty line between two does not count.
    auto* text = initObject(
        new AStaticText(window, 0, AResizeRect(ARect(0, 0, 80, 20)), 0, 1, "", "abc\r\n\r\nde", 0));
    ATextExtent abc;
    {
        AMeasureDisplayLock lock(text);
        abc = (*text->getFont())->measureText("abc", 3);
    }
    APoint size = text->measure(APoint(80, 20), true);
    EXPECT_EQ(size.h, std::max<int32_t>(5, abc.width + 5));
    EXPECT_GT(size.v, 0);
    deleteObject(text);
}

// A caption wraps only where two lines fit; less height gives one line centred in it, drawn
// past the item's edges unless the line is taller than the item, when it is clipped.
TEST_F(ItemTest, AStaticTextWrapsOnlyWhereTwoLinesFit)
{
    HWND hwnd = window->getHwnd();
    int32_t h = 0, ascent = 0, word = 0;
    auto* probe = initObject(new AStaticText(window, 0, AResizeRect(ARect(0, 0, 80, 20)), 0, 1, "", "", 0));
    {
        AMeasureDisplayLock lock(probe);
        ATextExtent extent = (*probe->getFont())->measureText("MMMM", 4);
        h = extent.metrics.ascent + extent.metrics.descent + extent.metrics.leading;
        ascent = extent.metrics.ascent;
        word = extent.width;
    }
    deleteObject(probe);
    ASSERT_GT(h, 6);
    const int32_t width = word + 2; // one word a line
    // Ink in columns [x0, x1) and rows [y0, y1) of the window.
    auto inked = [&](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
        for (int32_t y = std::max(0, y0); y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                if (vqtest::clientPixel(hwnd, x, y) != RGB(255, 255, 255))
                    return true;
        return false;
    };
    const struct
    {
        int32_t height;
        bool secondRow, pastRight, pastBottom;
        const char* why;
    } cases[] = {
        {2 * h, true, false, false, "two lines fit: wrapped"},
        {2 * h - 1, false, true, false, "one line, not clipped"},
        {h - 6, false, false, true, "a line taller than the item: centred and clipped"},
    };
    for (const auto& c : cases) {
        auto* text = initObject(
            new AStaticText(window, 0, AResizeRect(ARect(0, 0, width, c.height)), 0, 1, "", "MMMM MMMM", 0));
        ARegion whole(window->getLocalBounds());
        {
            // Drawn straight into the window, which clips nothing of it.
            AWindowDisplayLock lock(window, &whole);
            gGraphicSystem->currentContext()->fillRect(window->getLocalBounds(), RGB(255, 255, 255));
            EXPECT_TRUE(text->draw(text->getLocalBounds()));
        }
        // Below the baseline of a line centred in the height, a second line's capitals.
        EXPECT_EQ(inked(0, width, (c.height - h) / 2 + ascent + 1, h + ascent), c.secondRow) << c.why;
        EXPECT_EQ(inked(width, width + word, 0, 2 * h), c.pastRight) << c.why;
        // The rectangle grows by (h - height) / 2 above and below: clipped there.
        if (c.pastBottom)
            EXPECT_FALSE(inked(0, width + word, c.height + (h - c.height) / 2, 2 * h)) << c.why;
        deleteObject(text);
    }
}

// An adornment's shape: 0 frames the item, a shape with bit 0x1 is a line along its top,
// any other one a line down its left side.
TEST_F(ItemTest, AnAdornmentDrawsTheShapeOfItsLowBits)
{
    const struct
    {
        uint16_t shape;
        bool top, left, right;
    } cases[] = {
        {0, true, true, true}, {1, true, false, false}, {3, true, false, false}, {2, false, true, false}};
    HWND hwnd = window->getHwnd();
    for (const auto& c : cases) {
        auto* adornment =
            initObject(new AAdornment(window, 0, AResizeRect(ARect(100, 100, 140, 120)), c.shape));
        adornment->show();
        window->invalidate();
        drain();
        const APoint at = adornment->getWindowOffset();
        auto inked = [&](int32_t x, int32_t y) {
            return vqtest::clientPixel(hwnd, at.h + x, at.v + y) != window->getBackgroundColor();
        };
        EXPECT_EQ(inked(20, 0), c.top) << c.shape;
        EXPECT_EQ(inked(0, 10), c.left) << c.shape;
        EXPECT_EQ(inked(39, 10), c.right) << c.shape;
        EXPECT_FALSE(inked(20, 10)) << c.shape;
        deleteObject(adornment);
    }
}

TEST_F(ItemTest, APictureDrawsOneCellOrTilesItOnMultiplesOfItsSize)
{
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    for (int16_t tile : {0, 1}) {
        auto* picture =
            initObject(new AStaticImage(window, 0, AResizeRect(ARect(100, 100, 140, 140)), "#710", 0));
        picture->setTile(tile);
        picture->show();
        picture->invalidate();
        drain();
        HWND hwnd = window->getHwnd();
        EXPECT_EQ(vqtest::clientPixel(hwnd, 100, 100), red);
        EXPECT_EQ(vqtest::clientPixel(hwnd, 101, 100), green);
        EXPECT_EQ(vqtest::clientPixel(hwnd, 101, 101), red);
        if (tile) {
            EXPECT_EQ(vqtest::clientPixel(hwnd, 102, 100), red);
            EXPECT_EQ(vqtest::clientPixel(hwnd, 139, 138), green);
        } else {
            EXPECT_NE(vqtest::clientPixel(hwnd, 102, 100), red);
            EXPECT_NE(vqtest::clientPixel(hwnd, 139, 138), green);
        }
        // No reference, no picture: the ground shows.
        picture->setText(AString(""));
        EXPECT_EQ(picture->getPicture(), nullptr);
        deleteObject(picture);
    }
}

// Frames of a damaged template are stored within the bounds the placement arithmetic
// takes: the picture can still be changed, made opaque and redrawn.
TEST_F(ItemTest, AFrameFarOutIsStoredWithinBounds)
{
    struct Case
    {
        ARect frame;
    } cases[] = {
        {ARect(0, INT32_MIN + 3, 20, 20)},
        {ARect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX)},
        {ARect(INT32_MAX - 1, 0, INT32_MAX, 10)},
        {ARect(INT32_MIN, 0, 20, 20)}, // the default position's marker with no size that fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.top);
        auto* picture = initObject(new AStaticImage(window, 0, AResizeRect(c.frame), "#710", 0));
        picture->show();
        picture->setText(AString("#710"));
        picture->setOpaque(true);
        picture->invalidate();
        drain();
        const ARect stored = picture->getFrame();
        for (int32_t edge : {stored.left, stored.top, stored.right, stored.bottom})
            EXPECT_LE(std::abs(static_cast<int64_t>(edge)), kFarthestPixel);
        EXPECT_GE(picture->getSize().h, 0);
        EXPECT_GE(picture->getSize().v, 0);
        deleteObject(picture);
    }
    // The system's default position keeps its marker and its size.
    const ARect atDefault(INT32_MIN, INT32_MIN, INT32_MIN + 300, INT32_MIN + 200);
    EXPECT_EQ(boundedFrame(atDefault), atDefault);
}

TEST_F(ItemTest, AViewsOwnWindowHandsFocusAndClicksToTheView)
{
    auto* panel = initObject(new TPanel(window));
    panel->enable(true);
    panel->show();
    drain();
    HWND hwnd = panel->getHwnd();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_NE(hwnd, window->getHwnd());
    POINT p = vqtest::screenPoint(hwnd, 12, 7);
    vqtest::click(p.x, p.y);
    drain();
    ASSERT_EQ(panel->fPresses.size(), 1u);
    EXPECT_EQ(panel->fPresses[0], APoint(12, 7)); // in the view's own coordinates
    EXPECT_EQ(app->getTarget(), panel);
    EXPECT_EQ(GetFocus(), hwnd);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETDLGCODE, 0, 0), panel->dialogCode());
    deleteObject(panel);
}

// A view in a cluster keeps every key while it has no other tab stop beside it; with more
// than one, Tab and the dialog keys are the cluster's. A window always has a current item.
TEST_F(ItemTest, AViewLeavesTheDialogKeysWhereTabHasSomewhereToGo)
{
    auto* cluster = initObject(new AItemCluster(window, 20, AResizeRect(ARect(0, 0, 400, 260))));
    auto* panel = initObject(new APanelView(cluster, 70, AResizeRect(ARect(200, 100, 300, 200))));
    cluster->show();
    panel->show();
    drain();
    HWND hwnd = panel->getHwnd();
    ASSERT_NE(hwnd, nullptr);
    auto tabStop = [&](AComponent* parent, int16_t id) {
        return initObject(
            new AAtomicItem(parent, id, AResizeRect(ARect(0, 0, 20, 20)), 0, 1, "", AClusterItem::kTabStop));
    };
    const LRESULT all = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    EXPECT_EQ(SendMessageA(hwnd, WM_GETDLGCODE, 0, 0), all);
    AAtomicItem* first = tabStop(cluster, 71);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETDLGCODE, 0, 0), all);
    AAtomicItem* second = tabStop(cluster, 72);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    deleteObject(second);
    EXPECT_EQ(SendMessageA(hwnd, WM_GETDLGCODE, 0, 0), all);
    deleteObject(first);
    deleteObject(cluster);
    // Straight in the window, which has a current item.
    auto* alone = initObject(new APanelView(window, 70, AResizeRect(ARect(200, 100, 300, 200))));
    alone->show();
    drain();
    ASSERT_NE(window->getCurrentItem(), nullptr);
    EXPECT_EQ(SendMessageA(alone->getHwnd(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
    deleteObject(alone);
}

TEST_F(ItemTest, ToolBarsChooseTheirWindowFromTheirFlags)
{
    auto* both = initObject(new AToolBar(nullptr, 0, AResizeRect(ARect(20, 20, 220, 50)), "Outils", 0x3));
    HWND hwnd = both->getHwnd();
    ASSERT_NE(hwnd, nullptr);
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    EXPECT_TRUE(style & WS_BORDER);
    EXPECT_FALSE((style & WS_CAPTION) == WS_CAPTION); // the border wins
    EXPECT_EQ(both->getParent(), app);
    // An uncaptioned bar stays enabled.
    both->enableNative(false);
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    // Not the application's bar: closing answers its deletion.
    ACommand* command = both->close();
    EXPECT_FALSE(both->isShown());
    ASSERT_NE(objectCast<ADeleteComponentCmd>(command), nullptr);
    AComponent::doCommand(command);
    app->processPending();
    EXPECT_FALSE(IsWindow(hwnd));

    auto* captioned = initObject(
        new AToolBar(nullptr, 0, AResizeRect(ARect(20, 20, 220, 50)), "Palette", AToolBar::kCaptionPalette));
    style = static_cast<DWORD>(GetWindowLongA(captioned->getHwnd(), GWL_STYLE));
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_TRUE(style & WS_SYSMENU);
    deleteObject(captioned);
}

TEST_F(ItemTest, ALocalClusterShowsItsParentsGroundUnlessItHasItsOwn)
{
    auto* plain = initObject(new ALocalCluster(window, 60, AResizeRect(ARect(0, 0, 50, 50))));
    auto* coloured = initObject(
        new ALocalCluster(window, 61, AResizeRect(ARect(0, 0, 50, 50)), 0, 1, "#background:1,2,3"));
    EXPECT_FALSE(plain->hasFlag(ADisplayComponent::kOpaque));
    EXPECT_TRUE(coloured->hasFlag(ADisplayComponent::kOpaque));
    EXPECT_TRUE(window->hasFlag(ADisplayComponent::kOpaque)); // a window erases its own
    deleteObject(coloured);
    deleteObject(plain);
}

TEST_F(ItemTest, AGlobalClusterIsEnabledWithItsWholeSubtree)
{
    auto* bar = initObject(new AStatusBar(nullptr, 0, AResizeRect(ARect(0, 0, 200, 20))));
    auto* text =
        initObject(new AStaticText(bar, 3, AResizeRect(ARect(2, 2, 100, 18)), 0, 1, "", "Pr\xEAt", 0));
    bar->setClusterEnabled(true);
    EXPECT_TRUE(bar->hasFlag(ADisplayComponent::kActive));
    EXPECT_TRUE(text->hasFlag(ADisplayComponent::kActive));
    bar->setClusterEnabled(false);
    EXPECT_FALSE(bar->hasFlag(ADisplayComponent::kActive));
    EXPECT_FALSE(text->hasFlag(ADisplayComponent::kActive));
    EXPECT_FALSE(bar->isEnabled());
    // Closing any global cluster hides it and answers its deletion.
    ACommand* command = bar->close();
    EXPECT_FALSE(bar->isShown());
    EXPECT_NE(objectCast<ADeleteComponentCmd>(command), nullptr);
    AComponent::doCommand(command);
    app->processPending();
}

TEST_F(ItemTest, ClusterWindowsNeverTakeTheActivationAndLetTheClusterDecideClosing)
{
    // The help box of the tooltips is already one floating window.
    const int32_t before = app->getAppFrame() ? app->getAppFrame()->floatingWindowCount() : 0;
    auto* bar = initObject(new AToolBar(nullptr, 0, AResizeRect(ARect(20, 20, 220, 50)), "Palette", 0x1));
    HWND hwnd = bar->getHwnd();
    EXPECT_EQ(SendMessageA(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0), MA_NOACTIVATE);
    EXPECT_EQ(app->getAppFrame() ? app->getAppFrame()->floatingWindowCount() : 1, before + 1);
    // WM_CLOSE asks the bar, which hides itself and is deleted by its command.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    app->processPending();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(AppTest, AVolumeRemovalGivesTheDriveOfTheHighestUnit)
{
    auto* volumes = new TVolumeApp("VqVolumes", 0, 0, 0);
    app = volumes;
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    ASSERT_TRUE(app->canStart());
    initObject(static_cast<AObject*>(app));
    auto* bar = initObject(new AStatusBar(nullptr, 0, AResizeRect(ARect(0, 0, 200, 20))));
    struct Case
    {
        WPARAM event;
        DWORD type;
        DWORD mask;
        int16_t drive;   // removed; 0: none
        int16_t arrived; // 0: none
    };
    const Case cases[] = {
        {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 0x8, 4, 0}, // D
        {DBT_DEVICEREMOVEPENDING, DBT_DEVTYP_VOLUME, 0x9, 4, 0},  // A and D: the highest
        {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 0x1, 1, 0}, // A
        {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 0x80000000, 32, 0},
        {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, 0, 0, 0}, // no drive
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, 0x8, 0, 4},      // an arrival
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, 0x600000, 0, 23},
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, 0, 0, 0}, // no drive
        {DBT_DEVICEARRIVAL, 3, 0x8, 0, 0},               // not a volume
        {DBT_DEVICEREMOVECOMPLETE, 3, 0x8, 0, 0},        // not a volume
        {0x8006, DBT_DEVTYP_VOLUME, 0x8, 0, 0},          // another event
    };
    for (const Case& c : cases) {
        volumes->fDrives.clear();
        volumes->fArrivals.clear();
        DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), c.type, 0, c.mask, 0};
        SendMessageA(bar->getHwnd(), WM_DEVICECHANGE, c.event, reinterpret_cast<LPARAM>(&volume));
        EXPECT_EQ(volumes->fDrives, c.drive ? std::vector<int16_t>{c.drive} : std::vector<int16_t>{})
            << std::hex << c.event << " " << c.mask;
        EXPECT_EQ(volumes->fArrivals, c.arrived ? std::vector<int16_t>{c.arrived} : std::vector<int16_t>{})
            << std::hex << c.event << " " << c.mask;
    }
    // A disc put into a drive reaches the application through the posted notice.
    volumes->fArrivals.clear();
    const std::string disc = ::testing::TempDir() + "vq_arrival_disc";
    std::filesystem::create_directories(disc);
    ASSERT_TRUE(VqInsertDisc('V', disc.c_str(), "DISC"));
    EXPECT_TRUE(VqFindDrive('V', nullptr));
    EXPECT_FALSE(VqInsertDisc('Z', disc.c_str(), "DISC")) << "Z: is the system's";
    EXPECT_FALSE(VqInsertDisc('W', "", "DISC")) << "no folder";
    fwtest::drainApp(app);
    EXPECT_EQ(volumes->fArrivals, std::vector<int16_t>{22});
    ASSERT_TRUE(VqWithdrawDisc('V'));
    fwtest::drainApp(app);
    EXPECT_EQ(volumes->fArrivals, std::vector<int16_t>{22}) << "a removal is no arrival";
    std::filesystem::remove(disc);
    deleteObject(bar);
}

TEST_F(ItemTest, TheWindowTableHandsOutTooltipTextsScrollActionsAndPalettes)
{
    app->helpRecord() = AHelpInfo(ARect(0, 0, 10, 10), "Aide du bouton", nullptr, 0);
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, 0, 0, 0, 10, 10, window->getHwnd(), nullptr,
                               nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = tip;
    info.hdr.code = static_cast<UINT>(TTN_NEEDTEXTA);
    EXPECT_EQ(SendMessageA(window->getHwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.lpszText, app->helpRecord().fText.text());
    EXPECT_EQ(SendMessageA(tip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
    DestroyWindow(tip);

    auto* bar = initObject(new TScrollBar(window));
    HWND control = bar->fNative->getHandle();
    SendMessageA(window->getHwnd(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 77),
                 reinterpret_cast<LPARAM>(control));
    SendMessageA(window->getHwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 77),
                 reinterpret_cast<LPARAM>(control));
    ASSERT_EQ(bar->fCalls.size(), 2u);
    EXPECT_EQ(bar->fCalls[0], (std::pair<int16_t, int16_t>{SB_LINEDOWN, 0})); // no position
    EXPECT_EQ(bar->fCalls[1], (std::pair<int16_t, int16_t>{SB_THUMBPOSITION, 77}));
    deleteObject(bar);

    // A true-colour screen maps no palette: the request is answered, with no change.
    EXPECT_EQ(SendMessageA(window->getHwnd(), WM_QUERYNEWPALETTE, 0, 0), 0);
}

} // namespace
