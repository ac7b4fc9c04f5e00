/*
 * Maps the shell's folder ids and "Shell Folders" value names to Linux folders and gives them back
 * as Windows paths. Both lookups search one table and hand the row to linuxFolderOf, which works
 * the folder out afresh from the environment, user-dirs.dirs or the program's location.
 * SHGetFolderPathA finds the row by id and fails for a missing folder unless told to make it;
 * VqShellFolderValue finds it by name and answers the home folder for a missing user folder. A
 * static object registers the export during static initialisation.
 */
#include "platform/shell/shell.h"

#include "platform/kernel/kernel_file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Selects the branch of linuxFolderOf that finds the folder. A value without a case there yields
// an empty path, which both lookups report as failure.
enum class Source {
    UserDir, // a folder of user-dirs.dirs (fallback: the home folder)
    BaseDir, // an XDG base folder, made when missing
    Windows, // the configuration folder, which stands for the Windows folder
    Program, // the folder of the program
};

struct ShellFolder
{
    int id;
    const char* valueName; // in the "Shell Folders" key, or null
    bool common;           // under the local machine's key
    Source source;
    const char* xdg;      // user-dirs.dirs key or base-folder variable
    const char* fallback; // below the home folder, for base folders
    const char* below;    // sub-folder of the base folder, or null
};

// Searches take the first matching row, and VqShellFolderValueNames keeps this order. UserDir rows
// need xdg, and BaseDir rows need xdg and fallback, because linuxFolderOf uses them without a null
// check. Rows with a null valueName are found by id alone.
const ShellFolder kFolders[] = {
    {CSIDL_DESKTOP, "Desktop", false, Source::UserDir, "XDG_DESKTOP_DIR", nullptr, nullptr},
    {CSIDL_DESKTOPDIRECTORY, nullptr, false, Source::UserDir, "XDG_DESKTOP_DIR", nullptr, nullptr},
    {CSIDL_PERSONAL, "Personal", false, Source::UserDir, "XDG_DOCUMENTS_DIR", nullptr, nullptr},
    {CSIDL_MYDOCUMENTS, "Personal", false, Source::UserDir, "XDG_DOCUMENTS_DIR", nullptr, nullptr},
    {CSIDL_MYMUSIC, "My Music", false, Source::UserDir, "XDG_MUSIC_DIR", nullptr, nullptr},
    {CSIDL_MYVIDEO, "My Video", false, Source::UserDir, "XDG_VIDEOS_DIR", nullptr, nullptr},
    {CSIDL_MYPICTURES, "My Pictures", false, Source::UserDir, "XDG_PICTURES_DIR", nullptr, nullptr},
    {CSIDL_TEMPLATES, "Templates", false, Source::UserDir, "XDG_TEMPLATES_DIR", nullptr, nullptr},
    {CSIDL_APPDATA, "AppData", false, Source::BaseDir, "XDG_CONFIG_HOME", ".config", nullptr},
    {CSIDL_LOCAL_APPDATA, "Local AppData", false, Source::BaseDir, "XDG_DATA_HOME", ".local/share", nullptr},
    {CSIDL_INTERNET_CACHE, "Cache", false, Source::BaseDir, "XDG_CACHE_HOME", ".cache", nullptr},
    {CSIDL_FONTS, "Fonts", false, Source::BaseDir, "XDG_DATA_HOME", ".local/share", "fonts"},
    // Linux has no folder that every user may write; the all-users data live with the
    // user's own data.
    {CSIDL_COMMON_APPDATA, "Common AppData", true, Source::BaseDir, "XDG_DATA_HOME", ".local/share", nullptr},
    {CSIDL_COMMON_DOCUMENTS, "Common Documents", true, Source::UserDir, "XDG_PUBLICSHARE_DIR", nullptr,
     nullptr},
    {CSIDL_WINDOWS, nullptr, false, Source::Windows, nullptr, nullptr, nullptr},
    {CSIDL_SYSTEM, nullptr, false, Source::Windows, nullptr, nullptr, nullptr},
    {CSIDL_PROGRAM_FILES, nullptr, false, Source::Program, nullptr, nullptr, nullptr},
};

std::string home()
{
    const char* h = std::getenv("HOME");
    return h && *h ? h : "/";
}

// The folder that user-dirs.dirs gives for a key, else the home folder.
std::string userDir(const char* key)
{
    // An XDG_CONFIG_HOME that is unset or not absolute gives way to .config below the home folder.
    const char* conf = std::getenv("XDG_CONFIG_HOME");
    std::string file = (conf && conf[0] == '/' ? std::string(conf) : home() + "/.config") + "/user-dirs.dirs";
    std::string text;
    if (VqReadWholeFile(file, &text)) {
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            pos = end == std::string::npos ? text.size() : end + 1;
            // The whole text before '=' must equal the key, so commented-out lines and longer
            // names are skipped.
            size_t eq = line.find('=');
            if (eq == std::string::npos || line.compare(0, eq, key) != 0 || eq != std::strlen(key))
                continue;
            std::string value = line.substr(eq + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // With HOME=/home/user, the line's "$HOME/Music" has lost its quotes above and becomes
            // /home/user/Music here.
            if (value.compare(0, 5, "$HOME") == 0)
                value = home() + value.substr(5);
            // A value that is still not absolute is passed over, and the scan goes on to later
            // lines.
            if (!value.empty() && value[0] == '/')
                return value;
        }
    }
    return home();
}

std::string linuxFolderOf(const ShellFolder& f)
{
    switch (f.source) {
    case Source::UserDir:
        return userDir(f.xdg);
    case Source::BaseDir: {
        const char* v = std::getenv(f.xdg);
        std::string base = v && v[0] == '/' ? std::string(v) : home() + "/" + f.fallback;
        // Makes the base folder but not the sub-folder: a missing "fonts" is left to
        // SHGetFolderPathA with CSIDL_FLAG_CREATE.
        VqMakeFolders(base, 0700);
        return f.below ? base + "/" + f.below : base;
    }
    case Source::Windows:
        return VqConfigFolder();
    case Source::Program: {
        char buf[PATH_MAX];
        // readlink writes no terminator, so one byte is held back for it. /opt/app/prog then gives
        // /opt/app.
        ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0)
            return "";
        buf[n] = '\0';
        std::string p = buf;
        return p.substr(0, p.find_last_of('/'));
    }
    }
    return "";
}

const ShellFolder* folderOf(int id)
{
    for (const ShellFolder& f : kFolders)
        if (f.id == id)
            return &f;
    return nullptr;
}

bool isFolder(const std::string& p)
{
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

const VqBuiltinExport kShellExports[] = {
    {"SHGetFolderPathA", VqProc(&SHGetFolderPathA)},
};
// Its constructor reads kShellExports, so the table must stay above gRegisterShell: objects in one
// file are initialised in order of definition.
struct RegisterShell
{
    RegisterShell() { VqRegisterBuiltinModule("SHELL32.DLL", kShellExports, std::size(kShellExports)); }
} gRegisterShell;

} // namespace

HRESULT SHGetFolderPathA(HWND /*owner*/, int folder, HANDLE /*token*/, DWORD /*flags*/, LPSTR path)
{
    if (!path)
        return E_INVALIDARG;
    // Callers find an empty string, not old buffer contents, after each failure below.
    path[0] = '\0';
    // The id may carry flags in its high byte: 0x801a (CSIDL_FLAG_CREATE with CSIDL_APPDATA) is
    // looked up as 0x001a.
    const ShellFolder* f = folderOf(folder & ~CSIDL_FLAG_MASK);
    if (!f)
        return E_FAIL;
    std::string lp = linuxFolderOf(*f);
    if (lp.empty())
        return E_FAIL;
    if (!isFolder(lp)) {
        if (!(folder & CSIDL_FLAG_CREATE) || !VqMakeFolders(lp, 0700))
            return E_FAIL;
    }
    std::string w;
    // The buffer holds MAX_PATH characters including the null, so a path of exactly MAX_PATH is
    // already too long.
    if (!VqWindowsPathOfFolder(lp, &w) || w.size() >= MAX_PATH)
        return E_FAIL;
    std::memcpy(path, w.c_str(), w.size() + 1);
    return S_OK;
}

bool VqShellFolderValue(bool commonKey, const std::string& valueName, std::string* windowsPath)
{
    for (const ShellFolder& f : kFolders) {
        if (!f.valueName || f.common != commonKey)
            continue;
        // Registry value names are compared without regard to case.
        if (strcasecmp(f.valueName, valueName.c_str()) != 0)
            continue;
        std::string lp = linuxFolderOf(f);
        // Explorer's key names folders that exist; a user's folder named by user-dirs.dirs
        // but never made would open the file dialogs in the current folder.
        if (f.source == Source::UserDir && !isFolder(lp))
            lp = home();
        return !lp.empty() && VqWindowsPathOfFolder(lp, windowsPath);
    }
    return false;
}

std::vector<std::string> VqShellFolderValueNames(bool commonKey)
{
    std::vector<std::string> names;
    for (const ShellFolder& f : kFolders) {
        if (!f.valueName || f.common != commonKey)
            continue;
        // CSIDL_PERSONAL and CSIDL_MYDOCUMENTS share "Personal"; without this check an enumeration
        // would list it twice.
        bool seen = false;
        for (const std::string& n : names)
            seen = seen || n == f.valueName;
        if (!seen)
            names.push_back(f.valueName);
    }
    return names;
}
