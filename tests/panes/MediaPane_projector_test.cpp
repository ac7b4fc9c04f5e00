// The hand-off of a Director movie to the projector stand-in: the installation's projector
// starts in the hand-off folder and reads the four lines there, paths with blanks and
// accents unchanged; a path holding a line end or another control byte gives no hand-off,
// and without a configured projector nothing starts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <sched.h>
#include <stdlib.h>

#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "panes/lists/popups/upopup_launch.h"
#include "panes/media/MediaPane.h"
#include "platform/kernel/paths.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

const std::string kProjectorStandIn = std::string(VQ_BUILD_DIR) + "/tools/projector/projit.exe";

class ProjectorHandOff : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AProductIdentity identity;
        setenv("VQ_PROJECTOR_REPORT", fReport.c_str(), 1);
        fOldBound = setLaunchInputIdleBound(2000);
        fs::create_directories(home.configFolder());
        fSettings = std::make_unique<AInstallSettings>(gIniFileName.text(), gProductFolderName.text(), "13.0",
                                                       1, 0, "", "", "");
        fOld = gInstallSettings;
        gInstallSettings = fSettings.get();
        // The projector lies in a folder of its own; the program runs elsewhere.
        fs::copy_file(kProjectorStandIn, fProjectorFolder.file("projit.exe"));
        fs::permissions(fProjectorFolder.file("projit.exe"), fs::perms::owner_all);
    }
    void TearDown() override
    {
        gInstallSettings = fOld;
        setLaunchInputIdleBound(fOldBound);
        unsetenv("VQ_PROJECTOR_REPORT");
    }
    void configure(const std::string& projector)
    {
        home.dir().write("config/vastoria/" + std::string(gIniFileName.text()),
                         "ProjectorPath=" + vqtest::windowsPath(projector) + "\r\n");
    }
    // What the stand-in read, once it has written it; empty when it never did.
    std::string report() const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(fReport))
            if (std::chrono::steady_clock::now() > until)
                return std::string();
            else
                sched_yield();
        std::ifstream in(fReport, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // A media path in the media folder, its name in the program's 8-bit text; the hand-off
    // does not look at the files themselves.
    APath media(const std::string& name) const
    {
        return APath((vqtest::windowsPath(fMediaFolder.path()) + "\\" + name).c_str());
    }

    vqtest::IsolatedHome home;
    vqtest::TempDir fProjectorFolder;
    vqtest::TempDir fMediaFolder;
    vqtest::TempDir fRuntime;
    std::string fReport = fRuntime.file("projector.report");
    std::unique_ptr<AInstallSettings> fSettings;
    AInstallSettings* fOld = nullptr;
    uint32_t fOldBound = 0;
};

TEST_F(ProjectorHandOff, TheProjectorReadsBothPathsUnchangedInItsFolder)
{
    configure(fProjectorFolder.file("projit.exe"));
    const APath dcr = media("le vol des grues \xE9t\xE9.dcr");
    const APath video = media("d\xE9"
                              "collage final.mpg");
    ASSERT_EQ(MediaPane::launchProjector(dcr, video, nullptr), 1);
    const std::string expected = "cwd=" + fs::canonical(fProjectorFolder.path()).string() + "\n" +
                                 "dcrpath=" + dcr.path().text() + "\r\nmpgpath=" + video.path().text() +
                                 "\r\nerror=OK\r\nstatus=run\r\n";
    EXPECT_EQ(report(), expected);

    // A second press writes the file anew and starts one more projector.
    fs::remove(fReport);
    const APath other = media("autre.mpg");
    ASSERT_EQ(MediaPane::launchProjector(dcr, other, nullptr), 1);
    EXPECT_NE(report().find(std::string("mpgpath=") + other.path().text() + "\r\nerror=OK"),
              std::string::npos);
}

TEST_F(ProjectorHandOff, AGivenFolderTakesTheFileAndIsTheProjectorsCurrentFolder)
{
    configure(fProjectorFolder.file("projit.exe"));
    vqtest::TempDir temp;
    const APath folder(vqtest::windowsPath(temp.path()).c_str());
    ASSERT_EQ(MediaPane::launchProjector(media("a.dcr"), media("a.mpg"), &folder), 1);
    EXPECT_EQ(report().rfind("cwd=" + fs::canonical(temp.path()).string() + "\n", 0), 0u);
    EXPECT_TRUE(fs::exists(temp.file("VB2DCR.txt")));
    EXPECT_FALSE(fs::exists(fProjectorFolder.file("VB2DCR.txt")));
    EXPECT_FALSE(fs::exists(temp.file("projit.exe"))) << "the installation's projector runs, no copy";
}

// The hand-off file is written before the projector is started: a projector that is not
// there starts nothing and answers 0, the file in the given folder all the same.
TEST_F(ProjectorHandOff, AMissingProjectorStartsNothingAfterTheFileIsWritten)
{
    configure(fProjectorFolder.file("missing.exe"));
    vqtest::TempDir temp;
    const APath folder(vqtest::windowsPath(temp.path()).c_str());
    const APath dcr = media("le phare.dcr");
    const APath video = media("le phare.mpg");
    EXPECT_EQ(MediaPane::launchProjector(dcr, video, &folder), 0);
    EXPECT_EQ(vqtest::TempDir::read(temp.file("VB2DCR.txt")), std::string("dcrpath=") + dcr.path().text() +
                                                                  "\r\nmpgpath=" + video.path().text() +
                                                                  "\r\nerror=OK\r\nstatus=run\r\n");
    EXPECT_FALSE(fs::exists(fReport)) << "nothing started";
}

TEST_F(ProjectorHandOff, ControlBytesOrNoProjectorGiveNoHandOff)
{
    configure(fProjectorFolder.file("projit.exe"));
    for (const char* bad : {"a\rb.dcr", "a\nb.dcr", "a\tb.dcr"}) {
        SCOPED_TRACE(testing::Message() << "byte " << int(bad[1]));
        const APath odd = media(bad);
        EXPECT_EQ(MediaPane::launchProjector(odd, media("a.mpg"), nullptr), 0);
        EXPECT_EQ(MediaPane::launchProjector(media("a.dcr"), odd, nullptr), 0);
    }
    EXPECT_FALSE(fs::exists(fProjectorFolder.file("VB2DCR.txt")));

    // A projector in the current folder is never taken for the installation's.
    configure(fProjectorFolder.file("missing.exe"));
    EXPECT_EQ(MediaPane::launchProjector(media("a.dcr"), media("a.mpg"), nullptr), 0);
    EXPECT_FALSE(fs::exists(fReport));
}

} // namespace
