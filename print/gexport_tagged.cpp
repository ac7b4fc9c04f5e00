#include "print/gexport_tagged.h"

#include <cstdio>
#include <cstring>

#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"

ATaggedTextWriter::ATaggedTextWriter(ATextSink* sink, AExportSource* source, int16_t withTrailer)
    : AExportWriter(sink, source, kTagged, kPictures | kRuns | kTables, 0xFFFF), fWithTrailer(withTrailer)
{
}

void ATaggedTextWriter::write(const char* text, int32_t length, bool filtered)
{
    if (length <= 0)
        return;
    if (fHeldBlank) {
        fHeldBlank = false;
        AExportWriter::write(" ", 1, false);
        stepTag(' ');
    }
    // A last blank waits: a cell's line end that follows takes it back.
    const bool hold = text[length - 1] == ' ';
    if (hold)
        --length;
    if (filtered && fTables > 0)
        writeCellText(text, length);
    else if (length > 0) {
        AExportWriter::write(text, length, filtered);
        for (int32_t i = 0; i < length; ++i)
            stepTag(text[i]);
    }
    // A held blank was the character a backslash before it escaped, if any.
    if (hold || (filtered && fTables == 0))
        fEscapedNext = false;
    fHeldBlank = hold;
}

void ATaggedTextWriter::writeCellText(const char* text, int32_t length)
{
    // The table's reader splits cells and rows at these wherever they stand, and the
    // article's parser ends the table at an '&': a text that shows them (an escaped one, or
    // one a damaged markup's brackets kept) would read back as other cells.
    const auto isMarkup = [this](char c) { return c == fSeparator || c == '[' || c == ']' || c == '&'; };
    // An '&' the article's parser steps over already (after a bare '#') stays bare: a
    // backslash there would be the byte stepped over, and the '&' would end the table.
    int32_t from = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (fEscapedNext) {
            fEscapedNext = false;
        } else if (text[i] == '\\') {
            fEscapedNext = true;
        } else if (isMarkup(text[i]) && !(text[i] == '&' && fTagStepsOverNext)) {
            AExportWriter::write(text + from, i - from, true);
            AExportWriter::write("\\", 1, false);
            stepTag('\\');
            from = i;
        }
        stepTag(text[i]);
    }
    if (from < length)
        AExportWriter::write(text + from, length - from, true);
}

void ATaggedTextWriter::stepTag(char c)
{
    fTagStepsOverNext =
        !fTagStepsOverNext && (c == '#' || AFragParser::isMarkupEscapeLead(static_cast<unsigned char>(c)));
}

void ATaggedTextWriter::code(char letter, long value)
{
    char text[32];
    const int n = std::snprintf(text, sizeof text, "/@%c%ld/", letter, value);
    writeRaw(text, n);
}

void ATaggedTextWriter::colour(int32_t value)
{
    char text[32];
    const auto rgb = static_cast<uint32_t>(value);
    const int n = (rgb & 0xFF000000u) == 0xFF000000u
                      ? std::snprintf(text, sizeof text, "RGB%02x%02x%02x", rgb & 0xFF, (rgb >> 8) & 0xFF,
                                      (rgb >> 16) & 0xFF)
                      : std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
    writeRaw(text, n);
}

void ATaggedTextWriter::beginParagraphStyle(AFragmentStyle* style, int32_t, const AExportContext&)
{
    if (!style)
        return;
    // The fragment's own values: the default style merged in is the reader's, not the text's.
    // A style made apart from a fragment has had nothing merged in.
    auto* paragraph = dynamic_cast<AParagraphFragment*>(style->fFragment);
    const ATextStyle& own = paragraph ? paragraph->fTextStyle : style->fStyle;
    if (own.fFlags != 0)
        code('J', static_cast<long>(own.fFlags));
    if (own.fLetter != 0)
        code('T', own.fLetter);
}

void ATaggedTextWriter::beginRun(const AExportRun& run, const AExportContext&)
{
    if (run.code != 0) {
        const char byte = static_cast<char>(run.code);
        writeRaw(&byte, 1);
        // The byte after a lead byte is the second half of its character, never markup.
        fEscapedNext = true;
        return;
    }
    code('S', run.style);
    code('C', run.colour);
    if (run.background > 0)
        code('H', run.background);
}

void ATaggedTextWriter::exportPicture(APictureFragment* fragment, const AExportContext& context)
{
    if (!fragment)
        return;
    AString name;
    fragment->displayText(name);
    // A picture without a name shows its own separator.
    if (std::strcmp(name.text(), "!") == 0)
        name = "";
    if (fSource) {
        AString qualified;
        fSource->qualifyPictureName(qualified, name, context.fNamePrefix);
        name = qualified;
    }
    char text[64];
    int n = std::snprintf(text, sizeof text, "/!%d", static_cast<int>(fragment->fPicture));
    writeRaw(text, n);
    const uint16_t flags = fragment->fPictureFlags;
    if (flags != 0) {
        std::string marks = ",";
        if (flags & 0x2)
            marks += '<';
        else if (flags & 0x1)
            marks += '|';
        else if (flags & 0x4)
            marks += '>';
        if (flags & 0x8)
            marks += '=';
        if (flags & 0x20)
            marks += '^';
        else if (flags & 0x10)
            marks += '+';
        else if (flags & 0x40)
            marks += '_';
        else if (flags & 0x80)
            marks += '*';
        if (flags & 0x1000)
            marks += 'S';
        else if (flags & 0x2000)
            marks += 'W';
        else if (flags & 0x4000)
            marks += 'R';
        writeRaw(marks.data(), static_cast<int32_t>(marks.size()));
    }
    put("!");
    writeRaw(name.text(), static_cast<int32_t>(name.length()));
    put("/");
}

void ATaggedTextWriter::beginTable(const AExportTable& table, const AExportContext&)
{
    char frame[32] = "";
    switch (table.frameKind) {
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
        std::snprintf(frame, sizeof frame, "S%dS", static_cast<int>(table.frameSides));
        break;
    default:
        break;
    }
    char head[96];
    const int n = std::snprintf(head, sizeof head, "/&TABLE:%ld%s:%s%ld:", static_cast<long>(table.width),
                                table.widthMode == 3 ? "%" : "", frame, static_cast<long>(table.frameValue));
    writeRaw(head, n);
    // The border colour, then the default fill; the reader takes a fill only after a border.
    if (table.borderColour != 0 || table.defaultColour != -1)
        colour(table.borderColour);
    if (table.defaultColour != -1) {
        put(":");
        colour(table.defaultColour);
    }
    put("[");
    ++fTables;
    fSeparator = static_cast<char>(table.separator);
    fEscapedNext = false;
}

void ATaggedTextWriter::endTable(const AExportContext&)
{
    writeRaw("]&/", 3);
    if (fTables > 0)
        --fTables;
}

void ATaggedTextWriter::beginRow(const AExportRow& row, const AExportContext&)
{
    if (!row.firstRow) {
        const char separator = static_cast<char>(row.separator);
        writeRaw(&separator, 1);
    }
    put("[");
}

void ATaggedTextWriter::beginCell(const AExportCell& cell, const AExportContext&)
{
    // A lead byte that ended the last cell escapes nothing of this one.
    fEscapedNext = false;
    if (cell.rowInSpan != 0)
        return;
    if (!cell.firstCell) {
        const char separator = static_cast<char>(cell.separator);
        writeRaw(&separator, 1);
    }
    char text[128];
    int n =
        std::snprintf(text, sizeof text, "%s%ld", cell.titleMark ? "T" : "", static_cast<long>(cell.width));
    writeRaw(text, n);
    if (cell.height != 0) {
        n = std::snprintf(text, sizeof text, ":%ld", static_cast<long>(cell.height));
        writeRaw(text, n);
    }
    n = std::snprintf(text, sizeof text, ",%ld,%ld,%ld,", static_cast<long>(cell.rowSpan),
                      static_cast<long>(cell.columnSpan), static_cast<long>(cell.verticalAlign));
    writeRaw(text, n);
    if (cell.image && *cell.image) {
        n = std::snprintf(text, sizeof text, "B%c/!%s%s!", cell.imageFit ? 'S' : 'N',
                          cell.imageByName ? "-1!" : "", cell.image);
        writeRaw(text, n);
    } else {
        colour(cell.background);
    }
    n = std::snprintf(text, sizeof text, ":%lu", static_cast<unsigned long>(cell.borders));
    writeRaw(text, n);
    // The border's own colour and width, when the cell has others than the table's.
    if (cell.cellBorderColour != cell.borderColour || cell.borderWidth != 1) {
        put(":");
        colour(cell.cellBorderColour);
        n = std::snprintf(text, sizeof text, ":%ld", static_cast<long>(cell.borderWidth));
        writeRaw(text, n);
    }
    put("|");
}

void ATaggedTextWriter::exportTrailer(const AExportContext& context, const ARange& range)
{
    if (fWithTrailer)
        AExportWriter::exportTrailer(context, range);
}

void ATaggedTextWriter::endSegment(ASegment* segment, const ARange& range, const AExportContext&)
{
    if (!endsParagraph(segment, range))
        return;
    // Every segment written while a table is open is a cell's, whether or not its model was
    // made a part of the document's: a line feed there would cut the table's markup.
    if (fTables == 0 && (!segment->fModel || !segment->fModel->parentModel())) {
        lineFeed();
        return;
    }
    // Inside a table cell a line end is the markup's "\n", which reads back as a line of
    // its own: only a cell line that had one gets one, or every copy read back would add
    // an empty line to the cell.
    if (!endsWithLineEnd(segment))
        return;
    // Reading it made a blank and a line feed of those two characters: the blank goes
    // again, or every copy adds one.
    fHeldBlank = false;
    put("\\n");
}

void ATaggedTextWriter::beginLink(const AExportLink& link, const AExportContext&)
{
    if (link.fTarget.length() > 0)
        put("{r");
}

void ATaggedTextWriter::endLink(const AExportLink& link, const AExportContext&)
{
    if (link.fTarget.length() == 0)
        return;
    put("#");
    writeRaw(link.fTarget.text(), static_cast<int32_t>(link.fTarget.length()));
    put("}");
}
