// The text pane, a search pane that a template can name and whose refresh leaves its
// children alone, and the find window ("RechDialog") through which the reader steps
// through the occurrences of a word in the text of the search pane that opened it.
#pragma once

#include "framework/windows/fwindow.h"
#include "panes/base/SearchPane.h"

class AEditBox;

class TextPane : public SearchPane
{
    VQ_DECLARE_CLASS(TextPane)
public:
    TextPane() = default;
    TextPane(AComponent* parent, int16_t id, const AResizeRect& frame) : SearchPane(parent, id, frame) {}
    void refresh() override {}
};

class FindDialog : public AWindow
{
    VQ_DECLARE_CLASS(FindDialog)
public:
    enum : int16_t { kEditBox = 4201, kPreviousButton = 4202, kNextButton = 4203 };

    // Shows the pane's last word and filters what is pasted in.
    void attachItems() override;
    void installActions() override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    // The pane forgets the window before it goes, so that the next find opens a new one.
    ACommand* tryClose() override;

    AEditBox* fEditBox = nullptr;

private:
    SearchPane* searchPane();
};
