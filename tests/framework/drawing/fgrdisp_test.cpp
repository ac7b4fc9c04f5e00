// Graphic contexts, display locks and the palette table, on headless windows, memory
// devices and the PDF printer: colour codes, printer scaling, clipping, lock nesting and
// unwinding, measuring, metafile recording.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fw_appwindow_support.h"
#include "fw_support.h"
#include "fw_window_support.h"

#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fgrdisp_palette.h"
#include "framework/drawing/foffscrn.h"
#include "framework/printing/fprinting.h"
#include "framework/windows/fwindow.h"
#include "support/capture.h"
#include "support/tempdir.h"

using namespace fwtest;

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

class TPainted : public ADisplayComponent
{
public:
    TPainted(AComponent* parent, const ARect& frame, COLORREF color)
        : ADisplayComponent(parent, 0, AResizeRect(frame)), fColor(color)
    {
    }
    bool draw(const ARect&) override
    {
        AGraphicContext* c = gGraphicSystem->currentContext();
        c->fillRect(getLocalBounds(), fColor);
        c->frameRect(ARect(2, 2, 12, 12), 1);
        c->drawLine(APoint(0, 20), APoint(30, 20));
        return true;
    }
    COLORREF fColor;
};

// One pixel of a bitmap as 0x00RRGGBB.
uint32_t pixelOf(HBITMAP bitmap, int x, int y)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 100;
    info.bmiHeader.biHeight = -100;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> bits(100 * 100);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, 100, bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bits[size_t(y) * 100 + size_t(x)] & 0xFFFFFF;
}

// A 100 x 100 bitmap selected in a memory device compatible with the screen, black at first.
struct MemoryBitmap
{
    MemoryBitmap()
    {
        HDC screen = GetDC(nullptr);
        device = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, 100, 100);
        ReleaseDC(nullptr, screen);
        old = SelectObject(device, bitmap);
        PatBlt(device, 0, 0, 100, 100, BLACKNESS);
    }
    ~MemoryBitmap()
    {
        SelectObject(device, old);
        DeleteObject(bitmap);
        DeleteDC(device);
    }
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;

    HDC device;
    HBITMAP bitmap;
    HGDIOBJ old;
};

class GrDispTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        window = new TestWindow(app, 120, 80);
        painted = initObject(new TPainted(window->view, ARect(10, 10, 60, 50), kRed));
        painted->show();
        app->processPending();
        window->view->invalidate();
        window->update();
    }
    void TearDown() override
    {
        gOutputMode = 0;
        unsetenv("VQ_PRINTER_PDF");
        delete window;
        FrameworkTest::TearDown();
    }
    // The printer's description made while the mode is what the test set.
    APrinterSettings* installPrinter()
    {
        setenv("VQ_PRINTER_PDF", printerOutput.file("unused.pdf").c_str(), 1);
        APrinterSettings* printer = APrinterSettings::makeDefault();
        EXPECT_NE(printer, nullptr);
        gGraphicSystem->setDefaultPrinter(printer);
        return printer;
    }
    AGraphicContext* current() { return gGraphicSystem->currentContext(); }

    TestWindow* window = nullptr;
    TPainted* painted = nullptr;
    vqtest::TempDir printerOutput;
};

TEST_F(GrDispTest, ColourCodesQueryKeepAndResolve)
{
    AWindowDisplayLock lock(painted, nullptr);
    AGraphicContext* c = current();
    HDC dc = c->getOutputDevice();
    c->setForeColor(kBlue);
    struct Step
    {
        COLORREF given, answered, stored, deviceText;
    } steps[] = {
        {0xFF000000, kBlue, kBlue, kBlue},      // a query changes nothing
        {0xFF000000, kBlue, kBlue, kBlue},      // twice
        {0xFC000000, kBlue, 0xFC000000, kBlue}, // recorded, the device untouched
        {kRed, 0xFC000000, kRed, kRed},         // the code comes back as the previous value
        {0xFE000000, kRed, 0xFE000000, GetSysColor(COLOR_WINDOWTEXT)},
        {0xFD000000, 0xFE000000, 0xFD000000, GetSysColor(COLOR_HIGHLIGHTTEXT)},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(c->setForeColor(s.given), s.answered) << std::hex << s.given;
        EXPECT_EQ(c->getStoredForeground(), s.stored);
        EXPECT_EQ(GetTextColor(dc), s.deviceText);
    }
}

TEST_F(GrDispTest, NestedLocksShareOneContextAndUndoTheInnerDrawingState)
{
    AWindowDisplayLock outer(painted, nullptr);
    AGraphicContext* c = current();
    c->setForeColor(kBlue);
    {
        AWindowDisplayLock inner(painted, nullptr);
        EXPECT_EQ(current(), c);
        c->setForeColor(kRed);
        c->setClip(ARegion(ARect(0, 0, 1, 1)), false);
        EXPECT_EQ(GetTextColor(c->getOutputDevice()), kRed);
    }
    EXPECT_EQ(current(), c);
    EXPECT_EQ(GetTextColor(c->getOutputDevice()), kBlue);
    EXPECT_EQ(c->getStoredForeground(), kBlue);
    // The clip is the component's clipped bounds again, not the inner one-pixel clip.
    EXPECT_EQ(c->getClip().getBounds(), painted->getLocalBounds());
}

TEST_F(GrDispTest, TheContextStackUnwindsThroughAnException)
{
    AGraphicContext* bottom = current();
    EXPECT_EQ(bottom->getKind(), 0);
    try {
        AWindowDisplayLock a(window->view, nullptr);
        ARedrawDisplayLock b(painted, nullptr);
        AMeasureDisplayLock m(painted);
        current()->fillRect(ARect(0, 0, 5, 5), kBlue);
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(current(), bottom);
    EXPECT_EQ(bottom->shareCount(), 1);
    EXPECT_EQ(AGraphicContext::findForComponent(painted, 0xFFFF), nullptr);
    EXPECT_EQ(AGraphicContext::findForComponent(window->view, 0xFFFF), nullptr);
}

// Locks end in the reverse order of their start. One that ends before a later one says so
// on the error stream and still puts back what was current before it; the later one then
// finds its own checkpoint let go, which fails its end.
TEST_F(GrDispTest, ALockEndedBeforeALaterOneReportsTheCheckpointAndTheLaterEndFails)
{
    basetest::ErrorStreamCapture capture;
    AGraphicContext* bottom = current();
    auto a = std::make_unique<AWindowDisplayLock>(window->view, nullptr);
    AGraphicContext* first = current();
    {
        AWindowDisplayLock b(painted, nullptr);
        ASSERT_NE(current(), first);
        a.reset();
        EXPECT_EQ(capture.stream.text, "#ADisplayLock::reset() : context stack checkpoint\n");
        ASSERT_FALSE(capture.stream.levels.empty());
        EXPECT_EQ(capture.stream.levels.front(), 5);
        EXPECT_EQ(current(), bottom) << "the first lock's own checkpoint is current again";
        EXPECT_EQ(first->shareCount(), 1) << "only the later lock still holds the first context";
        EXPECT_EQ(assertionOf([&] { b.reset(); }), "fgrdisp:463");
        // What a lock still living would hold, so that the later lock's end can go through.
        first->addRef();
    }
    // That end made the first context current again: the stack goes back to its bottom.
    EXPECT_EQ(gGraphicSystem->swapContext(bottom), first);
    first->release();
    EXPECT_EQ(current(), bottom);
}

TEST_F(GrDispTest, ALockOnAComponentWithoutWindowFailsAndLeavesNoContextBehind)
{
    ADisplayComponent* loose = initObject(new ADisplayComponent(app, 1, gZeroFrame));
    AGraphicContext* bottom = current();
    const std::function<void()> locks[] = {
        [&] { AWindowDisplayLock lock(loose, nullptr); },
        [&] { ARedrawDisplayLock lock(loose, nullptr); },
        [&] { AMeasureDisplayLock lock(loose); },
    };
    for (const auto& lock : locks) {
        EXPECT_EQ(assertionOf(lock), "fgrdisp:91");
        EXPECT_EQ(current(), bottom);
        // The refused context must not stay among the live ones that finds walk.
        EXPECT_EQ(AGraphicContext::findForComponent(loose, 0xFFFF), nullptr);
        EXPECT_EQ(AGraphicContext::findForWindow(loose, 0xFFFF), nullptr);
    }
    deleteObject(loose);
}

TEST_F(GrDispTest, MeasuringWithoutAnOpenContextCannotDraw)
{
    AMeasureDisplayLock lock(painted);
    AGraphicContext* c = current();
    EXPECT_EQ(c->getKind(), kContextMeasureOnly | kContextWindow | kContextFetched);
    EXPECT_FALSE(c->isDrawingContext());
    EXPECT_EQ(assertionOf([&] { c->fillRect(ARect(0, 0, 5, 5), kBlue); }), "fgrdisp:126");
    // Nor does anybody find it to draw with.
    EXPECT_EQ(AGraphicContext::findForComponent(painted, 0xFFFF), nullptr);
}

TEST_F(GrDispTest, MeasuringInsideDrawingReusesTheContextClippedToNothing)
{
    AWindowDisplayLock lock(painted, nullptr);
    AGraphicContext* c = current();
    {
        AMeasureDisplayLock measure(painted);
        EXPECT_EQ(current(), c);
        c->fillRect(ARect(0, 0, 50, 40), kBlue);
    }
    EXPECT_EQ(window->pixel(30, 40), rgbPixel(kRed)); // nothing reached the window
    c->fillRect(ARect(0, 0, 50, 40), kBlue);
    EXPECT_EQ(window->pixel(30, 40), rgbPixel(kBlue)); // the lock's clip is back
}

TEST_F(GrDispTest, PrinterScalingFollowsTheModeAndTheKind)
{
    struct Case
    {
        int16_t mode;
        uint16_t kind;
        int device, logical; // what getScaling reports
        ARect scaled;        // scaleRect of (72, 144, 144, 288)
    } cases[] = {
        {1, kContextPrinter, 300, 72, ARect(72, 144, 144, 288)},
        {1, kContextPreview, 300, 72, ARect(17, 35, 35, 69)},
        {2, kContextPrinter, 1, 1, ARect(300, 600, 600, 1200)},
    };
    for (const Case& k : cases) {
        gOutputMode = k.mode;
        APrinterSettings* printer = installPrinter();
        ASSERT_EQ(printer->fDeviceRes, APoint(300, 300));
        ASSERT_EQ(printer->fLogicalRes, APoint(72, 72));
        HDC memory = CreateCompatibleDC(nullptr);
        HDC output = (k.kind & kContextPrinter) ? printer->fDevice : memory;
        {
            ADisplayLock lock;
            lock.attach(new AGraphicContext(painted, output, k.kind, printer->fDevice), nullptr, false);
            int device = 0, logical = 0;
            current()->getScaling(device, logical);
            EXPECT_EQ(device, k.device) << k.mode << " " << k.kind;
            EXPECT_EQ(logical, k.logical);
            EXPECT_EQ(current()->scaleRect(ARect(72, 144, 144, 288)), k.scaled) << k.mode << " " << k.kind;
            EXPECT_EQ(current()->referenceDC(), printer->fDevice);
        }
        DeleteDC(memory);
    }
}

// The mode is a set of two bits, read once by each context as it is made: a later change
// leaves the contexts already made as they were.
TEST_F(GrDispTest, EachContextKeepsTheScaledOutputBitsItWasMadeUnder)
{
    struct Case
    {
        int16_t mode;
        uint16_t kind;
        ARect scaled; // scaleRect of (72, 144, 144, 288)
    } cases[] = {
        {3, kContextPreview, ARect(17, 35, 35, 69)},      // bit 1: previews to the layout's units
        {3, kContextPrinter, ARect(300, 600, 600, 1200)}, // bit 2: pages to the device's
        {2, kContextPreview, ARect(72, 144, 144, 288)},   // bit 1 clear: previews unscaled
        {1, kContextPrinter, ARect(72, 144, 144, 288)},   // bit 2 clear: pages unscaled
    };
    for (const Case& k : cases) {
        gScaledOutputMode = k.mode;
        APrinterSettings* printer = installPrinter();
        HDC memory = CreateCompatibleDC(nullptr);
        HDC output = (k.kind & kContextPrinter) ? printer->fDevice : memory;
        {
            ADisplayLock lock;
            lock.attach(new AGraphicContext(painted, output, k.kind, printer->fDevice), nullptr, false);
            gScaledOutputMode = static_cast<int16_t>(k.mode ^ 3);
            EXPECT_EQ(current()->scaleRect(ARect(72, 144, 144, 288)), k.scaled) << k.mode << " " << k.kind;
        }
        DeleteDC(memory);
    }
    EXPECT_EQ(&gScaledOutputMode, &gOutputMode);
}

TEST_F(GrDispTest, APrintingContextDrawsBlackOnWhiteWhateverTheSystemColours)
{
    gOutputMode = 1;
    APrinterSettings* printer = installPrinter();
    APrinterMeasureDisplayLock lock(painted);
    AGraphicContext* c = current();
    EXPECT_TRUE(c->isPrintingContext());
    EXPECT_EQ(c->getDefaultBackground(), 0xFFFFFFu);
    EXPECT_EQ(GetTextColor(printer->fDevice), 0u);
    // Layout while printing keeps measuring with the printer.
    AMeasureDisplayLock measure(painted);
    EXPECT_EQ(current(), c);
}

// A preview drawn on a memory device: the device has no clip region of its own.
TEST_F(GrDispTest, AClipperOnADeviceWithoutClipLeavesItWithoutClip)
{
    gOutputMode = 1;
    installPrinter();
    HDC memory = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 100);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(memory, bitmap);
    {
        ADisplayLock lock;
        lock.attach(new AGraphicContext(painted, memory, kContextPreview,
                                        gGraphicSystem->getDefaultPrinter()->fDevice),
                    nullptr, false);
        AGraphicContext* c = current();
        HRGN probe = CreateRectRgn(0, 0, 0, 0);
        ASSERT_EQ(GetClipRgn(memory, probe), 0);
        {
            // An L shape: scaled, the clip is its bounding rectangle brought to the preview.
            ARegion shape(ARect(0, 0, 300, 100));
            shape.uniteWith(ARegion(ARect(0, 100, 100, 300)));
            AClipper clipper(shape);
            ASSERT_EQ(GetClipRgn(memory, probe), 1);
            RECT box;
            GetRgnBox(probe, &box);
            ARect want = c->scaleRect(ARect(10, 10, 310, 310)); // moved by the owner's window offset
            EXPECT_EQ(ARect(box.left, box.top, box.right, box.bottom), want);
        }
        // Restored: no clip at all, rather than an empty one that would hide everything.
        EXPECT_EQ(GetClipRgn(memory, probe), 0);
        // Beyond the clipper's rectangle too: (330, 330) to (410, 410) at 72 / 300.
        c->fillRect(ARect(320, 320, 400, 400), kBlue);
        DeleteObject(probe);
    }
    SelectObject(memory, old);
    EXPECT_EQ(pixelOf(bitmap, 90, 90), rgbPixel(kBlue));
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// Which columns of a bitmap of that size hold ink (darker than mid-grey), left to right.
std::vector<bool> inkColumns(HBITMAP bitmap, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<uint32_t> bits(static_cast<size_t>(width * height));
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::vector<bool> ink(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = bits[static_cast<size_t>(y * width + x)];
            if ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 3 * 128)
                ink[static_cast<size_t>(x)] = true;
        }
    return ink;
}

// The columns from the first inked one to the last.
std::vector<bool> trimmed(const std::vector<bool>& ink)
{
    auto first = std::find(ink.begin(), ink.end(), true);
    auto last = std::find(ink.rbegin(), ink.rend(), true).base();
    return first < last ? std::vector<bool>(first, last) : std::vector<bool>();
}

// The first and last columns of the runs of ink that blank runs of two columns or more
// part: the words of a line of text, or the parts of a word its letters leave apart.
std::vector<std::pair<int, int>> inkRuns(const std::vector<bool>& ink)
{
    std::vector<std::pair<int, int>> runs;
    const int n = static_cast<int>(ink.size());
    int first = -1, last = -1;
    for (int x = 0; x <= n; ++x) {
        if (x < n && ink[static_cast<size_t>(x)]) {
            if (first < 0)
                first = x;
            last = x;
        } else if (first >= 0 && (x - last > 2 || x == n)) {
            runs.emplace_back(first, last);
            first = -1;
        }
    }
    return runs;
}

// Text measured on the printer and drawn on a preview's page keeps each word whole and
// apart: as many runs of ink as words, none wider than the same font draws the word on
// the screen. Glyphs placed one by one at their scaled printer places stood apart inside
// words ("novem bre", "isthm e"); words wider on the preview's page than on the printer,
// as its font rounded up at the largest sizes, were drawn against the next ("Inauguréen"),
// and so was a word that ends its run of text, over the space that begins the next run
// (a lit word is a run of its own: "Les pharesen mer").
TEST_F(GrDispTest, APreviewDrawsEachWordAsTheScreenDrawsIt)
{
    gOutputMode = 1;
    APrinterSettings* printer = installPrinter();
    const int width = 1400, height = 60;
    const char* const words[] = {"novembre", "isthme", "mer",      "commerce", "Suez", "Les",
                                 "phares",   "en",     "b\xE2tis", "sur",      "un",   "rocher"};
    std::string line;
    for (const char* word : words)
        line += std::string(line.empty() ? "" : " ") + word;
    struct Case
    {
        const char* face;
        int16_t size;
        uint16_t style;
    };
    for (const Case& k :
         {Case{"Arial", 10, 0}, Case{"Verdana", 9, kFontBold}, Case{"Arial", 13, kFontItalic},
          Case{"Arial", 18, kFontBold}, Case{"Times New Roman", 11, 0}, Case{"Times New Roman", 12, 0},
          Case{"Times New Roman", 13, 0}, Case{"Times New Roman", 14, 0}, Case{"Times New Roman", 15, 0},
          Case{"Times New Roman", 16, 0}, Case{"Times New Roman", 18, 0}, Case{"Times New Roman", 20, 0},
          Case{"Times New Roman", 22, 0}})
        for (const int split : {0, 1, 2}) {
            // Whole, word by word with the space after each, or with the space before each,
            // as after a lit word.
            const bool byWord = split != 0;
            SCOPED_TRACE(std::string(k.face) + " " + std::to_string(k.size) +
                         (split == 1   ? ", word by word"
                          : split == 2 ? ", each space before its word"
                                       : ""));
            AFont font(AFontSpec(k.face, k.size, k.style, 0));
            HDC memory = CreateCompatibleDC(nullptr);
            HDC screen = GetDC(nullptr);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
            ReleaseDC(nullptr, screen);
            HGDIOBJ old = SelectObject(memory, bitmap);
            PatBlt(memory, 0, 0, width, height, WHITENESS);
            {
                ADisplayLock lock;
                lock.attach(new AGraphicContext(painted, memory, kContextPreview, printer->fDevice), nullptr,
                            false);
                // At the printer's (300 dpi) place of the line; the owner's offset is (10, 10). The
                // article's lines come word by word, each with its space, each where the last ends.
                if (byWord) {
                    int32_t at = 0;
                    for (size_t i = 0; i < std::size(words); ++i) {
                        const std::string piece =
                            split == 1 ? std::string(words[i]) + (i + 1 < std::size(words) ? " " : "")
                                       : std::string(i > 0 ? " " : "") + words[i];
                        at += font->drawString(APoint(at, 120), piece.c_str(),
                                               static_cast<int32_t>(piece.size()), 0);
                    }
                } else {
                    font->drawString(APoint(0, 120), line.c_str(), static_cast<int32_t>(line.size()), 0);
                }
            }
            SelectObject(memory, old);
            const std::vector<std::pair<int, int>> page = inkRuns(inkColumns(bitmap, width, height));
            size_t run = 0;
            for (const char* word : words) {
                // The word alone, in the font the preview's page draws with.
                SelectObject(memory, bitmap);
                PatBlt(memory, 0, 0, width, height, WHITENESS);
                SetBkMode(memory, TRANSPARENT);
                HGDIOBJ previous = SelectObject(memory, font->getHFont(false));
                TextOutA(memory, 4, 4, word, static_cast<int>(std::strlen(word)));
                SelectObject(memory, previous);
                SelectObject(memory, old);
                const std::vector<bool> alone = trimmed(inkColumns(bitmap, width, height));
                ASSERT_FALSE(alone.empty()) << word;
                // The word takes as many runs of the line as it has alone, never one of the
                // next word's.
                const size_t parts = inkRuns(alone).size();
                ASSERT_LE(run + parts, page.size()) << word << " is drawn against the word before";
                const int drawn = page[run + parts - 1].second - page[run].first + 1;
                run += parts;
                const int own = static_cast<int>(alone.size());
                EXPECT_LE(drawn, own) << word << "'s letters stand apart";
                EXPECT_GE(drawn * 10, own * 9) << word << " is crushed";
            }
            EXPECT_EQ(run, page.size()) << "words drawn against each other";
            DeleteObject(bitmap);
            DeleteDC(memory);
        }
}

TEST_F(GrDispTest, AMetafileLockRecordsWhatPlaysBackLikeThePainting)
{
    std::vector<uint32_t> painted1 = window->pixels();
    HMETAFILE picture;
    {
        AMetafileDisplayLock lock(painted);
        EXPECT_EQ(current()->getKind(), kContextWindow | kContextMetafile);
        ARegion all(painted->getLocalBounds());
        painted->draw(painted->getLocalBounds());
        picture = lock.close();
        EXPECT_EQ(lock.close(), nullptr); // once only
    }
    ASSERT_NE(picture, nullptr);
    // Blank the window, then play the picture where the component lies.
    HDC dc = GetDC(window->hwnd);
    RECT all{0, 0, 120, 80};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PlayMetaFile(dc, picture);
    ReleaseDC(window->hwnd, dc);
    EXPECT_EQ(window->pixels(), painted1);
    DeleteMetaFile(picture);
}

// A component drawn through a buffer of its own, as an off-screen root gives it.
class TBuffered : public TPainted
{
public:
    TBuffered(AComponent* parent, const ARect& frame, AGraphicContext* buffer)
        : TPainted(parent, frame, kRed), fBuffer(buffer)
    {
        changeFlag(kOffscreenDrawn, true);
    }
    AGraphicContext* getOffscreenContext() override { return fBuffer; }
    AGraphicContext* fBuffer;
};

TEST_F(GrDispTest, BufferedComponentsDrawIntoTheirBufferAndTheWindowFollows)
{
    MemoryBitmap image;
    HDC memory = image.device;
    HBITMAP bitmap = image.bitmap;
    auto* buffer = new AGraphicContext(window->view, memory, kContextOffscreen, nullptr);
    buffer->addRef();
    auto* root = new AOffscreenRoot();
    root->setParentLink(window->view);
    initObject(root);
    root->show();
    TBuffered* buffered = initObject(new TBuffered(root, ARect(60, 10, 90, 40), buffer));
    buffered->show();
    app->processPending();
    window->update();
    window->validateAll();
    const uint32_t onScreen = window->pixel(70, 20);
    {
        AOffscreenDisplayLock lock(buffered, nullptr);
        EXPECT_EQ(current()->getKind(), kContextOffscreen);
        current()->fillRect(buffered->getLocalBounds(), kBlue);
        EXPECT_EQ(window->pixel(70, 20), onScreen); // not on the screen yet
        EXPECT_NE(onScreen, rgbPixel(kBlue));
    }
    EXPECT_EQ(pixelOf(bitmap, 70, 20), rgbPixel(kBlue));
    // The window is to copy the buffer at its next paint, over the clip only.
    EXPECT_TRUE(window->isPending(70, 20));
    EXPECT_FALSE(window->isPending(30, 20));
    window->validateAll();
    {
        ARedrawDisplayLock lock(buffered, nullptr);
        EXPECT_EQ(current()->getKind(), kContextOffscreen | kContextCopyAtEnd);
        EXPECT_EQ(current()->getOutputDevice(), memory);
    }
    deleteObject(root);
    buffer->release();
}

// A child drawn inside its parent's drawing takes the parent's devices, or its own buffer
// when the parent asked for one, and is clipped to the region it is given alone: a region
// past the child's bounds is drawn in whole.
TEST_F(GrDispTest, AChildLockDrawsOnItsParentsDeviceClippedToItsRegionAlone)
{
    MemoryBitmap image;
    HDC memory = image.device;
    HBITMAP bitmap = image.bitmap;
    ADisplayComponent* child =
        initObject(new ADisplayComponent(painted, 0, AResizeRect(ARect(5, 5, 15, 15))));
    child->show();
    const ARegion region(ARect(-5, -5, 30, 30)); // wider than the child's (0, 0, 10, 10)
    const struct
    {
        uint16_t parentKind, childKind;
    } cases[] = {
        {kContextOffscreen, kContextOffscreen},
        {kContextWindow, kContextWindow},
        {kContextOffscreenAsked | kContextWindow, kContextOffscreenAsked | kContextWindow}, // no buffer
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.parentKind);
        ADisplayLock parent;
        parent.attach(new AGraphicContext(painted, memory, k.parentKind, memory), nullptr, false);
        AChildDisplayLock lock(child, region);
        AGraphicContext* c = current();
        EXPECT_EQ(c->getOwner(), child);
        EXPECT_EQ(c->getKind(), k.childKind);
        EXPECT_EQ(c->getOutputDevice(), memory);
        EXPECT_EQ(c->getReferenceDevice(), memory);
        EXPECT_EQ(c->getClip().getBounds(), region.getBounds());
    }
    {
        ADisplayLock parent;
        parent.attach(new AGraphicContext(painted, memory, kContextOffscreen, nullptr), nullptr, false);
        AChildDisplayLock lock(child, region);
        current()->fillRect(ARect(-10, -10, 40, 40), kBlue);
    }
    // The child lies at (15, 15) in the window: its region runs from (10, 10) to (45, 45).
    EXPECT_EQ(pixelOf(bitmap, 12, 12), rgbPixel(kBlue)) << "inside the region, outside the child";
    EXPECT_EQ(pixelOf(bitmap, 40, 40), rgbPixel(kBlue));
    EXPECT_EQ(pixelOf(bitmap, 8, 8), 0u) << "outside the region";
    EXPECT_EQ(pixelOf(bitmap, 47, 47), 0u);
    deleteObject(child);
}

// A paint draws what the window asks to have painted, taken before the paint begins (which
// empties the request), in the component's coordinates and within its bounds.
TEST_F(GrDispTest, APaintLockClipsToWhatTheWindowAskedWithinTheComponentsBounds)
{
    ADisplayComponent* view = window->view;
    const APoint o = view->getWindowOffset();
    const ARect local = view->getLocalBounds();
    const struct
    {
        RECT invalid;  // window coordinates
        ARect clipped; // the component's
    } cases[] = {
        {{0, 0, 120, 80}, local},
        {{-o.h, -o.v, 5 - o.h, 7 - o.v}, ARect(0, 0, 5, 7)},
        {{10 - o.h, 10 - o.v, 20 - o.h, 12 - o.v}, ARect(10, 10, 20, 12)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.invalid.left);
        window->validateAll();
        InvalidateRect(window->hwnd, &k.invalid, TRUE);
        {
            APaintDisplayLock lock(view);
            EXPECT_EQ(lock.getUpdateRegion().getBounds(), k.clipped);
            EXPECT_EQ(current()->getKind(), kContextWindow);
            EXPECT_EQ(current()->getClip().getBounds(), k.clipped);
        }
        EXPECT_FALSE(window->isPending(k.invalid.left + 1, k.invalid.top + 1)) << "the paint answers it";
    }
}

TEST_F(GrDispTest, FontSelectionsFollowTheBodyAndAreDroppedEverywhere)
{
    AWindowDisplayLock lock(painted, nullptr);
    AGraphicContext* c = current();
    HDC dc = c->getOutputDevice();
    AFont font(AFontSpec("Arial", 12, 0, 0));
    c->useFont(&font);
    EXPECT_EQ(c->fFont, font.body());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), static_cast<HGDIOBJ>(font.body()->getHFont(false)));
    // The stock font stands for none.
    c->setFont(nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    c->useFont(&font);
    c->setForeColor(kBlue);
    // A page ended on another device leaves this context alone; on its own device the
    // context selects its font and colours again.
    HDC other = CreateCompatibleDC(nullptr);
    AGraphicContext::resetSelectionsEverywhere(other);
    EXPECT_EQ(c->fFont, font.body());
    EXPECT_EQ(c->getStoredForeground(), kBlue);
    AGraphicContext::resetSelectionsEverywhere(dc);
    EXPECT_EQ(c->fFont, nullptr);
    EXPECT_EQ(c->getStoredForeground(), 0xFE000000u);
    // A body that goes away is forgotten by every context that holds it.
    c->useFont(&font);
    AGraphicContext::forgetFontEverywhere(font.body());
    EXPECT_EQ(c->fFont, nullptr);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    // A printer device that stays the same changes nothing.
    c->useFont(&font);
    AGraphicSystem::replacePrinterDevice(other, other);
    EXPECT_EQ(c->fFont, font.body());
    DeleteDC(other);
}

TEST_F(GrDispTest, ThePaletteTableKeepsOnePalettePerWindow)
{
    APaletteTable table;
    struct Entries
    {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } log{{0x300, 2, {{1, 2, 3, 0}}}, {{4, 5, 6, 0}}};
    HPALETTE a = CreatePalette(&log.head), b = CreatePalette(&log.head);
    table.setPalette(painted, a);
    EXPECT_EQ(table.lookup(painted, true), nullptr); // off: nothing is kept
    table.setEnabled(true);
    table.setPalette(painted, a);
    TPainted* sibling = initObject(new TPainted(window->view, ARect(0, 0, 5, 5), kBlue));
    // The test window is no AWindow: its components share the application's entry.
    EXPECT_EQ(APaletteTable::ownerOf(painted), static_cast<AComponent*>(app));
    EXPECT_EQ(table.lookup(sibling, true), a);
    EXPECT_EQ(gCurrentPalette, a);
    table.removePalette(sibling, b); // another palette: the entry stays
    EXPECT_EQ(table.lookup(sibling, true), a);
    table.removePalette(sibling, a);
    EXPECT_EQ(table.lookup(sibling, true), nullptr);
    EXPECT_EQ(gCurrentPalette, nullptr);
    // Realising in the background invalidates the window even without a palette.
    window->validateAll();
    EXPECT_FALSE(table.realize(window->view, true));
    EXPECT_TRUE(window->isPending(5, 5));
    window->validateAll();
    EXPECT_FALSE(table.realize(window->view, false));
    EXPECT_FALSE(window->isPending(5, 5));
    deleteObject(sibling);
    DeleteObject(a);
    DeleteObject(b);
}

} // namespace

namespace {

// Lines take the colour last set, whether its pen is made then or serves again: after a
// pen of another colour, after a frame drawn with a pen of its own, after an inner lock
// that set another colour and went, and after the same colour twice.
TEST_F(GrDispTest, LinesTakeTheColourLastSetWhenItsPenServesAgain)
{
    const COLORREF kGreen = RGB(0, 255, 0);
    AWindowDisplayLock lock(painted, nullptr);
    AGraphicContext* c = current();
    struct Step
    {
        const char* what;
        std::function<void()> before;
        COLORREF color;
    } steps[] = {
        {"blue", [] {}, kBlue},
        {"red", [] {}, kRed},
        {"red again", [] {}, kRed},
        {"red after a thick frame", [&] { c->frameRect(ARect(30, 2, 45, 8), 3); }, kRed},
        {"green", [] {}, kGreen},
        {"green after an inner lock set blue",
         [&] {
             AWindowDisplayLock inner(painted, nullptr);
             c->setForeColor(kBlue);
         },
         kGreen},
        {"blue after an inner lock set it",
         [&] {
             AWindowDisplayLock inner(painted, nullptr);
             c->setForeColor(kBlue);
         },
         kBlue},
    };
    int32_t y = 20;
    std::vector<int32_t> rows;
    for (const Step& s : steps) {
        s.before();
        c->setForeColor(s.color);
        c->drawLine(APoint(2, y), APoint(40, y));
        rows.push_back(y);
        y += 3;
    }
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(window->pixel(10 + 20, 10 + rows[i]), rgbPixel(steps[i].color)) << steps[i].what;
}

// A one-pixel frame covers the rectangle's outermost pixels; a thicker one runs inside it
// by half its width; a line leaves its end point out.
TEST_F(GrDispTest, FramesLieInsideTheirRectangleAndLinesLeaveTheirEnd)
{
    const COLORREF kWhite = RGB(255, 255, 255);
    AWindowDisplayLock lock(painted, nullptr);
    AGraphicContext* c = current();
    c->fillRect(ARect(0, 0, 50, 40), kWhite);
    c->setForeColor(kBlue);
    c->frameRect(ARect(0, 0, 10, 10), 1);
    c->frameRect(ARect(20, 0, 30, 10), 3);
    c->drawLine(APoint(0, 20), APoint(10, 20));
    auto at = [&](int32_t x, int32_t y) { return window->pixel(10 + x, 10 + y); };
    for (int32_t i = 0; i <= 10; ++i) {
        for (int32_t j = 0; j <= 10; ++j) {
            const bool edge = i < 10 && j < 10 && (i == 0 || i == 9 || j == 0 || j == 9);
            EXPECT_EQ(at(i, j), rgbPixel(edge ? kBlue : kWhite)) << i << "," << j;
        }
        EXPECT_EQ(at(i, 20), rgbPixel(i < 10 ? kBlue : kWhite)) << i;
    }
    struct Probe
    {
        int32_t x, y;
        COLORREF color;
    } probes[] = {
        {20, 5, kBlue}, {22, 5, kBlue},  {23, 5, kWhite}, {26, 5, kWhite}, {27, 5, kBlue},
        {29, 5, kBlue}, {30, 5, kWhite}, {25, 0, kBlue},  {25, 2, kBlue},  {25, 3, kWhite},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(at(p.x, p.y), rgbPixel(p.color)) << p.x << "," << p.y;
}

} // namespace

namespace {

class PaletteWindowTest : public WindowAppTest
{
};

// A palette set through a component of a window is the window's: the window's other
// components find it, and components of no window share the application's, which is the
// current palette; a component of a window without an entry falls back on it.
TEST_F(PaletteWindowTest, PalettesGoToTheWindowOfTheComponentThatSetsThem)
{
    ASSERT_TRUE(start("VqPalette", 640, 480, 0));
    openWindow(ARect(0, 0, 300, 200), "Palettes");
    ASSERT_NE(window, nullptr);
    auto* first = initObject(new ADisplayComponent(window, 1, AResizeRect(ARect(0, 0, 10, 10))));
    auto* second = initObject(new ADisplayComponent(window, 2, AResizeRect(ARect(10, 0, 20, 10))));
    auto* loose = initObject(new AComponent(app, 3));
    struct Entries
    {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } log{{0x300, 2, {{1, 2, 3, 0}}}, {{4, 5, 6, 0}}};
    HPALETTE mine = CreatePalette(&log.head), shared = CreatePalette(&log.head);
    APaletteTable table;
    table.setEnabled(true);
    EXPECT_EQ(APaletteTable::ownerOf(first), static_cast<AComponent*>(window));
    EXPECT_EQ(APaletteTable::ownerOf(window), static_cast<AComponent*>(window));
    EXPECT_EQ(APaletteTable::ownerOf(loose), static_cast<AComponent*>(app));

    table.setPalette(loose, shared);
    EXPECT_EQ(gCurrentPalette, shared);
    table.setPalette(first, mine);
    EXPECT_EQ(gCurrentPalette, shared) << "a window's palette is not the application's";
    EXPECT_EQ(table.lookup(second, true), mine);
    EXPECT_EQ(table.lookup(window, false), mine);
    EXPECT_EQ(table.lookup(second, false), shared) << "the component itself has no entry";
    table.removePalette(second, mine);
    EXPECT_EQ(table.lookup(first, true), shared);

    table.removePalette(loose, shared);
    EXPECT_EQ(gCurrentPalette, nullptr);
    EXPECT_EQ(table.lookup(first, true), nullptr);
    deleteObject(loose);
    deleteObject(second);
    deleteObject(first);
    DeleteObject(mine);
    DeleteObject(shared);
}

} // namespace
