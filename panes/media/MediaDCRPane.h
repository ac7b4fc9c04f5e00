// The Director pane of the media viewer (template "MEDIADCR"): a video played as a Director
// movie is not played here; the pane shows, in its browser view, the page written from the
// "HTMLDCRMEDIA" template through which the reader starts the projector.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "browser/jqMozillaEvents.h"
#include "panes/base/VQPane.h"

class AMozillaView;
class MediaPane;

class MediaDCRPane : public VQPane
{
    VQ_DECLARE_CLASS(MediaDCRPane)
public:
    enum : int16_t { kBrowserView = 6030 };

    MediaDCRPane() = default;
    MediaDCRPane(AComponent* parent, int16_t id, const AResizeRect& frame) : VQPane(parent, id, frame) {}
    ~MediaDCRPane() override;

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    // --- the pane interface ---
    void refresh() override;
    // Media kind 5 of the media viewer's state, in the Director mode.
    bool isActive() override;
    void setVisible(int16_t visible) override;
    AppState* getAppState() override;

    void showDocument(int32_t doc);
    // Lists the last page for deletion at the next start and forgets it.
    void releasePage();

    MediaPane* fMediaPane = nullptr;      // not owned
    AMozillaView* fBrowserView = nullptr; // owned by the component tree
    AString fPagePath;
};

// The pane's browser listener: the page's title changes are taken, nothing else.
class AMediaDCRListener : public AMozillaHandler
{
public:
    explicit AMediaDCRListener(MediaDCRPane* pane) : fPane(pane) {}
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    MediaDCRPane* fPane; // not owned
};
