// Text output and measurement: TextOutA, ExtTextOutA, DrawTextA and the functions that
// describe and measure the selected font.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_dc.h"
#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/gdi_text_internal.h"

namespace vq::gdi {
namespace {

using Bytes = const unsigned char*;

// Characters index the 256-entry glyph and advance tables, so they are read as unsigned bytes: as
// a signed char, 0xE9 would be -23 and reach in front of the table.
Bytes bytes(LPCSTR text)
{
    return reinterpret_cast<Bytes>(text);
}

// The character extra in device pixels, with its sign.
int charExtraOf(DC& dc)
{
    // The magnitude is converted and the sign put back afterwards, so an extra of -2 narrows the
    // spacing by as many pixels as 2 widens it.
    return dc.s.charExtra ? dc.widthToDevice(std::abs(dc.s.charExtra)) * (dc.s.charExtra < 0 ? -1 : 1) : 0;
}

// The justification's extra in device pixels, shared among the break characters.
int breakSpreadOf(DC& dc)
{
    return dc.s.breakExtra ? dc.widthToDevice(dc.s.breakExtra) : 0;
}

// Device advances of each character: the glyph's, the character extra, and the
// justification's share for break characters.
std::vector<int> layout(DC& dc, const FontInstance& f, Bytes text, int count)
{
    std::vector<int> adv(static_cast<size_t>(count));
    const int extra = charExtraOf(dc);
    // With a spread of 10 pixels over 3 breaks, each space gets 3 and the first one 1 more: 4 + 3
    // + 3 = 10. A space beyond the announced count still gets the plain share of 3. The breaks > 0
    // test below also guards the division.
    const int breaks = dc.s.breakCount, spread = breakSpreadOf(dc);
    int seen = 0;
    for (int i = 0; i < count; ++i) {
        adv[size_t(i)] = f.advances[text[i]] + extra;
        if (breaks > 0 && text[i] == ' ') {
            // The remainder goes to the first breaks, one pixel each.
            adv[size_t(i)] += spread / breaks + (seen < spread % breaks ? 1 : 0);
            ++seen;
        }
    }
    return adv;
}

// The width layout's advances add up to, without keeping them.
int width(DC& dc, const FontInstance& f, Bytes text, int count)
{
    // The result has to equal the sum of layout's advances, because text measured here is drawn
    // with those; a change to the spacing rules belongs in both functions.
    int w = count * charExtraOf(dc);
    for (int i = 0; i < count; ++i)
        w += f.advances[text[i]];
    // As layout shares the justification: each break character its part, and the first of
    // them one pixel of the remainder each.
    const int breaks = dc.s.breakCount, spread = breakSpreadOf(dc);
    if (breaks > 0 && spread) {
        int seen = 0;
        for (int i = 0; i < count; ++i)
            seen += text[i] == ' ';
        // With a spread of 10, 3 breaks and 2 spaces seen this adds 2 * 3 + min(2, 1) = 7, the
        // same as layout's 4 + 3. The max drops a negative remainder, which layout's comparison
        // with seen ignores as well.
        w += seen * (spread / breaks) + std::max(0, std::min(seen, spread % breaks));
    }
    return w;
}

int sum(const std::vector<int>& v)
{
    int s = 0;
    for (int a : v)
        s += a;
    return s;
}

// Draws glyphs from a device origin on the baseline; optional clip and underline of one
// character (for the "&" prefix of DrawTextA).
void drawGlyphs(DC& dc, Target& t, const FontInstance& f, int x, int baseline, Bytes text, int count,
                const std::vector<int>& adv, const RECT* clip, int underlineIndex = -1)
{
    if (count <= 0)
        return;
    COLORREF color = drawColor(dc, t, dc.s.textColor);
    // Tells cairo that the pixels may have been changed by something other than its own calls, so
    // that it does not draw on top of stale cached contents.
    cairo_surface_mark_dirty(t.surface);
    cairo_t* cr = beginCairo(t);
    // The clip is in the target's pixels, like x and baseline, and must be in force before the
    // first glyph. cairo_clip also clears the current path, so the fills further down do not paint
    // this rectangle.
    if (clip) {
        cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
        cairo_clip(cr);
    }
    setSource(cr, color);
    cairo_set_font_face(cr, f.face);
    cairo_set_font_size(cr, f.em);
    cairo_font_options_t* options = cairo_font_options_create();
    // A monochrome target gets no antialiasing, since grey edge pixels would be neither of its two
    // colours.
    cairo_font_options_set_antialias(options, t.mono ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    // cairo_set_font_options keeps its own copy, so the options can be freed at once.
    cairo_font_options_destroy(options);
    std::vector<cairo_glyph_t> glyphs(static_cast<size_t>(count));
    int pen = x;
    for (int i = 0; i < count; ++i) {
        // Glyphs get explicit positions, so the spacing comes from adv alone. From x = 10 with
        // advances 7, 8 and 7 they sit at 10, 17 and 25, and the pen ends at 32, which is also
        // where an underline ends.
        glyphs[size_t(i)] = cairo_glyph_t{f.glyphs[text[i]], double(pen), double(baseline)};
        pen += adv[size_t(i)];
    }
    cairo_show_glyphs(cr, glyphs.data(), count);
    // Underline and strike-through run under the whole text; the prefix underline under
    // one character.
    auto line = [&](int x0, int x1, int y) {
        // Negative advances can leave the pen to the left of the start, hence the ordered ends and
        // the absolute width.
        cairo_rectangle(cr, std::min(x0, x1), y, std::abs(x1 - x0), f.lineThickness);
        cairo_fill(cr);
    };
    if (f.underline)
        line(x, pen, baseline + f.underlinePosition);
    if (f.strikeOut)
        line(x, pen, baseline - f.strikePosition);
    // The index counts characters of the text as drawn, after the prefix marks are gone; -1 or an
    // index past the end draws no prefix underline.
    if (underlineIndex >= 0 && underlineIndex < count) {
        int start = x;
        for (int i = 0; i < underlineIndex; ++i)
            start += adv[size_t(i)];
        line(start, start + adv[size_t(underlineIndex)] - (dc.s.charExtra > 0 ? dc.s.charExtra : 0),
             baseline + f.underlinePosition);
    }
    cairo_destroy(cr);
    // A glyph can reach outside its advance, so the touched area is widened by the largest
    // character width on both sides: text from 100 to 140 with a maximum width of 12 reports 88 to
    // 152.
    int left = std::min(x, pen), right = std::max(x, pen) + f.maxCharWidth;
    t.touch(RECT{left - f.maxCharWidth, baseline - f.ascent - 1, right,
                 baseline + f.descent + f.lineThickness + 2});
}

void fillBackground(DC& dc, Target& t, RECT rc, const RECT* clip)
{
    if (clip) {
        rc.left = std::max(rc.left, clip->left);
        rc.top = std::max(rc.top, clip->top);
        rc.right = std::min(rc.right, clip->right);
        rc.bottom = std::min(rc.bottom, clip->bottom);
    }
    fillPixels(t, rc, toPixel(drawColor(dc, t, dc.s.bkColor)));
}

bool opaqueBackground(const DC& dc)
{
    return dc.s.bkMode != TRANSPARENT;
}

// TextOutA and ExtTextOutA share this: place by the alignment, fill, draw.
BOOL textOut(HDC h, int x, int y, UINT options, const RECT* rect, LPCSTR text, int count, const INT* dx)
{
    DC* dc = findDC(h);
    // A null text is accepted when count is 0, so that ExtTextOutA can be called just to fill its
    // rectangle.
    if (!dc || count < 0 || (count > 0 && !text))
        return FALSE;
    FontInstance* f = currentFont(*dc);
    if (!f)
        return FALSE;
    std::vector<int> adv;
    if (dx) {
        adv.resize(size_t(count));
        // Each distance is converted on its own, and the text width below is the sum of the
        // converted values. Alignment and background therefore match the pixels at which the
        // glyphs land.
        for (int i = 0; i < count; ++i)
            adv[size_t(i)] = dc->widthToDevice(std::abs(dx[i])) * (dx[i] < 0 ? -1 : 1);
    } else {
        adv = layout(*dc, *f, bytes(text), count);
    }
    int width = sum(adv);
    UINT align = dc->s.textAlign;
    bool updateCP = align & TA_UPDATECP;
    // With TA_UPDATECP the text starts at the context's current position, and the x and y
    // arguments are ignored.
    POINT origin = updateCP ? dc->s.position : POINT{x, y};
    POINT d = dc->toDevice(origin.x, origin.y);
    int left = d.x;
    // TA_CENTER (6) covers both horizontal bits and TA_RIGHT (2) is one of them, so it serves as
    // the mask. For d.x = 100 and a width of 40 the text starts at 100 when left-aligned, 60 when
    // right-aligned and 80 when centred.
    switch (align & TA_CENTER) {
    case TA_RIGHT:
        left = d.x - width;
        break;
    case TA_CENTER:
        left = d.x - width / 2;
        break;
    default:
        break;
    }
    int baseline = d.y + f->ascent;
    // TA_BASELINE (24) contains the TA_BOTTOM bit (8), so it is tested first and on all its bits;
    // in the other order baseline text would be placed as bottom text.
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = d.y;
    else if (align & TA_BOTTOM)
        baseline = d.y - f->descent;
    // The position moves past the text in the direction it was laid out and stays put for centred
    // text. This happens before acquire, so it advances even when there is no target to draw on.
    if (updateCP) {
        int logicalWidth = dc->widthToLogical(width);
        if ((align & TA_CENTER) == TA_LEFT)
            dc->s.position.x += logicalWidth;
        else if ((align & TA_CENTER) == TA_RIGHT)
            dc->s.position.x -= logicalWidth;
    }

    Target t;
    // Having nothing to draw on does not count as a failure; the arguments were valid and the
    // position is already updated.
    if (!dc->acquire(t))
        return TRUE;
    RECT clip{};
    bool clipped = false;
    if (rect) {
        clip = dc->toDevice(*rect);
        shiftRect(clip, t.origin.x, t.origin.y);
        // ETO_OPAQUE fills the whole rectangle whatever the background mode. It has to come before
        // the glyphs, which it would otherwise cover.
        if (options & ETO_OPAQUE)
            fillBackground(*dc, t, clip, nullptr);
        clipped = options & ETO_CLIPPED;
    }
    int sx = left + t.origin.x, sb = baseline + t.origin.y;
    // The background mode adds a box just behind the text, from ascent to descent and as wide as
    // the advances, held inside the rectangle only with ETO_CLIPPED.
    if (opaqueBackground(*dc) && count > 0)
        fillBackground(*dc, t, RECT{sx, sb - f->ascent, sx + width, sb + f->descent},
                       clipped ? &clip : nullptr);
    drawGlyphs(*dc, t, *f, sx, sb, bytes(text), count, adv, clipped ? &clip : nullptr);
    dc->release(t);
    return TRUE;
}

// A line of DrawTextA: its characters, without the prefix marks, and which one to underline.
struct Line
{
    std::string text;
    // An index into text as stored here, or -1 for no underline.
    int underline = -1;
};

std::string expandTabs(const std::string& s, const FontInstance& f, DC& dc)
{
    // Tabs become spaces up to the next multiple of eight average character widths.
    std::string out;
    int x = 0;
    // At least one pixel, because the division below needs a stop that is not zero; the minimum on
    // the space's width likewise makes the loop end.
    int stop = 8 * std::max(1, f.aveCharWidth);
    int space = std::max(1, f.advances[uint8_t(' ')]);
    for (char c : s) {
        if (c != '\t') {
            out += c;
            x += layout(dc, f, bytes(&c), 1)[0];
            continue;
        }
        // With an average width of 6 the stops are 48 pixels apart, so a tab at x = 50 aims for
        // 96. Spaces 5 wide reach 100 after ten steps, and the next tab is reckoned from there. A
        // tab exactly on a stop moves to the following one.
        int next = (x / stop + 1) * stop;
        do {
            out += ' ';
            x += space;
        } while (x < next);
    }
    return out;
}

Line stripPrefix(const std::string& s)
{
    Line l;
    for (size_t i = 0; i < s.size(); ++i) {
        // For "A&&B&C" the first pair yields a plain "&", and the mark before C sets the underline
        // to 3, its index in "A&BC". Later marks are removed without moving the underline, and a
        // lone "&" at the end is dropped.
        if (s[i] == '&' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '&' && l.underline < 0)
                l.underline = static_cast<int>(l.text.size());
        } else if (s[i] == '&') {
            continue;
        }
        l.text += s[i];
    }
    return l;
}

// Breaks the text into the lines DrawTextA shows.
std::vector<Line> breakLines(DC& dc, const FontInstance& f, const std::string& text, UINT format,
                             int maxWidth)
{
    std::vector<std::string> paragraphs;
    // On a single line the line breaks vanish without leaving a space: "a", CR, LF, "b" becomes
    // "ab".
    if (format & DT_SINGLELINE) {
        std::string one;
        for (char c : text)
            if (c != '\r' && c != '\n')
                one += c;
        paragraphs.push_back(one);
    } else {
        std::string cur;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\r' || c == '\n') {
                paragraphs.push_back(cur);
                cur.clear();
                // CR followed by LF ends one paragraph, not two; either of them alone ends one as
                // well.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
            } else {
                cur += c;
            }
        }
        // Added even when empty, so empty text still makes one line and text ending in a line
        // break gets an empty last line.
        paragraphs.push_back(cur);
    }
    // Widths are taken without the prefix marks, as the text will be drawn; counting the "&" would
    // break lines too early.
    auto measure = [&](const std::string& s) {
        Line l = (format & DT_NOPREFIX) ? Line{s, -1} : stripPrefix(s);
        return sum(layout(dc, f, bytes(l.text.data()), int(l.text.size())));
    };
    std::vector<Line> lines;
    for (std::string p : paragraphs) {
        if (format & DT_EXPANDTABS)
            p = expandTabs(p, f, dc);
        std::vector<std::string> pieces;
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            // Words go on a line while they fit; a word wider than the line stands alone.
            size_t pos = 0;
            while (pos < p.size()) {
                size_t lineEnd = pos, scan = pos;
                while (scan < p.size()) {
                    size_t wordEnd = scan;
                    while (wordEnd < p.size() && p[wordEnd] == ' ')
                        ++wordEnd;
                    while (wordEnd < p.size() && p[wordEnd] != ' ')
                        ++wordEnd;
                    // The first word is accepted unmeasured because lineEnd still equals pos,
                    // which guarantees progress however narrow the line. With words of 20, spaces
                    // of 5 and a maximum of 50, "aa bb" (45) fits and adding "cc" (70) does not,
                    // so "cc" starts the next line.
                    if (lineEnd > pos && measure(p.substr(pos, wordEnd - pos)) > maxWidth)
                        break;
                    lineEnd = scan = wordEnd;
                }
                pieces.push_back(p.substr(pos, lineEnd - pos));
                pos = lineEnd;
                // The spaces at a break belong to neither line, so the next one starts with its
                // word.
                while (pos < p.size() && p[pos] == ' ')
                    ++pos;
            }
            // An empty paragraph never enters the loop but must still take up a line, or blank
            // lines would disappear from the output.
            if (pieces.empty())
                pieces.push_back("");
        } else {
            pieces.push_back(p);
        }
        for (std::string& s : pieces) {
            // Trailing spaces are cut before the line is measured for alignment, where they would
            // push centred or right-aligned text to the left.
            while (!s.empty() && s.back() == ' ' && (format & DT_WORDBREAK))
                s.pop_back();
            // Marks are removed after the breaking, so the underline index is relative to its own
            // line.
            lines.push_back((format & DT_NOPREFIX) ? Line{s, -1} : stripPrefix(s));
        }
    }
    return lines;
}

} // namespace
} // namespace vq::gdi

using namespace vq::gdi;

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font)
        return nullptr;
    auto f = std::make_shared<Font>();
    f->log = *font;
    // The caller's array may be filled to the last byte, so the copy is terminated here. No face
    // is looked up at this point, so an unknown name does not make the call fail.
    f->log.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(addObject(std::move(f)));
}

BOOL GetTextMetricsA(HDC h, TEXTMETRICA* tm)
{
    DC* dc = findDC(h);
    if (!dc || !tm)
        return FALSE;
    FontInstance* f = currentFont(*dc);
    if (!f)
        return FALSE;
    *tm = TEXTMETRICA{};
    tm->tmHeight = dc->heightToLogical(f->height);
    tm->tmAscent = dc->heightToLogical(f->ascent);
    // Derived by subtraction so that ascent and descent add up to the height; converted
    // separately, rounding could leave them one unit apart.
    tm->tmDescent = tm->tmHeight - tm->tmAscent;
    tm->tmInternalLeading = dc->heightToLogical(f->internalLeading);
    tm->tmExternalLeading = dc->heightToLogical(f->externalLeading);
    tm->tmAveCharWidth = dc->widthToLogical(f->aveCharWidth);
    tm->tmMaxCharWidth = dc->widthToLogical(f->maxCharWidth);
    tm->tmWeight = f->weight;
    tm->tmDigitizedAspectX = kScreenDpi;
    tm->tmDigitizedAspectY = kScreenDpi;
    tm->tmFirstChar = 0x1E;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = ' ';
    tm->tmItalic = f->italic ? 1 : 0;
    tm->tmUnderlined = f->underline ? 1 : 0;
    tm->tmStruckOut = f->strikeOut ? 1 : 0;
    // The pitch bit is set for variable-pitch fonts.
    tm->tmPitchAndFamily =
        BYTE((f->fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | f->family);
    tm->tmCharSet = ANSI_CHARSET;
    return TRUE;
}

int GetTextFaceA(HDC h, int size, LPSTR buffer)
{
    DC* dc = findDC(h);
    if (!dc)
        return 0;
    FontInstance* f = currentFont(*dc);
    if (!f)
        return 0;
    const std::string& name = f->shownFace;
    // This test comes before the one on size, so a size query works with any size.
    if (!buffer)
        return static_cast<int>(name.size()) + 1;
    if (size <= 0)
        return 0;
    // One byte is kept for the terminating zero: "Arial" with a size of 4 is copied as "Ari" and
    // answers 3.
    size_t n = std::min(name.size(), size_t(size - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

UINT SetTextAlign(HDC h, UINT align)
{
    return exchangeState(h, &DCState::textAlign, align, UINT(GDI_ERROR));
}

UINT GetTextAlign(HDC h)
{
    return readState(h, &DCState::textAlign, UINT(GDI_ERROR));
}

int SetTextCharacterExtra(HDC h, int extra)
{
    // The failure value is one no ordinary spacing uses, since zero and small negative extras are
    // valid previous values.
    return exchangeState(h, &DCState::charExtra, extra, int(0x80000000));
}

int GetTextCharacterExtra(HDC h)
{
    return readState(h, &DCState::charExtra, int(0x80000000));
}

BOOL SetTextJustification(HDC h, int extra, int breakCount)
{
    DC* dc = findDC(h);
    if (!dc)
        return FALSE;
    // A count of zero or less clears both fields, so layout and width see no justification. The
    // extra is kept in logical units and converted at each use.
    dc->s.breakExtra = breakCount > 0 ? extra : 0;
    dc->s.breakCount = breakCount > 0 ? breakCount : 0;
    return TRUE;
}

BOOL TextOutA(HDC h, int x, int y, LPCSTR text, int count)
{
    return textOut(h, x, y, 0, nullptr, text, count, nullptr);
}

BOOL ExtTextOutA(HDC h, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                 const INT* advances)
{
    // A larger count would turn negative in the conversion to int.
    if (count > 0x7FFFFFFF)
        return FALSE;
    return textOut(h, x, y, options, rect, text, static_cast<int>(count), advances);
}

BOOL GetTextExtentPoint32A(HDC h, LPCSTR text, int count, LPSIZE size)
{
    DC* dc = findDC(h);
    if (!dc || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    FontInstance* f = currentFont(*dc);
    if (!f)
        return FALSE;
    // The total is summed in device pixels and converted once, so rounding does not build up from
    // character to character.
    size->cx = dc->widthToLogical(width(*dc, *f, bytes(text), count));
    size->cy = dc->heightToLogical(f->height);
    return TRUE;
}

int DrawTextA(HDC h, LPCSTR text, int count, LPRECT rect, UINT format)
{
    DC* dc = findDC(h);
    if (!dc || !rect || !text)
        return 0;
    FontInstance* f = currentFont(*dc);
    if (!f)
        return 0;
    // Any negative count means up to the terminating zero, and a positive one also stops at a zero
    // found earlier.
    std::string s = count < 0 ? std::string(text) : std::string(text, strnlen(text, size_t(count)));
    RECT dev = dc->toDevice(*rect);
    std::vector<Line> lines = breakLines(*dc, *f, s, format, dev.right - dev.left);
    // External leading is added to each line, the last included: 3 lines of height 16 with a
    // leading of 2 give a total of 54.
    int lineHeight = f->height + ((format & DT_EXTERNALLEADING) ? f->externalLeading : 0);
    int total = lineHeight * static_cast<int>(lines.size());
    std::vector<std::vector<int>> advances;
    int widest = 0;
    for (const Line& l : lines) {
        advances.push_back(layout(*dc, *f, bytes(l.text.data()), int(l.text.size())));
        widest = std::max(widest, sum(advances.back()));
    }
    // Measuring keeps the left and top edges, moves the other two and returns before a target is
    // acquired, so nothing is drawn.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + dc->widthToLogical(widest);
        rect->bottom = rect->top + dc->heightToLogical(total);
        return dc->heightToLogical(total);
    }
    int top = dev.top;
    // Vertical placement applies to single lines only, and centring wins over bottom. For a
    // rectangle from 10 to 40 and a total of 16, the text starts at 17 when centred and at 24 at
    // the bottom.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = dev.top + (dev.bottom - dev.top - total) / 2;
        else if (format & DT_BOTTOM)
            top = dev.bottom - total;
    }
    Target t;
    if (dc->acquire(t)) {
        RECT clip = dev;
        shiftRect(clip, t.origin.x, t.origin.y);
        const RECT* c = (format & DT_NOCLIP) ? nullptr : &clip;
        for (size_t i = 0; i < lines.size(); ++i) {
            int w = sum(advances[i]);
            int x = dev.left;
            if (format & DT_CENTER)
                x = dev.left + (dev.right - dev.left - w) / 2;
            else if (format & DT_RIGHT)
                x = dev.right - w;
            int y = top + int(i) * lineHeight + t.origin.y;
            x += t.origin.x;
            const Line& l = lines[i];
            if (opaqueBackground(*dc) && !l.text.empty())
                fillBackground(*dc, t, RECT{x, y, x + w, y + f->height}, c);
            // The advances are those that gave the line its width, so glyphs, background and
            // alignment agree.
            drawGlyphs(*dc, t, *f, x, y + f->ascent, bytes(l.text.data()), int(l.text.size()), advances[i], c,
                       l.underline);
        }
        dc->release(t);
    }
    int height = dc->heightToLogical(total);
    // Here the answer runs from the rectangle's top to the bottom of the text: 17 + 16 - 10 = 23
    // for the centred line above, not its height of 16.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
        return dc->heightToLogical(top + total - dev.top);
    return height;
}

DWORD GetFontLanguageInfo(HDC h)
{
    return findDC(h) ? 0 : GCP_ERROR;
}

DWORD GetCharacterPlacementA(HDC h, LPCSTR text, int count, int maxExtent, GCP_RESULTSA* results, DWORD flags)
{
    DC* dc = findDC(h);
    if (!dc || !text || count <= 0)
        return 0;
    FontInstance* f = currentFont(*dc);
    if (!f)
        return 0;
    std::vector<int> adv = layout(*dc, *f, bytes(text), count);
    int fit = count;
    int width = 0;
    const DWORD maxExtentFlag = 0x00100000;
    for (int i = 0; i < count; ++i) {
        // The limit applies only when its flag is set and it is not negative. With advances of 7
        // each, no scaling and a limit of 15, two characters fit (14) and the third would reach
        // 21.
        if ((flags & maxExtentFlag) && maxExtent >= 0 &&
            dc->widthToLogical(width + adv[size_t(i)]) > maxExtent) {
            fit = i;
            break;
        }
        width += adv[size_t(i)];
    }
    if (results) {
        if (results->lStructSize < sizeof(GCP_RESULTSA))
            return 0;
        // nGlyphs is the capacity of the arrays on entry and the number of filled elements on
        // return; zero on entry is taken as room for all that fits. nMaxFit reports the fit even
        // when the arrays are shorter.
        UINT n = std::min<UINT>(results->nGlyphs ? results->nGlyphs : UINT(fit), UINT(fit));
        int pos = 0;
        for (UINT i = 0; i < n; ++i) {
            int a = dc->widthToLogical(adv[i]);
            if (results->lpDx)
                results->lpDx[i] = a;
            if (results->lpCaretPos)
                results->lpCaretPos[i] = pos;
            if (results->lpOrder)
                results->lpOrder[i] = i;
            if (results->lpClass)
                results->lpClass[i] = 1; // Latin
            if (results->lpGlyphs)
                results->lpGlyphs[i] = static_cast<WCHAR>(f->glyphs[static_cast<unsigned char>(text[i])]);
            if (results->lpOutString)
                results->lpOutString[i] = text[i];
            // Carets are summed from the converted advances so that they agree with lpDx: advances
            // of 7, 7 and 7 give 0, 7 and 14.
            pos += a;
        }
        results->nGlyphs = n;
        results->nMaxFit = fit;
    }
    // Each half of the answer has 16 bits, so large values are held at 65535; a width of 70000
    // would otherwise wrap round to 4464.
    int w = std::min(dc->widthToLogical(width), 0xFFFF);
    return MAKELONG(w, std::min(dc->heightToLogical(f->height), 0xFFFF));
}
