// A table laid out inside a line of text: one run of the line, with one slot per grid
// position; each slot owns the text object that lays out and draws its cell.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "base/core/bgeom.h"
#include "document/lines/glines.h"
#include "document/tables/jqtab.h"

class APictureObject;
class ATableRun;

// The text object of one cell: a text list that never invalidates its own area (the
// table draws it).
class ATableCell : public ATextList
{
public:
    ATableCell(ADisplayComponent* component, const ARect& frame, ARenderer* parent);
    void invalidate() override {}
    // A moved frame of the size the lines were laid out for moves them; one of another size
    // lays them out again where it now lies. Every row of a list moved by a scroll moves
    // its cells. A cell not shown yet is laid out when it is, with the marking of hits it
    // takes then.
    void frameMoved() override
    {
        if (laidOutForFrame() || !(fState & kReady))
            ALineLayout::frameMoved();
        else
            relayout(0);
    }
};

// Lengths of the markup are held within this many device units, so that no sum of a
// table's widths or heights leaves 32 bits.
constexpr int32_t kMaxTableLength = 1 << 20;
// Stands for an unlimited width or height of a cell being measured.
constexpr int32_t kUnlimitedCell = 10000;

class ATableSlot
{
public:
    ATableSlot(ATableRun* run, ATableCellSpec* cell);
    ~ATableSlot();
    ATableSlot(const ATableSlot&) = delete;
    ATableSlot& operator=(const ATableSlot&) = delete;

    ATableCell* createText(ARunContext& context, const ARect& frame);
    void measure(ARunContext& context);
    void place(ARunContext& context);
    void repositionText(ARunContext& context);
    // A length pair of the table markup (a fixed width, the cell padding) in the layout's
    // device units. On the screen the markup's units are the device's. A printer, and a
    // preview laying its page out as the printer does, lay text out in the printer's units:
    // the markup's lengths are then the reference resolution's and scale as the cells'
    // pictures do, or a fixed column kept its screen pixels on paper and broke its words.
    APoint toDevice(const APoint& point, ARunContext& context) const;
    void drawBackground(ARunContext& context);
    void drawText(ARunDrawContext& context);
    ARect bounds() const { return ARect(fX, fY, fX + fWidth, fY + fHeight); }
    // The table's cell padding in device units, and the slot less it.
    APoint padding(ARunContext& context) const;
    ARect textRect(ARunContext& context) const;

    ATableRun* fRun;
    ATableCellSpec* fCell;
    int32_t fX = 0;
    int32_t fY = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    ATableCell* fText = nullptr;
    uint32_t fTextColor = 0;
    uint32_t fBackColor = 0xFFFFFF;
    uint32_t fBorderColor = 0;
    ATableSlot* fSpanOrigin;
    APictureObject* fPicture = nullptr;
};

// Rows of slots; reading a position past the end grows the grid with empty slots.
class ATableSlotRow : public AArray<ATableSlot*>
{
public:
    ATableSlotRow() : AArray<ATableSlot*>(nullptr) {}
    ~ATableSlotRow() override = default;
};

class ATableSlotGrid : public AArray<ATableSlotRow>
{
public:
    ATableSlotGrid() : AArray<ATableSlotRow>(ATableSlotRow()) {}
    ~ATableSlotGrid() override = default;

    ATableSlot*& slot(int16_t row, int16_t column) { return at(row).at(column); }
    // The slot at a position inside the table; an invariant failure when there is none.
    ATableSlot* existing(int16_t row, int16_t column);
};

// What the layout asks of a table inside a line: caret, hits, selection and moving.
using ATableInterface = AEmbeddedObject;

class ATableRun : public ADataRun, public ATableInterface
{
public:
    ATableRun(ATableFragment* table, int32_t start, int32_t end);
    ~ATableRun() override;
    ATableRun(const ATableRun&) = delete;
    ATableRun& operator=(const ATableRun&) = delete;

    ATableFragment* object() const { return fTable; }

    // Data-run operations.
    AFragment* fragment() override;
    void measure(ALineBuilder& builder) override;
    void drawBackground(ARunDrawContext& context) override;
    void draw(ARunDrawContext& context) override;
    int32_t indexAtX(int32_t x, int16_t* flag) override { return hitOffset(x, flag); }
    int32_t xOfIndex(int32_t offset) override { return offsetX(offset); }
    // The whole table is one character of its line: the start under any point of it, the
    // end past it (when the flag is asked for); x 0 up to its last index, its width after.
    int32_t hitOffset(int32_t x, int16_t* flag);
    int32_t offsetX(int32_t offset);
    ATableInterface* tableInterface() { return this; }
    AEmbeddedObject* embeddedObject() override { return tableInterface(); }
    void drawFrame(ARunContext& context);

    // Table operations.
    void caretRectAt(ARect& out, const ARect& frame, const ADocPosition& position) override;
    void hitAt(ALineHit& out, const APoint& point) override;
    void getRangeRegion(ARegion& out, const ARect& frame, const ADocPosition& start, const ADocPosition& end,
                        int16_t flag) override;
    ARect positionRect(const ADocPosition& position);
    ALineHit hitTest(const APoint& point);
    ARegion rangeRegion(const ARect& clip, const ADocPosition& start, const ADocPosition& end, int16_t flag);
    // Moves the table to the origin of the line it stands on.
    void placeAt(const APoint& origin, ARunContext& context) override;
    // The index in the segment's text of the cell character under the point; -1 when
    // no cell text is there.
    int32_t indexAt(const APoint& point);

    // The slot of the cell whose text holds the segment index; null when none.
    ATableSlot* slotAtIndex(int32_t index);
    // The slot under a point, clamped to the table, or the span that covers it; null in
    // a table without cells.
    ATableSlot* slotAtPoint(const APoint& point);

    ATableSlotGrid fSlots;
    std::map<const ADocModel*, ATableSlot*> fSlotByModel;
    std::vector<int32_t> fRowEdges;
    std::vector<int32_t> fColEdges;
    ATableFragment* fTable;
    int16_t fRowCount;
    int16_t fColCount;
    ARect fBounds;
    int32_t fTableWidth = 0;
    // Where on its line the table was measured.
    int32_t fOffsetX = 0;
    std::vector<int32_t> fColWidths;

private:
    bool measuresAutomatically() const;
    void firstMeasure(ARunContext& context, bool withSpans);
    void computeRowHeight();
    void computeColWidth();
    void completeColWidth();
    void clearSpanWidths();
    void setGivenWidths(ARunContext& context);
    void splitRowSpanHeight(ATableSlot* origin, int16_t row, int16_t column);
    void extendSpan(ATableSlot* origin, int16_t row, int16_t column, ARunContext& context);
    void extendSpans(ARunContext& context);
    void computeSize(ARunContext& context);
    void computeOrgs(ARunContext& context);
    void placeCells(ARunContext& context);
    int32_t scaleLength(int32_t value, ARunContext& context) const;
    void dumpLayout(const char* title, bool showOrigins, bool showSizes);

public:
    // Visits the slots of cells of their own (not covered by a span), row by row.
    template <class F> void forEachCell(F f)
    {
        for (int16_t r = 0; r < fRowCount; ++r)
            for (int16_t c = 0; c < fColCount; ++c) {
                ATableSlot* slot = fSlots.existing(r, c);
                if (!slot->fCell->fJoined)
                    f(slot, r, c);
            }
    }
};

// Point helpers of tables, hot spots and display components.
bool pointLessBoth(const APoint& a, const APoint& b);
void pointMin(APoint& out, const APoint& a, const APoint& b);
void pointMax(APoint& out, const APoint& a, const APoint& b);
