// What the tool bars under a laid-out document share: the group of hit buttons (previous,
// highlighting on or off, next), which shows only while the document has hits, and the
// folder, note and find buttons, all asked of the document pane the strip serves.
#pragma once

#include "panes/bottom/bottomstrip.h"

class AIconButton;
class AStaticItem;

// Not a registered class, like ABottomStrip: its strips are recorded as VQPane's children.
class ATextToolStrip : public ABottomStrip
{
public:
    enum : int16_t {
        kAddToFolder = 1048,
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

    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void refresh() override;

    // The search hits are the document pane's.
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

protected:
    // Finds the hit group and its buttons, and starts with the words lit.
    void attachHitButtons();
    void toggleHighlight();
    // The document pane the strip serves, and what it asks of it.
    virtual VQPane* documentPane() const { return nullptr; }
    virtual void setDocumentHighlightHidden(int16_t) {}
    virtual void addDocumentNote() {}
};
