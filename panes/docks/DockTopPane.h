// The top dock: the band above the centre whose stacked slots hold the header panes (the
// ones whose activation rule holds are shown) and, at its left end, the top-left search
// box or image.
#pragma once

#include "panes/base/VQPane.h"

class AStaticItem;
class DockLCRPane;

class DockTopPane : public VQPane
{
    VQ_DECLARE_CLASS(DockTopPane)
public:
    enum : int16_t { kCornerPiece = 1260 };

    void attachToParent() override;
    // The slots let the band's pattern show through; the corner piece starts hidden.
    void attachItems() override;

    Frame1* fMainFrame = nullptr;      // not owned
    DockLCRPane* fDockFrame = nullptr; // not owned
    AStaticItem* fCornerItem = nullptr;
    // The same item, which the dock frame shows and hides.
    AStaticItem* fCornerItemForDock = nullptr;
};
