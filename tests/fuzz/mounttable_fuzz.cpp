// The mount table as the drive list reads it for the user's removable volumes: whatever
// the lines hold, every volume found is mounted directly below one of the user's mount
// folders, once, under a label that names it whole.
#include "fuzz_support.h"

#include "platform/kernel/volumes.h"

#include <string>
#include <vector>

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
    return 0;
}
