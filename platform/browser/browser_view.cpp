/*
 * Carries out the calls made on a browser view by checking their arguments and putting the real
 * question to the virtual methods of its back end, and turns addresses and texts into the forms
 * the views and their policy compare. A view starts in create, which picks the back end from the
 * current display. Callers then reach its faces through QueryInterface, and history, saving,
 * selection and page set-up pass from those faces to the back end. The context hook and the page
 * function handler are process-wide pointers; the hook is read at each creation on the real
 * display, so setting it does not touch views that already exist.
 */
#include "platform/browser/browser_view.h"

#include <cctype>
#include <strings.h>

#include <glib.h>

#include <new>
#include <utility>

#include "platform/browser/browser_persist.h"
#include "platform/browser/browser_view_recording.h"
#include "platform/display/display_module.h"
#include "platform/display/headless.h"
#include "platform/kernel/paths.h"

namespace {

VqBrowserContextHook gContextHook = nullptr;
VqPageFunctionHandler gPageFunctions = nullptr;

// The prefix must be given in lower case, since only the text's characters are lowered: "FILE:"
// matches "file:", but a prefix of "File:" would match nothing. A text shorter than the prefix is
// no match.
bool viewStartsWithNoCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

VqBrowserView* VqBrowserView::create(HWND parent, const RECT& rect, VqBrowserClient* client)
{
    // The real display's views are WebKit's, from its module.
    if (&VqCurrentDisplay() != &VqHeadless()) {
        const VqDisplayModule* real = VqRealDisplayModule();
        if (!real)
            return nullptr;
        // The hook may be unset or may itself return null; both cases fall back to the module's
        // own default context, so a view is never asked for with a null context because of the
        // hook.
        WebKitWebContext* context = gContextHook ? gContextHook() : nullptr;
        return real->makeBrowserView(parent, rect, client, context ? context : real->defaultBrowserContext());
    }
    return new VqRecordingBrowserView(parent, rect, client);
}

bool VqBrowserView::hasFace(VqBrowserFace) const
{
    return true;
}

namespace {

// One entry of a view's history, read when it is asked for.
class HistoryEntry : public nsIHistoryEntry
{
public:
    // The title is copied in when the entry is made, so the entry stays readable after the view's
    // history moves on or the view is gone.
    explicit HistoryEntry(std::u16string title) : fTitle(std::move(title)) {}
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, "nsIHistoryEntry");
    }
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override { return VqReleaseCounted(this, fRefCount); }
    int32_t GetTitle(nsAString* title) override { return VqAnswerOut(title, fTitle); }

private:
    // Starts at 0, unlike the view's own count, which starts at 1 for its creator.
    uint32_t fRefCount = 0;
    std::u16string fTitle;
};

} // namespace

int32_t VqBrowserView::QueryInterface(const char* iid, void** result)
{
    // A face whose service the back end lacks is not answered.
    auto when = [this](VqBrowserFace face, nsISupports* given) { return hasFace(face) ? given : nullptr; };
    // Each pointer is cast to its own base before it is stored, because every base with virtual
    // methods sits at a different address inside the view; handing out the plain object pointer
    // would make callers use the wrong method table. A face added to the class needs its own row
    // here to be reachable.
    return VqAnswerFace(
        iid, result,
        {{NS_IWEBBROWSER_IID, static_cast<nsIWebBrowser*>(this)},
         {NS_IBASEWINDOW_IID, static_cast<nsIBaseWindow*>(this)},
         {NS_IWEBNAVIGATION_IID, static_cast<nsIWebNavigation*>(this)},
         {NS_ISHISTORY_IID, static_cast<nsISHistory*>(this)},
         {NS_IWEBBROWSERFOCUS_IID, when(VqBrowserFace::Focus, static_cast<nsIWebBrowserFocus*>(this))},
         {NS_IWEBBROWSERSETUP_IID, when(VqBrowserFace::Setup, static_cast<nsIWebBrowserSetup*>(this))},
         {NS_ICLIPBOARDCOMMANDS_IID,
          when(VqBrowserFace::ClipboardCommands, static_cast<nsIClipboardCommands*>(this))},
         {NS_IWEBBROWSERFIND_IID, when(VqBrowserFace::Find, static_cast<nsIWebBrowserFind*>(this))},
         {NS_IWEBBROWSERPRINT_IID, when(VqBrowserFace::Print, static_cast<nsIWebBrowserPrint*>(this))},
         {NS_IWEBBROWSERPERSIST_IID, when(VqBrowserFace::Persist, static_cast<nsIWebBrowserPersist*>(this))},
         {NS_IDOMWINDOW_IID, when(VqBrowserFace::ContentWindow, static_cast<nsIDOMWindow*>(this))},
         {NS_IDOMEVENTRECEIVER_IID,
          when(VqBrowserFace::ContentWindow, static_cast<nsIDOMEventReceiver*>(this))}});
}

int32_t VqBrowserView::SaveDocument(nsISupports* document, nsIFile* file, nsIFile* dataPath,
                                    const char* contentType, uint32_t encodingFlags, uint32_t wrapColumn)
{
    // The checks run from cheapest to dearest: the file, then the unsupported options, then the
    // document itself, so nothing is fetched for a call that cannot be honoured. An empty content
    // type counts as none given.
    if (!file)
        return kVqBrowserNullPointer;
    // Only the current document, as it came: no conversion is made.
    if (document || (contentType && *contentType) || encodingFlags || wrapColumn)
        return kVqBrowserNotImplemented;
    std::string data, page;
    if (!documentData(&data))
        return NS_ERROR_FAILURE;
    // Leaves page empty when the view shows no address; the save still goes on, as the document's
    // data has already been obtained.
    GetCurrentURI(&page);
    return VqPersistDocument(std::move(data), page, file->path(), dataPath ? dataPath->path() : std::string(),
                             (fPersistFlags & PERSIST_FLAGS_REPLACE_EXISTING_FILES) != 0);
}

int32_t VqBrowserView::GetContentDOMWindow(nsIDOMWindow** window)
{
    if (!window)
        return kVqBrowserNullPointer;
    return QueryInterface(NS_IDOMWINDOW_IID, reinterpret_cast<void**>(window));
}

int32_t VqBrowserView::LoadURI(const char16_t* uri, uint32_t)
{
    if (!uri)
        return kVqBrowserNullPointer;
    return loadUri(uri);
}

// Having no page is not an error here: the caller gets kVqBrowserOk and an empty string, so
// success alone does not prove that an address is shown.
int32_t VqBrowserView::GetCurrentURI(std::string* uri)
{
    if (!uri)
        return kVqBrowserNullPointer;
    if (!currentUri(uri))
        uri->clear();
    return kVqBrowserOk;
}

int32_t VqBrowserView::GetSessionHistory(nsISHistory** history)
{
    if (!history)
        return kVqBrowserNullPointer;
    return QueryInterface(NS_ISHISTORY_IID, reinterpret_cast<void**>(history));
}

int32_t VqBrowserView::GetEntryAtIndex(int32_t index, bool, nsIHistoryEntry** entry)
{
    if (!entry)
        return kVqBrowserNullPointer;
    *entry = nullptr;
    // Valid indexes run from 0 to historyCount() - 1; with three entries, 3 is refused. The out
    // pointer is cleared beforehand, so a refused call leaves null rather than an old entry. The
    // flag for moving the current index is ignored.
    if (index < 0 || index >= historyCount())
        return kVqBrowserInvalidArg;
    return VqNewCounted<nsIHistoryEntry, HistoryEntry>(entry, historyTitle(index));
}

int32_t VqBrowserView::SetProperty(uint32_t id, uint32_t value)
{
    switch (id) {
    case SETUP_ALLOW_PLUGINS:
        fAllowPlugins = value != 0;
        return kVqBrowserOk;
    case SETUP_IS_CHROME_WRAPPER:
        fChromeWrapper = value != 0;
        return kVqBrowserOk;
    default:
        return kVqBrowserInvalidArg;
    }
}

int32_t VqBrowserView::GetGlobalPrintSettings(nsIPrintSettings** result)
{
    return VqNewCounted<nsIPrintSettings, nsIPrintSettings>(result);
}

// Gives false as well as the failure code, so a caller that looks only at the value still reads a
// defined answer.
int32_t VqBrowserView::GetDoingPrintPreview(bool* doing)
{
    if (!doing)
        return kVqBrowserNullPointer;
    *doing = false;
    return kVqBrowserNotImplemented;
}

int32_t VqBrowserView::GetSelection(nsAString* text)
{
    if (!text)
        return kVqBrowserNullPointer;
    return selection(text) ? kVqBrowserOk : kVqBrowserFailed;
}

namespace {

// A listener's own face of that name (a listener of both kinds has two), held without a
// reference; null when it has none.
void* listenerFace(nsIDOMEventListener* listener, const char* iid)
{
    void* face = nullptr;
    if (!listener || NS_FAILED(listener->QueryInterface(iid, &face)) || !face)
        return nullptr;
    listener->Release();
    return face;
}

} // namespace

int32_t VqBrowserView::AddEventListenerByIID(nsIDOMEventListener* listener, const char* iid)
{
    if (!listener)
        return kVqBrowserNullPointer;
    const bool mouse = NS_IidEquals(iid, NS_IDOMMOUSELISTENER_IID);
    if (!mouse && !NS_IidEquals(iid, NS_IDOMKEYLISTENER_IID))
        return NS_NOINTERFACE;
    void* face = listenerFace(listener, iid);
    if (!face)
        return NS_NOINTERFACE;
    // A cast from void* adjusts nothing, so the listener's QueryInterface must have answered with
    // exactly the face asked for. A second listener of the same kind replaces the first, which is
    // not told.
    if (mouse)
        fMouseListener = static_cast<nsIDOMMouseListener*>(face);
    else
        fKeyListener = static_cast<nsIDOMKeyListener*>(face);
    return kVqBrowserOk;
}

int32_t VqBrowserView::RemoveEventListenerByIID(nsIDOMEventListener* listener, const char* iid)
{
    void* face = listenerFace(listener, iid);
    if (!face)
        return NS_NOINTERFACE;
    // The slot is emptied only if it still holds this listener, so an owner that was replaced
    // cannot remove its successor. Removing a listener that is not registered still answers
    // kVqBrowserOk.
    if (NS_IidEquals(iid, NS_IDOMMOUSELISTENER_IID) && face == fMouseListener)
        fMouseListener = nullptr;
    else if (NS_IidEquals(iid, NS_IDOMKEYLISTENER_IID) && face == fKeyListener)
        fKeyListener = nullptr;
    return kVqBrowserOk;
}

namespace {

class PrintingPromptService : public VqUncounted<nsIPrintingPromptService>
{
public:
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, NS_IPRINTINGPROMPTSERVICE_IID);
    }
    int32_t ShowPageSetup(nsIDOMWindow* parent, nsIPrintSettings* settings, nsIObserver*) override
    {
        // Only the engine's own browsers have page windows.
        auto* view = dynamic_cast<VqBrowserView*>(parent);
        if (!view || !settings)
            return kVqBrowserInvalidArg;
        return view->showPageSetup(settings);
    }
};

} // namespace

nsIPrintingPromptService* VqPrintingPromptService()
{
    // One for the process, never freed.
    static PrintingPromptService service;
    return &service;
}

int32_t nsIPrintSettings::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_IPRINTSETTINGS_IID);
}

uint32_t nsIPrintSettings::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

int32_t nsIPrintSettings::GetOrientation(int32_t* orientation) const
{
    if (!orientation)
        return kVqBrowserNullPointer;
    *orientation = fOrientation;
    return kVqBrowserOk;
}

int32_t nsIPrintSettings::SetOrientation(int32_t orientation)
{
    // An unknown value is refused before anything is stored, so the settings keep their former
    // orientation.
    if (orientation != kPortraitOrientation && orientation != kLandscapeOrientation)
        return kVqBrowserInvalidArg;
    fOrientation = orientation;
    return kVqBrowserOk;
}

int32_t nsIPrintSettings::GetPaperName(std::string* name) const
{
    if (!name)
        return kVqBrowserNullPointer;
    *name = fPaperName;
    return kVqBrowserOk;
}

int32_t nsIPrintSettings::SetPaperName(const char* name)
{
    fPaperName = name ? name : "";
    return kVqBrowserOk;
}

// Without a policy newUrl is left untouched, so it means something only when a policy was there to
// fill it.
VqBrowserDecision VqBrowserView::decide(const VqBrowserNavigation& navigation, std::string* newUrl)
{
    return fPolicy ? fPolicy(fPolicyContext, navigation, newUrl) : VqBrowserDecision::Accept;
}

void VqBrowserTrustCertificate(const std::string& host, GTlsCertificate* certificate)
{
    // Only the real display's engine checks certificates of its own.
    if (const VqDisplayModule* real = VqRealDisplayModule())
        real->trustCertificate(host.c_str(), certificate);
}

void VqSetBrowserContextHook(VqBrowserContextHook hook)
{
    gContextHook = hook;
}

void VqSetPageFunctionHandler(VqPageFunctionHandler handler)
{
    gPageFunctions = handler;
}

VqPageFunctionHandler VqPageFunctionHandlerOf()
{
    return gPageFunctions;
}

std::string VqBrowserMapFileUrl(const std::string& url)
{
    if (!viewStartsWithNoCase(url, "file:"))
        return url;
    // "file:///C:/x", "file://C:\x" or "file:C:/x": a drive letter names a Windows path.
    // The program's own addresses escape the drive's colon ("File:///C%3A/x").
    size_t at = 5;
    while (at < url.size() && (url[at] == '/' || url[at] == '\\'))
        ++at;
    const bool colon = at + 1 < url.size() && url[at + 1] == ':';
    const bool escapedColon = at + 3 < url.size() && url.compare(at + 1, 2, "%3") == 0 &&
                              (url[at + 3] == 'A' || url[at + 3] == 'a');
    if (!std::isalpha(static_cast<unsigned char>(at < url.size() ? url[at] : 0)) || !(colon || escapedColon))
        return url;
    std::string windowsPath;
    for (size_t i = at; i < url.size(); ++i) {
        // Escapes are decoded before "#" and "?" are looked for, and the decoded byte is not
        // examined again. So "%23" becomes a "#" inside the file name, while a bare "#" ends the
        // path.
        if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
            windowsPath += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else if (url[i] == '#' || url[i] == '?') {
            break;
        } else {
            windowsPath += url[i] == '/' ? '\\' : url[i];
        }
    }
    // Searched in the original address, not the decoded path, so it finds the same bare "?" or "#"
    // that ended the loop; the query and fragment are then carried over without being escaped a
    // second time.
    size_t tail = url.find_first_of("?#", at);
    std::string linuxPath;
    if (!VqLinuxPathOf(windowsPath.c_str(), &linuxPath))
        return url;
    // The Linux path is UTF-8; everything but unreserved bytes and "/" is escaped.
    std::string out = "file://";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : linuxPath) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Each byte becomes two hexadecimal digits, high half first: a space, 0x20, gives
            // "%20", and the two UTF-8 bytes of "é" give "%C3%A9".
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (tail != std::string::npos)
        out += url.substr(tail);
    return out;
}

bool VqBrowserIsOnlineAddress(const char* url)
{
    // The null test must come first, as the prefix check builds a std::string from the pointer.
    return url && (viewStartsWithNoCase(url, "http://") || viewStartsWithNoCase(url, "https://"));
}

// A null address gets the local file's page. Both pages are string literals, so the caller must
// not free them.
const char* VqBrowserFailurePage(const char* url)
{
    if (VqBrowserIsOnlineAddress(url))
        return "<html><head><meta charset=\"utf-8\"><title>Page indisponible</title></head><body>"
               "<h3>Cette page n'a pas pu &ecirc;tre affich&eacute;e.</h3>"
               "<p>Le serveur ne r&eacute;pond pas : la connexion &agrave; Internet est coup&eacute;e, "
               "ou le service est momentan&eacute;ment indisponible. R&eacute;essayez plus tard.</p>"
               "</body></html>";
    return "<html><head><meta charset=\"utf-8\"><title>Page indisponible</title></head><body>"
           "<h3>Cette page n'a pas pu &ecirc;tre affich&eacute;e.</h3>"
           "<p>Son fichier est introuvable ou illisible.</p></body></html>";
}

std::string VqBrowserOriginOf(const std::string& url)
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return "";
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return "";
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (url.compare(colon, 3, "://") != 0)
        return scheme + ":";
    size_t start = colon + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last "@" is the one that counts, so everything before the host goes, even when the user
    // part contains an "@" itself.
    if (size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    for (char& c : authority)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme + "://" + authority;
}

std::string VqBrowserAskingPageOf(const std::string& url)
{
    if (url.size() >= 5 && strncasecmp(url.c_str(), "file:", 5) == 0)
        return url.substr(0, url.find_first_of("?#"));
    return VqBrowserOriginOf(url);
}

std::u16string VqBrowserUtf8ToUtf16(const std::string& text)
{
    // Malformed input is taken byte by byte as Latin-1 rather than lost.
    glong written = 0;
    gunichar2* wide =
        g_utf8_to_utf16(text.data(), static_cast<glong>(text.size()), nullptr, &written, nullptr);
    std::u16string out;
    // The conversion returns null for the whole text if any part is malformed, so the fallback
    // covers all of it: the bytes "caf" and 0xE9 come out as "café", but a valid two-byte
    // character in the same text comes out as two.
    if (wide)
        out.assign(reinterpret_cast<const char16_t*>(wide), static_cast<size_t>(written));
    else
        for (unsigned char c : text)
            out += static_cast<char16_t>(c);
    g_free(wide);
    return out;
}

std::string VqBrowserUtf16ToUtf8(const std::u16string& text)
{
    // An unpaired surrogate becomes U+FFFD.
    std::u16string clean = text;
    // GLib refuses the whole text for one unpaired surrogate, so these are replaced first. The
    // pair D83D DE00 is kept, and the extra step past its low half stops that half from being
    // taken as unpaired; D83D 0041 becomes FFFD 0041. One unit replaces one unit, so the length
    // stays the same.
    for (size_t i = 0; i < clean.size(); ++i) {
        const bool high = clean[i] >= 0xD800 && clean[i] < 0xDC00;
        const bool low = clean[i] >= 0xDC00 && clean[i] < 0xE000;
        if (high && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 && clean[i + 1] < 0xE000)
            ++i;
        else if (high || low)
            clean[i] = 0xFFFD;
    }
    glong written = 0;
    gchar* narrow = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(clean.data()),
                                    static_cast<glong>(clean.size()), nullptr, &written, nullptr);
    std::string out = narrow ? std::string(narrow, static_cast<size_t>(written)) : std::string();
    g_free(narrow);
    return out;
}
