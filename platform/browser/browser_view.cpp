#include "platform/browser/browser_view.h"

#include <cctype>
#include <strings.h>

#include <glib.h>

#include <new>

#include "platform/browser/browser_view_recording.h"
#include "platform/display/display_module.h"
#include "platform/display/headless.h"
#include "platform/kernel/paths.h"

namespace {

VqBrowserContextHook gContextHook = nullptr;
VqPageFunctionHandler gPageFunctions = nullptr;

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
        WebKitWebContext* context = gContextHook ? gContextHook() : nullptr;
        return real->makeBrowserView(parent, rect, client, context ? context : real->defaultBrowserContext());
    }
    return new VqRecordingBrowserView(parent, rect, client);
}

bool VqBrowserView::hasFace(VqBrowserFace) const
{
    return true;
}

int32_t VqBrowserView::getGlobalPrintSettings(nsIPrintSettings** result)
{
    if (!result)
        return kVqBrowserNullPointer;
    *result = new (std::nothrow) nsIPrintSettings;
    if (!*result)
        return NS_ERROR_OUT_OF_MEMORY;
    (*result)->AddRef();
    return kVqBrowserOk;
}

int32_t VqBrowserView::getDoingPrintPreview(bool* doing)
{
    if (!doing)
        return kVqBrowserNullPointer;
    *doing = false;
    return kVqBrowserNotImplemented;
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
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (tail != std::string::npos)
        out += url.substr(tail);
    return out;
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
