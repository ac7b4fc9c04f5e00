// Fonts: descriptions, shared bodies, the system fonts made for them, metrics, and text
// measured and drawn on a window's graphic context.
#include "fw_support.h"
#include "fw_window_support.h"

#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/gdi/gdi.h"
#include "support/tempdir.h"

#include <cstring>
#include <string>

using namespace fwtest;

namespace {

// A description as text, and the parts it must be parsed into.
struct SpecCase
{
    const char* text;
    const char* face;
    int16_t size;
    uint16_t style;
};

TEST(FontSpec, ParsesFaceSizeAndStyle)
{
    // A missing size gives 10 and no style, while an empty one gives 0. The third part holds style
    // bits, 6 being italic and underline together; an explicit 0 there keeps a sized font from
    // turning bold.
    const SpecCase cases[] = {
        {"Arial", "Arial", 10, 0},
        {"Arial,12", "Arial", 12, kFontBold}, // a size alone means bold
        {"Arial,12,6", "Arial", 12, kFontItalic | kFontUnderline},
        {"Arial,,", "Arial", 0, 0},
        {"Times New Roman,9,0", "Times New Roman", 9, 0},
    };
    for (const SpecCase& c : cases) {
        AFontSpec spec(c.text);
        EXPECT_STREQ(spec.face.text(), c.face) << c.text;
        EXPECT_EQ(spec.size, c.size) << c.text;
        EXPECT_EQ(spec.style, c.style) << c.text;
        EXPECT_EQ(spec.systemFont, 0) << c.text;
        EXPECT_EQ(spec.charSet, 0) << c.text;
    }
}

TEST(FontSpec, StockFontsDescribeThemselves)
{
    AFontSpec system(kSystemFontStock);
    // The mark of a description taken from the system font. It counts when descriptions are
    // compared, as the sharing test shows.
    EXPECT_EQ(system.systemFont, 1);
    EXPECT_GT(system.face.length(), 0u);
    EXPECT_GT(system.size, 0);
    // A font made from the description has the stock font's face.
    AFont font(system);
    HDC dc = CreateCompatibleDC(nullptr);
    // The face is read back from a device, so it is that of the font the system really chose and
    // not merely the name asked for.
    SelectObject(dc, font.getHFont());
    char face[64] = {};
    GetTextFaceA(dc, sizeof face, face);
    // The device goes while the font is alive; a font should not be deleted while a device has it
    // selected.
    DeleteDC(dc);
    EXPECT_STREQ(face, system.face.text());
    // Stock object 0 is a brush: the description is the default font's, not the system's.
    AFontSpec brush(int16_t{0});
    EXPECT_EQ(brush.systemFont, 0);
    EXPECT_STREQ(brush.face.text(), system.face.text());
}

TEST(FontBodies, EqualDescriptionsShareOneBody)
{
    // Other bodies may be alive already, so the counts below are relative to this one.
    const int16_t before = _AFont::count();
    {
        AFont a(AFontSpec("Arial", 10, 0, 0));
        AFont b(AFontSpec("Arial", 10, 0, 0));
        AFont other(AFontSpec("arial", 10, 0, 0)); // case counts
        // Equal to the first description in all but the mark set on the next line, which is enough
        // for a body of its own.
        AFontSpec system("Arial", 10, 0, 0);
        system.systemFont = 1;
        AFont marked(system);
        EXPECT_EQ(a.body(), b.body());
        EXPECT_NE(a.body(), other.body());
        EXPECT_NE(a.body(), marked.body());
        EXPECT_EQ(_AFont::count(), before + 3) << "bodies are counted, not handles";
        // One reference for each handle, a and b; the copy below adds a third and takes it back at
        // the end of its block.
        EXPECT_EQ(a.body()->refCount, 2);
        {
            AFont copy(a);
            EXPECT_EQ(copy.body(), a.body());
            EXPECT_EQ(a.body()->refCount, 3);
        }
        EXPECT_EQ(a.body()->refCount, 2);
        EXPECT_EQ(AFont::liveCount(), 0) << "only handles made with new come from the pool";
        AFont* pooled = new AFont(a);
        EXPECT_EQ(AFont::liveCount(), 1);
        delete pooled;
        EXPECT_EQ(AFont::liveCount(), 0);
    }
    EXPECT_EQ(_AFont::count(), before);
}

// A description and the LOGFONT fields the system font made from it must have.
struct HeightCase
{
    AFontSpec spec;
    // Negative, which to GDI means the height of the characters and not of the line. Points are
    // brought to pixels by 96 / 72: 12 points give 16 and 9 give 12, while a size already in
    // pixels is taken as it is.
    LONG height;
    LONG weight;
    BYTE italic;
    BYTE underline;
};

TEST(FontBodies, SystemFontsFollowSizeAndStyle)
{
    // The screen is 96 dots per inch.
    const HeightCase cases[] = {
        {AFontSpec("Arial", 12, 0, 0), -16, FW_NORMAL, 0, 0},
        {AFontSpec("Arial", 11, kFontPixelSize, 0), -11, FW_NORMAL, 0, 0},
        {AFontSpec("Arial", 12, kFontSuperscript, 0), -11, FW_NORMAL, 0, 0}, // h 16: 2h/3 + 1
        {AFontSpec("Arial", 12, kFontSubscript | kFontBold, 0), -11, FW_BOLD, 0, 0},
        {AFontSpec("Arial", 1, kFontPixelSize | kFontSuperscript, 0), -2, FW_NORMAL, 0, 0}, // h 1
        {AFontSpec("Arial", 9, kFontItalic | kFontUnderline, 0), -12, FW_NORMAL, 1, 1},
    };
    for (const HeightCase& c : cases) {
        AFont font(c.spec);
        LOGFONTA lf{};
        // GetObject returns the number of bytes it wrote, so a full size shows that a valid font
        // filled the whole structure.
        ASSERT_EQ(GetObjectA(font.getHFont(), sizeof lf, &lf), static_cast<int>(sizeof lf));
        // Raised and lowered fonts shrink with integer division: 2 x 16 / 3 + 1 is 11. From a
        // height of 1 the formula alone would give 1, but the expected height is 2.
        EXPECT_EQ(lf.lfHeight, c.height) << c.spec.size << " style " << c.spec.style;
        EXPECT_EQ(lf.lfWeight, c.weight) << c.spec.size;
        EXPECT_EQ(lf.lfItalic, c.italic) << c.spec.size;
        EXPECT_EQ(lf.lfUnderline, c.underline) << c.spec.size;
        EXPECT_STREQ(lf.lfFaceName, "Arial");
    }
    // Faces longer than the system's field are cut, not overrun.
    std::string longFace(60, 'F');
    AFont cut(AFontSpec(longFace.c_str(), 10, 0, 0));
    LOGFONTA lf{};
    GetObjectA(cut.getHFont(), sizeof lf, &lf);
    // The field holds 32 characters with its closing zero, which leaves 31 of the 60.
    EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'F'));
}

TEST(FontBodies, PrinterFontsFollowThePrinterAndTheScaledMode)
{
    // A 600-dpi printer beside the 96-dpi screen.
    vqtest::TempDir dir;
    // Both variables are set before the device is created, as they describe the printer it stands
    // for.
    setenv("VQ_PRINTER_PDF", dir.file("x.pdf").c_str(), 1);
    setenv("VQ_PRINTER_DPI", "600", 1);
    HDC printer = CreateDCA("WINSPOOL", nullptr, nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    struct Case
    {
        AFontSpec spec;
        // The value gOutputMode has while the font is made.
        int16_t scaled;
        // In points, 12 x 600 / 72 is 100. The scaled mode multiplies that by 96 / 72, which gives
        // 133.3 and so 133. The pixel size goes by 600 / 72 in both modes: 11 becomes 91.7,
        // rounded to 92.
        LONG height;
    } cases[] = {
        {AFontSpec("Arial", 12, 0, 0), 0, -100},
        {AFontSpec("Arial", 12, 0, 0), 1, -133}, // 12 x 600 x 96 / 5184
        {AFontSpec("Arial", 11, kFontPixelSize, 0), 0, -92},
        {AFontSpec("Arial", 11, kFontPixelSize, 0), 1, -92}, // pixel sizes stay the printer's
    };
    // The mode is global, so it is put back for the tests that follow.
    const int16_t saved = gOutputMode;
    for (const Case& c : cases) {
        gOutputMode = c.scaled;
        AFont font(c.spec);
        _AFontDevice& part = font.body()->printer;
        // Starts from an empty printer part, so that create makes the font under the mode just
        // set.
        part.reset();
        LOGFONTA lf{};
        ASSERT_EQ(GetObjectA(part.create(printer, c.spec), sizeof lf, &lf), static_cast<int>(sizeof lf));
        EXPECT_EQ(lf.lfHeight, c.height)
            << c.spec.size << " style " << c.spec.style << " scaled " << c.scaled;
        // Lets the printer font go while the printer's device still exists.
        part.reset();
    }
    gOutputMode = saved;
    DeleteDC(printer);
    unsetenv("VQ_PRINTER_PDF");
    unsetenv("VQ_PRINTER_DPI");
}

// Keeps a lock on the window's view through the whole test, so that a current context is there for
// measuring and drawing.
class FontDrawing : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        window = new TestWindow(app, 240, 80);
        app->processPending();
        window->update();
        lock = new AWindowDisplayLock(window->view, nullptr);
    }
    void TearDown() override
    {
        // The lock goes before the window it draws on. A test may end it early, provided it sets
        // the pointer to null.
        delete lock;
        delete window;
        FrameworkTest::TearDown();
    }
    // The metrics the system gives for a body's screen font, read on a device of its own.
    static TEXTMETRICA systemMetrics(AFont& font)
    {
        // A separate device leaves the font selected in the current context as it was.
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, font.getHFont());
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        DeleteDC(dc);
        return tm;
    }

    TestWindow* window = nullptr;
    AWindowDisplayLock* lock = nullptr;
};

TEST_F(FontDrawing, SuperscriptAndSubscriptMoveTheBaseline)
{
    AFont plain(AFontSpec("Times New Roman", 12, 0, 0));
    AFont super(AFontSpec("Times New Roman", 12, kFontSuperscript, 0));
    AFont sub(AFontSpec("Times New Roman", 12, kFontSubscript, 0));
    const TEXTMETRICA p = systemMetrics(plain);
    const TEXTMETRICA s = systemMetrics(super); // the same font serves both
    AFontMetrics mp = plain->getMetrics();
    AFontMetrics ms = super->getMetrics();
    AFontMetrics mb = sub->getMetrics();
    EXPECT_EQ(mp.ascent, p.tmAscent);
    EXPECT_EQ(mp.descent, p.tmDescent);
    EXPECT_EQ(plain->screen.baselineShift, 0);
    // A superscript claims half as much ascent again, rounded down, to make room above the small
    // letters.
    EXPECT_EQ(ms.ascent, (3 * s.tmAscent) / 2);
    EXPECT_EQ(ms.descent, s.tmDescent);
    // The shift is the real ascent less the claimed one, so it is negative and moves the text up.
    EXPECT_EQ(super->screen.baselineShift, s.tmAscent - (3 * s.tmAscent) / 2);
    EXPECT_LT(super->screen.baselineShift, 0);
    EXPECT_EQ(mb.ascent, s.tmAscent / 2);
    // A subscript keeps half the ascent and hands the rest to the descent, so its total height is
    // unchanged: 9 and 3 become 4 and 8, with a shift of 5 down.
    EXPECT_EQ(mb.descent, s.tmDescent + (s.tmAscent - s.tmAscent / 2));
    EXPECT_GT(sub->screen.baselineShift, 0);

    // A system font of ascent 9 and descent 3: Courier New of 11 pixels, two thirds of 15 plus one.
    struct Case
    {
        uint16_t style;
        int16_t ascent, descent, shift;
    } cases[] = {
        {kFontSuperscript, 13, 3, -4},
        {kFontSubscript, 4, 8, 5},
    };
    for (const Case& c : cases) {
        AFont font(AFontSpec("Courier New", 15, static_cast<uint16_t>(kFontPixelSize | c.style), 0));
        const TEXTMETRICA tm = systemMetrics(font);
        // The expected numbers hold for these metrics only, so a different face on the system
        // stops the test here.
        ASSERT_EQ(tm.tmAscent, 9);
        ASSERT_EQ(tm.tmDescent, 3);
        AFontMetrics m = font->getMetrics();
        EXPECT_EQ(m.ascent, c.ascent) << c.style;
        EXPECT_EQ(m.descent, c.descent) << c.style;
        EXPECT_EQ(font->screen.baselineShift, c.shift) << c.style;
    }
}

struct IndexCase
{
    int32_t offset;
    // The boundary between characters nearest the offset; halfway goes to the later one, so 14
    // gives 1 and 15 gives 2.
    int32_t index;
    // 1 when the boundary found lies short of the offset, as 10 does for 14; 0 when it is at the
    // offset or past it. Beyond the end, 40 gives the last boundary, 30, and a 1.
    int16_t below;
};

TEST_F(FontDrawing, IndexAtOffsetFindsTheNearestBoundary)
{
    // Courier New at 12 points: every character is 10 pixels wide here.
    AFont mono(AFontSpec("Courier New", 12, 0, 0));
    // The offsets below rest on this width, so another one ends the test at once.
    ASSERT_EQ(mono->measureWidth("abc", 1, nullptr), 10);
    ASSERT_EQ(mono->measureWidth("abc", 2, nullptr), 20);
    ASSERT_EQ(mono->measureWidth("abc", 3, nullptr), 30);
    const IndexCase cases[] = {{14, 1, 1}, {15, 2, 0}, {20, 2, 0}, {40, 3, 1},
                               {0, 0, 0},  {-3, 0, 0}, {5, 1, 0},  {4, 0, 1}};
    for (const IndexCase& c : cases) {
        // Neither valid answer, so a result that was never written is noticed.
        int16_t below = -1;
        EXPECT_EQ(mono->indexAtOffset("abc", 3, c.offset, &below, nullptr), c.index) << c.offset;
        EXPECT_EQ(below, c.below) << c.offset;
    }
    // Empty text has the single boundary 0 whatever the offset, and the second result may be left
    // out.
    EXPECT_EQ(mono->indexAtOffset("abc", 0, 15, nullptr, nullptr), 0);
    // Justification spreads extra pixels over the breaks: "a b" gains 6 pixels at its blank.
    AJustification spread{1, 6};
    EXPECT_EQ(mono->measureWidth("a b", 3, &spread), 36);
    EXPECT_EQ(mono->measureWidth("a b", 3, nullptr), 30) << "the justification does not stay";
    // With the blank widened to 16 pixels the boundaries lie at 0, 10, 26 and 36, and 26 is the
    // nearest to 24.
    EXPECT_EQ(mono->indexAtOffset("a b", 3, 24, nullptr, &spread), 2);
}

TEST_F(FontDrawing, LengthsAreCapped)
{
    AFont mono(AFontSpec("Courier New", 12, 0, 0));
    std::string text(40000, 'x');
    // Lengths past 32767, the largest 16-bit signed value, measure as that many characters.
    EXPECT_EQ(mono->measureWidth(text.c_str(), 40000, nullptr),
              mono->measureWidth(text.c_str(), 32767, nullptr));
    EXPECT_EQ(mono->measureText("abcd", -1).width, 40) << "-1 measures up to the zero";
    EXPECT_EQ(mono->measureText("abcd", 2).width, 20);
    ATextExtent extent = mono->measureText("abcd", 4);
    EXPECT_EQ(extent.metrics.ascent, mono->getMetrics().ascent);
    EXPECT_GT(extent.height, 0);
}

TEST_F(FontDrawing, DrawnTextSitsOnItsBaselineInItsColour)
{
    AFont font(AFontSpec("Arial", 14, kFontBold, 0));
    AFontMetrics m = font->getMetrics();
    // The point's y is the baseline, not the top of the text, and the result is the width drawn.
    const int32_t width = font->drawString(APoint(10, 40), "HHHH", 4, RGB(200, 0, 0));
    EXPECT_EQ(width, font->measureWidth("HHHH", 4, nullptr));
    // Ends the drawing before the pixels are read; the null keeps TearDown from deleting the lock
    // twice.
    delete lock;
    lock = nullptr;
    // Capitals stand on the baseline: ink just above it, none below it, and all of it
    // red, inside [10, 10 + width).
    int inkAbove = 0;
    int inkBelow = 0;
    const std::vector<uint32_t> pixels = window->pixels();
    for (int32_t x = 0; x < 240; ++x) {
        for (int32_t y = 0; y < 80; ++y) {
            uint32_t p = pixels[static_cast<size_t>(y * 240 + x)];
            if (p == 0xFFFFFF)
                continue;
            EXPECT_GE(x, 10);
            EXPECT_LT(x, 10 + width);
            EXPECT_GT(p & 0xFF0000, (p & 0xFF) << 8) << "red ink";
            // Counts ink from the top of the ascent down to row 39, the last above the baseline.
            if (y < 40 && y >= 40 - m.ascent)
                ++inkAbove;
            // Rows 40 and 41 count neither way, which leaves the baseline a little tolerance.
            if (y > 41)
                ++inkBelow;
        }
    }
    EXPECT_GT(inkAbove, 50);
    EXPECT_EQ(inkBelow, 0);
}

TEST_F(FontDrawing, ABodyThatGoesIsDroppedByTheContexts)
{
    AGraphicContext* c = gGraphicSystem->currentContext();
    {
        AFont font(AFontSpec("Arial", 17, 0, 0));
        // Measuring selects the font in the current context, which then holds a pointer to the
        // body.
        font->getMetrics();
        EXPECT_EQ(c->fFont, font.body());
    }
    // The handle above was the body's last, so the context must have let go of a pointer that
    // would now dangle. The context itself lives on through the fixture's lock.
    EXPECT_EQ(c->fFont, nullptr);
}

} // namespace
