// Rich text written from a document model: the document frame with its font and colour
// tables, paragraphs, runs, tables, footnotes and note calls. The text is buffered until
// the document ends: the colour table takes the direct colours the tables name, and a
// row's cell definitions go before its cells' text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "document/export/gexport.h"

class ARtfWriter : public AExportWriter
{
public:
    ARtfWriter(ATextSink* sink, AExportSource* source);

    void write(const char* text, int32_t length, bool filtered) override;
    void writeText(const char* text, int32_t length) override;
    void endParagraph() override;
    void beginParagraphStyle(AFragmentStyle* style, int32_t tabCount, const AExportContext& context) override;
    void beginRun(const AExportRun& run, const AExportContext& context) override;
    void endRun(const AExportContext& context) override;
    void writePicture(const APictureSpec& spec, const AExportContext& context) override;
    void beginTable(const AExportTable& table, const AExportContext& context) override;
    void endTable(const AExportContext& context) override;
    void beginRow(const AExportRow& row, const AExportContext& context) override;
    void endRow(const AExportContext& context) override;
    void beginCell(const AExportCell& cell, const AExportContext& context) override;
    void endCell(const AExportContext& context) override;
    bool keepsBackslash() override { return false; }
    void beginDocument(const AExportContext& context) override;
    void endDocument(const AExportContext& context) override;
    void endSegment(ASegment* segment, const ARange& range, const AExportContext& context) override;
    void endLink(const AExportLink& link, const AExportContext& context) override;
    void beginNoteCall(const AExportLink& link, const AExportContext& context) override;
    void endNoteCall(const AExportLink& link, const AExportContext& context) override;

    void openGroup() { raw("{"); }
    void closeGroup(bool lineEnd);
    void control(const char* word);
    void control(const char* word, long number);

    // Colour value (0x00BBGGRR) to its index in the colour table; face name to its number.
    std::map<uint32_t, int32_t> fColourTable;
    std::map<std::string, int32_t> fFontTable;

private:
    struct Table
    {
        bool flat = false;
        bool firstCell = true;
        bool firstRow = true;
        bool cellOpen = false;
        // Where the row's text begins in the buffer, and its cell definitions.
        size_t rowStart = 0;
        std::string definitions;
        int64_t lastEdge = 0;
    };

    void raw(const char* text);
    // Writes a paragraph end held back in a cell once more of the cell follows.
    void openText();
    bool inCell() const { return !fTables.empty() && fTables.front().cellOpen; }
    // A table's colour value: a direct colour as it stands, a number through the style
    // sheet; false for none.
    static bool resolveColour(int32_t value, const AExportContext& context, uint32_t& rgb);
    // The index of a colour, entered when the table does not hold it yet.
    int32_t colourIndex(uint32_t rgb);
    // -1 when the table does not hold it.
    int32_t findColour(uint32_t rgb) const;

    std::vector<uint32_t> fColours;
    std::vector<std::string> fFaces;
    std::string fOut;
    bool fHasStyleSheet = false;
    bool fParagraphOpen = false;
    bool fHeldParagraph = false;
    bool fAfterTable = false;
    std::vector<Table> fTables;
};
