// Type-ahead search in a list: a component without display, child of the pane that owns an
// entry field and a list view. Each change of the field's text looks the text up in a key
// index and selects the row found, scrolled to the middle of the visible rows.
#pragma once

#include "base/strings/bstring.h"
#include "framework/components/fcompo.h"
#include "framework/drawing/fdisplay.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kUlexiqueUnit[] = "ulexique";

class AAtomicItem;
class AClusterItem;
class AEditBox;
class ARendererView;
class AWindow;
class JQAbpBase;

class SearchInList : public AComponent
{
    VQ_DECLARE_CLASS(SearchInList)
public:
    SearchInList();
    // The index is the caller's; prefix 0 puts nothing before the field's text.
    SearchInList(AComponent* parent, int16_t editId, int16_t listId, JQAbpBase* matcher, char prefix);
    ~SearchInList() override;

    void attachItems() override;
    void detachFromParent() override;
    void update(AComponent* source, AChangeSet& codes) override;

    // The field's text as a key, and its row shown.
    virtual void search();
    virtual int32_t findRow(const char* key);
    virtual void showRow(int32_t row);

    AEditBox* fEdit = nullptr;
    ARendererView* fList = nullptr;
    AWindow* fWindow = nullptr;
    int16_t fEditId = 0;
    int16_t fListId = 0;
    JQAbpBase* fMatcher = nullptr; // not owned
    char fPrefix = 0;
};

// Type-ahead for a window item that does not take the keyboard: letters typed while the
// delegator has the keyboard show as the target item's text; a second after the last one,
// at Return or at a mouse press, the window performs the chosen item's action while the
// target shows them, and the target gets its own text back.
class LexDelegator : public ASizerBox
{
    VQ_DECLARE_CLASS(LexDelegator)
public:
    // The pause after the last letter before the action runs.
    static constexpr uint32_t kTypingPause = 1000;

    LexDelegator() = default;
    LexDelegator(AComponent* parent, int16_t id, const AResizeRect& frame) : ASizerBox(parent, id, frame) {}

    // The sizer box's properties, then the action item, the target item and a value kept.
    void readFrom(ATemplateStream& stream) override;
    int32_t timerFired(int16_t id, uint32_t now) override;
    void postAttach() override;
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    ACommand* handleEvent2(AKeyEvent& event) override;
    ACommand* doMouseDown(ALocatedPoint& event) override;

    // Performs the action with the argument (1 after a pause or a press, 2 after Return),
    // gives the target its text back and ends typing.
    void commit(int16_t killTimer, int32_t argument);
    void stopTyping(int16_t killTimer);
    // With the flag the target's text change is not reported.
    void setTargetText(const char* text, int16_t quiet);

    AString fTyped;
    AString fSavedText;
    AClusterItem* fTarget = nullptr;   // not owned
    AAtomicItem* fKeyTarget = nullptr; // a child: the component tree owns it
    int16_t fActionId = 0;
    int16_t fTargetId = 0;
    int16_t fUnused = 0;
    int16_t fTimer = 0;
};
