// The Flash animations of the media window: the movie copied out of the document base into
// a wrapper page shown in a browser view, then driven by scripts (play, stop, frame, zoom)
// from the media viewer pane's tool bar; what the movie sends is opened as a link.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "browser/appmoz.h"
#include "browser/jqMozillaEvents.h"
#include "panes/html/VQHtmlFlashPane.h"

class MediaPane;

class MediaFlashPane : public VQFlashPane
{
    VQ_DECLARE_CLASS(MediaFlashPane)
public:
    enum : int16_t { kPaneId = 6003, kViewItem = 6030 };

    MediaFlashPane() = default;
    ~MediaFlashPane() override;
    void* self() override { return this; }

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override { VQHtmlFlashPane::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    // --- the pane interface ---
    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override;
    // The media window's state, not the main frame's.
    AppState* getAppState() override;
    ADisplayComponent* getFlashView() override { return fBrowserView; }

    // --- for the media viewer pane ---
    void showMovie(int32_t doc);
    void play();
    void stop();
    void gotoFrame(int16_t frame);
    void setZoom(int16_t current, int16_t previous);
    void discardTempFiles();
    bool hasPage() const { return fPagePath.length() != 0; }

    MediaPane* fMediaPane = nullptr;      // not owned
    AMozillaView* fBrowserView = nullptr; // a child of the pane's tree
    AString fMoviePath;
    AString fPagePath;

private:
    void sendScript(const char* script);
    void tellMediaPane(int16_t frame);
};

// What the movie sends, from the pane's own page only, becomes a command of the pane.
class AMediaFlashPaneListener : public AMozillaHandler
{
public:
    explicit AMediaFlashPaneListener(MediaFlashPane* pane) : fFlashPane(pane) {}
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    MediaFlashPane* fFlashPane; // not owned
};

class AMediaFlashPaneCmd : public AMozillaFlashCmd
{
    VQ_DECLARE_CLASS(AMediaFlashPaneCmd)
public:
    AMediaFlashPaneCmd() = default;
    AMediaFlashPaneCmd(AComponent* target, const AString& text, AMediaFlashPaneListener* listener)
        : AMozillaFlashCmd(target, text, listener)
    {
    }
    void* self() override { return this; }
    // Kinds 2, 3 and 5 go to the pane; the second extra part becomes the state's text.
    void doIt() override;
};
