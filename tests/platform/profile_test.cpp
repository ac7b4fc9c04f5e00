// Profile strings, the system version and the module table.
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/kernel_version.h"
#include "platform/kernel/module.h"
#include "platform/shell/profile.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

std::string get(const char* section, const char* key, const char* def, const std::string& file,
                DWORD size = 256)
{
    std::string buf(size, '\x7F');
    DWORD n = GetPrivateProfileStringA(section, key, def, buf.data(), size, file.c_str());
    return buf.substr(0, n);
}

TEST(KernelProfile, ReadsWhatItWritesAndKeepsTheRest)
{
    vqtest::TempDir dir;
    std::string ini = vqtest::windowsPath(dir.path()) + "\\vastoria.ini";
    dir.write("vastoria.ini", "; comment kept\r\n[Settings]\r\n  Level = 3 \r\nQuoted=\"  x  \"\r\n"
                              "[Other]\r\nkey=1\r\n");
    struct Case
    {
        const char* section;
        const char* key;
        const char* def;
        std::string expected;
    } reads[] = {
        {"settings", "LEVEL", "9", "3"},
        {"Settings", "Quoted", "", "  x  "},
        {"Settings", "missing", "dflt   ", "dflt"},
        {"Missing", "key", nullptr, ""},
        {"Other", "key", "", "1"},
    };
    for (const Case& c : reads)
        EXPECT_EQ(get(c.section, c.key, c.def, ini), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(GetPrivateProfileIntA("Settings", "Level", 7, ini.c_str()), 3u);
    EXPECT_EQ(GetPrivateProfileIntA("Settings", "None", 7, ini.c_str()), 7u);

    // Holding the old file open keeps its inode from being reused by the replacement.
    int oldFd = open(dir.file("vastoria.ini").c_str(), O_RDONLY);
    ASSERT_GE(oldFd, 0);
    struct stat before;
    fstat(oldFd, &before);
    ASSERT_TRUE(WritePrivateProfileStringA("SETTINGS", "Level", "5", ini.c_str()));
    struct stat after;
    stat(dir.file("vastoria.ini").c_str(), &after);
    close(oldFd);
    EXPECT_NE(before.st_ino, after.st_ino) << "the file is replaced, not rewritten in place";
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "New", "n", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Third", "a", "b", ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, ini.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Quoted", nullptr, ini.c_str()));
    EXPECT_EQ(vqtest::TempDir::read(dir.file("vastoria.ini")),
              // The blank line put before [Third] went with the [Other] section above it.
              "; comment kept\r\n[Settings]\r\nLevel=5\r\nNew=n\r\n[Third]\r\na=b\r\n");
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "a", "b", ini.c_str()));
}

// A profile whose reads fail (a failing disk; here a link to the process's own memory
// file, whose first page reads as an I/O error): a write of one value took it for an
// empty file and replaced it with that value alone. It fails and leaves the file.
TEST(KernelProfile, AWriteToAProfileThatFailsToReadReplacesNothing)
{
    vqtest::TempDir dir;
    const std::string linux = dir.file("failing.ini");
    ASSERT_EQ(symlink("/proc/self/mem", linux.c_str()), 0);
    const std::string ini = vqtest::windowsPath(dir.path()) + "\\failing.ini";
    EXPECT_FALSE(WritePrivateProfileStringA("Settings", "Level", "5", ini.c_str()));
    struct stat st;
    ASSERT_EQ(lstat(linux.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the file was replaced";
    // A missing profile is still made by its first write.
    const std::string fresh = vqtest::windowsPath(dir.path()) + "\\fresh.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Level", "5", fresh.c_str()));
    EXPECT_EQ(get("Settings", "Level", "", fresh), "5");
}

TEST(KernelProfile, ListsAndShortBuffers)
{
    vqtest::TempDir dir;
    std::string ini = vqtest::windowsPath(dir.path()) + "\\l.ini";
    dir.write("l.ini", "[One]\nalpha=1\nbeta=2\n[Two]\n");
    EXPECT_EQ(get(nullptr, nullptr, "", ini), std::string("One\0Two\0", 8));
    EXPECT_EQ(get("one", nullptr, "", ini), std::string("alpha\0beta\0", 11));
    // A list cut to the buffer keeps its double NUL and answers size - 2.
    char buf[8];
    EXPECT_EQ(GetPrivateProfileStringA("One", nullptr, "", buf, sizeof buf, ini.c_str()), 6u);
    EXPECT_EQ(std::string(buf, 8), std::string("alpha\0b\0", 8).substr(0, 6) + std::string("\0\0", 2));
    // A value cut to the buffer answers size - 1.
    EXPECT_EQ(GetPrivateProfileStringA("One", "alpha", "", buf, 1, ini.c_str()), 0u);
    EXPECT_EQ(get("One", "missing", "longdefault", ini, 5), "long");
    EXPECT_EQ(GetPrivateProfileStringA("One", "alpha", "", nullptr, 0, ini.c_str()), 0u);
}

TEST(KernelProfile, BareNamesLiveInTheWindowsFolder)
{
    vqtest::IsolatedHome home;
    ASSERT_TRUE(WritePrivateProfileStringA("settings", "trace", "2", "vastoria.ini"));
    EXPECT_EQ(vqtest::TempDir::read(home.configFolder() + "/vastoria.ini"), "[settings]\r\ntrace=2\r\n");
    struct stat st;
    ASSERT_EQ(stat((home.configFolder() + "/vastoria.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(get("settings", "trace", "", "VASTORIA.INI"), "2");
}

TEST(KernelVersion, AnswersAsTheNtFamily)
{
    OSVERSIONINFOA v;
    v.dwOSVersionInfoSize = 12;
    EXPECT_FALSE(GetVersionExA(&v));
    EXPECT_FALSE(GetVersionExA(nullptr));
    v.dwOSVersionInfoSize = sizeof v;
    ASSERT_TRUE(GetVersionExA(&v));
    EXPECT_EQ(v.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(v.dwMajorVersion, 5u);
    OSVERSIONINFOEXA ex;
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
    EXPECT_EQ(ex.dwMinorVersion, v.dwMinorVersion);
    EXPECT_EQ(GetVersion() & 0xFF, v.dwMajorVersion);
    EXPECT_EQ(GetVersion() & 0x80000000u, 0u);
}

HMODULE gLoaded = reinterpret_cast<HMODULE>(uintptr_t(0x5A5A0));
std::string gOffered;

HMODULE resourceLoader(const char* linuxPath)
{
    gOffered = linuxPath;
    std::string bytes = vqtest::TempDir::read(linuxPath);
    return bytes.rfind("RESLIB", 0) == 0 ? gLoaded : nullptr;
}

bool resourceReleaser(HMODULE m)
{
    return m == gLoaded;
}

TEST(KernelModule, BuiltinsLoadersAndSharedLibraries)
{
    static bool registered = false;
    if (!registered) {
        VqRegisterModuleLoader(resourceLoader);
        VqRegisterModuleReleaser(resourceReleaser);
        registered = true;
    }
    // A built-in library answers under any spelling, with or without folder or extension.
    HMODULE a = LoadLibraryA("SHELL32.DLL");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(LoadLibraryA("shell32"), a);
    EXPECT_EQ(LoadLibraryA("C:\\WINDOWS\\system32\\Shell32.dll"), a);
    EXPECT_EQ(GetModuleHandleA("shell32.dll"), a);
    EXPECT_NE(GetProcAddress(a, "SHGetFolderPathA"), nullptr);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(a, "SHGetFolderPathW"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(a, MAKEINTRESOURCEA(3)), nullptr);

    // The custom-controls library is absent, as on a machine without it.
    EXPECT_EQ(LoadLibraryA("bwcc32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    // A registered loader is offered the Linux path of an existing file, found regardless of case.
    vqtest::TempDir dir;
    dir.write("Res.Dll", "RESLIB...");
    dir.write("other.dll", "not a library");
    std::string folder = vqtest::windowsPath(dir.path());
    EXPECT_EQ(LoadLibraryA((folder + "\\RES.DLL").c_str()), gLoaded);
    EXPECT_EQ(gOffered, dir.path() + "/Res.Dll");
    EXPECT_TRUE(FreeLibrary(gLoaded));
    EXPECT_EQ(LoadLibraryA((folder + "\\other.dll").c_str()), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));

    // A real shared library is loaded with the system loader; its functions are the library's.
    Dl_info info;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&zlibVersion), &info), 0);
    char real[PATH_MAX];
    ASSERT_NE(realpath(info.dli_fname, real), nullptr);
    HMODULE z = LoadLibraryA(vqtest::windowsPath(real).c_str());
    ASSERT_NE(z, nullptr);
    using VersionFn = const char* (*)();
    auto version = VqProcAs<VersionFn>(GetProcAddress(z, "zlibVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version(), zlibVersion());
    char name[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(z, name, sizeof name), 0u);
    EXPECT_EQ(std::string(name), vqtest::windowsPath(real));
    EXPECT_TRUE(FreeLibrary(z));
    EXPECT_EQ(GetProcAddress(z, "zlibVersion"), nullptr) << "a freed library is a stale handle";
    EXPECT_FALSE(FreeLibrary(z));

    // The program's own module.
    HMODULE self = GetModuleHandleA(nullptr);
    ASSERT_NE(self, nullptr);
    ASSERT_GT(GetModuleFileNameA(nullptr, name, sizeof name), 0u);
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    exe[n] = '\0';
    EXPECT_EQ(std::string(name), vqtest::windowsPath(exe));
    char small[5];
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 5u);
    EXPECT_EQ(std::strlen(small), 4u) << "cut and terminated";
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(uintptr_t(0x1234)), "x"), nullptr);
}

} // namespace
