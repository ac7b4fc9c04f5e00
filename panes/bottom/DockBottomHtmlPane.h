// The bottom strip under an HTML page (template "DOCKBOTTOMHTML", item 3207): the dictionary button only.
#pragma once

#include "panes/bottom/bottomstrip.h"

class DockBottomHtmlPane : public ABottomStrip
{
    VQ_DECLARE_CLASS(DockBottomHtmlPane)
public:
    enum : int16_t { kPaneId = 3207, kDisplayKind = 1 };

protected:
    int16_t displayKind() const override { return kDisplayKind; }
    VQPane** stripSlot() override;
    const char* unitName() const override { return "DockBottomHtmlPane"; }
};
