/*
 * Moves the frame over the laid-out text by anchors: an anchor's start is a text offset within a
 * line, its end the pixels of that line above the frame top. A scroll command becomes a wanted
 * anchor, is clamped between the text start and fMaxAnchor, and goes through layoutFromAnchor to
 * scrollBy, which sets fScrollTop and has coverFrame lay out what the frame lacks. settleAnchor
 * then reads fAnchor back from the place reached. The position and line step given to the scroll
 * bar count text offsets, not pixels.
 */
#include <algorithm>
#include <climits>
#include <map>

#include "document/glines.h"
#include "document/gmodel.h"
#include "document/gstyles.h"
#include "framework/fdisplay.h"
#include "framework/fgrdisp.h"
#include "framework/fscroll.h"

namespace {

// Sorts behind real anchors in before(), so the clamp in scroll turns it into fMaxAnchor.
constexpr ARange kPastEnd{INT32_MAX, INT32_MAX};

// Orders anchors by offset first and by pixels only within the same offset: {100, 30} comes before
// {101, 0}.
bool before(const ARange& a, const ARange& b)
{
    return a.start < b.start || (a.start == b.start && a.end < b.end);
}

} // namespace

// ----------------------------------------------------------------------- vertical lookups

int32_t ALineLayout::visibleTop()
{
    return 0;
}

// Counted from the frame top and exclusive: a frame from 40 to 440 gives 400.
int32_t ALineLayout::visibleBottom()
{
    return fFrame.bottom - fFrame.top;
}

int32_t ALineLayout::topLineIndex() const
{
    const int32_t v = fFrame.top + fScrollTop;
    return fLines.lowerBound(0, fLines.count(), v,
                             [](const ALine& line, int32_t y) { return line.bottom() <= y; });
}

ALineRef ALineLayout::lineAtY(int32_t y, int16_t fromBelow)
{
    ensureLaidOut();
    // At a boundary, fromBelow picks the upper line: with lines at 0-20 and 20-40 and no scroll, y
    // 20 finds the first from below, otherwise the second.
    const int32_t v = (fromBelow ? y - 1 : y) + fFrame.top + fScrollTop;
    int32_t i = fLines.lowerBound(0, fLines.count(), v,
                                  [](const ALine& line, int32_t at) { return line.bottom() <= at; });
    // Beyond the last line only a lookup from below still gets a line; the other gets an empty
    // reference.
    if (i >= fLines.count() && fromBelow && !fLines.empty())
        i = fLines.count() - 1;
    return i < fLines.count() ? fLines.at(i) : ALineRef();
}

int32_t ALineLayout::offsetAtY(int32_t y, int16_t fromBelow)
{
    const ALineRef line = lineAtY(y, fromBelow);
    if (!line)
        return 0;
    const int32_t top = frameTop(*line);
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

ARange ALineLayout::computeMaxAnchor(int32_t count)
{
    if (!fModel)
        return ARange{0, 0};
    const int32_t h = frameHeight();
    // The last page, laid out upwards from the text's end into a work array of its own:
    // the lines shown stay as they are.
    ALineArray work;
    ARange result{0, 0};
    for (int32_t i = count - 1; i >= 0;) {
        ASegment* segment = segmentAt(i, true);
        if (!segment)
            break;
        ASegmentRef hold(segment);
        ALineArray made;
        int32_t bottom = 0;
        auto kept = fKept.find(segment);
        if (kept != fKept.end() && !kept->second.empty() && !neverReuseLines()) {
            // Lines a model change left alone serve as they are.
            for (const ALineRef& line : kept->second)
                made.append(line.get());
            made.offsetAll(-made.top());
            bottom = made.bottom();
        } else {
            const int32_t broken = fSegmentsBroken;
            bottom = appendLines(made, segment, 0);
            // These lines only measure the last page, so breaking them leaves the count of
            // laid-out segments unchanged.
            fSegmentsBroken = broken;
        }
        // Pushes the lines gathered so far below the new segment's, which then go in ahead of them
        // in their own order.
        work.offsetAll(bottom - work.top());
        for (int32_t k = 0; k < made.count(); ++k)
            work.insert(k, made[static_cast<size_t>(k)].get());
        if (work.height() >= h) {
            work.offsetAll(h - work.bottom());
            result = work.locate(0);
            break;
        }
        // Reaching the text start with less than a frame of lines leaves {0, 0}: such a text does
        // not scroll. The first test ends the walk if the segment would not take it backwards.
        if (segment->fStart > i || segment->fStart <= 0)
            break;
        i = segment->fStart - 1;
    }
    // A list whose last line may come to the top.
    if ((fSettings & 0x0800) && !work.empty())
        result = work.locate(work.back()->fTop);
    // The next layout takes these lines instead of breaking their segments again.
    if (!neverReuseLines()) {
        // Segments already in fKept are passed over, as their lines are held there.
        for (ALineRef& line : work)
            if (fKept.find(line->segment()) == fKept.end())
                fLastPage[line->segment()].append(line.get());
    }
    return result;
}

ARange ALineLayout::maxAnchor()
{
    return fModel ? computeMaxAnchor(fModel->sourceLength()) : ARange{0, 0};
}

void ALineLayout::settleAnchor()
{
    const ARange at = fLines.locate(fFrame.top + fScrollTop);
    fAnchor = fLines.empty() ? ARange{0, 0} : at;
}

int32_t ALineLayout::scrollBy(const ARange& anchor)
{
    // Away from the lines laid out, the frame is laid out afresh there: nothing of the
    // old lines stays, the whole frame changes.
    if (fLines.empty() || anchor.start > fLines.lastEndOffset() ||
        anchor.start < fLines.firstStartOffset() - 1) {
        const int32_t beforeOffset = fAnchor.start;
        layoutAt(anchor.start);
        if (fLines.empty())
            return 0;
        const int32_t index = bandIndexOfOffset(anchor.start);
        fScrollTop = fLines[static_cast<size_t>(std::max(index, 0))]->fTop - fFrame.top + anchor.end;
        coverFrame();
        const int32_t height = frameHeight();
        // After a fresh layout there is no common pixel distance to the old lines, so the answer
        // is one frame height, signed by the direction the anchor's offset moved.
        return fAnchor.start == beforeOffset ? 0 : (fAnchor.start < beforeOffset ? -height : height);
    }
    // The lookup may add segments above and move the coordinates, so it comes before the line top,
    // fShifted and fScrollTop are read.
    const int32_t index = bandIndexOfOffset(anchor.start);
    if (index < 0)
        return 0;
    const ALine& line = *fLines[static_cast<size_t>(index)];
    const int32_t wanted = line.fTop - fFrame.top + anchor.end;
    const int32_t shifted = fShifted;
    const int32_t before = fScrollTop;
    fScrollTop = wanted;
    coverFrame();
    // Takes out the coordinate shift: from 50 to a wanted 20, with 100 pixels added above by
    // coverFrame, 120 - (50 + 100) gives -30.
    return fScrollTop - (before + (fShifted - shifted));
}

// With clamp 0 the anchor is used as given, for callers such as scroll that have already limited
// it.
int32_t ALineLayout::layoutFromAnchor(const ARange& anchor, int16_t clamp)
{
    if (!fModel)
        return 0;
    ARange at = anchor;
    if (clamp) {
        if (before(at, ARange{0, 0}))
            at = ARange{0, 0};
        else if (before(fMaxAnchor, at))
            at = fMaxAnchor;
    }
    // The distance the lines moved: up is negative.
    return -scrollBy(at);
}

// Here y counts from the frame top and may lie outside the frame; segments are added towards it
// until it is reached or an extend call adds no lines.
ARange ALineLayout::anchorAtPixel(int32_t y)
{
    ensureLaidOut();
    if (fLines.empty())
        return ARange{0, 0};
    AMeasureDisplayLock lock(fComponent);
    const int32_t shifted = fShifted;
    while (y + fFrame.top + fScrollTop + (fShifted - shifted) < fLines.top() && extendUpward() > 0) {
    }
    y += fShifted - shifted;
    while (y + fFrame.top + fScrollTop > fLines.bottom() && extendDownward() > 0) {
    }
    return fLines.locate(y + fFrame.top + fScrollTop);
}

ARange ALineLayout::anchorLinesDown(int32_t n)
{
    const int32_t k = topLineIndex();
    if (k >= fLines.count())
        return kPastEnd;
    const int32_t half = frameHeight() / 2;
    const int32_t step = std::min(half, 16);
    while (n > 1 && k + n - 1 >= fLines.count() && extendDownward() > 0) {
    }
    const ALine& first = *fLines[static_cast<size_t>(k)];
    const ALine& last = n > 1 ? *fLines[static_cast<size_t>(std::min(k + n - 1, fLines.count() - 1))] : first;
    const int32_t s = first.startOffset();
    int32_t e = last.endOffset();
    // An empty line would otherwise yield its own start again and the scroll would stick there.
    if (e == s)
        e = s + 1;
    const int32_t t = frameTop(first);
    const int32_t b = frameBottom(last);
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
        j = k - n + 1;
        while (j < 0 && extendUpward() > 0) {
            // Lines added above renumber the ones below, so the top line is looked up again.
            k = topLineIndex();
            j = k - n + 1;
        }
        j = std::max(j, 0);
    }
    const ALine& first = *fLines[static_cast<size_t>(k)];
    const ALine& target = *fLines[static_cast<size_t>(j)];
    const int32_t s = target.startOffset();
    const int32_t b = frameBottom(first);
    const int32_t t = frameTop(target);
    // Offset s - 1 lies in the line before the target; at the text start it is -1, which scroll
    // clamps to {0, 0}.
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
    const int32_t v = fFrame.top + fScrollTop + h - 1;
    int32_t k = fLines.lowerBound(0, fLines.count(), v,
                                  [](const ALine& line, int32_t y) { return line.bottom() <= y; });
    if (k >= fLines.count())
        k = fLines.count() - 1;
    const ALine& line = *fLines[static_cast<size_t>(k)];
    const int32_t t = frameTop(line);
    const int32_t b = frameBottom(line);
    const int32_t r = h - step;
    // The line at the frame bottom, perhaps cut off there, becomes the top line, so none of it is
    // missed.
    if (t > 0)
        return ARange{line.startOffset(), 0};
    if (r >= b)
        return ARange{line.endOffset(), 0};
    // A line filling the frame moves by a page less step: with a frame of 400 and t at -100, 384 +
    // 100 = 484 pixels in, keeping 16 in view.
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
    const int32_t t = frameTop(line);
    const int32_t r = h - step;
    // Leaves the present top line at the frame bottom: height 20 in a frame of 400 looks up pixel
    // -380.
    if (line.fHeight <= h)
        return anchorAtPixel(line.fHeight - h);
    if (r > -t)
        return anchorLinesUp(0);
    return ARange{line.startOffset(), -(r + t)};
}

int32_t ALineLayout::getTopOffset()
{
    ensureLaidOut();
    // On the last page the anchor's pixels are added to its offset instead of interpolating within
    // the line: {100, 10} gives 110.
    if (!(fState & kViewScrolling) && fAnchor.start == fMaxAnchor.start)
        return fAnchor.start + fAnchor.end;
    return offsetAtY(visibleTop(), 0);
}

// ----------------------------------------------------------------------- scrolling

bool ALineLayout::scroll(int16_t kind, int32_t amount, int16_t* pixelShift, int32_t* positionChange)
{
    ensureLaidOut();
    if (!fModel || (fState & kViewScrolling))
        return false;
    AMeasureDisplayLock lock(fComponent);
    ARange wanted = fAnchor;
    // An unlisted kind keeps the current anchor, so it returns true without moving.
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
        wanted = anchorAtPixel(amount);
        break;
    default:
        break;
    }
    if (before(wanted, ARange{0, 0}))
        wanted = ARange{0, 0};
    else if (before(fMaxAnchor, wanted))
        wanted = fMaxAnchor;
    if (pixelShift)
        *pixelShift = 0;
    if (positionChange)
        *positionChange = 0;
    if (wanted.start == fAnchor.start && wanted.end == fAnchor.end)
        return true;
    const ARange old = fAnchor;
    // Read before the layout moves the top, as the position change is measured against it.
    const int32_t oldValue = getTopOffset();
    const int32_t shift = layoutFromAnchor(wanted, 0);
    if (pixelShift)
        *pixelShift = static_cast<int16_t>(shift);
    frameMoved();
    // The anchor comes from the place reached, which coverFrame may have held short of the wanted
    // one.
    settleAnchor();
    if (positionChange)
        *positionChange = getTopOffset() - oldValue;
    if (fAnchor.start != old.start)
        postChange(101);
    if (shift != 0) {
        invalidate();
        pushBar();
    }
    return true;
}

// Answers pixels moved, positive towards the text's end. Codes 6 and 7 go straight to
// layoutFromAnchor, whose sign is the opposite; the others go through the overload above.
int32_t ALineLayout::scroll(int16_t code, int32_t value)
{
    ensureLaidOut();
    if (fLines.empty())
        return 0;
    const int32_t before = fScrollTop;
    const int32_t shifted = fShifted;
    switch (code) {
    case 6: // to the start and the end: the anchors of the first and last page
    case 7: {
        AMeasureDisplayLock lock(fComponent);
        const ARange at = code == 6 ? ARange{0, 0} : fMaxAnchor;
        const int32_t shift = layoutFromAnchor(at, 1);
        settleAnchor();
        if (shift != 0) {
            invalidate();
            pushBar();
        }
        return -shift;
    }
    default:
        break;
    }
    int16_t shift = 0;
    int32_t change = 0;
    if (!scroll(code, value, &shift, &change))
        return 0;
    return fScrollTop - (before + (fShifted - shifted));
}

// ----------------------------------------------------------------------- the scroll bar

int32_t ALineLayout::lineStep()
{
    if (fState & kViewScrolling)
        return -1;
    const ALineRef top = lineAtY(0, 0);
    // The bar's line step is the length of the top line's text, so it varies from line to line.
    return top ? top->textLength() : 0;
}

int32_t ALineLayout::scrollMax()
{
    ensureLaidOut();
    return (fState & kViewScrolling) ? -1 : fMaxAnchor.endOf(fMaxAnchor);
}

int32_t ALineLayout::scrollValue()
{
    return (fState & kViewScrolling) ? -1 : getTopOffset();
}

int32_t ALineLayout::pageStep()
{
    ensureLaidOut();
    return (fState & kViewScrolling) ? -1 : fLastPageLength;
}

void ALineLayout::scrolledRegion(ARegion& out)
{
    out = fDamageRegion;
}
