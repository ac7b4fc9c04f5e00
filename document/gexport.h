// What fragments call on the export writers (tagged text, plain text, RTF). The writers
// themselves live with printing and export; this is the interface they implement.
#pragma once

#include <cstdint>

#include "base/bref.h"
#include "base/bstring.h"
#include "platform/win32/windef.h"

class AFragment;
class ADisplayComponent;
class ADocModel;
class ADocModelBase;
class APictureResolver;
class ARenderer;
class AStyleSheet;

// The look of one exported piece of text.
struct AExportStyle
{
    int16_t fLead;
    int16_t fStyle;
    int16_t fSubStyle;
    int16_t fVariant;
};

// What an export measures and resolves with; borrowed for the export, none owned.
struct AExportContext
{
    AStyleSheet* fStyleSheet = nullptr;
    APictureResolver* fPictureResolver = nullptr;
    // The component to measure text with; null: the one of the current graphic context.
    ADisplayComponent* fComponent = nullptr;
    // Points; a value that is not positive stands for 451.
    int32_t fAvailableWidth = 451;
};

// What a table announces to a writer that takes tables. Colours are whole colour values
// (a style-sheet number, or 0xFF000000 and a red-green-blue triple, red lowest).
struct AExportTableInfo
{
    AExportTableInfo(int16_t rows, int16_t columns) : fRowCount(rows), fColCount(columns) {}

    int16_t fRowCount;
    int16_t fColCount;
    // 1 automatic, 2 fixed, 3 percent.
    int16_t fWidthMode = 3;
    int32_t fWidth = 100;
    int32_t fPaddingX = 0;
    int32_t fPaddingY = 0;
    // -1 N, 1 B, 2 D, -2 S, 0 any other letter.
    int16_t fFrameKind = 0;
    // The colour of a cell that names none; -1 none.
    int32_t fDefaultColour = 0;
    int32_t fSeparator = '#';
    // For S: the outer sides drawn (1 top, 2 left, 4 bottom, 8 right).
    int16_t fFrameSides = 0;
    int32_t fBorderColour = 0;
};

struct AExportRowInfo : AExportTableInfo
{
    AExportRowInfo(const AExportTableInfo& table, int16_t firstRow)
        : AExportTableInfo(table), fFirstRow(firstRow)
    {
    }

    int16_t fFirstRow;
};

struct AExportCellInfo : AExportRowInfo
{
    AExportCellInfo(const AExportRowInfo& row, int16_t rowSpan, int16_t colSpan, int32_t rightEdge,
                    int16_t firstInRow)
        : AExportRowInfo(row), fRowSpan(rowSpan), fColSpan(colSpan), fRightEdge(rightEdge),
          fFirstInRow(firstInRow)
    {
    }

    int16_t fRowSpan;
    int16_t fColSpan;
    // From the table's left edge to the cell's right boundary.
    int32_t fRightEdge;
    int32_t fCellWidth = 100;
    int32_t fColour = 0;
    uint16_t fBorders = 0;
    // 1 centre, 2 bottom.
    int32_t fVAlign = 0;
    int16_t fFirstInRow;
    // 0 in the row where the cell begins; k when it continues a row span k rows below.
    int16_t fRowOffset = 0;
    int32_t fHeight = 0;
    int32_t fBorderColour = 0;
    int32_t fBorderWidth = 1;
    int16_t fTMark = 0;
    // The cell's picture: its number or name (empty: none), valid during the call.
    const char* fImage = "";
    int16_t fImageByName = 0;
    int16_t fImageFit = 0;
};

class AExportWriter
{
public:
    enum : uint16_t { kWantsObjects = 0x1, kWantsStyles = 0x2, kWantsTables = 0x4 };
    enum : int16_t { kFormatPlain = 0, kFormatRtf = 1, kFormatTagged = 3 };

    virtual ~AExportWriter() = default;
    virtual void write(const char* bytes, int32_t length) = 0;
    virtual void style(const AExportStyle& style, void* context) = 0;
    virtual void endStyle(void* context) = 0;
    virtual bool wantsEscape() = 0;
    virtual void newParagraph() = 0;
    virtual void object(AFragment* fragment, void* context) = 0;
    // The end of a segment's text: a paragraph end unless the format says otherwise.
    virtual void endSegment() { newParagraph(); }
    // After the last segment.
    virtual void endDocument() {}
    // Around the pieces of a link to a target text.
    virtual void beginLink(const char*, int32_t) {}
    virtual void endLink(const char*, int32_t) {}

    // Tables, row by row and cell by cell, for a writer that sets kWantsTables. The
    // records are read during the call only.
    virtual void beginTable(const AExportTableInfo&, void*) {}
    virtual void endTable(void*) {}
    virtual void beginRow(const AExportRowInfo&, void*) {}
    virtual void endRow(void*) {}
    virtual void beginCell(const AExportCellInfo&, void*) {}
    virtual void endCell(void*) {}
    // The whole text of a model inside the exported one (a table cell's), one level deeper.
    void exportModel(ADocModelBase* model, void* context);

    uint16_t fFlags = 0;
    int16_t fFormat = kFormatPlain;
    // Models entered through exportModel and not yet left.
    int32_t fDepth = 0;
};

// Export modes: the system's tagged text, plain text, RTF.
enum : int32_t { kExportTagged = 0, kExportPlain = 1, kExportRtf = 9999 };

// Makes the writer of an export mode over a text output, or null for a mode that writes
// nothing. The export writers install it; until then every export is empty.
using AExportWriterMaker = AExportWriter* (*)(int32_t mode, class AString& output);
extern AExportWriterMaker gExportWriterMaker;

// What an export source describes: the style sheet, the body and title models (one
// reference held on each) and the kind of document.
class AExportDocument
{
public:
    AExportDocument() = default;
    AExportDocument(const AExportDocument& other) { *this = other; }
    AExportDocument& operator=(const AExportDocument& other);
    ~AExportDocument();

    void setBody(ADocModel* model);
    void setTitle(ADocModel* model);

    AStyleSheet* fStyle = nullptr;
    ADocModel* fBody = nullptr;
    ADocModel* fTitle = nullptr;
    AString fKind;
};

// A shared source the exporters read.
class AExportSource : public ARefCounted
{
public:
    virtual AExportDocument describe() { return AExportDocument(); }
    virtual HGLOBAL clipboardData(uint32_t, int16_t, ARenderer*) { return nullptr; }
    // A new model (one reference, the caller's) parsed from the markup; null when empty.
    static ADocModel* makeModel(const AString& text);
};
