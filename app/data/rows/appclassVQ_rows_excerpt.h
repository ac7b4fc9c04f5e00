// The rows of a result list shown with excerpts: an article's title over a short excerpt
// of its text around the first place where the saved search's words occur, the words set
// off in colour; other documents with their icons and title.
#pragma once

#include "app/lists/sfeeders.h"
#include "base/strings/bstring.h"

#include <cstdint>

class ADataFileSpec;
class ATextFilter;
class AVQLoSearchState;

class AExcerptLineFormatter : public ALineFormatter
{
public:
    explicit AExcerptLineFormatter(AVQLoSearchState* searchState);

    // Document number, type code, title. Type 0: the title over the excerpt; else the icons
    // and the title.
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;

    void setUpQuery();
    // The excerpt of a document of the document table, or the empty text when none of the
    // words occurs in it.
    AString buildExcerpt(int32_t document);
    // The excerpt of a document's text read through a reader of the file, its words compared
    // through the filter.
    AString buildExcerpt(const ADataFileSpec& file, const ATextFilter& filter);

    AVQLoSearchState* fSearchState; // not owned; outlives the formatter
    AString fQueries;
    AString fHiliteWords;
    // The document whose copy the disk refused, told (-1: none): the other rows, drawn
    // meanwhile (the box's own loop repaints the list), show theirs without a box until
    // that document's copy is made.
    int32_t fCopyRefusedDocument = -1;
};
