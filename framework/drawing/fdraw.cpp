/*
 * Finds or builds fonts from descriptions and uses them to measure and draw text on the current
 * graphic context. Handles go through _AFont::find, which keeps one body per equal description in
 * a linked list; a body goes when its last reference is released. Its screen and printer parts
 * make their system font and metrics at first use and keep them until reset. Measuring and drawing
 * first make the font current, then pick a part from the context's kind and gOutputMode. In scaled
 * output drawString takes glyph advances from the measuring device and placeOnOutput refits them
 * to the output.
 */
#include "framework/drawing/fdraw.h"

#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_internal.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

using fdraw::check;
using fdraw::currentContext;

// Every length given to the text operations is capped; negative ones are too.
int capLength(int32_t length)
{
    // The cast turns a negative length into a huge unsigned one, so a single comparison catches
    // both ends: -1 becomes 4294967295 and comes back as 32767, while 0 to 32767 pass unchanged. A
    // caller must therefore count its text first, as measureText does for -1.
    return static_cast<uint32_t>(length) > 32767u ? 32767 : length;
}

// The device context a context measures with.
HDC measuringDC(AGraphicContext* c)
{
    return c->getReferenceDevice() ? c->getReferenceDevice() : c->getOutputDevice();
}

bool isPrinting(AGraphicContext* c)
{
    return c->isPrintingContext();
}

// The part that measures: the printer's on printing contexts unless the scaled output of
// the moment the context was made lays text out for the screen.
bool measuresWithPrinter(AGraphicContext* c)
{
    return isPrinting(c) && !(gOutputMode & 2);
}

bool drawsWithPrinter(AGraphicContext* c)
{
    return (c->getKind() & kContextPrinter) != 0;
}

// Scaled output places every glyph itself (print previews in mode 1, printers in mode 2).
bool scaledOutput(AGraphicContext* c)
{
    return (gOutputMode == 1 && (c->getKind() & kContextPreview)) ||
           (gOutputMode == 2 && (c->getKind() & kContextPrinter));
}

// The point moved by the owner's drawing origin.
APoint toDevice(AGraphicContext* c, const APoint& p)
{
    APoint out = p;
    if (ADisplayComponent* owner = c->getOwner()) {
        out = out + owner->getWindowOffset();
    }
    return out;
}

// The pixels of a space between two words that a word drawn wider never takes.
constexpr int32_t kLeastBlank = 3;

// The printer's space of the context's font, on the output's scale.
int32_t spaceWidth(AGraphicContext* c)
{
    SIZE size{};
    // The font must already be current on the context: the extent is that of whatever font the
    // device holds.
    GetTextExtentPoint32A(measuringDC(c), " ", 1, &size);
    return c->scaleValue(size.cx);
}

// The glyphs were measured on the printer; a preview's page has a resolution of its own,
// and its font's glyphs, hinted for that size, are not the printer's scaled. Glyphs placed
// one by one at their scaled places stood apart inside words ("novem bre"): each word is
// drawn whole with the output font's own advances, as the text shows on screen, in the
// middle of the room the printer gives it, and never over the word before it.
void placeOnOutput(AGraphicContext* c, const char* text, INT* advances, int n)
{
    if (!c->coordinatesScaled() || n <= 0)
        return;
    // Boundaries, one more than the glyphs: place[i] is where glyph i begins and place[n] where
    // the run ends. The running total is scaled, not each advance, so rounding cannot add up: at
    // half scale, three advances of 5 end at 15 scaled once, not at the sum of three rounded
    // halves.
    std::vector<int32_t> place(static_cast<size_t>(n) + 1);
    int32_t printed = 0;
    for (int i = 0; i < n; ++i) {
        place[static_cast<size_t>(i)] = c->scaleValue(printed);
        printed += advances[i];
    }
    place[static_cast<size_t>(n)] = c->scaleValue(printed);
    std::vector<INT> own(static_cast<size_t>(n));
    GCP_RESULTSA results{};
    results.lStructSize = sizeof results;
    results.lpDx = own.data();
    results.nGlyphs = static_cast<UINT>(n);
    HDC output = c->getOutputDevice();
    // Without the output font's own advances the scaled places serve directly. Their differences
    // add up to place[n], so the run keeps its full scaled length.
    if (!GetCharacterPlacementA(output, text, n, 0, &results, GetFontLanguageInfo(output) & FLI_MASK)) {
        for (int i = 0; i < n; ++i)
            advances[i] = place[static_cast<size_t>(i) + 1] - place[static_cast<size_t>(i)];
        return;
    }
    std::vector<int32_t> at(static_cast<size_t>(n) + 1);
    int32_t pen = 0;
    for (int i = 0; i < n;) {
        if (text[i] == ' ') {
            // A space begins at its printed place, or where the last word ended if that word ran
            // past it. The pen is not moved over the space's width, because the next word finds
            // its own place; that is how a wide word eats into the space.
            at[static_cast<size_t>(i)] = pen = std::max(place[static_cast<size_t>(i)], pen);
            ++i;
            continue;
        }
        int end = i;
        int32_t width = 0;
        for (; end < n && text[end] != ' '; ++end)
            width += own[static_cast<size_t>(end)];
        const int32_t start = std::max(place[static_cast<size_t>(i)], pen);
        // The room shrinks when the word before ran over: a word placed at 50 to 90 but started at
        // 53 has 37 left, not 40.
        const int32_t room = place[static_cast<size_t>(end)] - start;
        // Wider on this page than on the printer (its font rounded up), a word may take a
        // third of the space after it but never its last pixels, which a reduced sheet
        // still shows: beyond that it is drawn a little closer, so that the next word never
        // touches it. The word that ends the run is most often followed by the space that
        // begins the next one (a lit word, a link, a change of style are runs of their
        // own): it keeps to the font's space.
        const int32_t space =
            end < n ? place[static_cast<size_t>(end) + 1] - place[static_cast<size_t>(end)] : spaceWidth(c);
        // With a room of 40 and a space of 12, the word may take min(4, 9) = 4 more pixels, 44 in
        // all. With a space of 3 the second term is 0 and the word must keep to its room.
        const int32_t most = room + std::min(space / 3, std::max(space - kLeastBlank, 0));
        if (width > most && most > 0) {
            int32_t drawn = 0;
            for (; i < end; ++i) {
                // Each glyph's start is scaled from the total drawn so far, again to keep rounding
                // from adding up. For a width of 50 and a limit of 44, the glyph that would start
                // at 25 starts at 22, and the pen ends exactly 44 past the start.
                at[static_cast<size_t>(i)] = start + MulDiv(drawn, most, width);
                drawn += own[static_cast<size_t>(i)];
            }
            pen = start + most;
            continue;
        }
        // A narrower word is centred: 36 pixels in a room of 40 start 2 to the right. A wider one
        // gets no negative shift, which would move it back over the word before.
        pen = start + std::max(room - width, 0) / 2;
        for (; i < end; ++i) {
            at[static_cast<size_t>(i)] = pen;
            pen += own[static_cast<size_t>(i)];
        }
    }
    // The end of the run is at least its printed end, so the last advance takes up whatever room
    // is left over.
    at[static_cast<size_t>(n)] = std::max(pen, place[static_cast<size_t>(n)]);
    for (int i = 0; i < n; ++i)
        advances[i] = at[static_cast<size_t>(i) + 1] - at[static_cast<size_t>(i)];
}

int screenDpi()
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

} // namespace

// ---- Descriptions ---------------------------------------------------------------------

AFontSpec::AFontSpec(const char* faceName, int16_t pointSize, uint16_t styleBits, uint16_t characterSet)
    : face(faceName), size(pointSize), style(styleBits), systemFont(0), charSet(characterSet)
{
}

// A bare face keeps size 10 and style 0, but a size without a style means bold: "Arial" is 10
// plain, "Arial,12" is 12 bold and "Arial,12,2" is 12 italic. The character set stays 0.
AFontSpec::AFontSpec(const char* text) : size(10), style(0), systemFont(0), charSet(0)
{
    check(text != nullptr, 190);
    const char* comma = std::strchr(text, ',');
    if (!comma) {
        face = text;
        return;
    }
    face.assign(text, static_cast<uint32_t>(comma - text));
    size = static_cast<int16_t>(std::atoi(comma + 1));
    const char* second = std::strchr(comma + 1, ',');
    style = second ? static_cast<uint16_t>(std::atoi(second + 1)) : uint16_t{kFontBold};
}

AFontSpec::AFontSpec(int16_t stockFont)
    : size(0), style(0), systemFont(stockFont == kSystemFontStock), charSet(0)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, GetStockObject(stockFont));
    TEXTMETRICA tm{};
    GetTextMetricsA(screen, &tm);
    char name[64] = {};
    GetTextFaceA(screen, sizeof name, name);
    face = name;
    // Internal leading is taken off because create asks for a character height without it, so the
    // size survives the round trip. A height of 16 with 3 of leading at 96 dots per inch gives 13
    // * 72 / 96 = 9.75, rounded to 10 points.
    size = static_cast<int16_t>(
        MulDiv(tm.tmHeight - tm.tmInternalLeading, 72, GetDeviceCaps(screen, LOGPIXELSY)));
    if (previous && previous != HGDI_ERROR)
        SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
}

bool AFontSpec::sameAs(const AFontSpec& other) const
{
    return size == other.size && style == other.style && std::strcmp(face.text(), other.face.text()) == 0 &&
           systemFont == other.systemFont && charSet == other.charSet;
}

// A limit of 0 stands for the description's own size, so two zeros make a range of a single size.
AFontSizeRange::AFontSizeRange(const AFontSpec& spec, int16_t minimum, int16_t maximum)
    : minSize(minimum ? minimum : spec.size), maxSize(maximum ? maximum : spec.size), baseSize(spec.size)
{
}

int16_t steppedFontSize(int16_t size, int32_t delta)
{
    // The sum is made in 32 bits before it is clamped, so 32760 moved by 10 gives 32767 and does
    // not wrap to a negative size.
    return static_cast<int16_t>(std::clamp<int32_t>(size + delta, INT16_MIN, INT16_MAX));
}

void AFontSizeRange::shift(int16_t delta)
{
    // The base size stays put: a range of 8 to 12 shifted by 2 becomes 10 to 14 around the same
    // base.
    minSize = steppedFontSize(minSize, delta);
    maxSize = steppedFontSize(maxSize, delta);
}

// ---- Device parts ---------------------------------------------------------------------

HFONT _AFontDevice::getHFont()
{
    if (hfont)
        return hfont;
    check(owner != nullptr, 407);
    // A printer font depends on the printer's resolution, so its first use must come while a
    // printing context is current. A screen font can be made at any time from a borrowed screen
    // device, which the font outlives.
    if (isPrinter) {
        AGraphicContext* c = currentContext();
        check(c && isPrinting(c), 411);
        return create(measuringDC(c), owner->spec);
    }
    HDC screen = GetDC(nullptr);
    HFONT f = create(screen, owner->spec);
    ReleaseDC(nullptr, screen);
    return f;
}

HFONT _AFontDevice::create(HDC dc, const AFontSpec& spec)
{
    check(dc != nullptr, 357);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    int den = 72;
    // On screen a pixel size is its own height, 12 giving 12. On a printer it counts as 1/72 inch,
    // so 12 at 600 dots per inch gives 100, and the scaling for gOutputMode below is not applied
    // to it.
    if (spec.style & kFontPixelSize) {
        if (!isPrinter)
            dpi = 72;
    } else if (isPrinter && gOutputMode != 0) {
        // Printed text keeps the proportions of the screen's pixel layout.
        dpi *= screenDpi();
        // A 10 point font on a 600 dot printer with a 96 dot screen becomes 10 * 57600 / 5184, or
        // 111, where the plain conversion gives 83: larger by 96/72, as the screen's pixels are.
        den = 72 * 72;
    }
    const int h = MulDiv(spec.size, dpi, den);
    LOGFONTA lf{};
    // Raised and lowered text is drawn at about two thirds of the size: a height of 13 becomes 26
    // / 3 + 1 = 9. The negative sign asks GDI for the height of the characters without internal
    // leading.
    if (spec.style & (kFontSuperscript | kFontSubscript))
        lf.lfHeight = -((2 * h) / 3 + 1 + (h == 1 ? 1 : 0));
    else
        lf.lfHeight = -h;
    lf.lfWeight = (spec.style & kFontBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (spec.style & kFontItalic) ? 1 : 0;
    lf.lfUnderline = (spec.style & kFontUnderline) ? 1 : 0;
    lf.lfCharSet = static_cast<BYTE>(spec.charSet & 0xFF);
    // The structure was zeroed, so leaving out the last byte keeps the name terminated; a face
    // longer than 31 characters is cut.
    std::strncpy(lf.lfFaceName, spec.face.text(), LF_FACESIZE - 1);
    // The part owns this font until reset. An existing one would be overwritten without being
    // deleted, so create may be called only while hfont is null, as getHFont ensures.
    hfont = CreateFontIndirectA(&lf);
    check(hfont != nullptr, 400);
    return hfont;
}

void _AFontDevice::reset()
{
    if (hfont)
        DeleteObject(hfont);
    hfont = nullptr;
    // The metrics go with the font, so that getMetrics reads them again from the next one.
    valid = 0;
}

const _AFontDevice& _AFontDevice::getMetrics()
{
    if (valid)
        return *this;
    AGraphicContext* c = currentContext();
    check(c != nullptr && c->getKind() != 0, 566);
    owner->makeCurrent(c);
    HDC dc = measuringDC(c);
    if (isPrinting(c)) {
        if (isPrinter) {
            dc = c->getReferenceDevice();
        } else if (dc == c->getReferenceDevice()) {
            // The screen part of a printing context measures on its output device.
            check(c->getOutputDevice() != c->getReferenceDevice(), 450);
            dc = c->getOutputDevice();
        }
    }
    HGDIOBJ previous = SelectObject(dc, getHFont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, previous);
    // With an ascent of 12 and a descent of 4, superscript reports 18 and 4 with a baseline shift
    // of -6, while subscript reports 6 and 10 with a shift of 6. The line thus makes room for the
    // moved glyphs, and ascent plus baselineShift is still the font's real ascent, 12.
    const int a = tm.tmAscent;
    descent = static_cast<int16_t>(tm.tmDescent);
    maxCharWidth = static_cast<int16_t>(tm.tmMaxCharWidth);
    leading = static_cast<int16_t>(tm.tmExternalLeading);
    if (owner->spec.style & kFontSuperscript) {
        ascent = static_cast<int16_t>((3 * a) / 2);
    } else if (owner->spec.style & kFontSubscript) {
        ascent = static_cast<int16_t>(a / 2);
        descent = static_cast<int16_t>(descent + (a - a / 2));
    } else {
        ascent = static_cast<int16_t>(a);
    }
    baselineShift = static_cast<int16_t>(a - ascent);
    valid = 1;
    return *this;
}

// ---- Bodies ---------------------------------------------------------------------------

_AFont* _AFont::sFirst = nullptr;
int16_t _AFont::sCount = 0;

_AFont::_AFont(const AFontSpec& description) : spec(description)
{
    // Both parts point back at this body for its description, so a body must stay at its address;
    // copying is deleted for that reason.
    screen.owner = this;
    printer.owner = this;
    printer.isPrinter = 1;
}

_AFont::~_AFont()
{
    screen.reset();
    printer.reset();
}

_AFont* _AFont::find(const AFontSpec& description)
{
    for (_AFont* f = sFirst; f; f = f->next)
        if (f->spec.sameAs(description))
            return f;
    // A new body enters the list with a count of 0 and is not freed until a handle has taken a
    // reference and released it.
    auto* body = checkAlloc(new (std::nothrow) _AFont(description), kFdrawUnit, 1093);
    body->next = sFirst;
    sFirst = body;
    ++sCount;
    return body;
}

void _AFont::addRef(_AFont* body)
{
    ++body->refCount;
}

void _AFont::release(_AFont* body)
{
    if (--body->refCount > 0)
        return;
    // No context may keep a font that is going.
    AGraphicContext::forgetFontEverywhere(body);
    // Walking the links rather than the bodies lets the first body be unlinked like the rest. The
    // body must leave the list before it is deleted, or find would compare against freed memory.
    _AFont** link = &sFirst;
    while (*link && *link != body)
        link = &(*link)->next;
    check(*link == body, 534);
    *link = body->next;
    --sCount;
    delete body;
}

void _AFont::dropPrinterFonts()
{
    for (_AFont* f = sFirst; f; f = f->next)
        f->printer.reset();
}

HFONT _AFont::getHFont(bool forPrinter)
{
    return forPrinter ? printer.getHFont() : screen.getHFont();
}

void _AFont::makeCurrent(AGraphicContext* c)
{
    c->setFont(this);
}

AFontMetrics _AFont::getMetrics()
{
    AGraphicContext* c = currentContext();
    check(c != nullptr && c->getKind() != 0, 566);
    makeCurrent(c);
    const _AFontDevice& part = (measuresWithPrinter(c) ? printer : screen).getMetrics();
    return AFontMetrics{part.ascent, part.descent, part.maxCharWidth, part.leading};
}

ATextExtent _AFont::measureText(const char* text, int32_t length)
{
    AGraphicContext* c = currentContext();
    check(c != nullptr && c->getKind() != 0, 573);
    // getMetrics comes first because it also makes the font current; the extent below depends on
    // that.
    ATextExtent extent{getMetrics(), 0, 0};
    int n = length == -1 ? capLength(static_cast<int32_t>(std::strlen(text))) : capLength(length);
    SIZE size{};
    GetTextExtentPoint32A(measuringDC(c), text, n, &size);
    extent.width = size.cx;
    extent.height = size.cy;
    return extent;
}

BOOL _AFont::drawText(const APoint& topLeft, const char* text, int32_t length)
{
    AGraphicContext* c = currentContext();
    check(c != nullptr && c->isDrawingContext(), 838);
    APoint at = toDevice(c, topLeft);
    makeCurrent(c);
    const _AFontDevice& part = (drawsWithPrinter(c) ? printer : screen).getMetrics();
    // The caller gives the top of the text, so the real ascent is added to reach the baseline; for
    // raised or lowered text the shift cancels the altered ascent.
    int16_t y = static_cast<int16_t>(at.v + part.ascent + part.baselineShift);
    return TextOutA(c->getOutputDevice(), at.h, y, text, capLength(length));
}

int32_t _AFont::drawString(const APoint& baseline, const char* text, int32_t length, COLORREF color)
{
    AGraphicContext* c = currentContext();
    check(c != nullptr && c->isDrawingContext(), 691);
    APoint at = toDevice(c, baseline);
    makeCurrent(c);
    const int16_t shift = (drawsWithPrinter(c) ? printer : screen).getMetrics().baselineShift;
    const int n = capLength(length);
    if (color != c->getStoredForeground())
        c->setForeColor(color);
    if (scaledOutput(c)) {
        // At least one element is allocated, so that empty text does not look like a failed
        // allocation.
        INT* advances =
            checkAlloc(static_cast<INT*>(memAllocArray(n > 0 ? static_cast<size_t>(n) : 1, sizeof(INT))),
                       kFdrawUnit, 728);
        HDC measure = measuringDC(c);
        GCP_RESULTSA results{};
        results.lStructSize = sizeof results;
        results.lpDx = advances;
        results.nGlyphs = static_cast<UINT>(n);
        int32_t width = 0;
        if (GetCharacterPlacementA(measure, text, n, 0, &results, GetFontLanguageInfo(measure) & FLI_MASK)) {
            // The width is summed before placeOnOutput rewrites the advances, so the caller gets
            // it in the measuring device's units. If the placement fails, nothing is drawn and 0
            // is returned.
            for (int i = 0; i < n; ++i)
                width += advances[i];
            placeOnOutput(c, text, advances, n);
            // The line was laid out on the printer too: its place is scaled as the glyphs are.
            const APoint start = c->coordinatesScaled() ? c->scalePoint(APoint(at.h, at.v + shift))
                                                        : APoint(at.h, at.v + shift);
            ExtTextOutA(c->getOutputDevice(), start.h, start.v, 2, nullptr, text, static_cast<UINT>(n),
                        advances);
        }
        memFree(advances);
        return width;
    }
    SIZE size{};
    GetTextExtentPoint32A(c->getOutputDevice(), text, n, &size);
    TextOutA(c->getOutputDevice(), at.h, at.v + shift, text, n);
    return size.cx;
}

int32_t _AFont::measureWidth(const char* text, int32_t count, const AJustification* justification)
{
    AGraphicContext* c = currentContext();
    check(c != nullptr && c->getKind() != 0, 870);
    makeCurrent(c);
    HDC dc = measuringDC(c);
    const bool justify = justification && justification->breakCount != 0;
    // Justification is a state of the device context that changes later extents, so it is set for
    // this measurement and cleared again below. An extra of 6 over 3 breaks widens each by 2.
    if (justify)
        SetTextJustification(dc, justification->extra, justification->breakCount);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, capLength(count), &size);
    if (justify)
        SetTextJustification(dc, 0, 0);
    return size.cx;
}

int32_t _AFont::indexAtOffset(const char* text, int32_t length, int32_t offset, int16_t* below,
                              const AJustification* justification)
{
    AGraphicContext* c = currentContext();
    check(c != nullptr && c->getKind() != 0, 979);
    makeCurrent(c);
    HDC dc = measuringDC(c);
    const bool justify = justification && justification->breakCount != 0;
    if (justify)
        SetTextJustification(dc, justification->extra, justification->breakCount);
    // Prefixes are measured whole rather than by adding up characters, so the justification set
    // above counts in each width.
    auto widthOf = [&](int k) {
        SIZE size{};
        GetTextExtentPoint32A(dc, text, k, &size);
        return static_cast<int32_t>(size.cx);
    };
    const int n = static_cast<int16_t>(capLength(length));
    int32_t result = 0;
    int16_t isBelow = 0;
    if (n > 0 && offset > 0) {
        const int32_t full = widthOf(n);
        if (offset > full) {
            isBelow = 1;
            result = n;
        } else {
            int lo = 0;
            int hi = n;
            int32_t wLo = 0;
            int32_t wHi = full;
            bool exact = false;
            // Halves the range while offset lies between the widths at lo and hi. With four
            // characters of 10 and an offset of 24, it ends with lo 2 (20) and hi 3 (30); 24 is
            // under the midpoint 25, so the result is 2 with below set. An offset of 25 gives 3,
            // and 20 is met exactly; both leave below clear.
            while (lo < hi - 1) {
                int mid = (lo + hi) / 2;
                int32_t w = widthOf(mid);
                if (w == offset) {
                    result = mid;
                    exact = true;
                    break;
                }
                if (offset > w) {
                    lo = mid;
                    wLo = w;
                } else {
                    hi = mid;
                    wHi = w;
                }
            }
            if (!exact) {
                if (offset < (wLo + wHi) / 2) {
                    isBelow = 1;
                    result = lo;
                } else {
                    result = hi;
                }
            }
        }
    }
    if (justify)
        SetTextJustification(dc, 0, 0);
    if (below)
        *below = isBelow;
    return result;
}

// ---- Handles --------------------------------------------------------------------------

AFont::AFont(const AFontSpec& spec) : ABodyHandle(_AFont::find(spec), 1117) {}

// Takes another reference on the same body, so no search is made and no new system font is
// created.
AFont::AFont(const AFont& other) : ABodyHandle(other.fBody, 1125) {}

HFONT AFont::getHFont()
{
    check(fBody != nullptr, 1140);
    // A handle gives out the screen part's font, which stays owned by the body and must not be
    // deleted by the caller.
    return fBody->getHFont(false);
}

AFontSpec AFont::getSpec() const
{
    return fBody->getSpec();
}

AFixedAllocator* AFontObject::sPool = nullptr;

AFontObject::AFontObject(const AFontSpec& spec) : fFont(spec), fRange(spec, 0, 0) {}

void* AFontObject::operator new(size_t size)
{
    return checkAlloc(poolAllocate(sPool, size, 100, kFdrawUnit, 1181), kFdrawUnit, 1181);
}

void AFontObject::operator delete(void* block)
{
    poolFree(sPool, block);
}

int32_t AFontObject::liveCount()
{
    return poolLiveCount(sPool);
}
