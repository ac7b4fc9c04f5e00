// The bitmap layer: the content size and the place of the picture for zoom, fit-to-view
// and centring, and the pixels of a fitted and of a tiled picture.
#include "fw_app_support.h"
#include "fw_template_support.h"
#include "popup_support.h"
#include "support/command_output.h"

#include <map>
#include <string>

#include "base/containers/clist.h"
#include "base/core/bhandle.h"
#include "base/files/bstream.h"
#include "framework/application/fappli.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fextras.h"
#include "framework/printing/fprinting.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxframes.h"
#include "platform/testing/testing.h"

using fwtest::AppTest;

namespace {

// Starts a 640 by 480 application for each test and gives it generated brown pictures and picture
// windows, so that one layer can be checked for size, placement and pixels. A test gets a file
// from picture, hands it to viewOf, which returns a window already settled on screen, then changes
// the layer and compares numbers or client pixels. BitmapViewTest below builds on the same
// helpers. The expected values depend on exact view sizes and integer rounding, so a changed size
// means working them out again.
class LayerTest : public AppTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first because start works on what it prepares. A failed
        // ASSERT here also keeps the test body from running without an application.
        AppTest::SetUp();
        ASSERT_TRUE(start("VqLayer", 640, 480, 0));
    }
    void drain() { fwtest::settle(app); }
    // A picture of that size, made once per test.
    std::string picture(int width, int height, const std::string& draws = "")
    {
        // The name, which is also the map key, holds the size but not the draw commands. A second
        // request for the same size within one test gets the first file back, whatever it passes
        // in draws, so a test that needs two different patterns must give them different sizes.
        const std::string name = "p" + std::to_string(width) + "x" + std::to_string(height) + ".bmp";
        auto found = fMade.find(name);
        if (found != fMade.end())
            return found->second;
        std::string file = fwtest::makeBmp(dir, name, width, height, "#804020", draws);
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns a string.
        EXPECT_FALSE(file.empty());
        return fMade[name] = file;
    }
    // A picture window of the given client size showing the picture.
    AGoAwayBitmap* viewOf(const std::string& file, int width, int height)
    {
        // The tests that call viewOf pass the window to deleteObject themselves; the fixture keeps
        // no pointer to it.
        auto* window = initObject(new AGoAwayBitmap(false, false));
        window->loadFile(APath(file.c_str()), 0);
        window->setSize(APoint(width, height), false);
        window->show();
        // The layer gets its size from the layout of the window, so pending work is run before the
        // window is handed out. Callers can then rely on the layer having the requested view size.
        drain();
        return window;
    }
    static HWND hwndOf(AWindow* window) { return window->getFrameHandler()->getHandle(); }

    // Files made so far in this test, by file name. Each test has its own fixture object, so the
    // map starts out empty.
    std::map<std::string, std::string> fMade;
};

// Each row sets a zoom with optional centring, then fit, and compares the scrollable content size
// with the rectangle the picture takes in the view. Zoomed sizes round halves up: 7 by 3 at 50
// percent is 3.5 by 1.5 and becomes 4 by 2. Centring halves the room left over, (400 - 300) / 2 =
// 50, and an axis with no room to spare starts at 0.
TEST_F(LayerTest, ZoomFitAndCentringPlaceThePicture)
{
    struct Case
    {
        const char* label;
        int pictureW, pictureH;
        int viewW, viewH;
        int16_t zoom;
        bool centreH, centreV;
        // With fit alone a picture smaller than the view keeps its size and is centred; always
        // also lets it grow until one side meets the view.
        bool fit, always;
        APoint content;
        ARect placed;
    };
    // The fit rows follow a scale in 128ths, rounded down. For 1000 by 500 in 400 by 400 the
    // candidates are 400 * 128 / 1000 = 51 and 400 * 128 / 500 = 102; the smaller gives 398 by
    // 199, and the halved remainders 2 and 201 place it at (1, 100). For 100 by 100 in 400 by 300
    // the scale is 384, so 300 by 300 at (50, 0).
    const Case cases[] = {
        {"natural size", 200, 100, 400, 300, 100, false, false, false, false, {200, 100}, {0, 0, 200, 100}},
        {"zoomed", 200, 100, 400, 300, 150, false, false, false, false, {300, 150}, {0, 0, 300, 150}},
        {"zoom rounds", 7, 3, 400, 300, 50, false, false, false, false, {4, 2}, {0, 0, 4, 2}},
        {"centred", 200, 100, 400, 300, 100, true, true, false, false, {200, 100}, {100, 100, 300, 200}},
        {"centred across only",
         200,
         100,
         400,
         300,
         150,
         true,
         false,
         false,
         false,
         {300, 150},
         {50, 0, 350, 150}},
        {"larger than the view stays at the corner",
         200,
         100,
         400,
         300,
         300,
         true,
         true,
         false,
         false,
         {600, 300},
         {0, 0, 600, 300}},
        {"fit keeps a small picture",
         100,
         100,
         400,
         300,
         100,
         false,
         false,
         true,
         false,
         {0, 0},
         {150, 100, 250, 200}},
        {"fit always enlarges it",
         100,
         100,
         400,
         300,
         100,
         false,
         false,
         true,
         true,
         {0, 0},
         {50, 0, 350, 300}},
        {"fit reduces a large one",
         1000,
         500,
         400,
         400,
         100,
         false,
         false,
         true,
         false,
         {0, 0},
         {1, 100, 399, 299}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AGoAwayBitmap* window = viewOf(picture(c.pictureW, c.pictureH), c.viewW, c.viewH);
        ABitmapLayer* layer = window->getBitmapView()->getLayer();
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->getSize(), APoint(c.viewW, c.viewH)) << "the layer fills the view";
        EXPECT_EQ(layer->getPictureWidth(), c.pictureW);
        EXPECT_EQ(layer->getPictureHeight(), c.pictureH);
        // The zoom is set before fit, so the fit rows also show that fit overrides a zoom already
        // in force: getZoom then answers 0 and the content size is 0 by 0, which leaves nothing to
        // scroll.
        layer->setZoom(c.zoom, c.centreH, c.centreV);
        layer->setFitToView(c.fit, c.always);
        EXPECT_EQ(layer->getZoom(), c.fit ? 0 : c.zoom);
        EXPECT_EQ(window->getBitmapView()->getContentSize(), c.content);
        EXPECT_EQ(layer->getPlacement(), c.placed);
        deleteObject(window);
    }
}

// While fit is on, another call that switches it on is ignored, its second argument included. To
// change between the two kinds of fit it has to be switched off first.
TEST_F(LayerTest, SwitchingFitOnTwiceKeepsTheFirstSetting)
{
    AGoAwayBitmap* window = viewOf(picture(100, 100), 400, 300);
    ABitmapLayer* layer = window->getBitmapView()->getLayer();
    layer->setFitToView(true, false);
    layer->setFitToView(true, true);
    EXPECT_EQ(layer->getPlacement(), ARect(150, 100, 250, 200)) << "not enlarged";
    layer->setFitToView(false, false);
    // The zoom is given again after fit is switched off, because getZoom reads 0 during fit and
    // the test does not count on an earlier value coming back.
    layer->setZoom(100, false, false);
    EXPECT_EQ(window->getBitmapView()->getContentSize(), APoint(100, 100));
    EXPECT_EQ(layer->getPlacement(), ARect(0, 0, 100, 100));
    deleteObject(window);
}

// Checks on screen what getPlacement promises: the 100 by 100 picture grows to (50, 0, 350, 300).
// Right and bottom are exclusive, so (349, 299) is the last picture pixel, while columns 49 and
// 350 lie just outside.
TEST_F(LayerTest, AFittedPictureIsDrawnWhereItIsPlaced)
{
    AGoAwayBitmap* window = viewOf(picture(100, 100), 400, 300);
    HWND hwnd = hwndOf(window);
    window->getBitmapView()->getLayer()->setFitToView(true, true);
    drain();
    const COLORREF inside = RGB(0x80, 0x40, 0x20);
    EXPECT_EQ(vqtest::clientPixel(hwnd, 50, 0), inside);
    EXPECT_EQ(vqtest::clientPixel(hwnd, 349, 299), inside);
    EXPECT_NE(vqtest::clientPixel(hwnd, 49, 150), inside);
    EXPECT_NE(vqtest::clientPixel(hwnd, 350, 150), inside);
    deleteObject(window);
}

TEST_F(LayerTest, TilesRepeatThePictureFromTheOrigin)
{
    // 7 x 3 with a blue last column.
    const std::string file = picture(7, 3, "-fill '#0000ff' -draw 'rectangle 6,0 6,2'");
    AGoAwayBitmap* window = viewOf(file, 50, 20);
    ABitmapLayer* layer = window->getBitmapView()->getLayer();
    // Tiling replaces the picture that viewOf loaded, and the same file serves for both.
    layer->setTiledPicture(APictureSpec(APath(file.c_str()), ARange{0, 0}, 0, 1));
    EXPECT_TRUE(layer->isTiled());
    EXPECT_EQ(window->getBitmapView()->getContentSize(), APoint(0, 0));
    drain();
    HWND hwnd = hwndOf(window);
    const COLORREF brown = RGB(0x80, 0x40, 0x20);
    const COLORREF blue = RGB(0, 0, 255);
    // The probes take in the first and last column and row of the 50 by 20 view. Tiles start at 0,
    // so a column is blue when x % 7 is 6: 13 and 48 are, 0 and 49 are not. The rows of the
    // picture are alike, so y only shows that tiles reach the bottom.
    for (int x : {0, 13, 49})
        for (int y : {0, 10, 19}) {
            const COLORREF expected = x % 7 == 6 ? blue : brown;
            EXPECT_EQ(vqtest::clientPixel(hwnd, x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(vqtest::clientPixel(hwnd, 48, 5), blue);
    deleteObject(window);
}

// A picture decoded without the application's palette lends the layer's window its own
// while it is shown; any other picture leaves the palette table alone.
TEST_F(LayerTest, APictureWithItsOwnPaletteIsRegisteredWhileShown)
{
    // The Palette type has ImageMagick write an indexed file, which gives the decoder a colour
    // table to build a palette from.
    const std::string file = picture(6, 4, "-fill '#0000ff' -draw 'rectangle 0,0 2,3' -type Palette");
    AGoAwayBitmap* window = viewOf(file, 20, 20);
    ABitmapView* view = window->getBitmapView();
    ABitmapLayer* layer = view->getLayer();
    // A bitmap layer ends its view's search among the layers.
    EXPECT_EQ(view->searchLayers(), layer);
    APaletteTable& table = app->getPaletteTable();
    table.setEnabled(true);
    // Both specs name the same file and differ only in the third argument, so whatever changes in
    // the palette table comes from that flag and not from the picture.
    const APictureSpec own(APath(file.c_str()), ARange{0, 0}, kPictureJpeg, 1);
    const APictureSpec shared(APath(file.c_str()), ARange{0, 0}, 0, 1);

    layer->setPicture(shared);
    EXPECT_EQ(table.lookup(layer, true), nullptr);
    layer->setPicture(own);
    const HPALETTE palette = (*layer->getPicture())->getPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(table.lookup(layer, true), palette);
    // Asked with false, the table finds the layer's palette from the window above it too. The last
    // lookup uses this once the layer itself no longer exists to be asked about.
    EXPECT_EQ(table.lookup(window, false), palette);
    // Replaced by a picture without the flag, cleared, or gone with the layer: released.
    layer->setPicture(shared);
    EXPECT_EQ(table.lookup(layer, true), nullptr);
    layer->setTiledPicture(own);
    EXPECT_NE(table.lookup(layer, true), nullptr);
    layer->clearPicture();
    EXPECT_EQ(table.lookup(layer, true), nullptr);
    layer->setPicture(own);
    EXPECT_NE(table.lookup(layer, true), nullptr);
    ABitmapLayer* gone = layer;
    // Only the layer is deleted here, with its picture still set, to show that its end releases
    // the entry just as clearPicture does. The window follows separately.
    deleteObject(gone);
    EXPECT_EQ(table.lookup(window, false), nullptr);
    deleteObject(window);
    table.setEnabled(false);
}

TEST_F(LayerTest, TheViewCopiesItsPictureAsADeviceIndependentBitmap)
{
    AGoAwayBitmap* window = viewOf(picture(41, 27), 41, 27);
    ABitmapView* view = window->getBitmapView();
    EXPECT_TRUE(view->canCopy());
    AList formats;
    view->listCopyFormats(formats);
    ASSERT_EQ(formats.count(), 1);
    // The list holds pointers, and a clipboard format travels in it as a number cast to one, so it
    // is cast back before the comparison.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(formats.removeFirst()), uintptr_t{CF_DIB});
    EXPECT_EQ(view->exportData(CF_TEXT), nullptr);
    HGLOBAL dib = view->exportData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    {
        // The lock lives in its own block so that the memory is unlocked before GlobalFree gets
        // the handle. The handle belongs to the caller of exportData, which has to free it.
        AHandleLock lock(dib);
        const auto* header = static_cast<const BITMAPINFOHEADER*>(lock.address());
        EXPECT_EQ(header->biWidth, 41);
        EXPECT_EQ(header->biHeight, 27);
        // Rows of 41 three-byte pixels padded to 124 bytes.
        EXPECT_GE(GlobalSize(dib), sizeof(BITMAPINFOHEADER) + 124u * 27u);
    }
    GlobalFree(dib);
    deleteObject(window);
}

// A bitmap view in a scroller with native bars: what the window shows of a zoomed picture
// as it scrolls, of a fitted one and of a tiled one.
class BitmapViewTest : public LayerTest
{
protected:
    // Called by each test rather than from SetUp, so that the printing test can install its
    // printer before any window exists. The bars lie beside and below the 80 by 50 view, clear of
    // the pixels that at reads.
    void build()
    {
        window = initObject(
            new AWindow(app, 0, AResizeRect(ARect(40, 40, 400, 300)), "Image", "", 0x11, 0, 0, 0, 0, 0));
        window->show();
        vbar = initObject(new AScrollerScrollBar(window, 21, AResizeRect(ARect(80, 0, 96, 50))));
        hbar = initObject(new AScrollerScrollBar(window, 20, AResizeRect(ARect(0, 50, 80, 66))));
        vbar->show();
        hbar->show();
        // The last two arguments repeat the numbers given to hbar and vbar above, the horizontal
        // one first.
        scroller = initObject(new AScroller(window, 0, AResizeRect(ARect(0, 0, 80, 50)), 20, 21));
        scroller->show();
        view = initObject(new ABitmapView(scroller, 0, AResizeRect(ARect(0, 0, 80, 50))));
        view->show();
        drain();
        hwnd = window->findNativeHwnd();
    }
    void TearDown() override
    {
        // The tests leave patterns under this window and rely on its deletion to take them along,
        // before the base fixture is torn down.
        deleteObject(window);
        LayerTest::TearDown();
    }
    COLORREF at(int x, int y)
    {
        // Scrolling and zooming may leave painting pending; without settling first, the pixel
        // could still show the previous state.
        drain();
        // The scroller stays put while the view's content moves.
        const APoint offset = scroller->getWindowOffset();
        return vqtest::clientPixel(hwnd, x + offset.h, y + offset.v);
    }
    // 100 x 60, brown with a blue bottom-right quarter.
    std::string quarters() { return picture(100, 60, "-fill '#0000ff' -draw 'rectangle 50,30 99,59'"); }

    AWindow* window = nullptr;
    AScroller* scroller = nullptr;
    AScrollerScrollBar* vbar = nullptr;
    AScrollerScrollBar* hbar = nullptr;
    ABitmapView* view = nullptr;
    HWND hwnd = nullptr;
    const COLORREF brown = RGB(0x80, 0x40, 0x20);
    const COLORREF blue = RGB(0, 0, 255);
};

TEST_F(BitmapViewTest, AZoomedPictureScrollsUnderItsBars)
{
    build();
    const std::string file = quarters();
    view->setPicture(APictureSpec(APath(file.c_str()), ARange{0, 0}, 0, 1));
    EXPECT_TRUE(view->hasPicture());
    EXPECT_EQ(view->getContentSize(), APoint(100, 60));
    // A bar's maximum is the content less the view: 60 - 50 = 10 down and 100 - 80 = 20 across. At
    // twice the size this becomes 70 and 120.
    EXPECT_EQ(vbar->fMax, 10);
    EXPECT_EQ(hbar->fMax, 20);
    EXPECT_EQ(at(0, 0), brown);
    EXPECT_EQ(at(79, 49), blue);
    // Twice the size: 200 x 120 to scroll through.
    view->getLayer()->setZoom(200, false, false);
    EXPECT_EQ(view->getContentSize(), APoint(200, 120));
    EXPECT_EQ(vbar->fMax, 70);
    EXPECT_EQ(hbar->fMax, 120);
    // View point (79, 49) was blue at natural size, but doubled it falls on picture point (39,
    // 24), short of the quarter that starts at (50, 30).
    EXPECT_EQ(at(79, 49), brown);
    EXPECT_EQ(at(0, 0), brown);
    // The bars' thumbs to the end: the blue quarter fills the view.
    SendMessageA(hwnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 70),
                 reinterpret_cast<LPARAM>(vbar->getControlHandle()));
    SendMessageA(hwnd, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 120),
                 reinterpret_cast<LPARAM>(hbar->getControlHandle()));
    EXPECT_EQ(view->getOrigin(), APoint(120, 70));
    for (APoint p : {APoint(0, 0), APoint(79, 0), APoint(0, 49), APoint(79, 49)})
        EXPECT_EQ(at(p.h, p.v), blue) << p.h << "," << p.v;
    // From x 60 the quarter's edge (content x 100) shows at view x 40.
    scroller->scrollTo(60, 70);
    EXPECT_EQ(at(39, 10), brown);
    EXPECT_EQ(at(40, 10), blue);
    // A new picture starts from the origin.
    view->setPicture(APictureSpec(APath(file.c_str()), ARange{0, 0}, 0, 1));
    EXPECT_EQ(view->getOrigin(), APoint(0, 0));
    EXPECT_EQ(vbar->fValue, 0);
    // The bar's own value and the native control's position are held separately, so both are
    // checked for the return to 0.
    EXPECT_EQ(GetScrollPos(vbar->getControlHandle(), SB_CTL), 0);
}

TEST_F(BitmapViewTest, FittedAndTiledPicturesLeaveNothingToScroll)
{
    build();
    const std::string file = quarters();
    view->setPicture(APictureSpec(APath(file.c_str()), ARange{0, 0}, 0, 1));
    view->getLayer()->setZoom(300, false, false);
    // At 300 percent the content is 300 by 180, so (100, 100) is a valid origin. Starting from a
    // scrolled view makes the check for origin (0, 0) after fitting mean something.
    scroller->scrollTo(100, 100);
    // Fitted: t = min(80 * 128 / 100, 50 * 128 / 60) = 102, so 79 x 47 at (0, 1).
    view->getLayer()->setFitToView(true, false);
    EXPECT_EQ(view->getContentSize(), APoint(0, 0));
    EXPECT_EQ(view->getOrigin(), APoint(0, 0));
    EXPECT_EQ(vbar->fMax, 0);
    EXPECT_FALSE(IsWindowEnabled(vbar->getControlHandle()));
    EXPECT_EQ(view->getLayer()->getPlacement(), ARect(0, 1, 79, 48));
    EXPECT_EQ(at(0, 1), brown);
    EXPECT_EQ(at(78, 47), blue);
    // The fitted rectangle leaves row 0 and column 79 uncovered. Both points would be brown if the
    // picture reached them, so these two lines catch a placement that is one pixel off.
    EXPECT_NE(at(0, 0), brown);
    EXPECT_NE(at(79, 20), brown);
    // Tiled: the picture repeats from the origin.
    view->setTiledPicture(APictureSpec(APath(file.c_str()), ARange{0, 0}, 0, 1));
    EXPECT_EQ(view->getContentSize(), APoint(0, 0));
    EXPECT_EQ(at(0, 0), brown);
    EXPECT_EQ(at(60, 35), blue);
}

TEST_F(BitmapViewTest, APatternViewTilesThePictureItsTemplateNames)
{
    build();
    const std::string file = picture(7, 3, "-fill '#0000ff' -draw 'rectangle 6,0 6,2'");
    // The picture is registered under a name first, and the pattern then refers to it by that name
    // instead of a file.
    app->definePicture("motif", APictureSpec(APath(file.c_str()), ARange{0, 0}, 0, 1));
    auto* pattern = initObject(new APatternView(window, 0, AResizeRect(ARect(100, 0, 150, 20)), "motif"));
    pattern->show();
    drain();
    ASSERT_TRUE(pattern->hasPicture());
    EXPECT_TRUE(pattern->getLayer()->isTiled());
    const APoint offset = pattern->getWindowOffset();
    // Blue is expected at 6, 13 and 20, where x % 7 is 6; 49 is the last column of the pattern and
    // begins a new tile.
    for (int x : {0, 6, 13, 20, 49})
        EXPECT_EQ(vqtest::clientPixel(hwnd, offset.h + x, offset.v + 10), x % 7 == 6 ? blue : brown) << x;
    // No name, no picture; a pattern is never printed, a bitmap view is.
    auto* empty = initObject(new APatternView(window, 0, AResizeRect(ARect(100, 30, 150, 40)), ""));
    EXPECT_FALSE(empty->hasPicture());
    EXPECT_EQ(empty->getItemFlags() & 0x200, 0);
    EXPECT_EQ(view->getItemFlags() & 0x200, 0x200);
}

// A pattern named by "#" and a number tiles that bitmap resource of the application.
class PatternResourceTest : public fwtest::ScriptAppTest
{
};

TEST_F(PatternResourceTest, APatternNamedByNumberTilesThatBitmapResource)
{
    ASSERT_TRUE(start("VqPattern", 640, 480, 0));
    // The bitmap is three pixels wide and one high, red then two greens, so x % 3 == 0 is red in
    // every row of the tiled area, the first and the last alike. Its number is the one in the
    // pattern's name.
    ASSERT_TRUE(useScript("pattern.vqr", R"(
bitmap 130 { bits 8 colours { "r" 255 0 0 "g" 0 255 0 } rows { "rgg" } }
)"));
    window = initObject(
        new AWindow(app, 0, AResizeRect(ARect(40, 40, 400, 300)), "Motif", "", 0x11, 0, 0, 0, 0, 0));
    window->show();
    auto* pattern = initObject(new APatternView(window, 0, AResizeRect(ARect(10, 10, 60, 30)), "#130"));
    pattern->show();
    fwtest::settle(app);
    ASSERT_TRUE(pattern->hasPicture());
    EXPECT_TRUE(pattern->getLayer()->isTiled());
    EXPECT_EQ(pattern->getLayer()->getPictureWidth(), 3);
    EXPECT_EQ(pattern->getContentSize(), APoint(0, 0)); // a tiled picture has nothing to scroll
    HWND hwnd = window->findNativeHwnd();
    const APoint offset = pattern->getWindowOffset();
    for (int x : {0, 1, 2, 3, 4, 30, 49})
        for (int y : {0, 19})
            EXPECT_EQ(vqtest::clientPixel(hwnd, offset.h + x, offset.v + y),
                      x % 3 == 0 ? RGB(255, 0, 0) : RGB(0, 255, 0))
                << x << "," << y;
}

// From its template a pattern erases no background under its tiles; style 0x40 makes it
// transparent, so that its parent paints first.
TEST_F(BitmapViewTest, APatternViewFromItsTemplateErasesNoBackground)
{
    build();
    struct Case
    {
        uint16_t style;
        bool transparent;
    };
    for (const Case& c : {Case{0, false}, Case{0x40, true}}) {
        fwtest::TemplateWriter w;
        w.header().list(1).display("APatternView", 3, 100, 0, 150, 20);
        w.item().end().s16(0).end().end(); // item, command item, atomic item, view levels
        w.s16(c.style).text("").end().list(0);
        ATemplateStream stream(w.bytes.data(), static_cast<int32_t>(w.bytes.size()));
        auto* pattern = objectCast<APatternView>(loadComponentFrom(window, stream, 0));
        ASSERT_NE(pattern, nullptr) << c.style;
        // Not opaque holds for both styles, while transparent holds only for 0x40: the two flags
        // are independent, and style 0 has neither. The layer inside has to carry the same
        // transparency as the pattern.
        EXPECT_FALSE(pattern->hasFlag(ADisplayComponent::kOpaque)) << c.style;
        EXPECT_EQ(pattern->hasFlag(ADisplayComponent::kTransparent), c.transparent) << c.style;
        EXPECT_EQ(pattern->getLayer()->hasFlag(ADisplayComponent::kTransparent), c.transparent) << c.style;
        deleteObject(pattern);
    }
}

// Printed, the picture is scaled to the page less 3 points on each side, centred and
// framed; the page is read back by poppler and ImageMagick.
TEST_F(BitmapViewTest, APrintedPictureFillsThePageInsideItsFrame)
{
    const std::string pdf = dir.file("image.pdf");
    // The variables direct the printer to a PDF file at 300 dots per inch and are set before it is
    // made; the expected page positions are worked out for that resolution.
    setenv("VQ_PRINTER_PDF", pdf.c_str(), 1);
    setenv("VQ_PRINTER_DPI", "300", 1);
    APrinterSettings* printer = APrinterSettings::makeDefault();
    ASSERT_NE(printer, nullptr);
    gGraphicSystem->setDefaultPrinter(printer);
    build();
    const std::string file = quarters();
    view->setPicture(APictureSpec(APath(file.c_str()), ARange{0, 0}, 0, 1));
    HDC dc = printer->fDevice;
    DOCINFOA info{sizeof(DOCINFOA), "Image", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    {
        // The block ends the use of the printer context before EndPage closes the page.
        ADisplayLock lock;
        lock.attach(new AGraphicContext(view, dc, kContextPrinter, dc), nullptr, false);
        // The page in the printer's pixels.
        view->printPage(ARect(0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)), 1, 1);
    }
    ASSERT_GT(EndPage(dc), 0);
    AGraphicContext::resetSelectionsEverywhere(dc);
    ASSERT_GT(EndDoc(dc), 0);
    unsetenv("VQ_PRINTER_PDF");
    unsetenv("VQ_PRINTER_DPI");

    const std::string page = dir.file("page");
    // At 72 dots per inch one pixel of the image is one point of the page, so the probes below are
    // in points. The singlefile option keeps a page number out of the name, which is why page.png
    // can be opened directly.
    ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + page + "'").c_str()), 0);
    // ImageMagick prints the colour of one pixel as text, so the expectations compare strings.
    auto pixel = [&](int x, int y) {
        return vqtest::commandOutput("convert '" + page + ".png' -format '%[pixel:p{" + std::to_string(x) +
                                     "," + std::to_string(y) + "}]' info:");
    };
    // At 300 dpi: t = min(2474 * 128 / 100, 3502 * 128 / 60) = 3166, so 2473 x 1484 pixels at
    // (3, 1012): 593.5 x 356 points from (0.7, 243).
    EXPECT_EQ(pixel(100, 300), "srgb(128,64,32)");
    // The blue quarter starts halfway across and down the picture, near (297, 421) in points, so
    // (500, 550) is in it and (100, 300) is not. The white probes at y 100 and 700 lie above and
    // below the picture, which covers about 243 to 599.
    EXPECT_EQ(pixel(500, 550), "srgb(0,0,255)");
    EXPECT_EQ(pixel(300, 100), "srgb(255,255,255)");
    EXPECT_EQ(pixel(300, 700), "srgb(255,255,255)");
}

} // namespace
