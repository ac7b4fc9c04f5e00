/*
 * Sets the x positions of a line's runs and closes each column by aligning it to a tab stop or
 * cutting it there. setStyle comes first: it turns the paragraph style's flags into the fields the
 * other methods read and drops the cached tab set. startLine then sets the pen, takeRun or
 * resumeRun brings in the runs, and endLine closes the last column. A tab run works back on the
 * builder: with a truncating tab set it closes the column before it, otherwise it may stay pending
 * and give up width as runs arrive.
 */
#include "document/lines/gbuild.h"

#include <memory>

#include "base/errors/berror.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/model/gstyles.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"

namespace {

constexpr char kEllipsisText[] = "\x85";

// A copy of a tab set whose positions are scaled by numerator / denominator.
ATabStops* scaledCopy(const ATabStops& stops, int32_t numerator, int32_t denominator, int32_t line)
{
    return checkAlloc(new ATabStops(stops, numerator, denominator), kGdatarunUnit, line);
}

} // namespace

ALineBuilder::ALineBuilder(ARenderer* renderer, ALineArray* lines) : ARunContext(renderer), fLines(lines) {}

ALineBuilder::~ALineBuilder()
{
    ARefCounted::release(fTabStops);
    ARefCounted::release(fStyle);
}

int32_t ALineBuilder::layoutWidth()
{
    return fOwner ? fOwner->layoutWidth() : 0;
}

void ALineBuilder::setStyle(AFragmentStyle* style)
{
    // The same style again keeps its flags and tab set and just resets the pen fields below. A
    // null style passes only while no style is set.
    if (style != fStyle) {
        ARefCounted::release(fTabStops);
        fTabStops = nullptr;
        if (!style)
            assertFailed(kGdatarunUnit, 95);
        ARefCounted::addRef(style);
        ARefCounted::release(fStyle);
        fStyle = style;
        const uint16_t flags = style->fStyle.fFlags;
        fHangingIndent = (flags & 0x0100) != 0;
        fStartAtFirstStop = (flags & 0x0800) != 0;
        fSequentialTabs = (flags & 0x8000) != 0;
        fWraps = !(flags & 0x0200);
        fJustified = (flags & 0x0008) != 0;
        fWrapSuspended = 0;
        if (fWraps && (flags & 0x0400)) {
            // getTabStops reads fStyle, so this has to follow the assignment above. Wrapping stays
            // suspended while a truncating set has its first stop inside the layout width;
            // alignSegment or startLine lifts it.
            ATabStops* stops = getTabStops();
            if (stops && stops->truncate() && stops->stopAt(0).fPosition < layoutWidth())
                fWrapSuspended = 1;
        }
    }
    fTabX = 0;
    fX = 0;
    fTabIndex = -1;
}

void ALineBuilder::startLine()
{
    // The first stop wins over the hanging indent. A hanging line starts at fTabX, the stop the
    // last tab reached: after a tab to 40, the next line starts at 40 until setStyle puts fTabX
    // back to 0.
    if (fStartAtFirstStop)
        fX = getTabStops()->stopAt(0).fPosition;
    else if (fHangingIndent)
        fX = fTabX;
    else
        fX = 0;
    fTabIndex = -1;
    fWrapSuspended = 0;
    fPendingTab = nullptr;
    fColumnStart = nullptr;
}

ATabStops* ALineBuilder::getTabStops()
{
    // Built on first use, then held with a reference until the style changes or the builder ends.
    // Percent positions are resolved before the device scaling: in a frame 400 wide, 25 becomes
    // 100, and a scaling of 3 to 2 then makes it 150.
    if (fTabStops)
        return fTabStops;
    if (!fOwner || !fStyle)
        assertFailed(kGdatarunUnit, 149);
    AStyleSheet* sheet = fOwner->fStyleSheet;
    ATabStops* stops = sheet ? sheet->getTabStops(fStyle->fStyle.fNumber) : nullptr;
    if (!stops)
        assertFailed(kGdatarunUnit, 152);
    // The set of the sheet is shared: copies are made only to change positions.
    std::unique_ptr<ATabStops, void (*)(ATabStops*)> percent(nullptr, [](ATabStops* s) { delete s; });
    ATabStops* result = stops;
    if (fOwner->fPercentTabs) {
        ADisplayComponent* component = fContext ? fContext->getOwner() : fOwner->fComponent;
        const int32_t width = component ? component->getFrame().right - component->getFrame().left : 0;
        percent.reset(scaledCopy(*stops, width, 100, 156));
        result = percent.get();
    }
    if (fScaled) {
        if (!fContext)
            assertFailed(kGdatarunUnit, 163);
        int device = 1;
        int logical = 1;
        if (fContext->getScaling(device, logical) && device != logical && logical != 0)
            result = scaledCopy(*result, device, logical, percent ? 168 : 173);
    }
    // When the percent copy is itself the result, the pointer must let go of it. When a device
    // copy was made from it, it is deleted on return.
    if (result == percent.get())
        percent.release();
    fTabStops = result;
    ARefCounted::addRef(fTabStops);
    return fTabStops;
}

ATabStop ALineBuilder::currentTabStop()
{
    // Index -1 means that no tab has been placed in this line yet.
    if (fTabIndex == -1 || !fStyle)
        return ATabStop(32, 0, 0, 0);
    return getTabStops()->stopAt(fTabIndex);
}

void ALineBuilder::notifyPendingTab(ADataRun* run)
{
    // A tab makes itself the pending one while it is measured or placed, and must not be told of
    // itself.
    if (fPendingTab && fPendingTab != run)
        fPendingTab->runAdded(*this, run);
}

void ALineBuilder::takeRun(ADataRun* run)
{
    if (run) {
        // Measured before the pending tab hears of it, because runAdded reads the run's width and
        // right edge.
        run->measure(*this);
        if (AFragment* fragment = run->fragment()) {
            int32_t style = (fragment->fFlags & 0x0001) ? fOwner->fSelectedBackStyle : -1;
            if (style == -1)
                style = fragment->fBackStyle;
            if (style > 0 && fOwner->fStyleSheet)
                run->fBackColor = fOwner->fStyleSheet->getColor(style);
        }
    }
    notifyPendingTab(run);
}

void ALineBuilder::resumeRun(ADataRun* run)
{
    // Unlike takeRun, this neither measures the run again nor touches its background colour.
    if (run)
        run->place(*this);
    notifyPendingTab(run);
}

int32_t ALineBuilder::alignToStop(ADataRun* stopRun, const ATabStop& stop)
{
    return alignSegment(stopRun, stop.fPosition, stop.fAlignment);
}

int32_t ALineBuilder::alignSegment(ADataRun* stopRun, int32_t target, int16_t kind)
{
    const int32_t x = fX;
    // The room between the pen and the stop. With target 100 and the pen at 60 it is 40: kind 4
    // shifts the column by 42, kind 1 by 22 and the others by 2. Without a column start nothing
    // moves and the pen is returned as it was.
    const int32_t free = target - x;
    int32_t result = x;
    if (free >= 0) {
        const int32_t shift = kind == 4 ? 2 + free : kind == 1 ? 2 + free / 2 : 2;
        if (fColumnStart && shift > 0) {
            for (ADataRun* run = fColumnStart; run && run != stopRun; run = run->fNext)
                run->fMetrics.x += shift;
            result = x + shift;
        }
    } else {
        // The column is too wide and ends at the target. If an ellipsis style is set, the cut
        // moves left by the width of the mark: a target of 100 and a mark of 12 cut at 88. A
        // column that starts at or past that point has no room for the mark and is cut at the
        // target itself.
        result = target;
        int32_t cut = target;
        bool ellipsis = false;
        if (fOwner->fEllipsisFontStyle != -1) {
            cut = target - ellipsisWidth();
            ellipsis = true;
            if (fColumnStart && fColumnStart->x() >= cut) {
                ellipsis = false;
                cut = target;
            }
        }
        ADataRun* kept = nullptr;
        ADataRun* run = fColumnStart;
        while (run && run != stopRun && run->right() <= cut) {
            kept = run;
            run = run->fNext;
        }
        // The run that crosses the cut is kept in part if it can be broken there; otherwise it is
        // emptied with the runs after it.
        if (run && run != stopRun && run->x() < cut && run->forceBreakAt(cut)) {
            run->fMetrics.width = cut - run->x();
            kept = run;
            run = run->fNext;
        }
        if (ellipsis && kept) {
            insertEllipsis(kept, cut);
            // Skips the mark just chained in after the kept run, or the loop below would empty it
            // too.
            run = kept->fNext->fNext;
        }
        for (; run && run != stopRun; run = run->fNext) {
            run->fMetrics.x = target;
            run->fMetrics.width = 0;
        }
    }
    // Wrapping resumes once the next stop no longer lies inside the layout width.
    if (fWrapSuspended) {
        ATabStops* stops = fStyle ? getTabStops() : nullptr;
        if (!(stops && stops->stopAt(fTabIndex + 1).fPosition < layoutWidth()))
            fWrapSuspended = 0;
    }
    return result;
}

void ALineBuilder::endLine(int32_t layoutWidth)
{
    ATabStops* stops = fStyle ? getTabStops() : nullptr;
    // No tab follows the last column, so it is closed here against the next stop. A null stop run
    // lets alignSegment go to the end of the chain.
    if (fTabIndex != -1 && fColumnStart && stops && stops->truncate()) {
        if (currentTabStop().fPosition >= fX)
            return;
        fTabIndex = stops->nextStopIndex(fX, fTabIndex);
        ATabStop stop = stops->stopAt(fTabIndex);
        // With an ellipsis style, a stop beyond the layout width is pulled in to it, so the text
        // is cut at the edge.
        if (fOwner->fEllipsisFontStyle != -1 && stop.fPosition > layoutWidth)
            stop.fPosition = layoutWidth;
        fX = alignToStop(nullptr, stop);
    } else if (fColumnStart && fOwner->fEllipsisFontStyle != -1 && fX > layoutWidth) {
        fX = alignToStop(nullptr, ATabStop(layoutWidth, 0, 0, 0));
    }
}

int32_t ALineBuilder::ellipsisWidth()
{
    AStyleSheet* sheet = fOwner->fStyleSheet;
    AFontObject* font = sheet ? sheet->getFont(fOwner->fEllipsisFontStyle, 0) : nullptr;
    // Without a font the mark takes only its margin.
    const int32_t text = font ? font->fFont.body()->measureWidth(kEllipsisText, 1, nullptr) : 0;
    return text + 5;
}

void ALineBuilder::insertEllipsis(ADataRun* run, int32_t x)
{
    if (!run)
        assertFailed(kGdatarunUnit, 360);
    // The range is empty and sits at the end of the kept run, so the mark stands for no characters
    // of the text.
    auto* ellipsis = checkAlloc(new AEllipsisRun(run->fragment(), ARange{run->fEndIndex, run->fEndIndex}),
                                kGdatarunUnit, 363);
    ellipsis->fNext = run->fNext;
    run->fNext = ellipsis;
    ellipsis->measure(*this);
    // Set after measure, so that the mark stands at the cut whatever position measuring gave it.
    ellipsis->fMetrics.x = x;
}

// ----------------------------------------------------------------------- ATabRun

ATabRun::ATabRun(AFragment* fragment, const ARange& indexes) : AStyledRun(fragment, indexes)
{
    if (indexes.end - indexes.start != 1)
        assertFailed(kGdatarunUnit, 1102);
}

void ATabRun::measure(ALineBuilder& builder)
{
    setFont(builder.fOwner, 0);
    if (!fFont)
        assertFailed(kGdatarunUnit, 1115);
    const AFontMetrics m = fFont->fFont.body()->getMetrics();
    fMetrics = ARunMetrics(APoint(0, m.ascent + m.descent + m.leading), builder.fX, m.ascent + m.leading);
    place(builder);
}

void ATabRun::place(ALineBuilder& builder)
{
    ATabStops* stops = builder.getTabStops();
    int32_t x = builder.fX;
    const int32_t previous = builder.fTabIndex;
    // Sequential tabs in a set that does not truncate take the next stop by count, even one left
    // of the pen; otherwise the stop is looked up from the pen position.
    const int32_t index =
        builder.fSequentialTabs && !stops->truncate() ? previous + 1 : stops->nextStopIndex(x, previous);
    fTabStop = stops->stopAt(index);
    builder.fTabX = fTabStop.fPosition;
    builder.fTabIndex = index;
    if (stops->truncate()) {
        // The column before this tab is aligned while fColumnStart still names it; only then does
        // the tab become the start of the next one.
        x = builder.alignToStop(this, fTabStop);
        builder.fX = x;
        builder.fColumnStart = this;
    } else {
        builder.fPendingTab = fTabStop.fAlignment == 4 || fTabStop.fAlignment == 1 ? this : nullptr;
    }
    fMetrics.x = x;
    fMetrics.width = fTabStop.fPosition - x;
    // A sequential stop can lie left of the pen, and the tab then takes no width.
    if (builder.fSequentialTabs && fMetrics.width < 0)
        fMetrics.width = 0;
}

void ATabRun::runAdded(ALineBuilder& builder, ADataRun* run)
{
    const int32_t w = fMetrics.width;
    if (w <= 0 || !run)
        return;
    // How much of the tab the new run uses up. Take a tab from 60 to a stop at 100 and a run 20
    // wide placed at 100. Alignment 4 gives 20, and the run ends at 100. Alignment 1 gives (120 +
    // 100) / 2 - 100 = 10, and the run lies from 90 to 110, centred on the stop.
    int32_t amount = 0;
    if (fTabStop.fAlignment == 4)
        amount = run->width();
    else if (fTabStop.fAlignment == 1)
        amount = ((run->right() + (fMetrics.x + w)) >> 1) - fTabStop.fPosition;
    // Once the tab has no width left, further text grows to the right.
    amount = std::min(amount, w);
    if (amount <= 0)
        return;
    fMetrics.width -= amount;
    // The new run is not chained yet while the builder takes it.
    bool moved = false;
    for (ADataRun* r = fNext; r && !moved; r = r->fNext) {
        r->fMetrics.x -= amount;
        moved = r == run;
    }
    if (!moved)
        run->fMetrics.x -= amount;
    builder.fX = run->x();
}

int16_t ATabRun::breakAt(int32_t x)
{
    // A break at or after the tab's left edge succeeds and collapses the tab to no width.
    if (x < fMetrics.x)
        return 0;
    fMetrics.width = 0;
    return 1;
}
