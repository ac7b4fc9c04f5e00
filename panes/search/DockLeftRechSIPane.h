// The left dock's simple search pane: the result of the last simple search in two blocks
// of which one shows at a time, the index entries that match (with the documents of the
// entry chosen) and the full-text documents; under them, when the search found documents
// of the online service, the online block that lists them. It keeps which block is open and which entry
// was chosen (its pane-state text) in the left pane state.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/search/DockLeftSSPane.h"

class AComponent;
class AVQLoSearchState;
class LR_DVD_FT;
class LR_DVD_VQ;
class LROptionsNetPane;
class RechIndexPrec;

class DockLeftRechSIPane : public DockLeftSSPane
{
    VQ_DECLARE_CLASS(DockLeftRechSIPane)
public:
    enum : int16_t { kIndexBlock = 2120, kFullTextBlock = 2125, kOnlineBlock = 2130 };
    // Keys of the left pane state: the open blocks, the pane-state text, and the one-shot
    // mark of a block shown or hidden.
    static constexpr int16_t kKeyVisibility = 1000;
    static constexpr int16_t kKeyStateText = 1001;
    static constexpr int32_t kKeyToggled = 1005;

    DockLeftRechSIPane();

    void attachToParent() override;
    void attachItems() override;

    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }
    void saveState(APaneState* state) override { ALayoutPane::saveState(state); }
    void buildLayout() override;
    int16_t sectionToggled(int16_t item, int16_t state) override
    {
        return itemVisibilityChanged(item, state);
    }
    int16_t itemVisibilityChanged(int16_t item, int16_t state);
    int16_t setStateText(const char* text) override { return ALayoutPane::setStateText(text); }

    // What the blocks and the index list ask.
    void showFullTextResults();
    void refreshIndexResults();
    AString getStateWords() const;
    AString getStateTextFor(AComponent* component);
    int32_t getResultCountFor(AComponent* component);

    RechIndexPrec* fIndexList = nullptr;      // not owned
    LR_DVD_VQ* fIndexBlock = nullptr;         // not owned
    LR_DVD_FT* fFullTextBlock = nullptr;      // not owned
    LROptionsNetPane* fOnlineBlock = nullptr; // not owned
    // The ".net" result the online block shows.
    AString fOnlineShown;

private:
    AVQLoSearchState* searchState();
    // The search's ".net" result, or empty.
    AString onlineResults();
    void showOnlineResults();
};
