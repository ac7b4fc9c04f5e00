// The documents found by the advanced search, under its form: the full result list of the
// current search, its first document opened after a fresh search when the left dock has a
// mode, the reader's place brought back when a step is revisited, and a click on a row
// opening its document (a media document in a window of its own).
#pragma once

#include <cstdint>

#include "panes/lists/results/LROptionsDVDPane.h"

class DockLCRPane;
class DockLeftRechAVPane;

class LR_DVDAV : public LROptionsDVDPane
{
    VQ_DECLARE_CLASS(LR_DVDAV)
public:
    // The left pane state's keys of the first visible row and the chosen row.
    static constexpr int16_t kKeyTopLine = 1110;
    static constexpr int16_t kKeyHitLine = 1111;

    LR_DVDAV();

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override { LROptionsDVDPane::detachFromParent(); }
    void installActions() override { LROptionsDVDPane::installActions(); }
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override
    {
        return LROptionsDVDPane::doMenuCommand(command, value);
    }
    int16_t commandStatus(int16_t command, AActionEvent* value) override
    {
        return LROptionsDVDPane::commandStatus(command, value);
    }

    void refresh() override;
    // Top row 0; no chosen row when the left dock has no mode, else row 0.
    void resetState(int32_t flag) override;
    void rowClicked(ARenderer* renderer) override;

    Frame1* fFrame = nullptr;                  // not owned
    DockLCRPane* fLCRPane = nullptr;           // not owned
    DockLeftRechAVPane* fSearchPane = nullptr; // not owned

private:
    // A new step showing the document, the left pane and the search kept.
    void openDocument(int32_t doc, int16_t keepRight, int16_t screenMode);
    int16_t displayKindOf(int32_t doc);
    void readSavedPlace(ALeftPaneState* left);
};
