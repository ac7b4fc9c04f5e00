// The engine's window watcher as far as new windows go: when a page opens a window, the
// engine asks the program's window creator for the new window's chrome. The creator is
// installed at the runtime's start and removed at its end.
#pragma once

#include <cstdint>

#include "platform/browser/browser_engine.h"

class VqBrowserClient;

#define NS_IWINDOWCREATOR_IID "nsIWindowCreator"
#define NS_IWINDOWWATCHER_IID "nsIWindowWatcher"
#define NS_WINDOWWATCHER_CONTRACTID "@mozilla.org/embedcomp/window-watcher;1"

// The chrome flags of a window request.
constexpr uint32_t kVqChromeDefault = 0x1;
constexpr uint32_t kVqChromeCloseBox = 0x4;
constexpr uint32_t kVqChromeResize = 0x8;
constexpr uint32_t kVqChromeToolbar = 0x20;
constexpr uint32_t kVqChromeStatusbar = 0x80;
constexpr uint32_t kVqChromeTitlebar = 0x400;
constexpr uint32_t kVqChromeModal = 0x20000000;
constexpr uint32_t kVqChromeOpenAsDialog = 0x40000000;
constexpr uint32_t kVqChromeOpenAsChrome = 0x80000000;

class nsIWindowCreator : public nsISupports
{
public:
    // The chrome of a new window (one reference added for the caller), or a failure and
    // null. The engine keeps its reference for the window's life; the window's view owns
    // the chrome and deletes it when the window goes.
    virtual int32_t CreateChromeWindow(VqBrowserClient* parent, uint32_t chromeFlags,
                                       VqBrowserClient** result) = 0;
};

// The watcher holds one reference to the creator; null lets the one held go.
void VqWindowWatcherSetWindowCreator(nsIWindowCreator* creator);
nsIWindowCreator* VqWindowWatcherWindowCreator();

class nsIAuthPrompt;

// The window-watcher service: the runtime's start and stop hand it the window creator, and
// a load asks it for the prompter of a server's credentials.
class nsIWindowWatcher : public nsISupports
{
public:
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override { return fRefCount > 0 ? --fRefCount : 0; }
    int32_t SetWindowCreator(nsIWindowCreator* creator);
    // No prompter is registered with the engine: NS_NOINTERFACE and null.
    virtual int32_t GetNewAuthPrompter(void* parent, nsIAuthPrompt** result);

private:
    uint32_t fRefCount = 0;
};
// The service with one reference for the caller; null while the runtime is not initialised.
nsIWindowWatcher* VqGetWindowWatcher();
