/*
 * Breaks a document model's text into lines, then draws, hit-tests, pages and scrolls them;
 * ATextList adds click selection and a blinking caret. What is laid out is a band of successive
 * segments: layoutWindow or layoutAt places one, and extendDownward and extendUpward add
 * neighbours as the frame or a lookup needs them. placeSegment reuses lines already broken or has
 * breakLines make them, and finishLine gives each its geometry. Line tops are stored unscrolled
 * beside fScrollTop; adding lines above can shift both, and band indexes with them. Call
 * ensureLaidOut before reading fLines, and measure under a current graphic context.
 */
#include "document/glines.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "base/berror.h"

#include "document/gbuild.h"
#include "document/gfrag.h"
#include "document/gstyles.h"
#include "document/jqtab_run.h"
#include "framework/fcommand.h"
#include "framework/fdisplay.h"
#include "framework/fdraw.h"
#include "framework/fdraw_picture.h"
#include "framework/fgrdisp.h"
#include "framework/fscroll.h"
#include "platform/win32/win32.h"

namespace {

// The context being drawn or measured with; the bottom of the stack (kind 0) is none.
AGraphicContext* current()
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    return context && context->getKind() != 0 ? context : nullptr;
}

} // namespace

ALineLayout::ALineLayout(ADisplayComponent* component, const ARect& frame, ARenderer* enclosing)
    : ARenderer(component, frame, enclosing)
{
}

// Besides what ARenderer copies, the margin is taken over here. The source's lines, kept lines and
// scroll position are not, so the clone does its own layout for its frame.
ALineLayout::ALineLayout(const ALineLayout& source, const ARect& frame, int32_t device, int32_t logical,
                         ARenderer* enclosing)
    : ARenderer(source, frame, device, logical, enclosing), fMargin(source.fMargin)
{
}

ARenderer* ALineLayout::clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing)
{
    return new ALineLayout(*this, frame, device, logical, enclosing);
}

ARenderer* ATextList::clone(const ARect& frame, int32_t device, int32_t logical, ARenderer* enclosing)
{
    return new ATextList(*this, frame, device, logical, enclosing);
}

void ALineLayout::setModel(ADocModel* model)
{
    // The lines hold the old model's segments: they go with it.
    fLines.removeAll();
    // Both maps are keyed by segment pointer, so entries of the old model must not outlive it:
    // placeSegment would look new segments up among them.
    fKept.clear();
    fLastPage.clear();
    fDirty = true;
    ARenderer::setModel(model);
}

void ALineLayout::relayout(int32_t)
{
    // True just while update is running, so a relayout that the model's notification causes may
    // keep unchanged lines, and one from elsewhere breaks the text anew. The last call before the
    // next layout decides.
    fReuse = fFromModel;
    fDirty = true;
    invalidate();
}

void ALineLayout::update(ANotifier* notifier, int32_t code, intptr_t origin)
{
    // The flag has to be up before the base class handles the notification and down again after
    // it, because relayout reads it during that call.
    fFromModel = true;
    ARenderer::update(notifier, code, origin);
    fFromModel = false;
}

namespace {

// Measuring needs a context: the component's window gives one when none is current.
class MeasureLock
{
public:
    // Makes a lock only when no usable context is current, so nested MeasureLocks cost nothing
    // once an outer one has supplied the context. The destructor's delete of a null pointer is
    // harmless.
    explicit MeasureLock(ADisplayComponent* component)
        : fLock(current() ? nullptr : new AWindowDisplayLock(component, nullptr))
    {
    }
    ~MeasureLock() { delete fLock; }
    MeasureLock(const MeasureLock&) = delete;
    MeasureLock& operator=(const MeasureLock&) = delete;

private:
    AWindowDisplayLock* fLock;
};

} // namespace

// Lays out the whole text, however long, and returns the live array, not a copy. Callers that can
// do with the part around the frame use laidOutLines instead.
const ALineArray& ALineLayout::lines()
{
    ensureLaidOut();
    layoutWhole();
    return fLines;
}

const ALineArray& ALineLayout::laidOutLines()
{
    ensureLaidOut();
    return fLines;
}

// An empty layout counts as complete. Otherwise both ends are checked: the first line's segment
// starts the text and no segment follows the last line's.
bool ALineLayout::isFullyLaidOut()
{
    ensureLaidOut();
    return fLines.empty() || (fLines.front()->segment()->fStart <= 0 && !segmentAfter(*fLines.back()));
}

void ALineLayout::ensureLaidOut()
{
    // A frame of another size needs other breaks.
    if (!fDirty && fLaidOutSize.h == fFrame.right - fFrame.left && fLaidOutSize.v == frameHeight())
        return;
    MeasureLock lock(fComponent);
    layoutWindow();
}

// Each extend call reports how many lines it added, and zero ends its loop. The upward loop may
// move all tops and fScrollTop together when it reaches the text's first segment.
void ALineLayout::layoutWhole()
{
    if (fLines.empty())
        return;
    MeasureLock lock(fComponent);
    while (extendDownward() > 0) {
    }
    while (extendUpward() > 0) {
    }
}

// Relative to the frame top, like fScrollTop, while fTop includes fFrame.top. It can be negative
// while segments above are still missing from the band, and becomes 0 when the text's first
// segment is laid out.
int32_t ALineLayout::bandTop() const
{
    return fLines.empty() ? 0 : fLines.front()->fTop - fFrame.top;
}

// The last line is the lowest one in a single column. Tiled lines stand side by side, so there the
// largest bottom has to be searched for.
int32_t ALineLayout::bandBottom() const
{
    if (fLines.empty())
        return 0;
    if (!isTiled())
        return fLines.back()->fTop + fLines.back()->fHeight - fFrame.top;
    int32_t bottom = INT32_MIN;
    for (const auto& line : fLines)
        bottom = std::max(bottom, line->fTop + line->fHeight);
    return bottom - fFrame.top;
}

// Moves lines and scroll position by the same amount, so what the frame shows stays put. fShifted
// adds up these moves; a caller that holds a y from before compares fShifted then and now to
// correct it.
void ALineLayout::offsetAll(int32_t dy)
{
    if (dy == 0)
        return;
    for (auto& line : fLines)
        line->fTop += dy;
    fScrollTop += dy;
    fShifted += dy;
}

ASegment* ALineLayout::segmentAfter(const ALine& line)
{
    ASegment* segment = line.segment();
    // A model change can detach a segment that a laid-out line still holds. Its neighbours can't
    // be asked for then, so the walk ends here.
    if (!fModel || segment->fModel != fModel)
        return nullptr;
    return nextSegment(segment);
}

// Puts one segment's lines at the end of out with the first at top, and returns the bottom of the
// lowest. It looks in fKept first, then in fLastPage, and breaks the segment only when neither has
// lines for it.
int32_t ALineLayout::placeSegment(ALineArray& out, ASegment* segment, int32_t top)
{
    std::map<ASegment*, ALineArray>* from = &fKept;
    auto reused = fKept.find(segment);
    if (reused == fKept.end()) {
        // Lines broken for the last page's anchor count as broken here.
        from = &fLastPage;
        reused = fLastPage.find(segment);
        if (reused != fLastPage.end())
            ++fSegmentsBroken;
    }
    if (reused != from->end()) {
        // The lines are moved out and the entry erased, so a kept set is placed at most once. Kept
        // tops of 300 and 320 with height 20, placed at 100, get dy -200, become 100 and 120, and
        // give a bottom of 140. An empty set falls through to breaking.
        ALineArray kept = std::move(reused->second);
        from->erase(reused);
        if (!kept.empty()) {
            const int32_t dy = top - kept.front()->fTop;
            int32_t bottom = top;
            for (ALineRef& line : kept) {
                line->fTop += dy;
                bottom = std::max(bottom, line->bottom());
                out.append(line.get());
            }
            return bottom;
        }
    }
    // Holds a reference to the segment for as long as its lines are being broken.
    ASegmentRef holder(segment);
    return appendLines(out, segment, top);
}

// Adds the segment after the band and returns the number of lines gained. Zero means the text's
// end, no model or an empty band, and it is what stops the callers' loops.
int32_t ALineLayout::extendDownward()
{
    if (!fModel || fLines.empty())
        return 0;
    ASegment* next = segmentAfter(*fLines.back());
    // Segments follow each other: one that does not lie further on ends the walk.
    if (!next || next->fStart <= fLines.back()->segment()->fStart)
        return 0;
    MeasureLock lock(fComponent);
    const size_t before = fLines.size();
    // bandBottom is relative to the frame top, but placeSegment wants a top in fTop's coordinates,
    // hence the added fFrame.top.
    placeSegment(fLines, next, bandBottom() + fFrame.top);
    return static_cast<int32_t>(fLines.size() - before);
}

int32_t ALineLayout::extendUpward()
{
    // A first segment starting at 0 or below is the start of the text, so nothing can precede it.
    // Otherwise the key just before its start finds the previous segment.
    if (!fModel || fLines.empty() || fLines.front()->segment()->fStart <= 0)
        return 0;
    ASegment* previous = segmentAt(fLines.front()->segment()->fStart - 1, true);
    if (!previous || previous->fStart >= fLines.front()->segment()->fStart)
        return 0;
    MeasureLock lock(fComponent);
    ALineArray made;
    // The height isn't known before breaking, so the lines are made from 0 and then moved up as a
    // block. If they end at 60 and the first old line is at 0, they move by -60.
    const int32_t bottom = placeSegment(made, previous, 0);
    if (made.empty())
        return 0;
    // The new lines end where the first old one begins.
    made.offsetAll(fLines.front()->fTop - bottom);
    // Every index into fLines grows by this count, since the lines go in at the front. Callers
    // that hold an index add the returned number to it.
    const int32_t added = made.count();
    for (int32_t i = 0; i < added; ++i)
        fLines.insert(i, made[static_cast<size_t>(i)].get());
    // With the text's first segment laid out, tops count from the text's top again.
    if (fLines.front()->segment()->fStart <= 0)
        offsetAll(fFrame.top - fLines.front()->fTop);
    return added;
}

// Grows the band until it fills the frame at fScrollTop, then corrects fScrollTop to the text's
// limits. Downward goes first, because pulling the position back from the text's end may uncover
// room above that the upward loop has to fill.
void ALineLayout::coverFrame()
{
    if (fLines.empty()) {
        fScrollTop = 0;
        return;
    }
    const int32_t height = frameHeight();
    while (fScrollTop + height > bandBottom() && extendDownward() > 0) {
    }
    // Past the text's end: its last line at the frame bottom, or at the top when the
    // last line may scroll up there.
    if ((fSettings & 0x0800) && !segmentAfter(*fLines.back()))
        fScrollTop = std::min(fScrollTop, fLines.back()->fTop - fFrame.top);
    else if (fScrollTop + height > bandBottom())
        fScrollTop = bandBottom() - height;
    // fScrollTop is read afresh on every pass: extendUpward changes it along with the tops when it
    // reaches the text's start.
    while (fScrollTop < bandTop() && extendUpward() > 0) {
    }
    // This puts a short text at the top. With a band of 0 to 200 and a frame 500 high, the bottom
    // rule gives -300, no segment can be added above, and the position returns to 0.
    if (fScrollTop < bandTop())
        fScrollTop = bandTop();
    settleAnchor();
}

// Drops the band and starts a new one at a model offset; a negative offset means the end of the
// text. The old lines are not reused, and fScrollTop is set from the new ones before coverFrame
// fills the rest.
void ALineLayout::layoutAt(int32_t offset)
{
    fLines.removeAll();
    fScrollTop = 0;
    if (!fModel)
        return;
    ASegment* segment = nullptr;
    if (offset >= 0) {
        segment = segmentAt(fModel->positionToKey(offset), true);
        // An offset that no longer finds a segment is treated as the text's end from here on,
        // including the choice of scroll position below.
        if (!segment)
            offset = -1;
    }
    if (offset < 0) {
        const int32_t length = fModel->sourceLength();
        segment = length > 0 ? segmentAt(length - 1, true) : nullptr;
        // An empty text, or one whose last key finds nothing, is still tried at key 0.
        if (!segment)
            segment = segmentAt(0, true);
    }
    if (!segment)
        return;
    placeSegment(fLines, segment, fFrame.top);
    if (fLines.empty())
        return;
    if (fLines.front()->segment()->fStart <= 0)
        offsetAll(fFrame.top - fLines.front()->fTop);
    // For the end, the position may lie above the one segment placed so far; coverFrame then adds
    // the segments before it. For an offset, its line goes to the frame top.
    if (offset < 0)
        fScrollTop = bandBottom() - frameHeight();
    else
        fScrollTop = fLines[static_cast<size_t>(lineIndexOfOffsetLaidOut(offset))]->fTop - fFrame.top;
    coverFrame();
}

// The main layout pass: it notes the scroll anchor from the old lines, sorts out which lines can
// be kept, finds the last page, places the anchor's segment and grows the band from there. The old
// lines must be read before they are removed, and the kept ones collected before fLines is
// emptied.
void ALineLayout::layoutWindow()
{
    // The flag is cleared and the size recorded before any work. pushBar at the end comes back to
    // ensureLaidOut through scrollBar, which would otherwise start another layout from inside this
    // one.
    fDirty = false;
    const APoint size(fFrame.right - fFrame.left, frameHeight());
    const bool sameSize = size.h == fLaidOutSize.h && size.v == fLaidOutSize.v;
    fLaidOutSize = size;
    // The scroll anchor: the offset at the frame top and how far into its line the top
    // lies, kept across a new size or a change of the model's text.
    int32_t anchorKey = -1;
    int32_t anchor = 0;
    int32_t into = 0;
    if (!fLines.empty() && !(fState & kViewScrolling)) {
        // The segment's start key serves to find the segment again, and the line's start offset to
        // find the line within it, since the number of lines before it can change.
        const ALine& top = *fLines[static_cast<size_t>(lineIndexAtYLaidOut(fScrollTop))];
        anchorKey = top.segment()->fStart;
        anchor = lineStartOffset(top);
        into = std::max(fScrollTop - (top.fTop - fFrame.top), 0);
    }
    // After a change reported by the model, the lines of a segment it still holds as it
    // was are kept: only what the change dropped is broken again.
    std::map<ASegment*, ALineArray> kept;
    if (fReuse && fModel && sameSize && !neverReuseLines()) {
        // Starts from lines kept earlier and not used yet, then adds the present band, grouped by
        // segment. A different size makes the old breaks useless, so sameSize is required above.
        kept = std::move(fKept);
        for (ALineRef& line : fLines) {
            ASegment* segment = line->segment();
            if (segment->fModel == fModel)
                kept[segment].append(line.get());
        }
        // Erasing returns the next iterator, so the loop can drop entries whose segment has left
        // the model since they were kept.
        for (auto it = kept.begin(); it != kept.end();)
            it = it->first->fModel == fModel ? std::next(it) : kept.erase(it);
    }
    fKept = std::move(kept);
    fLastPage.clear();
    fReuse = false;
    fLines.removeAll();
    fSegmentsBroken = 0;
    fScrollTop = 0;
    if (!fModel) {
        fKept.clear();
        fLastPage.clear();
        return;
    }
    if (!(fState & kViewScrolling)) {
        // The last page bounds scrolling; the bar's page is its length. Its lines are
        // kept for the layout below.
        fMaxAnchor = maxAnchor();
        // With a model length of 5000 and a last page starting at 4200, the length is 800. It is
        // held at zero or more.
        fLastPageLength = std::max(fModel->modelLength() - fMaxAnchor.start, 0);
    }
    ASegment* segment = segmentAt(anchorKey > 0 ? anchorKey : 0, true);
    if (!segment && anchorKey > 0) {
        // The text got shorter than the anchor: its end.
        layoutAt(-1);
    } else if (segment) {
        placeSegment(fLines, segment, fFrame.top);
        if (!fLines.empty()) {
            if (fLines.front()->segment()->fStart <= 0)
                offsetAll(fFrame.top - fLines.front()->fTop);
            if (anchorKey >= 0) {
                const ALine& top = *fLines[static_cast<size_t>(lineIndexOfOffsetLaidOut(anchor))];
                // The distance into the line is limited to its new height less one, so the anchor
                // line stays the top one. With 30 hidden of a line that is now 20 high, 19 remain
                // hidden.
                fScrollTop = top.fTop - fFrame.top + std::min(into, std::max(top.fHeight - 1, 0));
            } else {
                fScrollTop = bandTop();
            }
        }
        coverFrame();
    }
    // In a view that scrolls the renderer itself, the whole text is laid out.
    if (fState & kViewScrolling) {
        layoutWhole();
        fScrollTop = 0;
        fMaxAnchor = fAnchor = ARange{0, 0};
    } else if (fModel) {
        settleAnchor();
    } else {
        fMaxAnchor = fAnchor = ARange{0, 0};
    }
    pushBar();
}

int32_t ALineLayout::appendLines(ALineArray& lines, ASegment* segment, int32_t top)
{
    int32_t bottom = top;
    breakLines(lines, segment, lines.count(), bottom);
    return bottom;
}

// Inserts the lines of one segment at index and returns their number; bottom comes in as the top
// of the first line and leaves as the end of the last. Each pass of the loop fetches one run,
// either carried over, already chained, or new from the fragment. A line is closed on overflow, on
// a new paragraph style or at the last fragment.
int32_t ALineLayout::breakLines(ALineArray& lines, ASegment* segment, int32_t index, int32_t& bottom)
{
    if (!segment)
        assertFailed("glines", 760);
    ++fSegmentsBroken;
    blockLookup(segment->fModelStart);
    ALineBuilder builder(this, &lines);
    const ATextStyle defaults = fTextStyle;
    // A frame narrower than its margins still breaks somewhere.
    const int32_t width = std::max(lineWidth(), 1);
    int32_t nextPos = segment->fStart;
    int32_t nextIndex = 0;
    int32_t at = index;
    int32_t inserted = 0;
    ALine* lastInserted = nullptr;
    ALine* line = nullptr;
    ADataRun* run = nullptr;          // the current run
    ADataRun* last = nullptr;         // the last run on the line
    // Set by an overflow and used up by the very next pass, which opens a new line with it. The
    // assertion in the loop holds to that: a carried-over run never meets an open line.
    ADataRun* continuation = nullptr; // what an overflow sends to the next line
    ADataRun* candidate = nullptr;    // the last run on the line that can break
    AFragmentStyle* pending = nullptr;
    bool overflow = false;
    bool newLineRequested = false;
    bool produced = false;
    bool asked = false;
    AFragment* fragment = segment->fragment();

    // Lines go in one after another from index, each starting at the position and text index where
    // the one before ended. A null first run makes an empty line.
    auto insertLine = [&](ADataRun* first, int32_t allocationLine) {
        line = checkAlloc(new ALine(builder.fStyle, first, nextPos, nextIndex), "glines", allocationLine);
        line->fLeft = fFrame.left + fMargin + lineLeft();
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
            // The previous run is passed only when it came from this same fragment, so that the
            // fragment can go on after it; null starts the fragment from its beginning. Before the
            // first style is set, no fragment is asked for runs.
            got = fragment->nextRun(run && run->fragment() == fragment ? run : nullptr, builder.fJustified);
            if (got) {
                builder.takeRun(got);
                produced = true;
            }
        }
        if (!got) {
            // The fragment is finished: either it gave runs and has no more, or it has been asked
            // for a style. Both flags are reset for the next one.
            if (produced || asked) {
                fragment = fragment->fNext;
                produced = asked = false;
            } else {
                // A fragment that gave no run is asked once for a paragraph style. The style only
                // waits in pending here, because the open line has to be closed under the old
                // style first.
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
                // The run may already hang on the chain behind the last one placed. It is linked
                // only if the walk doesn't come across it.
                reached = last;
                while (reached->fNext && reached != got)
                    reached = reached->fNext;
                if (reached != got)
                    reached->setNext(got);
            }
            // Ways to resolve an overflow, best first: break this run at the width, go back to the
            // last breakable run on the line, then force a break inside this run. A run alone on
            // its line that can't be broken at all stays there, wider than the line.
            if (builder.fWraps && !builder.fWrapSuspended && got->right() > width) {
                overflow = true;
                if (got->canBreak() && got->breakAt(width)) {
                    continuation = got->detachNext();
                    builder.fX += got->width();
                } else if (candidate) {
                    // A candidate that can't be split at the width stays whole at the line's end
                    // but counts with width 0, and the runs behind it go to the next line.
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
        // Without a reason to end the line, the run simply becomes the last one on it and the next
        // run is fetched.
        if (!(overflow || pending || !fragment)) {
            if (got)
                last = got;
            continue;
        }
        // A style was set and no run came before the next style or the end of the segment. The
        // paragraph still gets a line, so that it has height and an offset to stand on.
        if (newLineRequested && !line) {
            if (!builder.fStyle)
                assertFailed("glines", 879);
            insertLine(nullptr, 880);
        }
        if (line) {
            builder.endLine(width);
            const bool justified = (line->fStyle->fStyle.fFlags & 0x0008) != 0;
            // A justified line that ends for any reason but overflow closes its paragraph, and is
            // given no free space so that it isn't stretched. With a width of 400 and runs up to
            // 340, a wrapped line spreads 60 and the closing one 0.
            finishLine(*line, bottom, !overflow && justified ? 0 : width - builder.fX);
            bottom = line->bottom();
            // finishLine has just set these ends from the runs that stayed on the line, so the
            // next line begins exactly there.
            nextPos = line->fEndPos;
            nextIndex = line->fEndIndex;
            builder.startLine();
            // If startLine leaves the starting x at or beyond the width, it is given up for this
            // line; otherwise no run could fit behind it.
            if (builder.fX >= width)
                builder.fX = 0;
            // Without runs carried over, what ending the line chained after the current
            // run (an ellipsis) stays on it.
            if (!continuation && run)
                while (run->fNext)
                    run = run->fNext;
            // Runs of the closed line must not serve as break point or chain end for the next one.
            candidate = nullptr;
            line = nullptr;
            last = nullptr;
            overflow = false;
        }
        // Now that the line before is closed, the new style can take effect. The reference taken
        // when the fragment supplied it is released once the builder has been given the style.
        if (pending) {
            pending->fStyle.mergeFrom(defaults);
            builder.setStyle(pending);
            ARefCounted::release(pending);
            pending = nullptr;
            newLineRequested = true;
        }
    }
    ARefCounted::release(pending);
    // The last line reaches to the segment's end even if its runs stop short of it, which keeps
    // lookups by end offset free of gaps between segments.
    if (lastInserted)
        lastInserted->setEnd(segment->fEnd, segment->textLength());
    return inserted;
}

// The margin counts on both sides and lineLeft on the left only. A frame from 0 to 500 with margin
// 10 and lineLeft 30 leaves 490 - 40 = 450. The result may be negative; breakLines raises it to 1.
int32_t ALineLayout::lineWidth()
{
    return fFrame.right - fMargin - (fFrame.left + fMargin + lineLeft());
}

// Aligns the runs, then sets the line's ascent, descent, right edge and end. Free space that is
// zero or negative moves nothing. The line's top, position and start index must be settled
// beforehand.
void ALineLayout::finishLine(ALine& line, int32_t top, int32_t free)
{
    int32_t ascent = fMinAscent;
    int32_t descent = fMinDescent;
    int32_t right = 0;
    int32_t end = line.fStartIndex;
    int32_t shift = 0;
    bool justify = false;
    const ATextStyle& style = line.fStyle->fStyle;
    // Bit 0x1 shifts the runs by half the free space, 0x4 by all of it, and 0x8 spreads it over
    // the stretchable places; the first that is set wins.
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
        // The last run has no successor and is left out of the count, so trailing blanks take no
        // share of the free space.
        if (justify && run->fNext)
            total = static_cast<int16_t>(total + run->stretchCount());
        end = run->fEndIndex;
        right = run->right();
        if (run->embeddedObject())
            line.fHasEmbedded = line.fHasSpecialRuns = 1;
        else if (run->hasBackground())
            line.fHasSpecialRuns = 1;
    }
    // A line without runs, or with runs of no height, borrows the metrics of the style sheet's
    // font 0, 0, with the leading added above the baseline. That needs a style sheet, hence the
    // assertion.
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
            // Each run first moves by all that was handed out before it, then may be stretched
            // itself.
            run->fMetrics.x += given;
            const int32_t count = run->stretchCount();
            if (count == 0)
                continue;
            sum = static_cast<int16_t>(sum + count);
            // The last run wasn't counted in total, so its places push sum past it and it is not
            // stretched. Shares come from running totals so that rounding loses nothing: 10 units
            // over three runs with one place each are due 3, 6 and 10, which gives 3, 3 and 4.
            if (sum <= total) {
                const int32_t due = static_cast<int32_t>(static_cast<int64_t>(sum) * free / total);
                run->setStretch(due - given);
                given = due;
            }
        }
        right += given;
    }
    // What is lacking to the minimum height goes below the baseline. With a minimum of 20, ascent
    // 10 and descent 4, the 6 extra make the descent 10, and fLineSpacing comes on top.
    const int32_t extra = std::max(fMinLineHeight - (ascent + descent), 0);
    line.setGeometry(top, ascent, descent + extra + fLineSpacing, right, line.fLeft);
    ASegment* segment = line.segment();
    // Turns the end's text index into a source position. Index 0 is the segment's start, and an
    // index at or past the text's length is its end, so that source characters behind the last
    // shown one are covered. Without a model the index is simply added to the start.
    int32_t position = segment->fStart;
    if (end >= segment->textLength())
        position = segment->fEnd;
    else if (end > 0)
        position = segment->fModel ? std::clamp(segment->sourceOffset(end), segment->fStart, segment->fEnd)
                                   : segment->fStart + end;
    line.setEnd(position, end);
}

// Draws the lines that meet the band from fromY up to but not including toY, each at its stored
// top plus shiftY. Scrolled painting passes -fScrollTop, so a line at 500 scrolled by 400 appears
// at 100; paintPage passes a page's own shift.
void ALineLayout::drawLines(int32_t shiftY, int32_t fromY, int32_t toY)
{
    AGraphicContext* context = current();
    if (!context)
        return;
    fDrawShift = shiftY;
    ALineDrawContext runs(this, ARect(fFrame.left, fromY, fFrame.right, toY));
    // From the line at the top of the band: lines are sorted by y.
    const int32_t first = std::max(lineIndexAtYLaidOut(fromY - shiftY - fFrame.top), 0);
    for (size_t i = static_cast<size_t>(first); i < fLines.size(); ++i) {
        const ALine* line = fLines[i].get();
        const int32_t top = line->fTop + shiftY;
        if (top >= toY) {
            if (isTiled())
                continue; // the next tile of the row may still start above
            break;
        }
        if (top + line->fHeight <= fromY)
            continue;
        drawLineBackground(*line);
        runs.setLine(APoint(line->fLeft, top + line->fAscent), fLines[i]);
        // Backgrounds of the whole line are drawn before any of its text, so that one run's
        // background can't cover its neighbour's characters. Embedded objects are placed in the
        // same pass, before the second loop draws them.
        if (line->fHasSpecialRuns)
            for (ADataRun* run = line->fFirstRun; run; run = run->fNext) {
                if (AEmbeddedObject* object = run->embeddedObject())
                    object->placeAt(runs.origin(), runs);
                run->drawBackground(runs);
            }
        for (ADataRun* run = line->fFirstRun; run; run = run->fNext)
            run->draw(runs);
        // The selection inverts what is already on the surface, so it has to come after the text.
        if ((fState & kHighlightDrawn) && fModel)
            drawLineSelection(*line, top);
    }
}

// Works in the segment's text indexes and inverts the overlap of the selection with each run. It
// uses the current context unchecked; drawLines has made sure of one before it calls.
void ALineLayout::drawLineSelection(const ALine& line, int32_t top)
{
    ASegment* segment = line.segment();
    if (segment->fModel != fModel)
        return; // a segment dropped by a change: the next layout brings the new one
    ARange selected;
    fModel->segmentSelection(selected, segment);
    const int32_t from = std::max(selected.start, 0);
    const int32_t to = std::min(selected.end, segment->textLength());
    if (from >= to)
        return;
    for (ADataRun* run = line.fFirstRun; run; run = run->fNext) {
        const int32_t a = std::max(from, run->fFirstIndex);
        const int32_t b = std::min(to, run->fEndIndex);
        if (a >= b)
            continue;
        if (auto* table = dynamic_cast<ATableRun*>(run)) {
            // In a table only the selected part of each cell's text shows selected.
            ARunContext context(this);
            table->drawSelection(context, ARange{a, b});
            continue;
        }
        const int32_t left = line.fLeft + run->x() + run->xOfIndex(a);
        // A selection that reaches the run's end takes the full run width; one that stops inside
        // is measured up to its index.
        const int32_t right = line.fLeft + run->x() + (b >= run->fEndIndex ? run->width() : run->xOfIndex(b));
        current()->invertRect(ARect(left, top, right, top + line.fHeight));
    }
}

void ALineLayout::drawSelection(bool)
{
    // The selection is drawn with the text: showing or hiding it draws the text again.
    invalidate();
}

void ALineLayout::paint(const ARect& rect)
{
    ensureLaidOut();
    drawLines(-fScrollTop, rect.top, rect.bottom);
    // The overlay comes last, over the text, and only with a context, because ATextList's
    // drawOverlay uses the current one without asking.
    if (current())
        drawOverlay(-fScrollTop);
}

APoint ALineLayout::lineOrigin(const ALine& line) const
{
    return APoint(line.fLeft, line.fTop - fScrollTop + line.fAscent);
}

// Tells an embedded object where it stands at the present scroll position. Do this before asking
// the object for a hit, an index or a caret rectangle, since those answers are in view
// coordinates.
void ALineLayout::placeRun(const ALine& line, ADataRun& run)
{
    if (AEmbeddedObject* object = run.embeddedObject()) {
        ARunContext context(this);
        object->placeAt(lineOrigin(line), context);
    }
}

// Takes a view point and searches the band without extending it. Lines are compared with the point
// plus fScrollTop, while embedded objects get the unscrolled point because placeRun puts them in
// view coordinates.
ALineHit ALineLayout::hitTest(const APoint& at)
{
    ensureLaidOut();
    const APoint point(at.h, at.v + fScrollTop);
    const bool tiled = isTiled();
    for (const auto& line : fLines) {
        if (point.v < line->fTop || point.v >= line->fTop + line->fHeight)
            continue;
        if (tiled && (point.h < line->fLeft || point.h >= line->fLeft + lineWidth()))
            continue;
        const int32_t x = point.h - line->fLeft;
        for (ADataRun* run = line->fFirstRun; run; run = run->fNext) {
            if (x < run->x() || x >= run->right())
                continue;
            if (AEmbeddedObject* object = run->embeddedObject()) {
                // Inside a table: the hit of the cell text under the point.
                placeRun(*line, *run);
                ALineHit hit;
                object->hitAt(hit, at);
                // A hit without a renderer means the object found nothing under the point; the run
                // itself is then reported below.
                if (hit.fRenderer)
                    return hit;
            }
            AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
            const int32_t index = run->indexAtX(x - run->x(), nullptr);
            delete lock;
            return ALineHit(this, point, run->fragment(), index, run, point);
        }
        // In a single column no other line can span this y, so the search ends. Tiled lines of the
        // same row may still hold the point.
        if (!tiled)
            break;
    }
    // No run lies under the point: the hit carries the renderer and the point, with neither
    // fragment nor run.
    return ALineHit(this, point, nullptr, 0, nullptr, point);
}

int16_t ALineLayout::hitPlace(AFragment* fragment, int16_t code)
{
    if (!fragment || code == 0)
        return 4;
    // The 0x7000 bits are tested first, so a fragment that has them gets this answer even when
    // linkKind() isn't 0.
    if (fragment->fLinkKind & 0x7000)
        return 5;
    if (fragment->linkKind() != 0)
        return 1;
    return (fTrackFlags & 0x2) ? 0 : 4;
}

void ALineLayout::trackFeedback(AHitTracker& tracker, bool inside)
{
    // The region is set once per press, while it is still empty. The pressed run is found by its
    // address, so if its lines have been broken anew since, nothing matches and the region stays
    // empty.
    if (!inside || !tracker.fHotRegion.isEmpty() || !tracker.fStartHit.fRun)
        return;
    // A release counts as a click over the line piece that was pressed.
    for (const auto& line : fLines)
        for (ADataRun* run = line->fFirstRun; run; run = run->fNext)
            if (run == tracker.fStartHit.fRun)
                tracker.fHotRegion.setRect(ARect(line->fLeft + run->x(), line->fTop,
                                                 line->fLeft + run->right(), line->fTop + line->fHeight));
}

int32_t ALineLayout::contentWidth()
{
    int32_t widest = 0;
    for (const auto& line : lines())
        widest = std::max(widest, line->fRight);
    // Adds to the widest line whatever the frame has beyond layoutWidth(). With a frame of 500, a
    // layout width of 480 and a widest line of 620 the result is 640.
    return (fFrame.right - fFrame.left) + widest - layoutWidth();
}

int32_t ALineLayout::contentHeight()
{
    if (lines().empty())
        return 0;
    return bandBottom() - bandTop();
}

void ALineLayout::layoutRange(ARange& out, const ARange& range, int32_t)
{
    // Forces a full pass even when the lines are up to date. The range is handed back as it came.
    fDirty = true;
    ensureLaidOut();
    out = range;
}

// Tops of pages of the given height, over the whole text. A line that wouldn't fit entirely opens
// the next page: with height 100 and lines of 30, the line from 90 to 120 does. A line taller than
// a page can't open a second page at its own top, as a new top must lie below the last one.
std::vector<int32_t> ALineLayout::pageTops(int32_t height)
{
    std::vector<int32_t> tops;
    for (const auto& line : lines()) {
        if (tops.empty() || (line->fTop + line->fHeight - tops.back() > height && line->fTop > tops.back()))
            tops.push_back(line->fTop);
    }
    return tops;
}

int32_t ALineLayout::pageCount(int16_t)
{
    return static_cast<int32_t>(pageTops(fFrame.bottom - fFrame.top).size());
}

void ALineLayout::paintPage(const ARect& rect, int32_t page, int16_t paint, int16_t, int16_t)
{
    // Pages are cut by the rectangle's height, while pageCount uses the frame's. Page numbers
    // agree when both are the same height.
    const std::vector<int32_t> tops = pageTops(rect.bottom - rect.top);
    if (!paint || page < 0 || page >= static_cast<int32_t>(tops.size()))
        return;
    const int32_t from = tops[static_cast<size_t>(page)];
    const int32_t to =
        page + 1 < static_cast<int32_t>(tops.size()) ? tops[static_cast<size_t>(page) + 1] : INT32_MAX;
    // Brings the page's first line to the rectangle's top and stops at the next page's first line.
    // With a page from 900 to 1750 and the rectangle at 50, the shift is -850 and drawing ends at
    // 900. The last page has no limit, and its INT32_MAX is passed on unshifted.
    const int32_t shift = rect.top - from;
    drawLines(shift, from + shift, to == INT32_MAX ? INT32_MAX : to + shift);
}

bool ALineLayout::hasPage(int32_t page, int16_t)
{
    return page >= 0 && page < pageCount(0);
}

// ----------------------------------------------------------------------- lookup

int32_t ALineLayout::textHeight() const
{
    return bandBottom();
}

// Lays out segments up or down until the band covers y, then looks the line up. y is relative to
// the frame top. If reaching the text's start moved the tops by 120, a y of 40 means 160
// afterwards; the fShifted difference adds that. Returns -1 for a layout without lines.
int32_t ALineLayout::bandIndexAtY(int32_t y)
{
    ensureLaidOut();
    const int32_t shifted = fShifted;
    while (!fLines.empty() && y >= bandBottom() && extendDownward() > 0) {
    }
    while (!fLines.empty() && y + (fShifted - shifted) < bandTop() && extendUpward() > 0) {
    }
    return lineIndexAtYLaidOut(y + (fShifted - shifted));
}

int32_t ALineLayout::lineIndexAtYLaidOut(int32_t y) const
{
    if (fLines.empty())
        return -1;
    y += fFrame.top;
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
    // Tops of 0, 20 and 40 and a y of 25: the first top beyond y has index 2, so the line is 1. A
    // y above the band gives its first line, one below it the last.
    return it == fLines.begin() ? 0 : static_cast<int32_t>(it - fLines.begin()) - 1;
}

int32_t ALineLayout::startOffsetAtY(int32_t y)
{
    const int32_t index = bandIndexAtY(y);
    return index < 0 ? 0 : lineStartOffset(*fLines[static_cast<size_t>(index)]);
}

// The index counts from the first line of the band and holds until lines are added above. An
// offset outside the text ends up at the first or last line, since the extending loops stop when
// nothing is left to add.
int32_t ALineLayout::bandIndexOfOffset(int32_t offset)
{
    ensureLaidOut();
    while (!fLines.empty() && offset >= lineEndOffset(*fLines.back()) && extendDownward() > 0) {
    }
    while (!fLines.empty() && offset < lineStartOffset(*fLines.front()) && extendUpward() > 0) {
    }
    return lineIndexOfOffsetLaidOut(offset);
}

int32_t ALineLayout::lineIndexAtY(int32_t y)
{
    ensureLaidOut();
    // Indexes that callers keep count from the text's first line, as lines() does.
    const int32_t shifted = fShifted;
    // Everything above the band is laid out first, which may move the tops; y is corrected by that
    // shift before the lookup.
    while (extendUpward() > 0) {
    }
    return bandIndexAtY(y + (fShifted - shifted));
}

int32_t ALineLayout::lineIndexOfOffset(int32_t offset)
{
    ensureLaidOut();
    while (extendUpward() > 0) {
    }
    return bandIndexOfOffset(offset);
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
        // Left of a run, as beside centred or right-aligned text, the run's first index is the
        // nearest.
        if (x < run->x())
            return run->fFirstIndex;
        int16_t leading = 0;
        return std::min(run->indexAtX(x - run->x(), &leading), line.fEndIndex);
    }
    // Past the last run: the line's end, before the trailing blanks that wrap.
    int32_t end = line.fEndIndex;
    // Stopping before the trailing blanks matters for a wrapped line: its end offset already
    // belongs to the next line, so a click right of the text would put the caret there. With no
    // run at all, both casts give null and the line's end stands.
    if (dynamic_cast<ASpaceRun*>(lastRun))
        end = std::min(end, lastRun->fFirstIndex);
    else if (auto* text = dynamic_cast<ATextRun*>(lastRun); text && !text->fSubstituteText)
        end = std::min(end, text->fFirstIndex + text->fLength);
    return end;
}

} // namespace

// One rectangle per line touched, in view coordinates; an empty or reversed range gives none. A
// rectangle can have zero width, for instance on an empty line.
std::vector<ARect> ALineLayout::rangeRects(const ARange& offsets)
{
    std::vector<ARect> rects;
    if (offsets.start >= offsets.end)
        return rects;
    ensureLaidOut();
    AWindowDisplayLock* lock = current() ? nullptr : new AWindowDisplayLock(fComponent, nullptr);
    const int32_t first = bandIndexOfOffset(offsets.start);
    for (size_t i = first < 0 ? fLines.size() : static_cast<size_t>(first);; ++i) {
        // A range running on past the laid-out lines lays out what it covers.
        if (i >= fLines.size() &&
            (fLines.empty() || lineEndOffset(*fLines.back()) >= offsets.end || extendDownward() == 0))
            break;
        const ALine& line = *fLines[i];
        const int32_t start = lineStartOffset(line);
        if (start >= offsets.end)
            break;
        // The first line starts at the range's start and the others at their own beginning. The
        // lower bound keeps the index on this line.
        const int32_t a =
            std::max(line.segment()->indexOfModelOffset(std::max(offsets.start, start)), line.fStartIndex);
        // A range that goes on past this line takes it up to its end, and the rectangle then
        // reaches the line's right edge instead of a measured index.
        const int32_t b = offsets.end >= lineEndOffset(line)
                              ? line.fEndIndex
                              : line.segment()->indexOfModelOffset(offsets.end);
        const int32_t left = xOfIndex(line, a);
        const int32_t right =
            b >= line.fEndIndex ? std::max(line.fLeft + line.fRight, left) : xOfIndex(line, b);
        rects.emplace_back(left, line.fTop - fScrollTop, right, line.fTop + line.fHeight - fScrollTop);
    }
    delete lock;
    return rects;
}

// Turns a view point into a model offset. Points above or below the text count for its first or
// last line, since bandIndexAtY always settles on a line when there is one.
int32_t ALineLayout::offsetAtPoint(const APoint& point)
{
    ensureLaidOut();
    const int32_t index = bandIndexAtY(point.v + fScrollTop - fFrame.top);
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
        // The table answers with a text index of the segment, which replaces the one found from
        // the line. A negative answer means no cell text there, and the line's result stays.
        if (inside >= 0)
            result = line.segment()->modelOffset(inside);
    }
    delete lock;
    return result;
}

// The left top of the caret place in view coordinates. Without lines it is the frame's corner
// moved in by the margin.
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
    return APoint(x, line.fTop - fScrollTop);
}

// Moves an offset by whole lines and keeps its x. At the text's edge, where there is no line to go
// to, it goes to the start of the line when moving up and to its end otherwise.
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
        // Lines added in front push the present one down. From index 2, moving by -5, a segment of
        // 10 lines makes the index 12 and the target 7.
        index += added;
    }
    const int32_t target = std::clamp(index + lines, 0, static_cast<int32_t>(fLines.size()) - 1);
    if (target == index)
        return lines < 0 ? lineStartOffset(*fLines[static_cast<size_t>(index)])
                         : lineEndOffset(*fLines[static_cast<size_t>(index)]);
    const APoint at = pointOfOffset(offset);
    const ALine& line = *fLines[static_cast<size_t>(target)];
    return offsetAtPoint(APoint(at.h, line.fTop - fScrollTop));
}

// Builds a hit for a text index on a line of the band. It measures, so the caller must have a
// context current, and at must be a valid index. The hit's point is in unscrolled line
// coordinates.
ALineHit ALineLayout::hitAtIndex(size_t at, int32_t index)
{
    const ALine& line = *fLines[at];
    if (!line.fFirstRun)
        return ALineHit();
    // The run holding the index; before the first run its start, past the last its end.
    ADataRun* holder = line.fFirstRun;
    if (index < holder->fFirstIndex)
        index = holder->fFirstIndex;
    for (ADataRun* run = line.fFirstRun; run; run = run->fNext)
        if (run->fFirstIndex <= index) {
            holder = run;
            if (index < run->fEndIndex)
                break;
        }
    // The end index of a run belongs to what follows it, so the largest index reported is one
    // less. A run without text reports its first index.
    index = std::clamp(index, holder->fFirstIndex, std::max(holder->fFirstIndex, holder->fEndIndex - 1));
    const APoint point(xOfIndex(line, index), line.fTop);
    return ALineHit(this, point, holder->fragment(), index, holder, point);
}

ALineHit ALineLayout::hitInRow(int32_t position, int32_t index)
{
    ensureLaidOut();
    // The line is looked up by position plus index. A negative index means that position alone
    // says where, and the index is worked out from it.
    const int32_t at = bandIndexOfOffset(position + std::max(index, 0));
    if (at < 0)
        return ALineHit();
    MeasureLock lock(fComponent);
    const ALine& line = *fLines[static_cast<size_t>(at)];
    return hitAtIndex(static_cast<size_t>(at),
                      index < 0 ? line.segment()->indexOfModelOffset(position) : index);
}

// The hit on the line step lines away, at x from the line's left; a negative x means the x of the
// position itself. One more segment is laid out when the target falls outside the band, which is
// enough for steps of one line.
ALineHit ALineLayout::hitNextTo(const ADocPosition& position, int32_t x, int32_t step)
{
    ensureLaidOut();
    int32_t at = bandIndexOfOffset(position.fPosition);
    if (at < 0)
        return ALineHit();
    MeasureLock lock(fComponent);
    const ALine& line = *fLines[static_cast<size_t>(at)];
    const int32_t h = x >= 0
                          ? line.fLeft + x
                          : xOfIndex(line, std::clamp(line.segment()->indexOfModelOffset(position.fPosition),
                                                      line.fStartIndex, line.fEndIndex));
    int32_t target = at + step;
    // At index 0 and step -1 the target is -1. If extendUpward adds 4 lines, it becomes 3, the new
    // line directly above the old first. Lines added below leave the indexes alone, so that case
    // needs no correction.
    if (target < 0)
        target += extendUpward();
    if (target >= static_cast<int32_t>(fLines.size()))
        extendDownward();
    if (target < 0 || target >= static_cast<int32_t>(fLines.size()))
        return ALineHit();
    const ALine& next = *fLines[static_cast<size_t>(target)];
    return hitAtIndex(static_cast<size_t>(target), indexOfX(next, h));
}

int32_t ALineLayout::lineOfPosition(int32_t position)
{
    ensureLaidOut();
    return bandIndexOfOffset(position);
}

int32_t ALineLayout::xInLine(int32_t at, int32_t position)
{
    // The index must come from lineOfPosition or a similar lookup with no lines added above since.
    // Neither this nor hitOnLine lays anything out; an index outside the band gives 0 here and an
    // empty hit there.
    if (at < 0 || at >= fLines.count())
        return 0;
    MeasureLock lock(fComponent);
    const ALine& line = *fLines[static_cast<size_t>(at)];
    const int32_t index =
        std::clamp(line.segment()->indexOfModelOffset(position), line.fStartIndex, line.fEndIndex);
    return xOfIndex(line, index) - line.fLeft;
}

ALineHit ALineLayout::hitOnLine(int32_t at, int32_t x)
{
    if (at < 0 || at >= fLines.count())
        return ALineHit();
    MeasureLock lock(fComponent);
    const ALine& line = *fLines[static_cast<size_t>(at)];
    return hitAtIndex(static_cast<size_t>(at), indexOfX(line, line.fLeft + x));
}

ALineHit ALineLayout::hitAbove(const ADocPosition& position, int32_t x)
{
    return hitNextTo(position, x, -1);
}

ALineHit ALineLayout::hitBelow(const ADocPosition& position, int32_t x)
{
    return hitNextTo(position, x, 1);
}

// ----------------------------------------------------------------------- scrolling

int32_t ALineLayout::topOffset()
{
    return startOffsetAtY(fScrollTop);
}

ARange ALineLayout::visibleRange()
{
    ensureLaidOut();
    if (fLines.empty())
        return ARange{0, 0};
    const int32_t first = bandIndexAtY(fScrollTop);
    int32_t last = bandIndexAtY(fScrollTop + frameHeight() - 1);
    // Only whole lines count at the bottom.
    const ALine& bottom = *fLines[static_cast<size_t>(last)];
    // A last line that is cut off by the frame is left out, unless it is also the first: a line
    // taller than the frame still gives a range.
    if (last > first && bottom.fTop + bottom.fHeight - fFrame.top > fScrollTop + frameHeight())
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
    // An empty layout keeps the defaults of Bar, so these are asked for only when there are lines.
    bar.max = scrollMax();
    bar.page = pageStep();
    bar.pos = scrollValue();
    return bar;
}

void ALineLayout::pushBar()
{
    if (!fScroller || !AScroller::sSetBar)
        return;
    const Bar bar = scrollBar();
    AScroller::Bar state;
    state.max = bar.max;
    state.page = bar.page;
    state.pos = bar.pos;
    AScroller::sSetBar(fScroller, 1, state);
}

// Scrolls so that the range shows. Bit 0x10 centres it, 0x20 puts it at the top, 0x40 at the
// bottom; with none of them it moves as little as possible. Bit 0x80 leaves a range that is fully
// shown alone, unless 0x8000 is set too.
void ALineLayout::revealRange(const ARange& offsets, int16_t flags)
{
    ensureLaidOut();
    // A range far from the laid-out lines: the frame is laid out there first.
    if (!fLines.empty() && (offsets.start >= lineEndOffset(*fLines.back()) + 4096 ||
                            offsets.start + 4096 < lineStartOffset(*fLines.front()))) {
        MeasureLock lock(fComponent);
        layoutAt(offsets.start);
        invalidate();
    }
    // An empty range is widened by one offset, as rangeRects gives nothing for it and there would
    // be no place to scroll to.
    const std::vector<ARect> rects =
        rangeRects(ARange{offsets.start, std::max(offsets.end, offsets.start + 1)});
    if (rects.empty())
        return;
    // In laid-out coordinates.
    const int32_t top = rects.front().top + fScrollTop - fFrame.top;
    const int32_t bottom = rects.back().bottom + fScrollTop - fFrame.top;
    const int32_t height = frameHeight();
    const bool shown = top >= fScrollTop && bottom <= fScrollTop + height;
    if ((flags & 0x80) && !(flags & 0x8000) && shown)
        return;
    // In the last case below, a range taller than the frame shows its beginning. With a height of
    // 300 and a range from 1000 to 1500, aligning the bottom gives 1200, and the smaller 1000 is
    // taken.
    int32_t target = fScrollTop;
    if (flags & 0x10)
        target = (top + bottom) / 2 - height / 2;
    else if (flags & 0x20)
        target = top;
    else if (flags & 0x40)
        target = bottom - height;
    else if (top < fScrollTop)
        target = top; // as little as possible
    else if (bottom > fScrollTop + height)
        target = std::min(bottom - height, top);
    scroll(2000, target - fScrollTop);
}

// ----------------------------------------------------------------------- relayout

bool ALineLayout::relayoutSegment(int32_t key)
{
    // Breaks one segment again without a full layout. False means nothing was replaced: a complete
    // layout is due anyway, no segment has this key, or its lines aren't in the band.
    if (fDirty || !fModel)
        return false;
    ASegment* found = fModel->segmentAt(key, true);
    if (!found)
        return false;
    ASegmentRef holder(found);
    ASegment* segment = holder.get();
    // The old lines of the segment (by its start key), replaced in place; a segment not
    // laid out is left to the next layout that reaches it.
    size_t first = 0;
    while (first < fLines.size() && fLines[first]->segment()->fStart < segment->fStart)
        ++first;
    size_t last = first;
    while (last < fLines.size() && fLines[last]->segment()->fStart == segment->fStart)
        ++last;
    if (first == last)
        return false;
    const int32_t top = fLines[first]->fTop;
    const int32_t oldBottom = fLines[last - 1]->fTop + fLines[last - 1]->fHeight;
    ALineArray made;
    int32_t bottom;
    {
        MeasureLock lock(fComponent);
        // The new lines are made apart and the old ones removed only afterwards, so the array
        // keeps its old content while breaking runs.
        bottom = appendLines(made, segment, top);
    }
    fLines.removeRange(static_cast<int32_t>(first), static_cast<int32_t>(last));
    for (int32_t i = 0; i < made.count(); ++i)
        fLines.insert(static_cast<int32_t>(first) + i, made[static_cast<size_t>(i)].get());
    // Lines below follow the change in height: three lines of 20 that become four move them down
    // by 20.
    const int32_t dy = bottom - oldBottom;
    for (size_t i = first + made.size(); i < fLines.size(); ++i)
        fLines[i]->fTop += dy;
    invalidate();
    return true;
}

// ----------------------------------------------------------------------- text object

namespace {

// The text objects whose caret blinks, by timer.
std::map<UINT_PTR, ATextList*>& blinking()
{
    static std::map<UINT_PTR, ATextList*> all;
    return all;
}

} // namespace

ATextList::~ATextList()
{
    // The timer callback finds this object through the map of blinking ones, so its entry must be
    // gone before the object is.
    stopBlinking();
}

void CALLBACK ATextList::blinkTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    // The timer has no window, so its id is the only way back to the object. An id that isn't
    // found belongs to a timer stopped after its message was queued.
    auto it = blinking().find(id);
    if (it == blinking().end())
        return;
    ATextList* self = it->second;
    if (!self->fModel || self->fModel->getSelectionRange().start != self->fModel->getSelectionRange().end) {
        // A selection hides the caret until the next click.
        self->stopBlinking();
        return;
    }
    // The clock says whether it shows: the caret's rectangle is drawn again.
    if (self->fComponent)
        self->fComponent->invalidateRect(self->caretRect());
}

void ATextList::startBlinking()
{
    // In phase with the click: each blink time after it the caret turns.
    stopBlinking();
    // SetTimer returns 0 on failure. Nothing is registered then, and the caret is redrawn only
    // when something else causes painting.
    fBlinkTimer = SetTimer(nullptr, 0, kBlinkTime, &ATextList::blinkTimer);
    if (fBlinkTimer)
        blinking()[fBlinkTimer] = this;
}

void ATextList::stopBlinking()
{
    // Does nothing when no timer runs, so it can be called at any time, as startBlinking does to
    // keep to one timer per object.
    if (!fBlinkTimer)
        return;
    KillTimer(nullptr, fBlinkTimer);
    blinking().erase(fBlinkTimer);
    fBlinkTimer = 0;
}

void ATextList::clickAt(const APoint& point, bool extend)
{
    const int32_t offset = offsetAtPoint(point);
    // This fAnchor is a plain offset, distinct from the range of the same name that ALineLayout's
    // layout sets. Extending leaves it and moves the caret: with the anchor at 20, a click at 12
    // selects 12 to 20 with the caret at 12.
    if (!extend)
        fAnchor = offset;
    fCaret = offset;
    // Restarts the blink phase, so the caret shows at once after a click.
    fCaretSince = GetTickCount();
    if (fModel)
        fModel->setSelectionRange(ARange{std::min(fAnchor, offset), std::max(fAnchor, offset)},
                                  reinterpret_cast<intptr_t>(this));
    if (fAnchor == offset && fModel)
        startBlinking();
    else
        stopBlinking();
    invalidate();
}

int16_t ATextList::hitPlace(AFragment* fragment, int16_t kind)
{
    if (!fragment || kind == 0)
        return 4;
    if (fragment->fLinkKind & 0x7000)
        return 5;
    // A link normally answers 1. It is passed over when fTrackFlags has 0x1 without 0x10, kind
    // lacks 0x8 and the fragment's fLinkKind has 0x8000; with 0x1 in kind the answer is then 2.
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
        fAnchor = 0;
        fCaret = fModel->modelLength();
        // A caret timer that is still running needs no stop here: its next tick sees the selection
        // and ends it.
        fModel->setSelectionRange(ARange{0, fCaret}, 0);
        invalidate();
    }
    return gNoChangeCommand;
}

std::vector<ARect> ATextList::selectionRects()
{
    if (!fModel)
        return {};
    return rangeRects(fModel->getSelectionRange());
}

bool ATextList::caretShown()
{
    if (fModel) {
        const ARange selected = fModel->getSelectionRange();
        if (selected.start != selected.end)
            return false;
    }
    // Counts whole blink times since the click and shows the caret in the even ones: during the
    // first it is on, during the second off.
    return ((GetTickCount() - fCaretSince) / kBlinkTime) % 2 == 0;
}

ARect ATextList::caretRect()
{
    const APoint at = pointOfOffset(fCaret);
    const int32_t index = bandIndexOfOffset(fCaret);
    // Inside a table: where the caret stands in its cell.
    if (index >= 0) {
        const ALine& line = *laidOutLines()[static_cast<size_t>(index)];
        const int32_t caret = line.segment()->indexOfModelOffset(fCaret);
        for (ADataRun* run = line.fFirstRun; run; run = run->fNext) {
            AEmbeddedObject* object = run->embeddedObject();
            // Strictly inside the object's indexes only. At either edge the caret stands beside
            // the object and takes the line's own place and height.
            if (!object || caret <= run->fFirstIndex || caret >= run->fEndIndex)
                continue;
            placeRun(line, *run);
            ARect rect;
            object->caretRectAt(rect, fFrame, ADocPosition(fCaret));
            // An empty rectangle means the object has no place for this caret; the search goes on
            // and the plain line caret is the fallback.
            if (rect.bottom > rect.top)
                return rect;
        }
    }
    // Without lines there is no height to take, so 12 is used.
    const int32_t height = index < 0 ? 12 : laidOutLines()[static_cast<size_t>(index)]->fHeight;
    return ARect(at.h, at.v, at.h + 1, at.v + height);
}

void ATextList::drawOverlay(int32_t)
{
    if (!caretShown())
        return;
    // A caret outside the laid-out lines is outside the frame too.
    const auto& band = laidOutLines();
    // Checked before caretRect is called, since that would lay out segments all the way to the
    // caret in the middle of painting.
    if (band.empty() || fCaret < lineStartOffset(*band.front()) || fCaret > lineEndOffset(*band.back()))
        return;
    current()->invertRect(caretRect());
}
