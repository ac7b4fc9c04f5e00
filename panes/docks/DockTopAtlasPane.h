// The header above an atlas map: the map's title.
#pragma once

#include <cstdint>

#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockheader.h"

// Ties the atlas map header to its slot in DockLCRPane and to document type 2; the refresh it
// overrides is the step that fills the title.
class DockTopAtlasPane : public ADockTopHeaderPane
{
    VQ_DECLARE_CLASS(DockTopAtlasPane)
public:
    enum : int16_t { kPaneId = 3104, kDocType = 2 };

    ADockEntry dockEntry() const override { return &DockLCRPane::fDockTopAtlasPane; }
    int16_t docType() const override { return kDocType; }
    const char* unitName() const override { return "DockTopAtlasPane"; }

    void refresh() override;
};
