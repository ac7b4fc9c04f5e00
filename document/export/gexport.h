// Export of a document model: the writer base that walks the model and calls one
// operation for each thing it meets, the records it hands on, the sources that say what is
// exported and the sinks that take the bytes. The formatted writers (tagged text, RTF)
// live with printing and export and reach the model through gExportWriterMaker.
#pragma once

#include <cstdint>

#include "base/core/bhandle.h"
#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "base/text/textfilter.h"
#include "document/lines/gfrag.h"
#include "platform/win32/windef.h"

class ADisplayComponent;
class ADocModel;
class ADocModelBase;
class AFile;
class APictureResolver;
class APictureSpec;
class ASegment;
class AStyleSheet;

// What a source hands to the writer for one export. Copies take a reference on every
// shared member.
struct AExportContext
{
    AExportContext() = default;
    AExportContext(ADocModel* model, AStyleSheet* styleSheet, ADocModel* trailerModel, const AString& title);
    AExportContext(const AExportContext& other) { *this = other; }
    AExportContext& operator=(const AExportContext& other);
    ~AExportContext();

    void setModel(ADocModel* model);
    void setTrailerModel(ADocModel* model);
    void setStyleSheet(AStyleSheet* styleSheet);
    void setPictureResolver(APictureResolver* resolver);

    AStyleSheet* fStyleSheet = nullptr;
    APictureResolver* fPictureResolver = nullptr;
    // Not owned; pictures and automatic table columns are measured with it.
    ADisplayComponent* fView = nullptr;
    int16_t fTabsInPercent = 0;
    // Points; a value that is not positive stands for 451.
    int32_t fTextWidth = 451;
    ATextStyle fDefaultStyle;
    int16_t fNoteCalls = 0;
    AString fNamePrefix;
    ADocModel* fModel = nullptr;
    ADocModel* fTrailerModel = nullptr;
    AString fTitle;
};

// A link of the text: a context whose model, when the source gives one, is the target's
// content.
struct AExportLink : AExportContext
{
    AString fTarget;
    // 0x1: write fModel as a footnote.
    uint16_t fLinkFlags = 0;
};

// One run of a text fragment.
struct AExportRun
{
    // 0, or the sub-style code 14 to 31 of the one character that follows it.
    int16_t code = 0;
    int16_t style = 0;
    int16_t colour = 0;
    // Not positive: none.
    int16_t background = 0;
};

// What a table announces to a writer that takes tables.
struct AExportTable
{
    AExportTable(int16_t rowCount, int16_t columnCount) : rows(rowCount), columns(columnCount) {}

    int16_t rows;
    int16_t columns;
    // 1 automatic, 2 fixed, 3 percent.
    int16_t widthMode = 3;
    int32_t width = 100;
    // The number after the frame letter: the cells' inner margin.
    int32_t frameValue = 0;
    // -1 N, 1 B, 2 D, -2 S, 0 any other letter.
    int16_t frameKind = 0;
    int32_t separator = '#';
    // What copied markup needs besides: the vertical margin, the colour of a cell that
    // names none (-1 none), the outer sides an S frame draws (1 top, 2 left, 4 bottom,
    // 8 right) and the border colour. Colours are whole values: a style-sheet number, or
    // 0xFF000000 and a red-green-blue triple, red lowest.
    int32_t paddingY = 0;
    int32_t defaultColour = -1;
    int16_t frameSides = 0;
    int32_t borderColour = 0;
};

struct AExportRow : AExportTable
{
    AExportRow(const AExportTable& table, int16_t first) : AExportTable(table), firstRow(first) {}

    int16_t firstRow;
};

struct AExportCell : AExportRow
{
    AExportCell(const AExportRow& row, int16_t rows, int16_t columns, int32_t rightEdge, int16_t first)
        : AExportRow(row), rowSpan(rows), columnSpan(columns), right(rightEdge), firstCell(first)
    {
    }

    int16_t rowSpan;
    int16_t columnSpan;
    // From the table's left edge to the cell's right boundary, in points.
    int32_t right;
    int32_t width = 100;
    // The whole colour value (see AExportTable): a 16-bit number would lose direct colours.
    int32_t background = 0;
    uint16_t borders = 0;
    // 1 centre, 2 bottom.
    int32_t verticalAlign = 0;
    int16_t firstCell;
    // 0 in the row where the cell begins; k when it continues a row span k rows below.
    int16_t rowInSpan = 0;
    // What copied markup needs besides.
    int32_t height = 0;
    int32_t cellBorderColour = 0;
    int32_t borderWidth = 1;
    int16_t titleMark = 0;
    // The cell's picture: its number or name (empty: none), valid during the call.
    const char* image = "";
    int16_t imageByName = 0;
    int16_t imageFit = 0;
};

// Where a writer's bytes go, through a character filter when asked.
class ATextSink : public ARefCounted
{
public:
    explicit ATextSink(const ATextFilter& filter = ATextFilter()) : fFilter(filter) {}

    virtual void put(const char* text, int32_t length, bool filtered);
    virtual void write(const char* bytes, int32_t length) = 0;
    void setFilter(const ATextFilter& filter) { fFilter = filter; }

    ATextFilter fFilter;
};

class AStringSink : public ATextSink
{
public:
    using ATextSink::ATextSink;
    void write(const char* bytes, int32_t length) override;
    AString getText() const { return fText; }

    AString fText;
};

// Into a growing movable block, for the clipboard.
class AHandleSink : public ATextSink
{
public:
    using ATextSink::ATextSink;
    void write(const char* bytes, int32_t length) override;
    // The bytes and a NUL in a block trimmed to them; the caller owns it.
    HGLOBAL takeHandle();

    AHandleStream fStream;
};

// Into an open file, not owned.
class AStreamSink : public ATextSink
{
public:
    AStreamSink(AFile* file, const ATextFilter& filter) : ATextSink(filter), fFile(file) {}
    void write(const char* bytes, int32_t length) override;
    // False once a write took fewer bytes than given.
    bool succeeded() const { return fFailed == 0; }

    AFile* fFile;

private:
    int16_t fFailed = 0;
};

// What is exported: the context, leading and trailing parts, qualified names, and small
// models made of markup.
class AExportSource : public ARefCounted
{
public:
    virtual void makeContext(AExportContext& out) = 0;
    virtual void trailingPart(AExportContext& out, int32_t index, const ARange& range,
                              const AExportContext& base);
    virtual void leadingPart(AExportContext& out, int32_t index, const ARange& range,
                             const AExportContext& base);
    // A new model (one reference, the caller's) or null at the end of the list.
    virtual ADocModel* trailingModel(int32_t index, const ARange& range);
    virtual ADocModel* leadingModel(int32_t index, const ARange& range);
    virtual void makeLink(AExportLink& out, const AString& target, uint16_t linkMode, const AString& prefix);
    virtual void qualifyName(AString& out, const AString& name, const AString& prefix);
    virtual void qualifyPictureName(AString& out, const AString& name, const AString& prefix);
    virtual bool wantsTrailer(const ARange& range, const AString& prefix);
    // The number a reader's note call shows, its note number given as text: the note's
    // sequence, the number's top byte, unless the source numbers the notes it lists.
    virtual int32_t noteCallNumber(const AString& note);
    static int32_t noteSequence(const AString& note);
    // A new model over the markup with no reference taken, or null for an empty text.
    static ADocModel* createModel(const AString& markup);
};

// A source over a given model.
class ATextExportSource : public AExportSource
{
public:
    ATextExportSource(ADocModel* model, AStyleSheet* styleSheet, const AString& trailerText,
                      const AString& title);
    ~ATextExportSource() override;
    ATextExportSource(const ATextExportSource&) = delete;
    ATextExportSource& operator=(const ATextExportSource&) = delete;

    void makeContext(AExportContext& out) override;

    ADocModel* fModel;
    AStyleSheet* fStyleSheet;
    AString fTrailerText;
    AString fTitle;
};

// Walks a document model and calls one operation for each thing it meets; each format
// overrides what it writes. Made for one export.
class AExportWriter
{
public:
    enum : int16_t { kPlain = 0, kRtf = 1, kTagged = 3 };
    enum : uint16_t { kPictures = 0x1, kRuns = 0x2, kTables = 0x4, kTabCount = 0x8 };

    AExportWriter(ATextSink* sink, AExportSource* source, int16_t kind, uint16_t features, uint16_t linkMode);
    virtual ~AExportWriter();
    AExportWriter(const AExportWriter&) = delete;
    AExportWriter& operator=(const AExportWriter&) = delete;

    void exportAll();
    void exportSelection();
    void exportRange(const ARange& range);
    virtual bool isWholeSegment(ASegment* segment);
    virtual void exportModel(ADocModelBase* model, const AExportContext& context);
    virtual void exportModelRange(ADocModelBase* model, const ARange& range, const AExportContext& context);
    virtual void endParagraph() { newLine(); }
    virtual void lineBreak() { endParagraph(); }
    virtual void write(const char* text, int32_t length, bool filtered);
    virtual void writeText(const char* text, int32_t length) { write(text, length, true); }
    virtual void writeRaw(const char* text, int32_t length) { write(text, length, false); }
    virtual void writeHex(const uint8_t* bytes, int32_t count);
    // "(n)", n the number the source gives the note call.
    void writeNoteCall(const AString& note);
    virtual void newLine() { writeRaw("\r\n", 2); }
    virtual void lineFeed() { writeRaw("\n", 1); }
    virtual void beginParagraphStyle(AFragmentStyle*, int32_t, const AExportContext&) {}
    virtual void endParagraphStyle(AFragmentStyle*, const AExportContext&) {}
    virtual void beginRun(const AExportRun&, const AExportContext&) {}
    virtual void endRun(const AExportContext&) {}
    virtual void exportPicture(APictureFragment* fragment, const AExportContext& context);
    virtual void writePicture(const APictureSpec&, const AExportContext&) {}
    virtual void beginTable(const AExportTable&, const AExportContext&) {}
    virtual void endTable(const AExportContext&) {}
    virtual void beginRow(const AExportRow&, const AExportContext&) {}
    virtual void endRow(const AExportContext&) {}
    virtual void beginCell(const AExportCell&, const AExportContext&) {}
    virtual void endCell(const AExportContext&) {}
    virtual bool keepsBackslash() { return true; }
    virtual void exportDocument(const AExportContext& context, const ARange& range);
    virtual void beginDocument(const AExportContext&) {}
    virtual void exportTrailer(const AExportContext& context, const ARange& range);
    virtual void endDocument(const AExportContext&) {}
    virtual void beginSegment(ASegment*, const ARange&, const AExportContext&) {}
    virtual void endSegment(ASegment* segment, const ARange& range, const AExportContext& context);
    virtual void exportFragment(AFragment* fragment, const ARange& range, const AExportContext& context);
    virtual void makeLink(AExportLink& out, const AString& target, const AExportContext& context);
    virtual void beginLink(const AExportLink&, const AExportContext&) {}
    virtual void endLink(const AExportLink&, const AExportContext&) {}
    virtual void beginNoteCall(const AExportLink&, const AExportContext&) {}
    virtual void endNoteCall(const AExportLink&, const AExportContext&) {}

    // Whether the segment range reaches the segment's end; and whether its text ends with a
    // line end of its own.
    static bool endsParagraph(ASegment* segment, const ARange& range);
    static bool endsWithLineEnd(ASegment* segment);

    ATextSink* fSink;
    AExportSource* fSource;
    int16_t fKind;
    uint16_t fFeatures;
    uint16_t fLinkMode;

private:
    // The paragraph style transition before a fragment (null: the segment's end).
    void changeParagraphStyle(AFragment* fragment, const AExportContext& context);
    void exportParts(bool leading, const ARange& range, const AExportContext& context);

    AFragmentStyle* fOpenStyle = nullptr;
};

// The characters shown, paragraphs ended by CR LF.
class APlainTextWriter : public AExportWriter
{
public:
    APlainTextWriter(ATextSink* sink, AExportSource* source) : AExportWriter(sink, source, kPlain, 0, 0) {}
    bool isWholeSegment(ASegment*) override { return false; }
};

// Clipboard format codes of the exports: the system's tagged text, plain text, and RTF's,
// the number registered for "Rich Text Format".
enum : uint32_t { kExportTagged = 0, kExportPlain = 1 };
uint32_t richTextFormat();
// RTF's code as an export mode: the registered number, and 9999, the number the
// application holds for it until it registers the format at start-up.
bool isRichTextFormat(uint32_t format);

// Makes the writer of a formatted export (tagged text, 0; RTF, richTextFormat()), or null
// for a format that writes nothing. The export writers install it; until then those
// exports are empty.
using AExportWriterMaker = AExportWriter* (*)(uint32_t format, ATextSink* sink, AExportSource* source);
extern AExportWriterMaker gExportWriterMaker;

// Set while the main frame exports its result list: the RTF writer then ends no segment
// with a paragraph.
extern int16_t gResultListExport;
