// The mounted volumes the drive list shows as discs: which mount points count, with what
// label, and a volume seen coming and going through the drive calls.
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/volumes.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct MountCase
{
    const char* line;
    const char* mountPoint; // "" when the line is no volume of the user's
    const char* label;      // Windows-1252
};

TEST(MountedVolumes, TheMountTableGivesTheUserVolumesByTheirLabels)
{
    const std::vector<std::string> folders{"/media/claire", "/run/media/claire/"};
    const MountCase cases[] = {
        {"/dev/sr0 /media/claire/CD3VQV13 iso9660 ro,nosuid 0 0", "/media/claire/CD3VQV13", "CD3VQV13"},
        {"/dev/sdb1 /run/media/claire/CD4VQV13 vfat rw 0 0", "/run/media/claire/CD4VQV13", "CD4VQV13"},
        {"/dev/sdc1 /media/claire/Mes\\040photos vfat rw 0 0", "/media/claire/Mes photos", "Mes photos"},
        {"/dev/sdd1 /media/claire/Donn\xC3\xA9"
         "es vfat rw 0 0",
         "/media/claire/Donn\xC3\xA9"
         "es",
         "Donn\xE9"
         "es"},
        // Mounted for another person, deeper than a volume, the user's folder itself, a
        // name of a prefix, elsewhere: none is one of the user's volumes.
        {"/dev/sr1 /media/paul/CD3VQV13 iso9660 ro 0 0", "", ""},
        {"/dev/sr1 /media/claire/CD3VQV13/sub iso9660 ro 0 0", "", ""},
        {"tmpfs /media/claire tmpfs rw 0 0", "", ""},
        {"/dev/sr1 /media/claireX/CD3VQV13 iso9660 ro 0 0", "", ""},
        {"/dev/sda1 /mnt/CD3VQV13 ext4 rw 0 0", "", ""},
        {"/dev/sde1 /media/claire/\xE2\x98\x83 vfat rw 0 0", "", ""}, // no Windows-1252 name
        {"garbage", "", ""},
        // A NUL, escaped or raw, is in no path the kernel writes: it would cut the name.
        {"/dev/sdf1 /media/claire/CD3\\000VQV13 vfat rw 0 0", "", ""},
    };
    for (const MountCase& c : cases) {
        const std::vector<VqMountedVolume> volumes = VqVolumesOfMountTable(c.line, folders);
        if (!*c.mountPoint) {
            EXPECT_TRUE(volumes.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(volumes.size(), 1u) << c.line;
        EXPECT_EQ(volumes[0].mountPoint, c.mountPoint) << c.line;
        EXPECT_EQ(volumes[0].label, c.label) << c.line;
    }
    const std::string twice = "/dev/sr0 /media/claire/CD3VQV13 iso9660 ro 0 0\n"
                              "/dev/sr0 /media/claire/CD3VQV13 iso9660 ro 0 0\n";
    EXPECT_EQ(VqVolumesOfMountTable(twice, folders).size(), 1u) << "one volume mounted twice at one place";
    const char rawLine[] = "/dev/sdf1 /media/claire/CD3\0VQV13 vfat rw 0 0";
    const std::string raw(rawLine, sizeof rawLine - 1);
    EXPECT_TRUE(VqVolumesOfMountTable(raw, folders).empty()) << "a raw NUL in the mount point";
}

// The letter of the drive whose volume has that name, 0 when none has.
char letterOfVolume(const char* name)
{
    char list[256];
    const DWORD n = GetLogicalDriveStringsA(sizeof list, list);
    for (const char* root = list; root < list + n && *root; root += 4) {
        char volume[64] = {};
        if (GetVolumeInformationA(root, volume, sizeof volume, nullptr, nullptr, nullptr, nullptr, 0) &&
            std::string(volume) == name)
            return root[0];
    }
    return 0;
}

TEST(MountedVolumes, AVolumeMountedLaterIsADiscDriveUntilItGoes)
{
    vqtest::TempDir mounts;
    setenv("VQ_VOLUMES", mounts.path().c_str(), 1);
    EXPECT_EQ(letterOfVolume("CD3VQV13"), 0);
    mounts.write("CD3VQV13/vq3.sgn", "");
    const char letter = letterOfVolume("CD3VQV13");
    ASSERT_NE(letter, 0) << "a volume mounted while the program runs is seen at the next listing";
    const std::string root = std::string(1, letter) + ":\\";
    EXPECT_EQ(GetDriveTypeA(root.c_str()), static_cast<UINT>(DRIVE_CDROM));
    EXPECT_NE(GetFileAttributesA((root + "VQ3.SGN").c_str()), INVALID_FILE_ATTRIBUTES);
    mounts.write("CD4VQV13/vq4.sgn", "");
    EXPECT_EQ(letterOfVolume("CD3VQV13"), letter) << "a volume keeps its letter while it stays";
    EXPECT_NE(letterOfVolume("CD4VQV13"), letter);
    unlink((mounts.path() + "/CD3VQV13/vq3.sgn").c_str());
    rmdir((mounts.path() + "/CD3VQV13").c_str());
    EXPECT_EQ(letterOfVolume("CD3VQV13"), 0) << "an unmounted volume leaves the drive list";
    EXPECT_EQ(GetFileAttributesA((root + "vq3.sgn").c_str()), INVALID_FILE_ATTRIBUTES);
    unlink((mounts.path() + "/CD4VQV13/vq4.sgn").c_str());
    rmdir((mounts.path() + "/CD4VQV13").c_str());
    EXPECT_EQ(letterOfVolume("CD4VQV13"), 0);
    unsetenv("VQ_VOLUMES");
}

// Each disc has a serial number of its own, as Windows gives each one: another disc mounted
// in the place of the first (its label the same) has another, the same disc the same one at
// every asking, also once written into.
TEST(MountedVolumes, AnotherDiscOfTheSameLabelHasAnotherSerialNumber)
{
    vqtest::TempDir mounts;
    setenv("VQ_VOLUMES", mounts.path().c_str(), 1);
    mounts.write("CD3VQV13/vq3.sgn", "");
    mounts.write("other/vq3.sgn", "");
    const auto serialOf = [](const char* label) {
        const std::string root = std::string(1, letterOfVolume(label)) + ":\\";
        DWORD serial = 0;
        EXPECT_TRUE(GetVolumeInformationA(root.c_str(), nullptr, 0, &serial, nullptr, nullptr, nullptr, 0));
        return serial;
    };
    const DWORD first = serialOf("CD3VQV13");
    EXPECT_EQ(serialOf("CD3VQV13"), first);
    // A volume that can be written keeps its serial number when a file is written into it,
    // which changes the time of its root.
    mounts.write("CD3VQV13/copie.txt", "");
    const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (mounts.path() + "/CD3VQV13").c_str(), later, 0), 0);
    EXPECT_EQ(serialOf("CD3VQV13"), first) << "the same disc, written into";
    ASSERT_EQ(rename((mounts.path() + "/CD3VQV13").c_str(), (mounts.path() + ".first").c_str()), 0);
    ASSERT_EQ(rename((mounts.path() + "/other").c_str(), (mounts.path() + "/CD3VQV13").c_str()), 0);
    EXPECT_NE(serialOf("CD3VQV13"), first) << "the disc put in its place";
    std::filesystem::remove_all(mounts.path() + ".first");
    unsetenv("VQ_VOLUMES");
}

} // namespace
