// The online complement on the home screen: the service's page, or the day's local copy
// of it, in a browser view over the browser's status line. Pages of the service ask for
// other pages with "load=" notifications, which open in the document area; each online
// page loaded is kept as the day's copy.
#pragma once

#include <cstdint>
#include <string>

#include "app/application/online/app_complement.h"
#include "base/strings/bstring.h"
#include "browser/jqMozillaEvents.h"
#include "framework/commands/fcommand.h"
#include "panes/base/SearchPane.h"

class AMozillaView;
class AStaticText;

class ComplWebPane : public SearchPane, public AComplementPane
{
    VQ_DECLARE_CLASS(ComplWebPane)
public:
    enum : int16_t { kBrowserView = 3010, kStatusText = 3011 };

    ComplWebPane() = default;
    void* self() override { return this; }

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    // --- the pane interface ---
    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override;
    ACommand* findNext() override;
    ACommand* findPrevious() override;

    // Loads the online home page (connect non-zero) or the page the preferences choose,
    // once the current event is handled.
    void loadHomePage(int16_t connect) override;
    void connectionFound() override;
    // An address that names no page loads the blank page.
    void loadUrl(const char* url);
    static bool namesNoPage(const char* url);
    // Dropped while the pane is hidden.
    void setStatusText(const char* text);
    void setUrl(const AString& url) { fUrl = url; }
    // An online page loaded is saved as the day's copy; local pages never are.
    void onPageLoaded();
    // The target after the first "=": the complement's home address reloads the pane,
    // any other http(s) address opens in a new state.
    void openRequestedPage(const char* data);
    // Whether a page of that origin may ask for pages: the service's own site, or the
    // local copy while the pane shows it.
    bool acceptsRequestFrom(const std::string& origin);

    AMozillaView* fBrowserView = nullptr; // the template's
    AString fUrl;
    // The home page chosen while the connection test ran, as long as the pane shows it: any
    // other load, or a page the person or the page went to, forgets it.
    AString fChosenWhileTesting;
    Frame1* fMainFrame = nullptr;       // not owned
    AStaticText* fStatusText = nullptr; // the template's

private:
    ACommand* find(int16_t backwards);
};

class AComplWebListener : public AMozillaHandler
{
public:
    explicit AComplWebListener(ComplWebPane* pane) : fPane(pane) {}
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    ComplWebPane* fPane; // not owned
};

class ASavePageCmd : public ACommand
{
    VQ_DECLARE_CLASS(ASavePageCmd)
public:
    ASavePageCmd() : ACommand(nullptr, 0, 1) {}
    explicit ASavePageCmd(AComponent* target) : ACommand(target, 0, 1) {}
    void* self() override { return this; }
    void doIt() override;
};

class ALoadUrlCmd : public ACommand
{
    VQ_DECLARE_CLASS(ALoadUrlCmd)
public:
    ALoadUrlCmd() : ACommand(nullptr, 0, 1) {}
    ALoadUrlCmd(ComplWebPane* pane, const AString& url) : ACommand(pane, 0, 1), fUrl(url), fPane(pane) {}
    void* self() override { return this; }
    void doIt() override;

    AString fUrl;
    ComplWebPane* fPane = nullptr; // not owned
};

// Opens the online complement; only the class registry makes it, by its name.
class AConnectToWebCmd : public ACommand
{
    VQ_DECLARE_CLASS(AConnectToWebCmd)
public:
    AConnectToWebCmd() : ACommand(nullptr, 0, 1) {}
    void* self() override { return this; }
    void doIt() override;

    AString fUrl;
    ComplWebPane* fPane = nullptr; // not owned
};

// The application's saver of the day's copy of the complement (the program's entry
// installs it): the page the frame's complement pane shows, saved with its files.
class APath;
void saveComplementPage(const APath& file);
