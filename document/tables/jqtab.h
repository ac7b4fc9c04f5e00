// Article tables: the parsed cell tree, the grid of cells by position and the table
// fragment that owns both.
#pragma once

#include <cstdint>

#include "base/containers/carray.h"
#include "base/core/bref.h"
#include "base/errors/berror.h"
#include "base/strings/bstring.h"
#include "document/export/gexport.h"
#include "document/lines/gfrag.h"
#include "document/model/gparser.h"

class ADocModel;
class ATableFragment;

// One item of a parsed table: the table, a row, a cell or a bracketed group of cells, or a
// placeholder or filler that grid assembly makes. Tree links hold no references; the
// fragment holds one on the root and one per grid position.
class ATableCellSpec : public ARefCounted
{
public:
    explicit ATableCellSpec(ATableFragment* table);
    ~ATableCellSpec() override;
    ATableCellSpec(const ATableCellSpec&) = delete;
    ATableCellSpec& operator=(const ATableCellSpec&) = delete;

    // The cell's text: [begin, end) of the table segment's text, or null and null for an
    // empty cell. Builds the cell's own model that lays the text out.
    void setText(const char* begin, const char* end);
    // The plain text of the part of the cell's text inside range (offsets of the table
    // segment's text), without trailing line ends or NULs.
    AString getText(const ARange& range);
    void appendChild(ATableCellSpec* child);
    // The style-sheet bitmap number the picture text starts with; -1 without a picture.
    int32_t pictureNumber() const;
    AString picture() const { return fPicture; }

    int32_t fStart = 0;
    int32_t fEnd = 0;
    ATableFragment* fTable;
    ATableCellSpec* fFirstChild = nullptr;
    ATableCellSpec* fNext = nullptr;
    ATableCellSpec* fParent = nullptr;
    ATableCellSpec* fPrev = nullptr;
    ADocModel* fModel = nullptr;
    int32_t fVAlign = 0;
    // Colours: top byte set, a literal RGB in the low 24 bits; else a style-sheet colour
    // number; 0 takes the user's default.
    int32_t fTextColor = 0;
    int32_t fBackColor = 0;
    int32_t fBorderColor = 0;
    // Negative: fixed size in units; positive: a percentage; 0: automatic.
    int32_t fWidthSpec = 0;
    int32_t fHeightSpec = 0;
    int16_t fRowSpan = 0;
    int16_t fColSpan = 0;
    int16_t fJoined = 0;
    uint16_t fBorders = 0;
    int32_t fBorderWidth = 0;
    AString fPicture;
    int16_t fPictureByName = 0;
    int16_t fTitle = 0;
    int16_t fStretch = 0;

    // Export: the cell's record for beginCell, from its row's record.
    void fillExportInfo(AExportCell& record, const AExportRow& row, int32_t rightEdge,
                        int16_t firstInRow) const;
};

// Slots of one grid row; a slot holds a node or null. Deleting a box releases nothing.
class ATableRow : public AArray<ATableCellSpec*>
{
public:
    ATableRow() : AArray<ATableCellSpec*>(nullptr) {}
    ~ATableRow() override = default;
};

class ATableIntArray : public AArray<int32_t>
{
public:
    ATableIntArray() : AArray<int32_t>(0) {}
    ~ATableIntArray() override = default;
};

class ATableGrid : public AArray<ATableRow>
{
public:
    ATableGrid() : AArray<ATableRow>(ATableRow()) {}
    ~ATableGrid() override = default;

    ATableCellSpec*& slot(int16_t row, int16_t column) { return at(row).at(column); }
};

// Malformed table markup: the table is refused and its text shows without it.
class ATableMarkupError : public AError
{
public:
    ATableMarkupError(int32_t line, const char* message) : AError("jqtab", line), fMessage(message) {}
    const char* className() const override { return "ATableMarkupError"; }

    const char* fMessage;
};

// Bounds of a table: indices stay 16-bit, and the work and memory that spans may ask for
// stay proportional to the markup. A span beyond them is cut with an error line.
constexpr int16_t kMaxTableRows = 4096;
constexpr int16_t kMaxTableColumns = 256;
constexpr int32_t kMaxJoinedSlots = 65536;
// Rows times columns of one table; a larger one is refused.
constexpr int32_t kMaxTableCells = 65536;
// Error lines written for one table: each carries the whole text, so a damaged table
// must not write it once per slot.
constexpr int32_t kMaxTableReports = 16;
// Lists inside lists: the table, its rows, and one level of grouped cells below.
constexpr int32_t kMaxTableDepth = 8;

// Reading helpers of the markup, bounded by end; exposed for their tests.
const char* tableFindUnescaped(const char* p, const char* end, char c);
const char* findAtDepthZero(const char* p, char c, const char* end);
int32_t tableReadNumber(const char* p, const char* end);
void readColourValue(const char* p, const char* end, int32_t& value);
// The same over a NUL-terminated text: the search answers the NUL when c is not there,
// an escape never reaching past it.
const char* findUnescaped(const char* text, char c);
void readColourValue(const char* text, int32_t& value);

class ATableFragment : public AFragment
{
public:
    ATableFragment(ASegment* segment, AFragment* previous, const ARange& display, const ARange& link,
                   uint16_t linkKind, int32_t separator);
    ~ATableFragment() override;

    // ---- Layout: the table as one run of a line of text.
    // The table's run: a new one over the fragment's own text when no run comes before it
    // in the line, none after one.
    ADataRun* dataRun(ADataRun* previous);
    // The table is one run.
    ADataRun* nextRun(ADataRun* previous, bool justified) override;
    // The width the table fills of the available width: 0 when automatic.
    int32_t tableWidth(int32_t available) const;
    // ---- End of layout.

    void setCell(ATableCellSpec* node, int16_t row, int16_t column);
    // Frees every node below the given one that nothing references (row nodes, and cells
    // that found no slot); the grid keeps the others alive.
    void releaseGroups(ATableCellSpec* node);
    void releaseCells();

    void buildGrid(ATableCellSpec* table);
    void placeRow(ATableCellSpec* row, int16_t index);
    void placeCell(ATableCellSpec* cell, int16_t row, int16_t& column);
    static ATableCellSpec* checkCell(ATableCellSpec* node, ATableFragment* table, int16_t row,
                                     int16_t column);
    void fillHoles();

    // Reads the markup [begin, end) (end: the '&' that closes the tag) into the header
    // fields and a tree of nodes, assembles the grid, and answers the table node. Throws
    // ATableMarkupError on malformed markup, having freed what it made.
    ATableCellSpec* readMarkup(const char* begin, const char* end);
    ATableCellSpec* readMarkup();
    // The text that cell offsets count from.
    const char* textBase() const;
    // Reads the fragment's own text as a table and fills the holes of its grid.
    void build();
    ARange cellPadding() const { return ARange{fPaddingX, fPaddingY}; }
    bool isTable() const override { return true; }
    // Cells row by row: each followed by a tab, each row by a line feed.
    void text(AString& out, const ARange& range) override;

    ATableGrid fGrid;
    int16_t fRowCount = 0;
    int16_t fColCount = 0;
    ATableCellSpec* fRoot = nullptr;
    int16_t fWidthMode = 0;
    int32_t fPaddingX = 0;
    int32_t fPaddingY = 0;
    int32_t fWidth = 0;
    int16_t fFrameKind = 0;
    int16_t fFrameSides = 0;
    int32_t fDefaultColour = -1;
    int32_t fBorderColour = 0;
    int32_t fSeparator;
    // Placeholders made so far, against kMaxJoinedSlots.
    int32_t fJoinedCount = 0;
    int32_t fReports = 0;
    // Tables around this one (a table inside a cell's text is one deeper).
    int32_t fNesting = 0;

    // Export to a writer: as a table, row by row and cell by cell, to a writer that takes
    // tables; as its plain-text form to any other.
    void exportTo(AExportWriter& writer, const ARange& range, const AExportContext& context) override;
    AExportTable& fillTableInfo(AExportTable& info) const;
    AExportRow makeRowInfo(int16_t row) const;
    // One width per column, in the context's unit, for a table of the given width.
    void exportColumnWidths(ATableIntArray& widths, int32_t table, const AExportContext& context);
    // What an automatic cell needs: its widest line, a tenth more, and the padding.
    int32_t naturalWidth(ATableCellSpec* cell, const AExportContext& context);

private:
    ATableCellSpec* readNode(ATableCellSpec* parent, const char* start, const char* end, int32_t depth);
    void readList(ATableCellSpec* node, const char* start, const char* close, int32_t depth);
    void readCell(ATableCellSpec* node, const char* start, const char* end);
    void readCellSpec(ATableCellSpec* node, const char* start, const char* bar);

    void spanError(const char* what, int16_t row, int16_t column);
    // line: the allocation site the memory error names (row span, column span, the block).
    bool placeJoined(int16_t row, int16_t column, int32_t line);
};

// Tables inside the text of a cell, and so on: deeper ones are not made.
constexpr int32_t kMaxTableNesting = 4;

// The fragment maker of texts that may hold tables: '*' in lists, '#' in article text.
// Only well-formed table markup becomes a table; malformed markup is reported on the
// error stream and the text shows without it.
class ATableFragMaker : public AFragMaker
{
public:
    explicit ATableFragMaker(char separator, int32_t nesting = 0) : fSeparator(separator), fNesting(nesting)
    {
    }

    AFragment* create(ASegment* segment, AFragment* previous, const ARange& body, int32_t zero,
                      const ARange& link, uint16_t linkKind) override;

    int32_t fSeparator;
    int32_t fNesting;
};
