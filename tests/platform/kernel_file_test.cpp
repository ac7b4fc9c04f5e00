// Files, searches, folders and the private folder through the Windows file functions.
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/module.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's files. The calls under
// test get names from win, while results are checked through lin and plain Linux calls, so a
// mistake in the path translation can't hide itself.
class KernelFile : public ::testing::Test
{
protected:
    std::string win(const std::string& name) const { return vqtest::windowsPath(fDir.path()) + "\\" + name; }
    std::string lin(const std::string& name) const { return fDir.file(name); }
    vqtest::TempDir fDir;
};

TEST_F(KernelFile, LopenFamilyReadsWritesAndSeeks)
{
    HFILE f = _lcreat(win("a.dat").c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_hwrite(f, "hello world", 11), 11);
    // Origins 0, 1 and 2 count from the start, the current position and the end. From 6, five of
    // the eleven bytes are left, so the read below comes back short of its 16.
    EXPECT_EQ(_llseek(f, 6, 0), 6);
    char buf[16] = {};
    EXPECT_EQ(_hread(f, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(_llseek(f, -5, 2), 6);
    EXPECT_EQ(_llseek(f, 0, 7), HFILE_ERROR) << "origin outside 0..2";
    // A position a 32-bit offset cannot hold is refused, and the pointer stays.
    EXPECT_EQ(_llseek(f, 0x7FFFFFFF, 0), 0x7FFFFFFF);
    // One more than 0x7FFFFFFF would overflow a signed 32-bit result. The seek by 0 from the
    // current position that follows only reports where the pointer stands.
    EXPECT_EQ(_llseek(f, 1, 1), HFILE_ERROR);
    EXPECT_EQ(_llseek(f, 0, 1), 0x7FFFFFFF);
    EXPECT_EQ(_llseek(f, -7, 1), 0x7FFFFFF8);
    EXPECT_EQ(_llseek(f, -1, 0), HFILE_ERROR);
    EXPECT_EQ(_llseek(f, 0, 1), 0x7FFFFFF8) << "a negative position leaves it too";
    EXPECT_EQ(_lclose(f), 0);
    // Seeking far past the end without writing must not lengthen the file.
    EXPECT_EQ(vqtest::TempDir::read(lin("a.dat")), "hello world");

    // _lcreat empties an existing file.
    f = _lcreat(win("A.DAT").c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
    // Reading under the lower-case name shows that A.DAT found the existing a.dat rather than
    // making a second file beside it.
    EXPECT_EQ(vqtest::TempDir::read(lin("a.dat")), "");

    // Clears the code first, so that the check below can't pass on one left by an earlier call.
    SetLastError(0);
    EXPECT_EQ(_lopen(win("missing.dat").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(_lopen(win("nofolder\\x.dat").c_str(), OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen(fDir.path().empty() ? "" : vqtest::windowsPath(fDir.path()).c_str(), OF_READ),
              HFILE_ERROR)
        << "a folder is not a file";

    // A read-only open refuses writes.
    fDir.write("ro.dat", "abc");
    f = _lopen(win("RO.dat").c_str(), OF_READ);
    ASSERT_NE(f, HFILE_ERROR);
    EXPECT_EQ(_hwrite(f, "x", 1), HFILE_ERROR);
    _lclose(f);
}

TEST_F(KernelFile, StaleAndForeignHandlesFailWithoutHarm)
{
    HFILE f = _lcreat(win("s.dat").c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    ASSERT_EQ(_lclose(f), 0);
    // A new file must not take the old handle's number.
    HFILE g = _lcreat(win("t.dat").c_str(), 0);
    // Were the number reused at once, the stale f would name t.dat, and the calls below would
    // read, write and close the wrong file.
    ASSERT_NE(g, f);
    char buf[4];
    SetLastError(0);
    EXPECT_EQ(_hread(f, buf, 4), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(_hwrite(f, "x", 1), HFILE_ERROR);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    // Null, the invalid value and a number that no open gave out must each be refused by lookup,
    // never used as a pointer.
    for (HANDLE bogus : {HANDLE(nullptr), INVALID_HANDLE_VALUE, HANDLE(uintptr_t(0x12345679))}) {
        DWORD n;
        EXPECT_FALSE(ReadFile(bogus, buf, 4, &n, nullptr));
        EXPECT_EQ(GetFileSize(bogus, nullptr), INVALID_FILE_SIZE);
        EXPECT_FALSE(CloseHandle(bogus));
    }
    _lclose(g);
}

TEST_F(KernelFile, CreateFileFollowsItsDisposition)
{
    fDir.write("old.dat", "12345");
    // The rows run in order in one folder. old.dat keeps its five bytes until the last row
    // truncates it, and each new file has its own name, so a row that adds or moves old.dat must
    // respect what the rows before it left.
    struct Case
    {
        const char* name;
        DWORD disposition;
        bool opens;
        DWORD error;       // GetLastError after the call
        const char* after; // file contents after opening, null when it does not exist
    } cases[] = {
        {"old.dat", CREATE_NEW, false, ERROR_FILE_EXISTS, "12345"},
        {"new1.dat", CREATE_NEW, true, ERROR_SUCCESS, ""},
        {"old.dat", OPEN_EXISTING, true, ERROR_SUCCESS, "12345"},
        {"new2.dat", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"old.dat", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "12345"},
        {"new3.dat", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        {"new4.dat", TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"old.dat", TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
    };
    for (const Case& c : cases) {
        // A leftover value that no row expects: rows with ERROR_SUCCESS pass only if CreateFileA
        // itself resets the code. OPEN_ALWAYS on an existing file succeeds and still reports
        // ERROR_ALREADY_EXISTS.
        SetLastError(0xDEAD);
        HANDLE h = CreateFileA(win(c.name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.name << " " << c.disposition;
        // Read before CloseHandle and the file checks, which may change the code.
        EXPECT_EQ(GetLastError(), c.error) << c.name << " " << c.disposition;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        if (c.after) {
            EXPECT_EQ(vqtest::TempDir::read(lin(c.name)), c.after) << c.name;
        } else
            EXPECT_NE(access(lin(c.name).c_str(), F_OK), 0) << c.name;
    }
    // The last row left the file empty, so it needs contents again for CREATE_ALWAYS to have
    // something to remove.
    fDir.write("old.dat", "12345");
    HANDLE h = CreateFileA(win("old.dat").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(vqtest::TempDir::read(lin("old.dat")), "") << "CREATE_ALWAYS empties";
}

TEST_F(KernelFile, HandleFunctionsReadWriteSeekAndSize)
{
    HANDLE h = CreateFileA(win("h.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    // The write left the pointer at 10. From 4, the three-byte read moves it to 7, and the step of
    // -2 then gives 5.
    EXPECT_EQ(SetFilePointer(h, 4, nullptr, FILE_BEGIN), 4u);
    char buf[8] = {};
    ASSERT_TRUE(ReadFile(h, buf, 3, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "456");
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_CURRENT), 5u);
    // 5 - 20 is -15, before the start of the file.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(h, 5, nullptr, FILE_BEGIN), 5u) << "the failed seek did not move";
    // Cuts the file at the pointer, here 5, leaving "01234". The pointer is then exactly at the
    // end, so the next read gets nothing.
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    ASSERT_TRUE(ReadFile(h, buf, 8, &n, nullptr));
    EXPECT_EQ(n, 0u) << "end of file reads nothing and succeeds";
    OVERLAPPED at{};
    // The offset in the structure replaces the handle's pointer for this read: two bytes from
    // position 1 of "01234" are "12".
    at.Offset = 1;
    ASSERT_TRUE(ReadFile(h, buf, 2, &n, &at));
    EXPECT_EQ(std::string(buf, n), "12");
    FILETIME ft{};
    ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &ft));
    // The high half alone moves on once every 2^32 steps of 100 ns, about 429 seconds, which is
    // fine enough to tell a real date from a zero or wrongly scaled one.
    EXPECT_GT(ft.dwHighDateTime, 0x01D00000u) << "a time after 2014 in 100 ns steps since 1601";
    ASSERT_TRUE(FlushFileBuffers(h));
    CloseHandle(h);
}

// Each open keeps its own pointer: reads and writes move it by what they did, an overlapped
// offset leaves it, and a write past the end fills the gap with zeros.
TEST_F(KernelFile, EachOpenKeepsItsOwnPointer)
{
    fDir.write("p.dat", "abcdef");
    HANDLE a = CreateFileA(win("p.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    // Both opens pass a share mode of 0, and the second is still expected to succeed.
    HANDLE b = CreateFileA(win("p.dat").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    char buf[16] = {};
    DWORD n = 0;
    ASSERT_TRUE(ReadFile(a, buf, 2, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "ab");
    ASSERT_TRUE(ReadFile(b, buf, 3, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "abc") << "the other open reads from its own start";
    OVERLAPPED at{};
    at.Offset = 4;
    ASSERT_TRUE(ReadFile(a, buf, 2, &n, &at));
    EXPECT_EQ(std::string(buf, n), "ef");
    EXPECT_EQ(SetFilePointer(a, 0, nullptr, FILE_CURRENT), 2u) << "an overlapped read leaves the pointer";
    // Asks for ten bytes at position 2 of a six-byte file and gets four, so the pointer goes to 6,
    // not 12.
    ASSERT_TRUE(ReadFile(a, buf, 10, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "cdef");
    EXPECT_EQ(SetFilePointer(a, 0, nullptr, FILE_CURRENT), 6u) << "a short read moves by what it read";
    ASSERT_TRUE(ReadFile(a, buf, 4, &n, nullptr));
    EXPECT_EQ(n, 0u);
    // Two past the end of six bytes. The seek is allowed and doesn't grow the file; the write that
    // follows does, to ten bytes.
    EXPECT_EQ(SetFilePointer(a, 2, nullptr, FILE_END), 8u);
    ASSERT_TRUE(WriteFile(a, "XY", 2, &n, nullptr));
    // An HFILE and a HANDLE are the same number here, so the _l functions can work on a file
    // opened by CreateFileA.
    EXPECT_EQ(_llseek(static_cast<HFILE>(reinterpret_cast<intptr_t>(a)), 0, 1), 10);
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    EXPECT_EQ(vqtest::TempDir::read(lin("p.dat")), std::string("abcdef\0\0XY", 10));
    // The pointer of b is still at 3 from its own read, so it gets the 10 - 3 = 7 bytes behind
    // that.
    ASSERT_TRUE(ReadFile(b, buf, 16, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), std::string("def\0\0XY", 7)) << "the other open sees the write";
    EXPECT_EQ(SetFilePointer(b, 0, nullptr, FILE_END), 10u);
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(KernelFile, DeleteOnCloseRemovesTheFile)
{
    HANDLE h = CreateFileA(win("gone.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The name must stay visible while the handle is open; only the close removes it.
    EXPECT_EQ(access(lin("gone.tmp").c_str(), F_OK), 0);
    CloseHandle(h);
    EXPECT_NE(access(lin("gone.tmp").c_str(), F_OK), 0);
}

// Both handles live in one process, so the locks must be kept per open file. POSIX record locks
// belong to the process and wouldn't make a and b conflict.
TEST_F(KernelFile, LocksBelongToTheOpenFile)
{
    fDir.write("lock.dat", "0123456789");
    HANDLE a = CreateFileA(win("lock.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 3, nullptr, OPEN_EXISTING,
                           0, nullptr);
    HANDLE b = CreateFileA(win("lock.dat").c_str(), GENERIC_READ | GENERIC_WRITE, 3, nullptr, OPEN_EXISTING,
                           0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    // Offset 2 and length 4 lock bytes 2 to 5. The range 5 to 6 meets it at byte 5 and is refused,
    // while 6 to 7 only touches its end.
    ASSERT_TRUE(LockFile(a, 2, 0, 4, 0));
    EXPECT_FALSE(LockFile(b, 5, 0, 2, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    EXPECT_TRUE(LockFile(b, 6, 0, 2, 0)) << "a range that does not overlap";
    ASSERT_TRUE(UnlockFile(a, 2, 0, 4, 0));
    // The same range that a held, now free for b after the unlock with the same offset and length.
    EXPECT_TRUE(LockFile(b, 2, 0, 4, 0));
    EXPECT_FALSE(LockFile(a, 0, 0, 0, 0)) << "an empty range";
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(KernelFile, AttributesFoldersMovesAndCopies)
{
    fDir.write("f.txt", "data");
    fDir.write(".hidden", "h");
    // INVALID_FILE_ATTRIBUTES has every bit set, so a clear directory bit also proves that the
    // name was found despite its case.
    EXPECT_EQ(GetFileAttributesA(win("F.TXT").c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    EXPECT_NE(GetFileAttributesA(vqtest::windowsPath(fDir.path()).c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // The file was given no attribute; the leading dot of its Linux name is what makes it hidden.
    EXPECT_NE(GetFileAttributesA(win(".hidden").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(GetFileAttributesA(win("none").c_str()), INVALID_FILE_ATTRIBUTES);
    // A symbolic link reads as a reparse point, with the attributes of what it names.
    ASSERT_EQ(symlink(fDir.file("f.txt").c_str(), fDir.file("link").c_str()), 0);
    EXPECT_EQ(GetFileAttributesA(win("link").c_str()) &
                  (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY),
              FILE_ATTRIBUTE_REPARSE_POINT);
    EXPECT_EQ(GetFileAttributesA(win("f.txt").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    // Must remove the link and not what it names: f.txt is still needed by the steps below.
    ASSERT_TRUE(DeleteFileA(win("link").c_str()));
    ASSERT_TRUE(SetFileAttributesA(win("f.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // Read-only to the administrator too, whom the system lets write it.
    EXPECT_NE(GetFileAttributesA(win("f.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_TRUE(SetFileAttributesA(win("f.txt").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributesA(win("f.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);

    ASSERT_TRUE(CreateDirectoryA(win("sub").c_str(), nullptr));
    // Names differ only in case, so this is the folder just made and not a second one.
    EXPECT_FALSE(CreateDirectoryA(win("SUB").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // A missing parent is told apart from a name already taken by its own error code.
    EXPECT_FALSE(CreateDirectoryA(win("no\\sub").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    // TRUE means fail if the target exists. The first copy finds no target; the same call again
    // finds the one it made and must refuse.
    ASSERT_TRUE(CopyFileA(win("f.txt").c_str(), win("sub\\g.txt").c_str(), TRUE));
    EXPECT_EQ(vqtest::TempDir::read(lin("sub/g.txt")), "data");
    EXPECT_FALSE(CopyFileA(win("f.txt").c_str(), win("sub\\g.txt").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    fDir.write("f2.txt", "other");
    EXPECT_FALSE(MoveFileA(win("f2.txt").c_str(), win("f.txt").c_str())) << "MoveFile never replaces";
    EXPECT_EQ(vqtest::TempDir::read(lin("f.txt")), "data");
    ASSERT_TRUE(MoveFileExA(win("f2.txt").c_str(), win("f.txt").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(vqtest::TempDir::read(lin("f.txt")), "other");
    EXPECT_NE(access(lin("f2.txt").c_str(), F_OK), 0);

    // The folder still holds g.txt. It can go only after that file is deleted below.
    EXPECT_FALSE(RemoveDirectoryA(win("sub").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(DeleteFileA(win("sub").c_str())) << "DeleteFile removes files only";
    ASSERT_TRUE(DeleteFileA(win("sub\\G.TXT").c_str()));
    ASSERT_TRUE(RemoveDirectoryA(win("sub").c_str()));
    // File and folder are both gone by now, so the call must fail rather than report an old
    // success.
    EXPECT_FALSE(DeleteFileA(win("sub\\g.txt").c_str()));
}

TEST_F(KernelFile, SearchesMatchWildcardsWithoutRegardToCase)
{
    for (const char* n : {"b.TXT", "a.txt", "abc.dat", "ABD.dat", "noext", "C.txt.bak"})
        fDir.write(n, "x");
    mkdir(lin("Folder").c_str(), 0700);
    // The names are compared as a vector, so their order counts too: "." and ".." first, then
    // sorted without regard to case. "*.*" also takes names without a dot, such as noext, while
    // "*.txt" must not take C.txt.bak.
    struct Case
    {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"*.txt", {"a.txt", "b.TXT"}},
        {"ab?.*", {"abc.dat", "ABD.dat"}},
        {"*.*", {".", "..", "a.txt", "abc.dat", "ABD.dat", "b.TXT", "C.txt.bak", "Folder", "noext"}},
        {"NOEXT", {"noext"}},
        {"fold*", {"Folder"}},
    };
    for (const Case& c : cases) {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(win(c.pattern).c_str(), &fd);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << c.pattern;
        std::vector<std::string> got;
        // FindFirstFileA has already filled fd with the first match, so the entry is used before
        // the next one is fetched.
        do {
            got.push_back(fd.cFileName);
            if (got.back() == "Folder") {
                EXPECT_NE(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
            }
            if (got.back() == "abc.dat") {
                // The files were written with the single letter x, hence one byte.
                EXPECT_EQ(fd.nFileSizeLow, 1u);
            }
        } while (FindNextFileA(h, &fd));
        // Tells a search that ran out from one that failed, and must be read before another call
        // changes the code.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
        EXPECT_EQ(got, c.names) << c.pattern;
        // The refused CloseHandle must also leave the search open, or the FindClose after it would
        // fail.
        EXPECT_FALSE(CloseHandle(h)) << "a search is closed by FindClose";
        ASSERT_TRUE(FindClose(h));
        EXPECT_FALSE(FindNextFileA(h, &fd)) << "stale search handle";
        EXPECT_FALSE(FindClose(h));
    }
    WIN32_FIND_DATAA fd;
    EXPECT_EQ(FindFirstFileA(win("*.none").c_str(), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The folder itself is missing here, which gives a different code from a folder where nothing
    // matches.
    EXPECT_EQ(FindFirstFileA(win("nofolder\\*.*").c_str(), &fd), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(KernelFile, CurrentFolderTakesRelativeNames)
{
    // The current folder belongs to the whole process; unless it is put back at the end, later
    // tests would resolve relative names in this test's folder.
    std::string saved = VqCurrentFolder();
    fDir.write("rel/x.txt", "rel");
    ASSERT_TRUE(SetCurrentDirectoryA(win("REL").c_str()));
    char buf[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
    // The folder is reported in the spelling it was set with, REL, although it is named rel on
    // disk.
    EXPECT_EQ(std::string(buf, n), win("REL"));
    // A buffer that is too small gets the size needed, with room for the ending zero, while
    // success gives the length without it; hence n + 1.
    EXPECT_EQ(GetCurrentDirectoryA(2, buf), n + 1);
    HFILE f = _lopen("x.txt", OF_READ);
    EXPECT_NE(f, HFILE_ERROR);
    _lclose(f);
    // Tried while REL is current, so x.txt does exist there and is refused for being a file.
    EXPECT_FALSE(SetCurrentDirectoryA("x.txt")) << "a file is no folder";
    EXPECT_FALSE(SetCurrentDirectoryA("missing"));
    ASSERT_TRUE(SetCurrentDirectoryA(saved.c_str()));
}

TEST(KernelPrivateFolder, TemporaryFilesArePrivateAndUnique)
{
    vqtest::IsolatedHome home;
    char tmp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof tmp, tmp);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(std::string(tmp, n), vqtest::windowsPath(home.privateFolder()) + "\\");
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        char name[MAX_PATH];
        // A number of 0 asks the function to choose a free one and create the file, which is why
        // each of the 20 rounds must give a new name and a file that can be examined.
        UINT u = GetTempFileNameA(tmp, "JQTEMP", 0, name);
        ASSERT_NE(u, 0u);
        std::string s = name;
        EXPECT_EQ(s.compare(0, n, tmp), 0);
        EXPECT_EQ(s.substr(n, 3), "JQT") << "three letters of the prefix";
        EXPECT_EQ(s.substr(s.size() - 4), ".TMP");
        names.insert(s);
        std::string lp;
        ASSERT_TRUE(VqLinuxPathOf(name, &lp));
        struct stat st;
        // lstat doesn't follow links, so the check on the type holds for the name itself.
        ASSERT_EQ(lstat(lp.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    EXPECT_EQ(names.size(), 20u);
    char name[MAX_PATH];
    // A number other than 0 is used as given and written in hexadecimal, so 0x1A2B with the prefix
    // JQ becomes JQ1A2B.TMP.
    EXPECT_EQ(GetTempFileNameA(tmp, "JQ", 0x1A2B, name), 0x1A2Bu);
    EXPECT_EQ(std::string(name), std::string(tmp) + "JQ1A2B.TMP");
    // A folder that doesn't exist gives 0, the function's failure value.
    EXPECT_EQ(GetTempFileNameA((std::string(tmp) + "nofolder").c_str(), "JQ", 0, name), 0u);
}

TEST(KernelPrivateFolder, FilesThereAreMadeWithoutFollowingLinks)
{
    vqtest::IsolatedHome home;
    std::string priv = VqPrivateFolder();
    ASSERT_FALSE(priv.empty());
    vqtest::TempDir outside;
    std::string victim = outside.write("victim.txt", "keep me");
    // Places a link where a file of the private folder would be. Each open below asks to write,
    // and the two that create would empty victim.txt if they followed it.
    ASSERT_EQ(symlink(victim.c_str(), (priv + "/vq.log").c_str()), 0);
    std::string w = vqtest::windowsPath(priv) + "\\vq.log";
    EXPECT_EQ(_lcreat(w.c_str(), 0), HFILE_ERROR);
    EXPECT_EQ(CreateFileA(w.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(_lopen(w.c_str(), OF_READWRITE), HFILE_ERROR);
    EXPECT_EQ(vqtest::TempDir::read(victim), "keep me");

    HFILE f = _lcreat((vqtest::windowsPath(priv) + "\\new.txt").c_str(), 0);
    ASSERT_NE(f, HFILE_ERROR);
    _lclose(f);
    struct stat st;
    ASSERT_EQ(stat((priv + "/new.txt").c_str(), &st), 0);
    // Only the owner may read or write files made here; folders get 0700 because entering them
    // needs the execute bit as well.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(CreateDirectoryA((vqtest::windowsPath(priv) + "\\pages").c_str(), nullptr));
    ASSERT_EQ(stat((priv + "/pages").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(KernelPrivateFolder, StartUpDeletionTouchesOnlyRegularFilesInside)
{
    vqtest::IsolatedHome home;
    std::string priv = VqPrivateFolder();
    ASSERT_FALSE(priv.empty());
    std::string wpriv = vqtest::windowsPath(priv);
    vqtest::TempDir outside;
    std::string victim = outside.write("victim.txt", "keep");
    // Written by its path under the home, then deleted by the path from VqPrivateFolder, so the
    // first row also depends on both naming the same folder.
    home.dir().write("state/vastoria/page.htm", "p");
    home.dir().write("state/vastoria/sub/media.jpg", "m");
    mkdir((priv + "/folder").c_str(), 0700);
    symlink(victim.c_str(), (priv + "/link.txt").c_str());
    // A link to a folder: the path through it starts inside the private folder but ends outside,
    // so checking the last part of a name alone wouldn't be enough.
    symlink(outside.path().c_str(), (priv + "/linkdir").c_str());

    // Names that lead out, through a link or by "..", and names that aren't regular files give
    // ERROR_ACCESS_DENIED; only a plain missing name inside gives ERROR_FILE_NOT_FOUND. The row
    // with "sub\\..\\..\\x" climbs one level above the private folder.
    struct Case
    {
        std::string name;
        bool deleted;
        DWORD error;
    } cases[] = {
        {wpriv + "\\page.htm", true, 0},
        {wpriv + "\\SUB\\media.jpg", true, 0},
        {wpriv + "\\link.txt", false, ERROR_ACCESS_DENIED},
        {wpriv + "\\linkdir\\victim.txt", false, ERROR_ACCESS_DENIED},
        {wpriv + "\\folder", false, ERROR_ACCESS_DENIED},
        {wpriv + "\\sub\\..\\..\\x", false, ERROR_ACCESS_DENIED},
        {vqtest::windowsPath(victim), false, ERROR_ACCESS_DENIED},
        {wpriv + "\\gone.htm", false, ERROR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(VqDeletePrivateFileA(c.name.c_str()) != FALSE, c.deleted) << c.name;
        if (!c.deleted) {
            EXPECT_EQ(GetLastError(), c.error) << c.name;
        }
    }
    EXPECT_NE(access((priv + "/page.htm").c_str(), F_OK), 0);
    EXPECT_EQ(vqtest::TempDir::read(victim), "keep");
    struct stat st;
    // lstat looks at the link itself: the refused deletion must leave the link in place, not just
    // its target.
    EXPECT_EQ(lstat((priv + "/link.txt").c_str(), &st), 0);
    EXPECT_EQ(stat((priv + "/folder").c_str(), &st), 0);
}

TEST(KernelDisk, FreeSpaceAsTheKernelLibraryGivesIt)
{
    HMODULE k = LoadLibraryA("KERNEL32.DLL");
    ASSERT_NE(k, nullptr);
    using Fn = BOOL (*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    // The function is looked up by name at run time, so this covers the library's export table as
    // well as the function.
    auto fn = VqProcAs<Fn>(GetProcAddress(k, "GetDiskFreeSpaceExA"));
    ASSERT_NE(fn, nullptr);
    vqtest::TempDir dir;
    ULARGE_INTEGER avail, total, freeAll;
    ASSERT_TRUE(fn(vqtest::windowsPath(dir.path()).c_str(), &avail, &total, &freeAll));
    struct statvfs vfs;
    ASSERT_EQ(statvfs(dir.path().c_str(), &vfs), 0);
    // statvfs counts f_blocks in units of f_frsize, not f_bsize. The total stays put between the
    // two calls and can be compared exactly; free space may change meanwhile, so only the two
    // values from one call are compared.
    EXPECT_EQ(total.QuadPart, static_cast<ULONGLONG>(vfs.f_blocks) * vfs.f_frsize);
    EXPECT_LE(avail.QuadPart, freeAll.QuadPart);
    FreeLibrary(k);
}

} // namespace
