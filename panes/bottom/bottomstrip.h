// What the strips of the bottom dock share: the central area they sit in and enter
// themselves into, the rule that shows a strip for one display kind of the document on
// screen, and the dictionary button that every strip carries.
#pragma once

#include <cstdint>

#include "panes/base/VQPane.h"

class DockLCRPane;

// Not a registered class: every strip keeps VQPane as its registered parent.
class ABottomStrip : public VQPane
{
public:
    // The dictionary button of every strip, and the string list of the buttons' tooltips.
    enum : int16_t { kDictionary = 8028, kTooltips = 6007 };

    // Keeps the enclosing central area and enters the strip into its slot there.
    void attachToParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    // True when the current state has a document pane state of the strip's display kind.
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }

    DockLCRPane* fDockLCR = nullptr; // not owned

protected:
    // The display kind the strip serves; none in the base.
    virtual int16_t displayKind() const { return -1; }
    // The central area's slot of the strip.
    virtual VQPane** stripSlot() { return nullptr; }
    // The unit that reports a strip outside a central area.
    virtual const char* unitName() const { return "ABottomStrip"; }
    // The tooltip of a button: an entry of the tooltips' string list.
    void setTooltip(int16_t button, int16_t entry);
};
