// The bottom strip under a Flash movie (template "DOCKBOTTOMFLASH", item 3203): the dictionary button only.
#pragma once

#include "panes/bottom/bottomstrip.h"

class DockBottomFlashPane : public ABottomStrip
{
    VQ_DECLARE_CLASS(DockBottomFlashPane)
public:
    enum : int16_t { kPaneId = 3203, kDisplayKind = 3 };
    // The strip recomputes its button after each refresh.
    void refresh() override;

protected:
    int16_t displayKind() const override { return kDisplayKind; }
    VQPane** stripSlot() override;
    const char* unitName() const override { return "DockBottomFlashPane"; }
};
