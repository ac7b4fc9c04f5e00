#include "platform/kernel/paths.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/volumes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>

namespace {

std::vector<std::string> splitOn(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find(sep, start)) != std::string::npos; start = end + 1)
        parts.emplace_back(text, start, end - start);
    parts.emplace_back(text, start);
    return parts;
}

std::string trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

UINT driveTypeFromName(const std::string& name)
{
    std::string n;
    for (char c : name)
        n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "cdrom" || n == "cd" || n == "dvd")
        return DRIVE_CDROM;
    if (n == "removable")
        return DRIVE_REMOVABLE;
    if (n == "remote" || n == "network")
        return DRIVE_REMOTE;
    return DRIVE_FIXED;
}

// Strips trailing slashes (but not the root's) and doubled ones.
std::string cleanLinuxFolder(const std::string& p)
{
    std::string out;
    for (char c : p) {
        if (c == '/' && !out.empty() && out.back() == '/')
            continue;
        out += c;
    }
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

struct DriveState
{
    std::mutex lock;
    bool loaded = false;
    std::map<char, VqDriveMapping> drives;
    // The letters given to mounted volumes, by mount point.
    std::map<std::string, char> volumeLetters;
    bool haveCurrent = false;
    std::string current; // full Windows path of the current folder
    // The private folder last looked at for a drive of its own, and the letter it was given.
    std::string examinedPrivate;
    char privateLetter = 0;
};

DriveState& state()
{
    static DriveState s;
    return s;
}

void addMapping(std::map<char, VqDriveMapping>& drives, char letter, const std::string& folder,
                const std::string& volume, UINT type)
{
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (letter < 'A' || letter > 'Y' || folder.empty() || folder[0] != '/')
        return;
    std::string vol;
    if (!VqUtf8ToCp1252Exact(volume, &vol))
        vol.clear();
    drives[letter] = VqDriveMapping{letter, cleanLinuxFolder(folder), vol, type};
}

// The drives of the configuration file's text, then of the environment's value, which
// overrides the file letter by letter.
void readDriveTable(std::map<char, VqDriveMapping>& drives, const std::string& text, const char* variable)
{
    char letter = 0;
    std::string folder, volume, type;
    auto flush = [&]() {
        if (letter)
            addMapping(drives, letter, folder, volume, driveTypeFromName(type));
        folder.clear();
        volume.clear();
        type.clear();
    };
    for (const std::string& raw : splitOn(text, '\n')) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            flush();
            letter = line.size() >= 2 ? line[1] : 0;
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        for (char& c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (key == "folder")
            folder = value;
        else if (key == "volume")
            volume = value;
        else if (key == "type")
            type = value;
    }
    flush();
    if (!variable)
        return;
    for (const std::string& item : splitOn(variable, ';')) {
        size_t eq = item.find('=');
        if (eq != 1)
            continue;
        std::vector<std::string> fields = splitOn(item.substr(2), ',');
        addMapping(drives, item[0], fields[0], fields.size() > 1 ? fields[1] : "",
                   driveTypeFromName(fields.size() > 2 ? fields[2] : "fixed"));
    }
}

// The mounted volumes as drives: a volume keeps its letter while it stays mounted, and a
// new one takes the first letter from D: that nothing holds. The list is read again at
// each listing of the drives, which is how a disc put in is seen.
void refreshVolumes(DriveState& s)
{
    const std::vector<VqMountedVolume> now = VqMountedVolumes();
    const auto mounted = [&](const std::string& point) {
        return std::any_of(now.begin(), now.end(),
                           [&](const VqMountedVolume& v) { return v.mountPoint == point; });
    };
    for (auto it = s.volumeLetters.begin(); it != s.volumeLetters.end();) {
        auto drive = s.drives.find(it->second);
        // A mapping made since over the letter takes it from the volume.
        const bool held = drive != s.drives.end() && drive->second.linuxRoot == it->first;
        if (held && mounted(it->first)) {
            ++it;
            continue;
        }
        if (held)
            s.drives.erase(drive);
        it = s.volumeLetters.erase(it);
    }
    for (const VqMountedVolume& v : now) {
        const bool mapped = std::any_of(s.drives.begin(), s.drives.end(),
                                        [&](const auto& d) { return d.second.linuxRoot == v.mountPoint; });
        if (mapped)
            continue;
        for (char letter = 'D'; letter <= 'Y'; ++letter) {
            if (s.drives.count(letter))
                continue;
            s.drives[letter] = VqDriveMapping{letter, v.mountPoint, v.label, DRIVE_CDROM};
            s.volumeLetters[v.mountPoint] = letter;
            break;
        }
    }
}

void loadMappings(DriveState& s)
{
    if (s.loaded)
        return;
    s.loaded = true;
    s.drives['Z'] = VqDriveMapping{'Z', "/", "", DRIVE_FIXED};

    std::string conf = VqConfigFolder(), text;
    if (!conf.empty() && !VqReadWholeFile(conf + "/drives.ini", &text))
        text.clear();
    readDriveTable(s.drives, text, std::getenv("VQ_DRIVES"));
    refreshVolumes(s);
}

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Maps an absolute Linux path under the drive with the longest matching folder.
bool mapLinuxToWindows(const std::map<char, VqDriveMapping>& drives, const std::string& absPath,
                       std::string* out)
{
    std::string abs = cleanLinuxFolder(absPath);
    char best = 'Z';
    size_t bestLen = 0;
    for (auto& [letter, d] : drives) {
        if (d.linuxRoot == "/" || d.linuxRoot.size() <= bestLen)
            continue;
        if (abs == d.linuxRoot ||
            (abs.compare(0, d.linuxRoot.size(), d.linuxRoot) == 0 && abs[d.linuxRoot.size()] == '/')) {
            best = letter;
            bestLen = d.linuxRoot.size();
        }
    }
    std::string ansi;
    if (!VqUtf8ToCp1252Exact(abs.substr(bestLen), &ansi) || ansi.find('\\') != std::string::npos)
        return false;
    std::vector<std::string> comps;
    for (const std::string& c : splitOn(ansi, '/')) {
        if (c.empty() || c == ".")
            continue;
        if (c == "..") {
            if (!comps.empty())
                comps.pop_back();
        } else {
            comps.push_back(c);
        }
    }
    std::string w = std::string(1, best) + ":";
    if (comps.empty())
        w += "\\";
    for (const std::string& c : comps)
        w += "\\" + c;
    *out = w;
    return true;
}

std::string ensureCurrentLocked(DriveState& s)
{
    if (!s.haveCurrent) {
        s.haveCurrent = true;
        s.current = "Z:\\";
        char buf[PATH_MAX];
        std::string w;
        if (getcwd(buf, sizeof buf) && mapLinuxToWindows(s.drives, buf, &w))
            s.current = w;
    }
    return s.current;
}

// Splits the part of a path after its root into components, resolving "." and "..".
void pushComponents(std::vector<std::string>& comps, const std::string& rest)
{
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find('\\', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::string_view c(rest.data() + start, end - start);
        start = end + 1;
        if (c.empty() || c == ".")
            continue;
        if (c == "..") {
            if (!comps.empty())
                comps.pop_back();
            continue;
        }
        comps.emplace_back(c);
    }
}

// The same resolution written straight into a path, each component after a backslash,
// ".." never going back into its first rootLength characters: no list of parts is made.
void appendComponents(std::string& out, size_t rootLength, std::string_view rest)
{
    for (size_t start = 0; start <= rest.size();) {
        size_t end = rest.find('\\', start);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view c = rest.substr(start, end - start);
        start = end + 1;
        if (c.empty() || c == ".")
            continue;
        if (c == "..") {
            if (out.size() > rootLength)
                out.resize(out.rfind('\\'));
            continue;
        }
        out += '\\';
        out += c;
    }
}

// Finds the on-disk name of one component in a folder, regardless of case.
bool findNoCase(const std::string& folder, const std::string& ansiName, std::string* found)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    // Of several names that differ only in case, the first in byte order, whatever the
    // folder's order.
    bool any = false;
    while (dirent* e = readdir(dir)) {
        // Each character of the name takes one to three bytes on disk: a name of another
        // length is not worth converting.
        const size_t length = std::strlen(e->d_name);
        if (length < ansiName.size() || length > 3 * ansiName.size())
            continue;
        std::string ansi;
        if (VqUtf8ToCp1252Exact(e->d_name, &ansi) && VqAnsiEqualNoCase(ansi, ansiName) &&
            (!any || *found > e->d_name)) {
            *found = e->d_name;
            any = true;
        }
    }
    closedir(dir);
    return any;
}

bool existsNoFollow(const std::string& p)
{
    struct stat st;
    return lstat(p.c_str(), &st) == 0;
}

// The Linux path of comps from the first on, below folder: each component as it stands on
// disk, in any case, up to the first that does not exist; the rest as written.
std::string findComponents(std::string folder, const std::vector<std::string>& comps,
                           const std::vector<std::string>& utf8s, size_t first)
{
    bool parentExists = true;
    for (size_t i = first; i < comps.size(); ++i) {
        std::string base = folder == "/" ? "" : folder;
        std::string candidate = base + "/" + utf8s[i];
        if (parentExists && !existsNoFollow(candidate)) {
            std::string found;
            if (findNoCase(folder, comps[i], &found))
                candidate = base + "/" + found;
            else
                parentExists = false;
        }
        folder = std::move(candidate);
    }
    return folder;
}

bool writeAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

std::string homeFolder()
{
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/tmp";
}

std::string xdgFolder(const char* var, const char* fallbackBelowHome)
{
    const char* v = std::getenv(var);
    if (v && v[0] == '/')
        return cleanLinuxFolder(v);
    return homeFolder() + "/" + fallbackBelowHome;
}

// Makes a private folder: created 0700, a real folder of ours, narrowed to 0700.
std::string programFolderBelow(const std::string& base)
{
    return base + "/vastoria";
}

// Where the private folder lies, made or not.
std::string privateFolderPath()
{
    return programFolderBelow(xdgFolder("XDG_STATE_HOME", ".local/state"));
}

std::string privateFolderBelow(const std::string& base)
{
    std::string dir = programFolderBelow(base);
    // Asked at every file opened: when the folder is already as it must be, one look at
    // it is enough.
    struct stat known;
    if (lstat(dir.c_str(), &known) == 0 && S_ISDIR(known.st_mode) && known.st_uid == geteuid() &&
        (known.st_mode & 077) == 0)
        return dir;
    if (!VqMakeFolders(dir, 0700))
        return "";
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return "";
    if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0)
        return "";
    return dir;
}

// Windows gave a program's temporary folder in short names of plain letters, and the search
// engine writes its result lists' paths into a query text that keeps 127 characters and
// reads "(", "@", "=" and the like as its own. A private folder whose Windows form is
// longer, holds such a character or has none gets a drive of its own, the highest letter
// nothing holds, as SUBST gives one; it keeps its Linux folder and all its safeguards.
const size_t kPlainFolderLength = 100;

bool plainFolder(const std::string& windows)
{
    if (windows.size() + 1 > kPlainFolderLength)
        return false;
    for (unsigned char c : windows)
        if (c < 0x20 || std::strchr("()@=*!?,#", c))
            return false;
    return true;
}

// A fixed drive for the folder, as SUBST gives one: the highest letter nothing holds, 0 when
// none is free.
char driveOfItsOwn(DriveState& s, const std::string& folder)
{
    for (char letter = 'Y'; letter >= 'D'; --letter) {
        if (s.drives.count(letter))
            continue;
        s.drives[letter] = VqDriveMapping{letter, folder, "", DRIVE_FIXED};
        return letter;
    }
    return 0;
}

void aliasPrivateFolder(DriveState& s)
{
    std::string priv = privateFolderPath();
    auto held = s.privateLetter ? s.drives.find(s.privateLetter) : s.drives.end();
    const bool ours = held != s.drives.end() && held->second.linuxRoot == s.examinedPrivate;
    // Looked at once for each private folder, and again when a mapping took its letter.
    if (priv == s.examinedPrivate && (!s.privateLetter || ours))
        return;
    s.examinedPrivate = priv;
    if (ours)
        s.drives.erase(held);
    s.privateLetter = 0;
    std::string windows;
    if (mapLinuxToWindows(s.drives, priv, &windows) && plainFolder(windows))
        return;
    s.privateLetter = driveOfItsOwn(s, priv);
}

} // namespace

std::vector<VqDriveMapping> VqMappedDrives()
{
    DriveState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.loaded)
        refreshVolumes(s);
    loadMappings(s);
    aliasPrivateFolder(s);
    std::vector<VqDriveMapping> out;
    for (auto& [letter, d] : s.drives)
        out.push_back(d);
    return out;
}

bool VqFindDrive(char letter, VqDriveMapping* out)
{
    DriveState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    loadMappings(s);
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    auto it = s.drives.find(upper);
    if (it == s.drives.end()) {
        // A path of the private folder's own drive may come before any was mapped here.
        aliasPrivateFolder(s);
        it = s.drives.find(upper);
    }
    if (it == s.drives.end())
        return false;
    if (out)
        *out = it->second;
    return true;
}

std::vector<VqDriveMapping> VqDriveTableOf(const std::string& drivesIni, const char* drivesVariable)
{
    std::map<char, VqDriveMapping> drives;
    drives['Z'] = VqDriveMapping{'Z', "/", "", DRIVE_FIXED};
    readDriveTable(drives, drivesIni, drivesVariable);
    std::vector<VqDriveMapping> table;
    for (const auto& [letter, drive] : drives)
        table.push_back(drive);
    return table;
}

bool VqMapDrive(char letter, const std::string& linuxRoot, const std::string& volumeName, UINT type)
{
    DriveState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    loadMappings(s);
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (letter < 'A' || letter > 'Y')
        return false;
    if (linuxRoot.empty()) {
        s.drives.erase(letter);
        return true;
    }
    if (linuxRoot[0] != '/')
        return false;
    s.drives[letter] = VqDriveMapping{letter, cleanLinuxFolder(linuxRoot), volumeName, type};
    return true;
}

bool VqFullWindowsPath(const char* path, std::string* full)
{
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    std::string s = path;
    std::replace(s.begin(), s.end(), '/', '\\');
    bool trailing = s.size() > 1 && s.back() == '\\';
    const bool unc = s.size() >= 2 && s[0] == '\\' && s[1] == '\\';
    const bool onDrive = s.size() >= 2 && isDriveLetter(s[0]) && s[1] == ':';
    // Most paths the program opens are absolute: they need no current folder.
    const bool needCurrent = !unc && !(onDrive && s.size() > 2 && s[2] == '\\');

    std::string current;
    {
        DriveState& st = state();
        std::lock_guard<std::mutex> guard(st.lock);
        loadMappings(st);
        if (needCurrent)
            current = ensureCurrentLocked(st);
    }

    if (unc) {
        // UNC: \\server\share is the root.
        std::vector<std::string> parts = splitOn(s.substr(2), '\\');
        std::string root = "\\\\" + parts[0];
        size_t consumed = 2 + parts[0].size();
        if (parts.size() > 1) {
            root += "\\" + parts[1];
            consumed += 1 + parts[1].size();
        }
        std::vector<std::string> comps;
        pushComponents(comps, consumed < s.size() ? s.substr(consumed) : "");
        std::string out = root;
        for (const std::string& c : comps)
            out += "\\" + c;
        if (trailing && !comps.empty())
            out += "\\";
        *full = out;
        return true;
    }

    const std::string_view text(s);
    const char drive =
        onDrive ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))) : current[0];
    const std::string_view rest = onDrive ? text.substr(2) : text;
    // Drive-relative ones against the current folder when it is on that drive.
    const bool relative = onDrive ? (rest.empty() || rest[0] != '\\') && current[0] == drive : s[0] != '\\';
    std::string out;
    out.reserve(current.size() + s.size() + 3);
    out += drive;
    out += ':';
    if (relative)
        appendComponents(out, 2, std::string_view(current).substr(2));
    appendComponents(out, 2, rest);
    if (out.size() == 2 || trailing)
        out += '\\';
    *full = std::move(out);
    return true;
}

bool VqLinuxPathOf(const char* windowsPath, std::string* linuxPath, std::string* fullWindowsPath)
{
    std::string full;
    if (!VqFullWindowsPath(windowsPath, &full))
        return false;
    if (full.size() < 3 || full[1] != ':') {
        SetLastError(ERROR_BAD_NETPATH);
        return false;
    }
    VqDriveMapping drive;
    if (!VqFindDrive(full[0], &drive)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // Most paths are written as they stand on disk, or name a new entry of a folder that
    // is: then the folder, or the whole path, is found in one look-up, not one a component.
    // A full path is "X:\\" and its resolved components, so it maps as a whole: its
    // separators are ASCII, which the conversion keeps.
    std::string exact = VqCp1252ToUtf8(std::string_view(full).substr(2));
    std::replace(exact.begin(), exact.end(), '\\', '/');
    if (exact.size() > 1 && exact.back() == '/')
        exact.pop_back();
    if (exact == "/")
        exact = drive.linuxRoot;
    else if (drive.linuxRoot != "/")
        exact.insert(0, drive.linuxRoot);
    if (fullWindowsPath)
        *fullWindowsPath = full;
    if (existsNoFollow(exact)) {
        *linuxPath = std::move(exact);
        return true;
    }
    std::vector<std::string> comps;
    pushComponents(comps, full.substr(2));
    std::vector<std::string> utf8s;
    utf8s.reserve(comps.size());
    for (const std::string& comp : comps)
        utf8s.push_back(VqCp1252ToUtf8(comp));
    std::string out = drive.linuxRoot;
    size_t first = 0;
    if (comps.size() > 1) {
        const std::string exactParent = exact.substr(0, exact.size() - utf8s.back().size() - 1);
        if (existsNoFollow(exactParent)) {
            out = exactParent;
            first = comps.size() - 1;
        }
    }
    *linuxPath = findComponents(out, comps, utf8s, first);
    return true;
}

bool VqLinuxPathOf(const char* windowsPath, std::string* linuxPath)
{
    return VqLinuxPathOf(windowsPath, linuxPath, nullptr);
}

bool VqWindowsPathOf(const std::string& linuxPath, std::string* windowsPath)
{
    std::string abs = linuxPath;
    if (abs.empty())
        return false;
    if (abs[0] != '/') {
        char buf[PATH_MAX];
        if (!getcwd(buf, sizeof buf))
            return false;
        abs = std::string(buf) + "/" + abs;
    }
    DriveState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    loadMappings(s);
    aliasPrivateFolder(s);
    return mapLinuxToWindows(s.drives, abs, windowsPath);
}

bool VqWindowsPathOfFolder(const std::string& linuxFolder, std::string* windowsPath)
{
    if (linuxFolder.empty() || linuxFolder[0] != '/')
        return VqWindowsPathOf(linuxFolder, windowsPath);
    DriveState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    loadMappings(s);
    aliasPrivateFolder(s);
    const std::string folder = cleanLinuxFolder(linuxFolder);
    if (mapLinuxToWindows(s.drives, folder, windowsPath))
        return true;
    for (const auto& [letter, drive] : s.drives)
        if (drive.linuxRoot == folder) {
            *windowsPath = std::string(1, letter) + ":\\";
            return true;
        }
    const char letter = driveOfItsOwn(s, folder);
    if (!letter)
        return false;
    *windowsPath = std::string(1, letter) + ":\\";
    return true;
}

std::string VqWithDefaultExtension(const std::string& windowsPath, const std::string& extension)
{
    const size_t nameAt = windowsPath.find_last_of("\\/") + 1;
    if (extension.empty() || windowsPath.find('.', nameAt) != std::string::npos)
        return windowsPath;
    return windowsPath + "." + extension;
}

std::string VqCurrentFolder()
{
    DriveState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    loadMappings(s);
    return ensureCurrentLocked(s);
}

bool VqSetCurrentFolder(const char* windowsPath)
{
    std::string full, lp;
    if (!VqFullWindowsPath(windowsPath, &full) || !VqLinuxPathOf(full.c_str(), &lp))
        return false;
    struct stat st;
    if (stat(lp.c_str(), &st) != 0) {
        SetLastError(VqErrorFromErrno(errno) == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND
                                                                     : VqErrorFromErrno(errno));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY);
        return false;
    }
    if (full.size() > 3 && full.back() == '\\')
        full.pop_back();
    DriveState& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    s.haveCurrent = true;
    s.current = full;
    return true;
}

bool VqMakeFolders(const std::string& linuxPath, unsigned mode)
{
    if (linuxPath.empty())
        return false;
    std::string p = cleanLinuxFolder(linuxPath);
    for (size_t i = 1; i <= p.size(); ++i) {
        if (i != p.size() && p[i] != '/')
            continue;
        std::string part = p.substr(0, i);
        if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool VqMakeOwnerOnlyFolder(const std::string& linuxPath)
{
    if (linuxPath.empty() || mkdir(linuxPath.c_str(), 0700) != 0)
        return false;
    // A umask can narrow the mode further than the owner's own access.
    return chmod(linuxPath.c_str(), 0700) == 0;
}

bool VqIsOwnedByAnother(const std::string& linuxPath)
{
    struct stat st;
    return !linuxPath.empty() && lstat(linuxPath.c_str(), &st) == 0 && st.st_uid != geteuid();
}

std::string VqPrivateFolder()
{
    return privateFolderBelow(xdgFolder("XDG_STATE_HOME", ".local/state"));
}

std::string VqPrivateFolderPlace()
{
    return privateFolderPath();
}

std::string VqDataHome()
{
    const std::string base = xdgFolder("XDG_DATA_HOME", ".local/share");
    VqMakeFolders(base, 0700);
    return base;
}

std::string VqConfigFolder()
{
    return privateFolderBelow(xdgFolder("XDG_CONFIG_HOME", ".config"));
}

std::string VqConfigFolderPlace()
{
    return programFolderBelow(xdgFolder("XDG_CONFIG_HOME", ".config"));
}

void VqDropUnusableTemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    if (!folder || !*folder)
        return;
    struct stat st;
    struct statvfs room;
    // A full file system is as unusable as a missing folder. A folder another user may empty
    // or fill is no safer: one of another user's (the link's target counts), or one that
    // others may write without the sticky bit, lets them rename a library's file away and
    // put their own in its place.
    if (stat(folder, &st) == 0 && S_ISDIR(st.st_mode) && (st.st_uid == geteuid() || st.st_uid == 0) &&
        ((st.st_mode & S_ISVTX) || !(st.st_mode & (S_IWGRP | S_IWOTH))) && access(folder, W_OK | X_OK) == 0 &&
        statvfs(folder, &room) == 0 && room.f_bavail > 0)
        return;
    unsetenv("TMPDIR");
}

bool VqIsInsideFolder(const std::string& linuxPath, const std::string& folder)
{
    if (folder.empty() || linuxPath.empty() || linuxPath[0] != '/')
        return false;
    std::string f = cleanLinuxFolder(folder);
    std::string p = cleanLinuxFolder(linuxPath);
    for (const std::string& c : splitOn(p, '/'))
        if (c == "..")
            return false;
    if (f == "/")
        return p.size() > 1;
    return p.size() > f.size() + 1 && p.compare(0, f.size(), f) == 0 && p[f.size()] == '/';
}

namespace {

// A replacement's new file is named after its file, ".~vq" and six characters, and locked
// for as long as it is written: one killed half-way leaves its file unlocked, and the next
// replacement in that folder takes it away, whatever file it replaces (a file saved once in
// a while, such as the print's settings, would keep it for good).
const char kReplacementMark[] = ".~vq";
const size_t kReplacementMarkSize = sizeof kReplacementMark - 1;

bool lockWhole(int fd)
{
    struct flock whole;
    std::memset(&whole, 0, sizeof whole);
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// A name of the shape a replacement's new file is given: a name, the mark, six letters or
// digits.
bool isReplacementName(const std::string& name)
{
    const size_t suffix = kReplacementMarkSize + 6;
    if (name.size() <= suffix ||
        name.compare(name.size() - suffix, kReplacementMarkSize, kReplacementMark) != 0)
        return false;
    return std::all_of(name.end() - 6, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

void removeAbandonedReplacements(const std::string& linuxPath)
{
    const size_t slash = linuxPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : linuxPath.substr(0, slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (!isReplacementName(name))
            continue;
        const std::string path = folder + (folder.back() == '/' ? "" : "/") + name;
        int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lockWhole(fd))
            unlink(path.c_str());
        close(fd);
    }
    closedir(dir);
}

// Whether the regular file at the path holds the same bytes as the open file, from its
// start.
bool holdsSameBytes(const std::string& path, int fd)
{
    struct stat target, written;
    if (lstat(path.c_str(), &target) != 0 || !S_ISREG(target.st_mode) || fstat(fd, &written) != 0 ||
        target.st_size != written.st_size)
        return false;
    const int other = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (other < 0)
        return false;
    char a[16384], b[16384];
    bool same = true;
    for (off_t at = 0; same && at < written.st_size;) {
        const ssize_t n = pread(fd, a, sizeof a, at);
        if (n <= 0) {
            same = false;
            break;
        }
        ssize_t got = 0;
        while (got < n) {
            const ssize_t m = pread(other, b + got, size_t(n - got), at + got);
            if (m <= 0)
                break;
            got += m;
        }
        same = got == n && std::memcmp(a, b, size_t(n)) == 0;
        at += n;
    }
    close(other);
    return same;
}

// The file a replacement writes: a person's file kept elsewhere through a link (a dotfile)
// stays a link, and the file it leads to is replaced. A link that leads to no file, or that
// another user made (who could lead the write to any file of this user's), is refused:
// replacing it would lose it, writing through it would write what it names. False (errno
// set) when refused.
bool fileLinkedTo(const std::string& linuxPath, std::string* file)
{
    std::string path = linuxPath;
    // As many links as the kernel follows in one path.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            // A missing file is made, unless a link named it.
            if (errno == ENOENT && hops > 0)
                return false;
            *file = path;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            *file = path;
            return true;
        }
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target - 1);
        if (n <= 0 || (st.st_uid != geteuid() && st.st_uid != 0)) {
            errno = ELOOP;
            return false;
        }
        const std::string to(target, static_cast<size_t>(n));
        const size_t slash = path.find_last_of('/');
        path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
    }
    errno = ELOOP;
    return false;
}

// The umask is read, never set: setting it to learn it would race with other threads.
unsigned modeOfCreatedFile()
{
    std::string status;
    if (VqReadWholeFile("/proc/self/status", &status)) {
        const size_t at = status.find("\nUmask:");
        if (at != std::string::npos) {
            char* end = nullptr;
            const unsigned long mask = std::strtoul(status.c_str() + at + 8, &end, 8);
            if (end != status.c_str() + at + 8)
                return 0666u & ~static_cast<unsigned>(mask);
        }
    }
    // Unknown: the narrowest mode a created file could get.
    return 0600;
}

} // namespace

void VqRemoveAbandonedReplacements(const std::string& linuxPath)
{
    removeAbandonedReplacements(linuxPath);
}

VqFileReplacement::VqFileReplacement(const std::string& linuxPath, unsigned newMode) : fNewMode(newMode)
{
    if (!fileLinkedTo(linuxPath, &fTarget)) {
        SetLastError(ERROR_CANT_RESOLVE_FILENAME);
        return;
    }
    removeAbandonedReplacements(fTarget);
    std::string tmpl = fTarget + kReplacementMark + "XXXXXX";
    fFd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fFd < 0) {
        // A folder that takes no new file is told as such (denied, read-only, full), not as
        // whatever error came last.
        SetLastError(VqErrorFromErrno(errno));
        return;
    }
    fNewFile = tmpl;
    // Where the folder takes no locks the file is still replaced; a killed one's file stays.
    lockWhole(fFd);
}

VqFileReplacement::~VqFileReplacement()
{
    abandon();
}

std::string VqFileReplacement::newWindowsFile() const
{
    std::string windows;
    return ready() && VqWindowsPathOf(fNewFile, &windows) ? windows : std::string();
}

bool VqFileReplacement::write(const std::string& bytes)
{
    return ready() && writeAll(fFd, bytes.data(), bytes.size());
}

bool VqFileReplacement::extend(uint64_t bytes)
{
    if (!ready())
        return false;
    const off_t at = lseek(fFd, 0, SEEK_CUR);
    if (at < 0 || bytes > uint64_t(std::numeric_limits<off_t>::max() - at)) {
        errno = at < 0 ? errno : EFBIG;
        return false;
    }
    const off_t end = at + off_t(bytes);
    return ftruncate(fFd, end) == 0 && lseek(fFd, end, SEEK_SET) == end;
}

void VqFileReplacement::abandon()
{
    if (fFd < 0)
        return;
    const int saved = errno;
    // Removed while still locked, so that no other replacement can take it meanwhile.
    unlink(fNewFile.c_str());
    close(fFd);
    fFd = -1;
    errno = saved;
}

bool VqFileReplacement::commit()
{
    if (fFd < 0)
        return false;
    // A file that already holds these bytes is left as it is: its date and its inode stay,
    // so that a store written again unchanged shows no change.
    if (holdsSameBytes(fTarget, fFd)) {
        abandon();
        return true;
    }
    struct stat st;
    mode_t mode = lstat(fTarget.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777)
                  : fNewMode == kVqModeOfCreatedFile                      ? modeOfCreatedFile()
                                                                          : fNewMode;
    // The file stays locked until it has its name: unlocked, another replacement of the
    // target would take it for a killed one's.
    if (fchmod(fFd, mode) != 0 || fsync(fFd) != 0 || rename(fNewFile.c_str(), fTarget.c_str()) != 0) {
        abandon();
        return false;
    }
    close(fFd);
    fFd = -1;
    // Make the rename itself durable.
    std::string dir = fTarget.substr(0, fTarget.find_last_of('/') + 1);
    int dfd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

bool VqReplaceFileAtomically(const std::string& linuxPath, const std::string& bytes, unsigned newMode)
{
    VqFileReplacement replacement(linuxPath, newMode);
    if (!replacement.write(bytes)) {
        replacement.abandon();
        return false;
    }
    return replacement.commit();
}

bool VqReadWholeFile(const std::string& linuxPath, std::string* bytes)
{
    int fd = open(linuxPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t r = read(fd, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            close(fd);
            errno = error;
            return false;
        }
        if (r == 0)
            break;
        out.append(buf, static_cast<size_t>(r));
    }
    close(fd);
    *bytes = std::move(out);
    return true;
}
