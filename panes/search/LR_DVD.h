// The two result blocks of the simple search pane: the index block (the matching index
// entries, then the documents of the entry chosen) and the full-text block. A click on a
// document row opens it as a new step of the navigation history.
#pragma once

#include <cstdint>

#include "panes/lists/results/LROptionsDVDPane.h"

class AStaticText;
class DockLCRPane;
class DockLeftRechSIPane;
class RechIndexPrec;

class LR_DVD : public LROptionsDVDPane
{
    VQ_DECLARE_CLASS(LR_DVD)
public:
    // The key of the application state's text that carries the words of the search.
    static constexpr int16_t kKeyWords = 1006;

    LR_DVD() = default;

    void attachToParent() override;
    void detachFromParent() override { LROptionsDVDPane::detachFromParent(); }
    bool isActive() override { return isShown(); }
    void rowClicked(ARenderer* renderer) override;

    // The link text of a row read as a number: leading blanks skipped, up to the first
    // character that is not a digit; 0 without a number.
    static int32_t linkNumber(const char* link);

    Frame1* fOwnerFrame = nullptr;             // not owned
    DockLCRPane* fDockLCR = nullptr;           // not owned
    DockLeftRechSIPane* fSearchPane = nullptr; // not owned

protected:
    // The refresh that both blocks share; the index block opens its first row after a
    // new search, the full-text block none.
    void refreshBlock(bool indexBlock);
    void openRowDocument(int32_t row, int16_t screenMode);
    // The display kind of a document, from the current document state's kind.
    int16_t displayKindOf(int32_t doc);
    // The left dock has a mode (the reader's preference is not 0).
    bool dockHasMode();
};

class LR_DVD_VQ : public LR_DVD
{
    VQ_DECLARE_CLASS(LR_DVD_VQ)
public:
    enum : int16_t {
        kIndexList = 2110,
        kCountHolder = 2533,
        kKeywordCount = 2535,
        kEdgeWhite = 2536,
        kEdgeGrey = 2537,
        kBraceHolder = 2539
    };
    static constexpr int16_t kTitlePicture = 1554;

    LR_DVD_VQ();

    void attachItems() override;
    void refresh() override { refreshBlock(true); }
    void setKeywordCount(int32_t count, int16_t alternateColour);

    RechIndexPrec* fRechIndexPrec = nullptr;  // not owned
    AStaticText* fKeywordCountText = nullptr; // not owned
    int32_t fKeywordCount = 0;
};

class LR_DVD_FT : public LR_DVD
{
    VQ_DECLARE_CLASS(LR_DVD_FT)
public:
    static constexpr int16_t kTitlePicture = 1555;
    // The first of the block's option entries (1310 to 1315) in the left pane state.
    static constexpr int16_t kFullTextOptionKeys = 1310;

    LR_DVD_FT();

    void attachItems() override;
    void refresh() override { refreshBlock(false); }
};
