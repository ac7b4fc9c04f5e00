// The export of the document a document pane shows: the view's content as it is, or a copy
// re-made with every section opened or closed and its text sizes changed, after the
// document's title (and its summary) and before the reader's post-it notes.
#pragma once

#include "document/views/gviews.h"

#include <cstdint>

class ALongSettings;

class AArticleExportSource : public ARendererExportSource
{
public:
    // The profile is the main frame's and outlives the source.
    explicit AArticleExportSource(ALongSettings* profile);

    void makeContext(AExportContext& out) override;
    // The parts before the text are written in the application's style sheet 2.
    void leadingPart(AExportContext& out, int32_t index, const ARange& range,
                     const AExportContext& base) override;
    ADocModel* leadingModel(int32_t index, const ARange& range) override;
    ADocModel* trailingModel(int32_t index, const ARange& range) override;
    // A call shows the number its note has in the notes written after the text.
    int32_t noteCallNumber(const AString& note) override;

    // New models with one reference, the caller's; null when there is nothing to write.
    ADocModel* titleModel();
    ADocModel* summaryModel();
    ADocModel* notesModel();

    ALongSettings* fProfile;
};
