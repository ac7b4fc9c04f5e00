// The table run: its slots made from the table's grid of cells, and its teardown.
#include "document/tables/jqtab_run.h"

#include <algorithm>

#include "base/errors/berror.h"
#include "document/lines/gsegment.h"
#include "document/model/gstyles.h"

namespace {

// The holder is cleared before the old value goes, so that nothing the teardown reaches
// sees a pointer to what is being destroyed; a null holder or value does nothing.
template <class T> void deleteAndClear(T** holder)
{
    if (!holder || !*holder)
        return;
    T* old = *holder;
    *holder = nullptr;
    delete old;
}

void releaseTableAndClear(ATableFragment** table)
{
    if (!table || !*table)
        return;
    ASegment* segment = (*table)->fSegment;
    *table = nullptr;
    if (segment)
        ASegment::release(segment);
}

} // namespace

ADataRun* ATableFragment::dataRun(ADataRun* previous)
{
    if (previous)
        return nullptr;
    return checkAlloc(new ("jqtab", 334) ATableRun(this, fStart, fEnd), "jqtab", 334);
}

AFragment* ATableRun::fragment()
{
    return fTable;
}

ADataRun* ATableFragment::nextRun(ADataRun* previous, bool)
{
    // The table is laid out as one run: nothing continues any run.
    return dataRun(previous);
}

int32_t ATableFragment::tableWidth(int32_t available) const
{
    // A width below 1 ("TABLE:0:", "TABLE:%:") cannot be filled: such a table is laid out
    // and exported as automatic.
    switch (fWidthMode) {
    case 1:
        return 0;
    case 2:
        return fWidth > 0 ? std::min(fWidth, kMaxTableLength) : 0;
    case 3: {
        if (fWidth < 1)
            return 0;
        const int64_t share =
            (static_cast<int64_t>(std::max(available, 0)) * std::min(fWidth, 100000) + 50) / 100;
        return static_cast<int32_t>(std::min<int64_t>(share, kMaxTableLength));
    }
    default:
        return available;
    }
}

ATableSlot* ATableSlotGrid::existing(int16_t row, int16_t column)
{
    ATableSlot* found = slot(row, column);
    if (!found)
        assertFailed("jqtab", 2550);
    return found;
}

ATableRun::ATableRun(ATableFragment* table, int32_t start, int32_t end)
    : ADataRun(ARange{start, end}), fTable(table)
{
    if (!table)
        assertFailed("jqtab", 1794);
    if (table->fSegment)
        ASegment::retain(table->fSegment);
    fColCount = std::max<int16_t>(table->fColCount, 0);
    fRowCount = std::max<int16_t>(table->fRowCount, 0);
    fColWidths.assign(static_cast<size_t>(fColCount), 0);
    for (int16_t r = 0; r < fRowCount; ++r)
        for (int16_t c = 0; c < fColCount; ++c) {
            // A position the grid left empty gets a filler, with the error line.
            ATableCellSpec* cell = ATableFragment::checkCell(table->fGrid.slot(r, c), table, r, c);
            table->setCell(cell, r, c);
            auto* slot = checkAlloc(new ("jqtab", 1803) ATableSlot(this, cell), "jqtab", 1803);
            fSlots.slot(r, c) = slot;
            if (cell->fModel)
                fSlotByModel[cell->fModel] = slot;
        }
}

ATableRun::~ATableRun()
{
    // The slots release the cell texts, and with them the cell models, before the
    // segment may let the table and its cells go.
    for (int32_t r = 0; r < fSlots.fCount; ++r) {
        ATableSlotRow& row = fSlots.at(r);
        for (int32_t c = 0; c < row.fCount; ++c)
            deleteAndClear(&row.at(c));
    }
    fSlotByModel.clear();
    releaseTableAndClear(&fTable);
}
