// The product's printed page layouts, both headed by an underlined title: the article of
// the main frame's print target (its selection, or up to three parts: summary, article,
// the reader's notes), the medium's page of a media print dialog (its picture with legend
// and copyright, or its own view); and what a medium's print dialog and the media pane that opened it ask of
// each other.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "document/views/grender.h"

class ACommand;
class AppState;

// What a medium's print dialog asks of the media pane that opened it.
class AMediaPrintSource
{
public:
    virtual ~AMediaPrintSource() = default;
    // The state whose document is shown.
    virtual AppState* getAppState() = 0;
    virtual AString getDocTitle() = 0;
    // The pane's own print options, whose choices the dialog prints with.
    virtual ACommand* showPrintOptions() = 0;
    // The dialog the pane keeps as its open preview is closing.
    virtual void forgetPreview() = 0;
};

// What the media pane and the main frame ask of a medium's print dialog.
class AMediaPreview
{
public:
    virtual ~AMediaPreview() = default;
    virtual void setSourcePane(AMediaPrintSource* pane) = 0;
    virtual AMediaPrintSource* getSourcePane() = 0;
    virtual void buildPreview() = 0;
    virtual void releasePreview() = 0;
    // A movie's dialog stops the movie at the frame; the others print no movie.
    virtual void setMovie(const char*, int16_t) {}
};

// The renderer of the shown article's summary, when its pane shows one with a model.
ARenderer* summaryRenderer();

// Draws the header over a rule 3 units below it; the clip leaves the rule room.
void drawUnderlinedHeader(ARenderer* header);

// The reader's own text as markup that reads back as that text: every character the
// markup would take for a code, an escape or a section is escaped.
AString plainTextMarkup(const AString& text);

// The main frame's printed article, part by part as the print choices say: the selection
// alone; else the summary, the article (sections opened or closed, text size stepped)
// and the notes, each that is asked for and offered.
class AHistoryListRenderer : public ARenderItem
{
public:
    bool prepareBody(int16_t part, ARenderer* content) override;
    void paintHeader() override { drawUnderlinedHeader(fHeader); }
    // A copy for the device with the printed margin of 58, whatever the screen's.
    ARenderer* cloneRenderer(ARenderer* content) override;

private:
    void setTextBody(ARenderer* content, const AString& markup, bool withTables);
    void setArticleBody(ARenderer* content, int32_t open, int32_t size);
    // A device copy of the content over a copy of its model, held once for the caller.
    ARenderer* copyOverOwnModel(ARenderer* content);
};

// A medium's printed page: with the media choice (key 10) set, one page of its picture,
// legend and copyright; else the media view itself. Only its part 0 has a body.
class AExportListRenderer : public ARenderItem
{
public:
    bool prepareBody(int16_t part, ARenderer* content) override;
    // The body starts 4 units lower, under the rule.
    void placeHeader(const ARect& rect) override;
    void paintHeader() override { drawUnderlinedHeader(fHeader); }
    ARenderer* cloneRenderer(ARenderer* content) override;
};
