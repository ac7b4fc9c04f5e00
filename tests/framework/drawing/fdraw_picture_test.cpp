// Pictures: specs and the shared cache, cells of a strip drawn opaquely, transparently and
// stretched on a headless window, and the application's caches.
#include "fw_support.h"
#include "fw_window_support.h"

#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/paths.h"
#include "support/resource_script.h"

#include <string>
#include <vector>

using namespace fwtest;

namespace {

// A strip of three columns and two rows of 4 x 3 cells: red, green, blue above cyan,
// magenta, yellow; the first pixel of the red cell is white.
const char kStripScript[] = "bitmap STRIP {\n"
                            "  bits 24\n"
                            "  colours { \"w\" 255 255 255 \"r\" 255 0 0 \"g\" 0 255 0 \"b\" 0 0 255\n"
                            "            \"c\" 0 255 255 \"m\" 255 0 255 \"y\" 255 255 0 }\n"
                            "  rows { \"wrrrggggbbbb\" \"rrrrggggbbbb\" \"rrrrggggbbbb\"\n"
                            "         \"ccccmmmmyyyy\" \"ccccmmmmyyyy\" \"ccccmmmmyyyy\" }\n"
                            "}\n";

// Window pixels read as 0x00RRGGBB, while a COLORREF holds red in its low byte: red is 0xFF0000
// here but 0x0000FF as RGB(255, 0, 0). Colours given as COLORREF must go through rgbPixel before
// they are compared with pixels.
const uint32_t kCellColours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x00FFFF, 0xFF00FF, 0xFFFF00};

class PictureTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // A failed ASSERT only leaves SetUp, so window may still be null when TearDown deletes it,
        // which does nothing.
        vqtest::CompileResult r = vqtest::compileResourceScript(dir, "pictures.vqr", kStripScript);
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        ASSERT_TRUE(VqWindowsPathOf(r.container, &library));
        window = new TestWindow(app, 120, 60);
        // The window's own messages and first paint are done with before a test draws, so that
        // they do not come over the pixels it reads back.
        app->processPending();
        window->update();
    }
    void TearDown() override
    {
        delete window;
        FrameworkTest::TearDown();
    }
    APictureSpec strip() const
    {
        // The layout holds the rows in its high byte and the columns in its low one: 0x0203 cuts
        // the 12 x 6 strip into two rows of three 4 x 3 cells.
        return APictureSpec(AResourceName("STRIP", APath(library.c_str())), 0x0203, 0);
    }
    // Fills the client area, then runs the drawing inside a window lock.
    template <class F> void drawOn(COLORREF background, F&& draw)
    {
        // The lock makes the window's context the current one for the fill and for draw, and ends
        // on return, so callers read pixels after the drawing is over.
        AWindowDisplayLock lock(window->view, nullptr);
        // Wiping the whole client area lets one test draw many times: a pixel that still has this
        // colour was not touched by the last drawing.
        gGraphicSystem->currentContext()->fillRect(ARect(0, 0, 120, 60), background);
        draw();
    }

    vqtest::TempDir dir;
    std::string library;
    TestWindow* window = nullptr;
};

TEST_F(PictureTest, SpecsNormaliseTheirCellsAndShareBodies)
{
    // A zero byte in the layout stands for one row or one column, each byte on its own: 0x0300
    // becomes 0x0301 and 0x0003 becomes 0x0103.
    EXPECT_EQ(APictureSpec(int16_t{5}, 0, false, 0).cells, 0x0101);
    EXPECT_EQ(APictureSpec(int16_t{5}, 0x0300, false, 0).cells, 0x0301);
    EXPECT_EQ(APictureSpec(int16_t{5}, 0x0003, false, 0).cells, 0x0103);
    EXPECT_EQ(APictureSpec().flags, kPictureEmpty);
    EXPECT_EQ(APictureSpec(int16_t{5}, 0, true, 0x0F0A).flags, kPictureSystem | 0x0F0A | kPictureScale);

    // Counts are taken against this start, since bodies made elsewhere may be alive. The three
    // handles below add two: a and b have equal specs, c differs in its columns.
    const int16_t before = _APicture::count();
    {
        APicture a(APictureSpec(int16_t{7}, 0x0102, false, 0));
        APicture b(APictureSpec(int16_t{7}, 0x0102, false, 0));
        APicture c(APictureSpec(int16_t{7}, 0x0103, false, 0));
        EXPECT_EQ(a.body(), b.body());
        EXPECT_NE(a.body(), c.body());
        EXPECT_EQ(_APicture::count(), before + 2);
        // The handles a, b and c are on the stack and do not enter liveCount, so this one alone
        // brings it to 1.
        APicture* pooled = new APicture(a);
        EXPECT_EQ(APicture::liveCount(), 1);
        delete pooled;
        EXPECT_EQ(APicture::liveCount(), 0);
    }
    // A body goes with its last handle.
    EXPECT_EQ(_APicture::count(), before);
}

struct CacheCase
{
    // The part of the file that holds the picture, copied to fBegin and fEnd as given.
    ARange range;
    uint32_t blockSize;
    // Whether the range is expected to be read through a single block; the block count is fixed
    // for these rows only.
    bool cached;
};

TEST_F(PictureTest, FilePicturesReadThroughACacheOfTheirRange)
{
    // Ranges of 5000 and 100000 bytes get blocks of 4096 and 30720 bytes; an empty range and one
    // of 2047 bytes get a block size of zero. The second range starts at 100, so the size follows
    // its length together with a start other than zero.
    const CacheCase cases[] = {
        {{0, 5000}, 4096, true}, {{100, 100100}, 30720, true}, {{0, 0}, 0, false}, {{0, 2047}, 0, false}};
    for (const CacheCase& c : cases) {
        APictureSpec spec(APath("Z:\\images\\une.bmp"), c.range, 0, 0);
        EXPECT_EQ(spec.flags, kPictureFile);
        EXPECT_EQ(spec.file.fBegin, c.range.start);
        EXPECT_EQ(spec.file.fEnd, c.range.end);
        EXPECT_EQ(spec.file.fFileSpec.fBlockSize, c.blockSize) << c.range.end;
        EXPECT_EQ(spec.file.fFileSpec.fBlockCount, c.cached ? 1 : spec.file.fFileSpec.fBlockCount);
    }
    // Paths compare without letter case; ranges must match.
    EXPECT_TRUE(APictureSpec(APath("Z:\\Images\\UNE.bmp"), ARange{0, 10}, 0, 0) ==
                APictureSpec(APath("Z:\\images\\une.bmp"), ARange{0, 10}, 0, 0));
    EXPECT_FALSE(APictureSpec(APath("Z:\\images\\une.bmp"), ARange{0, 10}, 0, 0) ==
                 APictureSpec(APath("Z:\\images\\une.bmp"), ARange{0, 11}, 0, 0));
}

TEST_F(PictureTest, ANameRegisteredWithTheApplicationStandsForItsPicture)
{
    EXPECT_EQ(app->findPicture("logo"), nullptr);
    const APictureSpec registered(int16_t{42}, 0x0104, false, 0x0008);
    app->definePicture("logo", registered);
    ASSERT_NE(app->findPicture("logo"), nullptr);
    // The name alone brings the whole registered spec: the zero layout given here ends as 0x0104,
    // not as the 0x0101 a plain zero would become.
    APictureSpec byName("logo", 0, 0);
    EXPECT_TRUE(byName == registered);
    EXPECT_EQ(byName.cells, 0x0104);
    EXPECT_EQ(byName.flags, registered.flags);
    // Defining it again replaces it.
    app->definePicture("logo", APictureSpec(int16_t{43}, 0, false, 0));
    // The number tells the second definition (43) from the first (42).
    EXPECT_EQ(app->findPicture("logo")->getSpec().resourceName.number(), 43);
    EXPECT_EQ(app->findPicture("Logo"), nullptr) << "names keep their case";
}

TEST_F(PictureTest, CellsAreNumberedRowByRow)
{
    APicture picture(strip());
    for (int16_t cell = 0; cell < 6; ++cell) {
        // The target has the cell's own 4 x 3 size, so nothing is stretched. The pixel read lies
        // at (2, 1) in the cell, away from the white one at (0, 0) of the first cell.
        drawOn(RGB(10, 10, 10),
               [&] { picture->drawCell(ARect(20, 20, 24, 23), nullptr, cell, kDrawOpaque); });
        EXPECT_EQ(window->pixel(22, 21), kCellColours[cell]) << cell;
        // The right edge is exclusive: the cell covers columns 20 to 23.
        EXPECT_EQ(window->pixel(25, 21), 0x0A0A0Au) << "nothing beyond the cell";
    }
    {
        AWindowDisplayLock lock(window->view, nullptr);
        // The 12 x 6 bitmap divided by three columns and two rows.
        EXPECT_EQ(picture->getCellSize(), APoint(4, 3));
        // Valid cells run from 0 to 5. assertionOf gives the text of the assertion raised, so an
        // empty text would mean that the drawing was let through.
        EXPECT_FALSE(
            assertionOf([&] { picture->drawCell(ARect(0, 0, 4, 3), nullptr, 6, kDrawOpaque); }).empty())
            << "there is no seventh cell";
    }
}

TEST_F(PictureTest, StretchedCellsComeFromTheRightRowOfTheBitmap)
{
    APicture picture(strip());
    // Green and magenta share a column and differ in row, so a source row counted from the wrong
    // end of the bitmap would show one in place of the other.
    for (int16_t cell : {int16_t{1}, int16_t{4}}) {
        drawOn(RGB(10, 10, 10), [&] {
            picture->drawCell(ARect(0, 0, 4, 3), nullptr, cell, kDrawOpaque); // loads the picture
            // Twice the cell's size each way, which takes the stretching path.
            picture->drawCell(ARect(30, 10, 38, 16), nullptr, cell, kDrawOpaque);
        });
        for (int32_t y = 10; y < 16; ++y)
            for (int32_t x = 30; x < 38; ++x)
                ASSERT_EQ(window->pixel(x, y), kCellColours[cell]) << cell << " at " << x << "," << y;
        EXPECT_EQ(window->pixel(38, 12), 0x0A0A0Au);
    }
    // A source reaching past the cell is moved inside it: the cell's own colour only.
    ARect past(2, 1, 8, 3);
    // The source is six columns wide from column 2, but the cell has four. Taken as it stands, the
    // fourth target column (x = 53) would read column 5 of the cell, which is column 9 of the
    // strip and yellow. Moved inside the cell, it stays magenta.
    drawOn(RGB(10, 10, 10), [&] { picture->drawCell(ARect(50, 10, 56, 12), &past, 4, kDrawOpaque); });
    EXPECT_EQ(window->pixel(50, 10), kCellColours[4]);
    EXPECT_EQ(window->pixel(53, 11), kCellColours[4]);
}

TEST_F(PictureTest, WhiteIsTransparentOnlyWhenDrawnSo)
{
    APicture picture(strip());
    // Three different channels, so a swap of red and blue would show: the pixel must read
    // 0x1E3C5A.
    const COLORREF back = RGB(30, 60, 90);
    // Cell 0 is the one with a white pixel, which lands on (10, 10); its neighbour at (11, 10) is
    // red and must be painted.
    drawOn(back, [&] { picture->drawCell(ARect(10, 10, 14, 13), nullptr, 0, kDrawTransparent); });
    EXPECT_EQ(window->pixel(10, 10), rgbPixel(back)) << "white lets the background show";
    EXPECT_EQ(window->pixel(11, 10), 0xFF0000u);
    EXPECT_NE(picture->screen.mask, nullptr);
    EXPECT_NE(picture->screen.maskedImage, nullptr);
    EXPECT_EQ(picture->screen.bitmap, nullptr) << "the first mask took the picture itself";
    // An opaque drawing afterwards makes the picture again and paints the white.
    drawOn(back, [&] { picture->drawCell(ARect(10, 10, 14, 13), nullptr, 0, kDrawOpaque); });
    EXPECT_EQ(window->pixel(10, 10), 0xFFFFFFu);
    // The bitmap made again stands beside the masked image, which the opaque drawing must not
    // drop.
    EXPECT_NE(picture->screen.bitmap, nullptr);
    EXPECT_NE(picture->screen.maskedImage, nullptr);
    // Both forms stay: transparent again, the white stays see-through.
    drawOn(back, [&] { picture->drawCell(ARect(10, 10, 14, 13), nullptr, 0, kDrawTransparent); });
    EXPECT_EQ(window->pixel(10, 10), rgbPixel(back));
    EXPECT_EQ(window->pixel(12, 11), 0xFF0000u);

    // Opaque first keeps the image when the mask is made later.
    APicture other(APictureSpec(AResourceName("STRIP", APath(library.c_str())), 0x0203, 0x0010));
    // The order is reversed here: the bitmap already serves an opaque drawing when the mask is
    // asked for, so the masked image has to be a second bitmap and not the first one taken over.
    drawOn(back, [&] { other->drawCell(ARect(40, 10, 44, 13), nullptr, 0, kDrawOpaque); });
    drawOn(back, [&] { other->drawCell(ARect(40, 10, 44, 13), nullptr, 0, kDrawTransparent); });
    EXPECT_NE(other->screen.bitmap, nullptr);
    EXPECT_NE(other->screen.maskedImage, other->screen.bitmap);
    EXPECT_EQ(window->pixel(40, 10), rgbPixel(back));
}

// One way of drawing a tiled background, and whether it is expected to go through a prepared
// block, seen by screen.tileImage being set afterwards.
struct TileCase
{
    const char* name;
    int16_t cells; // the picture's layout
    int16_t cell;  // the one drawn
    int16_t mode;
    // A size other than the cell's own stretches each tile; 12 x 6 is the whole strip as one cell.
    APoint tile;   // the size the tiles are placed at
    POINT origin;  // the context's window origin
    bool inBlocks; // drawn through a block of repeated cells
};

// However a tiled background is drawn, its pixels are those of its cells drawn one by one
// at the same places, through a clip with a hole, with white see-through or not.
TEST_F(PictureTest, TilesMatchTheirCellsDrawnOneByOne)
{
    // Two rows expect no block: one cell of several under a moved origin, and a stretched cell.
    // The whole strip keeps its block even when the origin moves.
    const TileCase cases[] = {
        {"opaque", 0x0203, 0, kDrawOpaque, APoint(4, 3), {0, 0}, true},
        {"transparent", 0x0203, 0, kDrawTransparent, APoint(4, 3), {0, 0}, true},
        {"another cell", 0x0203, 4, kDrawOpaqueMode3, APoint(4, 3), {0, 0}, true},
        {"whole strip", 0x0101, 0, kDrawTransparent, APoint(12, 6), {0, 0}, true},
        {"whole strip, moved origin", 0x0101, 0, kDrawOpaque, APoint(12, 6), {5, 2}, true},
        {"cell, moved origin", 0x0203, 1, kDrawOpaque, APoint(4, 3), {5, 2}, false},
        {"stretched", 0x0203, 2, kDrawOpaque, APoint(6, 5), {0, 0}, false},
    };
    // The edges fall inside tiles on purpose. Tiles are aligned to multiples of their size from
    // zero, not to the area's corner.
    const ARect area(3, 2, 97, 55);
    const COLORREF back = RGB(30, 60, 90);
    for (const TileCase& c : cases) {
        // The picture is made inside the loop, so that a tile block left by one case cannot answer
        // for the next.
        APicture picture(APictureSpec(AResourceName("STRIP", APath(library.c_str())), c.cells, 0));
        auto draw = [&](bool oneByOne) {
            drawOn(back, [&] {
                HDC out = gGraphicSystem->currentContext()->getOutputDevice();
                const int saved = SaveDC(out);
                // The hole is cut before the origin moves, because ExcludeClipRect takes logical
                // coordinates. It thus covers the same window pixels in every case.
                ExcludeClipRect(out, 40, 20, 61, 31);
                SetWindowOrgEx(out, c.origin.x, c.origin.y, nullptr);
                if (!oneByOne) {
                    picture->drawTiles(area, c.tile, c.cell, c.mode);
                } else {
                    const int32_t w = c.tile.h, h = c.tile.v;
                    // Both ends are rounded down to a tile and the last one is included. With 4 x
                    // 3 tiles, x runs from 0 to 96 and y from 0 to 54, so whole cells are drawn
                    // even where they pass the area's edges.
                    for (int32_t x = area.left - area.left % w; x <= area.right - area.right % w; x += w)
                        for (int32_t y = area.top - area.top % h; y <= area.bottom - area.bottom % h; y += h)
                            picture->drawCell(ARect(x, y, x + w, y + h), nullptr, c.cell, c.mode);
                }
                // Takes back both the hole and the moved origin before the context is used again.
                RestoreDC(out, saved);
            });
            return window->pixels();
        };
        const std::vector<uint32_t> expected = draw(true);
        const std::vector<uint32_t> tiled = draw(false);
        // Read after the tiled drawing, which is what makes the block.
        EXPECT_EQ(picture->screen.tileImage != nullptr, c.inBlocks) << c.name;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(tiled[i], expected[i]) << c.name << " at " << i % 120 << "," << i / 120;
        // The pixel (50, 25), inside the hole. Equal pictures alone would not show that the clip
        // was kept, since both could have painted it.
        EXPECT_EQ(tiled[25 * 120 + 50], rgbPixel(back)) << c.name << ": the hole in the clip";
    }
}

TEST_F(PictureTest, UnsupportedFilePicturesAndMissingResourcesAreErrors)
{
    APicture unsupported(APictureSpec(APath("Z:\\nowhere.bmp"), ARange{0, 0}, kPictureUnsupported, 0));
    try {
        unsupported.getBitmap(false);
        FAIL() << "loaded";
    } catch (const AError& e) {
        // The error is both thrown and kept as the current one; its class is read from the kept
        // object.
        ASSERT_NE(gCurrentError, nullptr);
        EXPECT_STREQ(gCurrentError->className(), "ANotImplemented");
        EXPECT_EQ(e.fLine, 1837);
        // The current error is global and would otherwise stay set after this test.
        setCurrentError(nullptr);
    }
    // The library itself exists here; only the name is not in it.
    APicture missing(APictureSpec(AResourceName("NO_SUCH_BITMAP", APath(library.c_str())), 0, 0));
    EXPECT_THROW(missing.getBitmap(false), AError);
    // A system bitmap this display lacks falls back to the program's resource of that
    // number, which is missing too.
    APicture system(APictureSpec(int16_t{32754}, 0, true, 0));
    EXPECT_THROW(system.getBitmap(false), AError);
}

TEST_F(PictureTest, ApplicationCachesMakeEachThingOnce)
{
    // Handles are compared: the same one for the same colour shows that nothing new was made, and
    // one step of blue is enough to need another brush.
    HBRUSH a = app->getSolidBrush(RGB(1, 2, 3));
    EXPECT_EQ(app->getSolidBrush(RGB(1, 2, 3)), a);
    EXPECT_NE(app->getSolidBrush(RGB(1, 2, 4)), a);
    HICON application = app->getIcon(32512); // the system's, the program has no such icon
    EXPECT_NE(application, nullptr);
    EXPECT_EQ(app->getIcon(32512), application);
    EXPECT_EQ(app->getAppIcon(), nullptr);
}

} // namespace
