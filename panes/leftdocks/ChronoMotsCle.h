// The chronology's keywords: a field above the list of the keyword base "CHRONO". Typing
// moves the list to the typed keyword; a click on a keyword hands its link to the tab pane,
// which refills the events below.
#pragma once

#include <cstdint>

#include "panes/lists/sections/ListPane.h"

class AEditBox;
class AVQSearchInList;
class DockLCRPane;
class DockLeftChronoMotsCle;
class JQAbpBase;

class ChronoMotsCle : public ListEditPane
{
    VQ_DECLARE_CLASS(ChronoMotsCle)
public:
    static constexpr int32_t kPreferredLength = 250;
    static constexpr int32_t kMaxLength = 128;
    // The field's pending text change, which must not move the list when the pane empties it.
    static constexpr int32_t kTextChange = 6;

    ChronoMotsCle();

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    // The field's own action does nothing: only its text's changes move the list.
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    void refresh() override;
    void rowClicked(ARenderer* list) override;

    // The list of the named keyword base, and the type-ahead that ties the field to it; an
    // empty name builds nothing.
    void buildList(const char* name, AEditBox* field);

    Frame1* fFrame1 = nullptr;                // not owned
    DockLCRPane* fDockLCR = nullptr;          // not owned
    DockLeftChronoMotsCle* fDock = nullptr;   // not owned
    AVQSearchInList* fSearchInList = nullptr; // a child component
    JQAbpBase* fKeywordBase = nullptr;        // owned
    // A state from the history gives the field its text under this key; the pane itself
    // keeps none there, so going back empties the field and keeps the list's place.
    int16_t fEditTextKey = 1074;
};
