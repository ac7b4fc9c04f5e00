// The registry kept in files, its shell-folder answers, and the shell library.
#include "platform/kernel/module.h"
#include "platform/shell/registry.h"
#include "platform/shell/shell.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Tests look this path up under both HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE: the same key name
// holds the user's folders in one root and the all-users folders in the other.
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Reads one value as text through a handle of its own, so each call goes through open, query and
// close. Failures come back as marker texts rather than codes: "<no key>" when the open fails,
// "<no value>" when the query does, which includes data longer than the 1024-byte buffer. A test
// can thus compare one string and still see which step failed.
std::string queryString(HKEY root, const char* key, const char* value)
{
    HKEY k;
    if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS)
        return "<no key>";
    char buf[1024];
    DWORD size = sizeof buf, type = 0;
    LONG rc = RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    // Closed before the result is looked at, so that the failing path leaves no handle open
    // either.
    RegCloseKey(k);
    if (rc != ERROR_SUCCESS)
        return "<no value>";
    // The size counts the stored bytes, with the NUL when the writer included it. One final NUL is
    // dropped: "def" stored as 4 bytes gives 3 characters. Data without a NUL comes back whole,
    // and the test on size keeps empty data from reading buf[-1].
    return std::string(buf, size && buf[size - 1] == '\0' ? size - 1 : size);
}

// The steps build on each other: values are written through one handle, the file they went to is
// examined, they are read back through new handles, and last the file's text is edited to show
// that answers follow the file.
TEST(KernelRegistry, ValuesPersistInAFileReplacedWhole)
{
    vqtest::IsolatedHome home;
    HKEY k;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vastoria\\Reader", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    // The two \xE9 bytes lie outside ASCII, so the text also shows that such bytes survive the
    // trip through the file. sizeof counts the final NUL: 15 characters and the NUL make 16 bytes.
    const char text[] = "C:\\Vastoria \xE9t\xE9";
    ASSERT_EQ(RegSetValueExA(k, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
              ERROR_SUCCESS);
    // Four different bytes, so that a wrong byte order would show. On a little-endian machine they
    // lie in memory, and then in the file, as 78 56 34 12.
    DWORD number = 0x12345678;
    ASSERT_EQ(RegSetValueExA(k, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
              ERROR_SUCCESS);
    // A null name sets the key's default value, which is read back below under the empty name.
    ASSERT_EQ(RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("def"), 4), ERROR_SUCCESS);
    RegCloseKey(k);

    std::string file = home.configFolder() + "/registry/HKEY_CURRENT_USER.reg";
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    DIR* d = opendir((home.configFolder() + "/registry").c_str());
    int entries = 0;
    // Skipping names that begin with a dot leaves out "." and "..". Only one root has been written
    // to, so its file is the one entry expected.
    while (dirent* e = readdir(d))
        entries += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(entries, 1) << "no temporary file is left beside the registry";

    // Read back through a new key, with the name in another case.
    EXPECT_EQ(queryString(HKEY_CURRENT_USER, "SOFTWARE\\vastoria\\reader", "PATH"), text);
    EXPECT_EQ(queryString(HKEY_CURRENT_USER, "Software\\Vastoria\\Reader", ""), "def");
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vastoria\\Reader", 0, KEY_READ, &k), ERROR_SUCCESS);
    // The size goes in as the buffer's capacity and comes out as the number of bytes of data,
    // which is why it is set again before each query that passes a buffer.
    DWORD type = 0, value = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueExA(k, "count", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, number);
    // Size questions: null data asks for the size; a short buffer is told it.
    size = 0;
    EXPECT_EQ(RegQueryValueExA(k, "Path", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, sizeof text);
    char small[4];
    size = sizeof small;
    // The buffer holds 4 bytes and the value 16: the call fails, but size still becomes 16, so a
    // caller can allocate that much and ask again.
    EXPECT_EQ(RegQueryValueExA(k, "Path", nullptr, nullptr, reinterpret_cast<LPBYTE>(small), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, sizeof text);
    EXPECT_EQ(RegQueryValueExA(k, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegSetValueExA(k, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
              ERROR_ACCESS_DENIED)
        << "opened for reading only";
    RegCloseKey(k);

    // Another process rewriting the file is seen at the next call.
    std::string stored = vqtest::TempDir::read(file);
    // A value is stored as its quoted name, its type number (4 is REG_DWORD) and its bytes in
    // hexadecimal. The position is checked first because replace throws when given npos.
    size_t at = stored.find("\"Count\"=4:");
    ASSERT_NE(at, std::string::npos);
    // The new text has the length of the old, so the rest of the file stays as it was. The bytes
    // 01 00 00 00 are the little-endian number 1 expected below.
    stored.replace(at, std::strlen("\"Count\"=4:78563412"), "\"Count\"=4:01000000");
    home.dir().write("config/vastoria/registry/HKEY_CURRENT_USER.reg", stored);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Vastoria\\Reader", 0, KEY_READ, &k), ERROR_SUCCESS);
    size = sizeof value;
    ASSERT_EQ(RegQueryValueExA(k, "Count", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    RegCloseKey(k);
}

// Values of the root key itself ("[]" in the file, or set on the root's handle) were read,
// and left out of the file at the next write: any other value set lost them.
TEST(KernelRegistry, TheRootKeysOwnValuesAreKeptWhenTheFileIsWritten)
{
    vqtest::IsolatedHome home;
    // The "[]" section holds the root's own values. The data is type 1 (REG_SZ) in hexadecimal:
    // 746F7000 is "top" with its NUL, and 6B00 is "k" with its own.
    home.dir().write("config/vastoria/registry/HKEY_CURRENT_USER.reg",
                     "; registry\n[]\n\"Top\"=1:746F7000\n[Software]\n\"Kept\"=1:6B00\n");
    // Set straight on the predefined root handle, with no key opened. This write and the one under
    // Software\Vastoria below each have to carry along the values already there.
    ASSERT_EQ(RegSetValueExA(HKEY_CURRENT_USER, "Own", 0, REG_SZ, reinterpret_cast<const BYTE*>("own"), 4),
              ERROR_SUCCESS);
    HKEY k;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Vastoria", &k), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Set", 0, REG_SZ, reinterpret_cast<const BYTE*>("s"), 2), ERROR_SUCCESS);
    RegCloseKey(k);
    // Read again from the file, as after another process's rewrite.
    const std::string file = home.configFolder() + "/registry/HKEY_CURRENT_USER.reg";
    const std::string stored = vqtest::TempDir::read(file);
    ASSERT_EQ(std::remove(file.c_str()), 0);
    home.dir().write("config/vastoria/registry/HKEY_CURRENT_USER.reg", stored);
    for (const auto& [value, text] : {std::pair{"Top", "top"}, std::pair{"Own", "own"}}) {
        // Zeroed so that the text comparison below still meets a NUL if the query fails, since the
        // EXPECT lets the loop go on.
        char buf[16] = {};
        DWORD size = sizeof buf;
        EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, value, nullptr, nullptr, reinterpret_cast<LPBYTE>(buf),
                                   &size),
                  ERROR_SUCCESS)
            << value << " in " << stored;
        EXPECT_STREQ(buf, text);
    }
    EXPECT_EQ(queryString(HKEY_CURRENT_USER, "Software", "Kept"), "k");
    EXPECT_EQ(queryString(HKEY_CURRENT_USER, "Software\\Vastoria", "Set"), "s");
}

// A registry file whose reads fail (a failing disk; here a link to the process's own
// memory file, whose first page reads as an I/O error) was taken for an empty registry,
// and the next value set wrote that over every key the file held. The set fails and the
// file is left; once it reads again, its keys are there.
TEST(KernelRegistry, ARootThatFailsToReadIsNotWrittenOver)
{
    vqtest::IsolatedHome home;
    const std::string file = home.configFolder() + "/registry/HKEY_CURRENT_USER.reg";
    HKEY k;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Vastoria\\Reader", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &k, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("kept"), 5), ERROR_SUCCESS);
    RegCloseKey(k);
    const std::string kept = file + ".kept";
    // The good file is set aside under another name, not deleted, because the last step puts it
    // back to stand for the disk reading again.
    ASSERT_EQ(rename(file.c_str(), kept.c_str()), 0);
    ASSERT_EQ(symlink("/proc/self/mem", file.c_str()), 0);
    EXPECT_EQ(queryString(HKEY_CURRENT_USER, "Software\\Vastoria\\Reader", "Path"), "<no key>");
    // Making a key writes the root, and so does setting a value.
    EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &k, nullptr),
              ERROR_SUCCESS);
    // The open itself must succeed although the file cannot be read; it is the set through this
    // handle that has to fail.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
    EXPECT_NE(RegSetValueExA(k, "Value", 0, REG_SZ, reinterpret_cast<const BYTE*>("new"), 4), ERROR_SUCCESS);
    RegCloseKey(k);
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. Had the registry been replaced
    // by a new file, a plain file would stand at this name and S_ISLNK would be false.
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the registry was written over";
    // The disk back: the keys read again.
    ASSERT_EQ(rename(kept.c_str(), file.c_str()), 0);
    EXPECT_EQ(queryString(HKEY_CURRENT_USER, "Software\\Vastoria\\Reader", "Path"), "kept");
}

TEST(KernelRegistry, KeysOpenCloseEnumerateAndDelete)
{
    vqtest::IsolatedHome home;
    HKEY k;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\V\\B", &k), ERROR_SUCCESS);
    RegCloseKey(k);
    ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\V\\A", &k), ERROR_SUCCESS);
    // Binary data that starts with a NUL: its length comes from the count of 3, not from a
    // terminator.
    ASSERT_EQ(RegSetValueExA(k, "x", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\0\1\2"), 3),
              ERROR_SUCCESS);
    RegCloseKey(k);
    DWORD disposition = 0;
    // "Software\V" was never created by name; it came into being as the parent of B and A. Hence
    // it is reported as existing, here under another case.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "software\\v", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    char name[16];
    DWORD size = sizeof name;
    // Index 0 gives "A" although "B" was created first: the order is that of the names. The size
    // is reset before each call because the call overwrites it with the name's length, and 1 would
    // leave no room for the next name and its NUL.
    ASSERT_EQ(RegEnumKeyExA(k, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "A");
    size = sizeof name;
    ASSERT_EQ(RegEnumKeyExA(k, 1, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "B");
    size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(k, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\V"), ERROR_ACCESS_DENIED) << "it has sub-keys";
    ASSERT_EQ(RegDeleteKeyA(k, "B"), ERROR_SUCCESS);
    HKEY a;
    // A is opened before it is deleted, so that a handle outlives its key. That handle must still
    // be closed, and its error changes from ERROR_KEY_DELETED to ERROR_INVALID_HANDLE once it is.
    ASSERT_EQ(RegOpenKeyExA(k, "A", 0, KEY_ALL_ACCESS, &a), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(k, "A"), ERROR_SUCCESS);
    // A handle on a deleted key fails; a closed handle is refused.
    size = 4;
    EXPECT_EQ(RegQueryValueExA(a, "x", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    RegCloseKey(a);
    EXPECT_EQ(RegQueryValueExA(a, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(a), ERROR_INVALID_HANDLE);
    RegCloseKey(k);
}

TEST(KernelRegistry, StoredNamesWithANulAreLeftOut)
{
    // Such a name comes back shorter when enumerated: a key "\0loop" would enumerate as ""
    // and open its own parent, so a walk of the tree would never end.
    vqtest::IsolatedHome home;
    // The file's own escape \x00 puts a NUL in a value name, in a top-level key and in the middle
    // of a path. All three entries must vanish, the last together with its sub-key Inner, leaving
    // Software with value A and sub-key Ok.
    home.dir().write("config/vastoria/registry/HKEY_CURRENT_USER.reg",
                     "[Software]\n\"A\"=1:6100\n\"\\x00B\"=1:6200\n"
                     "[\\x00loop]\n\"C\"=1:6300\n"
                     "[Soft\\x00ware\\Inner]\n"
                     "[Software\\Ok]\n");
    // Joins the names of the sub-keys or of the values, each followed by ";", until a call does
    // not succeed. The string is built from the reported size and not up to the first NUL, so an
    // empty name would still show as a lone ";".
    auto names = [](HKEY k, bool keys) {
        std::string all;
        char name[64];
        for (DWORD i = 0;; ++i) {
            DWORD size = sizeof name;
            LONG rc = keys ? RegEnumKeyExA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr)
                           : RegEnumValueA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr);
            if (rc != ERROR_SUCCESS)
                break;
            all += std::string(name, size) + ";";
        }
        return all;
    };
    EXPECT_EQ(names(HKEY_CURRENT_USER, true), "Software;");
    HKEY k;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &k), ERROR_SUCCESS);
    EXPECT_EQ(names(k, true), "Ok;");
    EXPECT_EQ(names(k, false), "A;");
    RegCloseKey(k);
}

TEST(KernelShellFolders, RegistryAndShellLibraryAgreeOnTheXdgFolders)
{
    vqtest::IsolatedHome home;
    home.dir().write("config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                              "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n"
                                              "XDG_MUSIC_DIR=\"$HOME/Musique\"\n");
    // Only the documents folder is made. The music folder is named in the file but left missing,
    // for the CSIDL_MYMUSIC checks below.
    mkdir((home.home() + "/Mes documents").c_str(), 0700);

    HMODULE shell = LoadLibraryA("shell32");
    ASSERT_NE(shell, nullptr);
    using Fn = HRESULT (*)(HWND, int, HANDLE, DWORD, LPSTR);
    auto getFolder = VqProcAs<Fn>(GetProcAddress(shell, "SHGetFolderPathA"));
    ASSERT_NE(getFolder, nullptr);

    struct Case
    {
        int id;
        // A null root goes with a null value: that folder is asked of the shell library alone, and
        // the registry comparison is skipped.
        HKEY root;
        const char* value; // in the "Shell Folders" key, or null
        std::string linux;
    } cases[] = {
        {CSIDL_PERSONAL, HKEY_CURRENT_USER, "Personal", home.home() + "/Mes documents"},
        {CSIDL_LOCAL_APPDATA, HKEY_CURRENT_USER, "Local AppData", home.home() + "/data"},
        {CSIDL_APPDATA, HKEY_CURRENT_USER, "AppData", home.home() + "/config"},
        {CSIDL_COMMON_APPDATA, HKEY_LOCAL_MACHINE, "Common AppData", home.home() + "/data"},
        {CSIDL_DESKTOP, HKEY_CURRENT_USER, "Desktop", home.home()},
        {CSIDL_WINDOWS, nullptr, nullptr, home.configFolder()},
    };
    for (const Case& c : cases) {
        char path[MAX_PATH];
        ASSERT_EQ(getFolder(nullptr, c.id, nullptr, 0, path), S_OK) << c.id;
        EXPECT_EQ(path, vqtest::windowsPath(c.linux)) << c.id;
        if (c.value) {
            EXPECT_EQ(queryString(c.root, kShellFolders, c.value), path) << c.value;
        }
    }
    char path[MAX_PATH];
    EXPECT_EQ(getFolder(nullptr, CSIDL_MYMUSIC, nullptr, 0, path), E_FAIL) << "the folder does not exist";
    // The order matters: this call creates the folder, after which the plain request above would
    // no longer meet a missing one.
    EXPECT_EQ(getFolder(nullptr, CSIDL_MYMUSIC | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_EQ(path, vqtest::windowsPath(home.home() + "/Musique"));
    EXPECT_EQ(getFolder(nullptr, CSIDL_STARTUP, nullptr, 0, path), E_FAIL) << "no such folder here";
    EXPECT_EQ(queryString(HKEY_CURRENT_USER, kShellFolders, "Startup"), "<no value>");
    EXPECT_EQ(queryString(HKEY_CURRENT_USER, kShellFolders, "Common AppData"), "<no value>")
        << "the all-users folders are the local machine's";

    // A value stored in the key wins over the folder the system finds.
    HKEY k;
    // Nothing in this test creates the key, yet it opens, and it accepts a stored value.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kShellFolders, 0, KEY_SET_VALUE, &k), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(k, "Personal", 0, REG_SZ, reinterpret_cast<const BYTE*>("Z:\\docs"), 8),
              ERROR_SUCCESS);
    RegCloseKey(k);
    EXPECT_EQ(queryString(HKEY_CURRENT_USER, kShellFolders, "personal"), "Z:\\docs");
    FreeLibrary(shell);
}

// A user's folder whose Linux name Windows-1252 cannot write (Greek, an emoji) has no
// Windows path: the system gives it a drive of its own, the names below it are written
// through that drive, and every call gives the same one.
TEST(KernelShellFolders, AFolderTheSystemsTextCannotNameGetsADriveOfItsOwn)
{
    vqtest::IsolatedHome home;
    // The literal gives the name in UTF-8, as Linux holds it, while the paths handed to the
    // Windows calls below are in Windows-1252.
    const std::string documents = home.home() + "/\u0395\u03bb\u03ad\u03bd\u03b7 \U0001F600";
    home.dir().write("config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + documents + "\"\n");
    ASSERT_EQ(mkdir(documents.c_str(), 0700), 0);
    HMODULE shell = LoadLibraryA("shell32");
    ASSERT_NE(shell, nullptr);
    using Fn = HRESULT (*)(HWND, int, HANDLE, DWORD, LPSTR);
    auto getFolder = VqProcAs<Fn>(GetProcAddress(shell, "SHGetFolderPathA"));
    char path[MAX_PATH], again[MAX_PATH];
    ASSERT_EQ(getFolder(nullptr, CSIDL_PERSONAL, nullptr, 0, path), S_OK);
    ASSERT_EQ(getFolder(nullptr, CSIDL_PERSONAL, nullptr, 0, again), S_OK);
    EXPECT_STREQ(path, again);
    // Just a letter, a colon and a backslash. The length is asserted before the characters after
    // the letter are compared and before a file name is appended with no separator of its own.
    ASSERT_EQ(std::strlen(path), 3u) << path;
    EXPECT_STREQ(path + 1, ":\\");
    EXPECT_EQ(queryString(HKEY_CURRENT_USER, kShellFolders, "Personal"), path);

    const std::string file = std::string(path) + "lettre \xE9t\xE9.txt";
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(vqtest::TempDir::read(documents + "/lettre \u00e9t\u00e9.txt"), "");
    std::string back;
    ASSERT_TRUE(VqWindowsPathOf(documents + "/lettre \u00e9t\u00e9.txt", &back));
    EXPECT_EQ(back, file) << "a name below the folder is written through its drive";
    FreeLibrary(shell);
    VqMapDrive(path[0], "", "", 0);
}

} // namespace
