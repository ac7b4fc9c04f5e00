// Layer views: registration and the display flags it hands out, the sharing out of
// events, metrics, scrolling, trackers and printing among the layers, and a layer view
// printed to the PDF printer whose pages match the screen at the printer's scale.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "fw_support.h"
#include "fw_window_support.h"
#include "support/command_output.h"
#include "support/tempdir.h"

#include "framework/components/flayers.h"
#include "framework/controls/fscroll.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/printing/fprinting.h"

using namespace fwtest;

namespace {

// A layer whose answers the test sets, and which logs what reaches it.
class TLayer : public AViewLayer
{
public:
    TLayer(AComponent* view, std::string name) : AViewLayer(view, 0, gFillFrame), fName(std::move(name)) {}
    int16_t verticalLineStep() override { return fLineStep; }
    ACommand* handleKeyEvent(AKeyEvent&) override
    {
        callLog().add("key " + fName);
        // Passing the key through lets the view offer it to the next layer down, while
        // gNoChangeCommand ends the round.
        return fTakesKeys ? gNoChangeCommand : gPassThroughCommand;
    }
    ATracker* createTracker(ALocatedPoint& e) override
    {
        // Null declines the click, and the view then tries the layer below.
        return fTracks ? AViewLayer::createTracker(e) : nullptr;
    }
    int16_t getFirstPrintPage() override { return fFirstPage; }
    // Overrides the whole page printing, so the log shows which layers were called and in what
    // order, and nothing is drawn.
    void printPage(const ARect&, int16_t page, int16_t) override
    {
        callLog().add("print " + fName + " " + std::to_string(page));
    }
    void trackBegin(ATracker*) override { callLog().add("begin " + fName); }
    ACommand* trackEnd(ATracker*) override
    {
        callLog().add("end " + fName);
        return gNoChangeCommand;
    }
    bool stopsLayerSearch() override
    {
        // Logged before the answer is given, so layers that decline show up in the log as well.
        callLog().add("search " + fName);
        return fStops;
    }
    // A layer that takes every move, as a text shows its pointer.
    ACommand* doMouseMove(ALocatedPoint&) override
    {
        return fTakesMoves ? gNoChangeCommand : gPassThroughCommand;
    }
    void willScroll(AScrollState*) override { callLog().add("will " + fName); }
    void didScroll(AScrollState*) override { callLog().add("did " + fName); }

    std::string fName;
    // -1 means the layer has no answer and the question goes to the next layer up.
    int16_t fLineStep = -1;
    bool fTakesKeys = false;
    bool fTracks = true;
    int16_t fFirstPage = 0;
    bool fStops = false;
    bool fTakesMoves = false;
};

class LayersTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because the window is built on app.
        FrameworkTest::SetUp();
        window = new TestWindow(app, 200, 100);
        scroller = initObject(new AScroller(window->view, 0, AResizeRect(ARect(0, 0, 200, 100))));
        view = initObject(new ALayerView(scroller, 0, AResizeRect(ARect(0, 0, 200, 100))));
        // The content is larger than the 200 by 100 frame in both directions, so there is
        // something to scroll to.
        view->setContentSize(APoint(400, 1000));
        scroller->setView(view);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the window goes while the framework below it is
        // still up.
        delete window;
        FrameworkTest::TearDown();
    }
    // A layer registers with the view as it is made, so the order of these calls is the stacking
    // order and the first layer made is the bottom one.
    TLayer* addLayer(const std::string& name) { return initObject(new TLayer(view, name)); }

    TestWindow* window = nullptr;
    AScroller* scroller = nullptr;
    ALayerView* view = nullptr;
};

TEST_F(LayersTest, LayersRegisterInOrderAndOnlyTheBottomOneErases)
{
    // Set before any layer exists, so the layers must pick the flag up when they register. The
    // transparent setting below is changed afterwards and tests the other way.
    view->setRedrawFromAncestor(true);
    TLayer* bottom = addLayer("bottom");
    TLayer* top = addLayer("top");
    EXPECT_EQ(view->layerCount(), 2);
    EXPECT_EQ(view->getLayer(0), bottom);
    EXPECT_EQ(view->getLayer(1), top);
    // An index outside 0 to count - 1 answers null and raises no assertion.
    EXPECT_EQ(view->getLayer(-1), nullptr);
    EXPECT_EQ(view->getLayer(2), nullptr);
    EXPECT_EQ(bottom->getOwnerView(), view);
    // Only the bottom layer may be opaque. A higher one that erased its background would wipe out
    // what the layers below had drawn.
    EXPECT_TRUE(bottom->hasFlag(ADisplayComponent::kOpaque));
    EXPECT_FALSE(top->hasFlag(ADisplayComponent::kOpaque));
    EXPECT_TRUE(bottom->hasFlag(ADisplayComponent::kRedrawFromAncestor));
    EXPECT_TRUE(top->hasFlag(ADisplayComponent::kRedrawFromAncestor));
    view->setTransparent(true);
    EXPECT_TRUE(bottom->hasFlag(ADisplayComponent::kTransparent));
    EXPECT_FALSE(top->hasFlag(ADisplayComponent::kTransparent));
    TLayer* later = addLayer("later");
    // A layer that registers after the change takes over the view's setting although it is not at
    // the bottom, whereas the top layer, registered earlier, was left as it was.
    EXPECT_TRUE(later->hasFlag(ADisplayComponent::kTransparent));
    // A layer that leaves the view is forgotten; one never registered changes nothing.
    view->forgetDescendant(top);
    EXPECT_EQ(top->getOwnerView(), nullptr);
    // Bottom and later remain of the three layers.
    EXPECT_EQ(view->layerCount(), 2);
    view->forgetDescendant(top);
    EXPECT_EQ(view->layerCount(), 2);
    // Layers share the view's origin and content size.
    view->scrollTo(APoint(0, 100));
    EXPECT_EQ(bottom->getOrigin(), APoint(0, 100));
    EXPECT_EQ(bottom->getContentSize(), APoint(400, 1000));
    // A layer reads its origin from its owner view, so once it has none the call ends in an
    // assertion.
    EXPECT_EQ(assertionOf([&] { top->getOrigin(); }), "flayers:330");
}

// The view's automatic-scroll zone scrolls toward the edge the pointer hovers over a
// layer that takes the moves itself, and stops once the pointer has left.
TEST_F(LayersTest, TheViewsZoneSeesThePointerOverItsLayers)
{
    TLayer* layer = addLayer("text");
    // The layer answers the move itself, so the zone has to learn of the pointer although the
    // event stops at the layer.
    layer->fTakesMoves = true;
    scroller->show();
    view->show();
    layer->show();
    app->processPending();
    // The zone reaches 10 in from the edges of the 200 by 100 view: (100, 50) lies well inside,
    // while (100, 95) is within 10 of the bottom.
    view->setAutoScrollZone(APoint(10, 10), 600, false);
    AAutoScrollZone* zone = view->getAutoScrollZone();
    // SendMessageA returns only after the window has handled the message, so the zone can be
    // checked on the next line.
    SendMessageA(window->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 50));
    EXPECT_EQ(zone->timerId(), 0);
    // The bottom edge: the content goes on below.
    SendMessageA(window->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 95));
    EXPECT_NE(zone->timerId(), 0);
    EXPECT_NE(zone->direction(), 0);
    // No hover component stands for the pointer having left, which must stop the timer and also
    // reset the direction.
    app->setHoverComponent(nullptr);
    EXPECT_EQ(zone->timerId(), 0);
    EXPECT_EQ(zone->direction(), 0);
}

TEST_F(LayersTest, MetricsComeFromTheLowestLayerThatAnswers)
{
    EXPECT_EQ(view->verticalLineStep(), 16); // no layer: the view's own
    TLayer* bottom = addLayer("bottom");
    TLayer* top = addLayer("top");
    top->fLineStep = 30;
    // The bottom layer still answers -1, so the question passes on to the top one.
    EXPECT_EQ(view->verticalLineStep(), 30);
    bottom->fLineStep = 0; // 0 is an answer: only -1 is none
    EXPECT_EQ(view->verticalLineStep(), 0);
    // DLGC_WANTARROWS tells the dialog code of Windows to leave the arrow keys to this view and
    // not move the focus with them.
    EXPECT_EQ(view->dialogCode(), DLGC_WANTARROWS);
}

TEST_F(LayersTest, AScrollReachesTheViewOnceThroughTheBottomLayer)
{
    int16_t blit = 0;
    int32_t distance = 0;
    // The view does not scroll by itself: the work goes through the bottom layer, so without
    // layers the answer is false and the origin stays put.
    EXPECT_FALSE(view->scrollVertically(1, 0, blit, distance)); // no layers: nothing scrolls
    EXPECT_EQ(view->getOrigin(), APoint(0, 0));
    TLayer* bottom = addLayer("bottom");
    addLayer("top");
    ARect before = bottom->getFrame();
    callLog().clear();
    // One line down and nothing sideways. Both layers answer -1 for the line step, so the view's
    // own 16 is the distance.
    scroller->scroll(AScrollSpec{}, AScrollSpec{1, 0});
    EXPECT_EQ(view->getOrigin(), APoint(0, 16));        // once, not once per layer
    EXPECT_EQ(bottom->getFrame().top, before.top + 16); // the layer follows the visible area
    // The calls nest: layers are warned from the bottom up and told of the end from the top down,
    // so the bottom layer hears the first call and the last.
    EXPECT_EQ(callLog().entries,
              (std::vector<std::string>{"will bottom", "will top", "did top", "did bottom"}));
    view->scrollTo(APoint(0, 16)); // the same place: nothing moves
    EXPECT_EQ(bottom->getFrame().top, before.top + 16);
}

TEST_F(LayersTest, EventsAndTrackersAreOfferedFromTheTopDown)
{
    TLayer* bottom = addLayer("bottom");
    TLayer* top = addLayer("top");
    AKeyEvent key(VK_F5);
    callLog().clear();
    view->dispatchKeyEvent(key);
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"key top", "key bottom"}));
    bottom->fTakesKeys = true;
    callLog().clear();
    // The bottom layer's answer comes back through the view as the result of the dispatch.
    EXPECT_EQ(view->dispatchKeyEvent(key), gNoChangeCommand);
    top->fTakesKeys = true;
    callLog().clear();
    view->dispatchKeyEvent(key);
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"key top"}));

    ALocatedPoint at(5, 5);
    struct Case
    {
        bool bottomTracks, topTracks;
        AComponent* expected; // null: the view's own tracker
    } cases[] = {{true, true, top}, {true, false, bottom}, {false, false, nullptr}};
    for (const Case& k : cases) {
        bottom->fTracks = k.bottomTracks;
        top->fTracks = k.topTracks;
        ATracker* t = view->createTracker(at);
        ASSERT_NE(t, nullptr);
        // The tracker's type tells a layer's tracker from the view's own, which is what the view
        // falls back on when no layer wants the click.
        auto* layerTracker = dynamic_cast<ALayerTracker*>(t);
        EXPECT_EQ(layerTracker != nullptr, k.expected != nullptr);
        // Whoever does the tracking, the tracker names the view as its component and not the
        // layer.
        EXPECT_EQ(t->getComponent(), view);
        delete t;
    }
}

TEST_F(LayersTest, TheSearchAmongLayersStopsAtTheFirstFromTheTopThatAnswers)
{
    EXPECT_EQ(view->searchLayers(), nullptr); // no layers
    TLayer* bottom = addLayer("bottom");
    TLayer* top = addLayer("top");
    struct Case
    {
        bool bottomStops, topStops;
        AViewLayer* expected;
        std::vector<std::string> asked;
    } cases[] = {
        {false, false, nullptr, {"search top", "search bottom"}},
        {true, false, bottom, {"search top", "search bottom"}},
        {true, true, top, {"search top"}},
        {false, true, top, {"search top"}},
    };
    // The log shows where the search ended: one entry when the top layer says yes, two when it had
    // to go on to the bottom one.
    for (const Case& k : cases) {
        bottom->fStops = k.bottomStops;
        top->fStops = k.topStops;
        callLog().clear();
        EXPECT_EQ(view->searchLayers(), k.expected) << k.bottomStops << k.topStops;
        EXPECT_EQ(callLog().entries, k.asked);
    }
}

TEST_F(LayersTest, AClickIsTrackedByTheTopLayer)
{
    // Scroller, view and layers are all shown, and pending work is done, before the click, because
    // the click has to find its way from the window down to a layer.
    scroller->show();
    view->show();
    TLayer* bottom = addLayer("bottom");
    TLayer* top = addLayer("top");
    bottom->show();
    top->show();
    app->processPending();
    callLog().clear();
    SendMessageA(window->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 40));
    // The mouse message has left the tracker with the application, and the top layer has already
    // had its trackBegin.
    ATracker* tracker = app->getTracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_NE(dynamic_cast<ALayerTracker*>(tracker), nullptr);
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"begin top"}));
    // The answer of the top layer's trackEnd is handed back as the result. The bottom layer hears
    // of neither the start nor the end.
    EXPECT_EQ(tracker->end(ALocatedPoint(50, 40)), gNoChangeCommand);
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"begin top", "end top"}));
    // The application lets go of the tracker before it is deleted, so that it is not left pointing
    // at freed memory.
    app->setTracker(nullptr);
    delete tracker;
}

TEST_F(LayersTest, PagePrintingSkipsExcludedLayersWhichStillAnswer)
{
    TLayer* bottom = addLayer("bottom");
    TLayer* top = addLayer("top");
    EXPECT_EQ(view->getFirstPrintPage(), 0);
    // Here 0 counts as no answer, unlike the line step where only -1 does. While the top layer
    // says 0, the 3 from below is used.
    bottom->fFirstPage = 3;
    EXPECT_EQ(view->getFirstPrintPage(), 3);
    top->fFirstPage = 2;
    EXPECT_EQ(view->getFirstPrintPage(), 2); // the top layer decides
    // Layer 0 is the bottom one. It is left out of the printing until the flag is taken back
    // below.
    view->setLayerNoPrint(0, 1);
    view->setLayerNoPrint(7, 1); // no such layer: nothing
    callLog().clear();
    view->printPage(ARect(0, 0, 100, 100), 1, 1);
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"print top 1"}));
    EXPECT_EQ(view->getFirstPrintPage(), 2);
    view->setLayerNoPrint(0, 0);
    callLog().clear();
    view->printPage(ARect(0, 0, 100, 100), 2, 1);
    // Pages are printed from the bottom up, so that upper layers come out on top of lower ones.
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"print bottom 2", "print top 2"}));
}

// --- the view printed ---

// Page p of the content: a dark block and a word, drawn in logical units (screen pixels,
// points on paper). Printing contexts report the printer's scaling, which the drawing
// code applies itself, as the text layout does.
struct PageContent
{
    ARect block;
    APoint wordAt;
    const char* word;
};
// The two pages differ in block and word, so a wrong page would be noticed. On the first page the
// block ends at 92 and the word starts at 110, which lets the test search left and right of 100
// separately.
const PageContent kPages[2] = {{ARect(20, 10, 92, 46), APoint(110, 20), "Atlas"},
                               {ARect(60, 30, 96, 66), APoint(30, 70), "Chronologie"}};

// A layer that paints page 1 on the screen and each page when printed.
class TPageLayer : public AViewLayer
{
public:
    explicit TPageLayer(AComponent* view) : AViewLayer(view, 0, gFillFrame) {}
    bool draw(const ARect&) override
    {
        paint(gGraphicSystem->currentContext(), kPages[0]);
        return true;
    }
    void drawPrintPage(const ARect&, int16_t page) override
    {
        // Page numbers start at 1, so page 1 is kPages[0]. Only pages 1 and 2 may be asked for.
        paint(gGraphicSystem->currentContext(), kPages[page - 1]);
    }
    // Screen and paper share this one routine, so any difference between the two pictures comes
    // from the context and not from the drawing.
    virtual void paint(AGraphicContext* c, const PageContent& p) = 0;
};

class TBlockLayer : public TPageLayer
{
public:
    using TPageLayer::TPageLayer;
    void paint(AGraphicContext* c, const PageContent& p) override
    {
        // On the screen the conversion leaves the numbers as they are. At 300 dpi 72 units become
        // 300 device pixels, so the right edge at 92 lands at about 383.
        APoint a = c->logicalToDevice(APoint(p.block.left, p.block.top));
        APoint z = c->logicalToDevice(APoint(p.block.right, p.block.bottom));
        c->fillRect(ARect(a.h, a.v, z.h, z.v), RGB(0, 0, 0));
    }
};

class TWordLayer : public TPageLayer
{
public:
    explicit TWordLayer(AComponent* view) : TPageLayer(view), fFont(AFontSpec("Arial", 12, 0, 0)) {}
    void paint(AGraphicContext* c, const PageContent& p) override
    {
        c->setForeColor(RGB(0, 0, 0));
        fFont.body()->drawText(c->logicalToDevice(p.wordAt), p.word, int32_t(std::strlen(p.word)));
    }
    AFont fFont;
};

// A binary PPM as 0x00RRGGBB pixels.
bool readPpm(const std::string& path, int& width, int& height, std::vector<uint32_t>& px)
{
    std::string bytes = vqtest::TempDir::read(path);
    int maxValue = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &used) != 3 ||
        maxValue != 255)
        return false;
    // The scan stops right after the maximum value, and exactly one white space character
    // separates it from the pixels. With a header of "P6", "595 842" and "255" on three lines, 14
    // characters are used and the pixels start at 15.
    size_t start = size_t(used) + 1, n = size_t(width) * size_t(height);
    // A file cut short is refused here, before the loop could read past its end.
    if (bytes.size() < start + 3 * n)
        return false;
    px.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // The byte goes through uint8_t first. Where char is signed, 0xFF would otherwise widen to
        // 0xFFFFFFFF and spill into the other colours.
        auto b = [&](size_t k) { return uint32_t(uint8_t(bytes[start + 3 * i + k])); };
        px[i] = (b(0) << 16) | (b(1) << 8) | b(2);
    }
    return true;
}

// Returns the top of the word's box and puts its left edge in x. A missing word gives -1 and
// leaves x alone; a real result cannot be negative, because the pattern accepts only digits and
// dots.
double wordTop(const std::string& html, const std::string& word, double& x)
{
    std::smatch m;
    // The word goes into the pattern as it is, so it must hold no characters with a meaning in
    // regular expressions.
    std::regex re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
    if (!std::regex_search(html, m, re))
        return -1;
    x = std::stod(m[1]);
    return std::stod(m[2]);
}

bool dark(uint32_t p)
{
    // Every channel must be below half: the grey 0x7F7F7F is dark, pure red 0xFF0000 is not.
    return ((p >> 16) & 0xFF) < 0x80 && ((p >> 8) & 0xFF) < 0x80 && (p & 0xFF) < 0x80;
}

// The bounding box of the pixels of one colour (or of the dark ones, for text's inked
// and smoothed pixels, with kDark).
const uint32_t kDark = 0xFF000000;
// kDark has its high byte set, which no pixel of the form 0x00RRGGBB has, so it cannot be mistaken
// for a colour to look for.
ARect boxOf(const std::vector<uint32_t>& px, int width, uint32_t colour, const ARect& within)
{
    // The box starts inside out. If nothing matches it stays that way, with left greater than
    // right, which a caller can test for.
    ARect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (uint32_t p = px[size_t(y) * size_t(width) + size_t(x)];
                colour == kDark ? dark(p) : p == colour) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                // Right and bottom lie one past the last matching pixel, as in the rectangles the
                // block is drawn with. A single pixel at (20, 10) gives the box (20, 10, 21, 11).
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    return box;
}

TEST_F(LayersTest, PrintedPagesMatchTheScreenAtThePrintersScale)
{
    vqtest::TempDir dir;
    std::string pdf = dir.file("view.pdf");
    // Path and resolution are set before the printer settings are made, and are removed at the end
    // so that later tests do not see them.
    setenv("VQ_PRINTER_PDF", pdf.c_str(), 1);
    setenv("VQ_PRINTER_DPI", "300", 1);
    gOutputMode = 1;
    APrinterSettings* printer = APrinterSettings::makeDefault();
    ASSERT_NE(printer, nullptr);
    gGraphicSystem->setDefaultPrinter(printer);

    scroller->show();
    view->show();
    TBlockLayer* blocks = initObject(new TBlockLayer(view));
    TWordLayer* words = initObject(new TWordLayer(view));
    blocks->show();
    words->show();
    app->processPending();
    // The repaint is forced through before the pixels are read, so the picture surely holds both
    // layers.
    window->view->invalidate();
    window->update();
    std::vector<uint32_t> screen = window->pixels();
    ARect screenBlock = boxOf(screen, 200, 0, ARect(0, 0, 100, 60));
    EXPECT_EQ(screenBlock, kPages[0].block);
    ARect screenWord = boxOf(screen, 200, kDark, ARect(100, 0, 200, 60));
    // An empty search leaves the box inside out, so this also catches a word that was not drawn at
    // all.
    ASSERT_LT(screenWord.left, screenWord.right); // the word is on the screen
    EXPECT_NEAR(screenWord.left, kPages[0].wordAt.h, 3);

    HDC dc = printer->fDevice;
    DOCINFOA info{sizeof(DOCINFOA), "Vue", nullptr, nullptr, 0};
    // StartDocA answers a positive job number on success and zero or less on failure.
    ASSERT_GT(StartDocA(dc, &info), 0);
    for (int16_t page = 1; page <= 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        {
            // What the printer's page lock does.
            ADisplayLock lock;
            lock.attach(new AGraphicContext(view, dc, kContextPrinter, dc), nullptr, false);
            SetTextAlign(dc, TA_BASELINE);
            // 595 by 842 is an A4 page in points, the unit in which the content is given.
            view->printPage(ARect(0, 0, 595, 842), page, 1);
        }
        ASSERT_GT(EndPage(dc), 0);
        AGraphicContext::resetSelectionsEverywhere(dc);
    }
    ASSERT_GT(EndDoc(dc), 0);

    // pdftotext reports its boxes in points from the top left corner of the page, so they compare
    // directly with the content's coordinates.
    std::string html = vqtest::commandOutput("pdftotext -bbox '" + pdf + "' -");
    for (int page = 0; page < 2; ++page) {
        double x = 0, top = wordTop(html, kPages[page].word, x);
        ASSERT_GE(top, 0) << html;
        EXPECT_NEAR(x, kPages[page].wordAt.h, 1.5) << kPages[page].word;
        EXPECT_NEAR(top, kPages[page].wordAt.v, 3.0);
    }
    // Both pages as pictures at 72 dpi: each block where the content puts it.
    std::string prefix = dir.file("p");
    // At 72 dpi one pixel is one point, so the printed block can be compared with the content
    // without any conversion.
    ASSERT_EQ(std::system(("pdftoppm -r 72 '" + pdf + "' '" + prefix + "'").c_str()), 0);
    for (int page = 0; page < 2; ++page) {
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        ASSERT_TRUE(readPpm(prefix + "-" + std::to_string(page + 1) + ".ppm", w, h, px));
        // The search stops at 69 because on the second page the block ends at 66 and the word,
        // which also lies left of 100, starts at 70.
        ARect block = boxOf(px, w, 0, ARect(0, 0, 100, 69));
        EXPECT_EQ(block, kPages[page].block) << "page " << page + 1;
        // Only the first page has a counterpart on the screen, since the layers draw kPages[0]
        // there.
        if (page == 0) {
            // The word's ink lies where the screen shows it, to a pixel or two of hinting.
            ARect ink = boxOf(px, w, kDark, ARect(100, 0, 200, 60));
            EXPECT_NEAR(ink.left, screenWord.left, 2);
            EXPECT_NEAR(ink.top, screenWord.top, 2);
            EXPECT_NEAR(ink.right, screenWord.right, 3);
            EXPECT_NEAR(ink.bottom, screenWord.bottom, 2);
        }
    }
    unsetenv("VQ_PRINTER_PDF");
    unsetenv("VQ_PRINTER_DPI");
    gOutputMode = 0;
}

} // namespace
