// Page addresses as pages and the engine hand them to the reader's page scheme: the page
// asking, the address it names and the site's origin, cut at each NUL. Whatever the
// address, a file it resolves to lies inside its mounted folder once links are followed,
// and no page of the network, the site's included, may go into the scheme.
#include "fuzz_support.h"

#include "platform/browser/browser_scheme.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Tree
{
    std::string pages; // Linux paths, links resolved
    std::string flash;
};

void putSchemeFile(const std::string& path, const char* text)
{
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

// Two mounted folders, one inside the other's name, with a file outside both and links
// that lead out of them and around in a circle.
const Tree& tree()
{
    static const Tree made = [] {
        const std::string root = vqfuzz::scratchFolder() + "/c/scheme";
        mkdir(root.c_str(), 0700);
        mkdir((root + "/pages").c_str(), 0700);
        mkdir((root + "/pages/sub").c_str(), 0700);
        mkdir((root + "/flash").c_str(), 0700);
        putSchemeFile(root + "/pages/a.html", "<p>a</p>");
        putSchemeFile(root + "/pages/sub/b.js", "b();");
        putSchemeFile(root + "/flash/player.swf", "FWS");
        putSchemeFile(root + "/secret.txt", "secret");
        vqfuzz::gSink += symlink("../secret.txt", (root + "/pages/out.txt").c_str());
        vqfuzz::gSink += symlink("sub/b.js", (root + "/pages/in.js").c_str());
        vqfuzz::gSink += symlink("loop", (root + "/pages/loop").c_str());
        VqPageSchemeMount("pages", "C:\\scheme\\pages");
        VqPageSchemeMount("pages/flash", "C:\\scheme\\flash");
        VqPageSchemeAddInstalledFolder("C:\\scheme\\pages\\sub");
        char resolved[PATH_MAX];
        Tree t;
        t.pages = realpath((root + "/pages").c_str(), resolved) ? resolved : "";
        t.flash = realpath((root + "/flash").c_str(), resolved) ? resolved : "";
        return t;
    }();
    return made;
}

bool inside(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.size() > folder.size() + 1 &&
           path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

} // namespace

VQ_FUZZ_HARNESS(pagescheme)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    const Tree& t = tree();
    if (size > 4096)
        return 0;
    std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 0);
    const std::string& url = parts[0];
    const std::string page = parts.size() > 1 ? parts[1] : "vqpage://local/pages/a.html";
    const std::string site = parts.size() > 2 ? parts[2] : "https://www.example.fr";

    VqPageSchemeFile file;
    const std::string fileUrl = VqPageSchemeFileUrlOf(url);
    if (!fileUrl.empty() && fileUrl.compare(0, 8, "file:///") != 0)
        __builtin_trap();
    // A Windows path or file address given back as a page address, and that address served.
    for (const std::string& given : {url, VqPageSchemeUrlOf(url), VqPageSchemeUrlOf(fileUrl)}) {
        if (given != url && !given.empty() && given.compare(0, 15, "vqpage://local/") != 0)
            __builtin_trap();
        if (VqPageSchemeResolve(given, &file)) {
            if (!inside(file.path, t.pages) && !inside(file.path, t.flash))
                __builtin_trap();
            struct stat st;
            if (stat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || file.mime.empty())
                __builtin_trap();
        }
    }
    // A page of the network, the site's included, never loads an address the scheme serves.
    const VqPageStanding standing = VqPageStandingOf(page, site);
    const bool network = page.compare(0, 5, "http:") == 0 || page.compare(0, 6, "https:") == 0;
    if (network && standing != VqPageStanding::kOwn && VqPageStandingOf(page, "") != VqPageStanding::kOwn &&
        (VqPageMayNavigate(page, "vqpage://local/pages/a.html") ||
         (VqPageSchemeResolve(url, &file) && VqPageMayNavigate(page, url))))
        __builtin_trap();
    vqfuzz::gSink += VqIsOwnPageOrigin(url) + VqPageScriptsMayRun(url) +
                     static_cast<int64_t>(VqPageSchemeMimeOf(url).size());
    return 0;
}
