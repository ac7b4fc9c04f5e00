// The export writers of a document model: the system's tagged text, plain text and RTF,
// each writing into a text. The model reaches them through the writer maker that
// AExportWritersInstall installs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/bstring.h"
#include "document/gexport.h"

class ATextExportWriter : public AExportWriter
{
public:
    explicit ATextExportWriter(AString& out) : fOut(out) {}
    void write(const char* bytes, int32_t length) override;
    void style(const AExportStyle&, void*) override {}
    void endStyle(void*) override {}
    bool wantsEscape() override { return false; }
    void newParagraph() override { put("\r\n"); }
    void object(AFragment*, void*) override {}

protected:
    void put(const char* text);
    AString& fOut;
};

// Plain text: the characters shown, paragraphs ended by CR LF.
class APlainTextWriter : public ATextExportWriter
{
public:
    using ATextExportWriter::ATextExportWriter;
};

// The inline markup again: style codes before each run, pictures, line breaks.
class ATaggedTextWriter : public ATextExportWriter
{
public:
    explicit ATaggedTextWriter(AString& out);
    void style(const AExportStyle& style, void* context) override;
    bool wantsEscape() override { return true; }
    void newParagraph() override { put("/$"); }
    void endSegment() override;
    void endDocument() override { put("\n"); }
    void object(AFragment* fragment, void* context) override;
    void beginLink(const char*, int32_t) override { put("{r"); }
    void endLink(const char* target, int32_t length) override;

    void beginTable(const AExportTableInfo& table, void* context) override;
    void endTable(void*) override { put("]&/"); }
    void beginRow(const AExportRowInfo& row, void* context) override;
    void endRow(void*) override { put("]"); }
    void beginCell(const AExportCellInfo& cell, void* context) override;

private:
    void colour(int32_t value);
};

// Rich text: 8-bit text with its own escapes, one RTF paragraph a text paragraph.
class ARtfWriter : public ATextExportWriter
{
public:
    explicit ARtfWriter(AString& out);
    void write(const char* bytes, int32_t length) override;
    void style(const AExportStyle& style, void* context) override;
    void endStyle(void* context) override;
    void newParagraph() override;
    void endDocument() override;

    void beginTable(const AExportTableInfo& table, void* context) override;
    void endTable(void* context) override;
    void beginRow(const AExportRowInfo& row, void* context) override;
    void endRow(void* context) override;
    void beginCell(const AExportCellInfo& cell, void* context) override;
    void endCell(void* context) override;

private:
    // One table being written: a real RTF table, or, inside a cell of one, its cells as
    // tab-separated lines.
    struct Table
    {
        bool flat = false;
        bool firstCell = true;
        bool firstRow = true;
        bool cellOpen = false;
        // Where the row's cell contents begin in the output, and its cell definitions,
        // which RTF wants before them.
        uint32_t rowStart = 0;
        std::string definitions;
        int64_t lastEdge = 0;
    };
    // Writes a paragraph end held back inside a cell once more of the cell follows.
    void openText();
    bool inCell() const { return !fTables.empty() && fTables.front().cellOpen; }
    // The colour of a colour value: an RGB value as it stands, a number through the style
    // sheet; false for none.
    static bool resolveColour(int32_t value, void* context, uint32_t& rgb);
    // The one-based index of a colour in the colour table written with the header.
    int32_t colourIndex(uint32_t rgb);

    bool fParagraphOpen = false;
    bool fHeldParagraph = false;
    bool fAfterTable = false;
    uint32_t fHeaderEnd = 0;
    std::vector<uint32_t> fColours;
    std::vector<Table> fTables;
};

AExportWriter* makeExportWriter(int32_t mode, AString& out);
void AExportWritersInstall();
