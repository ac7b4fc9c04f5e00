// The header above Flash documents and rooms: the room's title while a room is shown
// without a document or the classification's movie is, else an empty line.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockheader.h"

class DockTopFlashPane : public ADockTopHeaderPane
{
    VQ_DECLARE_CLASS(DockTopFlashPane)
public:
    enum : int16_t { kPaneId = 3103, kDocType = 3 };

    ADockEntry dockEntry() const override { return &DockLCRPane::fDockTopFlashPane; }
    int16_t docType() const override { return kDocType; }
    const char* unitName() const override { return "DockTopFlashPane"; }

    void refresh() override;
    // The room's title for a state showing a room without a document, or the
    // classification's movie; else empty.
    static AString roomTitle(AppState* state);
};
