// The header above HTML pages: an empty line. It listens to the HTML document pane's
// browser view and gives the page's title, when the page announces it, to the current
// state that has none.
#pragma once

#include <cstdint>

#include "browser/jqMozillaEvents.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockheader.h"

class AMozillaView;
class DockTopHtmlPaneListener;

class DockTopHtmlPane : public ADockTopHeaderPane
{
    VQ_DECLARE_CLASS(DockTopHtmlPane)
public:
    enum : int16_t { kPaneId = 3107, kDocType = 1 };

    ~DockTopHtmlPane() override;
    // The listener no longer reaches the pane.
    void detachFromParent() override;
    ADockEntry dockEntry() const override { return &DockLCRPane::fDockTopHtmlPane; }
    int16_t docType() const override { return kDocType; }
    const char* unitName() const override { return "DockTopHtmlPane"; }

    // The HTML document pane's view, each time that pane attaches its items: one listener
    // per view.
    void attachBrowserView(AMozillaView* view);
    void updateTitle(const char* title);

    AMozillaView* fBrowserView = nullptr; // not owned

private:
    void dropListener();

    DockTopHtmlPaneListener* fListener = nullptr; // one reference held
};

class DockTopHtmlPaneListener : public AMozillaHandler
{
public:
    explicit DockTopHtmlPaneListener(DockTopHtmlPane* pane) : fPane(pane) {}
    // "UpdateTitle" reaches the pane; every other event is not handled.
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    DockTopHtmlPane* fPane; // not owned; null once the pane is gone
};
