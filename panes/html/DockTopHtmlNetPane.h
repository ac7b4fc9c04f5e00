// The strip above the online pages: their title, their address in a box whose frame tells
// the publisher's site from other sites, a progress bar, and the browser's back, forward,
// history, stop and reload. It records every page the online view shows in the
// online-documents file, and the reader's moves inside the browser in the history.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "browser/jqMozillaEvents.h"
#include "panes/base/VQPane.h"

class AAppTextObject;
class AIconButton;
class AMozillaView;
class AProgressBar;
class ARendererView;
class AStaticItem;
class DockLCRPane;

class DockTopHtmlNetPane : public VQPane
{
    VQ_DECLARE_CLASS(DockTopHtmlNetPane)
public:
    enum : int16_t {
        kPaneId = 3101,
        kTitleView = 3012,
        kSiteFrame = 3115,
        kOtherFrame = 3116,
        kAddressView = 3117,
        kStopButton = 3118,
        kReloadButton = 3119,
        kProgressBar = 3020,
        kBackButton = 8004,
        kForwardButton = 8005,
        kHistoryButton = 8052,
    };
    // The online service whose pages the online pane shows when the description names no
    // site ("VQSITE"), and the publisher's site.
    static const char kServiceBase[];
    static const char kPublisherSite[];

    DockTopHtmlNetPane() = default;
    ~DockTopHtmlNetPane() override;
    void* self() override { return this; }

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // The view's load starting or ending: the buttons follow it.
    void update(AComponent* source, AChangeSet& codes) override;

    // --- the pane interface ---
    void refresh() override { VQPane::refresh(); }
    bool isActive() override;
    void setVisible(int16_t visible) override { VQPane::setVisible(visible); }

    // The online pane's view, once.
    void attachBrowserView(AMozillaView* view);
    void showProgress(int32_t current, int32_t maximum);
    void showUrl(const char* address, int16_t byProgram);
    void updateAddress();
    void showTitle(const char* title);
    void recordPage(const AString& title, const AString& address);
    AString getUrl() const { return fUrl; }
    // The page's title, not the window's: the component's own question answers it too, so
    // that no caller reaches the window's title through this pane.
    AString getTitle() override { return fTitle; }

    Frame1* fMainFrame = nullptr;        // not owned
    DockLCRPane* fDockLCRPane = nullptr; // not owned
    ARendererView* fTitleView = nullptr;
    AStaticItem* fSiteFrame = nullptr;
    AStaticItem* fOtherFrame = nullptr;
    ARendererView* fAddressView = nullptr;
    AIconButton* fStopButton = nullptr;
    AIconButton* fReloadButton = nullptr;
    AProgressBar* fProgressBar = nullptr;
    AMozillaView* fMozillaView = nullptr; // the online pane's
    AString fUrl;
    AString fTitle;
    int16_t fOnPublisherSite = 0;
    int16_t fLoadedByProgram = 0;
    // The address last recorded: later titles of the same page record nothing more.
    AString fRecordedUrl;

private:
    class ADockTopHtmlNetPaneListener* fListener = nullptr; // one reference held
    AAppTextObject* fTitleText = nullptr;                   // the title view's
    AAppTextObject* fAddressText = nullptr;                 // the address view's
};

class ADockTopHtmlNetPaneListener : public AMozillaHandler
{
public:
    explicit ADockTopHtmlNetPaneListener(DockTopHtmlNetPane* pane) : fPane(pane) {}
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    DockTopHtmlNetPane* fPane; // not owned
};
