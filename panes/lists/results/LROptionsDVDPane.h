// The result list of the full-text search screens: the display, sort and document-kind
// options above the list, and a typed word that narrows the list through a full-text query
// and enters the narrowed list in the history as a new state.
#pragma once

#include <cstdint>

#include "document/lines/glines.h"
#include "panes/lists/results/LROptionsPane.h"

class AFeederSortOrder;

class LROptionsDVDPane : public LROptionsAfficherFilterEditDVDPane
{
    VQ_DECLARE_CLASS(LROptionsDVDPane)
public:
    enum : int16_t { kSortCommand = 2510, kFirstSortButton = 2511, kLastSortButton = 2513 };
    enum : int16_t { kTypeCommand = 2120, kFirstTypeButton = 2521, kLastTypeButton = 2527 };
    enum : int16_t { kAlphabetical = 0, kRelevance = 1, kByTheme = 2 };
    enum : int16_t { kTypeCount = 7, kSortCount = 3 };
    // The pane-state entries of the options, from the first: options shown (1300), type
    // filter, display mode, sort mode, the word's text and its list (1305).
    static constexpr int32_t kTypeFilterInfo = 1301;
    static constexpr int32_t kSortModeInfo = 1303;
    static constexpr int16_t kWordText = 1304;
    static constexpr int16_t kWordFilterList = 1305;

    LROptionsDVDPane() = default;
    LROptionsDVDPane(AComponent* parent, int16_t id, const AResizeRect& frame)
        : LROptionsAfficherFilterEditDVDPane(parent, id, frame)
    {
    }

    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A type button under the pointer shows its own count.
    void update(AComponent* source, AChangeSet& codes) override;
    void reapplySelection() override;
    void saveState(APaneState* state) override;
    void setQuery(const char* text) override;
    // The list the text names, narrowed by the word filter of the current state when the
    // word keeps any of it.
    int16_t loadStoredList(const char* reference) override;
    int32_t getResultCount() override;
    void restoreOptions(APaneState* state) override;
    int16_t isDetailedDisplay() override;
    void updateOptions(int16_t kind) override;
    AString getOptionsLabel() override;
    void fillList() override;
    void buildThemeModel(ALineList* lines, ALo* list) override;
    // Sorted by theme, a row is a line of the theme outline: its link is the key of that line.
    AString rowLink(int32_t row) override;

    // The list restricted to each type group 1 to 6, each a list the pane holds; null where
    // either list is missing.
    void buildTypeLists();
    void releaseTypeLists();

    // The saved place shown as the rows' refresh shows it: in theme mode through the
    // application's line selection, else directly.
    void restoreRowPosition();
    // The place shown; without a chosen row none is selected, and a step not reached
    // through a link becomes a passing one.
    void showPlaceOrNone(AppState* state);
    // The rows drawn again and made the frame's result list; the toolbar's selection flag
    // holds for a flat list.
    void publishRows(Frame1* frame);
    // The word filter the pane holds (one reference), or null.
    void setWordFilter(ALo* list);
    // The pane's own entry for one of the entries above: two option panes of one dock save
    // into one pane state, so each pane has its own run of six entries.
    int16_t optionKey(int32_t entry) const
    {
        return static_cast<int16_t>(fOptionKeys + entry - kOptionsShownInfo);
    }

    AFeederSortOrder* fSortOrder = nullptr; // one reference
    int16_t fSortMode = 0;
    int16_t fTypeFilter = 0;
    int16_t fSortAvailable[kSortCount] = {0, 0, 0};
    int16_t fTypeAvailable[kTypeCount] = {0, 0, 0, 0, 0, 0, 0};
    // The list restricted to each type, made when first asked for (a count shown, a type
    // chosen): the first is the list itself. One reference each.
    mutable ALo* fTypeLists[kTypeCount] = {};
    mutable bool fTypeListMade[kTypeCount] = {};
    ALo* typeList(int16_t type) const;
    // The documents of list that are of the type; null when either list is missing.
    ALo* makeTypeList(ALo* list, int16_t type) const;
    int16_t fTypeListsReady = 0;
    // The documents the typed word finds; the pane keeps one reference, so that a list taken
    // from a pane state stays while the pane shows it.
    ALo* fWordFilter = nullptr;
    // The first of the pane's six entries.
    int16_t fOptionKeys = kOptionsShownInfo;
    // Set while a refresh stays on the step shown (its dock's sections folded or opened):
    // the reader's choices stay in force, as they do while a word is pushed.
    int16_t fKeepChoices = 0;

    // Where the pane's list comes from when it is the search's full list, narrowed or not
    // by a word filter. Each list is held, so that its address names it while it is kept.
    struct RowsOrigin
    {
        ALo* list = nullptr; // the pane's list made from them
        ALo* full = nullptr;
        ALo* filter = nullptr; // null: not narrowed
    };
    // The rows an order sorted: their origin and the choices that made them.
    struct SortedRows
    {
        ALo* full = nullptr;
        ALo* filter = nullptr;
        int16_t type = -1, display = -1, sort = -1, fromSearch = -1;
        int32_t rows = -1;
        // The same rows: a filter of the same documents as the other's counts as the same.
        bool sameAs(const SortedRows& other) const;
    };
    RowsOrigin fOrigin;
    // The last orders sorted from a known origin, the latest first: a refresh showing the
    // same rows the same way (a step back or forward between a list and its narrowing)
    // copies one instead of reading and sorting them again.
    struct SortedOrder
    {
        SortedRows rows;
        AFeederSortOrder* order = nullptr; // one reference; its feeder may be gone
        // Where their list's last page starts, once laid out.
        ALineLayout::ALastPage lastPage;
    };
    static constexpr int kSortedKept = 4;
    SortedOrder fSorted[kSortedKept];
    // The rows shown and their model, when they come from a known origin.
    SortedRows fShownRows;
    const ADocModel* fShownModel = nullptr;

private:
    void setOrigin(ALo* list, ALo* full, ALo* filter);
    // Keeps order as the latest for rows (null: lets every kept order go).
    void keepSorted(AFeederSortOrder* order, const SortedRows& rows);
    const SortedOrder* sortedFor(const SortedRows& rows) const;
    // A kept order of the same rows in any sort: its keys are these rows' keys.
    const SortedOrder* keysFor(const SortedRows& rows) const;
    void releaseSortOrder();
    void pushWordFilter();
    int32_t typeCount(int16_t type) const;
    ALo* typeGroup(int16_t type) const;
    bool typeHasRows(int16_t type) const;
    // Whether some document of the rows shown is filed under a theme.
    bool rowsHaveThemes() const;
};
