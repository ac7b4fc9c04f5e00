// Table records and grid assembly.
#include "document/tables/jqtab.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"

// The constructor takes no reference and sets no tree links. References come later: setCell adds
// one for each grid slot that holds the node, and build() adds one for the root.
ATableCellSpec::ATableCellSpec(ATableFragment* table) : fTable(table)
{
    if (!table)
        assertFailed("jqtab", 1159);
}

ATableCellSpec::~ATableCellSpec()
{
    // The cell drops only its own reference to the model. A count above one means another holder
    // still keeps the model, which is reported but does not stop the release. The field is cleared
    // first, so nothing reached from the release finds the model through this cell.
    if (fModel) {
        if (fModel->fRefCount > 1)
            errorStream(5) << "Warning Delete Table Cell fModel->refCount = "
                           << static_cast<int>(fModel->fRefCount) << "\n";
        ADocModelBase* model = fModel;
        fModel = nullptr;
        ARefCounted::release(model);
    }
}

// Reads only the leading decimal number, so "12abc" gives 12 and a text that starts with no number
// gives 0, while -1 comes back for an empty text. The clamp matters where long is 64 bits wide: a
// huge number would otherwise be cut to unrelated low bits.
int32_t ATableCellSpec::pictureNumber() const
{
    if (fPicture.length() == 0)
        return -1;
    const long value = std::strtol(fPicture.text(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Finds the end of the list by walking it, so each append costs as much as the node has children.
// The child must not be in another list, because its parent and sibling links are overwritten. No
// reference is taken.
void ATableCellSpec::appendChild(ATableCellSpec* child)
{
    if (!child)
        assertFailed("jqtab", 1311);
    ATableCellSpec* last = fFirstChild;
    while (last && last->fNext)
        last = last->fNext;
    child->fParent = this;
    child->fNext = nullptr;
    child->fPrev = last;
    if (last)
        last->fNext = child;
    else
        fFirstChild = child;
}

ATableFragment::ATableFragment(ASegment* segment, AFragment* previous, const ARange& display,
                               const ARange& link, uint16_t linkKind, int32_t separator)
    : AFragment(segment, previous, display, 0, link, linkKind), fSeparator(separator)
{
}

ATableFragment::~ATableFragment()
{
    // The order matters. The tree walk reads the links of cells that only the grid keeps alive, so
    // it must finish before releaseCells drops them. The root goes last, giving back the reference
    // taken in build(); it is null when the reading threw.
    releaseGroups(fRoot);
    releaseCells();
    if (fRoot) {
        ATableCellSpec* root = fRoot;
        fRoot = nullptr;
        ARefCounted::release(root);
    }
}

void ATableFragment::setCell(ATableCellSpec* node, int16_t row, int16_t column)
{
    ATableCellSpec* old = fGrid.slot(row, column);
    // fillHoles and text() put back the node they just read from the slot. Returning here keeps
    // its count at one per slot.
    if (old == node)
        return;
    // Store first: the old node's destruction must not see itself still in the grid.
    fGrid.slot(row, column) = node;
    if (node)
        ARefCounted::addRef(node);
    if (old)
        ARefCounted::release(old);
}

void ATableFragment::releaseGroups(ATableCellSpec* node)
{
    if (!node)
        return;
    // Iterative, so that deep nesting cannot exhaust the stack. A node that the grid
    // references survives with its links cleared; nothing else below the given node does.
    std::vector<ATableCellSpec*> pending;
    for (ATableCellSpec* child = node->fFirstChild; child; child = child->fNext)
        pending.push_back(child);
    node->fFirstChild = nullptr;
    while (!pending.empty()) {
        ATableCellSpec* current = pending.back();
        pending.pop_back();
        for (ATableCellSpec* child = current->fFirstChild; child; child = child->fNext)
            pending.push_back(child);
        current->fFirstChild = nullptr;
        current->fParent = current->fNext = current->fPrev = nullptr;
        // The children are already on the pending list, so the node can go. Nodes still counted
        // belong to grid slots and are freed by releaseCells.
        if (current->fRefCount <= 0)
            delete current;
    }
}

void ATableFragment::releaseCells()
{
    for (int32_t r = 0; r < fGrid.fCount; ++r) {
        ATableRow& row = fGrid.at(r);
        for (int32_t c = 0; c < row.fCount; ++c) {
            ATableCellSpec* node = row.at(c);
            row.at(c) = nullptr;
            if (node)
                ARefCounted::release(node);
        }
    }
}

void ATableFragment::spanError(const char* what, int16_t row, int16_t column)
{
    // The count is tested before it rises, so the first 16 calls write a line and later ones
    // return silently. The limit is shared by all kinds of report for this table.
    if (fReports++ >= kMaxTableReports)
        return;
    ATraceStream& stream = errorStream(5);
    stream << "#Error :"
           << "JqTab error:" << what << "Row:" << static_cast<short>(row)
           << " Col:" << static_cast<short>(column)
           << " Of7:" << static_cast<int>(fSegment ? fSegment->start() : 0) << "\n";
    if (fSegment)
        stream << fSegment->fText.text();
    stream << "\n";
}

// A node that exists is handed back unchanged. For an empty slot the hole is reported and a new
// filler returned that nothing owns yet, so the caller must pass it to setCell.
ATableCellSpec* ATableFragment::checkCell(ATableCellSpec* node, ATableFragment* table, int16_t row,
                                          int16_t column)
{
    if (node)
        return node;
    if (!table)
        assertFailed("jqtab", 862);
    table->spanError("Span ", row, column);
    // A filler has no text and no content model: a damaged table may need many of them.
    return checkAlloc(new ("jqtab", 843) ATableCellSpec(table), "jqtab", 843);
}

void ATableFragment::buildGrid(ATableCellSpec* table)
{
    if (!table)
        assertFailed("jqtab", 862);
    int32_t index = 0;
    for (ATableCellSpec* row = table->fFirstChild; row; row = row->fNext, ++index) {
        if (index >= kMaxTableRows) {
            // Rows past the bound are dropped; the reader's release frees their cells.
            spanError("Size ", kMaxTableRows, 0);
            break;
        }
        placeRow(row, static_cast<int16_t>(index));
    }
    // Counts the rows of the markup, empty ones included. Placeholders that a row span leaves
    // below the last row do not raise it: they stay outside fillHoles and text(), and releaseCells
    // still frees them because it walks the grid's own size.
    if (index > fRowCount)
        fRowCount = static_cast<int16_t>(index);
}

void ATableFragment::placeRow(ATableCellSpec* row, int16_t index)
{
    if (!row)
        assertFailed("jqtab", 809);
    int16_t counter = 0;
    ATableCellSpec* cell = row->fFirstChild;
    if (!cell)
        return;
    // placeCell moves the counter to the last column the cell covers, so the next cell starts one
    // further. A first cell spanning three columns leaves 2, and the second cell is tried at
    // column 3.
    placeCell(cell, index, counter);
    for (cell = cell->fNext; cell; cell = cell->fNext) {
        if (counter + 1 >= kMaxTableColumns) {
            spanError("Size ", index, kMaxTableColumns);
            break;
        }
        ++counter;
        placeCell(cell, index, counter);
    }
    if (counter + 1 > fColCount)
        fColCount = static_cast<int16_t>(counter + 1);
}

bool ATableFragment::placeJoined(int16_t row, int16_t column, int32_t line)
{
    ATableCellSpec* joined = checkAlloc(new ("jqtab", line) ATableCellSpec(this), "jqtab", line);
    joined->fJoined = 1;
    ++fJoinedCount;
    setCell(joined, row, column);
    return true;
}

// With cell A spanning two rows at (0,0), the first cell of row 1 finds a placeholder at (1,0),
// steps to (1,1), reports that empty slot and is stored there.
void ATableFragment::placeCell(ATableCellSpec* cell, int16_t row, int16_t& column)
{
    if (!cell)
        assertFailed("jqtab", 862);
    // Step over the placeholders of spans from above. The slot landed on after them is
    // checked as a hole is: when it is empty its line is written, even though the cell
    // takes it at once (a row span's next row is traced so, well-formed or not).
    int16_t c = column;
    bool stepped = false;
    while (true) {
        ATableCellSpec* node = fGrid.slot(row, c);
        if (!node || !node->fJoined) {
            if (stepped && !node)
                spanError("Span ", row, c);
            break;
        }
        stepped = true;
        if (c + 1 >= kMaxTableColumns) {
            // No slot is left for the cell; it stays unreferenced and is freed with the rows.
            spanError("Size ", row, c);
            column = c;
            return;
        }
        ++c;
    }
    column = c;
    setCell(cell, row, c);
    const int16_t c0 = c;

    int32_t rows = cell->fRowSpan > 1 ? cell->fRowSpan : 1;
    int32_t cols = cell->fColSpan > 1 ? cell->fColSpan : 1;
    bool cut = false;
    // The span is trimmed to the grid before its slots are counted, so only what could really be
    // placed is charged. A row span of 3 at row 4095 becomes 1.
    if (row + rows > kMaxTableRows) {
        rows = kMaxTableRows - row;
        cut = true;
    }
    if (c0 + cols > kMaxTableColumns) {
        cols = kMaxTableColumns - c0;
        cut = true;
    }
    // A block needs one placeholder for each slot but its first. If the table's total would pass
    // the bound, the span is dropped to a single slot rather than trimmed.
    if (fJoinedCount + rows * cols - 1 > kMaxJoinedSlots) {
        rows = cols = 1;
        cut = true;
    }
    if (cut) {
        spanError("Span bound ", row, c0);
        // Later passes read the spans: keep them equal to what was placed.
        if (cell->fRowSpan > 1)
            cell->fRowSpan = static_cast<int16_t>(rows);
        if (cell->fColSpan > 1)
            cell->fColSpan = static_cast<int16_t>(cols);
    }

    // Fills the cell's own column downwards, then its row to the right, then the rest of the
    // block. Only the middle loop moves the caller's column. A cell of 2 rows and 3 columns at
    // (0,0) fills (1,0), then (0,1) and (0,2), then (1,1) and (1,2), and leaves column at 2.
    for (int32_t k = 1; k < rows; ++k)
        placeJoined(static_cast<int16_t>(row + k), c0, 876);
    for (int32_t j = 1; j < cols; ++j) {
        ++column;
        placeJoined(row, column, 884);
    }
    for (int32_t k = 1; k < rows; ++k)
        for (int32_t j = 1; j < cols; ++j)
            placeJoined(static_cast<int16_t>(row + k), static_cast<int16_t>(c0 + j), 895);
}

// Runs after all rows are placed, since only then are both counts final. Short rows are padded to
// the widest one, so that each slot within the counts holds a node.
void ATableFragment::fillHoles()
{
    for (int16_t r = 0; r < fRowCount; ++r)
        for (int16_t c = 0; c < fColCount; ++c)
            setCell(checkCell(fGrid.slot(r, c), this, r, c), r, c);
}

void ATableFragment::build()
{
    fRoot = readMarkup();
    // This reference pairs with the release in the destructor. If readMarkup throws, neither the
    // root nor the fillers are set.
    ARefCounted::addRef(fRoot);
    fillHoles();
}

AFragment* ATableFragMaker::create(ASegment* segment, AFragment* previous, const ARange& body, int32_t,
                                   const ARange& link, uint16_t linkKind)
{
    // The range is checked before the text is compared, so the comparison starts inside the
    // segment. Seven characters are the six of the prefix and at least one of content.
    if (!segment || body.start < 0 || body.end > segment->textLength() || body.end - body.start < 7 ||
        std::strncmp(segment->fText.text() + body.start, "TABLE:", 6) != 0)
        return nullptr; // another inline tag: not a table, and shown as nothing
    auto* table = checkAlloc(
        new ("jqtab", 289) ATableFragment(segment, previous, body, link, linkKind, fSeparator), "jqtab", 289);
    // Set before build(), so the depth is already in place while the markup is read.
    table->fNesting = fNesting;
    try {
        table->build();
    } catch (const ATableMarkupError& error) {
        // The fragment chain must not keep the refused table.
        if (previous && previous->fNext == table)
            previous->fNext = nullptr;
        delete table;
        ATraceStream& stream = errorStream(5);
        stream << "#Error :"
               << "JqTab error:Markup " << error.fMessage << " Line:" << static_cast<int>(error.fLine)
               << " Of7:" << static_cast<int>(segment->start() + body.start) << "\n";
        return nullptr;
    }
    return table;
}

AString ATableCellSpec::getText(const ARange& range)
{
    if (!fModel)
        return AString("");
    // Ranges count from the segment's text, the model from the cell's first character. For a cell
    // at 40 to 50 and a range of 45 to 100, the model is asked for 5 to 10.
    const int32_t start = std::max(range.start, fStart) - fStart;
    const int32_t end = std::min(range.end, fEnd) - fStart;
    AString text = fModel->getText(ARange{start, end});
    uint32_t n = text.length();
    while (n > 0 && (text.text()[n - 1] == '\n' || text.text()[n - 1] == '\r' || text.text()[n - 1] == 0))
        --n;
    return n == text.length() ? text : AString(text.text(), n);
}

void ATableFragment::text(AString& out, const ARange& range)
{
    std::string result;
    for (int16_t r = 0; r < fRowCount; ++r) {
        for (int16_t c = 0; c < fColCount; ++c) {
            ATableCellSpec* cell = checkCell(fGrid.slot(r, c), this, r, c);
            setCell(cell, r, c);
            // Placeholders and fillers add no text but still get their tab, which keeps the
            // columns aligned: "a" across two columns followed by "b" gives a, two tabs, b, a tab
            // and the line feed. A cell outside the range is treated the same way.
            if (!cell->fJoined && std::max(cell->fStart, range.start) < std::min(cell->fEnd, range.end)) {
                const AString part = cell->getText(range);
                result.append(part.text(), part.length());
            }
            result += '\t';
        }
        result += '\n';
    }
    out = AString(result.data(), static_cast<uint32_t>(result.size()));
}
