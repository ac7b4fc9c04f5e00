#include "document/lines/glines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "base/errors/berror.h"

#include "document/lines/gbuild.h"
#include "document/lines/gfrag.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab_run.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/win32/win32.h"

namespace {

// The context being drawn or measured with; the bottom of the stack (kind 0) is none.
AGraphicContext* current()
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    return context && context->getKind() != 0 ? context : nullptr;
}

} // namespace

ALayoutMeasureLock::ALayoutMeasureLock(ADisplayComponent* component)
    : fLock(current() ? nullptr : new AWindowDisplayLock(component, nullptr))
{
}

ALayoutMeasureLock::~ALayoutMeasureLock()
{
    delete fLock;
}

ALineLayout::ALineLayout(ADisplayComponent* component, int16_t nestedHits)
    : ARenderer(component, ARect(0, 0, 0, 0), nullptr), fNestedHits(nestedHits)
{
}

ALineLayout::ALineLayout(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing,
                         int16_t nestedHits)
    : ARenderer(component, frame, enclosing), fLayoutWidth(frame.right - frame.left - 10),
      fNestedHits(nestedHits)
{
}

ALineLayout::ALineLayout(const ALineLayout& source, const ARect& frame, int32_t device, int32_t logical,
                         ARenderer* enclosing)
    : ARenderer(source, frame, device, logical, enclosing), fLayoutWidth(source.fLayoutWidth),
      fMargin(source.fMargin), fNestedHits(source.fNestedHits)
{
    if (device != logical && logical != 0) {
        fMargin = mulDivRound(fMargin, device, logical);
        fLayoutWidth = mulDivRound(fLayoutWidth, device, logical);
    }
    computeLayoutWidth();
}

ARenderer* ALineLayout::clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing)
{
    return new ALineLayout(*this, frame, device, logical, enclosing);
}

ATextList::ATextList(ADisplayComponent* component) : ALineLayout(component, 1) {}

ATextList::ATextList(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing)
    : ALineLayout(component, frame, enclosing, 1)
{
}

ATextList::ATextList(const ATextList& source, const ARect& frame, int32_t device, int32_t logical,
                     ARenderer* enclosing)
    : ALineLayout(source, frame, device, logical, enclosing)
{
}

ARenderer* ATextList::clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing)
{
    return checkAlloc(new ATextList(*this, frame, device, logical, enclosing), "gtext", 790);
}

void ATextList::reset()
{
    fSelectionBackward = 0;
    ALineLayout::reset();
}

int32_t ALineLayout::appendLines(ALineArray& lines, ASegment* segment, int32_t top)
{
    int32_t bottom = top;
    layoutSegment(lines, segment, lines.count(), bottom);
    return bottom;
}

int32_t ALineLayout::layoutSegment(ALineArray& lines, ASegment* segment, int32_t index, int32_t& bottom)
{
    if (!segment)
        assertFailed("glines", 760);
    ++fSegmentsBroken;
    blockLookup(segment->fModelStart);
    ALineBuilder builder(this, &lines);
    const ATextStyle defaults = fTextStyle;
    const int32_t width = layoutWidth();
    if (width <= 0)
        assertFailed("glines", 780);
    int32_t nextPos = segment->fStart;
    int32_t nextIndex = 0;
    int32_t at = index;
    int32_t inserted = 0;
    ALine* lastInserted = nullptr;
    ALine* line = nullptr;
    ADataRun* run = nullptr;          // the current run
    ADataRun* last = nullptr;         // the last run on the line
    ADataRun* continuation = nullptr; // what an overflow sends to the next line
    ADataRun* candidate = nullptr;    // the last run on the line that can break
    AFragmentStyle* pending = nullptr;
    bool overflow = false;
    bool newLineRequested = false;
    bool produced = false;
    bool asked = false;
    AFragment* fragment = segment->fragment();

    auto insertLine = [&](ADataRun* first, int32_t allocationLine) {
        line = checkAlloc(new ALine(builder.fStyle, first, nextPos, nextIndex), "glines", allocationLine);
        followFrameLeft();
        line->fLeft = fLinesLeft + lineLeft();
        lines.insert(at++, line);
        ++inserted;
        lastInserted = line;
        newLineRequested = false;
    };

    while (fragment) {
        ADataRun* got = nullptr;
        if (continuation) {
            got = continuation;
            builder.resumeRun(got);
        } else if (run && run->fNext) {
            got = run->fNext;
            builder.resumeRun(got);
        } else if (builder.fStyle && !asked) {
            got = fragment->nextRun(run && run->fragment() == fragment ? run : nullptr, builder.fJustified);
            if (got) {
                builder.takeRun(got);
                produced = true;
            }
        }
        if (!got) {
            if (produced || asked) {
                fragment = fragment->fNext;
                produced = asked = false;
            } else {
                asked = true;
                if (AFragmentStyle* style = fragment->makeStyle()) {
                    ARefCounted::addRef(style);
                    ARefCounted::release(pending);
                    pending = style;
                }
            }
        } else {
            run = got;
            ADataRun* reached = got;
            const bool hadRuns = line != nullptr;
            if (!line) {
                if (!builder.fStyle)
                    assertFailed("glines", 809);
                insertLine(got, 811);
                continuation = nullptr;
                if (!builder.fColumnStart)
                    builder.fColumnStart = got;
            } else {
                if (continuation)
                    assertFailed("glines", 801);
                reached = last;
                while (reached->fNext && reached != got)
                    reached = reached->fNext;
                if (reached != got)
                    reached->setNext(got);
            }
            if (builder.fWraps && !builder.fWrapSuspended && got->right() > width) {
                overflow = true;
                if (got->canBreak() && got->breakAt(width)) {
                    continuation = got->detachNext();
                    builder.fX += got->width();
                } else if (candidate) {
                    if (!candidate->breakAt(width))
                        candidate->fMetrics.width = 0;
                    continuation = candidate->detachNext();
                    // The line now ends with the candidate: what followed it went on.
                    builder.fX = candidate->right();
                } else if (got->forceBreakAt(width)) {
                    continuation = got->detachNext();
                    builder.fX += got->width();
                } else if (hadRuns) {
                    continuation = reached->detachNext();
                } else {
                    builder.fX += got->width();
                }
            } else {
                if (got->canBreak())
                    candidate = got;
                builder.fX += got->width();
            }
        }
        if (!(overflow || pending || !fragment)) {
            if (got)
                last = got;
            continue;
        }
        if (newLineRequested && !line) {
            if (!builder.fStyle)
                assertFailed("glines", 879);
            insertLine(nullptr, 880);
        }
        if (line) {
            builder.endLine(width);
            const bool justified = (line->fStyle->fStyle.fFlags & 0x0008) != 0;
            finishLine(*line, bottom, !overflow && justified ? 0 : width - builder.fX);
            bottom = line->bottom();
            nextPos = line->fEndPos;
            nextIndex = line->fEndIndex;
            builder.startLine();
            if (builder.fX >= width)
                builder.fX = 0;
            // Without runs carried over, what ending the line chained after the current
            // run (an ellipsis) stays on it.
            if (!continuation && run)
                while (run->fNext)
                    run = run->fNext;
            candidate = nullptr;
            line = nullptr;
            last = nullptr;
            overflow = false;
        }
        if (pending) {
            pending->fStyle.mergeFrom(defaults);
            builder.setStyle(pending);
            ARefCounted::release(pending);
            pending = nullptr;
            newLineRequested = true;
        }
    }
    ARefCounted::release(pending);
    if (lastInserted)
        lastInserted->setEnd(segment->fEnd, segment->textLength());
    return inserted;
}

int32_t ALineLayout::lineWidth()
{
    return fFrame.right - fMargin - (fFrame.left + fMargin + lineLeft());
}

void ALineLayout::finishLine(ALine& line, int32_t top, int32_t free)
{
    int32_t ascent = fMinAscent;
    int32_t descent = fMinDescent;
    int32_t right = 0;
    int32_t end = line.fStartIndex;
    int32_t shift = 0;
    bool justify = false;
    const ATextStyle& style = line.fStyle->fStyle;
    if (free > 0 && !(fState & 0x40)) {
        if (style.fFlags & 0x1)
            shift = free / 2;
        else if (style.fFlags & 0x4)
            shift = free;
        else if (style.fFlags & 0x8)
            justify = true;
    }
    if (style.fLetter != 0 && fStyleSheet)
        line.fBackColor = fStyleSheet->getColor(style.fLetter);
    int16_t total = 0;
    for (ADataRun* run = line.fFirstRun; run; run = run->fNext) {
        ascent = std::max(ascent, run->fMetrics.ascent);
        descent = std::max(descent, run->fMetrics.height - run->fMetrics.ascent);
        run->fMetrics.x += shift;
        if (justify && run->fNext)
            total = static_cast<int16_t>(total + run->stretchCount());
        end = run->fEndIndex;
        right = run->right();
        if (run->embeddedObject())
            line.fHasEmbedded = line.fHasSpecialRuns = 1;
        else if (run->hasBackground())
            line.fHasSpecialRuns = 1;
    }
    if (ascent + descent == 0) {
        AFontObject* font = fStyleSheet ? fStyleSheet->getFont(0, 0) : nullptr;
        if (!font)
            assertFailed("glines", 974);
        const AFontMetrics m = font->fFont.body()->getMetrics();
        ascent = m.ascent + m.leading;
        descent = m.descent;
    }
    if (justify && total != 0) {
        int16_t sum = 0;
        int32_t given = 0;
        for (ADataRun* run = line.fFirstRun; run; run = run->fNext) {
            run->fMetrics.x += given;
            const int32_t count = run->stretchCount();
            if (count == 0)
                continue;
            sum = static_cast<int16_t>(sum + count);
            if (sum <= total) {
                const int32_t due = static_cast<int32_t>(static_cast<int64_t>(sum) * free / total);
                run->setStretch(due - given);
                given = due;
            }
        }
        right += given;
    }
    const int32_t extra = std::max(fMinLineHeight - (ascent + descent), 0);
    line.setGeometry(top, ascent, descent + extra + fLineSpacing, right, line.fLeft);
    ASegment* segment = line.segment();
    int32_t position = segment->fStart;
    if (end >= segment->textLength())
        position = segment->fEnd;
    else if (end > 0)
        position = segment->fModel ? std::clamp(segment->sourceOffset(end), segment->fStart, segment->fEnd)
                                   : segment->fStart + end;
    line.setEnd(position, end);
}

void ALineLayout::drawLines(int32_t shiftY, const ARect& area)
{
    AGraphicContext* context = current();
    if (!context)
        return;
    fDrawShift = shiftY;
    const int32_t fromY = area.top;
    const int32_t toY = area.bottom;
    ALineDrawContext runs(this, area);
    // The overlay (the selection's background) belongs to the top text while it is active,
    // always shows, or carries an overlay object; there it is painted on screen only.
    const bool overlay = !fEnclosing && ((fState & kActive) || (fSettings & 0x40) || fOverlay);
    const bool overlayShown = overlay && !runs.fPrinting;
    if (!fEnclosing && !overlay && !runs.fPrinting && !(fSettings & 0x0004))
        frameSelection(*context, shiftY);
    // From the line at the top of the band: lines are sorted by y. On the screen the lines
    // next to the band are drawn too, within it: a line's text may reach past the line (a
    // descender into the row under it), and a part of the frame repainted shows what the
    // whole frame repainted shows. A page shows its own lines only.
    const bool neighbours = !isTiled() && !runs.fPrinting && shiftY == 0;
    const int32_t atTop = std::max(lineIndexAtYLaidOut(fromY - shiftY - fFrame.top), 0);
    const int32_t first = neighbours && atTop > 0 ? atTop - 1 : atTop;
    // A clip of bands far apart (the seams and the rows uncovered by a scroll) spans most
    // of the frame: the lines of the band that neither meet the clip nor stand next to one
    // that does would draw nothing that shows.
    bool clipped = false;
    const ARegion clip = neighbours && context->isDrawingContext() ? context->getClip(&clipped) : ARegion();
    auto meetsClip = [&](size_t k) {
        if (k >= fLines.size())
            return false;
        const int32_t top = fFrame.top + fLines[k]->fTop + shiftY;
        return clip.meets(ARect(area.left, top, area.right, top + fLines[k]->fHeight));
    };
    bool below = false;
    for (size_t i = static_cast<size_t>(first); i < fLines.size() && !below; ++i) {
        const ALine* line = fLines[i].get();
        const int32_t top = fFrame.top + line->fTop + shiftY;
        if (top >= toY) {
            if (isTiled())
                continue; // the next tile of the row may still start above
            below = true;
        }
        const bool next = below || top + line->fHeight <= fromY;
        if (next && !neighbours) {
            if (below)
                break;
            continue;
        }
        // A line the frame's bottom cuts shows whole at the top of the next page: on the
        // screen its band is blanked, so that no half of it stays from an earlier paint.
        if ((fSettings & kCutLastLine) && !runs.fPrinting && top + line->fHeight > fFrame.bottom &&
            top > fFrame.top) {
            context->eraseRect(ARect(area.left, top, area.right, top + line->fHeight));
            break;
        }
        if (clipped && !meetsClip(i) && !(i > 0 && meetsClip(i - 1)) && !meetsClip(i + 1))
            continue;
        ++fLinesDrawn;
        drawLineBackground(*line);
        runs.setLine(APoint(line->fLeft, top + line->fAscent), fLines[i]);
        const APoint origin = runs.origin();
        // Only the runs that meet the area (strictly) draw; runs go left to right, so the
        // first one right of it ends the pass.
        auto pass = [&](bool background) {
            for (ADataRun* run = line->fFirstRun; run; run = run->fNext) {
                const ARect box(origin.h + run->x(), origin.v - line->fAscent, origin.h + run->right(),
                                origin.v + line->fHeight - line->fAscent);
                if (std::max(box.left, area.left) < std::min(box.right, area.right) &&
                    (next || std::max(box.top, area.top) < std::min(box.bottom, area.bottom))) {
                    if (!background) {
                        run->draw(runs);
                        continue;
                    }
                    if (AEmbeddedObject* object = run->embeddedObject())
                        object->placeAt(origin, runs);
                    run->drawBackground(runs);
                } else if (box.left >= area.right) {
                    break;
                }
            }
        };
        // Settings bit 0x0001 puts the overlay under the runs' own backgrounds.
        const bool overlayFirst = (fSettings & 0x0001) != 0;
        if (overlayShown && overlayFirst)
            drawOverlay(runs);
        if (line->fHasSpecialRuns)
            pass(true);
        if (overlayShown && !overlayFirst)
            drawOverlay(runs);
        pass(false);
    }
    fHasDrawn = 1;
}

void ALineLayout::frameSelection(AGraphicContext& context, int32_t shiftY)
{
    ARegion region = selectionRegion();
    if (region.isEmpty())
        return;
    region += APoint(0, shiftY);
    // The placeholder stands for the window's text colour.
    const uint32_t color = fColors[0] == 0xFD000000 ? GetSysColor(COLOR_WINDOWTEXT) : fColors[0];
    const COLORREF before = context.getStoredForeground();
    if (before != color)
        context.setForeColor(color);
    region.frame(&context);
    if (before != color)
        context.setForeColor(before);
}

void ALineLayout::drawOverlay(ALineDrawContext& context)
{
    const ALine& line = *context.fLine;
    if (!context.fDrawSelection || context.fSelectionEnd <= line.fStartIndex ||
        context.fSelectionStart >= line.fEndIndex)
        return;
    const int32_t width = getLayoutWidth() - fMargin;
    const uint32_t color = fColors[2] == 0xFD000000 ? GetSysColor(COLOR_HIGHLIGHT) : fColors[2];
    if (line.fHasEmbedded &&
        (context.fSelectionStart != line.fStartIndex || context.fSelectionEnd != line.fEndIndex)) {
        // In a table only the selected part of each cell's text.
        ARegion region = getLineRangeRegion(context.fLine, fModel->getSelectionStart(),
                                            fModel->getSelectionEnd(), width, 1);
        if (region.isEmpty())
            return;
        region += APoint(0, drawShift());
        const COLORREF before = context.fContext->getStoredForeground();
        if (before != color)
            context.fContext->setForeColor(color);
        region.fill(context.fContext);
        if (before != color)
            context.fContext->setForeColor(before);
        return;
    }
    // Before the line 0, past it the width: a selection going on fills the line's rest.
    const int32_t x1 = line.xOfIndex(context.fSelectionStart, width, nullptr);
    const int32_t x2 = line.xOfIndex(context.fSelectionEnd, width, nullptr);
    if (x2 <= x1)
        return;
    const APoint& origin = context.origin();
    context.fContext->fillRect(
        ARect(origin.h + x1, origin.v - context.ascent(), origin.h + x2, origin.v + context.descent()),
        color);
}

void ALineLayout::paint(const ARect& rect)
{
    ensureLaidOut();
    drawLines(0, rect);
    // The repainted lines covered a caret that was showing.
    if ((fState & kSelectionDrawn) && current())
        invertCaret(1);
}

APoint ALineLayout::lineOrigin(const ALine& line) const
{
    return APoint(line.fLeft, fFrame.top + line.fTop + line.fAscent);
}

void ALineLayout::placeRun(const ALine& line, ADataRun& run)
{
    if (AEmbeddedObject* object = run.embeddedObject()) {
        ARunContext context(this);
        object->placeAt(lineOrigin(line), context);
    }
}

ALineHit ALineLayout::hitTest(const APoint& point)
{
    ALineHit hit;
    hitAt(hit, point);
    return hit;
}

int16_t ALineLayout::hitPlace(AFragment* fragment, int16_t code)
{
    if (!fragment || code == 0)
        return 4;
    if (fragment->fLinkKind & 0x7000)
        return 5;
    if (fragment->linkKind() != 0)
        return 1;
    return (fTrackFlags & 0x2) ? 0 : 4;
}

void ALineLayout::trackFeedback(AHitTracker& tracker, bool inside)
{
    if (!inside || !tracker.fHotRegion.isEmpty() || !tracker.fStartHit.fRun)
        return;
    // A release counts as a click over the line piece that was pressed.
    for (const auto& line : fLines)
        for (ADataRun* run = line->fFirstRun; run; run = run->fNext)
            if (run == tracker.fStartHit.fRun)
                tracker.fHotRegion.setRect(ARect(line->fLeft + run->x(), fFrame.top + line->fTop,
                                                 line->fLeft + run->right(), fFrame.top + line->bottom()));
}

// The size of what is laid out in the frame: a text that must be measured whole is given
// a frame it fits in.
int32_t ALineLayout::getContentWidth()
{
    return (fFrame.right - fFrame.left) + laidOutLines().maxContentWidth() - ARenderer::layoutWidth();
}

int32_t ALineLayout::getContentHeight()
{
    return laidOutLines().height();
}

void ALineLayout::layoutRange(ARange& out, const ARange& range, int32_t)
{
    fDirty = true;
    ensureLaidOut();
    out = range;
}

int32_t ALineLayout::pageCount(int16_t pageValue)
{
    auto* pages = dynamic_cast<ALineLayout*>(clone(fFrame, 1, 1, nullptr));
    if (!pages)
        return 0;
    ARefCounted::addRef(pages);
    int32_t count = 0;
    for (int16_t page = 0; page < INT16_MAX && pages->hasMorePages(pageValue); ++page, ++count)
        pages->setPage(fFrame, page, 0, pageValue, static_cast<int16_t>(page - 1));
    ARefCounted::release(pages);
    return count;
}

void ALineLayout::paintPage(const ARect& rect, int32_t page, int16_t paint, int16_t pageValue,
                            int16_t lastPage)
{
    if (page < 0 || page >= INT16_MAX)
        return;
    // Pages follow each other from the text's start: one asked out of turn is reached by
    // laying out those before it.
    int16_t previous = lastPage;
    if (page != lastPage && (page == 0 || page != lastPage + 1)) {
        fPageBreak = ARange{0, 0};
        for (previous = -1; previous + 1 < page; ++previous)
            setPage(rect, static_cast<int16_t>(previous + 1), 0, pageValue, previous);
    }
    setPage(rect, static_cast<int16_t>(page), paint, pageValue, previous);
}

bool ALineLayout::hasPage(int32_t page, int16_t)
{
    return page >= 0 && page < pageCount(0);
}

// ----------------------------------------------------------------------- lookup

int32_t ALineLayout::bandIndexAtY(int32_t y)
{
    ensureLaidOut();
    ALayoutMeasureLock lock(fComponent);
    while (!fLines.empty() && y >= fLines.bottom() && extendDownward() > 0) {
    }
    while (!fLines.empty() && y < fLines.top() && extendUpward() > 0) {
    }
    return lineIndexAtYLaidOut(y);
}

int32_t ALineLayout::lineIndexAtYLaidOut(int32_t y) const
{
    if (fLines.empty())
        return -1;
    if (isTiled()) {
        // Lines of a row stand side by side: the first that spans y, else the last above it.
        int32_t above = 0;
        for (size_t i = 0; i < fLines.size(); ++i) {
            const ALine& line = *fLines[i];
            if (line.fTop <= y && y < line.fTop + line.fHeight)
                return static_cast<int32_t>(i);
            if (line.fTop <= y)
                above = static_cast<int32_t>(i);
        }
        return above;
    }
    // The last line whose top is at or above y.
    auto it = std::upper_bound(fLines.begin(), fLines.end(), y,
                               [](int32_t v, const ALineRef& line) { return v < line->fTop; });
    return it == fLines.begin() ? 0 : static_cast<int32_t>(it - fLines.begin()) - 1;
}

int32_t ALineLayout::startOffsetAtY(int32_t y)
{
    const int32_t index = bandIndexAtY(y);
    return index < 0 ? 0 : lineStartOffset(*fLines[static_cast<size_t>(index)]);
}

int32_t ALineLayout::bandIndexOfOffset(int32_t offset)
{
    ensureLaidOut();
    while (!fLines.empty() && offset >= lineEndOffset(*fLines.back()) && extendDownward() > 0) {
    }
    while (!fLines.empty() && offset < lineStartOffset(*fLines.front()) && extendUpward() > 0) {
    }
    return lineIndexOfOffsetLaidOut(offset);
}

int32_t ALineLayout::lineIndexOfOffsetLaidOut(int32_t offset) const
{
    if (fLines.empty())
        return -1;
    // The first line that ends after the offset; the last line for the end of the text.
    auto it = std::upper_bound(fLines.begin(), fLines.end(), offset,
                               [](int32_t v, const ALineRef& line) { return v < lineEndOffset(*line); });
    if (it == fLines.end())
        return static_cast<int32_t>(fLines.size()) - 1;
    return static_cast<int32_t>(it - fLines.begin());
}

namespace {

// The x of a text index on a placed line.
int32_t xOfIndex(const ALine& line, int32_t index)
{
    return line.fLeft + line.xOfIndex(index, line.fRight, nullptr);
}

// The index nearest an x on a line (a character's right half counts for the next).
int32_t indexOfX(const ALine& line, int32_t x)
{
    x -= line.fLeft;
    ADataRun* lastRun = nullptr;
    for (ADataRun* run = line.fFirstRun; run; run = run->fNext) {
        lastRun = run;
        if (x >= run->right())
            continue;
        if (x < run->x())
            return run->fFirstIndex;
        int16_t leading = 0;
        return std::min(run->indexAtX(x - run->x(), &leading), line.fEndIndex);
    }
    // Past the last run: the line's end, before the trailing blanks that wrap.
    int32_t end = line.fEndIndex;
    if (dynamic_cast<ASpaceRun*>(lastRun))
        end = std::min(end, lastRun->fFirstIndex);
    else if (auto* text = dynamic_cast<ATextRun*>(lastRun); text && !text->fSubstituteText)
        end = std::min(end, text->fFirstIndex + text->fLength);
    return end;
}

} // namespace

int32_t ALineLayout::offsetAtPoint(const APoint& point)
{
    ensureLaidOut();
    const int32_t index = bandIndexAtY(point.v - fFrame.top);
    if (index < 0)
        return 0;
    AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
    const ALine& line = *fLines[static_cast<size_t>(index)];
    int32_t result = line.segment()->modelOffset(indexOfX(line, point.h));
    // Over a table: the offset of the cell text under the point.
    for (ADataRun* run = line.fFirstRun; run; run = run->fNext) {
        auto* table = dynamic_cast<ATableRun*>(run);
        if (!table || point.h < line.fLeft + run->x() || point.h >= line.fLeft + run->right())
            continue;
        placeRun(line, *run);
        const int32_t inside = table->indexAt(point);
        if (inside >= 0)
            result = line.segment()->modelOffset(inside);
    }
    delete lock;
    return result;
}

APoint ALineLayout::pointOfOffset(int32_t offset)
{
    const int32_t index = bandIndexOfOffset(offset);
    if (index < 0)
        return APoint(fFrame.left + fMargin, fFrame.top);
    AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
    const ALine& line = *fLines[static_cast<size_t>(index)];
    const int32_t x = xOfIndex(
        line, std::clamp(line.segment()->indexOfModelOffset(offset), line.fStartIndex, line.fEndIndex));
    delete lock;
    return APoint(x, fFrame.top + line.fTop);
}

int32_t ALineLayout::moveOffset(int32_t offset, int32_t lines)
{
    int32_t index = bandIndexOfOffset(offset);
    if (index < 0)
        return offset;
    // The line moved to may lie past the laid-out ones.
    while (index + lines >= static_cast<int32_t>(fLines.size()) && extendDownward() > 0) {
    }
    while (index + lines < 0) {
        const int32_t added = extendUpward();
        if (added == 0)
            break;
        index += added;
    }
    const int32_t target = std::clamp(index + lines, 0, static_cast<int32_t>(fLines.size()) - 1);
    if (target == index)
        return lines < 0 ? lineStartOffset(*fLines[static_cast<size_t>(index)])
                         : lineEndOffset(*fLines[static_cast<size_t>(index)]);
    const APoint at = pointOfOffset(offset);
    const ALine& line = *fLines[static_cast<size_t>(target)];
    return offsetAtPoint(APoint(at.h, fFrame.top + line.fTop));
}

// ----------------------------------------------------------------------- scrolling

int32_t ALineLayout::topOffset()
{
    return startOffsetAtY(0);
}

ARange ALineLayout::visibleRange()
{
    ensureLaidOut();
    if (fLines.empty())
        return ARange{0, 0};
    const int32_t first = bandIndexAtY(0);
    int32_t last = bandIndexAtY(frameHeight() - 1);
    // Only whole lines count at the bottom.
    const ALine& bottom = *fLines[static_cast<size_t>(last)];
    if (last > first && bottom.bottom() > frameHeight())
        --last;
    return ARange{lineStartOffset(*fLines[static_cast<size_t>(first)]),
                  lineEndOffset(*fLines[static_cast<size_t>(last)])};
}

ALineLayout::Bar ALineLayout::scrollBar()
{
    ensureLaidOut();
    Bar bar;
    if (fLines.empty())
        return bar;
    bar.max = scrollMax();
    bar.page = pageStep();
    bar.pos = scrollValue();
    return bar;
}

void ALineLayout::pushBar()
{
    if (!fScrollView || !AScroller::sSetBar)
        return;
    const Bar bar = scrollBar();
    AScroller::Bar state;
    state.max = bar.max;
    state.page = bar.page;
    state.pos = bar.pos;
    AScroller::sSetBar(fScrollView, 1, state);
}

// ----------------------------------------------------------------------- text object

ATextList::~ATextList() = default;

void ATextList::clickAt(const APoint& point, bool extend)
{
    ALineHit hit;
    hitAt(hit, point);
    positionForClick(hit, extend ? 0x4 : 0);
}

int16_t ATextList::hitPlace(AFragment* fragment, int16_t kind)
{
    if (!fragment || kind == 0)
        return 4;
    if (fragment->fLinkKind & 0x7000)
        return 5;
    if (fragment->linkKind() != 0 &&
        ((fTrackFlags & 0x10) || !(fTrackFlags & 0x1) || (kind & 0x8) || !(fragment->fLinkKind & 0x8000)))
        return 1;
    if ((fTrackFlags & 0x1) && (kind & 0x1))
        return 2;
    return (fTrackFlags & 0x2) ? 0 : 4;
}

ACommand* ATextList::selectAll()
{
    if (fModel) {
        fModel->setSelectionRange(ARange{0, fModel->modelLength()}, 0);
        updateCaret();
        invalidate();
    }
    return gNoChangeCommand;
}

ARect ATextList::caretRectAt(const ADocPosition& position)
{
    ARect result(0, 0, 0, 0);
    ALayoutMeasureLock lock(fComponent);
    int32_t x = 0;
    ADataRun* run = nullptr;
    int32_t index = lineOfPosition(position, &x, &run);
    // A table cell's text ends without a line end: its end stands after its last line.
    if (index >= fLines.count() && fEnclosing && fModel && fLines.count() > 0 &&
        position.fPosition == fLines.lastEndOffset() && position.fPosition == fModel->modelLength()) {
        index = fLines.count() - 1;
        x = fLines.at(index)->fRight;
    }
    if (index >= fLines.count())
        return result;
    const ALineRef line = fLines.at(index);
    if (AEmbeddedObject* object = run ? run->embeddedObject() : nullptr) {
        // Inside a table: where the caret stands in its cell.
        placeRun(*line, *run);
        object->caretRectAt(result, fFrame, position);
        return result;
    }
    const int32_t left = line->fLeft + x;
    const int32_t top = fFrame.top + line->fTop;
    return ARect(left - 1, top, left, top + line->fHeight);
}

void ATextList::updateCaret()
{
    // Inverting takes the old caret away: that must happen before its rectangle changes.
    hideSelectionIfShown();
    fCaretRect = ARect(0, 0, 0, 0);
    if (fModel) {
        const ADocPosition start = fModel->getSelectionStart();
        const ADocPosition end = fModel->getSelectionEnd();
        fCaret = fSelectionBackward ? start.fPosition : end.fPosition;
        // A selection shows no caret.
        if (start.fPosition == end.fPosition)
            fCaretRect = caretRectAt(start);
    }
}

void ATextList::drawSelection(int16_t on)
{
    if (fCaretRect.left == fCaretRect.right || !fComponent)
        return;
    // A component drawn over its parent cannot be inverted in place: it draws itself again,
    // and the paint inverts the caret when it is drawn.
    if (fComponent->getDisplayFlags() &
        (ADisplayComponent::kTransparent | ADisplayComponent::kRedrawFromAncestor)) {
        fComponent->redrawRect(fCaretRect, false);
        return;
    }
    AWindowDisplayLock lock(fComponent, nullptr);
    invertCaret(on);
}

void ATextList::invertCaret(int16_t)
{
    // The same inversion draws the caret and takes it away again.
    if (fCaretRect.left != fCaretRect.right)
        current()->invertRect(fCaretRect);
}
