// Small services of the application object: emptying a folder tree, and the version
// value that the browser engine's vendor key announces.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/work/workfolders.h"
#include "platform/shell/registry.h"

namespace {

// The engine vendor's browser product, under HKEY_LOCAL_MACHINE (the platform keeps that
// root in the user's own configuration).
const char kEngineProductKey[] = "SOFTWARE\\mozilla.org\\Mozilla";
const char kEngineVersion[] = "1.5";

} // namespace

void TheApp::emptyFolder(const APath& folder)
{
    // A folder that is a link is not walked: what it points to is not ours to empty.
    if (folder.isEmpty() || isLinkPath(folder) || !folder.isDirectory())
        return;
    // Every entry, those whose names begin with "." too, gathered before anything goes.
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((std::string(folder.text()) + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0)
                names.emplace_back(found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    // A link inside is removed as a link, never followed.
    for (const std::string& name : names)
        removeWorkTree(APath(folder, name.c_str()));
}

int32_t TheApp::registerEngineVersion()
{
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LONG opened = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kEngineProductKey, 0, nullptr,
                                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition);
    if (opened != ERROR_SUCCESS)
        return opened;
    char stored[1024] = {};
    DWORD type = 0;
    DWORD size = sizeof stored - 1;
    const LONG read =
        RegQueryValueExA(key, "CurrentVersion", nullptr, &type, reinterpret_cast<LPBYTE>(stored), &size);
    // Text order, as the engine compares it: "1.10" is below "1.5", "1.7" above.
    LONG status = read;
    if (read != ERROR_SUCCESS || std::strcmp(stored, kEngineVersion) <= 0) {
        status = RegSetValueExA(key, "CurrentVersion", 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(kEngineVersion), sizeof kEngineVersion);
        if (status != ERROR_SUCCESS)
            std::printf("Could not set the supported types.\n");
    }
    RegCloseKey(key);
    return status;
}
