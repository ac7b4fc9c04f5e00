// The browser document container (template "DOCMOZILLA", item 1204): the third document
// pane of the main frame, which shows nothing itself. It holds the panes that show a
// document in the embedded browser or as a drawn chronology, is in use for every document
// kind but the article's, and lets each of its panes decide whether it shows the state.
#pragma once

#include <cstdint>

#include "panes/base/VQPane.h"

class AStaticItem;
class DockLCRPane;

class DocMozillaPane : public VQPane
{
    VQ_DECLARE_CLASS(DocMozillaPane)
public:
    enum : int16_t {
        kPaneId = 1204,
        kHtmlNetHolder = 1245,
        kFlashHolder = 1246,
        kChronoHolder = 1247,
        kHtmlHolder = 1248,
    };

    DocMozillaPane() = default;
    DocMozillaPane(AComponent* parent, int16_t id, const AResizeRect& frame) : VQPane(parent, id, frame) {}

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;

    // --- the pane interface ---
    void refresh() override;
    bool isActive() override;
    // Shows or hides the container and every pane it holds.
    void setVisible(int16_t visible) override;

    Frame1* fMainFrame = nullptr;        // not owned
    DockLCRPane* fDockLCRPane = nullptr; // not owned
    AStaticItem* fHtmlNetHolder = nullptr;
    AStaticItem* fFlashHolder = nullptr;
};
