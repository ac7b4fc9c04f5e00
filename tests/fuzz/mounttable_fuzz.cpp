// The mount table as the drive list reads it for the user's removable volumes: whatever
// the lines hold, every volume found is mounted directly below one of the user's mount
// folders, once, under a label that names it whole. The same lines then name the folders
// of the folder that stands for the mount points: the volumes listed are those of its
// folders whose names Windows-1252 writes, by name, and nothing else.
#include "fuzz_support.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/volumes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines as folders of a scratch folder (a line holding a slash or a NUL, or naming
// "." or "..", as a file): what the volume list makes of them, against what it must.
void standInFolders(const std::string& table)
{
    namespace fs = std::filesystem;
    const std::string root = vqfuzz::scratchFolder() + "/volumes";
    std::error_code error;
    fs::remove_all(root, error);
    fs::create_directories(root);
    std::vector<VqMountedVolume> expected;
    std::istringstream lines(table);
    for (std::string name; std::getline(lines, name);) {
        const bool plain = !name.empty() && name.size() < 200 && name != "." && name != ".." &&
                           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
        if (!plain || fs::exists(root + "/" + name, error))
            continue;
        std::string label;
        if (name.size() % 3 == 0) {
            std::ofstream(root + "/" + name) << "a file";
            continue;
        }
        if (!fs::create_directory(root + "/" + name, error))
            continue;
        if (VqUtf8ToCp1252Exact(name, &label))
            expected.push_back({root + "/" + name, label});
    }
    std::sort(expected.begin(), expected.end(),
              [](const VqMountedVolume& a, const VqMountedVolume& b) { return a.mountPoint < b.mountPoint; });
    setenv("VQ_VOLUMES", (root + "/").c_str(), 1);
    const std::vector<VqMountedVolume> volumes = VqMountedVolumes();
    unsetenv("VQ_VOLUMES");
    if (volumes.size() != expected.size())
        __builtin_trap();
    for (size_t i = 0; i < volumes.size(); ++i)
        if (volumes[i].mountPoint != expected[i].mountPoint || volumes[i].label != expected[i].label)
            __builtin_trap();
}

} // namespace

VQ_FUZZ_HARNESS(mounttable)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 4096)
        return 0;
    static const std::vector<std::string> kFolders = {"/media/lecteur", "/run/media/lecteur/"};
    const std::string table(reinterpret_cast<const char*>(data), size);
    const std::vector<VqMountedVolume> volumes = VqVolumesOfMountTable(table, kFolders);
    for (size_t i = 0; i < volumes.size(); ++i) {
        const VqMountedVolume& v = volumes[i];
        bool below = false;
        for (std::string folder : kFolders) {
            if (folder.back() == '/')
                folder.pop_back();
            below = below || (v.mountPoint.compare(0, folder.size() + 1, folder + "/") == 0 &&
                              v.mountPoint.find('/', folder.size() + 1) == std::string::npos);
        }
        if (!below || v.label.empty() || v.label.find('\0') != std::string::npos ||
            v.mountPoint.find('\0') != std::string::npos || v.label == "." || v.label == "..")
            __builtin_trap();
        for (size_t j = 0; j < i; ++j)
            if (volumes[j].mountPoint == v.mountPoint)
                __builtin_trap();
    }
    standInFolders(table);
    return 0;
}
