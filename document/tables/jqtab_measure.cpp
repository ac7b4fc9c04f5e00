// Measuring a table run: column widths, row heights, spans, the table's size and the
// origin of every cell, with a dump of the layout after each step on the level-9 stream.
#include <algorithm>

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "document/lines/gbuild.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab_run.h"
#include "framework/drawing/fgrdisp.h"

namespace {

// A whole table stays within this many units each way, so that the lines below it keep
// their coordinates in range.
constexpr int64_t kMaxTableExtent = 1 << 24;

// Turns the width and height specifications of the cells into sizes and origins, with the table's
// corner at 0,0 until it is placed on a line. An automatic table measures its cells first and fits
// the columns to them; one with a given width settles its columns first, so that the texts break
// in them. Both ways then share the same closing steps: size, origins, spans, placing. The steps
// hand results on through the slots and fColWidths and overwrite them in place, so their order
// matters.
int32_t clampExtent(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, -kMaxTableExtent, kMaxTableExtent));
}

// length x percent / 100, rounded half away from zero, in 64 bits.
int32_t measuredPercentOf(int32_t length, int32_t percent)
{
    // The percentage is limited first, and the length may be negative: 50 percent of -100 is
    // (-5000 - 50) / 100 = -50.
    const int64_t product = static_cast<int64_t>(length) * std::clamp(percent, 0, 100000);
    return clampExtent(product >= 0 ? (product + 50) / 100 : (product - 50) / 100);
}

} // namespace

// Lengths change only in a scaled context: with a device to logical ratio of 2 to 1, a gap of 3
// becomes 6. The horizontal ratio is used for gaps in both directions.
int32_t ATableRun::scaleLength(int32_t value, ARunContext& context) const
{
    if (!context.fScaled)
        return value;
    if (!context.fContext)
        assertFailed("jqtab", 2206);
    int device = 1;
    int logical = 1;
    if (context.fContext->getScaling(device, logical) && device != logical && logical != 0)
        return mulDivRound(value, device, logical);
    return value;
}

void ATableRun::measure(ALineBuilder& context)
{
    // The width the text object's lines have.
    auto* text = dynamic_cast<ALineLayout*>(context.fOwner);
    // Without a line layout as owner, or with a line starting past its end, no width is available
    // and the result is 0.
    const int32_t available = text ? std::max(text->layoutWidth() - text->lineLeft(), 0) : 0;
    fTableWidth = fTable->tableWidth(available);
    if (fTable->fWidthMode == 3 && fTableWidth > 0 && fColCount > 0) {
        // The frame's gaps and its last unit come on top of the columns' share: a share that
        // leaves them no room would push the table's right side past the line's end.
        const int32_t gap = fTable->fFrameKind < 1 ? 0 : scaleLength(fTable->fFrameKind, context);
        // With 3 columns, a gap of 2 and 400 available, 400 - 4 × 2 - 1 = 391 is left for the
        // columns; computeSize adds the same 9 again and arrives at 400.
        const int64_t room =
            static_cast<int64_t>(available) - (static_cast<int64_t>(fColCount) + 1) * gap - 1;
        if (fTableWidth > room)
            fTableWidth = clampExtent(std::max<int64_t>(room, 1));
    }
    // computeColWidth starts from these values, so those of an earlier measuring would keep
    // columns too wide.
    std::fill(fColWidths.begin(), fColWidths.end(), 0);
    if (fRowCount <= 0 || fColCount <= 0) {
        // Rows without cells, or nothing at all: an empty table of one unit, no cells.
        fMetrics.width = fMetrics.height = 1;
        fBounds = ARect(0, 0, 1, 1);
        fColEdges.clear();
        fRowEdges.clear();
        fOffsetX = context.fX;
        fMetrics.ascent = 0;
        fMetrics.x = context.fX;
        return;
    }
    if (measuresAutomatically()) {
        // Spans are left out here: no column has its final width yet that could be added up.
        firstMeasure(context, false);
        computeRowHeight();
        dumpLayout("After computeRowHeight", false, true);
        computeColWidth();
        dumpLayout("After computeColWidth", false, true);
    } else {
        clearSpanWidths();
        setGivenWidths(context);
        computeColWidth();
        dumpLayout("After ComputeColWidth", false, true);
        completeColWidth();
        dumpLayout("After completeColWidth", false, true);
        // After the columns are complete, so that a text is laid out in the width it will have,
        // spans included.
        firstMeasure(context, true);
        dumpLayout("After firstMeasure", false, true);
        computeRowHeight();
        dumpLayout("After computeRowHeight", false, true);
    }
    // The measuring may have left a spanning cell with the sum of its columns, and covered slots
    // with 0. Clearing the former and running computeColWidth puts every slot back to one column's
    // width, as the next steps need.
    clearSpanWidths();
    computeColWidth();
    dumpLayout("After computeColWidth", false, true);
    // Size and origins come before the spans are extended, because both add up slots that must
    // still hold one column and one row apiece.
    computeSize(context);
    computeOrgs(context);
    dumpLayout("After compute Orgs", true, false);
    extendSpans(context);
    dumpLayout("After Extend Span", true, true);
    // Last, as the text frames are taken from the final origins and extended sizes.
    placeCells(context);
    fOffsetX = context.fX;
    // Three quarters of the height stand above the baseline: a table 100 high has an ascent of 75.
    fMetrics.ascent = fMetrics.height * 3 / 4;
    fMetrics.x = context.fX;
}

bool ATableRun::measuresAutomatically() const
{
    // A fixed or percent table with nothing to fill is measured as automatic.
    return fTable->fWidthMode == 1 || fTableWidth == 0;
}

void ATableRun::firstMeasure(ARunContext& context, bool withSpans)
{
    forEachCell([&](ATableSlot* slot, int16_t r, int16_t c) {
        // Must come before measure, which breaks the text in the slot's present width.
        if (withSpans)
            extendSpan(slot, r, c, context);
        slot->measure(context);
        if (withSpans && slot->fCell->fRowSpan > 0)
            splitRowSpanHeight(slot, r, c);
    });
}

// Adds the covered slots to whatever the origin holds and then empties them. Before it runs again
// the slots must be back to single columns and rows, or the sizes would be wrong. Covered slots
// also learn their origin, which is how a hit on them finds the cell.
void ATableRun::extendSpan(ATableSlot* origin, int16_t row, int16_t column, ARunContext& context)
{
    const int32_t gap = fTable->fFrameKind < 0 ? 0 : scaleLength(fTable->fFrameKind, context);
    const int32_t rows = origin->fCell->fRowSpan;
    const int32_t cols = origin->fCell->fColSpan;
    // Positions past the last row or column have no slot: the span ends with the table.
    const int32_t lastRow = std::min<int32_t>(row + rows, fRowCount);
    const int32_t lastCol = std::min<int32_t>(column + cols, fColCount);
    for (int32_t r = row + 1; rows > 1 && r < lastRow; ++r) {
        ATableSlot* slot = fSlots.existing(static_cast<int16_t>(r), column);
        if (slot == origin)
            continue;
        // The gap between joined cells becomes part of the span: heights 20 and 30 with a gap of 2
        // make 52.
        origin->fHeight = clampExtent(static_cast<int64_t>(origin->fHeight) + gap + slot->fHeight);
        slot->fWidth = slot->fHeight = 0;
        slot->fSpanOrigin = origin;
    }
    for (int32_t c = column + 1; cols > 1 && c < lastCol; ++c) {
        ATableSlot* slot = fSlots.existing(row, static_cast<int16_t>(c));
        if (slot == origin)
            continue;
        // Widths come from the origin's own row, as heights come from its own column.
        origin->fWidth = clampExtent(static_cast<int64_t>(origin->fWidth) + gap + slot->fWidth);
        slot->fWidth = slot->fHeight = 0;
        slot->fSpanOrigin = origin;
    }
    // The rest of the rectangle is only emptied and linked; its sizes are already counted through
    // the first row and column.
    if (rows > 1 && cols > 1)
        for (int32_t r = row + 1; r < lastRow; ++r)
            for (int32_t c = column + 1; c < lastCol; ++c) {
                ATableSlot* slot = fSlots.existing(static_cast<int16_t>(r), static_cast<int16_t>(c));
                slot->fWidth = slot->fHeight = 0;
                slot->fSpanOrigin = origin;
            }
}

// Spreads the measured height over the rows, so that the first row need not hold all of it: 90
// over 3 rows gives 30 each, and a remainder is dropped. The caller makes sure that the span is
// above 0. Rows past the table's end get no share.
void ATableRun::splitRowSpanHeight(ATableSlot* origin, int16_t row, int16_t column)
{
    const int32_t span = origin->fCell->fRowSpan;
    const auto share = static_cast<int16_t>(origin->fHeight / span);
    origin->fHeight = share;
    for (int32_t r = row + 1; r < row + span && r < fRowCount; ++r)
        fSlots.existing(static_cast<int16_t>(r), column)->fHeight = share;
}

// Raises the slots of a row to its tallest one. computeSize and computeOrgs rely on this when they
// read a row's height from the last column alone.
void ATableRun::computeRowHeight()
{
    for (int16_t r = 0; r < fRowCount; ++r) {
        int32_t height = 0;
        for (int16_t c = 0; c < fColCount; ++c)
            height = std::max(height, fSlots.existing(r, c)->fHeight);
        for (int16_t c = 0; c < fColCount; ++c) {
            ATableSlot* slot = fSlots.existing(r, c);
            slot->fHeight = std::max(slot->fHeight, height);
        }
    }
}

void ATableRun::computeColWidth()
{
    for (int16_t c = 0; c < fColCount; ++c) {
        // Starting from the stored width, a column without pictures can grow over repeated calls
        // but not shrink.
        int32_t width = fColWidths[static_cast<size_t>(c)];
        bool picture = false;
        for (int16_t r = 0; r < fRowCount; ++r) {
            ATableSlot* slot = fSlots.existing(r, c);
            if (slot->fCell->fPicture.length() > 0) {
                // A picture sets the width instead of taking part in the maximum, and the last one
                // in the column decides: a text of 120, a picture of 80 and a text of 200 give 80.
                width = slot->fWidth;
                picture = true;
            } else if (!picture) {
                width = std::max(width, slot->fWidth);
            }
        }
        fColWidths[static_cast<size_t>(c)] = width;
        for (int16_t r = 0; r < fRowCount; ++r) {
            ATableSlot* slot = fSlots.existing(r, c);
            // Beside a picture wider slots are cut back too; otherwise only narrower ones are
            // raised. Either way the column ends up uniform.
            if (picture || slot->fWidth < width)
                slot->fWidth = width;
        }
    }
}

void ATableRun::completeColWidth()
{
    int64_t sum = 0;
    int32_t unsized = 0;
    for (int32_t& width : fColWidths) {
        if (width != 0) {
            sum += width;
        } else {
            // Marks a column without a width, so that the second loop can tell it from one that is
            // sized.
            width = -1;
            ++unsized;
        }
    }
    if (sum < fTableWidth && unsized > 0) {
        // A table of 400 with columns of 150, 0 and 0 gives the two open ones 125 each. When the
        // sized columns already fill the table, nothing is shared out.
        const auto share = static_cast<int32_t>((fTableWidth - sum) / unsized);
        for (int32_t& width : fColWidths)
            if (width == -1)
                width = share;
    }
    // Carries the shares from the column list into the slots.
    computeColWidth();
}

void ATableRun::clearSpanWidths()
{
    forEachCell([](ATableSlot* slot, int16_t, int16_t) {
        // Keeps a span's width from being charged to its first column. The slot gets that column's
        // width back from the next computeColWidth.
        if (slot->fCell->fColSpan > 0)
            slot->fWidth = 0;
    });
}

void ATableRun::setGivenWidths(ARunContext& context)
{
    for (int16_t r = 0; r < fRowCount; ++r) {
        int32_t remaining = fTableWidth;
        for (int16_t c = 0; c < fColCount; ++c) {
            ATableSlot* slot = fSlots.existing(r, c);
            if (slot->fCell->fJoined || slot->fCell->fWidthSpec >= 0)
                continue;
            // Negated in 64 bits and limited before scaling, so an extreme specification cannot
            // overflow.
            const int32_t fixed =
                std::min<int64_t>(-static_cast<int64_t>(slot->fCell->fWidthSpec), kMaxTableLength);
            slot->fWidth = slot->toDevice(APoint(fixed, 0), context).h;
            remaining = clampExtent(static_cast<int64_t>(remaining) - slot->fWidth);
        }
        // A second pass, since a fixed cell may stand to the right of a percentage and must be
        // taken off first. In a table of 400 with a cell of -100, 50 percent is 150. Percentages
        // are not taken off one another, and cells without a specification are left for
        // completeColWidth.
        for (int16_t c = 0; c < fColCount; ++c) {
            ATableSlot* slot = fSlots.existing(r, c);
            if (!slot->fCell->fJoined && slot->fCell->fWidthSpec > 0)
                slot->fWidth = measuredPercentOf(remaining, slot->fCell->fWidthSpec);
        }
    }
}

void ATableRun::computeSize(ARunContext& context)
{
    const int32_t gap = fTable->fFrameKind < 1 ? 0 : scaleLength(fTable->fFrameKind, context);
    int64_t width = 0;
    int64_t height = 0;
    for (int16_t r = 0; r < fRowCount; ++r) {
        // Begun again for each row, so the last row's sum is kept; the rows agree because
        // computeColWidth made the columns uniform.
        width = 0;
        for (int16_t c = 0; c < fColCount; ++c)
            width += gap + fSlots.existing(r, c)->fWidth;
        height += gap + fSlots.existing(r, fColCount - 1)->fHeight;
    }
    // There is one gap more than there are columns, and one unit for the closing frame line: 100
    // and 80 with a gap of 2 make 6 + 180 + 1 = 187.
    fMetrics.width = clampExtent(width + gap + 1);
    fMetrics.height = clampExtent(height + gap + 1);
    fBounds = ARect(0, 0, fMetrics.width, fMetrics.height);
}

void ATableRun::computeOrgs(ARunContext& context)
{
    const int32_t gap = fTable->fFrameKind < 0 ? 0 : scaleLength(fTable->fFrameKind, context);
    fColEdges.clear();
    fRowEdges.clear();
    int64_t y = gap;
    for (int16_t r = 0; r < fRowCount; ++r) {
        int64_t x = gap;
        for (int16_t c = 0; c < fColCount; ++c) {
            ATableSlot* slot = fSlots.existing(r, c);
            slot->fX = clampExtent(x);
            slot->fY = clampExtent(y);
            // x now stands where the next column starts. Columns of 100 and 80 with a gap of 2
            // begin at 2 and 104, and the edges are 104 and 186, so slotAtPoint counts a gap to
            // the column on its left.
            x = clampExtent(x + gap + slot->fWidth);
            // One row is enough for the edges, as the columns are equally wide in all of them.
            if (r == 0)
                fColEdges.push_back(static_cast<int32_t>(x));
        }
        if (fColCount > 0)
            y = clampExtent(y + gap + fSlots.existing(r, fColCount - 1)->fHeight);
        fRowEdges.push_back(static_cast<int32_t>(y));
    }
}

void ATableRun::extendSpans(ARunContext& context)
{
    forEachCell([&](ATableSlot* slot, int16_t r, int16_t c) { extendSpan(slot, r, c, context); });
}

void ATableRun::placeCells(ARunContext& context)
{
    forEachCell([&](ATableSlot* slot, int16_t, int16_t) { slot->place(context); });
}

void ATableRun::dumpLayout(const char* title, bool showOrigins, bool showSizes)
{
    // Checked before the stream is fetched, so a measuring at a lower trace level pays only for
    // this test.
    if (traceGetLevel() < 9)
        return;
    ATraceStream& out = errorStream(9);
    out << "Jqtab :" << title << "\n";
    for (int16_t r = 0; r < fRowCount; ++r) {
        for (int16_t c = 0; c < fColCount; ++c) {
            ATableSlot* slot = fSlots.existing(r, c);
            if (showOrigins)
                out << static_cast<int>(slot->fX) << "," << static_cast<int>(slot->fY) << ":";
            if (showSizes)
                out << static_cast<int>(slot->fWidth) << "," << static_cast<int>(slot->fHeight) << "\t";
        }
        out << "\n";
    }
    out << "\n";
}
