/*
 * Prints the pages of a target component, either to the printer's device or into a page sink such
 * as a preview. A job starts in print or printRange, which hold the target for its duration;
 * runJob makes an APrintJob, and printPages walks the pages, laying out those before the range and
 * drawing the rest. The document opens with the first page drawn, and an APrintPageLock brackets
 * each page with its own graphic context. The globals gActivePrinter and gActivePrintJob tie the
 * system's abort callback and orientation changes to the single running job. Page geometry comes
 * from the target's printer settings, less the measured header and footer.
 */
#include "print/fprinter.h"
#include "framework/printing/fprinting.h"

#include "print/ExpImpPane.h"
#include "print/fpreview.h"

#include <cstdio>
#include <cstring>

#include "base/core/bhandle.h"
#include "base/errors/apphooks.h"
#include "base/errors/berror.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcursors.h"
#include "framework/drawing/fdraw.h"
#include "framework/files/fresourc.h"

namespace {

// ----------------------------------------------------------------------- header and footer texts

bool isBreak(char c)
{
    return c == '\n' || c == '\r';
}

// Cuts the header text into lines: at line breaks, and at a space or comma met once the
// line has grown wider than the limit (which drops that character). Each line is handed
// to emit(start, length).
template <class Emit> void breakHeader(const AString& text, int32_t limit, _AFont* font, Emit emit)
{
    // The limit is a threshold, not a maximum: a line is cut at the first space or comma after it
    // has outgrown the limit, so it overshoots by up to a word. With room for five characters,
    // "AAA BBB CCC" keeps its first space (3 characters fit), emits "AAA BBB" at the second (7 do
    // not) and "CCC" at the end. Callers pass nine tenths of the width to leave slack for this.
    const char* s = text.text();
    const int32_t length = static_cast<int32_t>(text.length());
    int32_t start = 0;
    int32_t n = 0;
    // The loop runs one step past the text so that a last line without a break is emitted too; c
    // is '\0' there and s is not read.
    for (int32_t i = 0; i <= length; ++i) {
        const char c = i < length ? s[i] : '\0';
        if (i == length || isBreak(c)) {
            // Empty lines are dropped, so blank lines in the text add no height.
            if (n > 0)
                emit(s + start, n);
            if (c == '\r' && i + 1 < length && s[i + 1] == '\n')
                ++i;
            start = i + 1;
            n = 0;
        } else if ((c == ' ' || c == ',') && n > 0) {
            // At the start of a line the character is text like any other.
            if (font->measureText(s + start, n).width <= limit) {
                ++n;
            } else {
                emit(s + start, n);
                start = i + 1;
                n = 0;
            }
        } else {
            ++n;
        }
    }
}

// The non-empty lines of a text split at line breaks only.
template <class Emit> void splitLines(const AString& text, Emit emit)
{
    const char* s = text.text();
    const int32_t length = static_cast<int32_t>(text.length());
    int32_t start = 0;
    for (int32_t i = 0; i <= length; ++i) {
        if (i == length || isBreak(s[i])) {
            if (i > start)
                emit(s + start, i - start);
            if (i < length && s[i] == '\r' && i + 1 < length && s[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
}

// Draws a line of the header or footer at a point of the printer's area. Text is placed
// at the point as given, while rectangles and lines of a scaled context (a preview) are
// scaled to its resolution: the point is scaled the same way first.
void drawLine(_AFont* font, AGraphicContext* context, const APoint& at, const char* text, int32_t length)
{
    APoint point = at;
    // The window offset is added before scaling and taken off afterwards, so the whole position is
    // scaled and not just the part inside the area. At half scale with an offset of (40, 20), the
    // point (100, 10) becomes (140, 30), then (70, 15), and is drawn at (30, -5) relative to the
    // offset.
    if (context->coordinatesScaled()) {
        const APoint offset = context->getOwner() ? context->getOwner()->getWindowOffset() : APoint(0, 0);
        point = context->scalePoint(at + offset) - offset;
    }
    font->drawText(point, text, length);
}

// Output mode 2 lays the pages out at the reference resolution: the page is measured in its
// units too. Mode 1 keeps the device's pixels.
void toOutputUnits(ARect& rect, const APrinterSettings& settings)
{
    // For example, with a logical resolution of 72 and a device resolution of 600, a width of 4800
    // pixels becomes 576.
    if (gOutputMode == 2)
        rect.scale(settings.fLogicalRes, settings.fDeviceRes);
}

// Text wider than the area starts at 0, so clipping takes its right end and leaves the beginning
// readable: width 600 and text 200 give 200, while text 700 gives 0 instead of -50.
int32_t centred(int32_t width, int32_t textWidth)
{
    const int32_t x = (width - textWidth) / 2;
    return x < 0 ? 0 : x;
}

// ----------------------------------------------------------------------- the framework's services

class APrintingServices : public APrintServices
{
public:
    APrinter* makePrinter(ADisplayComponent* target) override
    {
        // Made for the application's printer factory: its check is the application's.
        auto* printer = checkAlloc(new APrinter(target, 0, AResizeRect(ARect(0, 0, 0, 0))), "fappli", 1670);
        return initObject(printer);
    }
    AComponent* asComponent(APrinter* printer) override { return printer; }
    ACommand* print(APrinter* printer, ADisplayComponent* target) override { return printer->print(target); }
    APrinterSettings* getPrinterSettings(APrinter* printer) override { return printer->getPrinterRecord(); }
    int16_t getFirstPrintPage(APrinter* printer) override { return printer->getFirstPrintPage(); }
    int16_t getPageCount(APrinter* printer) override { return printer->getPageCount(); }
    bool changeJobOrientation(int16_t code) override
    {
        // Without a running job there is nothing to turn, and the caller gets false.
        return gActivePrintJob ? gActivePrintJob->changeOrientation(code) : false;
    }
    bool setPrintKind(AWindow* dialog, int16_t kind) override
    {
        auto* options = objectCast<AVQPrintOptionsDlg>(dialog);
        if (options)
            options->setKind(kind);
        return options != nullptr;
    }
    bool setUpExportDialog(AWindow* dialog, ADisplayComponent* source, AExportProfile* profile) override
    {
        auto* exporter = objectCast<AVQExportOptionsDlg>(dialog);
        if (!exporter)
            return false;
        // A source of another class leaves fExportSource null, and the result is still true; false
        // means that the dialog itself was of the wrong class.
        exporter->fExportSource = objectCast<ARendererView>(source);
        exporter->fProfile = profile;
        exporter->readOptions();
        return true;
    }
};

APrintingServices gServices;

void tellUser(int32_t item, int32_t boxType)
{
    AString text;
    getResourceString(text, 128, item);
    AString caption = gApp ? gApp->getAppTitle() : AString();
    showMessageBox(text.text(), caption.text(), boxType, nullptr);
}

} // namespace

void APrintingInstall()
{
    gPrintServices = &gServices;
    // The dialog classes register themselves in their units, which this brings in.
    (void)APreviewDlg::staticClassInfo();
    (void)AVQPreviewDlg::staticClassInfo();
    (void)AVQJpegPreviewDlg::staticClassInfo();
    (void)AVQFlashPreviewDlg::staticClassInfo();
    (void)AVQImpNetDlg::staticClassInfo();
    (void)AFlashPreviewDlgCmd::staticClassInfo();
}

// ----------------------------------------------------------------------- APrinter

VQ_IMPLEMENT_CLASS(APrinter, ADisplayComponent, "APrinter", 145)

APrinter::APrinter() = default;

APrinter::APrinter(AComponent* parent, int16_t id, const AResizeRect& frame)
    : ADisplayComponent(parent, id, frame)
{
}

APrinter::~APrinter()
{
    delete fFooterFont;
}

// The font exists only between attaching and detaching. Without it the header and footer measure 0
// and are not drawn, so the printer must be attached before pages are measured.
void APrinter::attachToParent()
{
    ADisplayComponent::attachToParent();
    if (!fFooterFont)
        fFooterFont = new AFont(AFontSpec("Times", 10, 0, 0));
}

void APrinter::detachFromParent()
{
    delete fFooterFont;
    // Cleared so that the destructor does not delete the font again and a later attach makes a new
    // one.
    fFooterFont = nullptr;
    ADisplayComponent::detachFromParent();
}

// Guards the calls that need an answer from the target; notifications such as beginPrintPage are
// simply dropped without one. The number passed identifies the failing check and is not a source
// line.
void APrinter::requireTarget(int32_t line) const
{
    if (!fPrintTarget)
        assertFailed(kFprinterUnit, line);
}

bool APrinter::hasPrintPage(const APrintRange& range, int16_t page)
{
    return fPrintTarget ? fPrintTarget->hasPrintPage(range, page) : false;
}

void APrinter::getPrintTitle(AString& text)
{
    requireTarget(210);
    fPrintTarget->getPrintTitle(text);
}

APrinterSettings* APrinter::getPrinterRecord()
{
    requireTarget(220);
    return fPrintTarget->getPrinterRecord();
}

int16_t APrinter::getFirstPrintPage()
{
    requireTarget(230);
    return fPrintTarget->getFirstPrintPage();
}

void APrinter::beginPrintDocument(const ARect& body)
{
    if (fPrintTarget)
        fPrintTarget->beginPrintDocument(body);
}

void APrinter::beginPrintPage()
{
    if (fPrintTarget)
        fPrintTarget->beginPrintPage();
}

void APrinter::endPrintPage()
{
    if (fPrintTarget)
        fPrintTarget->endPrintPage();
}

bool APrinter::preparePrint(intptr_t value)
{
    return fPrintTarget ? fPrintTarget->preparePrint(value) : false;
}

void APrinter::endPrinting()
{
    if (fPrintTarget)
        fPrintTarget->endPrinting();
}

void APrinter::printingCancelled()
{
    if (fPrintTarget)
        fPrintTarget->printingCancelled();
}

int16_t APrinter::getPageOrientation(int16_t page)
{
    requireTarget(260);
    return fPrintTarget->getPageOrientation(page);
}

void APrinter::printPage(const ARect& rect, int16_t page, int16_t draw)
{
    if (!fPrintTarget)
        return;
    // When drawing, the target is clipped to its rectangle so that it cannot paint over the header
    // or footer. With draw at 0 the target gets the same call for layout, without a clip.
    if (draw) {
        AClipper clip{ARegion(rect)};
        fPrintTarget->printPage(rect, page, draw);
    } else {
        fPrintTarget->printPage(rect, page, draw);
    }
}

void APrinter::getPageNumberFormat(AString& text)
{
    requireTarget(280);
    fPrintTarget->getPageNumberFormat(text);
}

// --- geometry ---

int16_t APrinter::getPageCount()
{
    requireTarget(300);
    APrinterMeasureDisplayLock lock(this);
    ARect body;
    getBodyRect(body);
    // The target lays itself out in a body whose origin is (0, 0). The count is kept as well as
    // returned, because drawFooter prints it as the total; it has to be taken before the first
    // page is drawn.
    fBodyPageCount = fPrintTarget->countPrintPages(moveOriginTo(body));
    return fBodyPageCount;
}

void APrinter::getPageRect(ARect& rect)
{
    APrinterSettings* settings = getPrinterRecord();
    if (!settings)
        assertFailed(kFprinterUnit, 310);
    settings->getPageRect(rect);
    toOutputUnits(rect, *settings);
}

void APrinter::getPaperRect(ARect& rect)
{
    APrinterSettings* settings = getPrinterRecord();
    if (!settings)
        assertFailed(kFprinterUnit, 320);
    settings->getPaperRect(rect);
    toOutputUnits(rect, *settings);
}

// The body is what the header and footer leave: on a page 800 high with a header of 25 and a
// footer of 30 it runs from 25 to 770. An absent header or footer measures 0 and gives its room to
// the body.
void APrinter::getBodyRect(ARect& rect)
{
    ARect header, footer;
    getHeaderRect(header);
    getFooterRect(footer);
    getPageRect(rect);
    rect.top = header.bottom;
    rect.bottom = footer.top;
}

void APrinter::getHeaderRect(ARect& rect)
{
    getPageRect(rect);
    // The height serves directly as the bottom edge, which takes the page's top to be 0.
    rect.bottom = getHeaderHeight();
}

void APrinter::getFooterRect(ARect& rect)
{
    getPageRect(rect);
    rect.top = rect.bottom - getFooterHeight();
}

int32_t APrinter::getHeaderHeight()
{
    AString text;
    getHeaderText(text);
    if (text.length() == 0 || !fFooterFont)
        return 0;
    ARect page;
    // Asks for the page and not for the header's rectangle, which is itself computed from this
    // height and would recurse. The breaking width must stay the same as in drawHeader, or the
    // lines drawn would not match the height reserved.
    getPageRect(page);
    const int32_t width = page.right - page.left;
    _AFont* font = fFooterFont->body();
    int32_t height = 0;
    breakHeader(text, width - width / 10, font,
                [&](const char* line, int32_t n) { height += font->measureText(line, n).height; });
    // The 5 extra units hold the rule that drawHeader puts 3 units below the last line.
    return height + 5;
}

int32_t APrinter::getFooterHeight()
{
    AString footer, format;
    getFooterText(footer);
    getPageNumberFormat(format);
    if ((footer.length() == 0 && format.length() == 0) || !fFooterFont)
        return 0;
    _AFont* font = fFooterFont->body();
    int32_t height = 0;
    splitLines(footer, [&](const char* line, int32_t n) { height += font->measureText(line, n).height; });
    // The number's line is measured from the raw format, "%d" included, since no page is known
    // yet; just its height counts here. Three lines of 12 units, the number among them, give a
    // footer of 41.
    if (format.length() > 0)
        height += font->measureText(format.text(), static_cast<int32_t>(format.length())).height;
    return height + 5;
}

void APrinter::drawHeader(const ARect& rect, int16_t)
{
    AString text;
    getHeaderText(text);
    if (text.length() == 0 || !fFooterFont)
        return;
    requireTarget(400);
    AGraphicContext* context = gGraphicSystem->currentContext();
    AClipper clip{ARegion(rect)};
    context->setForeColor(0);
    const int32_t width = rect.right - rect.left;
    _AFont* font = fFooterFont->body();
    // Lines are placed from y = 0, so the rectangle must already have its origin at (0, 0), as
    // moveOriginTo returns it.
    int32_t y = 0;
    breakHeader(text, width - width / 10, font, [&](const char* line, int32_t n) {
        const ATextExtent extent = font->measureText(line, n);
        drawLine(font, context, APoint(centred(width, extent.width), y), line, n);
        y += extent.height;
    });
    context->drawLine(APoint(rect.left, y + 3), APoint(rect.right, y + 3));
}

// The page is counted from 0. Page 2 of 12 gives "Page 3/12", whatever the format says; with a
// total of 0 the format "- %d -" gives "- 3 -". Just the first "%d" is filled, and a format
// without one is returned unchanged.
AString APrinter::pageNumberText(const AString& format, int16_t page, int16_t total)
{
    // Two 16-bit numbers and the slash take at most 13 characters, so the buffer holds them with
    // the terminator.
    char number[16];
    if (total != 0) {
        std::snprintf(number, sizeof number, "%d/%d", page + 1, total);
        AString text("Page ");
        text.append(number);
        return text;
    }
    // Only the format's "%d" is filled: a format from a target is never read as more.
    std::snprintf(number, sizeof number, "%d", page + 1);
    const char* s = format.text();
    const char* at = std::strstr(s, "%d");
    if (!at)
        return format;
    AString text(s, static_cast<uint32_t>(at - s));
    text.append(number);
    text.append(at + 2);
    return text;
}

void APrinter::drawFooter(const ARect& rect, int16_t page)
{
    AString footer, format;
    getFooterText(footer);
    getPageNumberFormat(format);
    if ((footer.length() == 0 && format.length() == 0) || !fFooterFont)
        return;
    requireTarget(450);
    AGraphicContext* context = gGraphicSystem->currentContext();
    AClipper clip{ARegion(rect)};
    context->setForeColor(0);
    context->drawLine(APoint(rect.left, rect.top + 3), APoint(rect.right, rect.top + 3));
    const int32_t width = rect.right - rect.left;
    _AFont* font = fFooterFont->body();
    // Starts below the rule at 3, using up the 5 units that getFooterHeight adds to its lines.
    int32_t y = 5;
    // An empty format switches the page number off, even though a known total replaces the
    // format's own wording.
    if (format.length() > 0) {
        // The total is the count the content takes in the body, taken before the pages.
        const AString number = pageNumberText(format, page, fBodyPageCount);
        const ATextExtent extent = font->measureText(number.text(), static_cast<int32_t>(number.length()));
        drawLine(font, context, APoint(centred(width, extent.width), y), number.text(),
                 static_cast<int32_t>(number.length()));
        y += extent.height;
    }
    splitLines(footer, [&](const char* line, int32_t n) {
        const ATextExtent extent = font->measureText(line, n);
        drawLine(font, context, APoint(centred(width, extent.width), y), line, n);
        y += extent.height;
    });
}

void APrinter::getHeaderText(AString& text)
{
    requireTarget(500);
    fPrintTarget->getPrintHeader(text);
}

void APrinter::getFooterText(AString& text)
{
    requireTarget(510);
    fPrintTarget->getPrintFooter(text);
}

// Shifts by the difference from the present offset, so the parts of a page can be visited in turn
// without restoring the origin in between. With the body at 25 and the footer at 770, the first
// shift is 25 and the second 745. The area must be in page coordinates, not relative to an earlier
// origin.
ARect APrinter::moveOriginTo(const ARect& area)
{
    shiftWindowOffset(APoint(area.left - fWindowOffset.h, area.top - fWindowOffset.v));
    return ARect(0, 0, area.right - area.left, area.bottom - area.top);
}

// Needs fPrintTarget to be set. The frame takes the page in the settings' own units, without
// toOutputUnits, and stays as it was when there is no device.
void APrinter::setPageFrame()
{
    if (APrinterSettings* settings = fPrintTarget->getPrinterRecord()) {
        if (settings->fDevice) {
            ARect page;
            settings->getPageRect(page);
            storeFrame(page);
        }
    }
}

// --- the job ---

ACommand* APrinter::print(ADisplayComponent* target)
{
    // Jobs never nest: one asked for while another prints (its cancel check lets input
    // through) is refused before anything of the running one is touched.
    if (isPrintJobRunning()) {
        MessageBeep(0);
        return gNoChangeCommand;
    }
    // Set before anything else, because the geometry and the texts come from the target. The
    // printer does not own it and lets go of it when the job is over.
    fPrintTarget = target;
    setPageFrame();
    ACommand* result = gNoChangeCommand;
    APrintJobDialog dialog(this);
    if (!dialog.run()) {
        // A target is told when the user declines the dialog, as no job will run to call its
        // endPrinting.
        notifyPrintCancelled();
    } else {
        const APrintRange range = dialog.getRange();
        if (fProgressDialog) {
            result = runJob(range);
        } else {
            AWaitCursor wait;
            result = runJob(range);
        }
    }
    fPrintTarget = nullptr;
    return result;
}

ACommand* APrinter::printRange(ADisplayComponent* target, const APrintRange& range)
{
    if (isPrintJobRunning()) {
        MessageBeep(0);
        return gNoChangeCommand;
    }
    fPrintTarget = target;
    setPageFrame();
    getFirstPrintPage();
    // No dialog runs here, so the pages are counted explicitly: this sets the total for the
    // footer, and the result itself is not needed.
    getPageCount();
    ACommand* result;
    if (!fPageSink && fProgressDialog) {
        result = runJob(range);
    } else {
        AWaitCursor wait;
        result = runJob(range);
    }
    fPrintTarget = nullptr;
    return result;
}

ACommand* APrinter::runJob(const APrintRange& range)
{
    {
        // The inner block destroys the job before any message is shown: by then the orientation is
        // restored, the abort procedure removed and the active job cleared, so the message box
        // does not run inside a job.
        APrintJob job(this);
        job.begin();
        for (int16_t copy = 0; copy < range.fCopies && canContinue(); ++copy) {
            // A target may let its pages go when a copy ends (a renderer does): counting
            // them again makes them anew, or the next copy would print nothing.
            if (copy > 0)
                getPageCount();
            printCopy(range, job);
        }
        // The document reaches the printer only when it ends: an end that fails is a
        // failed job.
        if (!job.end(fCancelled != 0) && !fCancelled)
            fPrintOK = 0;
    }
    // A cancel seen by the spooler fails the page that was ending: that is no failure.
    if (!fPrintOK && !fCancelled)
        tellUser(11, MB_ICONHAND);
    // The command is the same for success, failure and cancel; the outcome is in fPrintOK and
    // fCancelled.
    return gNoChangeCommand;
}

void APrinter::printCopy(const APrintRange& range, APrintJob& job)
{
    requireTarget(600);
    printPages(range, job);
}

// Page numbers run on across sections. If section 0 holds pages 0 to 2 and the range ends at 5,
// page 3 is refused, section 1 is tried and the walk goes on at page 3. Once the page is past the
// range's end no further section is asked for.
void APrinter::printPages(const APrintRange& range, APrintJob& job)
{
    beginTargetPrinting();
    int16_t page = getFirstPrintPage();
    int16_t section = 0;
    bool more = fPrintTarget->hasPrintSection(0) && hasPrintPage(range, page);
    while (more) {
        // Leaves by break and not by return, so that the target still gets its endPrinting.
        if (!canContinue())
            break;
        preparePage(page);
        if (page < range.fFirstPage) {
            // Pages before the range are laid out without drawing and not jumped over, so the
            // target passes through them in order. With a first page of 2 and a start at 0, pages
            // 0 and 1 come through here.
            skipPage(page);
        } else {
            for (int16_t copy = 0; copy < range.fPageCopies && canContinue(); ++copy) {
                // The document is opened by the first page actually printed; skipped pages open
                // none.
                fPrintOK = job.openPage() ? 1 : 0;
                if (fPrintOK) {
                    APrintPageLock lock(job);
                    fPrintOK = lock.finish(page) ? 1 : 0;
                }
            }
        }
        ++page;
        more = hasPrintPage(range, page);
        if (!more && page <= range.fLastPage) {
            ++section;
            more = fPrintTarget->hasPrintSection(section) && hasPrintPage(range, page);
        }
    }
    endTargetPrinting();
}

// Runs once for a page, however many copies of it follow. The orientation is requested before the
// rectangles are read, since turning the sheet changes them. For a sink, the context obtained here
// is the one APrintPageLock draws into, and a null one fails the page.
void APrinter::preparePage(int16_t page)
{
    APrinterMeasureDisplayLock lock(this);
    preparePrint(page);
    APrinterSettings* settings = getPrinterRecord();
    fPrintOK = settings && settings->requestOrientation(getPageOrientation(page)) ? 1 : 0;
    if (fPrintOK && fPageSink) {
        ARect pageRect, paperRect;
        getPageRect(pageRect);
        getPaperRect(paperRect);
        // In mode 2 getPageRect and getPaperRect have already converted the units; scaling again
        // would shrink the page twice.
        if (gOutputMode == 1) {
            // The sink receives the page at the reference resolution (points).
            pageRect.scale(settings->fLogicalRes, settings->fDeviceRes);
            paperRect.scale(settings->fLogicalRes, settings->fDeviceRes);
        }
        fPreviewDC = fPageSink->beginPage(page, pageRect, paperRect, fPreviewOffscreen);
        fPrintOK = fPreviewDC ? 1 : 0;
    }
}

void APrinter::printPage(int16_t page)
{
    // The three parts are measured first, then each is drawn with the origin at its own top left
    // corner.
    ARect body, header, footer;
    getBodyRect(body);
    getHeaderRect(header);
    getFooterRect(footer);
    // With a progress window, continuePrinting handles the messages instead.
    if (!fProgressDialog)
        pollIdle();
    drawHeader(moveOriginTo(header), page);
    printPage(moveOriginTo(body), page, 1);
    drawFooter(moveOriginTo(footer), page);
}

void APrinter::skipPage(int16_t page)
{
    APrinterMeasureDisplayLock lock(this);
    ARect body;
    getBodyRect(body);
    printPage(moveOriginTo(body), page, 0);
}

void APrinter::beginTargetPrinting()
{
    APrinterMeasureDisplayLock lock(this);
    ARect body;
    getBodyRect(body);
    beginPrintDocument(moveOriginTo(body));
}

void APrinter::endTargetPrinting()
{
    APrinterMeasureDisplayLock lock(this);
    endPrinting();
}

void APrinter::notifyPrintCancelled()
{
    APrinterMeasureDisplayLock lock(this);
    printingCancelled();
}

APrintProgressDialog* APrinter::makeProgressDialog()
{
    // Without this template the job runs with no progress window, and the Pause key is the way to
    // cancel it.
    if (!AResource(RT_TEMPLATE, "AAppPrintProgress").exists())
        return nullptr;
    // Under the application: under the printer, which is never shown and whose frame is
    // the page, the window would neither show nor sit on the screen.
    AComponent* parent = gApp ? static_cast<AComponent*>(gApp) : static_cast<AComponent*>(this);
    return checkAlloc(objectCast<APrintProgressDialog>(loadComponent(parent, "AAppPrintProgress", 0)),
                      kFprinterUnit, 700);
}

// Resets the result flags for the new job before the window appears, so that an early Cancel is
// not overwritten. A sink gets no window.
void APrinter::openProgress()
{
    fCancelled = 0;
    fPrintOK = 1;
    if (fPageSink)
        return;
    fProgressDialog = makeProgressDialog();
    if (fProgressDialog)
        fProgressDialog->setPrinter(this);
}

void APrinter::closeProgress()
{
    if (fProgressDialog) {
        APrintProgressDialog* dialog = fProgressDialog;
        // The pointer is dropped before closing, because the window deletes itself on close. It
        // also makes a second call harmless: the job's destructor ends the job again after runJob
        // has done so.
        fProgressDialog = nullptr;
        doCommand(dialog->tryClose());
    }
}

bool APrinter::continuePrinting(HDC, int)
{
    if (!fProgressDialog) {
        if (isKeyDown(VK_PAUSE, 0))
            cancel();
        return fCancelled == 0;
    }
    MSG message;
    // Takes the messages of all windows of the thread, not just the progress window's, so other
    // commands can arrive during a job; that is why print and printRange refuse to nest. The loop
    // stops as soon as a command has set fCancelled.
    while (fCancelled == 0 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        // A button's action comes as a command the application performs after the event.
        if (gApp)
            gApp->processPending();
    }
    return fCancelled == 0;
}

// ----------------------------------------------------------------------- APrintProgressDialog

VQ_IMPLEMENT_CLASS(APrintProgressDialog, AWindow, "APrintProgressDialog", 146)

void APrintProgressDialog::setPrinter(APrinter* printer)
{
    fPrinter = printer;
    setDeleteOnClose(true);
    center(false, nullptr);
    show();
    // Shown and painted now, whatever the windows around: the job keeps the event loop
    // from running until it ends.
    if (!isVisible())
        showNative();
    bringToFront();
    // The wait cursor of the job holds the mouse for the application's window, where the
    // Cancel button would never see a click.
    ReleaseCapture();
    if (gApp)
        gApp->processPending();
    redrawUpdateRegion();
}

// Closing the window just asks for a cancel. The window stays up until the job ends and
// closeProgress takes it away.
ACommand* APrintProgressDialog::closeAction()
{
    if (!fPrinter)
        assertFailed(kFprinterUnit, 820);
    fPrinter->cancel();
    return gNoChangeCommand;
}

// ----------------------------------------------------------------------- APrintJob

BOOL CALLBACK printAbortProc(HDC device, int code)
{
    // The system passes no pointer to the printer, so it is found through the global. Returning
    // FALSE makes the system cancel the document.
    if (!gActivePrinter)
        assertFailed(kFprinterUnit, 900);
    return gActivePrinter->continuePrinting(device, code) ? TRUE : FALSE;
}

APrintJob::APrintJob(APrinter* printer) : fPrinter(printer)
{
    fSettings = printer->getPrinterRecord();
    if (!fSettings)
        assertFailed(kFprinterUnit, 910);
    // One job at a time: the abort callback and the orientation service could not tell two apart.
    if (gActivePrinter || gActivePrintJob)
        assertFailed(kFprinterUnit, 912);
    gActivePrinter = printer;
    gActivePrintJob = this;
    fDevice = fSettings->fDevice;
    if (!fDevice)
        assertFailed(kFprinterUnit, 916);
    // A sink has no spooled document, so there is nothing for an abort procedure to stop.
    if (!printer->fPageSink) {
        fAbortProc = printAbortProc;
        SetAbortProc(fDevice, fAbortProc);
    }
    // Pages may turn the sheet during the job; the destructor puts this orientation back.
    fSavedOrientation = static_cast<int8_t>(fSettings->getOrientation());
}

// A document still open here was not ended normally and is aborted; after a regular end the call
// changes nothing. It must come before the globals are cleared, because end returns at once when
// this printer is not the active one.
APrintJob::~APrintJob()
{
    end(true);
    fSettings->applyOrientation(fSavedOrientation);
    // Uses the settings' device and not fDevice, since applying the orientation may have replaced
    // it.
    if (fAbortProc)
        SetAbortProc(fSettings->fDevice, nullptr);
    gActivePrinter = nullptr;
    gActivePrintJob = nullptr;
}

// Opens just the progress window. The document waits for openPage, so a range without pages sends
// no empty job.
void APrintJob::begin()
{
    if (fDocumentStarted)
        assertFailed(kFprinterUnit, 930);
    fPrinter->openProgress();
}

bool APrintJob::startDocument()
{
    if (fPrinter->fPageSink) {
        fDocumentStarted = 1;
        return true;
    }
    AString title;
    fPrinter->getPrintTitle(title);
    // Titles longer than 31 characters are cut. The copy is a named variable because the structure
    // below points into its text until StartDocA returns.
    const AString name = title.length() > 31 ? AString(title.text(), 31) : title;
    DOCINFOA info{};
    info.cbSize = 20;
    info.lpszDocName = name.text();
    fDocumentStarted = StartDocA(fDevice, &info) != -1 ? 1 : 0;
    return fDocumentStarted != 0;
}

// Also starts a new document when changeOrientation has ended the previous one between two pages.
bool APrintJob::openPage()
{
    if (!fDocumentStarted)
        startDocument();
    return fDocumentStarted != 0;
}

bool APrintJob::end(bool abort)
{
    if (gActivePrinter != fPrinter)
        return true;
    const bool ended = endDocument(abort);
    fPrinter->closeProgress();
    return ended;
}

// Aborting discards the document, while EndDoc hands it to the spooler and can itself fail. The
// flag is cleared in both cases, so a repeated call reports true and does nothing.
bool APrintJob::endDocument(bool abort)
{
    if (fPrinter->fPageSink) {
        fDocumentStarted = 0;
        return true;
    }
    if (!fDocumentStarted)
        return true;
    const int result = abort ? AbortDoc(fDevice) : EndDoc(fDevice);
    fDocumentStarted = 0;
    return result >= 0;
}

// Must be called with no page open, since ResetDC is not allowed between StartPage and EndPage.
// Code 2 means landscape and any other value portrait.
bool APrintJob::turnBetweenPages(int16_t code)
{
    if (!fSettings->fDevMode)
        return false;
    AHandleLock lock(fSettings->fDevMode);
    auto* mode = static_cast<DEVMODEA*>(lock.address());
    if (!mode)
        return false;
    const short before = mode->dmOrientation;
    mode->dmOrientation = code == 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // On success ResetDCA returns the handle it was given. Otherwise the old orientation goes back
    // into the mode, so that the settings still describe the device as it is.
    if (ResetDCA(fDevice, mode) != fDevice) {
        mode->dmOrientation = before;
        return false;
    }
    fSettings->updateResolution();
    return true;
}

// Tries to turn the sheet within the document, then falls back to ending the document and applying
// the orientation to the settings; the next openPage starts another document. False means that the
// document could not be ended. A refused orientation is reported to the user and returns true, so
// printing goes on with the old one.
bool APrintJob::changeOrientation(int16_t code)
{
    if (fDocumentStarted && !fPrinter->fPageSink) {
        // The sheet turns between two pages of the same document: ending the document here
        // would give the pages so far to the printer as a job of their own, which a
        // printer that writes a file replaces with the next.
        if (turnBetweenPages(code))
            return true;
    }
    if (fDocumentStarted && !endDocument(false))
        return false;
    if (!fSettings->applyOrientation(code)) {
        tellUser(14, MB_ICONINFORMATION);
        return true;
    }
    // The settings may have a new device by now, which then needs the abort procedure as well.
    fDevice = fSettings->fDevice;
    if (!fPrinter->fPageSink && fDevice)
        SetAbortProc(fDevice, fAbortProc);
    return true;
}

// ----------------------------------------------------------------------- APrintPageLock

APrintPageLock::APrintPageLock(APrintJob& job) : fPrinter(job.getPrinter())
{
    APrinterSettings* settings = fPrinter->getPrinterRecord();
    if (!fPrinter->fPageSink) {
        fDevice = job.getDevice();
        fPageOpen = StartPage(fDevice) > 0 ? 1 : 0;
        SetTextAlign(fDevice, TA_BASELINE);
        SetBkMode(fDevice, TRANSPARENT);
        // A page that failed to start gets no graphic context; finish then skips the drawing and
        // reports the failure.
        if (fPageOpen) {
            HDC reference = (gOutputMode & 2) ? gGraphicSystem->getMemoryDevice() : fDevice;
            attach(new AGraphicContext(fPrinter, fDevice, kContextPrinter, reference), nullptr, false);
        }
        return;
    }
    // Relies on preparePage having stored the sink's context for this page.
    fDevice = fPrinter->fPreviewDC;
    if (!fDevice)
        assertFailed(kFprinterUnit, 1010);
    fPageOpen = 1;
    const uint16_t kind = fPrinter->fPreviewOffscreen ? kContextPreview | kContextOffscreen : kContextPreview;
    // In mode 1 a preview takes the printer's device as its reference, and in mode 2 the context
    // it draws into.
    HDC reference = (gOutputMode & 2) ? fDevice : (settings ? settings->fDevice : nullptr);
    if (!reference)
        assertFailed(kFprinterUnit, 1016);
    attach(new AGraphicContext(fPrinter, fDevice, kind, reference), nullptr, false);
}

// Closes the page if finish was not reached. After finish the page is marked closed, so EndPage is
// not called twice.
APrintPageLock::~APrintPageLock()
{
    endPage();
}

bool APrintPageLock::endPage()
{
    if (fPrinter->fPageSink) {
        fPageOpen = 0;
        return true;
    }
    // A page that never opened counts as failed, and through finish this sets fPrintOK to 0.
    if (!fPageOpen)
        return false;
    const int result = EndPage(fDevice);
    AGraphicContext::resetSelectionsEverywhere(fDevice);
    fPageOpen = 0;
    return result >= 0;
}

// The result comes from ending the page, which is where a cancel noticed by the spooler shows up.
bool APrintPageLock::finish(int16_t page)
{
    if (fPageOpen) {
        fPrinter->beginPrintPage();
        fPrinter->printPage(page);
        fPrinter->endPrintPage();
    }
    return endPage();
}
