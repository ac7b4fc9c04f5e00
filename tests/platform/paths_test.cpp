// Windows paths against Linux paths: normal form, drives, case-insensitive lookup and the
// Windows-1252 edge.
#include "platform/kernel/codepage.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/kernel_handle.h"
#include "platform/kernel/paths.h"
#include "support/isolated_home.h"
#include "support/persons_rights.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Restores the current folder a test changes.
class CurrentFolderGuard
{
public:
    CurrentFolderGuard() : fSaved(VqCurrentFolder()) {}
    ~CurrentFolderGuard() { VqSetCurrentFolder(fSaved.c_str()); }

private:
    std::string fSaved;
};

struct FullPathCase
{
    const char* input;
    const char* expected;
};

TEST(PathsFullWindowsPath, ResolvesAgainstTheCurrentFolder)
{
    vqtest::TempDir dir;
    mkdir((dir.path() + "/work").c_str(), 0700);
    std::string cur = vqtest::windowsPath(dir.path() + "/work"); // Z:\tmp\vqtest-x\work
    std::string parent = vqtest::windowsPath(dir.path());
    CurrentFolderGuard guard;
    ASSERT_TRUE(VqSetCurrentFolder(cur.c_str()));
    ASSERT_EQ(VqCurrentFolder(), cur);

    // Expected forms are those Windows documents for GetFullPathName.
    const FullPathCase cases[] = {
        {"a\\b", "<cur>\\a\\b"},
        {"a/b/", "<cur>\\a\\b\\"},
        {".", "<cur>"},
        {"..\\c", "<parent>\\c"},
        {"\\y", "Z:\\y"},
        {"/y//z", "Z:\\y\\z"},
        {"Z:", "<cur>"},
        {"D:foo", "D:\\foo"},
        {"C:/data//sub/", "C:\\data\\sub\\"},
        {"C:\\data\\.\\sub\\..\\x", "C:\\data\\x"},
        {"C:\\..\\..", "C:\\"},
        {"c:\\", "C:\\"},
        {"\\\\srv\\share\\a\\..\\b", "\\\\srv\\share\\b"},
        {"Z:sub\\..\\x\\", "<cur>\\x\\"},
        {"\\", "Z:\\"},
        {"C:\\a\\..\\", "C:\\"},
        {"..\\..\\..\\..\\..\\..\\..\\..", "Z:\\"},
    };
    for (const FullPathCase& c : cases) {
        std::string expected = c.expected;
        for (auto [tag, value] : {std::pair<std::string, std::string>{"<cur>", cur}, {"<parent>", parent}}) {
            size_t at = expected.find(tag);
            if (at != std::string::npos)
                expected.replace(at, tag.size(), value);
        }
        std::string full;
        ASSERT_TRUE(VqFullWindowsPath(c.input, &full)) << c.input;
        EXPECT_EQ(full, expected) << c.input;
    }
    std::string none;
    EXPECT_FALSE(VqFullWindowsPath("", &none));
    EXPECT_FALSE(VqFullWindowsPath(nullptr, &none));
}

TEST(PathsFullWindowsPath, GetFullPathNameReportsTheSizeItNeeds)
{
    char small[4];
    std::string full;
    ASSERT_TRUE(VqFullWindowsPath("Z:\\abc\\def", &full));
    EXPECT_EQ(GetFullPathNameA("Z:\\abc\\def", sizeof small, small, nullptr), full.size() + 1);
    char buf[MAX_PATH];
    char* filePart = nullptr;
    EXPECT_EQ(GetFullPathNameA("Z:\\abc\\def", sizeof buf, buf, &filePart), full.size());
    EXPECT_STREQ(buf, "Z:\\abc\\def");
    ASSERT_NE(filePart, nullptr);
    EXPECT_STREQ(filePart, "def");
}

TEST(PathsLinuxPath, FindsExistingNamesRegardlessOfCase)
{
    vqtest::TempDir dir;
    // "Été" in UTF-8 on disk; the system writes it in Windows-1252.
    dir.write("Dossier/Fichier.TXT", "x");
    dir.write("Dossier/\xC3\x89t\xC3\xA9.txt", "y");
    ASSERT_EQ(symlink("Dossier", (dir.path() + "/Lien").c_str()), 0);
    std::string root = vqtest::windowsPath(dir.path());
    struct Case
    {
        std::string windows;
        std::string linux;
    } cases[] = {
        {root + "\\DOSSIER\\fichier.txt", dir.path() + "/Dossier/Fichier.TXT"},
        {root + "/dossier/FICHIER.txt", dir.path() + "/Dossier/Fichier.TXT"},
        {root + "\\dossier\\\xC9T\xC9.TXT", dir.path() + "/Dossier/\xC3\x89t\xC3\xA9.txt"},
        // The first missing component and those after it keep their spelling.
        {root + "\\DOSSIER\\Neuf\\Sous", dir.path() + "/Dossier/Neuf/Sous"},
        {root + "\\dossier\\..\\DOSSIER\\.\\Fichier.txt", dir.path() + "/Dossier/Fichier.TXT"},
        // Written as on disk, in part or whole, through a link or not.
        {root + "\\Dossier\\Fichier.TXT", dir.path() + "/Dossier/Fichier.TXT"},
        {root + "\\Dossier\\fichier.txt", dir.path() + "/Dossier/Fichier.TXT"},
        {root + "\\Dossier\\neuf.txt", dir.path() + "/Dossier/neuf.txt"},
        {root + "\\dossier\\neuf.txt", dir.path() + "/Dossier/neuf.txt"},
        {root + "\\Lien\\FICHIER.txt", dir.path() + "/Lien/Fichier.TXT"},
        {root + "\\lien\\Fichier.TXT", dir.path() + "/Lien/Fichier.TXT"},
        {root + "\\Dossier\\Fichier.TXT\\Sous", dir.path() + "/Dossier/Fichier.TXT/Sous"},
    };
    for (const Case& c : cases) {
        std::string lp;
        ASSERT_TRUE(VqLinuxPathOf(c.windows.c_str(), &lp)) << c.windows;
        EXPECT_EQ(lp, c.linux) << c.windows;
    }
}

TEST(PathsLinuxPath, RefusesUncNamesAndUnmappedDrives)
{
    std::string lp;
    SetLastError(0);
    EXPECT_FALSE(VqLinuxPathOf("\\\\server\\share\\f.txt", &lp));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_NETPATH));
    EXPECT_FALSE(VqLinuxPathOf("Q:\\f.txt", &lp));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesA("Q:\\f.txt"), INVALID_FILE_ATTRIBUTES);
}

TEST(PathsDrives, MappedDiscHasItsLetterVolumeAndType)
{
    vqtest::TempDir disc;
    disc.write("DATA/vq.gen", "gen");
    ASSERT_TRUE(VqMapDrive('D', disc.path(), "VASTORIA_1", DRIVE_CDROM));
    std::string lp;
    ASSERT_TRUE(VqLinuxPathOf("d:\\data\\VQ.GEN", &lp));
    EXPECT_EQ(lp, disc.path() + "/DATA/vq.gen");
    EXPECT_EQ(vqtest::windowsPath(disc.path() + "/DATA"), "D:\\DATA");
    EXPECT_EQ(vqtest::windowsPath(disc.path()), "D:\\");

    char drives[128];
    DWORD n = GetLogicalDriveStringsA(sizeof drives, drives);
    std::string list(drives, n);
    EXPECT_NE(list.find(std::string("D:\\\0", 4)), std::string::npos);
    EXPECT_NE(list.find(std::string("Z:\\\0", 4)), std::string::npos);
    EXPECT_EQ(drives[n], '\0');
    EXPECT_TRUE(GetLogicalDrives() & (1u << 3));
    EXPECT_EQ(GetLogicalDriveStringsA(3, drives), n + 1) << "a short buffer is told the size it needs";

    EXPECT_EQ(GetDriveTypeA("D:\\"), static_cast<UINT>(DRIVE_CDROM));
    EXPECT_EQ(GetDriveTypeA("Z:\\"), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_EQ(GetDriveTypeA("Q:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
    char volume[32], fs[16];
    DWORD serial = 0;
    ASSERT_TRUE(
        GetVolumeInformationA("D:\\", volume, sizeof volume, &serial, nullptr, nullptr, fs, sizeof fs));
    EXPECT_STREQ(volume, "VASTORIA_1");
    EXPECT_STREQ(fs, "CDFS");
    char tiny[4];
    EXPECT_FALSE(GetVolumeInformationA("D:\\", tiny, sizeof tiny, nullptr, nullptr, nullptr, nullptr, 0));

    ASSERT_TRUE(VqMapDrive('D', "", "", 0));
    EXPECT_EQ(GetDriveTypeA("D:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
    EXPECT_FALSE(VqMapDrive('Z', disc.path(), "", DRIVE_FIXED)) << "Z: stays the Linux root";
}

TEST(PathsDrives, MappingsComeFromTheConfigurationFile)
{
    // A fresh process reads drives.ini once; here the parser is checked through a child.
    vqtest::IsolatedHome home;
    vqtest::TempDir disc;
    home.dir().write("config/vastoria/drives.ini",
                     "[E]\r\nFolder=" + disc.path() + "\r\nVolume=VQ_DVD\r\nType=cdrom\r\n");
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    std::string cmd = "VQ_DRIVES= '" + std::string(self) +
                      "' --gtest_filter=PathsDrivesChild.* --gtest_also_run_disabled_tests >/dev/null 2>&1";
    setenv("VQ_EXPECT_DISC", disc.path().c_str(), 1);
    EXPECT_EQ(system(cmd.c_str()), 0);
    unsetenv("VQ_EXPECT_DISC");
}

TEST(PathsDrivesChild, DISABLED_ReadsDrivesIni)
{
    const char* expect = std::getenv("VQ_EXPECT_DISC");
    ASSERT_NE(expect, nullptr);
    VqDriveMapping d;
    ASSERT_TRUE(VqFindDrive('E', &d));
    EXPECT_EQ(d.linuxRoot, expect);
    EXPECT_EQ(d.volumeName, "VQ_DVD");
    EXPECT_EQ(d.type, static_cast<UINT>(DRIVE_CDROM));
}

TEST(PathsCodepage, RefusesWhatWindows1252CannotHold)
{
    std::string out = "untouched";
    EXPECT_FALSE(VqUtf8ToCp1252Exact("\xE2\x82", &out)) << "cut sequence";
    EXPECT_FALSE(VqUtf8ToCp1252Exact("\xC0\x80", &out)) << "over-long form";
    EXPECT_FALSE(VqUtf8ToCp1252Exact("\xD0\x96", &out)) << "Cyrillic";
    EXPECT_FALSE(VqUtf8ToCp1252Exact("\xF0\x9F\x98\x80", &out)) << "emoji";
    EXPECT_EQ(out, "untouched");
    ASSERT_TRUE(VqUtf8ToCp1252Exact("\xE2\x82\xAC", &out));
    EXPECT_EQ(out, "\x80");
}

TEST(PathsCodepage, FoldsTheAccentedCapitals)
{
    EXPECT_TRUE(VqAnsiEqualNoCase("\xC9T\xC9 \x8C\x8A", "\xE9t\xE9 \x9C\x9A"));
    EXPECT_FALSE(VqAnsiEqualNoCase("\xD7", "\xF7")) << "multiplication and division signs are no pair";
    EXPECT_EQ(VqAnsiFoldCase(0x9F), 0xFF);
}

TEST(PathsPrivateFolder, IsMadePrivateAndRefusedWhenNotOurs)
{
    vqtest::IsolatedHome home;
    std::string priv = VqPrivateFolder();
    ASSERT_EQ(priv, home.privateFolder());
    struct stat st;
    ASSERT_EQ(stat(priv.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    chmod(priv.c_str(), 0755);
    ASSERT_EQ(VqPrivateFolder(), priv);
    ASSERT_EQ(stat(priv.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "a wider mode is narrowed";

    // A link where the folder should be is refused, never followed.
    vqtest::TempDir elsewhere;
    rmdir(priv.c_str());
    ASSERT_EQ(symlink(elsewhere.path().c_str(), priv.c_str()), 0);
    EXPECT_EQ(VqPrivateFolder(), "");
    char buf[MAX_PATH];
    EXPECT_EQ(GetTempPathA(sizeof buf, buf), 0u);
}

// The search engine names its result lists inside a query text of 127 characters that reads
// "(", "@" or "=" as its own: the temporary folder must have a short, plain Windows form.
TEST(PathsPrivateFolder, AFolderTheEngineCannotNameGetsADriveOfItsOwn)
{
    vqtest::IsolatedHome home;
    const DWORD drivesBefore = GetLogicalDrives();
    const struct
    {
        std::string below; // the folder holding the state folder, under the home (the last
                           // has no Windows-1252 form at all)
        bool ownDrive;
    } cases[] = {
        {"plain", false}, {"jean@corp", true},           {"Disque (2)", true},
        {"a=b", true},    {std::string(110, 'p'), true}, {"\xD0\x96", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        const std::string state = home.home() + "/" + c.below + "/state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        const std::string priv = VqPrivateFolder();
        ASSERT_EQ(priv, state + "/vastoria");
        char tmp[MAX_PATH];
        const DWORD n = GetTempPathA(sizeof tmp, tmp);
        ASSERT_GT(n, 0u);
        const std::string folder(tmp, n);
        if (c.ownDrive) {
            ASSERT_EQ(folder.size(), 3u);
            EXPECT_TRUE(folder[0] >= 'D' && folder[0] <= 'Y' && folder.substr(1) == ":\\");
            EXPECT_EQ(GetDriveTypeA(folder.c_str()), static_cast<UINT>(DRIVE_FIXED));
        } else {
            EXPECT_EQ(folder.substr(0, 3), "Z:\\");
            EXPECT_EQ(folder, vqtest::windowsPath(priv) + "\\");
        }
        // Every path of the folder takes that form, and each maps back to the folder.
        EXPECT_EQ(vqtest::windowsPath(priv + "/vq.log"), folder + "vq.log");
        std::string lp;
        ASSERT_TRUE(VqLinuxPathOf((folder + "JQ1.TMP").c_str(), &lp));
        EXPECT_EQ(lp, priv + "/JQ1.TMP");
        // A temporary file made there is the private folder's own.
        char name[MAX_PATH];
        ASSERT_NE(GetTempFileNameA(tmp, "JQ", 0, name), 0u);
        ASSERT_TRUE(VqLinuxPathOf(name, &lp));
        EXPECT_EQ(lp.compare(0, priv.size() + 1, priv + "/"), 0) << lp;
        struct stat st;
        ASSERT_EQ(lstat(lp.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_TRUE(VqDeletePrivateFileA(name));
    }
    // A plain folder again: the drive has gone, and no letter was used up on the way.
    setenv("XDG_STATE_HOME", (home.home() + "/state").c_str(), 1);
    char tmp[MAX_PATH];
    ASSERT_GT(GetTempPathA(sizeof tmp, tmp), 0u);
    EXPECT_EQ(std::string(tmp), vqtest::windowsPath(home.privateFolder()) + "\\");
    EXPECT_EQ(GetLogicalDrives(), drivesBefore);

    // The highest free letter: a disc mapped on Y: keeps it, and one mapped later over the
    // folder's letter takes it from the folder, which gets another.
    vqtest::TempDir disc;
    ASSERT_TRUE(VqMapDrive('Y', disc.path(), "DISC", DRIVE_CDROM));
    const std::string odd = home.home() + "/jean@corp/state";
    setenv("XDG_STATE_HOME", odd.c_str(), 1);
    ASSERT_EQ(VqPrivateFolder(), odd + "/vastoria");
    ASSERT_GT(GetTempPathA(sizeof tmp, tmp), 0u);
    EXPECT_EQ(std::string(tmp), "X:\\");
    ASSERT_TRUE(VqMapDrive('X', disc.path(), "DISC2", DRIVE_CDROM));
    ASSERT_GT(GetTempPathA(sizeof tmp, tmp), 0u);
    EXPECT_EQ(std::string(tmp), "W:\\");
    VqMapDrive('X', "", "", 0);
    VqMapDrive('Y', "", "", 0);
    setenv("XDG_STATE_HOME", (home.home() + "/state").c_str(), 1);
    ASSERT_GT(GetTempPathA(sizeof tmp, tmp), 0u);
    EXPECT_EQ(GetLogicalDrives(), drivesBefore);
}

TEST(PathsAtomicReplace, LeavesTheOldFileWhenTheFolderRefuses)
{
    vqtest::TempDir dir;
    std::string file = dir.write("settings.ini", "old");
    ASSERT_TRUE(VqReplaceFileAtomically(file, "new", 0600));
    EXPECT_EQ(vqtest::TempDir::read(file), "new");
    chmod(dir.path().c_str(), 0500);
    bool replaced = VqReplaceFileAtomically(file, "newer", 0600);
    chmod(dir.path().c_str(), 0700);
    if (geteuid() != 0) {
        EXPECT_FALSE(replaced);
        EXPECT_EQ(vqtest::TempDir::read(file), "new");
    }
}

using vqtest::namesIn;

// The file opened and locked whole, as a replacement's writer holds its new file; -1 when
// it cannot be.
int heldAsAWriterHoldsIt(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fd >= 0 && fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A replacement killed half-way (here by the file size limit, which stops the writer with
// SIGXFSZ) leaves its new file beside the old one; the next replacement takes it away,
// unless a writer still holds it.
TEST(PathsAtomicReplace, AKilledReplacementsFileGoesWithTheNextOne)
{
    vqtest::TempDir dir;
    const std::string file = dir.write("settings.ini", "old");
    const std::string neighbour = dir.write("settings.ini.backup", "mine");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit none = {0, 0}, small = {4096, 4096};
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_DFL);
        VqReplaceFileAtomically(file, std::string(1 << 20, 'z'), 0600);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(vqtest::TempDir::read(file), "old");
    std::vector<std::string> names = namesIn(dir.path());
    ASSERT_EQ(names.size(), 3u);
    const std::string left = names[2];
    ASSERT_EQ(left.rfind("settings.ini.", 0), 0u);
    ASSERT_NE(left, "settings.ini.backup");

    // Held as a running writer holds its file, it stays.
    const int held = heldAsAWriterHoldsIt(dir.file(left));
    ASSERT_GE(held, 0);
    ASSERT_TRUE(VqReplaceFileAtomically(file, "new", 0600));
    EXPECT_EQ(namesIn(dir.path()), names);
    close(held);

    ASSERT_TRUE(VqReplaceFileAtomically(file, "newer", 0600));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"settings.ini", "settings.ini.backup"}));
    EXPECT_EQ(vqtest::TempDir::read(file), "newer");
    EXPECT_EQ(vqtest::TempDir::read(neighbour), "mine");
}

// A killed replacement's file (unlocked, its writer gone) goes with the next replacement in
// its folder, of whatever file: the print's settings, saved once in a while, kept theirs
// for good where the start replaced the install keys beside them. Names of another shape
// stay, and so does the file of a writer still at work.
TEST(PathsAtomicReplace, AKilledReplacementsFileGoesWithTheNextOneInItsFolder)
{
    struct Case
    {
        const char* name;
        bool taken;
    };
    const Case cases[] = {
        {"print.prf.~vqAbC123", true},   {"export.prf.~vq0zZ9aa", true}, {"notes.not.~vqABC12", false},
        {"notes.not.~vqABC1234", false}, {"notes.not.~vqAB-12_", false}, {".~vqABC123", false},
        {"print.prf.vqAbC123", false},
    };
    vqtest::TempDir dir;
    const std::string keys = dir.write("infov13.ini", "ValidQuit=1");
    for (const Case& c : cases)
        dir.write(c.name, "half");
    const std::string held = dir.write("vqnote.v13.~vqHeld00", "being written");
    const int writer = heldAsAWriterHoldsIt(held);
    ASSERT_GE(writer, 0);

    ASSERT_TRUE(VqReplaceFileAtomically(keys, "ValidQuit=0", 0600));
    close(writer);
    for (const Case& c : cases)
        EXPECT_EQ(access(dir.file(c.name).c_str(), F_OK) != 0, c.taken) << c.name;
    EXPECT_EQ(access(held.c_str(), F_OK), 0) << "a writer's file";
    EXPECT_EQ(vqtest::TempDir::read(keys), "ValidQuit=0");
}

// A replacement that brings the bytes the file already holds leaves the file as it is (its
// inode and its date), one that differs by a byte or by its length replaces it.
TEST(PathsAtomicReplace, TheSameBytesLeaveTheFileAsItIs)
{
    struct Case
    {
        const char* what;
        std::string old, bytes;
        bool replaced;
    };
    const std::string big(100000, 'x');
    const Case cases[] = {
        {"same bytes", "a=1\r\nb=2\r\n", "a=1\r\nb=2\r\n", false},
        {"same large file", big, big, false},
        {"empty again", "", "", false},
        {"one byte other", "a=1\r\n", "a=2\r\n", true},
        {"a byte more", "a=1", "a=1\n", true},
        {"other at the end of a large file", big, big.substr(0, big.size() - 1) + "y", true},
        {"emptied", "a=1", "", true},
    };
    vqtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir.write("store.v13", c.old);
        // Held open so that a replacement cannot reuse the old inode.
        const int old = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(old, 0);
        struct stat before = {}, after = {};
        ASSERT_EQ(fstat(old, &before), 0);
        ASSERT_TRUE(VqReplaceFileAtomically(file, c.bytes, 0600));
        ASSERT_EQ(stat(file.c_str(), &after), 0);
        close(old);
        EXPECT_EQ(vqtest::TempDir::read(file), c.bytes);
        EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"store.v13"}) << "nothing left beside it";
    }
}

mode_t modeOf(const std::string& file)
{
    struct stat st = {};
    return stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The replaced file keeps its mode; a new one gets the mode asked, or with
// kVqModeOfCreatedFile the one open() would give it under the umask.
TEST(PathsAtomicReplace, TheFileKeepsItsModeAndANewOneGetsTheModeAsked)
{
    struct Case
    {
        const char* what;
        int oldMode; // -1: no file before
        unsigned newMode;
        mode_t umaskValue;
        mode_t expected;
    };
    const Case cases[] = {
        {"owner-only file", 0600, 0644, 022, 0600},
        {"group-readable file", 0640, 0600, 077, 0640},
        {"new file, owner-only", -1, 0600, 0, 0600},
        {"new file, mode asked", -1, 0644, 077, 0644},
        {"new file as created, umask 022", -1, kVqModeOfCreatedFile, 022, 0644},
        {"new file as created, umask 077", -1, kVqModeOfCreatedFile, 077, 0600},
        {"new file as created, umask 027", -1, kVqModeOfCreatedFile, 027, 0640},
    };
    vqtest::TempDir dir;
    const std::string file = dir.file("compte.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(file.c_str());
        if (c.oldMode >= 0) {
            dir.write("compte.ini", "old");
            ASSERT_EQ(chmod(file.c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        const mode_t saved = umask(c.umaskValue);
        const bool replaced = VqReplaceFileAtomically(file, "new", c.newMode);
        umask(saved);
        ASSERT_TRUE(replaced);
        EXPECT_EQ(vqtest::TempDir::read(file), "new");
        EXPECT_EQ(modeOf(file), c.expected);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"compte.ini"});
    }
}

// A file the person keeps elsewhere through a link (a dotfile) stays a link: the file it
// leads to is replaced in its own folder and keeps its mode. A link that leads to no file,
// or that another user made, and a linked file whose folder takes no new file are refused
// with their own error, and leave the link, the file and both folders as they were.
TEST(PathsAtomicReplace, ALinkedFileIsReplacedWhereTheLinkLeads)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links; // link, what it holds ("@": the other folder)
        bool replaced;
        DWORD error;
        bool othersLink = false;
        bool readOnlyFolder = false;
    };
    const Case cases[] = {
        {"absolute link", {{"notes.ini", "@/real.ini"}}, true, 0},
        {"relative link", {{"notes.ini", "../elsewhere/real.ini"}}, true, 0},
        {"a link to a link", {{"notes.ini", "mid.ini"}, {"mid.ini", "@/real.ini"}}, true, 0},
        {"a dangling link", {{"notes.ini", "@/absent.ini"}}, false, ERROR_CANT_RESOLVE_FILENAME},
        {"a loop of links",
         {{"notes.ini", "mid.ini"}, {"mid.ini", "notes.ini"}},
         false,
         ERROR_CANT_RESOLVE_FILENAME},
        {"another user's link", {{"notes.ini", "@/real.ini"}}, false, ERROR_CANT_RESOLVE_FILENAME, true},
        {"a file in a read-only folder",
         {{"notes.ini", "@/real.ini"}},
         false,
         ERROR_ACCESS_DENIED,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vqtest::TempDir dir;
        const std::string here = dir.path() + "/here", elsewhere = dir.path() + "/elsewhere";
        ASSERT_EQ(mkdir(here.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
        const std::string real = elsewhere + "/real.ini";
        {
            std::ofstream(real) << "old";
        }
        ASSERT_EQ(chmod(real.c_str(), 0640), 0);
        for (const auto& [link, to] : c.links) {
            std::string held = to;
            if (held[0] == '@')
                held = elsewhere + held.substr(1);
            ASSERT_EQ(symlink(held.c_str(), (here + "/" + link).c_str()), 0);
        }
        const std::string file = here + "/notes.ini";
        if (c.othersLink)
            ASSERT_EQ(lchown(file.c_str(), 65534, 65534), 0);
        const std::vector<std::string> hereBefore = namesIn(here);
        bool replaced = false;
        DWORD error = 0;
        {
            vqtest::PersonsRights person;
            if (c.readOnlyFolder)
                ASSERT_EQ(chmod(elsewhere.c_str(), 0500), 0);
            SetLastError(0);
            replaced = VqReplaceFileAtomically(file, "new");
            error = GetLastError();
            chmod(elsewhere.c_str(), 0700);
        }
        EXPECT_EQ(replaced, c.replaced);
        if (!c.replaced)
            EXPECT_EQ(error, c.error);
        struct stat st;
        ASSERT_EQ(lstat(file.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "still a link";
        EXPECT_EQ(vqtest::TempDir::read(real), c.replaced ? "new" : "old");
        EXPECT_EQ(modeOf(real), 0640u);
        EXPECT_EQ(namesIn(here), hereBefore) << "nothing left beside the link";
        EXPECT_EQ(namesIn(elsewhere), std::vector<std::string>{"real.ini"}) << "nothing left beside the file";
    }
}

// A replacement written by its writer: its new file is owner-only and locked while it
// lives, taken away when dropped uncommitted, and in the target's place once committed.
TEST(PathsAtomicReplace, AReplacementWrittenByNameIsLockedUntilItEnds)
{
    vqtest::TempDir dir;
    const std::string file = dir.write("notes.ini", "old");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    {
        VqFileReplacement dropped(file);
        ASSERT_TRUE(dropped.ready());
        EXPECT_EQ(modeOf(dropped.newFile()), 0600u);
        const int other = open(dropped.newFile().c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        EXPECT_NE(fcntl(other, F_OFD_SETLK, &whole), 0) << "held by the replacement";
        close(other);
        // Another replacement of the file meanwhile leaves it alone.
        ASSERT_TRUE(VqReplaceFileAtomically(file, "meanwhile"));
        EXPECT_EQ(namesIn(dir.path()).size(), 2u);
    }
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"notes.ini"});
    EXPECT_EQ(vqtest::TempDir::read(file), "meanwhile");

    VqFileReplacement replacement(file);
    ASSERT_TRUE(replacement.ready());
    // The writer opens the new file by its Windows name, as the file layer does.
    const std::string windows = replacement.newWindowsFile();
    ASSERT_FALSE(windows.empty());
    HANDLE h = CreateFileA(windows.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "by name", 7, &written, nullptr));
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_EQ(vqtest::TempDir::read(file), "meanwhile") << "untouched until committed";
    ASSERT_TRUE(replacement.commit());
    EXPECT_EQ(vqtest::TempDir::read(file), "by name");
    EXPECT_EQ(modeOf(file), 0640u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"notes.ini"});
    EXPECT_FALSE(replacement.commit()) << "a replacement is committed once";
}

// A newcomer's TMPDIR that names a missing folder, a file or a full file system: the
// libraries could make no temporary file there (the browser engine's script filter went
// uncompiled), so it is dropped and they use the system's, as is one another user may
// change; a folder that can be written and is safe is kept as given.
TEST(PathsTemporaryFolder, ATemporaryFolderTheLibrariesCannotUseIsDropped)
{
    vqtest::IsolatedHome home;
    const std::string file = home.home() + "/plain";
    std::ofstream(file) << "x";
    const std::string usable = home.home() + "/tmp";
    ASSERT_EQ(mkdir(usable.c_str(), 0700), 0);
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    const auto folder = [&](const char* name, mode_t mode) {
        const std::string path = home.home() + "/" + name;
        EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        return path;
    };
    const std::string openToAll = folder("open", 0777), group = folder("group", 0770),
                      sticky = folder("sticky", 01777);
    struct Case
    {
        std::string given;
        const char* kept; // the TMPDIR left, null when none is
    };
    std::vector<Case> cases = {
        {home.home() + "/missing", nullptr},
        {file, nullptr},
        // A file system with no room for a byte, as a full one (any user, root included).
        {"/proc", nullptr},
        {usable, usable.c_str()},
        {"", ""},
        // One that others may write without the sticky bit: another user could rename a
        // library's file away and put their own under its name.
        {openToAll, nullptr},
        {group, nullptr},
        // Shared with the sticky bit, as the system's own is.
        {sticky, sticky.c_str()},
    };
    // Another user's folder, also reached through a link: its owner may do the same. It
    // takes root to make; its sticky bit lets this user write there.
    const std::string theirs = home.home() + "/theirs", link = home.home() + "/link";
    if (geteuid() == 0) {
        folder("theirs", 01777);
        EXPECT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_EQ(symlink(theirs.c_str(), link.c_str()), 0);
        cases.push_back({theirs, nullptr});
        cases.push_back({link, nullptr});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        setenv("TMPDIR", c.given.c_str(), 1);
        VqDropUnusableTemporaryFolder();
        const char* now = std::getenv("TMPDIR");
        if (c.kept) {
            ASSERT_NE(now, nullptr);
            EXPECT_STREQ(now, c.kept);
        } else {
            EXPECT_EQ(now, nullptr);
        }
        // Where a library looks, as GLib does: a temporary file can be made there.
        std::string pattern = std::string(now && *now ? now : "/tmp") + "/vq-lib.XXXXXX";
        const int fd = mkstemp(pattern.data());
        EXPECT_GE(fd, 0) << pattern;
        if (fd >= 0) {
            close(fd);
            unlink(pattern.c_str());
        }
    }
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace
