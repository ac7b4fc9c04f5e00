// The engine's window watcher: when a page opens a window, the engine asks the program's
// window creator for the new window's chrome (installed at the runtime's start, removed at
// its end); when a server asks a load for credentials, the watcher's prompter asks the
// reader through the prompt service registered under the engine's contract id.
#pragma once

#include <cstdint>
#include <string>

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

// What a page asked of the window it opens (its window.open features, as WebKit reads them).
struct VqWindowFeatures
{
    bool toolbar = true;
    bool statusbar = true;
    bool menubar = true;
    bool locationbar = true;
    bool resizable = true;
};
// The chrome flags of that request: the default chrome when the page named no features
// (every bar shown); otherwise a title bar and a close box, with the bars and the resize
// frame it asked for.
uint32_t VqChromeFlagsOfFeatures(const VqWindowFeatures& features);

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

// The engine's questions to the reader. Every text may be null; strings given back are new
// blocks of the engine's allocator (VqEngineFree), the ones they replace freed first. A
// field is offered only for a non-null default.
class nsIPromptService : public nsISupports
{
public:
    virtual int32_t Alert(VqBrowserClient* parent, const char16_t* title, const char16_t* text) = 0;
    virtual int32_t AlertCheck(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                               const char16_t* checkLabel, bool* checkState) = 0;
    virtual int32_t Confirm(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                            bool* result) = 0;
    virtual int32_t ConfirmCheck(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                                 const char16_t* checkLabel, bool* checkState, bool* result) = 0;
    virtual int32_t ConfirmEx(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                              uint32_t buttonFlags, const char16_t* button0Title,
                              const char16_t* button1Title, const char16_t* button2Title,
                              const char16_t* checkLabel, bool* checkState, int32_t* button) = 0;
    virtual int32_t Prompt(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                           char16_t** value, const char16_t* checkLabel, bool* checkState, bool* result) = 0;
    virtual int32_t PromptUsernameAndPassword(VqBrowserClient* parent, const char16_t* title,
                                              const char16_t* text, char16_t** userName, char16_t** password,
                                              const char16_t* checkLabel, bool* checkState, bool* result) = 0;
    virtual int32_t PromptPassword(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                                   char16_t** password, const char16_t* checkLabel, bool* checkState,
                                   bool* result) = 0;
    virtual int32_t Select(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                           uint32_t count, const char16_t** list, int32_t* selection, bool* result) = 0;
};

#define NS_IAUTHPROMPT_IID "nsIAuthPrompt"

// Asks the reader for a server's user name and password; the texts given back are blocks
// of the engine's allocator (VqEngineFree).
class nsIAuthPrompt : public nsISupports
{
public:
    virtual int32_t PromptUsernameAndPassword(const char16_t* title, const char16_t* text,
                                              const char16_t* realm, uint32_t savePassword, char16_t** user,
                                              char16_t** password, bool* result) = 0;
};

// The title and the question a demand for credentials puts to the reader, for a blocking
// load and for a page shown in a view alike: the realm and the server,
// "host" or "host:port" when the port is not the scheme's own (UTF-8 both).
extern const char16_t kVqCredentialsTitle[];
std::u16string VqCredentialsQuestion(const std::string& realm, const std::string& server);

// The window-watcher service: the runtime's start and stop hand it the window creator, and
// a load asks it for the prompter of a server's credentials.
class nsIWindowWatcher : public nsISupports
{
public:
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override { return fRefCount > 0 ? --fRefCount : 0; }
    int32_t SetWindowCreator(nsIWindowCreator* creator);
    // A new prompter (one reference for the caller) over the prompt service registered
    // then; without one, NS_NOINTERFACE and null. Nothing the reader types is kept.
    virtual int32_t GetNewAuthPrompter(void* parent, nsIAuthPrompt** result);

private:
    uint32_t fRefCount = 0;
};
// The service with one reference for the caller; null while the runtime is not initialised.
nsIWindowWatcher* VqGetWindowWatcher();
