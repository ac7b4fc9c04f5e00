#include "platform/browser/browser_persist.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <new>

#include "platform/browser/browser_engine.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"

namespace {

std::string lowerText(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool textStartsWithNoCase(const std::string& text, size_t at, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Addresses that name nothing to copy: a place in the page, inline data, a script, the
// engine's own pages.
bool worthSaving(const std::string& url)
{
    if (url.empty() || url[0] == '#')
        return false;
    for (const char* scheme : {"data:", "javascript:", "about:", "mailto:"})
        if (textStartsWithNoCase(url, 0, scheme))
            return false;
    return true;
}

// The end of a tag's name or of an attribute's.
size_t tagNameEnd(const std::string& html, size_t at)
{
    while (at < html.size() && !isBlank(html[at]) && html[at] != '>' && html[at] != '/' && html[at] != '=')
        ++at;
    return at;
}

// Which of a tag's addresses a scan finds: the files it shows, the pages it leads to, or the
// address the others stand on.
enum class Wanted { Files, Links, Base };

bool isWanted(Wanted wanted, const std::string& tag, const std::string& name)
{
    if (wanted == Wanted::Base)
        return name == "href" && tag == "base";
    if (wanted == Wanted::Links)
        return (name == "href" && (tag == "a" || tag == "area")) || (name == "action" && tag == "form");
    return name == "src" || name == "background" || (name == "href" && tag == "link");
}

// Reads the attributes of a tag from just after its name; answers where the tag ends.
size_t readReferenceAttributes(const std::string& html, size_t at, const std::string& tag, Wanted wanted,
                               std::vector<APageReference>& found)
{
    const size_t n = html.size();
    while (at < n) {
        while (at < n && (isBlank(html[at]) || html[at] == '/'))
            ++at;
        if (at >= n || html[at] == '>')
            return at;
        const size_t nameStart = at;
        at = tagNameEnd(html, at);
        if (at == nameStart) {
            ++at;
            continue;
        }
        const std::string name = lowerText(html.substr(nameStart, at - nameStart));
        while (at < n && isBlank(html[at]))
            ++at;
        if (at >= n || html[at] != '=')
            continue;
        ++at;
        while (at < n && isBlank(html[at]))
            ++at;
        size_t valueStart = at, valueEnd;
        if (at < n && (html[at] == '"' || html[at] == '\'')) {
            const size_t close = html.find(html[at], at + 1);
            valueStart = at + 1;
            valueEnd = close == std::string::npos ? n : close;
            at = close == std::string::npos ? n : close + 1;
        } else {
            while (at < n && !isBlank(html[at]) && html[at] != '>')
                ++at;
            valueEnd = at;
        }
        if (!isWanted(wanted, tag, name))
            continue;
        // The address without the blanks around it; "&amp;" stands for "&".
        while (valueStart < valueEnd && isBlank(html[valueStart]))
            ++valueStart;
        while (valueEnd > valueStart && isBlank(html[valueEnd - 1]))
            --valueEnd;
        std::string url = html.substr(valueStart, valueEnd - valueStart);
        for (size_t amp = url.find("&amp;"); amp != std::string::npos; amp = url.find("&amp;", amp + 1))
            url.erase(amp + 1, 4);
        if (worthSaving(url))
            found.push_back(APageReference{valueStart, valueEnd - valueStart, url});
    }
    return n;
}

// The network's own load of a resource: the loader's answer, awaited on the UI thread.
class PersistFetchObserver : public nsIStreamLoaderObserver
{
public:
    explicit PersistFetchObserver(std::string* bytes) : fBytes(bytes) {}
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, NS_ISTREAMLOADEROBSERVER_IID);
    }
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override { return VqReleaseCounted(this, fRefCount); }
    int32_t OnStreamComplete(nsIStreamLoader*, nsISupports*, int32_t status, uint32_t length,
                             const char* bytes) override
    {
        fWhole = !NS_FAILED(status) && bytes && length != 0;
        if (fWhole)
            fBytes->assign(bytes, length);
        fEnded = true;
        return NS_OK;
    }
    bool ended() const { return fEnded; }
    bool whole() const { return fWhole; }

private:
    uint32_t fRefCount = 0;
    std::string* fBytes;
    bool fEnded = false;
    bool fWhole = false;
};

bool fetchThroughNetwork(const std::string& url, std::string* bytes)
{
    // No callbacks: the save asks the reader nothing.
    nsIURI* uri = nullptr;
    nsIChannel* channel = nullptr;
    const bool opened = !NS_FAILED(NS_NewURI(&uri, url.c_str())) &&
                        !NS_FAILED(NS_NewChannel(&channel, uri, nullptr, nullptr, nullptr, 0));
    delete uri;
    if (!opened)
        return false;
    auto* observer = new (std::nothrow) PersistFetchObserver(bytes);
    if (!observer) {
        channel->Release();
        return false;
    }
    observer->AddRef();
    nsIStreamLoader* loader = nullptr;
    bool whole = false;
    if (!NS_FAILED(NS_NewStreamLoader(&loader, channel, observer, nullptr))) {
        while (!observer->ended())
            VqNetWaitForEvent();
        // An answer other than 2xx is no copy of the file.
        uint32_t status = 0;
        channel->GetResponseStatus(&status);
        whole = observer->whole() && status >= 200 && status < 300;
        loader->Release();
    }
    observer->Release();
    channel->Release();
    // What reached the most a load hands over may have been cut.
    return whole && bytes->size() < static_cast<size_t>(kNetLoadMaxBody);
}

VqPersistFetchHook gPersistFetchHook = nullptr;

// A resource's bytes: a file of the reader's read as it is, anything else loaded. False
// when it could not be had whole.
bool fetchSavedResource(const std::string& url, std::string* bytes)
{
    std::string fileUrl = url;
    if (textStartsWithNoCase(url, 0, kVqPageScheme) && url.size() > std::strlen(kVqPageScheme) &&
        url[std::strlen(kVqPageScheme)] == ':')
        fileUrl = VqPageSchemeFileUrlOf(url);
    if (textStartsWithNoCase(fileUrl, 0, "file:")) {
        std::string path;
        return VqNetFileOf(fileUrl, &path) && VqReadWholeFile(path, bytes);
    }
    return gPersistFetchHook ? gPersistFetchHook(url, bytes) : fetchThroughNetwork(url, bytes);
}

bool writeSavedFile(const std::string& windowsPath, const std::string& bytes, bool replace)
{
    std::string linux;
    if (!VqLinuxPathOf(windowsPath.c_str(), &linux))
        return false;
    struct stat st;
    if (!replace && ::stat(linux.c_str(), &st) == 0)
        return false;
    return VqReplaceFileAtomically(linux, bytes, 0644);
}

// The companion folder, made when it is not there yet.
bool makeCompanionFolder(const std::string& windowsPath)
{
    std::string linux;
    if (!VqLinuxPathOf(windowsPath.c_str(), &linux))
        return false;
    struct stat st;
    if (::stat(linux.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    return ::mkdir(linux.c_str(), 0755) == 0;
}

// The last name of a Windows path.
std::string lastPathName(const std::string& windowsPath)
{
    const size_t cut = windowsPath.find_last_of("\\/:");
    return cut == std::string::npos ? windowsPath : windowsPath.substr(cut + 1);
}

std::vector<APageReference> findAddresses(const std::string& html, Wanted wanted)
{
    std::vector<APageReference> found;
    const size_t n = html.size();
    size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        if (html.compare(at, 4, "<!--") == 0) {
            const size_t end = html.find("-->", at + 4);
            at = end == std::string::npos ? n : end + 3;
            continue;
        }
        const size_t nameStart = at + 1;
        const size_t afterName = tagNameEnd(html, nameStart);
        const std::string tag = lowerText(html.substr(nameStart, afterName - nameStart));
        if (tag.empty() || !std::isalpha(static_cast<unsigned char>(tag[0]))) {
            at = nameStart;
            continue;
        }
        at = readReferenceAttributes(html, afterName, tag, wanted, found);
        // A script's or a style's text is no markup.
        if (tag == "script" || tag == "style") {
            const std::string close = "</" + tag;
            size_t end = at;
            while (end < n && !textStartsWithNoCase(html, end, close.c_str()))
                ++end;
            at = end;
        }
    }
    return found;
}

} // namespace

std::vector<APageReference> findPageReferences(const std::string& html)
{
    return findAddresses(html, Wanted::Files);
}

std::vector<APageReference> findPageLinks(const std::string& html)
{
    return findAddresses(html, Wanted::Links);
}

std::string pageBaseAddress(const std::string& html, const std::string& page)
{
    const std::vector<APageReference> bases = findAddresses(html, Wanted::Base);
    const std::string named = bases.empty() ? "" : VqNetResolveUrl(page, bases.front().url);
    return named.empty() ? page : named;
}

std::string pageAttributeText(const std::string& url)
{
    // "&" as the scanner reads it back; what would end the value, percent-escaped.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : url) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '"' || c == '\'' || c == '<' || c == '>' || isBlank(c)) {
            out += '%';
            out += kHex[static_cast<unsigned char>(c) >> 4];
            out += kHex[c & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string savedResourceName(int32_t number, const std::string& url)
{
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t slash = path.find_last_of('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = last.find_last_of('.');
    std::string name = std::to_string(number);
    if (dot == std::string::npos)
        return name;
    const std::string extension = lowerText(last.substr(dot + 1));
    const bool plain =
        !extension.empty() && extension.size() <= 5 &&
        std::all_of(extension.begin(), extension.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    return plain ? name + "." + extension : name;
}

void VqSetPersistFetchHook(VqPersistFetchHook hook)
{
    gPersistFetchHook = hook;
}

int32_t VqPersistDocument(std::string document, const std::string& page, const std::string& target,
                          const std::string& companion, bool replace)
{
    if (target.empty())
        return NS_ERROR_INVALID_ARG;
    bool whole = true;
    // A page that names its base address has its relative addresses stand on it, not on the
    // page's own address.
    const std::string base = pageBaseAddress(document, page);
    // What replaces an address in the page, by its place.
    std::map<size_t, std::pair<size_t, std::string>> edits;
    // The pages it leads to are not saved: its links lead there from wherever the copy lies,
    // not to files beside it that are not there.
    for (const APageReference& link : findPageLinks(document)) {
        const std::string url = VqNetResolveUrl(base, link.url);
        if (!url.empty() && url != link.url)
            edits[link.offset] = {link.length, pageAttributeText(url)};
    }
    if (!companion.empty()) {
        if (!makeCompanionFolder(companion))
            return NS_ERROR_FAILURE;
        const std::string companionName = lastPathName(companion);
        std::vector<APageReference> references = findPageReferences(document);
        std::map<std::string, std::string> saved; // address -> its file's name
        for (const APageReference& reference : references) {
            const std::string url = VqNetResolveUrl(base, reference.url);
            if (url.empty() || saved.count(url))
                continue;
            std::string bytes;
            const std::string name = savedResourceName(static_cast<int32_t>(saved.size()) + 1, url);
            if (!fetchSavedResource(url, &bytes) ||
                !writeSavedFile(companion + "\\" + name, bytes, replace)) {
                whole = false;
                saved[url] = "";
                continue;
            }
            saved[url] = name;
        }
        for (const APageReference& reference : references) {
            const auto file = saved.find(VqNetResolveUrl(base, reference.url));
            if (file != saved.end() && !file->second.empty())
                edits[reference.offset] = {reference.length, companionName + "/" + file->second};
        }
    }
    // From the end, so that the offsets before stay where they were.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        document.replace(it->first, it->second.first, it->second.second);
    return writeSavedFile(target, document, replace) && whole ? NS_OK : NS_ERROR_FAILURE;
}
