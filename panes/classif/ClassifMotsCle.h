// The keyword chooser of the classification's tab by keyword: the keywords that match the
// filter text; the first one, or the one clicked, becomes the tab page's choice, whose
// documents are listed below. A filter that matches nothing is told and emptied.
#pragma once

#include <cstdint>

#include "panes/lists/results/LRFilterEditDVDPane.h"

class DockLeftClassifMotsCle;

class ClassifMotsCle : public LRFilterEditDVDPane
{
    VQ_DECLARE_CLASS(ClassifMotsCle)
public:
    ClassifMotsCle();

    void attachToParent() override;
    void refresh() override;
    void rowClicked(ARenderer* renderer) override;

    DockLeftClassifMotsCle* fDock = nullptr; // not owned
};
