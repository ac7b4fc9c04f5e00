// The result lists with an options area: a count line, an options area the reader opens
// and closes under it with the "OPTIONS" buttons, and the documents' list below. The
// display variant shows the rows as a list, as summaries or as thumbnails; the filter
// variant keeps only the rows that match a typed text.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/lists/sections/LRPane.h"

class AEditBox;
class ALayoutTreeLiner;
class ALineList;
class AVQPictureResolver;

class LROptionsPane : public LRNbResPane
{
    VQ_DECLARE_CLASS(LROptionsPane)
public:
    enum : int16_t { kOptionsArea = 2500, kOptionsButton = 2530, kDetailedOptionsButton = 2531 };

    LROptionsPane() = default;
    LROptionsPane(AComponent* parent, int16_t id, const AResizeRect& frame) : LRNbResPane(parent, id, frame)
    {
    }

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // Restores and recomputes the options and lays the area out; the rows are the
    // subclasses'.
    void refresh() override;

    // The option values of a pane state, or the defaults without one.
    virtual void restoreOptions(APaneState*) {}
    // The options are in effect: the highlighted button shows it.
    virtual int16_t isDetailedDisplay() { return 0; }
    // Which option values are available, and the buttons' help.
    virtual void updateOptions(int16_t) {}
    virtual int16_t canShowOptions();
    virtual AString getOptionsLabel() { return AString("Todo"); }

    // Shows or hides the options area and moves the list area under it. A new list given
    // (setQuery) lays it out again: the refresh before it saw the list still empty, and the
    // area stayed closed under a ticked button.
    void updateOptionsLayout();
    void updateOptionsLabel();

    int16_t fOptionsShown = 0;
    AStaticItem* fOptionsArea = nullptr; // the template's
};

class LROptionsAfficherDVDPane : public LROptionsPane
{
    VQ_DECLARE_CLASS(LROptionsAfficherDVDPane)
public:
    enum : int16_t { kDisplayCommand = 2500, kFirstDisplayButton = 2501, kLastDisplayButton = 2503 };
    enum : int16_t { kListMode = 0, kSummaryMode = 1, kThumbnailMode = 2 };
    // The pane-state entries of the options area and the display mode.
    static constexpr int32_t kOptionsShownInfo = 1300;
    static constexpr int32_t kDisplayModeInfo = 1302;

    LROptionsAfficherDVDPane() = default;
    LROptionsAfficherDVDPane(AComponent* parent, int16_t id, const AResizeRect& frame)
        : LROptionsPane(parent, id, frame)
    {
    }

    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A stored-list reference: the list loaded and shown, or the empty list.
    void setQuery(const char* text) override;
    void restoreOptions(APaneState* state) override;
    int16_t isDetailedDisplay() override;
    bool isEmpty() override;
    // Summaries only for the current search's whole list, not for a written expression.
    void updateOptions(int16_t) override;
    AString getOptionsLabel() override;

    // The list view's renderer for the display mode.
    virtual void createListView();
    // fFeeder and the rows of the display mode.
    virtual void fillList();
    virtual void clearList();
    // The renderer's look for the mode; with reset, the first row selected and shown.
    virtual void configureList(int16_t reset);
    // A document list grouped by theme, every theme closed, in a line list.
    virtual void buildThemeModel(ALineList* lines, ALo* list);

    void applyDisplayMode(int16_t argument);
    // Thumbnails are offered for the picture kinds of the document-kind options.
    static int16_t allowsThumbnails(int16_t kind);

    int16_t fDisplayMode = kListMode;
    int16_t fModeAvailable[3] = {1, 1, 1};
    AVQPictureResolver* fPictureResolver = nullptr; // one reference
    // The rows grouped by theme, read by the model of the line list they were given to.
    ALayoutTreeLiner* fGroupTree = nullptr; // one reference

protected:
    // The options-shown flag and the display mode from a pane state's two entries (the
    // flag's entry added with 0 when missing); without a state the list mode, the area as it
    // was.
    void restoreShownAndMode(APaneState* state, int32_t shownKey, int32_t modeKey);
    // The heading followed directly by the display mode's label (which has its own blank).
    AString displayModeLabel(const char* heading) const;
    void releaseGroupTree();
    // The lines the row checks report: the plain and the filtered list each name their own.
    struct RowLines
    {
        int32_t list;
        int32_t modes[3];
        int32_t resolver;
    };
    // The rows of the display mode over fList, or null for a mode outside 0 to 2.
    AFeeder* makeModeFeeder(const RowLines& lines);
    // The list emptied and the mode's feeder made, the thumbnails given their pictures;
    // null, with the list cleared, for a mode without rows.
    AFeeder* startRows(const RowLines& lines);
};

class LROptionsAfficherFilterEditDVDPane : public LROptionsAfficherDVDPane
{
    VQ_DECLARE_CLASS(LROptionsAfficherFilterEditDVDPane)
public:
    enum : int16_t { kFilterField = 2552, kApplyFilter = 2553, kClearFilter = 2556 };

    LROptionsAfficherFilterEditDVDPane() = default;
    LROptionsAfficherFilterEditDVDPane(AComponent* parent, int16_t id, const AResizeRect& frame)
        : LROptionsAfficherDVDPane(parent, id, frame)
    {
    }

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    // A refresh caused by the filter keeps the options the reader set.
    void restoreOptions(APaneState* state) override;
    // The rows that pass the filter.
    int32_t getResultCount() override;
    void fillList() override;

    void clearFilterText();

    AEditBox* fFilterEdit = nullptr; // the template's
    int16_t fFiltering = 0;
};
