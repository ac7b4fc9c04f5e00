/*
 * Writes a document as RTF with its fonts, colours, paragraphs, pictures, footnotes and tables.
 * The body gathers in fOut; endDocument then builds the header from the fonts and colours met on
 * the way and sends both to the base class. Text, runs and table breaks go through openText, which
 * settles a paragraph end held back in a cell. Begin and end calls must pair up, since the braces
 * and the stack of open tables depend on it. A row's cell definitions are collected apart and put
 * before its contents by endRow.
 */
#include "print/gexport_rtf.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/win32/win32.h"
#include "print/gexport_metafile.h"

ARtfWriter::ARtfWriter(ATextSink* sink, AExportSource* source) : AExportWriter(sink, source, kRtf, 0xF, 1) {}

// Overrides the base's output so that the body stays in fOut until the header is known.
void ARtfWriter::write(const char* text, int32_t length, bool)
{
    if (length > 0)
        fOut.append(text, static_cast<size_t>(length));
}

void ARtfWriter::raw(const char* text)
{
    fOut += text;
}

void ARtfWriter::closeGroup(bool lineEnd)
{
    raw(lineEnd ? "}\r\n" : "}");
}

// Adds no blank behind the word; the caller has to write one, or another control or a line break,
// before text follows.
void ARtfWriter::control(const char* word)
{
    fOut += '\\';
    fOut += word;
}

void ARtfWriter::control(const char* word, long number)
{
    control(word);
    fOut += std::to_string(number);
}

// Called before more content is written. Clearing fAfterTable makes the next paragraph end a real
// one again, and a held end is written now that something follows it.
void ARtfWriter::openText()
{
    fAfterTable = false;
    if (fHeldParagraph) {
        fHeldParagraph = false;
        raw("\\par\r\n");
    }
}

void ARtfWriter::writeText(const char* text, int32_t length)
{
    if (length <= 0)
        return;
    openText();
    // Plain stretches are copied in one piece, and plain marks where the current one starts. For
    // "a{b" the writes are "a", "\{" and "b".
    int32_t plain = 0;
    for (int32_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c != '\t' && c != '\\' && c != '{' && c != '}' && c < 128)
            continue;
        write(text + plain, i - plain, false);
        plain = i + 1;
        char escaped[8];
        if (c == '\t') {
            raw("\\tab ");
        } else if (c < 128) {
            escaped[0] = '\\';
            escaped[1] = static_cast<char>(c);
            write(escaped, 2, false);
        } else {
            std::snprintf(escaped, sizeof escaped, "\\'%02x", c);
            write(escaped, 4, false);
        }
    }
    write(text + plain, length - plain, false);
    fParagraphOpen = true;
}

void ARtfWriter::endParagraph()
{
    // The line end of a table's own line: its last row has ended it already.
    if (fAfterTable) {
        fAfterTable = false;
        return;
    }
    if (inCell()) {
        // A cell's last paragraph end would leave an empty line in the cell: it waits
        // for more of the cell.
        openText();
        // An end already held was written just before, so of two ends in a row one becomes \par
        // and the last waits; endCell drops it if nothing follows.
        fHeldParagraph = true;
        return;
    }
    raw("\\par\r\n");
    fParagraphOpen = false;
}

void ARtfWriter::endSegment(ASegment* segment, const ARange& range, const AExportContext& context)
{
    if (!gResultListExport)
        AExportWriter::endSegment(segment, range, context);
}

// ------------------------------------------------------------------------------ document

void ARtfWriter::beginDocument(const AExportContext& context)
{
    // Fills the font and colour tables before any run is written, because beginRun only looks them
    // up and adds nothing.
    AStyleSheet* sheet = context.fStyleSheet;
    fHasStyleSheet = sheet != nullptr;
    if (!sheet)
        return;
    std::map<int32_t, int32_t> keys, subStyles, colours;
    sheet->collectFontKeys(keys);
    sheet->collectSubStyleKeys(subStyles);
    subStyles[0] = 0;
    for (const auto& [key, unused] : keys) {
        for (const auto& [sub, none] : subStyles) {
            AFontObject* font = sheet->getFont(static_cast<int16_t>(key & 0xFFFF), static_cast<int16_t>(sub));
            if (!font)
                continue;
            const AString face = font->fFont.getSpec().face;
            const std::string name(face.text(), face.length());
            // One entry per face: the same face in several sizes or styles shares a number, its
            // place in fFaces.
            if (fFontTable.count(name))
                continue;
            fFontTable[name] = static_cast<int32_t>(fFaces.size());
            fFaces.push_back(name);
        }
    }
    sheet->collectColorKeys(colours);
    for (const auto& [number, unused] : colours)
        colourIndex(sheet->getColor(number) & 0xFFFFFF);
}

void ARtfWriter::endDocument(const AExportContext&)
{
    // Ends the last paragraph; straight after a table this writes nothing, as the last row has
    // done it.
    endParagraph();
    raw("}");
    // Built after the body because cells may have added colours of their own. Its opening brace is
    // the one closed just above.
    std::string head = "{\\rtf1\\ansi\\deflang1036\r\n";
    if (fHasStyleSheet) {
        head += "{\\fonttbl\r\n";
        for (size_t n = 0; n < fFaces.size(); ++n) {
            // A face name is text of the table: braces and backslashes escaped, and no
            // semicolon, which would end the entry.
            std::string face;
            for (char c : fFaces[n]) {
                if (c == ';')
                    continue;
                if (c == '\\' || c == '{' || c == '}')
                    face += '\\';
                face += c;
            }
            head += "{\\f" + std::to_string(n) + " " + face + ";}\r\n";
        }
        head += "}\r\n";
    }
    // Direct colours of tables enter the table too, so it is written whenever it holds one.
    if (fHasStyleSheet || !fColours.empty()) {
        head += "{\\colortbl\r\n";
        // No empty entry comes first, so the first colour is number 0, as colourIndex counts.
        for (uint32_t rgb : fColours)
            head += "\\red" + std::to_string(rgb & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) +
                    "\\blue" + std::to_string((rgb >> 16) & 0xFF) + ";\r\n";
        head += "}\r\n";
    }
    head += "\\pard\r\n";
    // The base's write is named outright: the override would append to fOut again.
    AExportWriter::write(head.data(), static_cast<int32_t>(head.size()), false);
    AExportWriter::write(fOut.data(), static_cast<int32_t>(fOut.size()), false);
    fOut.clear();
}

int32_t ARtfWriter::findColour(uint32_t rgb) const
{
    const auto found = fColourTable.find(rgb);
    return found == fColourTable.end() ? -1 : found->second;
}

// Registers a colour at first use. Its number is its place in fColours and is already in the body,
// so entries may not be moved or removed before endDocument.
int32_t ARtfWriter::colourIndex(uint32_t rgb)
{
    const int32_t found = findColour(rgb);
    if (found >= 0)
        return found;
    const auto index = static_cast<int32_t>(fColours.size());
    fColourTable[rgb] = index;
    fColours.push_back(rgb);
    return index;
}

// Any bit in the top byte marks a direct colour: 0xFF0000FF gives 0x0000FF, red. Other values are
// style-sheet numbers. On false, for 0 or without a sheet, rgb keeps its value.
bool ARtfWriter::resolveColour(int32_t value, const AExportContext& context, uint32_t& rgb)
{
    const auto whole = static_cast<uint32_t>(value);
    if (whole & 0xFF000000u) {
        rgb = whole & 0xFFFFFF;
        return true;
    }
    if (value == 0 || !context.fStyleSheet)
        return false;
    rgb = context.fStyleSheet->getColor(value) & 0xFFFFFF;
    return true;
}

// ------------------------------------------------------------------------------ paragraphs and runs

void ARtfWriter::beginParagraphStyle(AFragmentStyle* style, int32_t tabCount, const AExportContext& context)
{
    if (!style)
        return;
    openText();
    const ATextStyle& text = style->fStyle;
    control("pard");
    AFragment* fragment = style->fFragment;
    // \pard also clears the table property, so a paragraph whose model has a parent model sets
    // \intbl again.
    if (fragment && fragment->fSegment && fragment->fSegment->fModel &&
        fragment->fSegment->fModel->parentModel())
        control("intbl");
    control("plain");
    const uint16_t align = text.fFlags & 0xF;
    // The bits are tried in this order and the first one set wins; with none set the reader's
    // default stays.
    if (align & 2)
        control("ql");
    else if (align & 1)
        control("qc");
    else if (align & 4)
        control("qr");
    else if (align & 8)
        control("qj");
    if (!context.fStyleSheet || tabCount <= 0) {
        raw("\r\n");
        return;
    }
    ATabStops* stops = context.fStyleSheet->getTabStops(text.fLetter);
    ATabStops* scaled = nullptr;
    // Stops in percent need a width: the text's, or 451 when none is given. The scaled copy serves
    // this paragraph alone, and the reference taken here is released at the end.
    if (context.fTabsInPercent) {
        const int32_t width = context.fTextWidth > 0 ? context.fTextWidth : 451;
        scaled = new ATabStops(*stops, width, 100);
        ARefCounted::addRef(scaled);
        stops = scaled;
    }
    if (text.fFlags & (0x100 | 0x800)) {
        // A hanging indent: a stop at 36 gives \fi-720\li720, so the first line starts at the
        // margin and later ones at the stop. Flag 0x800 takes the first stop and prevails over
        // 0x100, which takes the last.
        const long indent = 20L * stops->stopAt((text.fFlags & 0x800) ? 0 : tabCount - 1).fPosition;
        control("fi", -indent);
        control("li", indent);
    }
    raw("\r\n");
    for (int32_t i = 0; i < tabCount; ++i) {
        const ATabStop stop = stops->stopAt(i);
        // The alignment word has to precede the \tx it belongs to.
        if (stop.fAlignment & 1)
            control("tqc");
        else if (stop.fAlignment & 4)
            control("tqr");
        control("tx", 20L * stop.fPosition);
    }
    raw("\r\n");
    ARefCounted::release(scaled);
}

void ARtfWriter::beginRun(const AExportRun& run, const AExportContext& context)
{
    AStyleSheet* sheet = context.fStyleSheet;
    // Without a sheet no group is opened; endRun tests the same thing, so the braces match.
    if (!sheet)
        return;
    openText();
    // \cbpat shades the paragraph and would be lost with the group if written inside it. A colour
    // that the table lacks is left out, not added.
    if (run.background > 0) {
        const int32_t index = findColour(sheet->getColor(run.background) & 0xFFFFFF);
        if (index >= 0) {
            control("cbpat", index);
            raw(" ");
        }
    }
    openGroup();
    if (AFontObject* font = sheet->getFont(run.style, run.code)) {
        const AFontSpec spec = font->fFont.getSpec();
        const auto face = fFontTable.find(std::string(spec.face.text(), spec.face.length()));
        if (face != fFontTable.end())
            control("f", face->second);
        // RTF counts sizes in half points: 12 becomes \fs24.
        control("fs", 2L * spec.size);
        static const struct
        {
            uint16_t bit;
            const char* word;
        } kStyles[] = {{1, "b"}, {2, "i"}, {4, "ul"}, {0x100, "super"}, {0x200, "sub"}};
        for (const auto& s : kStyles)
            if (spec.style & s.bit)
                control(s.word);
        // Ends the last control word, or the run's first letters would be read as part of it.
        raw(" ");
    }
    const int32_t colour = findColour(sheet->getColor(run.colour) & 0xFFFFFF);
    if (colour >= 0) {
        control("cf", colour);
        raw(" ");
    }
}

void ARtfWriter::endRun(const AExportContext& context)
{
    if (context.fStyleSheet)
        closeGroup(true);
}

// ------------------------------------------------------------------------------ pictures

void ARtfWriter::writePicture(const APictureSpec& spec, const AExportContext& context)
{
    // Embeds a picture as a metafile around its bitmap. Reading it needs a context: the current
    // one, or a measuring lock on the view; with neither, nothing is written.
    APicture picture(spec);
    AGraphicContext* active = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    if (active && active->getKind() == 0)
        active = nullptr;
    if (!active && !context.fView)
        return;
    APoint size;
    HGLOBAL bits = nullptr;
    // A picture that cannot be read (an article naming one that does not exist) is left
    // out, as the page shows an empty box for it: the rest of the document is written.
    try {
        if (active) {
            size = picture->getCellSize();
            bits = picture->copyBits();
        } else {
            // Size and bits are both read while the lock lives; it ends with this block, also on
            // an error.
            AMeasureDisplayLock lock(context.fView);
            size = picture->getCellSize();
            bits = picture->copyBits();
        }
    } catch (const AError&) {
        tracePrintf(1, "#Export: picture left out\n");
        return;
    }
    if (!bits)
        return;
    const void* address = GlobalLock(bits);
    if (address) {
        const auto length = static_cast<int32_t>(GlobalSize(bits));
        const auto w = static_cast<uint16_t>(size.h);
        const auto h = static_cast<uint16_t>(size.v);
        // Called this late so that a picture left out does not release a held paragraph end.
        openText();
        // One cell shown, from the bitmap's origin: a picture of several cells is cropped
        // to its first, not by crop values as large as the picture itself.
        openGroup();
        control("pict");
        // Goals are in twips, 20 to a point: a cell 32 wide gives \picwgoal640.
        control("picwgoal", 20L * size.h);
        control("pichgoal", 20L * size.v);
        control("piccropr", 0);
        control("piccropb", 0);
        control("wmetafile", 8);
        raw("\r\n");
        // The builder keeps the bitmap's address, not a copy, so writeTo has to finish before
        // GlobalUnlock.
        AMetafileBuilder builder;
        builder.beginRecord(0x0103, "W");
        builder.addWord(8);
        builder.endRecord();
        builder.beginRecord(0x020B, "WW");
        builder.addWord(0);
        builder.addWord(0);
        builder.endRecord();
        builder.beginRecord(0x020C, "WW");
        builder.addWord(w);
        builder.addWord(h);
        builder.endRecord();
        builder.beginRecord(0x0107, "W");
        builder.addWord(4);
        builder.endRecord();
        // The parameters are written last added first: the long, the nine words, then the bitmap
        // at the record's end. A bitmap of 1064 bytes makes 6 + 1064 + 18 + 4 = 1092 bytes, or 546
        // words.
        builder.beginRecord(0x0F43, "XWWWWWWWWWL");
        builder.addBlob(address, length);
        for (uint16_t value : {uint16_t{0}, uint16_t{0}, w, h, uint16_t{0}, uint16_t{0}, w, h, uint16_t{0}})
            builder.addWord(value);
        builder.addLong(0x00CC0020);
        builder.endRecord();
        builder.beginRecord(0x0107, "W");
        builder.addWord(1);
        builder.endRecord();
        builder.writeTo(*this);
        closeGroup(true);
        GlobalUnlock(bits);
    }
    // This method owns the copied block and frees it also when it could not be locked.
    GlobalFree(bits);
}

// ------------------------------------------------------------------------------ links and notes

void ARtfWriter::endLink(const AExportLink& link, const AExportContext&)
{
    if (!(link.fLinkFlags & 1) || !link.fModel)
        return;
    control("chftn");
    raw("\r\n{");
    control("*");
    // The note's model opens with its paragraph's \pard, which ends the control word; a
    // model that opens with its text gets the blank that ends it instead.
    control("footnote");
    const size_t after = fOut.size();
    exportModel(link.fModel, link);
    // Text "abc" would run on as \footnoteabc, a digit or minus would be taken as the word's
    // number, and a leading blank would vanish as its end. An empty note needs no blank.
    if (after < fOut.size()) {
        const auto next = static_cast<unsigned char>(fOut[after]);
        if (std::isalnum(next) || next == '-' || next == ' ')
            fOut.insert(after, 1, ' ');
    }
    closeGroup(true);
}

void ARtfWriter::beginNoteCall(const AExportLink&, const AExportContext& context)
{
    openText();
    openGroup();
    control("b");
    control("super");
    // Without a style sheet no run group follows to end the control word.
    if (!context.fStyleSheet)
        raw(" ");
}

void ARtfWriter::endNoteCall(const AExportLink&, const AExportContext&)
{
    closeGroup(true);
}

// ------------------------------------------------------------------------------ tables

void ARtfWriter::beginTable(const AExportTable&, const AExportContext&)
{
    fAfterTable = false;
    Table table;
    // A table inside another is flat: RTF rows are written for the outermost alone, and inner ones
    // become \line and \tab in the outer cell.
    table.flat = !fTables.empty();
    if (!table.flat) {
        // Text before the table in its paragraph stays out of the first cell.
        if (fParagraphOpen)
            endParagraph();
        raw("\\pard\\plain\\intbl\r\n");
    }
    fTables.push_back(table);
}

void ARtfWriter::endTable(const AExportContext&)
{
    if (fTables.empty())
        return;
    const bool flat = fTables.back().flat;
    fTables.pop_back();
    if (!flat) {
        // After the outer table no paragraph is open, and fAfterTable makes endParagraph skip the
        // line end that follows. A nested table leaves this alone, since the outer cell goes on.
        fHeldParagraph = false;
        raw("\\pard\\plain\r\n");
        fParagraphOpen = false;
        fAfterTable = true;
    }
}

void ARtfWriter::beginRow(const AExportRow& row, const AExportContext&)
{
    if (fTables.empty())
        return;
    Table& table = fTables.back();
    if (table.flat) {
        // A table inside a cell: its rows as lines of the cell.
        if (!table.firstRow) {
            openText();
            raw("\\line ");
        }
        table.firstRow = false;
        table.firstCell = true;
        return;
    }
    table.rowStart = fOut.size();
    table.lastEdge = 0;
    // A frame value of 4 gives \trgaph40\trleft-40: the row moves left by its inner gap, and the
    // text keeps to the margin.
    const long gap = 10L * row.frameValue;
    table.definitions = "\\trowd\\trgaph" + std::to_string(gap) + "\\trleft" + std::to_string(-gap) + "\r\n";
}

void ARtfWriter::endRow(const AExportContext&)
{
    if (fTables.empty() || fTables.back().flat)
        return;
    Table& table = fTables.back();
    // RTF wants every cell definition of a row before the row's text.
    fOut.insert(table.rowStart, table.definitions);
    raw("\\row\r\n");
}

void ARtfWriter::beginCell(const AExportCell& cell, const AExportContext& context)
{
    if (fTables.empty())
        return;
    Table& table = fTables.back();
    if (table.flat) {
        if (!table.firstCell) {
            openText();
            raw("\\tab ");
        }
        table.firstCell = false;
        return;
    }
    std::string& d = table.definitions;
    uint16_t borders = cell.borders;
    // A cell spanning rows has no lines across its middle: with borders 15 and a span of 2, the
    // first row gets 11, without the bottom, and the second 14, without the top.
    if (cell.rowSpan > 1) {
        if (cell.rowInSpan != cell.rowSpan - 1)
            borders &= static_cast<uint16_t>(~4u);
        if (cell.rowInSpan != 0)
            borders &= static_cast<uint16_t>(~1u);
        d += cell.rowInSpan != 0 ? "\\clvmrg\r\n" : "\\clvmgf\r\n";
    }
    if (cell.verticalAlign == 1)
        d += "\\clvertalc\r\n";
    else if (cell.verticalAlign == 2)
        d += "\\clvertalb\r\n";
    if (borders != 0) {
        // The cell's border colour and width, black and thin when it names none.
        uint32_t rgb = 0;
        if (!resolveColour(cell.cellBorderColour, context, rgb))
            rgb = 0;
        const std::string colour = std::to_string(colourIndex(rgb));
        // A width of 0 gives 15, 2 gives 30 and 8 gives 75.
        const std::string width = std::to_string(15L * std::clamp<int32_t>(cell.borderWidth, 1, 5));
        static const char* const kSides[] = {"clbrdrt", "clbrdrl", "clbrdrb", "clbrdrr"};
        for (int bit = 0; bit < 4; ++bit)
            if (borders & (1u << bit))
                d +=
                    std::string("\\") + kSides[bit] + "\\brdrs\\brdrw" + width + "\\brdrcf" + colour + "\r\n";
    }
    // A background of -1 resolves to white, and white, like 0, writes no fill.
    uint32_t fill = 0;
    if (cell.background != 0 && resolveColour(cell.background, context, fill) && fill != 0xFFFFFF)
        d += "\\clcbpat" + std::to_string(colourIndex(fill)) + "\r\n";
    // Edges must grow along the row, or the reader merges the cells.
    const int64_t edge = std::max<int64_t>(cell.right, table.lastEdge + 1);
    // After an edge at 100, a cell ending at 90 is put at 101 and written as \cellx2020.
    table.lastEdge = edge;
    d += "\\cellx" + std::to_string(20L * edge) + "\r\n";
    table.cellOpen = true;
    fHeldParagraph = false;
}

void ARtfWriter::endCell(const AExportContext&)
{
    if (fTables.empty() || fTables.back().flat)
        return;
    // \cell ends the paragraph itself, so an end still held is dropped.
    fHeldParagraph = false;
    fTables.back().cellOpen = false;
    raw("\\cell\r\n");
}
