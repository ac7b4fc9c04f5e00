// The engine's faces as the browser layer holds them: those of its browser object (its
// window, navigation, focus, clipboard commands, find, set-up, printing, the page's window
// and its event receiver), those the program's chrome gives the engine (container window,
// embedding window, focus moves, context menu, the page's key and mouse listeners, weak
// references), and the page's DOM events. Each is named by its text and reached from
// another face of the same object by QueryInterface.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/browser/browser_engine.h"
#include "platform/win32/windef.h"

#define NS_IBASEWINDOW_IID "nsIBaseWindow"
#define NS_IWEBBROWSER_IID "nsIWebBrowser"
#define NS_IWEBNAVIGATION_IID "nsIWebNavigation"
#define NS_ISHISTORY_IID "nsISHistory"
#define NS_IWEBBROWSERFOCUS_IID "nsIWebBrowserFocus"
#define NS_IWEBBROWSERSETUP_IID "nsIWebBrowserSetup"
#define NS_ICLIPBOARDCOMMANDS_IID "nsIClipboardCommands"
#define NS_IWEBBROWSERFIND_IID "nsIWebBrowserFind"
#define NS_IWEBBROWSERPRINT_IID "nsIWebBrowserPrint"
#define NS_IWEBBROWSERPERSIST_IID "nsIWebBrowserPersist"
#define NS_IDOMWINDOW_IID "nsIDOMWindow"
#define NS_IDOMEVENTRECEIVER_IID "nsIDOMEventReceiver"
#define NS_IWEBBROWSERCHROME_IID "nsIWebBrowserChrome"
#define NS_IEMBEDDINGSITEWINDOW_IID "nsIEmbeddingSiteWindow"
#define NS_IWEBBROWSERCHROMEFOCUS_IID "nsIWebBrowserChromeFocus"
#define NS_ICONTEXTMENULISTENER2_IID "nsIContextMenuListener2"
#define NS_ICONTEXTMENUINFO_IID "nsIContextMenuInfo"
#define NS_IDOMEVENTLISTENER_IID "nsIDOMEventListener"
#define NS_IDOMMOUSELISTENER_IID "nsIDOMMouseListener"
#define NS_IDOMKEYLISTENER_IID "nsIDOMKeyListener"
#define NS_IDOMEVENT_IID "nsIDOMEvent"
#define NS_IDOMMOUSEEVENT_IID "nsIDOMMouseEvent"
#define NS_IDOMKEYEVENT_IID "nsIDOMKeyEvent"
#define NS_ISUPPORTSWEAKREFERENCE_IID "nsISupportsWeakReference"
#define NS_IWEAKREFERENCE_IID "nsIWeakReference"

// The glue's UTF-16 string.
using nsAString = std::u16string;

// An out-value of a face's getter: the null-pointer code without a place for it.
template <class T> int32_t VqAnswerOut(T* out, const T& value)
{
    if (!out)
        return NS_ERROR_NULL_POINTER;
    *out = value;
    return NS_OK;
}

// The faces of one object that is its own interfaces: the one named, with one reference
// added, else null and NS_NOINTERFACE. nsISupports names the first.
struct VqFace
{
    const char* iid;
    nsISupports* face;
};
int32_t VqAnswerFace(const char* iid, void** result, std::initializer_list<VqFace> faces);

class nsIPrintSettings;
class nsIWebProgressListener;

// ---------------------------------------------------------------------------
// The browser object's faces

class nsIBaseWindow : public nsISupports
{
public:
    virtual int32_t SetPositionAndSize(int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) = 0;
    virtual int32_t GetVisibility(bool* visible) = 0;
    virtual int32_t SetVisibility(bool visible) = 0;
    virtual int32_t Destroy() = 0;
};

// One entry of a page history.
class nsIHistoryEntry : public nsISupports
{
public:
    virtual int32_t GetTitle(nsAString* title) = 0;
};

class nsISHistory : public nsISupports
{
public:
    virtual int32_t GetCount(int32_t* count) = 0;
    virtual int32_t GetIndex(int32_t* index) = 0;
    // modifyIndex false leaves the current entry where it is.
    virtual int32_t GetEntryAtIndex(int32_t index, bool modifyIndex, nsIHistoryEntry** entry) = 0;
};

class nsIWebNavigation : public nsISupports
{
public:
    static constexpr uint32_t LOAD_FLAGS_NONE = 0;
    static constexpr uint32_t STOP_ALL = 3;

    // A failure code when the address is refused.
    virtual int32_t LoadURI(const char16_t* uri, uint32_t loadFlags) = 0;
    virtual int32_t Stop(uint32_t stopFlags) = 0;
    virtual int32_t Reload(uint32_t reloadFlags) = 0;
    virtual int32_t GoBack() = 0;
    virtual int32_t GoForward() = 0;
    virtual int32_t GetCanGoBack(bool* can) = 0;
    virtual int32_t GetCanGoForward(bool* can) = 0;
    virtual int32_t GotoIndex(int32_t index) = 0;
    // The shown page's address; "" when none is shown.
    virtual int32_t GetCurrentURI(std::string* uri) = 0;
    virtual int32_t GetSessionHistory(nsISHistory** history) = 0;
};

class nsIWebBrowserFocus : public nsISupports
{
public:
    virtual int32_t Activate() = 0;
    virtual int32_t Deactivate() = 0;
};

class nsIWebBrowserSetup : public nsISupports
{
public:
    static constexpr uint32_t SETUP_ALLOW_PLUGINS = 1;
    static constexpr uint32_t SETUP_IS_CHROME_WRAPPER = 7;
    virtual int32_t SetProperty(uint32_t id, uint32_t value) = 0;
};

class nsIClipboardCommands : public nsISupports
{
public:
    virtual int32_t CanCopySelection(bool* can) = 0;
    virtual int32_t CanCutSelection(bool* can) = 0;
    virtual int32_t CanPaste(bool* can) = 0;
    virtual int32_t CopySelection() = 0;
    virtual int32_t CutSelection() = 0;
    virtual int32_t Paste() = 0;
    virtual int32_t SelectAll() = 0;
};

class nsIWebBrowserFind : public nsISupports
{
public:
    virtual int32_t SetSearchString(const char16_t* text) = 0;
    virtual int32_t SetMatchCase(bool matchCase) = 0;
    virtual int32_t SetEntireWord(bool entireWord) = 0;
    virtual int32_t SetWrapFind(bool wrap) = 0;
    virtual int32_t SetFindBackwards(bool backwards) = 0;
    // found: the text was found, and selected.
    virtual int32_t FindNext(bool* found) = 0;
};

class nsIWebBrowserPrint : public nsISupports
{
public:
    // New settings for the browser's prints (one reference for the caller).
    virtual int32_t GetGlobalPrintSettings(nsIPrintSettings** settings) = 0;
    // Starts printing the shown page; the listener hears the job's end as a stop, from the
    // event loop or already within the call. A failure code when no job started (the
    // listener hears nothing then).
    virtual int32_t Print(nsIPrintSettings* settings, nsIWebProgressListener* listener) = 0;
    virtual int32_t PrintPreview(nsIPrintSettings* settings) = 0;
    virtual int32_t ExitPrintPreview() = 0;
    // Whether the preview is shown (false when the engine cannot tell).
    virtual int32_t GetDoingPrintPreview(bool* doing) = 0;
};

// Writing the shown page to disk.
class nsIWebBrowserPersist : public nsISupports
{
public:
    static constexpr uint32_t PERSIST_FLAGS_REPLACE_EXISTING_FILES = 0x20;

    virtual int32_t GetPersistFlags(uint32_t* flags) = 0;
    virtual int32_t SetPersistFlags(uint32_t flags) = 0;
    // A null document is the browser's current one; with a data path the files it shows go
    // to that folder, the document's references rewritten to them. The content type,
    // encoding flags and wrap column choose a conversion (none: null, 0 and 0). Done when
    // it answers: a failure code when the document or any of its files was not written.
    virtual int32_t SaveDocument(nsISupports* document, nsIFile* file, nsIFile* dataPath,
                                 const char* contentType, uint32_t encodingFlags, uint32_t wrapColumn) = 0;
};

// The page's window.
class nsIDOMWindow : public nsISupports
{
public:
    // The selection as text; a failure code when the page has no window to ask.
    virtual int32_t GetSelection(nsAString* text) = 0;
    virtual int32_t SizeToContent() = 0;
};

class nsIWebBrowser : public nsISupports
{
public:
    // The page's window (one reference for the caller).
    virtual int32_t GetContentDOMWindow(nsIDOMWindow** window) = 0;
};

// ---------------------------------------------------------------------------
// The page's events and their listeners

class nsIDOMEvent : public nsISupports
{
};

class nsIDOMMouseEvent : public nsIDOMEvent
{
public:
    virtual int32_t GetClientX(int32_t* x) = 0;
    virtual int32_t GetClientY(int32_t* y) = 0;
    virtual int32_t GetCtrlKey(bool* held) = 0;
    virtual int32_t GetShiftKey(bool* held) = 0;
};

class nsIDOMKeyEvent : public nsIDOMEvent
{
public:
    virtual int32_t GetKeyCode(uint32_t* code) = 0;
    virtual int32_t GetCharCode(uint32_t* code) = 0;
};

class nsIDOMEventListener : public nsISupports
{
public:
    virtual int32_t HandleEvent(nsIDOMEvent* event) = 0;
};

class nsIDOMMouseListener : public nsIDOMEventListener
{
public:
    virtual int32_t MouseDown(nsIDOMEvent* event) = 0;
    virtual int32_t MouseUp(nsIDOMEvent* event) = 0;
    virtual int32_t MouseClick(nsIDOMEvent* event) = 0;
    virtual int32_t MouseDblClick(nsIDOMEvent* event) = 0;
    virtual int32_t MouseOver(nsIDOMEvent* event) = 0;
    virtual int32_t MouseOut(nsIDOMEvent* event) = 0;
};

class nsIDOMKeyListener : public nsIDOMEventListener
{
public:
    virtual int32_t KeyDown(nsIDOMEvent* event) = 0;
    virtual int32_t KeyUp(nsIDOMEvent* event) = 0;
    virtual int32_t KeyPress(nsIDOMEvent* event) = 0;
};

// Where the page's listeners are registered, each for the face named.
class nsIDOMEventReceiver : public nsISupports
{
public:
    virtual int32_t AddEventListenerByIID(nsIDOMEventListener* listener, const char* iid) = 0;
    virtual int32_t RemoveEventListenerByIID(nsIDOMEventListener* listener, const char* iid) = 0;
};

// A page's mouse and key events as the engine gives them, for the time of one report:
// listeners keep no reference to them.
class VqDomMouseEvent : public VqUncounted<nsIDOMMouseEvent>
{
public:
    VqDomMouseEvent(int32_t x = 0, int32_t y = 0, bool ctrl = false, bool shift = false)
        : fClientX(x), fClientY(y), fCtrl(ctrl), fShift(shift)
    {
    }
    ~VqDomMouseEvent() override = default;
    int32_t QueryInterface(const char* iid, void** result) override;
    int32_t GetClientX(int32_t* x) override { return VqAnswerOut(x, fClientX); }
    int32_t GetClientY(int32_t* y) override { return VqAnswerOut(y, fClientY); }
    int32_t GetCtrlKey(bool* held) override { return VqAnswerOut(held, fCtrl); }
    int32_t GetShiftKey(bool* held) override { return VqAnswerOut(held, fShift); }

private:
    int32_t fClientX;
    int32_t fClientY;
    bool fCtrl;
    bool fShift;
};

class VqDomKeyEvent : public VqUncounted<nsIDOMKeyEvent>
{
public:
    VqDomKeyEvent(uint32_t keyCode = 0, uint32_t charCode = 0) : fKeyCode(keyCode), fCharCode(charCode) {}
    ~VqDomKeyEvent() override = default;
    int32_t QueryInterface(const char* iid, void** result) override;
    int32_t GetKeyCode(uint32_t* code) override { return VqAnswerOut(code, fKeyCode); }
    int32_t GetCharCode(uint32_t* code) override { return VqAnswerOut(code, fCharCode); }

private:
    uint32_t fKeyCode;
    uint32_t fCharCode;
};

// ---------------------------------------------------------------------------
// The faces of the program's chrome

class nsIWebBrowserChrome : public nsISupports
{
public:
    // The chrome flags are those of a window request (kVqChrome...).
    virtual int32_t SetStatus(uint32_t statusType, const char16_t* text) = 0;
    virtual int32_t GetWebBrowser(nsIWebBrowser** browser) = 0;
    virtual int32_t SetWebBrowser(nsIWebBrowser* browser) = 0;
    virtual int32_t GetChromeFlags(uint32_t* flags) = 0;
    virtual int32_t SetChromeFlags(uint32_t flags) = 0;
    virtual int32_t DestroyBrowserWindow() = 0;
    virtual int32_t SizeBrowserTo(int32_t width, int32_t height) = 0;
    virtual int32_t ShowAsModal() = 0;
    virtual int32_t IsWindowModal(bool* modal) = 0;
    virtual int32_t ExitModalEventLoop(int32_t status) = 0;
};

class nsIEmbeddingSiteWindow : public nsISupports
{
public:
    static constexpr uint32_t DIM_FLAGS_SIZE_OUTER = 4;

    virtual int32_t SetDimensions(uint32_t flags, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual int32_t GetDimensions(uint32_t flags, int32_t* x, int32_t* y, int32_t* width,
                                  int32_t* height) = 0;
    virtual int32_t SetFocus() = 0;
    virtual int32_t GetVisibility(bool* visible) = 0;
    virtual int32_t SetVisibility(bool visible) = 0;
    // A new copy for the caller to free with delete[].
    virtual int32_t GetTitle(char16_t** title) = 0;
    virtual int32_t SetTitle(const char16_t* title) = 0;
    virtual int32_t GetSiteWindow(HWND* window) = 0;
};

class nsIWebBrowserChromeFocus : public nsISupports
{
public:
    virtual int32_t FocusNextElement() = 0;
    virtual int32_t FocusPrevElement() = 0;
};

// What a right click on the page was on: the mouse event that made it.
class nsIContextMenuInfo : public nsISupports
{
public:
    virtual int32_t GetMouseEvent(nsIDOMEvent** event) = 0;
};

// A right click's information for the time of its report.
class VqContextMenuInfo : public VqUncounted<nsIContextMenuInfo>
{
public:
    explicit VqContextMenuInfo(nsIDOMEvent* event) : fEvent(event) {}
    ~VqContextMenuInfo() override = default;
    int32_t QueryInterface(const char* iid, void** result) override;
    int32_t GetMouseEvent(nsIDOMEvent** event) override;

private:
    nsIDOMEvent* fEvent;
};

class nsIContextMenuListener2 : public nsISupports
{
public:
    virtual int32_t OnShowContextMenu(uint32_t contextFlags, nsIContextMenuInfo* info) = 0;
};

// A reference that does not keep its object: once the object has gone, it answers nothing.
class nsIWeakReference : public nsISupports
{
public:
    virtual int32_t QueryReferent(const char* iid, void** result) = 0;
};

class nsISupportsWeakReference : public nsISupports
{
public:
    virtual int32_t GetWeakReference(nsIWeakReference** result) = 0;
};

// The glue's weak-reference source for an object that is its own faces: one proxy, which
// the object's end cuts off.
class nsSupportsWeakReference : public nsISupportsWeakReference
{
public:
    int32_t GetWeakReference(nsIWeakReference** result) override;

protected:
    nsSupportsWeakReference() = default;
    ~nsSupportsWeakReference() override;
    nsSupportsWeakReference(const nsSupportsWeakReference&) = delete;
    nsSupportsWeakReference& operator=(const nsSupportsWeakReference&) = delete;

private:
    class Proxy;
    Proxy* fProxy = nullptr;
};
