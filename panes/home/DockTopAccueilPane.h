// The home top dock: the banner inviting to search the whole encyclopedia with the search
// box of the top-left search pane, and the help and preferences buttons. The box keeps
// what the reader typed: the pane does not load the state's search into it.
#pragma once

#include <cstdint>

#include "app/application/online/app_complement.h"
#include "panes/search/DockTopLeftRechPane.h"

class AIconButton;

class DockTopAccueilPane : public DockTopLeftRechPane, public AComplementStateListener
{
    VQ_DECLARE_CLASS(DockTopAccueilPane)
public:
    // The banner's line "Découvrez aussi les sélections" opens the rooms' folders, the
    // selections of documents the home page's rooms card opens too.
    enum : int16_t { kHelpButton = 3183, kPrefsButton = 3185, kSelectionsLine = 3186 };

    DockTopAccueilPane() = default;
    void* self() override { return this; }

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void refresh() override {}
    bool isActive() override;
    void setVisible(int16_t visible) override { DockTopLeftRechPane::setVisible(visible); }

    // Told when the online complement changed (a new copy saved); nothing shows it yet.
    void updateComplementState() override {}

    AIconButton* fHelpButton = nullptr;  // the template's
    AIconButton* fPrefsButton = nullptr; // the template's
};
