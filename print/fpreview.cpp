/*
 * Shows a document's printed pages on screen and runs the dialogs around that preview.
 * APreviewView has the printer lay out a range of pages with itself as page sink; beginPage then
 * records the page number and sizes and hands out the DC of an off-screen APreviewBuffer to draw
 * into. Painting scales that buffer into the zoomed paper frame. The view's fCurrentPage is the
 * shared state: it tells showPage whether a page came, countPages how many there are, and the
 * dialogs which number and buttons to offer. Rendering goes through the printer, so it is refused
 * while a print job runs. The dialogs find the document among their ancestors and each other
 * through two file-level pointers.
 */
#include "print/fpreview.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fregion.h"

namespace {

const char kFpreviewUnit[] = "fpreview";

// The dialog constructed last is the one registered here. A destructor clears the pointer only if
// it still names that dialog, so an older dialog going away does not unregister a newer one.
APreviewDlg* gPreviewDialog = nullptr;
APrintOptionsDlg* gPrintOptionsDialog = nullptr;

// The pages counted at most, as the print dialog offers them.
constexpr int16_t kMostPages = 32000;

// Places the rectangle's corner at (left, top) and keeps its size: (10, 20, 110, 220) moved to (0,
// 0) becomes (0, 0, 100, 200).
ARect movedTo(const ARect& r, int32_t left, int32_t top)
{
    return ARect(left, top, left + (r.right - r.left), top + (r.bottom - r.top));
}

ARect shifted(const ARect& r, int32_t dx, int32_t dy)
{
    return ARect(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
}

} // namespace

// ----------------------------------------------------------------------- APreviewBuffer

APreviewBuffer::APreviewBuffer(const APoint& size, uint16_t flags)
{
    setSize(size, flags);
}

APreviewBuffer::~APreviewBuffer()
{
    // A bitmap still selected into a DC cannot be deleted, so the DC's first bitmap goes back in
    // before the page bitmap is destroyed, and the DC goes last.
    if (fMemoryDC) {
        if (fBitmap) {
            SelectObject(fMemoryDC, fOldBitmap);
            DeleteObject(fBitmap);
        }
        DeleteDC(fMemoryDC);
    }
}

// Makes the buffer ready for a page of the given size in pixels. On failure kFailed is set and
// fValid is 0, so the next call tries again instead of taking the early return.
void APreviewBuffer::setSize(const APoint& size, uint16_t flags)
{
    // A page is about to be drawn into the buffer.
    fShrunk.clear();
    // Same size and flags: the bitmap stays, with whatever is drawn on it.
    if (fValid && size.h == fWidth && size.v == fHeight && flags == fBufferFlags)
        return;
    fWidth = size.h;
    fHeight = size.v;
    // This also drops a kFailed left by an earlier attempt.
    fBufferFlags = flags;
    HDC screen = GetDC(nullptr);
    ARegion region(ARect(0, 0, fWidth, fHeight));
    if (!fMemoryDC) {
        fMemoryDC = CreateCompatibleDC(screen);
        if (!fMemoryDC)
            fBufferFlags |= kFailed;
    }
    if (fMemoryDC) {
        SetBkMode(fMemoryDC, TRANSPARENT);
        if (fBitmap) {
            SelectObject(fMemoryDC, fOldBitmap);
            DeleteObject(fBitmap);
            fBitmap = nullptr;
        }
        // The bitmap is made compatible with the screen, not with the memory DC: a new memory DC
        // holds a 1 by 1 monochrome bitmap, and the page would come out in black and white. An
        // empty or negative size gives no bitmap and ends as a failure.
        fBitmap = fWidth > 0 && fHeight > 0 ? CreateCompatibleBitmap(screen, fWidth, fHeight) : nullptr;
        ReleaseDC(nullptr, screen);
        if (fBitmap) {
            // The DC outlives its bitmaps, so its clip is set again for each new size.
            region.selectClip(APoint(0, 0), fMemoryDC);
            fOldBitmap = SelectObject(fMemoryDC, fBitmap);
            // WHITENESS needs no source, hence the null DC. The page is drawn on white paper.
            BitBlt(fMemoryDC, 0, 0, fWidth, fHeight, nullptr, 0, 0, WHITENESS);
        } else {
            fBufferFlags |= kFailed;
        }
    } else {
        ReleaseDC(nullptr, screen);
        fBufferFlags |= kFailed;
    }
    if ((fBufferFlags & kFailed) && fMemoryDC && fBitmap) {
        SelectObject(fMemoryDC, fOldBitmap);
        DeleteObject(fBitmap);
        fBitmap = nullptr;
    }
    fValid = fMemoryDC && fBitmap ? 1 : 0;
}

// Paints the whole buffer into rect, which is in the owner's coordinates. Nothing is drawn without
// a context, after a failed setSize, or when the target is the buffer's own DC.
void APreviewBuffer::drawTo(const ARect& rect, AGraphicContext* context)
{
    if (!context || context->getOutputDevice() == fMemoryDC || (fBufferFlags & kFailed))
        return;
    HDC dest = context->getOutputDevice();
    // The output device counts from the window's corner, so the owner's offset is added before
    // drawing.
    const APoint offset = context->getOwner() ? context->getOwner()->getWindowOffset() : APoint(0, 0);
    const ARect d = shifted(rect, offset.h, offset.v);
    HPALETTE previousPalette = nullptr;
    if (HPALETTE palette = context->getPalette()) {
        previousPalette = SelectPalette(fMemoryDC, palette, TRUE);
        RealizePalette(fMemoryDC);
    }
    // GDI uses the text and background colours when a blit converts between monochrome and colour.
    // Both DCs get black on white for the copy, and their own colours back afterwards.
    const COLORREF back1 = SetBkColor(dest, 0xFFFFFF), text1 = SetTextColor(dest, 0);
    const COLORREF back2 = SetBkColor(fMemoryDC, 0xFFFFFF), text2 = SetTextColor(fMemoryDC, 0);
    // One side smaller than the buffer is enough for the averaging path. At full size or larger,
    // and whenever drawShrunk returns false, StretchBlt does the copy.
    const bool shrinks = d.right - d.left < fWidth || d.bottom - d.top < fHeight;
    // While a job runs the buffer may hold half a page: it is shown but not kept.
    if (!shrinks || !drawShrunk(dest, d, !isPrintJobRunning()))
        StretchBlt(dest, d.left, d.top, d.right - d.left, d.bottom - d.top, fMemoryDC, 0, 0, fWidth, fHeight,
                   SRCCOPY);
    SetBkColor(dest, back1);
    SetTextColor(dest, text1);
    SetBkColor(fMemoryDC, back2);
    SetTextColor(fMemoryDC, text2);
    if (previousPalette)
        SelectPalette(fMemoryDC, previousPalette, TRUE);
}

namespace {

// The darker of two pixels, channel by channel.
inline uint32_t darker(uint32_t a, uint32_t b)
{
    // Comparing whole pixels would mix up the channels: 0xFF8040 and 0x80C020 give 0x808020, which
    // is neither of the two. The top byte stays 0.
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= std::min((a >> shift) & 0xFF, (b >> shift) & 0xFF) << shift;
    return out;
}

// The source pixels [from, to) that pixel i of n takes in on an axis of m, at least one.
inline void takenIn(int32_t i, int32_t n, int32_t m, int32_t& from, int32_t& to)
{
    // Neighbouring patches meet without gap or overlap when shrinking: 10 source pixels on 4 give
    // [0,2), [2,5), [5,7), [7,10). When the axis grows instead, the lower limit of one pixel
    // repeats sources: 2 on 3 give [0,1), [0,1), [1,2). The 64-bit product keeps large sizes from
    // overflowing.
    from = static_cast<int32_t>(int64_t(i) * m / n);
    to = std::max(from + 1, static_cast<int32_t>(int64_t(i + 1) * m / n));
}

} // namespace

// Draws the page reduced to the frame's size and returns false if it could not. The reduced pixels
// stay in fShrunk, so a repaint at the same size skips the reading and averaging; setSize empties
// them when a new page begins.
bool APreviewBuffer::drawShrunk(HDC dest, const ARect& frame, bool keep)
{
    const int32_t width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Empty sizes stop here: takenIn divides by the frame's width and height.
    if (width <= 0 || height <= 0 || fWidth <= 0 || fHeight <= 0)
        return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (fShrunk.empty() || fShrunkWidth != width || fShrunkHeight != height) {
        // At 32 bits a pixel the rows have no padding, so a plain array indexed by row * width +
        // column matches the DIB layout.
        std::vector<uint32_t> page(static_cast<size_t>(fWidth) * fHeight);
        info.bmiHeader.biWidth = fWidth;
        info.bmiHeader.biHeight = -fHeight; // top row first
        // GetDIBits returns the number of rows it copied. Fewer than the full height counts as
        // failure, and drawTo then stretches the bitmap itself.
        if (GetDIBits(fMemoryDC, fBitmap, 0, static_cast<UINT>(fHeight), page.data(), &info,
                      DIB_RGB_COLORS) != fHeight)
            return false;
        std::vector<uint32_t> shrunk(static_cast<size_t>(width) * height);
        // A column of the patch row: its darkest pixel and the sums of its channels.
        std::vector<uint32_t> darkest(static_cast<size_t>(fWidth));
        std::vector<uint32_t> sums(static_cast<size_t>(fWidth) * 3);
        // Each output row is built in two steps. The source rows it covers are first folded into
        // one entry per source column, then those columns are grouped into output pixels, so a
        // source pixel is not read again for every pixel of the row.
        for (int32_t y = 0; y < height; ++y) {
            int32_t top = 0, bottom = 0;
            takenIn(y, height, fHeight, top, bottom);
            bottom = std::min(bottom, fHeight);
            // White is the neutral start for a minimum, as 0 is for a sum.
            std::fill(darkest.begin(), darkest.end(), 0xFFFFFFu);
            std::fill(sums.begin(), sums.end(), 0u);
            for (int32_t row = top; row < bottom; ++row)
                for (int32_t x = 0; x < fWidth; ++x) {
                    const uint32_t p = page[size_t(row) * fWidth + x];
                    darkest[size_t(x)] = darker(darkest[size_t(x)], p);
                    for (int c = 0; c < 3; ++c)
                        sums[size_t(x) * 3 + c] += (p >> (8 * c)) & 0xFF;
                }
            for (int32_t x = 0; x < width; ++x) {
                int32_t left = 0, right = 0;
                takenIn(x, width, fWidth, left, right);
                right = std::min(right, fWidth);
                uint32_t dark[3] = {0, 0, 0}, sum[3] = {0, 0, 0};
                for (int32_t column = left; column < right; ++column)
                    for (int c = 0; c < 3; ++c) {
                        dark[c] += (darkest[size_t(column)] >> (8 * c)) & 0xFF;
                        sum[c] += sums[size_t(column) * 3 + c];
                    }
                // Half the patch's columns at their darkest, half its mean: a rule stays dark,
                // text does not thicken to a blot, and a blank column between two words still
                // lightens the patch (the darkest pixel of all swallowed a narrow space).
                const uint32_t columns = uint32_t(right - left);
                const uint32_t count = uint32_t(bottom - top) * columns;
                uint32_t pixel = 0;
                // Example for one channel: a patch of 2 by 2 pixels, all 255 but for one 0. The
                // columns' darkest values 0 and 255 give 255 / 2 = 127, the mean is 765 / 4 = 191,
                // and the pixel becomes (127 + 191) / 2 = 159.
                for (int c = 0; c < 3; ++c)
                    pixel |= ((dark[c] / columns + sum[c] / count) / 2) << (8 * c);
                shrunk[size_t(y) * width + x] = pixel;
            }
        }
        // The kept copy and its size change together, and only once the reduction is complete.
        fShrunk.swap(shrunk);
        fShrunkWidth = width;
        fShrunkHeight = height;
    }
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    const bool drawn =
        SetDIBitsToDevice(dest, frame.left, frame.top, static_cast<DWORD>(width), static_cast<DWORD>(height),
                          0, 0, 0, static_cast<UINT>(height), fShrunk.data(), &info, DIB_RGB_COLORS) != 0;
    // Without keep the next repaint reads the buffer again and so picks up what the job has drawn
    // since.
    if (!keep)
        fShrunk.clear();
    return drawn;
}

// ----------------------------------------------------------------------- class registration

VQ_IMPLEMENT_CLASS(APrintOptionsDlg, AWindow, "APrintOptionsDlg", 0)
VQ_IMPLEMENT_CLASS(APreviewDlg, AWindow, "APreviewDlg", 0)
VQ_IMPLEMENT_CLASS(AStandardPreviewDlg, APreviewDlg, "AStandardPreviewDlg", 0)
VQ_IMPLEMENT_CLASS(APreviewView, AView, "APreviewView", 0)

// ----------------------------------------------------------------------- APreviewView

APreviewView::APreviewView() = default;

APreviewView::APreviewView(AComponent* owner, int16_t id, const AResizeRect& frame) : AView(owner, id, frame)
{
}

APreviewView::~APreviewView()
{
    releasePrinter();
}

void APreviewView::attachToParent()
{
    AView::attachToParent();
}

// The view deletes the printer it got from its source. The pointer is cleared first, so a notice
// sent while the printer goes away no longer matches in update, and a second call, from the
// destructor after detachFromParent, does nothing.
void APreviewView::releasePrinter()
{
    if (!fPrinter)
        return;
    APrinter* printer = fPrinter;
    fPrinter = nullptr;
    printer->removeDependent(this);
    deleteObject(printer);
}

void APreviewView::detachFromParent()
{
    releasePrinter();
    AView::detachFromParent();
}

void APreviewView::update(AComponent* source, AChangeSet& codes)
{
    AView::update(source, codes);
    // After change 9 from the printer the view forgets it without deleting it; releasePrinter then
    // has nothing left to touch.
    if (source == fPrinter && fPrinter && hasChangeCode(codes, 9))
        fPrinter = nullptr;
}

// Takes the page's number and rectangles, lays out the frames and returns the DC to draw the page
// into. When the buffer cannot be made it returns null and leaves offscreen as it was, but
// fCurrentPage already names the page.
HDC APreviewView::beginPage(int16_t page, const ARect& pageRect, const ARect& paperRect, int16_t& offscreen)
{
    fCurrentPage = page;
    fPageRect = pageRect;
    fPaperRect = paperRect;
    layoutPage();
    // The buffer has the page's unzoomed size; zoom is applied when it is painted, so a zoom
    // change needs no new print run.
    fBuffer.setSize(APoint(pageRect.right - pageRect.left, pageRect.bottom - pageRect.top), 0);
    if (!fBuffer.isValid())
        return nullptr;
    offscreen = 1;
    return fBuffer.getDC();
}

void APreviewView::setSource(ADisplayComponent* component)
{
    releasePrinter();
    // With -1 no page counts as shown, so showPage(0, 0) below really renders the first page of
    // the new source.
    fCurrentPage = -1;
    fPreviewSource = component;
    if (component) {
        fPrinter = component->getPrinter();
        if (!fPrinter)
            assertFailed(kFpreviewUnit, 3100);
        // The sink must be set before showPage, whose print run delivers its page through it.
        fPrinter->fPageSink = this;
        fPrinter->addDependent(this);
        showPage(0, 0);
    }
    invalidate();
}

// Runs the printer over pages first to last, counted from 0. Callers check fPrinter and
// fPreviewSource beforehand.
void APreviewView::render(int16_t first, int16_t last)
{
    fBuffer.invalidate();
    APrintRange range;
    range.fFirstPage = first;
    range.fLastPage = last;
    doCommand(fPrinter->printRange(fPreviewSource, range));
}

// Renders one page, counted from 0. Negative pages are ignored, and so is the current page unless
// force is set.
void APreviewView::showPage(int16_t page, int16_t force)
{
    if (!fPreviewSource || !fPrinter || page < 0 || (!force && page == fCurrentPage))
        return;
    // The page stays as it is until the running job ends.
    if (isPrintJobRunning())
        return;
    render(page, page);
    // beginPage sets fCurrentPage, so a different value here means the page never came, for
    // instance because it lies past the end. The user then hears a beep.
    if (fCurrentPage == page)
        invalidate();
    else
        MessageBeep(0);
    postChange(6);
}

// Lays out the whole document and takes the number of the last page begun. The view is left on
// that last page, which is why both callers of recountPages go on with a forced gotoPage(0, 1).
int32_t APreviewView::countPages()
{
    if (!fPreviewSource || !fPrinter)
        return 0;
    // To the end of the document, as far as the print dialog counts.
    render(0, kMostPages - 1);
    // Pages count from 0, so a last page of 4 gives 5. With no page yet, fCurrentPage is -1, read
    // unsigned as 65535, and the result is 0.
    return static_cast<uint16_t>(fCurrentPage) + 1 == 0x10000 ? 0 : static_cast<uint16_t>(fCurrentPage) + 1;
}

void APreviewView::setZoom(int16_t percent)
{
    // 0 stands for no usable zoom, as fitZoom returns it before a page is rendered, and leaves the
    // zoom alone.
    if (percent == 0 || percent == fZoom)
        return;
    fZoom = percent;
    layoutPage();
    invalidate();
    postChange(6);
}

void APreviewView::setMargins(const APoint& margin)
{
    if (margin.h == fMargin.h && margin.v == fMargin.v)
        return;
    fMargin = margin;
    layoutPage();
    invalidate();
}

void APreviewView::setBackgroundColor(COLORREF colour)
{
    if (colour == fBackgroundColor)
        return;
    fBackgroundColor = colour;
    invalidate();
}

// Works out where paper, page image and shadow lie at the current zoom. It must run again after a
// change of zoom, margins or page size, since drawContent uses the stored frames as they are.
void APreviewView::layoutPage()
{
    const APoint z(fZoom, fZoom), hundred(100, 100);
    fPaperFrame = fPaperRect.scaled(z, hundred);
    fImageFrame = fPageRect.scaled(z, hundred);
    fScaledMargin = fMargin.scaled(z, hundred);
    const int32_t mx = fScaledMargin.h, my = fScaledMargin.v;
    // The image is placed from the paper's corner, so this must come before the paper itself is
    // moved. With a scaled margin of 10 and the paper's left edge at -10, the image starts at 10 +
    // 10 = 20 and the paper at 10, which keeps the unprinted border of 10.
    fImageFrame = movedTo(fImageFrame, mx - fPaperFrame.left, my - fPaperFrame.top);
    fPaperFrame = movedTo(fPaperFrame, mx, my);
    const APoint shadow = APoint(4, 4).scaled(z, hundred);
    fShadowFrame = shifted(fPaperFrame, shadow.h, shadow.v);
    const int32_t paperWidth = fPaperFrame.right - fPaperFrame.left;
    const APoint content(2 * mx + paperWidth, 2 * my + (fPaperFrame.bottom - fPaperFrame.top));
    const ARect local = getLocalBounds();
    const int32_t half = (local.right - local.left - paperWidth) / 2;
    // In a view wider than the paper the three frames move right together. In a narrower one the
    // shift would be negative and push the paper out of reach on the left, so it is left out.
    if (half > 0) {
        fPaperFrame = shifted(fPaperFrame, half, 0);
        fImageFrame = shifted(fImageFrame, half, 0);
        fShadowFrame = shifted(fShadowFrame, half, 0);
    }
    setContentSize(content);
    updateScroller();
}

bool APreviewView::drawContent()
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    if (!context)
        return false;
    // Painted from back to front: background, shadow, paper, page. Without a valid buffer the
    // paper stays blank.
    context->fillRect(getLocalBounds(), fBackgroundColor);
    context->fillRect(fShadowFrame, 0);
    context->fillRect(fPaperFrame, 0xFFFFFF);
    context->setForeColor(0);
    if (fBuffer.isValid())
        fBuffer.drawTo(fImageFrame, context);
    return true;
}

// ----------------------------------------------------------------------- APreviewDlg

APreviewDlg::APreviewDlg()
{
    gPreviewDialog = this;
    setDeleteOnClose(true);
}

APreviewDlg::~APreviewDlg()
{
    if (gPreviewDialog == this)
        gPreviewDialog = nullptr;
}

APreviewDlg* APreviewDlg::current()
{
    return gPreviewDialog;
}

// Searches the dialog's ancestors on each call, so the dialog must be attached below a display
// component.
ADisplayComponent* APreviewDlg::printSource(int32_t line) const
{
    return checkAlloc(objectCast<ADisplayComponent>(findAncestor(ADisplayComponent::staticClassInfo())),
                      kFpreviewUnit, line);
}

void APreviewDlg::attachItems()
{
    AWindow::attachItems();
    ADisplayComponent* source = printSource(3300);
    fPreviewView = checkAlloc(objectCast<APreviewView>(getItem(1002, 1)), kFpreviewUnit, 3302);
    // setSource already renders the first page. The dialog becomes a dependent afterwards, so the
    // change posted for that page does not reach it.
    fPreviewView->setSource(source);
    fPreviewView->addDependent(this);
    setViewMargins(APoint(20, 20));
    layoutNow();
}

void APreviewDlg::detachFromParent()
{
    AWindow::detachFromParent();
}

void APreviewDlg::update(AComponent* source, AChangeSet& codes)
{
    AWindow::update(source, codes);
    if (source == fPreviewView && fPreviewView && hasChangeCode(codes, 6))
        postChange(0);
}

void APreviewDlg::installActions()
{
    AWindow::installActions();
    // The buttons answer in the dialog's own table only: in the table of the window that
    // opened it they would clash with that window's numbers (1015 is the main frame's tool
    // bar).
    for (int16_t command : {1002, 1010, 1011, 1013, 1014, 1015, 1020})
        addAction(command, this, command, getActionHandler());
}

int16_t APreviewDlg::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 1002:
    case 1015:
    case 1020:
        return 1;
    // Each of these lays pages out through the printer: not while a job prints.
    case 1010:
    case 1011:
        return isPrintJobRunning() ? 2 : 1;
    case 1013:
        // Back needs a page before the current one, forward a page after it: with 5 pages, 1014
        // stays on up to fCurrentPage 3.
        return !isPrintJobRunning() && fPreviewView && fPreviewView->fCurrentPage > 0 ? 1 : 2;
    case 1014:
        return !isPrintJobRunning() && fPreviewView && fPreviewView->fCurrentPage < fPageCount - 1 ? 1 : 2;
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* APreviewDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    // The status is asked again here, so a command that arrives by another way than its button is
    // refused as well.
    if (commandStatus(command, value) == 2)
        return gNoChangeCommand;
    switch (command) {
    case 1002:
        return gNoChangeCommand;
    case 1010:
        return printSource(3400)->doPrint();
    case 1011: {
        ACommand* result = ADisplayComponent::printSetup();
        if (fPreviewView) {
            // The setup can change the paper and with it the page breaks, so the pages are counted
            // again and the first is rendered by force, even if it is already the current one.
            recountPages();
            gotoPage(0, 1);
        }
        return result;
    }
    case 1013:
        if (fPreviewView)
            gotoPage(static_cast<int16_t>(fPreviewView->fCurrentPage - 1), 0);
        return gNoChangeCommand;
    case 1014:
        if (fPreviewView)
            gotoPage(static_cast<int16_t>(fPreviewView->fCurrentPage + 1), 0);
        return gNoChangeCommand;
    case 1015:
        return close();
    case 1020:
        // An options dialog that is already open comes to the front instead of a second one being
        // opened.
        if (APrintOptionsDlg* options = APrintOptionsDlg::current()) {
            options->bringToFront();
            return gNoChangeCommand;
        }
        return printSource(3420)->doPrintOptions();
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

void APreviewDlg::selectZoom(int16_t) {}

void APreviewDlg::gotoPage(int16_t page, int16_t force)
{
    if (!fPreviewView)
        return;
    if (force || page != fPreviewView->fCurrentPage)
        fPreviewView->showPage(page, force);
    // The number comes from the view, not from the argument: if showPage refused the page, the
    // display goes back to the page really shown. The + 1 turns the count from 0 into the number
    // people read.
    showPageNumber(static_cast<int16_t>(fPreviewView->fCurrentPage + 1));
}

void APreviewDlg::showPageNumber(int16_t) {}

void APreviewDlg::recountPages()
{
    // The count is kept while a job prints: counting lays the pages out on the printer.
    if (isPrintJobRunning())
        return;
    fPageCount = fPreviewView ? static_cast<int16_t>(fPreviewView->countPages()) : 0;
    // The source is told the new count too.
    printSource(3450)->setPrintPageCount(fPageCount);
}

// Turns a kind of fit into a percentage: -1 fits the whole page, -2 its width, and other values
// come back unchanged. With 560 by 360 pixels free and paper of 800 by 1000, the height allows 36
// and the width 70, so -1 gives 36 and -2 gives 70.
int16_t APreviewDlg::fitZoom(int16_t kind) const
{
    if (!fPreviewView)
        return 0;
    const ARect& paper = fPreviewView->fPaperRect;
    const int32_t paperWidth = paper.right - paper.left, paperHeight = paper.bottom - paper.top;
    // Before a page was rendered the paper has no size: nothing to fit.
    if (paperWidth <= 0 || paperHeight <= 0)
        return 0;
    ARect available = fPreviewView->getLocalBounds();
    available.left += fPreviewView->fMargin.h;
    available.right -= fPreviewView->fMargin.h;
    available.top += fPreviewView->fMargin.v;
    available.bottom -= fPreviewView->fMargin.v;
    const auto vertical = static_cast<int16_t>(MulDiv(available.bottom - available.top, 100, paperHeight));
    const auto horizontal = static_cast<int16_t>(MulDiv(available.right - available.left, 100, paperWidth));
    if (kind == -1)
        return vertical < horizontal ? vertical : horizontal;
    if (kind == -2)
        return horizontal;
    return kind;
}

// Negative values ask for a fit. The view keeps the resulting percentage, not the kind of fit.
void APreviewDlg::setZoom(int16_t percent)
{
    if (!fPreviewView)
        return;
    // A fit asked before any page exists keeps the zoom (the view ignores 0).
    fPreviewView->setZoom(percent >= 0 ? percent : fitZoom(percent));
}

int16_t APreviewDlg::getZoom() const
{
    return fPreviewView ? fPreviewView->fZoom : 100;
}

void APreviewDlg::setViewMargins(const APoint& margin)
{
    if (fPreviewView)
        fPreviewView->setMargins(margin);
}

void APreviewDlg::setViewBackground(COLORREF colour)
{
    if (fPreviewView)
        fPreviewView->setBackgroundColor(colour);
}

// ----------------------------------------------------------------------- AStandardPreviewDlg

void AStandardPreviewDlg::attachItems()
{
    // The base class finds the preview view, which selectZoom and gotoPage below both need.
    APreviewDlg::attachItems();
    fPageField = checkAlloc(objectCast<AEditBox>(getItem(1016, 1)), kFpreviewUnit, 3500);
    fPageField->addDependent(this);
    fZoomMenu = checkAlloc(objectCast<APopupButton>(getItem(1017, 0)), kFpreviewUnit, 3504);
    selectZoom(0);
    // If setSource has already rendered page 0, this just writes its number into the page field.
    gotoPage(0, 0);
}

void AStandardPreviewDlg::update(AComponent* source, AChangeSet& codes)
{
    APreviewDlg::update(source, codes);
    if (source == fPageField && fPageField && hasChangeCode(codes, 6)) {
        const AString text = fPageField->getText();
        // Text that is no number reads as 0 and asks for page -1. The view ignores that, and
        // gotoPage writes the current page's number back into the field.
        const auto page = static_cast<int16_t>(std::atol(text.text()));
        if (fPreviewView)
            gotoPage(static_cast<int16_t>(page - 1), 0);
        fPageField->cancelChange(0);
    }
}

void AStandardPreviewDlg::installActions()
{
    APreviewDlg::installActions();
    addAction(1017, this, 1017, getActionHandler());
    addAction(1016, this, 1016, getActionHandler());
}

int16_t AStandardPreviewDlg::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == 1016)
        return 1;
    if (command == 1017)
        return fPreviewView ? 1 : 2;
    return APreviewDlg::commandStatus(command, value);
}

ACommand* AStandardPreviewDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == 1016)
        return gNoChangeCommand;
    if (command == 1017) {
        if (fPreviewView && fZoomMenu)
            selectZoom(fZoomMenu->selectedIndex());
        return gNoChangeCommand;
    }
    return APreviewDlg::doMenuCommand(command, value);
}

// Takes the zoom from the number at the start of the menu entry: "75 %" gives 75, and a negative
// number is a kind of fit for fitZoom. An index outside the menu reads as 0, which the view
// ignores.
void AStandardPreviewDlg::selectZoom(int16_t index)
{
    if (!fPreviewView || !fZoomMenu)
        return;
    const AString entry = index >= 0 && index < fZoomMenu->count() ? fZoomMenu->itemText(index) : AString();
    auto zoom = static_cast<int16_t>(std::atol(entry.text()));
    // The label repeats the menu's text, except for a fit, where it shows the percentage worked
    // out, such as "36 %".
    AString shown = fZoomMenu->getSelectedText();
    if (zoom < 0) {
        zoom = fitZoom(zoom);
        char text[16];
        std::snprintf(text, sizeof text, "%d %%", zoom);
        shown = text;
    }
    fPreviewView->setZoom(zoom);
    if (AClusterItem* label = getItem(1018, 1))
        label->setText(shown);
}

void AStandardPreviewDlg::gotoPage(int16_t page, int16_t force)
{
    APreviewDlg::gotoPage(page, force);
}

void AStandardPreviewDlg::showPageNumber(int16_t number)
{
    // The field is unknown until attachItems has run.
    if (!fPageField)
        return;
    char text[16];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
    fPageField->setText(AString(text));
}

// ----------------------------------------------------------------------- APrintOptionsDlg

APrintOptionsDlg::APrintOptionsDlg()
{
    gPrintOptionsDialog = this;
    setDeleteOnClose(true);
}

APrintOptionsDlg::~APrintOptionsDlg()
{
    if (gPrintOptionsDialog == this)
        gPrintOptionsDialog = nullptr;
}

APrintOptionsDlg* APrintOptionsDlg::current()
{
    return gPrintOptionsDialog;
}

ADisplayComponent* APrintOptionsDlg::printSource(int32_t line) const
{
    return checkAlloc(objectCast<ADisplayComponent>(findAncestor(ADisplayComponent::staticClassInfo())),
                      kFpreviewUnit, line);
}

void APrintOptionsDlg::attachItems()
{
    AWindow::attachItems();
    fPrintSource = printSource(3600);
    // The dialog's own profile comes first; the source's is used when there is none.
    fProfile = getPrintProfile();
    if (!fProfile)
        fProfile = fPrintSource->getPrintProfile();
}

void APrintOptionsDlg::installActions()
{
    AWindow::installActions();
    for (int16_t command : {1015, 1012, 1010})
        addAction(command, this, command, getActionHandler());
}

int16_t APrintOptionsDlg::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 1010:
    case 1012:
        // Printing and renewing the preview lay pages out: not while a job prints.
        return isPrintJobRunning() ? 2 : 1;
    case 1015:
        return 1;
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* APrintOptionsDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    if ((command == 1010 || command == 1012) && isPrintJobRunning())
        return gNoChangeCommand;
    switch (command) {
    case 1010:
        // The print runs before close, because it needs the dialog's ancestors to find its source
        // and the dialog is set to be deleted on closing.
        doCommand(printSource(3700)->doPrint());
        return close();
    case 1012:
        if (APreviewDlg* preview = APreviewDlg::current()) {
            // Counting leaves the preview on the last page, so the forced gotoPage must follow it.
            // With no preview open, the source opens one instead.
            preview->recountPages();
            preview->gotoPage(0, 1);
            preview->bringToFront();
        } else {
            doCommand(printSource(3710)->doPrintPreview());
        }
        return close();
    case 1015:
        return close();
    default:
        return AWindow::doMenuCommand(command, value);
    }
}
