// The article's summary in the right dock: one line per heading, which the article pane
// fills from the article's outline; a click on a heading scrolls the article there.
#pragma once

#include <cstdint>

#include "panes/lists/sections/LRPane.h"

class DocJqcfPane;

class LR_Sommaire : public LRExtPane
{
    VQ_DECLARE_CLASS(LR_Sommaire)
public:
    static constexpr int16_t kHeaderPicture = 1556;
    static constexpr int32_t kSummarySheet = 7;
    // Set by the article pane when it restored a saved place: the summary stays where it is.
    static constexpr int32_t kPositionedInfo = 2072;

    LR_Sommaire();

    void attachToParent() override;
    void refresh() override;
    // A heading's link is a text position of the article; nothing else is followed.
    void rowClicked(ARenderer* renderer) override;
    // A fresh list for document n, filled by the article pane; below 0 an empty one.
    void setDocument(int32_t doc) override;

    // The article pane of the frame's dock, null without one.
    DocJqcfPane* articlePane() const;

    Frame1* fFrame = nullptr; // not owned
};
