// The browser classes of the document panes: the command that carries a text a page sent
// to the pane showing it, the target view that hands on every page notification wherever
// the pointer is, and the protected view that keeps only local files and the online
// complement's pages and opens any other address as a new page of the frame.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "browser/jqMozillaView.h"
#include "framework/commands/fcommand.h"

// The base of the browser panes' commands: the page's text and the listener that made
// the command, handed back unchanged to the derived action.
class AMozillaFlashCmd : public ACommand
{
    VQ_DECLARE_CLASS(AMozillaFlashCmd)
public:
    AMozillaFlashCmd() : AMozillaFlashCmd(nullptr, AString(""), nullptr) {}
    AMozillaFlashCmd(AComponent* target, const AString& text, void* context)
        : ACommand(target, 0, 1), fCommandText(text), fContext(context)
    {
    }
    void* self() override { return this; }
    // Derived actions end with this one, which does nothing.
    void doIt() override {}

    AString fCommandText;
    void* fContext; // not owned
};

class AMozillaTargetView : public AMozillaView
{
    VQ_DECLARE_CLASS(AMozillaTargetView)
public:
    AMozillaTargetView() = default;
    AMozillaTargetView(AComponent* parent, int16_t id, const AResizeRect& frame)
        : AMozillaView(parent, id, frame)
    {
    }
    void* self() override { return this; }
    int16_t acceptsObserveEvent() override { return 1; }
};

class AMozillaProtectedView : public AMozillaView
{
    VQ_DECLARE_CLASS(AMozillaProtectedView)
public:
    AMozillaProtectedView() = default;
    AMozillaProtectedView(AComponent* parent, int16_t id, const AResizeRect& frame)
        : AMozillaView(parent, id, frame)
    {
    }
    void* self() override { return this; }
    // 1 when the address is refused or handed to a new page of the frame.
    int16_t loadUrl(const AString& url) override;
    void updateUrl(const char* location) override { AMozillaView::updateUrl(location); }
};
