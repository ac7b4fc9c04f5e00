// The dossier row of the right dock: the table of contents of the dossier the current
// document belongs to, headings and documents, a document opened on a click.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/lists/sections/LRPane.h"

class LR_Ensemble : public LRExtPane
{
    VQ_DECLARE_CLASS(LR_Ensemble)
public:
    static constexpr int16_t kHeaderPicture = 1506;
    // Field "GLB:ESSLST" of the article entries (data set 1): the dossier's contents.
    static constexpr int16_t kArticles = 1;
    static constexpr int16_t kDossierField = 6;
    // The document table's field "HDFILES:HDGLIB": the document's number as stored, its
    // type code and its heading, cut at TAB.
    static constexpr int16_t kRecordField = 0;

    LR_Ensemble();

    // Only inside the main frame.
    void attachToParent() override;
    void refresh() override;
    // The contents of dossier entry N, one row a line; below 0 the list shows nothing.
    void setDocument(int32_t entry) override;

    // The rows of a dossier text, each ended by a line feed: a line whose target reads 0 or
    // more is a document, any other a heading; empty lines make no row.
    static AString listText(const char* dossier);
    // A heading row: the label in bold, the target as written as its link.
    static AString headingRow(const char* label, const char* target);
    // A document row for the target read as a document number; empty below 0.
    static AString documentRow(const char* label, const char* target);
    // The row of document doc from its record line in the document table: its icons and the
    // label, its number as the link.
    static AString formatDocumentRow(int32_t doc, const char* tableLine, const char* label);
};
