#include "browser/jqMozillaSave.h"

#include "base/errors/apphooks.h"
#include "base/files/bstream.h"
#include "browser/jqMozillaStreamLoad.h"
#include "browser/jqMozillaView.h"
#include "framework/commands/fcommand.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

const AFileFilterPair gMozillaSaveFilters[] = {
    {"*.html", "Document et fichiers"},
    {"*.html", "Document seulement"},
    {nullptr, nullptr},
};

namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool startsWithNoCase(const std::string& text, size_t at, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (at + i >= text.size() || std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i])
            return false;
    return true;
}

bool isSpace(char c)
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
        if (startsWithNoCase(url, 0, scheme))
            return false;
    return true;
}

// The end of a tag's name or of an attribute's.
size_t nameEnd(const std::string& html, size_t at)
{
    while (at < html.size() && !isSpace(html[at]) && html[at] != '>' && html[at] != '/' && html[at] != '=')
        ++at;
    return at;
}

// Reads the attributes of a tag from just after its name; answers where the tag ends.
size_t readAttributes(const std::string& html, size_t at, const std::string& tag,
                      std::vector<APageReference>& found)
{
    const size_t n = html.size();
    while (at < n) {
        while (at < n && (isSpace(html[at]) || html[at] == '/'))
            ++at;
        if (at >= n || html[at] == '>')
            return at;
        const size_t nameStart = at;
        at = nameEnd(html, at);
        if (at == nameStart) {
            ++at;
            continue;
        }
        const std::string name = lower(html.substr(nameStart, at - nameStart));
        while (at < n && isSpace(html[at]))
            ++at;
        if (at >= n || html[at] != '=')
            continue;
        ++at;
        while (at < n && isSpace(html[at]))
            ++at;
        size_t valueStart = at, valueEnd;
        if (at < n && (html[at] == '"' || html[at] == '\'')) {
            const size_t close = html.find(html[at], at + 1);
            valueStart = at + 1;
            valueEnd = close == std::string::npos ? n : close;
            at = close == std::string::npos ? n : close + 1;
        } else {
            while (at < n && !isSpace(html[at]) && html[at] != '>')
                ++at;
            valueEnd = at;
        }
        if (name != "src" && name != "background" && !(name == "href" && tag == "link"))
            continue;
        // The address without the blanks around it; "&amp;" stands for "&".
        while (valueStart < valueEnd && isSpace(html[valueStart]))
            ++valueStart;
        while (valueEnd > valueStart && isSpace(html[valueEnd - 1]))
            --valueEnd;
        std::string url = html.substr(valueStart, valueEnd - valueStart);
        for (size_t amp = url.find("&amp;"); amp != std::string::npos; amp = url.find("&amp;", amp + 1))
            url.erase(amp + 1, 4);
        if (worthSaving(url))
            found.push_back(APageReference{valueStart, valueEnd - valueStart, url});
    }
    return n;
}

// A resource's bytes: a file of the reader's read as it is, anything else through the
// browser's load. False when it could not be had whole.
bool fetchResource(const std::string& url, std::string* bytes)
{
    std::string fileUrl = url;
    if (startsWithNoCase(url, 0, kVqPageScheme) && url.size() > std::strlen(kVqPageScheme) &&
        url[std::strlen(kVqPageScheme)] == ':')
        fileUrl = VqPageSchemeFileUrlOf(url);
    if (startsWithNoCase(fileUrl, 0, "file:")) {
        std::string path;
        return VqNetFileOf(fileUrl, &path) && VqReadWholeFile(path, bytes);
    }
    struct Collect
    {
        std::string* into;
    } collect{bytes};
    const int32_t rc = JqMozillaStreamLoad(
        url.c_str(),
        [](const char* data, int32_t length, void* closure) {
            static_cast<Collect*>(closure)->into->assign(data, static_cast<size_t>(length));
            return 0;
        },
        &collect, 0);
    // What reached the most a load hands over may have been cut.
    return rc == 0 && bytes->size() < static_cast<size_t>(kNetLoadMaxBody);
}

bool writeFile(const APath& file, const std::string& bytes)
{
    std::string linux;
    return VqLinuxPathOf(file.text(), &linux) && VqReplaceFileAtomically(linux, bytes, 0644);
}

} // namespace

std::vector<APageReference> findPageReferences(const std::string& html)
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
        const size_t afterName = nameEnd(html, nameStart);
        const std::string tag = lower(html.substr(nameStart, afterName - nameStart));
        if (tag.empty() || !std::isalpha(static_cast<unsigned char>(tag[0]))) {
            at = nameStart;
            continue;
        }
        at = readAttributes(html, afterName, tag, found);
        // A script's or a style's text is no markup.
        if (tag == "script" || tag == "style") {
            const std::string close = "</" + tag;
            size_t end = at;
            while (end < n && !startsWithNoCase(html, end, close.c_str()))
                ++end;
            at = end;
        }
    }
    return found;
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
    const std::string extension = lower(last.substr(dot + 1));
    const bool plain =
        !extension.empty() && extension.size() <= 5 &&
        std::all_of(extension.begin(), extension.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    return plain ? name + "." + extension : name;
}

int16_t AMozillaView::saveDocument(const APath& target, int16_t withResources)
{
    // The document as the engine received it is its view's.
    auto* browser = dynamic_cast<VqBrowserView*>(getBrowser());
    std::string document;
    if (!browser || target.isEmpty() || !browser->documentData(&document))
        return 0;
    bool whole = true;
    if (withResources) {
        // "C:\Docs\page.html": its files go to "C:\Docs\page_files".
        const AString companionPath = target.path().withExtension("", 0) + "_files";
        const APath companion(companionPath.text());
        const std::string companionName = companion.name().text();
        if (!companion.isDirectory() && companion.makeDirectory() != 0)
            return 0;
        std::string page;
        browser->GetCurrentURI(&page);
        std::vector<APageReference> references = findPageReferences(document);
        std::map<std::string, std::string> saved; // address -> its file's name
        for (const APageReference& reference : references) {
            const std::string url = VqNetResolveUrl(page, reference.url);
            if (url.empty() || saved.count(url))
                continue;
            std::string bytes;
            const std::string name = savedResourceName(static_cast<int32_t>(saved.size()) + 1, url);
            if (!fetchResource(url, &bytes) || !writeFile(APath(companion, name.c_str()), bytes)) {
                whole = false;
                saved[url] = "";
                continue;
            }
            saved[url] = name;
        }
        // From the end, so that the offsets before stay where they were.
        for (auto it = references.rbegin(); it != references.rend(); ++it) {
            const auto file = saved.find(VqNetResolveUrl(page, it->url));
            if (file != saved.end() && !file->second.empty())
                document.replace(it->offset, it->length, companionName + "/" + file->second);
        }
    }
    return writeFile(target, document) && whole ? 1 : 0;
}

ACommand* AMozillaView::saveAs()
{
    ASaveFileBox box(APath(), gMozillaSaveFilters, 0, "Enregistrer sous");
    if (box.isConfirmed() && !saveDocument(box.getPath(), box.getFilterIndex() == 0 ? 1 : 0))
        appWarningBox("La page n'a pas pu \xEAtre enregistr\xE9"
                      "e en entier.");
    return gNoChangeCommand;
}
