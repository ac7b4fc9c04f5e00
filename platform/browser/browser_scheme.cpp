/*
 * Translates between page addresses under one private origin and files in mounted folders, and
 * judges from an address how a page stands to the program. A static list of mounts, filled by
 * VqPageSchemeMount, is shared by both directions: an address is split into decoded segments,
 * matched to the longest mount name and joined to that mount's folder, while a file path is
 * matched to the deepest folder and encoded again. VqPageSchemeResolve adds the checks on disc
 * before a file is served. The standing and navigation rules use the same mounts plus a second
 * list of installed folders, so both lists should be filled before pages are judged.
 */
#include "platform/browser/browser_scheme.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/browser/browser_engine.h"
#include "platform/browser/browser_view.h"
#include "platform/kernel/paths.h"

namespace {

// Kept in lower case because startsWithNoCase lowers the text but not the prefix. Its length is
// written as sizeof kPrefix - 1, which is 15, leaving out the terminating zero.
const char kPrefix[] = "vqpage://local/";

struct Mount
{
    std::vector<std::string> name;
    std::string folder; // Linux path, no trailing "/"
};

// Names are unique in this list, since VqPageSchemeMount replaces the folder of a name it finds.
// Pointers that mountOf hands out point into the vector, so they hold until the next mount or
// unmount.
std::vector<Mount>& mounts()
{
    static std::vector<Mount> all;
    return all;
}

// The prefix must be given in lower case; a text shorter than the prefix does not match.
bool startsWithNoCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    return true;
}

// A segment that names one entry of its folder: no separator, no "." or "..", no
// control byte.
bool plainSegment(const std::string& s)
{
    // Refusing the empty segment also refuses addresses with a doubled or a trailing slash.
    if (s.empty() || s == "." || s == "..")
        return false;
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    return true;
}

// The decoded segments of a page address's path; false when one is not plain.
bool segmentsOf(const std::string& url, std::vector<std::string>* out)
{
    if (!startsWithNoCase(url, kPrefix))
        return false;
    // The query and fragment are cut off before decoding, so "%3F" remains a question mark inside
    // a file name.
    const size_t end = url.find_first_of("?#", sizeof kPrefix - 1);
    const std::string path =
        url.substr(sizeof kPrefix - 1, end == std::string::npos ? end : end - (sizeof kPrefix - 1));
    out->clear();
    std::string segment;
    // The loop runs one step past the end so that the last segment is checked and stored like the
    // others. Splitting happens on the raw "/", before decoding: "res/a%20b.html" gives "res" and
    // "a b.html", while "%2F" puts a slash inside a segment and "%2E%2E" makes "..", both of which
    // plainSegment refuses.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!plainSegment(segment))
                return false;
            out->push_back(segment);
            segment.clear();
        } else if (path[i] == '%') {
            // Both digits must lie inside the path: "%41" gives 4 * 16 + 1 = 65, the letter A, and
            // a cut-off "%4" refuses the whole address.
            const int high = i + 2 < path.size() ? g_ascii_xdigit_value(path[i + 1]) : -1;
            const int low = high >= 0 ? g_ascii_xdigit_value(path[i + 2]) : -1;
            if (low < 0)
                return false;
            segment += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            segment += path[i];
        }
    }
    return true;
}

// The mount of the longest name that the segments start with, leaving at least one.
const Mount* mountOf(const std::vector<std::string>& segments)
{
    const Mount* best = nullptr;
    for (const Mount& m : mounts()) {
        // A mount whose name uses up all the segments is passed over, because no file name would
        // be left. With "res" and "res/ruffle" mounted, "res/ruffle/a.js" goes to the second, but
        // "res/ruffle" alone is the entry "ruffle" under "res".
        if (m.name.size() >= segments.size() || (best && best->name.size() >= m.name.size()))
            continue;
        bool prefix = true;
        for (size_t i = 0; i < m.name.size() && prefix; ++i)
            prefix = m.name[i] == segments[i];
        if (prefix)
            best = &m;
    }
    return best;
}

// The Linux path a page address names under its mount, before links are resolved, and
// the address's last segment.
const Mount* linuxPathOf(const std::string& url, std::string* path, std::string* last = nullptr)
{
    std::vector<std::string> segments;
    if (!segmentsOf(url, &segments))
        return nullptr;
    // The longest matching mount is final: a file missing from its folder is not looked for under
    // a shorter name.
    const Mount* m = mountOf(segments);
    if (!m)
        return nullptr;
    *path = m->folder;
    for (size_t i = m->name.size(); i < segments.size(); ++i)
        *path += "/" + segments[i];
    if (last)
        *last = segments.back();
    return m;
}

// Gives "" when the path cannot be resolved, for instance because nothing exists there, so callers
// test for empty before comparing.
std::string realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// The comparisons with a folder expect the separator after its last character, so trailing slashes
// go; a lone "/" is kept.
std::string trimmedFolder(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// Name and folder are both checked in full before the list changes, so a refused call leaves the
// earlier mounts as they were.
bool VqPageSchemeMount(const std::string& name, const std::string& windowsFolder)
{
    Mount mount;
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        // For "res/ruffle" the first pass takes "res" up to the slash at 3, and the second starts
        // at 4 and takes the rest. An empty name yields one empty segment and is refused.
        const std::string segment = name.substr(start, slash == std::string::npos ? slash : slash - start);
        if (!plainSegment(segment))
            return false;
        mount.name.push_back(segment);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string linux;
    if (windowsFolder.empty() || !VqLinuxPathOf(windowsFolder.c_str(), &linux) || !isDirectory(linux))
        return false;
    mount.folder = trimmedFolder(linux);
    // Replacing the folder in place keeps names unique, which VqPageSchemeMountUrl and mountOf
    // count on.
    for (Mount& m : mounts())
        if (m.name == mount.name) {
            m.folder = mount.folder;
            return true;
        }
    mounts().push_back(mount);
    return true;
}

void VqPageSchemeUnmountAll()
{
    mounts().clear();
}

std::string VqPageSchemeMountUrl(const std::string& name)
{
    for (const Mount& m : mounts()) {
        std::string joined;
        for (const std::string& segment : m.name)
            joined += (joined.empty() ? "" : "/") + segment;
        if (joined == name)
            return kPrefix + joined;
    }
    return "";
}

namespace {

// The Linux path of a Windows path or a "file:" address (its query and fragment apart).
bool pagePathOf(const std::string& pathOrFileUrl, std::string* linuxPath, std::string* tailOut)
{
    std::string& linux = *linuxPath;
    std::string& tail = *tailOut;
    if (startsWithNoCase(pathOrFileUrl, "file:")) {
        // "File:///C%3A/x", "file:///C:/x" or a Linux "file:///x": the path decoded.
        const size_t end = pathOrFileUrl.find_first_of("?#");
        // The tail is split off for "file:" addresses; in a plain Windows path a "#" is part of
        // the file name.
        if (end != std::string::npos)
            tail = pathOrFileUrl.substr(end);
        size_t at = 5;
        while (at < pathOrFileUrl.size() && at < end &&
               (pathOrFileUrl[at] == '/' || pathOrFileUrl[at] == '\\'))
            ++at;
        std::string path;
        for (size_t i = at; i < std::min(end, pathOrFileUrl.size()); ++i) {
            const int high = pathOrFileUrl[i] == '%' && i + 2 < pathOrFileUrl.size()
                                 ? g_ascii_xdigit_value(pathOrFileUrl[i + 1])
                                 : -1;
            const int low = high >= 0 ? g_ascii_xdigit_value(pathOrFileUrl[i + 2]) : -1;
            // An escape that does not decode is kept literally, unlike in segmentsOf, where it
            // refuses the address.
            if (low >= 0) {
                path += static_cast<char>(high * 16 + low);
                i += 2;
            } else {
                path += pathOrFileUrl[i];
            }
        }
        // Tested on the decoded text, so "C%3A/x" counts as a drive path; without a drive the text
        // is a Linux path that lost its leading slash above.
        const bool drive =
            path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
        if (drive) {
            if (!VqLinuxPathOf(path.c_str(), &linux))
                return false;
        } else {
            linux = "/" + path;
        }
    } else if (pathOrFileUrl.empty() || !VqLinuxPathOf(pathOrFileUrl.c_str(), &linux)) {
        return false;
    }
    return true;
}

// The separator is part of the test: "/data/res" holds "/data/res/a.html" but neither
// "/data/resold/a.html" nor the folder itself.
bool inFolder(const std::string& linux, const std::string& folder)
{
    return linux.size() > folder.size() + 1 && linux.compare(0, folder.size(), folder) == 0 &&
           linux[folder.size()] == '/';
}

// The folder holds the file by plain names, and by the file's real place once links are
// resolved, as the scheme serves it.
bool holdsPlainly(const std::string& folder, const std::string& linux)
{
    if (!inFolder(linux, folder))
        return false;
    const std::string rest = linux.substr(folder.size() + 1);
    for (size_t start = 0; start <= rest.size();) {
        size_t slash = rest.find('/', start);
        if (slash == std::string::npos)
            slash = rest.size();
        if (!plainSegment(rest.substr(start, slash - start)))
            return false;
        start = slash + 1;
    }
    // A path that cannot be resolved, such as a file not yet written, is judged by its plain names
    // alone. Otherwise the folder is resolved too, since it may itself be reached through a link.
    const std::string real = realPath(linux);
    return real.empty() || inFolder(real, realPath(folder));
}

// Linux paths without a trailing slash, as trimmedFolder leaves them. They count when a page's
// standing is judged, and are not used to build or resolve page addresses.
std::vector<std::string>& installedFolders()
{
    static std::vector<std::string> all;
    return all;
}

} // namespace

// Works on the path text alone: the file need not exist, and links are not looked at until
// VqPageSchemeResolve.
std::string VqPageSchemeUrlOf(const std::string& pathOrFileUrl)
{
    std::string linux, tail;
    if (!pagePathOf(pathOrFileUrl, &linux, &tail))
        return "";
    // The deepest folder that holds the file.
    const Mount* best = nullptr;
    // The strict comparison lets the earlier mount win when two names share one folder.
    for (const Mount& m : mounts())
        if (inFolder(linux, m.folder) && (!best || m.folder.size() > best->folder.size()))
            best = &m;
    if (!best)
        return "";
    std::string url = kPrefix;
    for (const std::string& segment : best->name)
        url += segment + "/";
    const std::string rest = linux.substr(best->folder.size() + 1);
    std::string segment;
    for (size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && rest[i] != '/') {
            segment += rest[i];
            continue;
        }
        if (!plainSegment(segment))
            return "";
        for (unsigned char c : segment) {
            // Bytes outside this set are written as two upper-case hex digits, which segmentsOf
            // decodes again: a space, 0x20, gives digits 2 and 0 and so "%20".
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                url += static_cast<char>(c);
            } else {
                static const char digits[] = "0123456789ABCDEF";
                url += '%';
                url += digits[c >> 4];
                url += digits[c & 15];
            }
        }
        if (i < rest.size())
            url += '/';
        segment.clear();
    }
    return url + tail;
}

// Names the place without asking whether a file is there; VqPageSchemeResolve is the one that
// checks.
std::string VqPageSchemeWindowsPathOf(const std::string& url)
{
    std::string linux, windows;
    if (!linuxPathOf(url, &linux) || !VqWindowsPathOf(linux, &windows))
        return "";
    return windows;
}

std::string VqPageSchemeFileUrlOf(const std::string& url)
{
    std::string windows = VqPageSchemeWindowsPathOf(url);
    if (windows.empty())
        return "";
    for (char& c : windows)
        if (c == '\\')
            c = '/';
    // Taken from the page address itself, because linuxPathOf drops the query and fragment on its
    // way to the path.
    const size_t tail = url.find_first_of("?#");
    return "file:///" + windows + (tail == std::string::npos ? "" : url.substr(tail));
}

bool VqPageSchemeResolve(const std::string& url, VqPageSchemeFile* file)
{
    std::string path, last;
    const Mount* m = linuxPathOf(url, &path, &last);
    if (!m)
        return false;
    // Links are followed only as far as they stay inside the mounted folder.
    const std::string real = realPath(path);
    // The mounted folder is resolved as well: if it is reached through a link, the file's real
    // path would not begin with the folder's name as mounted.
    const std::string root = realPath(m->folder);
    struct stat st;
    if (real.empty() || root.empty() || real.size() <= root.size() + 1 ||
        real.compare(0, root.size(), root) != 0 || (root != "/" && real[root.size()] != '/') ||
        stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    file->path = real;
    // The type follows the last segment of the address rather than the link's target, so "a.html"
    // linked to "b.bin" is served as text/html.
    file->mime = VqPageSchemeMimeOf(last);
    return true;
}

// Extensions are compared in lower case, and an unknown or missing one gives
// application/octet-stream. VqPageScriptsMayRun builds on this result, so a new entry in the table
// can change its answer for that extension.
std::string VqPageSchemeMimeOf(const std::string& name)
{
    static const struct
    {
        const char* extension;
        const char* mime;
    } kTypes[] = {
        {".html", "text/html"},
        {".htm", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".css", "text/css"},
        {".swf", "application/x-shockwave-flash"},
        {".png", "image/png"},
        {".gif", "image/gif"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".mp4", "video/mp4"},
        {".mov", "video/quicktime"},
        {".mp3", "audio/mpeg"},
        {".wav", "audio/wav"},
        {".txt", "text/plain"},
    };
    const size_t dot = name.rfind('.');
    // A dot followed by a slash belongs to a folder: "v1.2/readme" has no extension.
    if (dot != std::string::npos && name.find('/', dot) == std::string::npos) {
        std::string extension = name.substr(dot);
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& t : kTypes)
            if (extension == t.extension)
                return t.mime;
    }
    return "application/octet-stream";
}

// A nonempty VQ_FLASH_PLAYER is the sole candidate; when it fails the checks below, the places
// around the program are not tried.
std::string VqFlashPlayerFolder()
{
    std::vector<std::string> candidates;
    if (const char* configured = std::getenv("VQ_FLASH_PLAYER"); configured && *configured)
        candidates.push_back(configured);
    else if (const std::string program = realPath("/proc/self/exe"); !program.empty()) {
        // A build folder holds its copy of the player beside the program (build/release/ruffle),
        // a test program lies in one of its subfolders; the setup's own copy is in
        // build/ruffle. Installed, the program lies in P/lib/vastoria and the player in
        // P/share/vastoria/ruffle.
        std::string folder = program.substr(0, program.rfind('/'));
        candidates.push_back(folder + "/../../share/vastoria/ruffle");
        // From build/release/tests the three steps look in build/release/tests, build/release and
        // build. The loop ends early once the folder is cut down to nothing.
        for (int up = 0; up < 3 && !folder.empty(); ++up) {
            candidates.push_back(folder + "/ruffle");
            candidates.push_back(folder + "/ruffle/node_modules/@ruffle-rs/ruffle");
            folder = folder.substr(0, folder.rfind('/'));
        }
    }
    // The order of the candidates is their priority: the first that exists, has a readable
    // ruffle.js and can be written as a Windows path is taken.
    for (const std::string& candidate : candidates) {
        const std::string real = realPath(candidate);
        std::string windows;
        if (!real.empty() && access((real + "/ruffle.js").c_str(), R_OK) == 0 &&
            VqWindowsPathOf(real, &windows))
            return windows;
    }
    return "";
}

bool VqPageSchemeAddInstalledFolder(const std::string& windowsFolder)
{
    std::string linux;
    if (windowsFolder.empty() || !VqLinuxPathOf(windowsFolder.c_str(), &linux) || !isDirectory(linux))
        return false;
    const std::string folder = trimmedFolder(linux);
    // Adding a folder twice succeeds and leaves one entry.
    if (std::find(installedFolders().begin(), installedFolders().end(), folder) == installedFolders().end())
        installedFolders().push_back(folder);
    return true;
}

void VqPageSchemeForgetInstalledFolders()
{
    installedFolders().clear();
}

// The order of the tests decides: a "file:" address is settled in its own branch and so cannot
// become kSite, and the served origin is compared before the site's.
VqPageStanding VqPageStandingOf(const std::string& page, const std::string& siteOrigin)
{
    if (page.empty())
        return VqPageStanding::kProgram;
    if (startsWithNoCase(page, "file:")) {
        // A local file is the reader's own only inside its folders: a page the network
        // left on the disc is not.
        std::string linux, tail;
        if (!pagePathOf(page, &linux, &tail))
            return VqPageStanding::kWeb;
        std::vector<std::string> folders = installedFolders();
        for (const Mount& m : mounts())
            folders.push_back(m.folder);
        for (const std::string& folder : folders)
            if (holdsPlainly(folder, linux))
                return VqPageStanding::kOwn;
        return VqPageStanding::kWeb;
    }
    static const std::string served = VqUrlOrigin(kPrefix);
    const std::string origin = VqUrlOrigin(page);
    if (!served.empty() && origin == served)
        return VqPageStanding::kOwn;
    // A local file as the site would not single out one site, so it is treated as no site at all.
    // Empty origins are excluded from both comparisons, as two unknown origins would otherwise
    // count as equal.
    const std::string site = startsWithNoCase(siteOrigin, "file:") ? std::string() : VqUrlOrigin(siteOrigin);
    if (!site.empty() && origin == site)
        return VqPageStanding::kSite;
    return VqPageStanding::kWeb;
}

bool VqPageMayNavigate(const std::string& page, const std::string& url)
{
    // Requires the colon right after the scheme's six letters, so "vqpagex:" is another scheme.
    // Addresses outside the reader's own scheme pass here without a look at the page.
    if (!startsWithNoCase(url, kVqPageScheme) || url.size() <= sizeof kVqPageScheme - 1 ||
        url[sizeof kVqPageScheme - 1] != ':')
        return true;
    // A page of the network, the site's included: an empty view ("about:") or a local file
    // is no web origin.
    const VqPageStanding from = VqPageStandingOf(page, "");
    // Both conditions are needed to refuse: an http page is refused, whereas an "about:" page also
    // stands as kWeb but passes because it is not from the network.
    const bool network = startsWithNoCase(page, "http:") || startsWithNoCase(page, "https:") ||
                         startsWithNoCase(page, "ftp:") || startsWithNoCase(page, "ws:") ||
                         startsWithNoCase(page, "wss:");
    return from != VqPageStanding::kWeb || !network;
}

// An empty address gives false, since VqPageStandingOf reports it as kProgram, not kOwn.
bool VqIsOwnPageOrigin(const std::string& urlOrOrigin)
{
    return VqPageStandingOf(urlOrOrigin, "") == VqPageStanding::kOwn;
}

bool VqPageScriptsMayRun(const std::string& name)
{
    // What the engine takes as a page by its name, and what it would sniff: anything but
    // the types that never carry a script of their own.
    const std::string mime = VqPageSchemeMimeOf(name);
    return mime == "text/html" || mime == "image/svg+xml" || mime == "application/octet-stream";
}
