// The bottom strip under an online page (template "DOCKBOTTOMHTMLNET", item 3201): the dictionary button
// only.
#pragma once

#include "panes/bottom/bottomstrip.h"

class DockBottomHtmlNetPane : public ABottomStrip
{
    VQ_DECLARE_CLASS(DockBottomHtmlNetPane)
public:
    enum : int16_t { kPaneId = 3201, kDisplayKind = 8 };

protected:
    int16_t displayKind() const override { return kDisplayKind; }
    VQPane** stripSlot() override;
    const char* unitName() const override { return "DockBottomHtmlNetPane"; }
};
