// The bottom strip under an article (template "DOCKBOTTOMJQCF", item 3202): the search
// hits (previous, highlight on or off, next), the text size, the folder, note, print and
// find buttons, the way into the article's chronology context, and the dictionary.
#pragma once

#include "panes/bottom/bottomstrip.h"

class AIconButton;
class AStaticItem;
class DocJqcfPane;

class DockBottomJqcfPane : public ABottomStrip
{
    VQ_DECLARE_CLASS(DockBottomJqcfPane)
public:
    enum : int16_t {
        kPaneId = 3202,
        kDisplayKind = 0,
        kAddToFolder = 1048,
        kShowContext = 2606,
        kHitGroup = 3120,
        kPreviousHit = 3122,
        kHighlight = 3123,
        kNextHit = 3124,
        kAddNote = 3125,
        kPrint = 3126,
        kSmallerFont = 3127,
        kLargerFont = 3129,
        kFindInText = 3130,
    };
    // The document pane state's user information: 1 while the search words are not lit.
    static constexpr int32_t kHighlightOffKey = 7;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void refresh() override;
    // The search hits are the article pane's.
    bool hasHits() override;
    bool hasPreviousHit() override;
    bool hasNextHit() override;
    ACommand* previousHit() override;
    ACommand* nextHit() override;

    AStaticItem* fHitGroup = nullptr;
    AIconButton* fHighlightButton = nullptr;
    AIconButton* fPreviousHitButton = nullptr;
    AIconButton* fNextHitButton = nullptr;
    int16_t fHighlightOff = 0;
    AIconButton* fChronoButton = nullptr;

protected:
    int16_t displayKind() const override { return kDisplayKind; }
    VQPane** stripSlot() override;
    const char* unitName() const override { return "DockBottomJqcfPane"; }

private:
    DocJqcfPane* articlePane() const;
    bool canShowContext();
    void showContext();
    void toggleHighlight();
};
