// The search box at the top left of the main frame: the words typed run a simple search
// through the application object, a button pops up the recent searches, another clears
// the document area. The box shows the words of the current state's saved search.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "framework/commands/fcommand.h"
#include "panes/base/SearchPane.h"

class AEditBox;
class APopupTreeSource;

// Runs the search of its target pane once the command processor executes it.
class AExecSearchCmd : public ACommand
{
    VQ_DECLARE_CLASS(AExecSearchCmd)
public:
    AExecSearchCmd() = default;
    AExecSearchCmd(RechPane* target, int16_t mode)
        : ACommand(target, 0, 1), fSearchMode(mode), fTargetPane(target)
    {
    }
    void doIt() override;

    int16_t fSearchMode = 0;
    RechPane* fTargetPane = nullptr; // not owned
};

class DockTopLeftRechPane : public RechPane
{
    VQ_DECLARE_CLASS(DockTopLeftRechPane)
public:
    enum : int16_t { kEditBox = 1230, kHistoryButton = 3151, kSearchButton = 3152, kClearButton = 1234 };
    static constexpr int32_t kMaxLength = 128;

    ~DockTopLeftRechPane() override;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;

    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }
    void runSearch(int16_t mode) override;
    // The box shows the state's words as typed (key 4); the last query is its key 3.
    void showSearchState(AVQLoSearchState* state);
    // The box's words and the last query kept in the state, under keys 4 and 3.
    void storeSearchText(AVQLoSearchState* state, int32_t unused);
    // The search forms' names for the two.
    void loadSearchState(AVQLoSearchState* state) override { showSearchState(state); }
    void storeSearchState(AVQLoSearchState* state, int32_t unused) override
    {
        storeSearchText(state, unused);
    }

    // A pick of the recent-searches pop-up: the text goes into the box and runs.
    void searchFromPopup(const char* text, int32_t, int32_t, int32_t);

    Frame1* fMainFrame = nullptr; // not owned
    AEditBox* fEditBox = nullptr; // the template's
    AString fLastQuery;
    APopupTreeSource* fHistorySource = nullptr; // owned
    int16_t fHasClearButton = 0;

private:
    void searchButton();
    void openHistoryPopup();
};
