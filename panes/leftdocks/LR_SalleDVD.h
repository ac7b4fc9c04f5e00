// The list of the documents of a room's level: the level's key, kept by the room's dock
// page, names a stored document list (or the current search's); the rows show in the
// reader's display mode, narrowed by the filter field. When the reader's preference asks
// for it the list opens its selected document by itself; a click opens a row's document.
#pragma once

#include <cstdint>

#include "panes/lists/results/LROptionsPane.h"

class DockLCRPane;

class LR_SalleDVD : public LROptionsAfficherFilterEditDVDPane
{
    VQ_DECLARE_CLASS(LR_SalleDVD)
public:
    static constexpr int16_t kHeaderPicture = 1509;
    // The room whose list is the frame's result list.
    static constexpr int16_t kResultListRoom = 11;

    LR_SalleDVD() = default;

    void attachToParent() override;
    void attachItems() override;
    void refresh() override;
    // Top 0; row 0 selected when the reader's preference opens documents by themselves,
    // else none.
    void resetState(int32_t flag) override;
    void rowClicked(ARenderer* renderer) override;
    // The parent's list for the key, laid out as tables whatever the display mode.
    void setQuery(const char* key) override;

    // The key of the level chosen: the text of the layout pane that stacks the list.
    AString listKey() const;

    Frame1* fMainFrame = nullptr;    // not owned
    DockLCRPane* fLCRPane = nullptr; // not owned

private:
    // The document of the row's link, -1 for an empty link.
    int32_t rowDocument(int32_t row);
    int32_t linkDocument(const AString& link, int32_t row);
    // The document the row stands for in the list; -1 outside it.
    int32_t listDocument(int32_t row);
    // Whether the refresh goes on: false once a row without a document ended it.
    bool openSelected(AppState* state, ALeftPaneState* left);
    void readSavedPlace(ALeftPaneState* left);
};

// The room list of the room's dock page: its place, display options and filter text
// travel with the history.
class LR_SalleGIDVD : public LR_SalleDVD
{
    VQ_DECLARE_CLASS(LR_SalleGIDVD)
public:
    static constexpr int16_t kFilterTextKey = 1149;
    static constexpr int16_t kOptionsShownKey = 1150;
    static constexpr int16_t kDisplayModeKey = 1151;

    LR_SalleGIDVD();

    void saveState(APaneState* state) override;
    // Nothing while the filter refreshes the list; without a state, the list mode and an
    // empty field.
    void restoreOptions(APaneState* state) override;
};
