// The HTML document pane: the local pages of the document base (the rooms' pages, the
// pages of the FS table, the applet and INI pages of some documents, the guide pages) in
// the embedded browser, with find in the page and the selected-text menu.
#pragma once

#include <cstdint>

#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "browser/jqMozillaView.h"
#include "panes/html/VQHtmlFlashPane.h"

// The unit its sources' errors name.
inline constexpr char kHtmlPaneUnit[] = "HtmlPane";

class ASelectionMenuHandler;
class DockLCRPane;

// The view's right-click menu on selected text, as the application's selection menu
// fills it.
class AHtmlSelectionMenu : public AMozillaPopupHandler
{
public:
    explicit AHtmlSelectionMenu(ASelectionMenuHandler* handler) : fHandler(handler) {}
    void fillMenu(APopupMenu* menu, const char* selectedText) override;

    ASelectionMenuHandler* fHandler; // the application's
};

class HtmlPane : public VQHtmlFlashPane
{
    VQ_DECLARE_CLASS(HtmlPane)
public:
    enum : int16_t { kPaneId = 3009, kViewItem = 3010 };

    HtmlPane() = default;
    ~HtmlPane() override;
    void* self() override { return this; }

    void attachToParent() override;
    void attachItems() override;
    // The view goes first, with the menu it holds.
    void detachFromParent() override { VQHtmlFlashPane::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    // --- the pane interface ---
    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override;
    bool canFindInText() override { return true; }
    ACommand* findNext() override;
    ACommand* findPrevious() override;
    ADisplayComponent* getFlashView() override { return fMozillaView; }
    // Online pages get no menu on selected text.
    virtual void updateSelectionMenu();

    // --- page selection ---
    APath getRoomPagePath(const char* name);
    AString getAppletPageUrl(int32_t docNo);
    AString getIniPageUrl(int32_t docNo);

    Frame1* fMainFrame = nullptr;        // not owned
    DockLCRPane* fDockLCRPane = nullptr; // not owned
    AMozillaView* fMozillaView = nullptr;
    AString fUrl;
    AString fEmptyPage;

protected:
    // The base's registration and items without the HTML pane's own entries.
    void attachView();
    ACommand* find(int16_t backwards);
    // The FS page of the state, or "" (algorithm of the rooms' entries).
    AString fsPageUrl(AppState* state);
    void collapseRightPane(AppState* state);
    AString documentPageUrl(int32_t docNo, const char* listName, const char* folder, const char* page);

    AHtmlSelectionMenu* fSelectionMenu = nullptr; // owned
};

class AStaticItem;
class AStaticText;

// The online HTML pane: the pages of the online-documents file, loaded after the
// connection check unless local, framed in the colour of the account's parental level;
// its view is followed by the online strip above the document area.
class HtmlNetPane : public HtmlPane
{
    VQ_DECLARE_CLASS(HtmlNetPane)
public:
    enum : int16_t { kNetPaneId = 3005, kStatusText = 3011, kLevelFrame = 3012 };
    // The frame's colours: a local page, then parental levels 0 to 3.
    static const uint32_t kLocalColor;
    static const uint32_t kLevelColors[4];

    HtmlNetPane() = default;
    void* self() override { return this; }

    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override { HtmlPane::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void refresh() override;
    bool isActive() override;
    void setVisible(int16_t visible) override;

    void showStatus(const char* text);
    // The address after the first "=" of a page's notification.
    void openObservedUrl(const char* data);

    AStaticText* fStatusText = nullptr;
    AStaticItem* fLevelFrame = nullptr;
};

// Status texts into the pane's status line; addresses that the pane's own page sends,
// from the online service or the base's files, into the pane.
class AHtmlNetPaneListener : public AMozillaHandler
{
public:
    explicit AHtmlNetPaneListener(HtmlNetPane* pane) : fPane(pane) {}
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    HtmlNetPane* fPane; // not owned
};
