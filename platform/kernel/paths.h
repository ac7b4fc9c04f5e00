// The one place where the system's Windows paths meet Linux paths.
//
// Drive Z: is the Linux root; the program's discs are drive letters mapped to configured
// folders, each with a volume name. "/" is accepted as well as "\". A name that exists
// is found whatever its letter case; names are Windows-1252 inside and UTF-8 on disk.
// The current folder is kept here as a Windows path.
#pragma once

#include "platform/win32/windef.h"

#include <cstdint>
#include <string>
#include <vector>

#define DRIVE_UNKNOWN 0
#define DRIVE_NO_ROOT_DIR 1
#define DRIVE_REMOVABLE 2
#define DRIVE_FIXED 3
#define DRIVE_REMOTE 4
#define DRIVE_CDROM 5
#define DRIVE_RAMDISK 6

struct VqDriveMapping
{
    char letter;            // 'A' to 'Z'
    std::string linuxRoot;  // the folder the drive's root stands for
    std::string volumeName; // Windows-1252
    UINT type;              // DRIVE_FIXED, DRIVE_CDROM, ...
};

// The mapped drives in letter order, Z: included. The first call reads the mappings from
// the environment variable VQ_DRIVES ("D=/folder,VOLUME,cdrom;E=...") and from the file
// "drives.ini" of the configuration folder (sections [D] with Folder=, Volume=, Type=
// fixed|cdrom|removable|remote). The removable volumes mounted for the user follow as
// CD-ROM drives named by their labels (platform/kernel/volumes.h), read again at each call.
// A private folder whose Windows form under the others would be long (over 100 characters
// with its last "\") or hold one of "()@=*!?,#" gets a fixed drive of its own, the highest
// free letter from Y: down: the temporary folder has the short, plain form Windows gave it.
std::vector<VqDriveMapping> VqMappedDrives();
bool VqFindDrive(char letter, VqDriveMapping* out);
// The drives, in letter order, that a text of "drives.ini" and a value of VQ_DRIVES give,
// with Z:, as the first call above reads them; the mounted volumes aside.
std::vector<VqDriveMapping> VqDriveTableOf(const std::string& drivesIni, const char* drivesVariable);
// Maps a letter from A: to Y: to a folder (replacing an earlier mapping); an empty
// folder removes the mapping. Z: cannot be changed.
bool VqMapDrive(char letter, const std::string& linuxRoot, const std::string& volumeName, UINT type);

// The absolute, normalised Windows form of a path: backslashes, "." and ".." resolved,
// relative paths taken against the current folder, a drive root as "X:\". A trailing
// separator of the text is kept. False for an empty or null text.
bool VqFullWindowsPath(const char* path, std::string* full);

// The Linux path a Windows path names. Existing components are found regardless of case;
// the first missing one and those after it keep the spelling given. False, with the last
// error set, for a UNC name, an unmapped drive or an empty text.
bool VqLinuxPathOf(const char* windowsPath, std::string* linuxPath);
// The same, giving the full Windows path it mapped as well (VqFullWindowsPath's).
bool VqLinuxPathOf(const char* windowsPath, std::string* linuxPath, std::string* fullWindowsPath);

// The Windows path of a Linux path (relative ones against the process's folder), under
// the mapped drive with the longest matching folder, else under Z:. False when a name
// cannot be written in Windows-1252 or holds a backslash.
bool VqWindowsPathOf(const std::string& linuxPath, std::string* windowsPath);

// The Windows path of a folder the system names for the user (documents, application data),
// as VqWindowsPathOf gives it; a folder that has none, its Linux path holding a character
// Windows-1252 cannot write, gets a fixed drive of its own, the highest free letter from Y:
// down, as the private folder does: Windows gave such folders short names a program's
// 8-bit text could hold. False when no letter is free.
bool VqWindowsPathOfFolder(const std::string& linuxFolder, std::string* windowsPath);

// A save dialog's name with its default extension ("rtf", no dot) added when the name
// holds no dot; unchanged without an extension.
std::string VqWithDefaultExtension(const std::string& windowsPath, const std::string& extension);

// The current folder as a full Windows path ("Z:\home\user", "D:\"), and its change to
// an existing folder.
std::string VqCurrentFolder();
bool VqSetCurrentFolder(const char* windowsPath);

// The program's private per-user folder for its log, temporary and work files:
// $XDG_STATE_HOME/vastoria, else ~/.local/state/vastoria. Created with mode 0700 and
// checked to be a real folder owned by the user, its mode narrowed to 0700 when wider.
// Linux path, or "" when it cannot be had. Read from the environment at every call.
std::string VqPrivateFolder();
// Where that folder lies, made or not (the one to name when it cannot be had).
std::string VqPrivateFolderPlace();

// The per-user configuration folder ($XDG_CONFIG_HOME/vastoria, else ~/.config/vastoria),
// mode 0700; holds the registry, the drive mappings and the profile files of the
// Windows folder. Linux path, or "" when it cannot be had.
std::string VqConfigFolder();
// Where that folder lies, made or not (the one to name when it cannot be had).
std::string VqConfigFolderPlace();

// The libraries' own temporary files (the browser engine's compiled filters among them) go
// to $TMPDIR: one that names no folder the user may write, a full one, or one that another
// user may change (theirs, or writable by others without the sticky bit) is dropped before
// they start, so that they use the system's. The program's own files never go there.
void VqDropUnusableTemporaryFolder();

// The base folder of the user's data ($XDG_DATA_HOME, else ~/.local/share), where the
// reader keeps its folders, notes and histories; made 0700 when missing. Linux path.
std::string VqDataHome();

// The per-user runtime folder for the program's local sockets ($VQ_RUNTIME_DIR, else
// $XDG_RUNTIME_DIR/vastoria, else /tmp/vastoria-<uid>), made when missing: mode 0700, a
// real folder owned by the user, never reached through a link. Empty when none can be had.
std::string VqRuntimeFolder();

// Creates a folder and its missing parents with the given mode.
bool VqMakeFolders(const std::string& linuxPath, unsigned mode);
// Creates one folder, mode 0700 whatever the umask; false (errno kept) when it cannot be
// made or is there already.
bool VqMakeOwnerOnlyFolder(const std::string& linuxPath);
// Whether the path (not followed when a link) is there and another user than this
// process's owns it.
bool VqIsOwnedByAnother(const std::string& linuxPath);

// True when the Linux path lies strictly inside the folder (text comparison of the
// normalised paths; ".." components never count as inside).
bool VqIsInsideFolder(const std::string& linuxPath, const std::string& folder);

// newMode for a file that is to get the mode a file created by open() gets: 0666 less the
// process's umask.
constexpr unsigned kVqModeOfCreatedFile = 0x10000;

// A file's replacement, for writers that write the new file themselves, by its name. The
// new file is made beside the target ("name.~vq" and six characters, owner-only) and
// locked until the replacement ends: one killed half-way leaves its file unlocked, and the
// next replacement in that folder (of any target) takes it away. commit() gives the new file the target's
// mode (newMode when there is no target), flushes it to the disk and renames it over the
// target; a replacement that ends uncommitted removes its file. A target that already
// holds the new file's bytes is left untouched. A target that is a symbolic link of the
// user's (or root's) stays a link: the file it leads to is replaced, in that file's own
// folder. A link that leads to no file (a missing one, a loop) or is another user's is
// refused (ERROR_CANT_RESOLVE_FILENAME), and nothing is written.
class VqFileReplacement
{
public:
    explicit VqFileReplacement(const std::string& linuxPath, unsigned newMode = 0600);
    ~VqFileReplacement();
    VqFileReplacement(const VqFileReplacement&) = delete;
    VqFileReplacement& operator=(const VqFileReplacement&) = delete;

    // False (errno kept) when the new file could not be made.
    bool ready() const { return fFd >= 0; }
    const std::string& newFile() const { return fNewFile; }
    // The new file's Windows path, "" when it has none.
    std::string newWindowsFile() const;
    bool write(const std::string& bytes);
    // Adds bytes of zeros after what is written, as a hole where the file system keeps
    // holes: data never read costs no disk.
    bool extend(uint64_t bytes);
    // False (errno kept) on failure, the target untouched and the new file gone.
    bool commit();
    void abandon();

private:
    std::string fTarget;
    std::string fNewFile;
    unsigned fNewMode;
    int fFd = -1;
};

// Takes away the new files that killed replacements left in the path's folder (unlocked,
// their writers gone), as the next replacement there does: for a file read at the start
// and saved once in a while, in a folder of its own.
void VqRemoveAbandonedReplacements(const std::string& linuxPath);

// Replaces a file by the given bytes through a VqFileReplacement, so that the file is
// never seen half written. A new file gets newMode; an existing one keeps its mode. False
// (errno kept) on failure, the old file untouched.
bool VqReplaceFileAtomically(const std::string& linuxPath, const std::string& bytes, unsigned newMode = 0600);
bool VqReadWholeFile(const std::string& linuxPath, std::string* bytes);
