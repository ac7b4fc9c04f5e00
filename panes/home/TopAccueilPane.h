// The home screen's top strip: a coloured band that holds the home top dock.
#pragma once

#include "panes/base/VQPane.h"

class TopAccueilPane : public VQPane
{
    VQ_DECLARE_CLASS(TopAccueilPane)
public:
    TopAccueilPane() = default;

    void attachToParent() override;

    Frame1* fMainFrame = nullptr; // not owned
};
