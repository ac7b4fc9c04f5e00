// The right dock of a media viewer: its pages widen or narrow the viewer's display area,
// and its state is the viewer's own. A media document of a kind shown at full width, or
// the reader's preference, keeps it narrow.
#pragma once

#include <cstdint>

#include "panes/docks/DockRightPane.h"

class MediaPane;

class MediaDockRightPane : public AppDockRightPane
{
    VQ_DECLARE_CLASS(MediaDockRightPane)
public:
    enum : int16_t { kDisplayArea = 6006, kDockHolder = 6055 };
    // "Masquer automatiquement les extensions liées aux médias".
    static constexpr int32_t kHideExtensionsSetting = 1006;

    void attachToParent() override;
    void refresh() override;
    AppState* getAppState() override;
    void setPage(int16_t page) override;

    MediaPane* fMediaPane = nullptr; // not owned
    int16_t fLocked = 0;
};
