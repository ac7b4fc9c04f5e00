// The framework's ini settings and the per-user folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"
#include "support/tempdir.h"

namespace {

// Bare application for these tests: everything but the name is zero or null. Its error handler
// returns 0 without showing or recording anything, so a test sees an error only through the values
// it checks.
class IniApp : public AApp
{
public:
    explicit IniApp(const char* name) : AApp(name, 0, 0, 0, nullptr) {}
    int16_t handleError(const AError&) override { return 0; }
};

// Turns a Windows path into the Linux path needed by stat, chmod and std::ofstream. It returns a
// value, so it can use only the non-fatal EXPECT form: a failed conversion marks the test as
// failed, yet the caller still goes on with whatever the string holds.
std::string linuxOf(const std::string& windowsPath)
{
    std::string out;
    EXPECT_TRUE(VqLinuxPathOf(windowsPath.c_str(), &out));
    return out;
}

// Gives each test an application and the Linux paths of the two places where its ini file may lie:
// the Windows folder and the folder of the running program. Tests prepare files through these
// paths, then read them through the application or by the bare name with ".ini" added.
class IniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both variables are set before the application is built and before a folder is asked for,
        // so those calls already see the temporary directory.
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        // Each test names its own ini file: the program's folder is shared.
        name = "VqIni" + std::to_string(getpid());
        app = new IniApp(name.c_str());
        char buffer[MAX_PATH] = {};
        GetWindowsDirectoryA(buffer, MAX_PATH);
        windowsIni = linuxOf(std::string(buffer) + "\\" + name + ".ini");
        GetModuleFileNameA(nullptr, buffer, MAX_PATH);
        std::string program = linuxOf(buffer);
        // Keeps the folder and swaps the file name: a program at /x/bin/tests with the name
        // VqIni123 gives /x/bin/VqIni123.ini.
        localIni = program.substr(0, program.find_last_of('/')) + "/" + name + ".ini";
    }
    void TearDown() override
    {
        // A test that made no local file lets both calls fail, and their results are ignored. The
        // file lies outside the temporary directory, so it has to be removed here.
        chmod(localIni.c_str(), 0600);
        unlink(localIni.c_str());
        delete app;
    }
    static void write(const std::string& path, const std::string& text)
    {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the next call reads it. An existing file is replaced, not appended to.
        std::ofstream(path, std::ios::binary) << text;
    }

    vqtest::TempDir dir;
    std::string name;
    std::string windowsIni;
    std::string localIni;
    IniApp* app = nullptr;
};

TEST_F(IniTest, SettingsComeFromTheProgramFolderThenTheWindowsFolderThenTheDefault)
{
    // One row per step of the search. In the last row the key exists, but under another section,
    // so it must not be found and the empty default comes back.
    struct Case
    {
        const char* label;
        const char* local; // null: no file
        bool readOnly;
        const char* windows;
        const char* expected;
    } cases[] = {
        {"local wins", "[settings]\r\nSplashScreen=logo.bmp\r\n", false,
         "[settings]\r\nSplashScreen=other.bmp\r\n", "logo.bmp"},
        {"read-only local passed over", "[settings]\r\nSplashScreen=logo.bmp\r\n", true,
         "[settings]\r\nSplashScreen=other.bmp\r\n", "other.bmp"},
        {"empty local value counts as absent", "[settings]\r\nSplashScreen=\r\n", false,
         "[settings]\r\nSplashScreen=other.bmp\r\n", "other.bmp"},
        {"windows only", nullptr, false, "[settings]\r\nSplashScreen=w.bmp\r\n", "w.bmp"},
        {"nowhere", nullptr, false, "[other]\r\nSplashScreen=x\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The super-user may write any file: there the file is not read-only.
        if (c.readOnly && geteuid() == 0)
            continue;
        // Clears the previous row's local file. Left in place, it would be found by rows that want
        // none, and one with mode 0400 would refuse the next write.
        chmod(localIni.c_str(), 0600);
        unlink(localIni.c_str());
        if (c.local) {
            write(localIni, c.local);
            if (c.readOnly)
                chmod(localIni.c_str(), 0400);
        }
        write(windowsIni, c.windows);
        EXPECT_STREQ(app->getSplashSetting().text(), c.expected);
    }
    // The last row left no local file and no such key, so the default decides: a given one is
    // returned as it is, a null one becomes an empty string.
    EXPECT_STREQ(app->getIniString("Missing", "fallback", nullptr).text(), "fallback");
    EXPECT_STREQ(app->getIniString("Missing", nullptr, "user").text(), "");
}

TEST_F(IniTest, LongValuesAreCutToTheBuffers)
{
    // Longer than both limits, so each reader must cut it: 1023 and 259 characters are what
    // buffers of 1024 and 260 bytes hold beside the terminating zero.
    std::string value(1500, 'v');
    write(windowsIni, "[settings]\r\nHelpFile=" + value + "\r\n[user]\r\npath=" + value + "\r\n");
    EXPECT_EQ(app->getHelpFileSetting().length(), 1023);
    EXPECT_EQ(readIniValue("user", "path", (name + ".ini").c_str()).length(), 259);
}

TEST_F(IniTest, WritingEndsEvenWhenTheValueReadsBackAltered)
{
    std::string ini = name + ".ini";
    struct Case
    {
        const char* value;
        const char* readBack;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        // The profile functions strip the quotes: the value never reads back as written.
        {"\"quoted\"", "quoted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // For the quoted value the text read back differs from the text written, so a writer that
        // repeated until the two matched would not return. Zero is expected in that case too.
        EXPECT_EQ(writeIniValue("user", "key", c.value, ini.c_str()), 0);
        EXPECT_STREQ(readIniValue("user", "key", ini.c_str()).text(), c.readBack);
    }
}

TEST_F(IniTest, WritingGivesBackTwoUnlockedFileHandlesFirst)
{
    JQF_Context* files = GetJQFileManager();
    ASSERT_NE(files, nullptr);
    std::vector<JQF_File*> open;
    // Opens three files so that one can be locked and two remain to be given back. The loop's name
    // hides the fixture's member of that name until the loop ends.
    for (const char* name : {"a.dat", "b.dat", "c.dat"}) {
        std::string linux = dir.write(name, "data");
        std::string windows;
        ASSERT_TRUE(VqWindowsPathOf(linux.c_str(), &windows));
        JQF_PathSpec path{nullptr, 0};
        ASSERT_EQ(JQF_MakePathSpec(windows.c_str(), &path), 0);
        JQF_FileSpec spec{};
        ASSERT_EQ(JQF_FileSpecFromPath(files, &path, 1, false, 0, 0, &spec), 0);
        // The path specification is freed once the file specification exists, and that one once
        // the file is open; the later reads work without either.
        JQF_FreePathSpec(&path);
        JQF_File* file = JQF_Open(&spec, "r+b");
        JQF_FreeFileSpec(&spec);
        ASSERT_NE(file, nullptr);
        ASSERT_GE(file->fHandle, 0);
        open.push_back(file);
    }
    // Only the first file is locked. The open count is compared as a difference, so other files
    // the manager may hold do not matter.
    JQF_Lock(open[0]);
    const int32_t before = files->fOpenCount;

    std::string ini = name + ".ini";
    EXPECT_EQ(writeIniValue("user", "key", "value", ini.c_str()), 0);
    EXPECT_EQ(files->fOpenCount, before - 2);
    EXPECT_GE(open[0]->fHandle, 0); // a locked file keeps its handle
    EXPECT_LT(open[1]->fHandle, 0);
    EXPECT_LT(open[2]->fHandle, 0);

    // With only one unlocked handle left, that one is given back.
    char byte = 0;
    // Reading through a file whose handle was given back opens it again. The byte is the first of
    // "data", since nothing was read before.
    EXPECT_EQ(open[1]->fOps->read(open[1], &byte, 1), 1); // reopened at its place
    EXPECT_EQ(byte, 'd');
    // Now the first file is open but locked, the second is open and the third is closed, so the
    // second is the only candidate.
    EXPECT_EQ(writeIniValue("user", "key", "other", ini.c_str()), 0);
    EXPECT_LT(open[1]->fHandle, 0);
    EXPECT_GE(open[0]->fHandle, 0);

    // Undoes the lock taken above before all three files are released.
    JQF_Unlock(open[0]);
    for (JQF_File* file : open)
        JQF_ReleaseFile(file);
}

TEST_F(IniTest, TheUserFolderIsChosenOnceAndRemembered)
{
    // Absent: the folder named after the application in the local data folder is made and
    // written back.
    app->initUserFolder();
    std::string chosen = app->getUserFolder().text();
    ASSERT_FALSE(chosen.empty());
    // Starts zeroed, so if stat fails the directory check below fails as well instead of reading
    // leftover values.
    struct stat st
    {
    };
    EXPECT_EQ(stat(linuxOf(chosen).c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_STREQ(readIniValue("user", "path", (name + ".ini").c_str()).text(), chosen.c_str());
    EXPECT_FALSE(app->isQuitting());

    // A stored folder that is gone: the application asks to quit, and still takes it.
    IniApp second(name.c_str());
    // Replaces the whole ini file, including the path the first application stored there.
    write(windowsIni, "[user]\r\npath=Z:\\no\\such\\folder\r\n");
    second.initUserFolder();
    EXPECT_STREQ(second.getUserFolder().text(), "Z:\\no\\such\\folder");
    EXPECT_TRUE(second.isQuitting());
    MSG msg;
    // Takes the quit message out of the thread's queue, where it would otherwise wait for whatever
    // reads messages next.
    PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);

    // An application that sets its folder itself reads nothing.
    IniApp third(name.c_str());
    // The ini file still holds the Z: path from the step before, so the empty result comes from
    // this switch and not from a missing value.
    third.setUserFolderFromIni(false);
    third.initUserFolder();
    EXPECT_STREQ(third.getUserFolder().text(), "");
}

} // namespace
