/*
 * Lists the volumes mounted for the user, from one of two sources: the sub-folders of the folder
 * VQ_VOLUMES names, or the mount table's text, filtered to mount points directly below the user's
 * two mount folders. Both ways keep a volume only when its folder name converts exactly to
 * Windows-1252, and both end in one sort by path. The parsing of the table touches no file, so it
 * can be run on any text.
 */
#include "platform/kernel/volumes.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/paths.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// The mount table writes a blank, a tab, a line end and a backslash of a path as "\040",
// "\011", "\012" and "\134".
std::string unescapeMountField(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // The first digit goes no higher than 3, so the value fits a byte: "\040" is 0*64 + 4*8 +
        // 0 = 32, a blank. Decoded bytes are not looked at again, so "\134040" becomes the text
        // "\040" and not a blank.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += field[i];
    }
    return out;
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The label of a mount point directly below the folder, "" when it is not one.
std::string labelBelow(const std::string& mountPoint, const std::string& folder)
{
    const std::string base = withoutTrailingSlash(folder);
    // The character after the base must be a slash: below "/media/ann", "/media/ann/DISC" gives
    // "DISC", while "/media/anna/DISC" gives nothing. A deeper mount such as "/media/ann/DISC/sub"
    // fails the slash test further down.
    if (base.empty() || mountPoint.size() <= base.size() + 1 ||
        mountPoint.compare(0, base.size(), base) != 0 || mountPoint[base.size()] != '/')
        return "";
    const std::string name = mountPoint.substr(base.size() + 1);
    return name.find('/') == std::string::npos && name != "." && name != ".." ? name : "";
}

std::string userName()
{
    if (const passwd* pw = getpwuid(geteuid()))
        if (pw->pw_name && *pw->pw_name)
            return pw->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

} // namespace

std::vector<VqMountedVolume> VqVolumesOfMountTable(const std::string& table,
                                                   const std::vector<std::string>& folders)
{
    std::vector<VqMountedVolume> volumes;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        if (!(fields >> device >> mountPoint))
            continue;
        // Undone only after the line is split, since a decoded blank would otherwise end the field
        // early.
        mountPoint = withoutTrailingSlash(unescapeMountField(mountPoint));
        // The kernel writes no NUL, raw or escaped: a path holding one names no folder, and
        // its label would be cut short in the drive list.
        if (mountPoint.find('\0') != std::string::npos)
            continue;
        for (const std::string& folder : folders) {
            const std::string name = labelBelow(mountPoint, folder);
            std::string label;
            if (name.empty() || !VqUtf8ToCp1252Exact(name, &label))
                continue;
            // A volume mounted twice at one place is one volume.
            const bool known = std::any_of(volumes.begin(), volumes.end(), [&](const VqMountedVolume& v) {
                return v.mountPoint == mountPoint;
            });
            if (!known)
                volumes.push_back({mountPoint, label});
            // The first folder that yields a label settles the line, also when the volume was
            // already known.
            break;
        }
    }
    return volumes;
}

std::vector<VqMountedVolume> VqMountedVolumes()
{
    std::vector<VqMountedVolume> volumes;
    // An empty or relative value counts as unset. An absolute one that cannot be opened gives an
    // empty list, with no return to the mount table.
    if (const char* root = std::getenv("VQ_VOLUMES"); root && *root == '/') {
        const std::string folder = withoutTrailingSlash(root);
        if (DIR* dir = opendir(folder.c_str())) {
            while (dirent* e = readdir(dir)) {
                const std::string name = e->d_name;
                std::string label;
                struct stat st;
                const std::string path = folder + "/" + name;
                // stat follows links, so a link to a folder counts as a volume.
                if (name == "." || name == ".." || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
                    !VqUtf8ToCp1252Exact(name, &label))
                    continue;
                volumes.push_back({path, label});
            }
            closedir(dir);
        }
    } else {
        std::string table;
        const std::string user = userName();
        // Without a user name the folder would be "/media/" itself, and volumes mounted straight
        // below it would be listed.
        if (!user.empty() && VqReadWholeFile("/proc/self/mounts", &table))
            volumes = VqVolumesOfMountTable(table, {"/media/" + user, "/run/media/" + user});
    }
    // readdir promises no order, and the table has its own; sorting gives callers one order for
    // both.
    std::sort(volumes.begin(), volumes.end(),
              [](const VqMountedVolume& a, const VqMountedVolume& b) { return a.mountPoint < b.mountPoint; });
    return volumes;
}
