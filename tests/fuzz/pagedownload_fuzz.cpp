// What any page's script may tell the package store: a package it reports downloaded (its
// descriptor read from the download folder), a file of a package the service sent to be
// saved, and the end of the update. The input is cut at each NUL into an order and its
// texts. Whatever the names, nothing is written outside the download folder, a file is
// saved only where the store said it would take it, and the end leaves no folder of a
// package never registered.
#include "fuzz_support.h"

#include "app/install/download.h"
#include "platform/kernel/paths.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every entry under the folder, by its path relative to it; the download folder apart.
std::set<std::string> entriesOutside(const fs::path& root, const fs::path& downloads)
{
    std::set<std::string> out;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->path() == downloads) {
            it.disable_recursion_pending();
            continue;
        }
        out.insert(fs::relative(it->path(), root, error).string());
    }
    return out;
}

void putBesideDownloads(const fs::path& path, const char* text)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

bool pending(const APackageVersions& store, const std::string& name)
{
    for (Pix p = store.fPending->first(); p; store.fPending->next(p))
        if (name == static_cast<const APackage*>(store.fPending->contents(p))->fName.text())
            return true;
    return false;
}

} // namespace

VQ_FUZZ_HARNESS(pagedownload)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 8192)
        return 0;
    const fs::path root = fs::path(vqfuzz::scratchFolder()) / "c" / "pages";
    const fs::path downloads = root / "dl";
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(downloads, error);
    // Beside the download folder: a package of the same name and the user's own files.
    putBesideDownloads(root / "user" / "vqnote.v13", "NOTES");
    putBesideDownloads(root / "pkg" / "pkg.inf", "[x]\nPkgStatus=0\n");
    const std::set<std::string> before = entriesOutside(root, downloads);

    const std::vector<std::string> parts = vqfuzz::splitAtNul(data, size, 0);
    vqfuzz::guarded([&] {
        APackageVersions store(APath("C:\\pages"), "download.v13", 0, 1);
        store.setTempFolder(APath("C:\\pages\\dl"));
        for (size_t i = 0; i < parts.size();) {
            const char order = parts[i].empty() ? 'e' : parts[i][0];
            const std::string a = i + 1 < parts.size() ? parts[i + 1] : "";
            const std::string b = i + 2 < parts.size() ? parts[i + 2] : "";
            const std::string bytes = i + 3 < parts.size() ? parts[i + 3] : "";
            if (order == 'd') {
                store.addDownloadedPackage(a.c_str());
                i += 2;
            } else if (order == 's') {
                const bool taken = store.takesDownloadedFile(a.c_str(), b.c_str());
                if (store.saveDownloadedFile(a.c_str(), b.c_str(), bytes)) {
                    std::string saved;
                    if (!taken || !VqLinuxPathOf(("C:\\pages\\dl\\" + a + "\\" + b).c_str(), &saved) ||
                        !fs::is_regular_file(saved, error) ||
                        fs::path(saved).parent_path().parent_path() != downloads)
                        __builtin_trap();
                }
                i += 4;
            } else {
                store.endDownloads();
                // Only the folders of registered packages stay.
                for (const fs::directory_entry& e : fs::directory_iterator(downloads, error)) {
                    // A name is the system's text and the folder's in UTF-8: compared when
                    // both are ASCII.
                    const std::string name = e.path().filename().string();
                    bool ascii = true;
                    for (unsigned char c : name)
                        ascii = ascii && c < 0x80;
                    if (ascii && !pending(store, name))
                        __builtin_trap();
                }
                i += 1;
            }
            if (entriesOutside(root, downloads) != before)
                __builtin_trap();
        }
        vqfuzz::gSink += store.fPending->count();
    });
    if (entriesOutside(root, downloads) != before)
        __builtin_trap();
    return 0;
}
