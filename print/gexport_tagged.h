// The system's own inline markup written back from a document model: style codes,
// pictures, line breaks, links and tables, so that a copied range reads back as it was.
#pragma once

#include <cstdint>
#include <cstring>

#include "document/export/gexport.h"

class ATaggedTextWriter : public AExportWriter
{
public:
    ATaggedTextWriter(ATextSink* sink, AExportSource* source, int16_t withTrailer);

    void lineBreak() override { writeRaw("/$", 2); }
    void beginParagraphStyle(AFragmentStyle* style, int32_t tabCount, const AExportContext& context) override;
    void beginRun(const AExportRun& run, const AExportContext& context) override;
    void exportPicture(APictureFragment* fragment, const AExportContext& context) override;
    void beginTable(const AExportTable& table, const AExportContext& context) override;
    void endTable(const AExportContext&) override;
    void beginRow(const AExportRow& row, const AExportContext& context) override;
    void endRow(const AExportContext&) override { writeRaw("]", 1); }
    void beginCell(const AExportCell& cell, const AExportContext& context) override;
    void exportTrailer(const AExportContext& context, const ARange& range) override;
    void endDocument(const AExportContext&) override { lineFeed(); }
    void endSegment(ASegment* segment, const ARange& range, const AExportContext& context) override;
    void beginLink(const AExportLink& link, const AExportContext& context) override;
    void endLink(const AExportLink& link, const AExportContext& context) override;

    void write(const char* text, int32_t length, bool filtered) override;

    int16_t fWithTrailer;

private:
    void code(char letter, long value);
    // A colour value in the form the reader takes: a number, or a direct colour red first.
    void colour(int32_t value);
    void put(const char* text) { writeRaw(text, static_cast<int32_t>(std::strlen(text))); }

    // A cell's text with a backslash before each character the table's reader would take
    // for its markup.
    void writeCellText(const char* text, int32_t length);

    // A blank not yet written, so that a cell's line end can take back the blank its
    // reading made.
    bool fHeldBlank = false;
    // How many tables are open, and the separator of their cells.
    int32_t fTables = 0;
    char fSeparator = '#';
    // The next character of text is already escaped (after a backslash or a style code's
    // lead byte).
    bool fEscapedNext = false;
    // The article's parser, looking for the '&' that ends a table, steps over the byte that
    // follows a '#' or an escape lead: whether it steps over the next byte written.
    bool fTagStepsOverNext = false;
    void stepTag(char c);
};
