// The left dock of the on-this-day screen: a header picture over the list of the documents
// tied to the event the home screen's on-this-day box shows. Its state text is the event's
// related-documents list.
#pragma once

#include "panes/search/DockLeftSSPane.h"

class LREphemeride;

class DockLeftEphemeridePane : public DockLeftSSPane
{
    VQ_DECLARE_CLASS(DockLeftEphemeridePane)
public:
    enum : int16_t { kListPane = 2030 };
    // The left pane state's keys of the dock's visibility mask and state text.
    enum : int16_t { kVisibilityKey = 1182, kStateTextKey = 1183 };

    DockLeftEphemeridePane();

    void attachItems() override;
    void detachFromParent() override { ALayoutPane::detachFromParent(); }
    void refresh() override;
    // Only in the on-this-day screen.
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }
    void buildLayout() override;

    LREphemeride* fEphemerideList = nullptr; // not owned
};
