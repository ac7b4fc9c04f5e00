// The view of a pop-up tree window and the line source that writes the tree's entries as
// display markup: marks, label and the key as the line's link, or a one-row table whose
// second cell shows whether the entry opens a sub-list.
#pragma once

#include "document/model/greader.h"
#include "document/views/gviews.h"

#include <cstdint>

class PopupTree;

class PopupTreeView : public AStandardView
{
    VQ_DECLARE_CLASS(PopupTreeView)
public:
    PopupTreeView() = default;

    // Escape closes the window, the left arrow goes back to the parent list, the right
    // arrow activates the selected line; key-up events and other keys go on.
    ACommand* dispatchKeyEvent(AKeyEvent& event) override;
    // Finds the tree the view lives in.
    void attachToParent() override;
    // A hit that its line list reports (change 1) is sent as the view's action.
    void changed(AChangeSet& codes) override;

    PopupTree* fTree = nullptr;
};

class APopupTreeLineSource : public ALineSource
{
public:
    // The level is not used by the lines.
    APopupTreeLineSource(PopupTree* tree, int16_t level, int16_t tableMode);

    // The markup of entry row; the selected flag is not used.
    void lineText(AString& out, int32_t row, int16_t selected) override;
    int32_t lineCount() override;

    PopupTree* fTree;
    int16_t fTableMode;
};
