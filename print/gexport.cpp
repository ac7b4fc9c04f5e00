/*
 * Turns a stream of calls for text, styles, tables and links into one string, either tagged text
 * that a reader can take back or RTF. ATextExportWriter appends to the string, the formats build
 * on it, and makeExportWriter picks one by mode. RTF can't be written strictly in order: a row's
 * cell definitions are collected while its contents go out and inserted before them when the row
 * ends, and the colour table goes in behind the header when the document ends. The offsets kept
 * for these two places must stay valid until then.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "document/gfrag.h"
#include "document/gstyles.h"
#include "framework/fprinting.h"
#include "print/gexport_writers.h"

namespace {

// A control word, with its number right behind it when it has one.
void appendControl(std::string& out, const char* word)
{
    out += '\\';
    out += word;
}

// The number follows with no blank, so cellx and 2000 give \cellx2000; whatever comes next must
// not begin with a digit, or it would join the number.
void appendControl(std::string& out, const char* word, long number)
{
    appendControl(out, word);
    out += std::to_string(number);
}

} // namespace

void ATextExportWriter::write(const char* bytes, int32_t length)
{
    // The test also keeps a negative length from becoming a huge unsigned one in the cast.
    if (length > 0)
        fOut += AString(bytes, static_cast<uint32_t>(length));
}

// Takes markup that is already in the output's format: it goes in unchanged, past the escaping
// that ARtfWriter::write does.
void ATextExportWriter::put(const char* text)
{
    fOut += text;
}

// ----------------------------------------------------------------------- tagged text

ATaggedTextWriter::ATaggedTextWriter(AString& out) : ATextExportWriter(out)
{
    fFlags = kWantsObjects | kWantsStyles | kWantsTables;
    fFormat = kFormatTagged;
}

void ATaggedTextWriter::endSegment()
{
    if (fDepth == 0) {
        put("\n");
        return;
    }
    // Inside a table cell a line end is the markup's "\n". Reading it made a blank and a
    // line feed of those two characters: the blank goes again, or every copy adds one.
    const uint32_t n = fOut.length();
    if (n > 0 && fOut.text()[n - 1] == ' ')
        fOut.erase(n - 1, n);
    put("\\n");
}

void ATaggedTextWriter::colour(int32_t value)
{
    char text[32];
    // A direct colour goes back in its own form, red first, as the reader takes it.
    const auto rgb = static_cast<uint32_t>(value);
    // 0xFF0000FF has a full top byte and red in its low byte, so it becomes RGBff0000; 12 stays
    // the number 12.
    const int n = (rgb & 0xFF000000u) == 0xFF000000u
                      ? std::snprintf(text, sizeof text, "RGB%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF,
                                      (rgb >> 16) & 0xFF)
                      : std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    write(text, n);
}

// The head of a table 50 percent wide, with frame kind 1 and padding 4, is "/&TABLE:50%:B 4:"; the
// colours follow, then the bracket that opens the rows.
void ATaggedTextWriter::beginTable(const AExportTableInfo& table, void*)
{
    char frame[32] = "";
    switch (table.fFrameKind) {
    case -1:
        std::strcpy(frame, "N ");
        break;
    case 1:
        std::strcpy(frame, "B ");
        break;
    case 2:
        std::strcpy(frame, "D ");
        break;
    case -2:
        // The sides between the two letters, or the frame is not read back.
        std::snprintf(frame, sizeof frame, "S%dS", static_cast<int>(table.fFrameSides));
        break;
    default:
        break;
    }
    char head[96];
    const int n = std::snprintf(head, sizeof head, "/&TABLE:%ld%s:%s%ld:", static_cast<long>(table.fWidth),
                                table.fWidthMode == 3 ? "%" : "", frame, static_cast<long>(table.fPaddingX));
    write(head, n);
    // The border colour, then the default fill; the reader takes a fill only after a border.
    if (table.fBorderColour != 0 || table.fDefaultColour != -1)
        colour(table.fBorderColour);
    if (table.fDefaultColour != -1) {
        put(":");
        colour(table.fDefaultColour);
    }
    put("[");
}

void ATaggedTextWriter::beginRow(const AExportRowInfo& row, void*)
{
    if (!row.fFirstRow) {
        const char separator = static_cast<char>(row.fSeparator);
        write(&separator, 1);
    }
    put("[");
}

void ATaggedTextWriter::beginCell(const AExportCellInfo& cell, void*)
{
    // A cell met again in a lower row of its span was written in its first row; here not even its
    // separator goes out.
    if (cell.fRowOffset != 0)
        return;
    if (!cell.fFirstInRow) {
        const char separator = static_cast<char>(cell.fSeparator);
        write(&separator, 1);
    }
    // A marked cell 100 wide, with no height, row span 1, column span 2, alignment 0, colour 3 and
    // borders 15 gives "T100,1,2,0,3:15|".
    char text[128];
    int n =
        std::snprintf(text, sizeof text, "%s%ld", cell.fTMark ? "T" : "", static_cast<long>(cell.fCellWidth));
    write(text, n);
    if (cell.fHeight != 0) {
        n = std::snprintf(text, sizeof text, ":%ld", static_cast<long>(cell.fHeight));
        write(text, n);
    }
    n = std::snprintf(text, sizeof text, ",%ld,%ld,%ld,", static_cast<long>(cell.fRowSpan),
                      static_cast<long>(cell.fColSpan), static_cast<long>(cell.fVAlign));
    write(text, n);
    if (cell.fImage && *cell.fImage) {
        n = std::snprintf(text, sizeof text, "B%c/!%s%s!", cell.fImageFit ? 'S' : 'N',
                          cell.fImageByName ? "-1!" : "", cell.fImage);
        write(text, n);
    } else {
        colour(cell.fColour);
    }
    n = std::snprintf(text, sizeof text, ":%lu", static_cast<unsigned long>(cell.fBorders));
    write(text, n);
    // The border's own colour and width, when the cell has others than the table's.
    if (cell.fBorderColour != cell.AExportTableInfo::fBorderColour || cell.fBorderWidth != 1) {
        // The test reaches the table's colour through the qualified name, since the cell's own
        // field hides it; without the qualifier a differing colour would go unnoticed. Colour 7
        // and width 2 add ":7:2".
        put(":");
        colour(cell.fBorderColour);
        n = std::snprintf(text, sizeof text, ":%ld", static_cast<long>(cell.fBorderWidth));
        write(text, n);
    }
    put("|");
}

void ATaggedTextWriter::style(const AExportStyle& style, void*)
{
    char code[64];
    if (style.fLead) {
        const char lead = static_cast<char>(style.fLead);
        write(&lead, 1);
        return;
    }
    int n = std::snprintf(code, sizeof code, "/@S%d//@C%d/", style.fStyle, style.fSubStyle);
    write(code, n);
    // Style 3, sub-style 0 and variant 2 give "/@S3//@C0//@H2/"; a variant of 0 or less is left
    // out.
    if (style.fVariant > 0) {
        n = std::snprintf(code, sizeof code, "/@H%d/", style.fVariant);
        write(code, n);
    }
}

void ATaggedTextWriter::object(AFragment* fragment, void*)
{
    // The cast yields null for other kinds of fragment, which leave nothing in the text; picture
    // 12 becomes "/!12!/".
    auto* picture = dynamic_cast<APictureFragment*>(fragment);
    if (!picture)
        return;
    char code[32];
    const int n = std::snprintf(code, sizeof code, "/!%d!/", picture->fPicture);
    write(code, n);
}

void ATaggedTextWriter::endLink(const char* target, int32_t length)
{
    put("#");
    write(target, length);
    put("}");
}

// ----------------------------------------------------------------------- RTF

ARtfWriter::ARtfWriter(AString& out) : ATextExportWriter(out)
{
    fFlags = kWantsStyles | kWantsTables;
    fFormat = kFormatRtf;
    put("{\\rtf1\\ansi\\deflang1036\r\n{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n");
    // The colour table goes here once the document has named its colours.
    fHeaderEnd = fOut.length();
    put("\\pard\\plain\\f0\r\n");
}

// Writes the paragraph end that newParagraph held back inside a cell. It has to run before more is
// added to the cell, so write, style and the breaks of nested tables call it first.
void ARtfWriter::openText()
{
    if (fHeldParagraph) {
        fHeldParagraph = false;
        put("\\par ");
    }
}

// Escapes text byte by byte; 0xE9 becomes \'e9. An empty write changes no state, so it neither
// releases a held paragraph end nor cancels the line end that a finished table still swallows.
void ARtfWriter::write(const char* bytes, int32_t length)
{
    if (length > 0) {
        openText();
        fAfterTable = false;
    }
    for (int32_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        char escaped[8];
        if (c == '\\' || c == '{' || c == '}') {
            escaped[0] = '\\';
            escaped[1] = static_cast<char>(c);
            ATextExportWriter::write(escaped, 2);
        } else if (c == '\t') {
            put("\\tab ");
        } else if (c == '\r' || c == '\n') {
            newParagraph();
        } else if (c < 0x20 || c >= 0x80) {
            std::snprintf(escaped, sizeof escaped, "\\'%02x", c);
            ATextExportWriter::write(escaped, 4);
        } else {
            ATextExportWriter::write(reinterpret_cast<const char*>(&c), 1);
        }
    }
    if (length > 0)
        fParagraphOpen = true;
}

// A group opens for any style, also one without bold, because endStyle closes one without asking
// which style it was.
void ARtfWriter::style(const AExportStyle& style, void*)
{
    openText();
    fAfterTable = false;
    put(style.fStyle == 1 ? "{\\b " : "{");
}

void ARtfWriter::endStyle(void*)
{
    put("}");
}

void ARtfWriter::newParagraph()
{
    // The line end of the table's own line: the table's last row has ended it already.
    if (fAfterTable) {
        fAfterTable = false;
        return;
    }
    if (inCell()) {
        // A cell's last paragraph end would leave an empty line in the cell: it waits
        // for more text of the cell.
        fHeldParagraph = true;
        return;
    }
    put("\\par\r\n");
    fParagraphOpen = false;
}

void ARtfWriter::endDocument()
{
    if (fParagraphOpen)
        newParagraph();
    put("}");
    if (fColours.empty())
        return;
    // The semicolon straight after \colortbl makes an empty entry 0, the reader's automatic
    // colour; the named colours count from 1, as colourIndex returns them.
    std::string table = "{\\colortbl;";
    for (uint32_t rgb : fColours) {
        appendControl(table, "red", static_cast<long>(rgb & 0xFF));
        appendControl(table, "green", static_cast<long>((rgb >> 8) & 0xFF));
        appendControl(table, "blue", static_cast<long>((rgb >> 16) & 0xFF));
        table += ';';
    }
    table += "}\r\n";
    // The offset still fits, since the definitions that endRow inserted all lie behind the header.
    fOut.insert(fHeaderEnd, table.data(), static_cast<uint32_t>(table.size()));
}

// A value with anything in its top byte is a direct colour; others are numbers looked up in the
// style sheet. On false, rgb is left as it was. The value -1 is 0xFFFFFFFF and so comes out as
// white, which beginCell then leaves out as a fill.
bool ARtfWriter::resolveColour(int32_t value, void* context, uint32_t& rgb)
{
    const auto raw = static_cast<uint32_t>(value);
    if (raw & 0xFF000000u) {
        rgb = raw & 0xFFFFFF;
        return true;
    }
    // The untyped context has to point to an AExportContext; the cast can't check it.
    auto* given = static_cast<AExportContext*>(context);
    if (value == 0 || !given || !given->fStyleSheet)
        return false;
    rgb = given->fStyleSheet->getColor(value) & 0xFFFFFF;
    return true;
}

// Gives the 1-based place in the colour table, adding a colour at its first use. The order of
// fColours must not change afterwards, since the numbers are already in the output.
int32_t ARtfWriter::colourIndex(uint32_t rgb)
{
    const auto found = std::find(fColours.begin(), fColours.end(), rgb);
    if (found != fColours.end())
        return static_cast<int32_t>(found - fColours.begin()) + 1;
    fColours.push_back(rgb);
    return static_cast<int32_t>(fColours.size());
}

void ARtfWriter::beginTable(const AExportTableInfo&, void*)
{
    fAfterTable = false;
    Table table;
    // A table opened while another is open is flat: it gets no RTF rows but becomes lines and tabs
    // in the outer cell, two rows of two reading "a\tab b\line c\tab d".
    table.flat = !fTables.empty();
    if (!table.flat) {
        // Text before the table in its paragraph stays out of the first cell.
        if (fParagraphOpen)
            newParagraph();
        put("\\pard\\plain\\intbl\r\n");
    }
    fTables.push_back(table);
}

void ARtfWriter::endTable(void*)
{
    if (fTables.empty())
        return;
    const bool flat = fTables.back().flat;
    fTables.pop_back();
    if (!flat) {
        // The \pard drops the table's paragraph properties, no paragraph is open, and the table's
        // own line end is still to come. A nested table changes none of this, as its outer cell
        // goes on.
        fHeldParagraph = false;
        put("\\pard\\plain\\f0\r\n");
        fParagraphOpen = false;
        fAfterTable = true;
    }
}

void ARtfWriter::beginRow(const AExportRowInfo& row, void*)
{
    if (fTables.empty())
        return;
    Table& table = fTables.back();
    if (table.flat) {
        // A table inside a cell: its rows as lines of the cell.
        if (!table.firstRow) {
            openText();
            put("\\line ");
        }
        table.firstRow = false;
        table.firstCell = true;
        return;
    }
    // The row's definitions will go in here, so until endRow nothing may be inserted before this
    // place.
    table.rowStart = fOut.length();
    table.lastEdge = 0;
    table.definitions.clear();
    appendControl(table.definitions, "trowd");
    // Padding 4 gives \trgaph40 and \trleft-40: the row starts as far to the left as its text is
    // moved in, so the text lines up with the paragraphs around the table.
    appendControl(table.definitions, "trgaph", 10L * row.fPaddingX);
    appendControl(table.definitions, "trleft", -10L * row.fPaddingX);
    table.definitions += "\r\n";
}

void ARtfWriter::endRow(void*)
{
    if (fTables.empty() || fTables.back().flat)
        return;
    Table& table = fTables.back();
    // The cell definitions go before the row's contents.
    fOut.insert(table.rowStart, table.definitions.data(), static_cast<uint32_t>(table.definitions.size()));
    put("\\row\r\n");
}

void ARtfWriter::beginCell(const AExportCellInfo& cell, void* context)
{
    if (fTables.empty())
        return;
    Table& table = fTables.back();
    if (table.flat) {
        if (!table.firstCell) {
            openText();
            put("\\tab ");
        }
        table.firstCell = false;
        return;
    }
    std::string& d = table.definitions;
    uint16_t borders = cell.fBorders;
    // A cell spanning rows loses the borders that would run through it. With borders 15 and a span
    // of 3, its rows get 11 (no bottom), 10 (neither) and 14 (no top).
    if (cell.fRowSpan > 1) {
        if (cell.fRowOffset != cell.fRowSpan - 1)
            borders &= static_cast<uint16_t>(~4u);
        if (cell.fRowOffset != 0)
            borders &= static_cast<uint16_t>(~1u);
        appendControl(d, cell.fRowOffset != 0 ? "clvmrg" : "clvmgf");
        d += "\r\n";
    }
    if (cell.fVAlign == 1 || cell.fVAlign == 2) {
        appendControl(d, cell.fVAlign == 1 ? "clvertalc" : "clvertalb");
        d += "\r\n";
    }
    if (borders != 0) {
        // The cell's border colour and width, black and thin when it names none.
        uint32_t rgb = 0;
        if (!resolveColour(cell.fBorderColour, context, rgb))
            rgb = 0;
        const long colour = colourIndex(rgb);
        // Widths 0, 3 and 9 give 15, 45 and 75.
        const long width = 15L * std::clamp<int32_t>(cell.fBorderWidth, 1, 5);
        static const char* const kSides[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
        for (int bit = 0; bit < 4; ++bit) {
            if (!(borders & (1u << bit)))
                continue;
            appendControl(d, kSides[bit]);
            appendControl(d, "brdrs");
            appendControl(d, "brdrw", width);
            appendControl(d, "brdrcf", colour);
            d += "\r\n";
        }
    }
    uint32_t fill = 0;
    if (cell.fColour != 0 && resolveColour(cell.fColour, context, fill) && fill != 0xFFFFFF) {
        appendControl(d, "clcbpat", colourIndex(fill));
        d += "\r\n";
    }
    // Edges must grow along the row, or the reader merges the cells.
    const int64_t edge = std::max<int64_t>(cell.fRightEdge, table.lastEdge + 1);
    // Right edges 100 and 100 become 100 and 101, written as \cellx2000 and \cellx2020.
    table.lastEdge = edge;
    appendControl(d, "cellx", 20L * edge);
    d += "\r\n";
    table.cellOpen = true;
    fHeldParagraph = false;
    // The blank ends \f0; without it a cell text beginning with 12 would ask for font 012.
    put("\\pard\\intbl\\plain\\f0 ");
}

void ARtfWriter::endCell(void*)
{
    if (fTables.empty() || fTables.back().flat)
        return;
    // The cell's last held paragraph end is dropped here, as \cell ends the paragraph itself.
    fHeldParagraph = false;
    fTables.back().cellOpen = false;
    put("\\cell\r\n");
}

// ----------------------------------------------------------------------- installation

AExportWriter* makeExportWriter(int32_t mode, AString& out)
{
    // An export reached through a running job's cancel check is refused: it writes nothing.
    if (isPrintJobRunning())
        return nullptr;
    // The caller gets a new writer to own, or null for an unknown mode, the same answer as a
    // refusal.
    switch (mode) {
    case kExportTagged:
        return new ATaggedTextWriter(out);
    case kExportPlain:
        return new APlainTextWriter(out);
    case kExportRtf:
        return new ARtfWriter(out);
    default:
        return nullptr;
    }
}

void AExportWritersInstall()
{
    gExportWriterMaker = makeExportWriter;
}
