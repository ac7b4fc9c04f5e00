// The list of the A-to-Z search: every entry of the alphabetical index, an entry field
// whose text brings the list to the nearest entry, and the document of a clicked entry
// opened as a new navigation state. The field's text, the first visible line and the
// highlighted line are kept in the left pane state.
#pragma once

#include "panes/lists/sections/LRPane.h"

class AEditBox;
class AVQSearchInList;
class DockLCRPane;
class Frame1;
class JQAbpBase;

class LR_RechAZ : public LRPane
{
    VQ_DECLARE_CLASS(LR_RechAZ)
public:
    enum : int16_t { kEntryField = 2552 };
    // Keys of the left pane state.
    static constexpr int16_t kKeyTopLine = 1040;
    static constexpr int16_t kKeyHitLine = 1041;
    static constexpr int16_t kKeyText = 1042;
    static constexpr int32_t kFieldLength = 128;
    // The length the list takes as a fixed item of a layout box.
    static constexpr int32_t kFixedLength = 250;

    LR_RechAZ();

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    void refresh() override;
    void saveState(APaneState* state) override;
    void rowClicked(ARenderer* renderer) override;

    // Lists the entries of the keyed base of that name and makes the field search them;
    // set once. An empty name lists nothing.
    void setIndex(const char* baseName, AEditBox* field);

    Frame1* fMainFrame = nullptr;             // not owned
    DockLCRPane* fDockLCRPane = nullptr;      // not owned
    AEditBox* fEntryField = nullptr;          // the template's
    AVQSearchInList* fSearchInList = nullptr; // a child: the component tree owns it
    JQAbpBase* fIndexBase = nullptr;          // owned
    bool fFieldHadTarget = false;             // when the field last reported a target change
};
