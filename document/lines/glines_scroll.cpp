/*
 * Turns scroll requests into anchors and moves the lines to them, for a layout whose lines scroll
 * inside its own frame. An anchor is an ARange used as a pair: `start` is a text offset and `end`
 * is how many pixels of its line lie hidden above the frame. A scroll picks an anchor from the
 * lines now laid out, clamps it, lays out from it, then settles the anchor and records what must
 * be repainted. When kViewScrolling is set the view moves the whole text instead, so scrolling is
 * refused here and the bar's values are -1.
 */
#include <algorithm>
#include <climits>
#include <map>

#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"

namespace {

// Lies beyond every text offset; scroll() passes it through clampAnchor before laying out from it.
constexpr ARange kPastEnd{INT32_MAX, INT32_MAX};

} // namespace

// ----------------------------------------------------------------------- vertical lookups

int32_t ALineLayout::visibleTop()
{
    // Line tops count from the frame's top, so the view's position is converted by taking
    // fFrame.top off. Without view scrolling the lines themselves move and the window starts at 0.
    if ((fState & kViewScrolling) && fScrollView)
        return fScrollView->getPosition().v - fFrame.top;
    return 0;
}

int32_t ALineLayout::visibleBottom()
{
    if ((fState & kViewScrolling) && fScrollView)
        return fScrollView->getPosition().v + fScrollView->getSize().v - fFrame.top;
    return frameHeight();
}

// Binary search for the first line whose bottom lies below 0, so a line ending exactly at the
// frame's top is passed over. Gives fLines.count() when there is none, which callers must test
// before indexing.
int32_t ALineLayout::topLineIndex() const
{
    return fLines.lowerBound(0, fLines.count(), 0,
                             [](const ALine& line, int32_t y) { return line.bottom() <= y; });
}

ALineRef ALineLayout::lineAtY(int32_t y, int16_t fromBelow)
{
    ensureLaidOut();
    const int32_t v = fromBelow ? y - 1 : y;
    int32_t i = fLines.lowerBound(0, fLines.count(), v,
                                  [](const ALine& line, int32_t at) { return line.bottom() <= at; });
    if (i >= fLines.count() && fromBelow && !fLines.empty())
        i = fLines.count() - 1;
    return i < fLines.count() ? fLines.at(i) : ALineRef();
}

int32_t ALineLayout::offsetAtY(int32_t y, int16_t fromBelow)
{
    const ALineRef line = lineAtY(y, fromBelow);
    if (!line)
        return 0;
    const int32_t top = line->fTop;
    if (y <= top)
        return line->startOffset();
    if (y >= top + line->fHeight)
        return line->endOffset();
    const int32_t s = line->startOffset();
    const int32_t e = line->endOffset();
    if (e == s || line->fHeight == 0)
        return fromBelow ? s : e;
    return s + mulDivRound(y - top, e - s, line->fHeight);
}

// ----------------------------------------------------------------------- anchors

ARange ALineLayout::anchorAtPixel(int32_t y)
{
    ensureLaidOut();
    ALayoutMeasureLock lock(fComponent);
    // Lines are added above or below until they reach y or the text runs out, so y may lie well
    // outside the frame.
    while (y < fLines.top() && extendUpward() > 0) {
    }
    while (y > fLines.bottom() && extendDownward() > 0) {
    }
    return fLines.locate(y);
}

ARange ALineLayout::anchorLinesDown(int32_t n)
{
    const int32_t k = topLineIndex();
    if (k >= fLines.count())
        return kPastEnd;
    const int32_t half = frameHeight() / 2;
    const int32_t step = std::min(half, 16);
    const ALine& first = *fLines[static_cast<size_t>(k)];
    const ALine& last = n > 1 ? *fLines[static_cast<size_t>(std::min(k + n - 1, fLines.count() - 1))] : first;
    const int32_t s = first.startOffset();
    int32_t e = last.endOffset();
    // An empty line still has to yield an offset past its start, or the anchor would not move.
    if (e == s)
        e = s + 1;
    const int32_t t = first.fTop;
    const int32_t b = last.bottom();
    // Short lines are passed whole, putting the text after them at the top. A span of at least
    // half the frame moves by pixels: with a frame of 400 and a line from -50 to 250, the step is
    // 16 and the hidden part grows from 50 to 66.
    if (b - t < half || step >= b)
        return ARange{e, 0};
    return ARange{s, step - t};
}

ARange ALineLayout::anchorLinesUp(int32_t n)
{
    int32_t k = topLineIndex();
    if (k >= fLines.count())
        return ARange{0, 0};
    const int32_t half = frameHeight() / 2;
    const int32_t step = std::min(half, 16);
    int32_t j = k;
    if (n > 1) {
        ALayoutMeasureLock lock(fComponent);
        j = k - n + 1;
        while (j < 0 && extendUpward() > 0) {
            // Lines added above shift the indexes, so the top line is looked up again before
            // counting back from it.
            k = topLineIndex();
            j = k - n + 1;
        }
        j = std::max(j, 0);
    }
    const ALine& first = *fLines[static_cast<size_t>(k)];
    const ALine& target = *fLines[static_cast<size_t>(j)];
    const int32_t s = target.startOffset();
    const int32_t b = first.bottom();
    const int32_t t = target.fTop;
    // Offset s - 1 falls in the line before the target, so n = 1 goes up one line; at the start of
    // the text it is -1, left to clampAnchor. In a tall line with 50 pixels hidden, a step of 16
    // leaves 34 hidden.
    if (b - t < half || step > -t)
        return ARange{s - 1, 0};
    return ARange{s, -(step + t)};
}

ARange ALineLayout::anchorPageDown()
{
    if (fLines.empty())
        return kPastEnd;
    const int32_t h = frameHeight();
    const int32_t step = std::min(h / 2, 16);
    int32_t k = fLines.lowerBound(0, fLines.count(), h - 1,
                                  [](const ALine& line, int32_t y) { return line.bottom() <= y; });
    if (k >= fLines.count())
        k = fLines.count() - 1;
    const ALine& line = *fLines[static_cast<size_t>(k)];
    const int32_t t = line.fTop;
    const int32_t b = line.bottom();
    const int32_t r = h - step;
    // The line at the bottom edge becomes the top one, so a line cut there is seen whole. A line
    // that already starts at or above the top must be paged through instead, or the scroll would
    // not advance.
    if (t > 0)
        return ARange{line.startOffset(), 0};
    if (r >= b)
        return ARange{line.endOffset(), 0};
    // Keeps `step` pixels of the old page in view: with h = 400 and t = -100, 384 - (-100) = 484
    // pixels are hidden, 384 more than before.
    return ARange{line.startOffset(), r - t};
}

ARange ALineLayout::anchorPageUp()
{
    const int32_t k = topLineIndex();
    if (k >= fLines.count())
        return ARange{0, 0};
    const ALine& line = *fLines[static_cast<size_t>(k)];
    const int32_t h = frameHeight();
    const int32_t step = std::min(h / 2, 16);
    const int32_t t = line.fTop;
    const int32_t r = h - step;
    if (line.fHeight <= h)
        return anchorAtPixel(line.fHeight - h);
    if (r > -t)
        return anchorLinesUp(0);
    return ARange{line.startOffset(), -(r + t)};
}

int32_t ALineLayout::getTopOffset()
{
    ensureLaidOut();
    // On the last page's first line the pixel part is added in, so the value still changes when a
    // scroll moves only pixels.
    if (!(fState & kViewScrolling) && fAnchor.start == fMaxAnchor.start)
        return fAnchor.start + fAnchor.end;
    return offsetAtY(visibleTop(), 0);
}

int32_t ALineLayout::getTopItem()
{
    if (!fModel)
        return 0;
    return fModel->positionToKey(offsetAtY(visibleTop(), 0));
}

// ----------------------------------------------------------------------- scrolling

bool ALineLayout::scroll(int16_t kind, int32_t amount, int16_t* pixelShift, int32_t* positionChange)
{
    // False means scrolling does not apply here and leaves the outputs untouched; a request that
    // changes nothing returns true with both set to 0.
    ensureLaidOut();
    if (!fModel || (fState & kViewScrolling))
        return false;
    ARange wanted = fAnchor;
    {
        ALayoutMeasureLock lock(fComponent);
        switch (kind) {
        case 0:
            wanted = anchorLinesUp(amount == 0 ? 1 : amount);
            break;
        case 1:
            wanted = anchorLinesDown(amount == 0 ? 1 : amount);
            break;
        case 2:
            wanted = anchorPageUp();
            break;
        case 3:
            wanted = anchorPageDown();
            break;
        case 4:
            wanted = anchorAtOffset(amount);
            break;
        case 2000:
            // The amount is a row relative to the frame's top, negative for upward.
            wanted = anchorAtPixel(amount);
            break;
        default:
            break;
        }
    }
    wanted = clampAnchor(wanted);
    if (pixelShift)
        *pixelShift = 0;
    if (positionChange)
        *positionChange = 0;
    if (wanted.start == fAnchor.start && wanted.end == fAnchor.end)
        return true;
    ALayoutMeasureLock lock(fComponent);
    const ARange old = fAnchor;
    // Must be read before the new layout replaces the lines and the anchor.
    const int32_t oldValue = getTopOffset();
    // A bottom line cut by the frame edge is drawn again whole after the move.
    auto cutBottom = [&]() {
        const ALineRef line = bottomLine();
        return (fSettings & 0x0002) && line && line->bottom() > frameHeight() && line->fTop > 0
                   ? ARect(fFrame.left, fFrame.top + line->fTop, fFrame.right, fFrame.top + line->bottom())
                   : ARect();
    };
    if (fSettings & 0x0002) {
        const ARect cut = cutBottom();
        if (cut.bottom > cut.top)
            fDamageRegion = ARegion(cut);
    }
    const int16_t shift = static_cast<int16_t>(layoutFromAnchor(fLines, wanted, 1, 1, 0));
    if (pixelShift)
        *pixelShift = shift;
    if (fSettings & 0x0002) {
        ARect cut = cutBottom();
        if (cut.bottom > cut.top) {
            // Taken back to where the line stood before the move, to match the first cut: after a
            // shift of -30, a line now at 380 stood at 410.
            cut.offsetBy(APoint(0, -shift));
            fDamageRegion.uniteWith(ARegion(cut));
        }
    }
    ALineLayout::frameMoved();
    settleAnchor();
    updateCaret();
    noteScrollSeams(shift);
    if (positionChange)
        *positionChange = getTopOffset() - oldValue;
    // A move within the same anchor line posts no change.
    if (fAnchor.start != old.start)
        postChange(101);
    // The caller moves the pixels by the shift and repaints what it uncovers (a view's
    // scroller blits); only a caller that moves nothing repaints the whole frame.
    pushBar();
    return true;
}

void ALineLayout::noteScrollSeams(int16_t shift)
{
    // A view that moves the pixels by the shift repaints what it uncovers. A line's text
    // reaches into the rows next to it, so the lines that changed neighbours are painted
    // again too: the one at the edge the text left (its neighbour went out of the window)
    // and the two at the seam with what the move uncovered. The view moves the bands with
    // the pixels: they are kept where their lines stood before the move.
    fSeamRegion = ARegion();
    if (shift == 0 || fLines.empty() || (fSettings & 0x10))
        return;
    const int32_t h = frameHeight();
    // A negative shift moves the text up and uncovers rows at the bottom: for h = 400 and shift
    // -30 the rows looked up are 0, 369 and 370; for shift 30 they are 399, 29 and 30.
    const int32_t seam = shift < 0 ? h + shift : shift;
    for (const int32_t y : {shift < 0 ? 0 : h - 1, seam - 1, seam}) {
        const int32_t i = lineIndexAtYLaidOut(y);
        if (i < 0)
            continue;
        const ALine& line = *fLines[static_cast<size_t>(i)];
        fSeamRegion.uniteWith(ARegion(ARect(fFrame.left, fFrame.top + line.fTop - shift, fFrame.right,
                                            fFrame.top + line.bottom() - shift)));
    }
}

int32_t ALineLayout::scroll(int16_t code, int32_t value)
{
    ensureLaidOut();
    if (fLines.empty())
        return 0;
    // The start and the end are the anchors of the first and the last page.
    if (code == 6 || code == 7) {
        value = code == 6 ? 0 : INT32_MAX;
        code = 4;
    }
    int16_t shift = 0;
    int32_t change = 0;
    if (!scroll(code, value, &shift, &change))
        return 0;
    // Nothing moves the pixels on this path, so everything is repainted. The result is positive
    // when the text moved up.
    if (shift != 0 || change != 0)
        invalidate();
    return -shift;
}

// ----------------------------------------------------------------------- the scroll bar

int32_t ALineLayout::lineStep()
{
    if (!fModel || (fState & kViewScrolling))
        return -1;
    const ALineRef top = lineAtY(0, 0);
    // The bar counts in text offsets, so a line step is the length of the top line, not a height.
    return top ? top->textLength() : 0;
}

int32_t ALineLayout::scrollMax()
{
    if (!fModel || (fState & kViewScrolling))
        return -1;
    ensureLaidOut();
    return fMaxAnchor.endOf(fMaxAnchor);
}

int32_t ALineLayout::scrollValue()
{
    return (!fModel || (fState & kViewScrolling)) ? -1 : getTopOffset();
}

int32_t ALineLayout::pageStep()
{
    if (!fModel || (fState & kViewScrolling))
        return -1;
    ensureLaidOut();
    return fLastPageLength;
}

void ALineLayout::scrolledRegion(ARegion& out)
{
    // Holds the cut bottom lines in coordinates from before the move, and only when setting 0x0002
    // is on.
    out = (fSettings & 0x0002) ? fDamageRegion : ARegion();
}

void ALineLayout::scrollSeams(ARegion& out)
{
    out = fSeamRegion;
}
