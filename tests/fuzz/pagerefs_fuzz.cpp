// A saved page's references as the saver finds them in the page's text: every one lies
// inside the text and names a non-empty address; the names the saver makes from them
// hold a number and at most a short extension, never a path. With bit 0 of the first byte
// the rest is saved as a page of a web site, with its files: the companion folder then
// holds only files of those names, holding what the site served, nothing is written beside
// the page and its folder, and the page written is the text with the references the
// saver copied pointing into its folder and its links made whole addresses of the site.
#include "fuzz_support.h"

#include "platform/browser/browser_persist.h"
#include "platform/net/httpfetch.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

const char kSavedPage[] = "https://site.example/dossier/page.htm";

// The site serves every file as its own address, but those whose address says "absent".
bool servedBySite(const std::string& url, std::string* bytes)
{
    if (url.find("absent") != std::string::npos)
        return false;
    *bytes = "served " + url;
    return true;
}

void checkNames(const std::string& html)
{
    int32_t number = 0;
    for (const APageReference& reference : findPageReferences(html)) {
        if (reference.offset > html.size() || reference.length > html.size() - reference.offset ||
            reference.url.empty())
            __builtin_trap();
        const std::string name = savedResourceName(++number, reference.url);
        if (name.find_first_of("/\\:") != std::string::npos || name.size() > 16 ||
            name.rfind(std::to_string(number), 0) != 0)
            __builtin_trap();
    }
}

// The page saved with its files into a folder of its own.
void savePage(const std::string& html)
{
    namespace fs = std::filesystem;
    std::string windows;
    const std::string folder = vqfuzz::scratchSubfolder("saved", &windows);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        fs::remove_all(entry.path(), error);
    // Only the site's own files: a reference to a local file is not what this checks.
    // Relative addresses stand on the base the page names, if any.
    const std::string base = pageBaseAddress(html, kSavedPage);
    for (const APageReference& reference : findPageReferences(html))
        if (VqNetResolveUrl(base, reference.url).rfind("https://", 0) != 0)
            return;
    VqSetPersistFetchHook(servedBySite);
    const int32_t rc =
        VqPersistDocument(html, kSavedPage, windows + "\\page.htm", windows + "\\page_files", true);
    VqSetPersistFetchHook(nullptr);

    // What each address the page names was saved as.
    std::map<std::string, std::string> names;
    bool whole = true;
    std::string expected = html;
    const std::vector<APageReference> references = findPageReferences(html);
    for (const APageReference& reference : references) {
        const std::string url = VqNetResolveUrl(base, reference.url);
        if (url.empty() || names.count(url))
            continue;
        std::string bytes;
        const std::string name = savedResourceName(static_cast<int32_t>(names.size()) + 1, url);
        names[url] = servedBySite(url, &bytes) ? name : "";
        whole = whole && servedBySite(url, &bytes);
        if (!names[url].empty() && vqfuzz::fileBytes(folder + "/page_files/" + name) != bytes)
            __builtin_trap(); // a file saved is not what the site served
    }
    std::map<size_t, std::pair<size_t, std::string>> edits;
    for (const APageReference& reference : references) {
        const auto name = names.find(VqNetResolveUrl(base, reference.url));
        if (name != names.end() && !name->second.empty())
            edits[reference.offset] = {reference.length, "page_files/" + name->second};
    }
    // The page's links lead to the site: no link is left relative, nor to the folder.
    for (const APageReference& link : findPageLinks(html)) {
        if (edits.count(link.offset))
            __builtin_trap(); // a link taken for a file the page shows
        const std::string url = VqNetResolveUrl(base, link.url);
        if (!url.empty() && url != link.url)
            edits[link.offset] = {link.length, pageAttributeText(url)};
    }
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        expected.replace(it->first, it->second.first, it->second.second);
    if ((rc == 0) != whole || vqfuzz::fileBytes(folder + "/page.htm") != expected)
        __builtin_trap(); // the save's answer or its page is not what the page named
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name != "page.htm" && name != "page_files")
            __builtin_trap(); // written beside the page
    }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder + "/page_files", error)) {
        bool named = false;
        for (const auto& [url, name] : names)
            named = named || (!name.empty() && entry.path().filename().string() == name);
        if (!named || !entry.is_regular_file())
            __builtin_trap(); // a file of the folder no reference named
        ++files;
    }
    vqfuzz::gSink += static_cast<int64_t>(files);
}

} // namespace

VQ_FUZZ_HARNESS(pagerefs)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0x10000)
        return 0;
    const std::string html(reinterpret_cast<const char*>(data), size);
    checkNames(html);
    if (size > 0 && (data[0] & 1))
        savePage(html.substr(1));
    return 0;
}
