// The removable volumes mounted for this user, which the drive list shows as discs: a
// volume is mounted by the desktop at /media/USER/LABEL or /run/media/USER/LABEL, its
// folder named after its label. VQ_VOLUMES names a folder that stands for those mount
// points instead: each of its sub-folders is a mounted volume of that name (mounting
// needs root, a folder does not).
#pragma once

#include <string>
#include <vector>

struct VqMountedVolume
{
    std::string mountPoint; // Linux path
    std::string label;      // Windows-1252, as the volume names itself
};

// The volumes of a mount table's text (as /proc/self/mounts writes it) mounted directly
// below one of the folders, in the table's order. A mount point's octal escapes (a blank
// is "\040") are undone; a label that Windows-1252 cannot write is left out.
std::vector<VqMountedVolume> VqVolumesOfMountTable(const std::string& table,
                                                   const std::vector<std::string>& folders);

// The volumes mounted now, by mount point: those of VQ_VOLUMES when it is set, else the
// mount table's below the user's two mount folders.
std::vector<VqMountedVolume> VqMountedVolumes();
