// The outside-program launcher with the atlas stand-in: started from its own folder,
// found by its window class and brought forward, and a program that never becomes ready
// for input holding the caller no longer than the bound.
#include "panes/lists/popups/upopup_launch.h"
#include "platform/kernel/kernel_process.h"
#include "platform/kernel/paths.h"
#include "platform/user/user.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string kStandIn = std::string(VQ_BUILD_DIR) + "/tools/atlas3d/Atlas_App.exe";

class Launcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Headless runs see each other's windows only through a folder they name.
        setenv("VQ_RUNTIME_DIR", fRuntime.path().c_str(), 1);
        setenv("VQ_ATLAS_REPORT", fReport.c_str(), 1);
        fOldBound = setLaunchInputIdleBound(10000);
        // A current folder other than the program's.
        fOldFolder = VqCurrentFolder();
        VqSetCurrentFolder(vqtest::windowsPath(fElsewhere.path()).c_str());
    }
    void TearDown() override
    {
        if (fPid > 0) {
            kill(fPid, SIGTERM);
            waitpid(fPid, nullptr, 0);
        }
        setLaunchInputIdleBound(fOldBound);
        VqSetCurrentFolder(fOldFolder.c_str());
        for (const char* v :
             {"VQ_RUNTIME_DIR", "VQ_ATLAS_REPORT", "VQ_ATLAS_MINIMIZED", "VQ_ATLAS_NO_WINDOW"})
            unsetenv(v);
    }

    // The stand-in's process number and current folder, as it wrote them at its start.
    void readReport(std::string* folder)
    {
        std::ifstream in(fReport);
        std::string pid;
        std::getline(in, pid);
        std::getline(in, *folder);
        fPid = std::atoi(pid.c_str());
    }

    // The stand-in writes its report as it starts; a launch that did not wait for it
    // looks until it is there, for a while.
    bool reportWritten() const
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(fReport))
            if (std::chrono::steady_clock::now() > until)
                return false;
            else
                sched_yield();
        return true;
    }

    APath standIn() const { return APath(vqtest::windowsPath(kStandIn).c_str()); }

    vqtest::TempDir fRuntime;
    vqtest::TempDir fElsewhere;
    std::string fReport = fRuntime.file("atlas.report");
    uint32_t fOldBound = 0;
    std::string fOldFolder;
    pid_t fPid = 0;
};

TEST_F(Launcher, RefusesAnUnsetOrMissingProgram)
{
    EXPECT_EQ(launchExternalProgram(APath(), nullptr, 1), 0);
    std::string missing = vqtest::windowsPath(fElsewhere.file("Atlas_App.exe"));
    EXPECT_EQ(launchExternalProgram(APath(missing.c_str()), nullptr, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(fReport));
}

TEST_F(Launcher, StartsTheAtlasFromItsFolderAndBringsItsWindowForward)
{
    setenv("VQ_ATLAS_MINIMIZED", "1", 1);
    HWND atlas = reinterpret_cast<HWND>(1);
    EXPECT_EQ(bringWindowToFront(&atlas, nullptr, "KztAtlas", 1), 0) << "not started yet";
    EXPECT_EQ(atlas, nullptr);

    ASSERT_EQ(launchExternalProgram(standIn(), nullptr, 1), 1);
    std::string folder;
    readReport(&folder);
    ASSERT_GT(fPid, 0);
    EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(kStandIn).parent_path());

    // Ready for input means its window can be found at once, with no waiting loop.
    ASSERT_EQ(bringWindowToFront(&atlas, nullptr, "KztAtlas", 0), 1);
    ASSERT_NE(atlas, nullptr);
    EXPECT_TRUE(IsIconic(atlas)) << "found only: nothing restored";
    char title[64] = {};
    GetWindowTextA(atlas, title, sizeof title);
    EXPECT_STREQ(title, "Atlas 3D");

    HWND again = nullptr;
    EXPECT_EQ(bringWindowToFront(&again, "Another name", "KztAtlas", 1), 0);
    EXPECT_EQ(again, nullptr);

    ASSERT_EQ(bringWindowToFront(&again, "Atlas 3D", "KztAtlas", 1), 1);
    EXPECT_EQ(again, atlas);
    EXPECT_FALSE(IsIconic(atlas)) << "restored from its minimised state";
}

TEST_F(Launcher, WaitOnAProgramThatNeverBecomesReadyEndsWithTheBound)
{
    setenv("VQ_ATLAS_NO_WINDOW", "1", 1);
    // Without wait the launcher does not wait at all, whatever the bound.
    setLaunchInputIdleBound(INFINITE);
    ASSERT_EQ(launchExternalProgram(standIn(), nullptr, 0), 1);
    std::string folder;
    ASSERT_TRUE(reportWritten());
    readReport(&folder);
    kill(fPid, SIGTERM);
    waitpid(fPid, nullptr, 0);
    fPid = 0;
    std::filesystem::remove(fReport);

    setLaunchInputIdleBound(200);
    EXPECT_EQ(launchExternalProgram(standIn(), nullptr, 1), 1) << "started, past the bound";
    ASSERT_TRUE(reportWritten());
    readReport(&folder);
    EXPECT_EQ(kill(fPid, 0), 0) << "still running, never ready";
    HWND none = nullptr;
    EXPECT_EQ(bringWindowToFront(&none, nullptr, "KztAtlas", 1), 0);
}

} // namespace
