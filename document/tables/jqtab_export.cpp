// Export of a table to a writer that takes tables: the table record, the width of every
// column, then rows and cells with their spans and outer borders.
#include <algorithm>
#include <climits>

#include "base/errors/berror.h"
#include "document/export/gexport.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/tables/jqtab.h"
#include "framework/drawing/fgrdisp.h"

namespace {

// Writes a table as nested begin and end calls for table, rows and cells, or falls back to the
// plain fragment export when the writer takes no tables. Column widths for the whole grid are
// settled before the first row, because a cell record carries its right edge as a running sum of
// them. A cell spanning rows is written again in the rows it reaches, remembered per column in the
// working arrays. Columns whose cells give no width are measured with a temporary text or share
// what the row has left.
int32_t clampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// value × numerator / denominator, in 64 bits, rounded half away from zero.
int32_t scaled(int64_t value, int64_t numerator, int64_t denominator)
{
    const int64_t product = value * numerator;
    // Half the denominator is added to the magnitude, and the sign comes back afterwards: -25 × 10
    // / 100 becomes (250 + 50) / 100 = 3, then -3. The denominator must be positive.
    const int64_t magnitude = (product < 0 ? -product : product) + denominator / 2;
    const int64_t quotient = magnitude / denominator;
    return clampToInt32(product < 0 ? -quotient : quotient);
}

int32_t percentOf(int32_t base, int32_t percent)
{
    return scaled(base, percent, 100);
}

// The context being drawn or measured with, when one is.
AGraphicContext* activeContext()
{
    AGraphicContext* context = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    return context && context->getKind() != 0 ? context : nullptr;
}

// The working arrays of one export; released whichever way the export ends.
struct ExportArrays
{
    ATableIntArray widths;
    // Per column, the cell whose row span is running down it, or null. The cells belong to the
    // grid, and the start row of the same column counts only while this is set.
    AArray<ATableCellSpec*> covering{nullptr};
    ATableIntArray startRows;
};

} // namespace

void ATableCellSpec::fillExportInfo(AExportCell& record, const AExportRow& row, int32_t rightEdge,
                                    int16_t firstInRow) const
{
    // The record is assigned anew, which drops the outer borders and span row that exportTo set
    // for the cell before; exportTo must therefore add its own after this call.
    record = AExportCell(row, fRowSpan, fColSpan, rightEdge, firstInRow);
    // The sign goes along unchanged: negative is a fixed width, positive a percentage, 0 none
    // given.
    record.width = fWidthSpec;
    // The whole value: an RGB colour cut to 16 bits would become another colour number.
    record.background = fBackColor;
    record.borders = fBorders;
    record.verticalAlign = fVAlign;
    record.height = fHeightSpec;
    record.cellBorderColour = fBorderColor;
    record.borderWidth = fBorderWidth;
    record.titleMark = fTitle;
    record.image = fPicture.text();
    record.imageByName = fPictureByName;
    record.imageFit = fStretch;
}

AExportTable& ATableFragment::fillTableInfo(AExportTable& info) const
{
    info = AExportTable(fRowCount, fColCount);
    info.widthMode = fWidthMode;
    info.width = fWidth;
    // This field takes the horizontal padding; the frame itself travels in frameKind and
    // frameSides.
    info.frameValue = fPaddingX;
    info.paddingY = fPaddingY;
    info.frameKind = fFrameKind;
    info.defaultColour = fDefaultColour;
    info.separator = fSeparator;
    info.frameSides = fFrameSides;
    info.borderColour = fBorderColour;
    return info;
}

AExportRow ATableFragment::makeRowInfo(int16_t row) const
{
    AExportTable table(0, 0);
    fillTableInfo(table);
    return AExportRow(table, row == 0 ? 1 : 0);
}

int32_t ATableFragment::naturalWidth(ATableCellSpec* cell, const AExportContext& context)
{
    AGraphicContext* active = activeContext();
    ADisplayComponent* component = context.fView;
    // Without a view in the export context, the owner of the active drawing context serves for
    // measuring.
    if (!component && active)
        component = active->getOwner();
    // Nothing to measure with: the cell takes its share of what the row leaves.
    if (!component || !cell->fModel)
        return 0;
    // Made with an empty frame, so that setting its model asks for no repaint of the view.
    auto* measure = checkAlloc(new ("jqtab", 1021) ATextList(component, ARect(), nullptr), "jqtab", 1021);
    ARefCounted::addRef(measure);
    // Called on both ways out, as the text is held by a plain counted reference. The frame is
    // emptied before the model is dropped, so that this asks for no repaint either.
    const auto release = [measure] {
        measure->setFrame(ARect(), false);
        measure->setModel(nullptr);
        ARefCounted::release(measure);
    };
    int32_t widest = 0;
    try {
        if (context.fStyleSheet)
            measure->setStyleSheet(context.fStyleSheet);
        measure->setPictureResolver(context.fPictureResolver);
        measure->setModel(cell->fModel);
        // Set after the model, and wide enough that ordinary lines do not wrap: the widest line is
        // the answer.
        measure->setFrame(ARect(0, 0, 10000, 10000), false);
        // One line per line of the text, laid out flush left.
        measure->fTextStyle.fFlags |= 0x200;
        measure->fState |= 0x40;
        if (active) {
            widest = measure->getContentWidth();
        } else {
            // With no active context there is nothing to measure in, so the component's display is
            // locked for the length of the call.
            AMeasureDisplayLock lock(component);
            widest = measure->getContentWidth();
        }
    } catch (...) {
        release();
        throw;
    }
    release();
    // A tenth is added to the measured width, then the padding of both sides: 200 with a padding
    // of 4 gives 220 + 8 = 228.
    return clampToInt32(static_cast<int64_t>(scaled(widest, 1100, 1000)) +
                        2 * static_cast<int64_t>(fPaddingX));
}

void ATableFragment::exportColumnWidths(ATableIntArray& widths, int32_t table, const AExportContext& context)
{
    const int32_t available = context.fTextWidth > 0 ? context.fTextWidth : 451;
    for (int16_t r = 0; r < fRowCount; ++r) {
        // A table width of 0 means none was given; the text width takes its place.
        const int32_t row = table != 0 ? table : available;
        // Fixed cells come off the base of the row's percentages.
        int64_t fixed = 0;
        for (int16_t c = 0; c < fColCount; ++c) {
            ATableCellSpec* node = fGrid.slot(r, c);
            if (!node)
                assertFailed("jqtab", 987);
            // Subtracting the negative specification adds its size. In a row of 451 with a cell of
            // -120 the base is 331, and a 50 percent cell then needs 166. Fixed cells that span
            // columns count here, though they size no column below.
            if (!node->fJoined && node->fWidthSpec < 0)
                fixed -= node->fWidthSpec;
        }
        const int32_t base = clampToInt32(row - fixed);
        for (int16_t c = 0; c < fColCount; ++c) {
            ATableCellSpec* node = fGrid.slot(r, c);
            if (!node)
                assertFailed("jqtab", 1000);
            // The width of such a cell belongs to several columns, so it may not widen the first
            // of them.
            if (node->fJoined || node->fColSpan > 1)
                continue;
            int32_t need;
            if (node->fWidthSpec > 0)
                need = percentOf(base, node->fWidthSpec);
            else if (node->fWidthSpec < 0)
                need = clampToInt32(-static_cast<int64_t>(node->fWidthSpec));
            else
                need = naturalWidth(node, context);
            // A column ends up with the largest need found in any row, since the array is carried
            // from row to row.
            if (need > widths.at(c))
                widths.at(c) = need;
        }
        // The columns still without a width share what the others leave of the row. The
        // fixed widths are inside the sum already: they are not taken off a second time.
        int32_t zeros = 0;
        int64_t sum = 0;
        for (int16_t c = 0; c < fColCount; ++c) {
            if (widths.at(c) == 0)
                ++zeros;
            else
                sum += widths.at(c);
        }
        // A row already full leaves nothing to share, and the difference would be zero or
        // negative.
        if (zeros != 0 && sum < row) {
            // For a row of 451 with widths 200, 0 and 0 both open columns get 125, and the odd
            // unit is dropped. They are no longer open for later rows, which can only widen them.
            const int32_t share = static_cast<int32_t>((row - sum) / zeros);
            for (int16_t c = 0; c < fColCount; ++c)
                if (widths.at(c) == 0)
                    widths.at(c) = share;
        }
    }
}

void ATableFragment::exportTo(AExportWriter& writer, const ARange& range, const AExportContext& context)
{
    if (!(writer.fFeatures & AExportWriter::kTables)) {
        AFragment::exportTo(writer, range, context);
        return;
    }
    const AExportContext& given = context;
    const AExportContext& passed = context;

    AExportTable info(0, 0);
    fillTableInfo(info);
    writer.beginTable(info, passed);
    const int32_t available = given.fTextWidth > 0 ? given.fTextWidth : 451;
    ExportArrays arrays;
    // The same fallback for the text width is used here and inside the call, so percentages and
    // shares rest on one value.
    exportColumnWidths(arrays.widths, tableWidth(available), given);

    // Only the RTF writer has the table's frame put on the outer cells' borders.
    const bool outerFrame = writer.fKind == AExportWriter::kRtf && (fFrameKind >= 0 || fFrameKind == -2);
    // An S frame draws only the outer sides its mask names.
    const uint16_t outerSides = fFrameKind == -2 ? static_cast<uint16_t>(fFrameSides & 15) : 15;
    AExportCell record(makeRowInfo(0), 0, 0, 0, 0);
    for (int16_t r = 0; r < fRowCount; ++r) {
        int64_t right = 0;
        const AExportRow rowInfo = makeRowInfo(r);
        writer.beginRow(rowInfo, passed);
        int16_t firstInRow = 1;
        for (int16_t c = 0; c < fColCount; ++c) {
            ATableCellSpec* cell = fGrid.slot(r, c);
            if (!cell)
                assertFailed("jqtab", 1087);
            bool continuing = false;
            // A reference into the array: clearing it here or setting it further down is what the
            // next rows see.
            ATableCellSpec*& cover = arrays.covering.at(c);
            int16_t offset = static_cast<int16_t>(r - arrays.startRows.at(c));
            // A span of 3 begun in row 2 covers rows 3 and 4 with offsets 1 and 2; in row 5 the
            // offset is 3 and the cover ends.
            if (cover && offset >= cover->fRowSpan)
                cover = nullptr;
            if (cell->fJoined && cover) {
                cell = cover;
                continuing = true;
            } else {
                offset = 0;
            }
            // Joined with no cover in its own column: it lies beside a cell spanning columns,
            // whose record already took in its width.
            if (cell->fJoined)
                continue;
            const int32_t span = cell->fColSpan > 1 ? cell->fColSpan : 1;
            // With widths 100, 80 and 60, a cell in column 1 spanning two ends at column 3 and at
            // a right edge of 240, which also makes it the last in the row.
            const int32_t end = c + span;
            for (int32_t k = c; k < end; ++k)
                right += arrays.widths.at(k);
            cell->fillExportInfo(record, rowInfo, clampToInt32(right), firstInRow);
            record.rowInSpan = offset;
            if (outerFrame) {
                uint16_t sides = 0;
                if (r == 0)
                    sides |= 1;
                // Tested with the row being written, so a row-spanning cell gets its bottom side
                // in its last part.
                if (r == fRowCount - 1)
                    sides |= 4;
                if (c == 0)
                    sides |= 2;
                if (end == fColCount)
                    sides |= 8;
                // Added to the record only; the cell keeps its own borders.
                record.borders = static_cast<uint16_t>(record.borders | (sides & outerSides));
            }
            writer.beginCell(record, passed);
            // The range decides whether a cell's text is written, not how much: one overlapping
            // character brings the whole model. The cell itself is written in any case, which
            // keeps the grid complete, and a continued part stays empty so the text appears once.
            if (!continuing && std::max(cell->fStart, range.start) < std::min(cell->fEnd, range.end))
                writer.exportModel(cell->fModel, passed);
            writer.endCell(passed);
            if (!continuing) {
                // A continued cell leaves the mark standing, so the first cell that really starts
                // in this row still gets it.
                firstInRow = 0;
                if (cell->fRowSpan > 1) {
                    cover = cell;
                    arrays.startRows.at(c) = r;
                }
            }
        }
        writer.endRow(passed);
    }
    writer.endTable(passed);
}
