// Installation settings on an isolated home: the install key file and its places, the
// folders of the user's files, settings and temporary files, the persistent settings, the
// disc volume and the external atlas program.
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "base/errors/berror.h"
#include "platform/kernel/paths.h"
#include "support/capture.h"
#include "support/command_output.h"
#include "support/failing_disk.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string text(const APath& path)
{
    return path.path().text();
}

fs::perms modeOf(const std::string& path)
{
    return fs::status(path).permissions() & fs::perms::all;
}

class InstallSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { AProductIdentity identity; }

    std::string configFolder() const { return home.configFolder(); }
    std::string appFolder() const { return home.home() + "/data/VastoriaV13"; }

    void writeKeyFile(const std::string& text, const std::string& name = "vqv13.ini")
    {
        fs::create_directories(configFolder());
        home.dir().write("config/vastoria/" + name, text);
    }

    std::unique_ptr<AInstallSettings> make(int16_t network = 0, const char* networkFile = "")
    {
        auto settings = std::make_unique<AInstallSettings>(gIniFileName.text(), gProductFolderName.text(),
                                                           "13.0", 1, network, "", networkFile, "");
        settings->fSettingsFileName += gSettingsFileName;
        return settings;
    }

    vqtest::IsolatedHome home;
};

TEST_F(InstallSettingsTest, KeysAreReadByTheirLineRulesAfreshAtEveryCall)
{
    auto settings = make();
    const std::string longValue(280, 'v');
    struct Case
    {
        std::string file;
        const char* key;
        std::string value;
    } cases[] = {
        {"AtlasPath=C:\\Atlas\\a.exe\r\n", "AtlasPath", "C:\\Atlas\\a.exe"},
        {"atlaspath=x\r\n", "AtlasPath", "x"},
        {"AtlasPath \t= x \t\r\n", "AtlasPath", "x"},
        {" AtlasPath=x\r\n", "AtlasPath", ""},
        {"#AtlasPath=x\r\n", "AtlasPath", ""},
        {"AtlasPathX=x\r\n", "AtlasPath", ""},
        {"AtlasPath=first\r\nAtlasPath=second\r\n", "AtlasPath", "first"},
        {"K=a=b\n", "K", "a=b"},
        {"[settings]\nInstallType=2\n", "InstallType", "2"},
        {"Other=1\n", "InstallType", ""},
        // The value is cut to the reader's buffer, never written past it.
        {"AtlasPath=" + longValue + "\r\n", "AtlasPath", longValue.substr(0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeKeyFile(c.file);
        EXPECT_EQ(settings->readKey(c.key).text(), c.value);
    }
    fs::remove(configFolder() + "/vqv13.ini");
    EXPECT_STREQ(settings->readKey("AtlasPath").text(), "");
    EXPECT_STREQ(settings->findInstallFile().text(), "");
}

TEST_F(InstallSettingsTest, InstallationTypeAndEditionComeFromTheKeyFile)
{
    struct Case
    {
        const char* file; // null: no key file
        int16_t installType;
        int16_t installCD;
    } cases[] = {
        {nullptr, -1, 0},
        {"InstallType=2\r\n", 2, 0},
        {"InstallType=40000\r\nInstallCD=1\r\n", -25536, 1},
        {"InstallType=70000\r\n", 4464, 0},
        {"InstallType=abc\r\nInstallCD=x\r\n", 0, 0},
        {"InstallType=\r\nInstallCD=\r\n", -1, 0},
        {"InstallType= -3rd\r\n", -3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(none)");
        fs::remove(configFolder() + "/vqv13.ini");
        if (c.file)
            writeKeyFile(c.file);
        auto settings = make();
        EXPECT_EQ(settings->fInstallType, c.installType);
        EXPECT_EQ(settings->fInstallCD, c.installCD);
        EXPECT_EQ(settings->fIsNetwork, 0);
        EXPECT_EQ(settings->fHasNetworkMarker, 0);
    }
}

// The key file is found beside the program (the installation's folder), never in the
// folder the program is started from; two levels above only on a network installation.
TEST_F(InstallSettingsTest, TheKeyFileIsFoundBesideTheProgramNotInTheCurrentFolder)
{
    const std::string root = home.home() + "/install";
    const std::string program = root + "/a/b/install_probe";
    fs::create_directories(root + "/a/b");
    fs::create_directories(root + "/cwd");
    vqtest::linkOrCopy(std::string(VQ_BUILD_DIR) + "/tests/install_probe", program);
    home.dir().write("install/cwd/vqv13.ini", "InstallType=5\r\nAtlasPath=planted\r\n");
    auto run = [&](const std::string& args) {
        return vqtest::commandOutput("cd '" + root + "/cwd' && '" + program + "' " + args);
    };
    EXPECT_EQ(run("0"), "InstallType=-1 InstallCD=0 AtlasPath= Marker=0\n");

    home.dir().write("install/a/b/vqv13.ini", "InstallType=2\r\n");
    EXPECT_EQ(run("0"), "InstallType=2 InstallCD=0 AtlasPath= Marker=0\n");

    fs::remove(root + "/a/b/vqv13.ini");
    home.dir().write("install/vqv13.ini", "InstallType=4\r\nInstallCD=1\r\nAtlasPath=above\r\n");
    EXPECT_EQ(run("0"), "InstallType=-1 InstallCD=0 AtlasPath= Marker=0\n");
    EXPECT_EQ(run("1"), "InstallType=4 InstallCD=1 AtlasPath=above Marker=0\n");

    // The shared folder lies two levels above too; the marker is looked for in it.
    fs::create_directories(root + "/partage");
    EXPECT_EQ(run("1 partage vqref.sgn"), "InstallType=4 InstallCD=1 AtlasPath=above Marker=0\n");
    home.dir().write("install/partage/vqref.sgn", "");
    EXPECT_EQ(run("1 partage vqref.sgn"), "InstallType=4 InstallCD=1 AtlasPath=above Marker=1\n");
    EXPECT_EQ(run("1 absent vqref.sgn"), "InstallType=4 InstallCD=1 AtlasPath=above Marker=0\n");
    EXPECT_EQ(run("0 partage vqref.sgn"), "InstallType=-1 InstallCD=0 AtlasPath= Marker=0\n");

    // The configuration folder comes before the folder above.
    writeKeyFile("InstallType=3\r\n");
    EXPECT_EQ(run("1"), "InstallType=3 InstallCD=0 AtlasPath= Marker=0\n");
    // The program's folder comes before the configuration folder.
    home.dir().write("install/a/b/vqv13.ini", "InstallType=2\r\n");
    EXPECT_EQ(run("1"), "InstallType=2 InstallCD=0 AtlasPath= Marker=0\n");
}

TEST_F(InstallSettingsTest, TheAppFolderIsMadeForTheUserAloneAndHoldsTheUserFiles)
{
    ASSERT_FALSE(fs::exists(appFolder()));
    auto settings = make();
    ASSERT_TRUE(fs::is_directory(appFolder()));
    EXPECT_EQ(modeOf(appFolder()), fs::perms::owner_all);
    EXPECT_TRUE(settings->getUserFilesFolder() == settings->getAppFolder(0));
    EXPECT_EQ(text(settings->getAppFolder(0)), vqtest::windowsPath(appFolder()));
    EXPECT_EQ(text(settings->getUserFile("vq.sgm")), vqtest::windowsPath(appFolder() + "/vq.sgm"));

    fs::remove_all(appFolder());
    EXPECT_FALSE(settings->getAppFolder(0).exists());
    EXPECT_FALSE(fs::exists(appFolder()));
    EXPECT_TRUE(settings->getAppFolder(1).exists());
    EXPECT_EQ(modeOf(appFolder()), fs::perms::owner_all);
}

TEST_F(InstallSettingsTest, SettingsAreKeptInAFileOfTheUserReplacedWhole)
{
    const std::string file = appFolder() + "/infov13.ini";
    {
        auto settings = make();
        EXPECT_STREQ(settings->readSetting("ValidHistoQuit").text(), "");
        EXPECT_EQ(settings->writeSetting("ValidQuit", "0"), 1);
        EXPECT_EQ(settings->writeSetting("ValidHistoQuit", "1"), 1);
        EXPECT_EQ(vqtest::TempDir::read(file), "ValidQuit=0\r\nValidHistoQuit=1\r\n");
        EXPECT_EQ(modeOf(file), fs::perms::owner_read | fs::perms::owner_write);
    }
    // A second start reads them back; a rewrite changes that key's line alone.
    auto settings = make();
    EXPECT_STREQ(settings->readSetting("ValidQuit").text(), "0");
    EXPECT_STREQ(settings->readSetting("ValidHistoQuit").text(), "1");
    const auto inode = fs::hard_link_count(file);
    EXPECT_EQ(settings->writeSetting("ValidHistoQuit", "0"), 1);
    EXPECT_EQ(vqtest::TempDir::read(file), "ValidQuit=0\r\nValidHistoQuit=0\r\n");
    EXPECT_EQ(fs::hard_link_count(file), inode);
    EXPECT_EQ(modeOf(file), fs::perms::owner_read | fs::perms::owner_write);
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(appFolder()), fs::directory_iterator()), 1);
    // A line too long for the file is refused, and the file kept.
    EXPECT_EQ(settings->writeSetting("ValidQuit", std::string(260, '1').c_str()), 0);
    EXPECT_EQ(vqtest::TempDir::read(file), "ValidQuit=0\r\nValidHistoQuit=0\r\n");
}

TEST_F(InstallSettingsTest, SettingLinesAreReadByTheKeyRules)
{
    auto settings = make();
    struct Case
    {
        const char* file;
        const char* value;
    } cases[] = {
        {"ValidQuit \t= \t1 \t\r\n", "1"},
        {"#ValidQuit=1\r\n", ""},
        {" ValidQuit=1\r\n", ""},
        {"validquit=1\r\n", "1"},
        {"ValidQuit=1\n", "1"},
        // A file without a line end at its end gets one before the new line.
        {"Other=2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        home.dir().write("data/VastoriaV13/infov13.ini", c.file);
        EXPECT_STREQ(settings->readSetting("ValidQuit").text(), c.value);
    }
    EXPECT_EQ(settings->writeSetting("ValidQuit", "0"), 1);
    EXPECT_EQ(vqtest::TempDir::read(appFolder() + "/infov13.ini"), "Other=2\r\nValidQuit=0\r\n");

    // A rewrite replaces the lines read as the key's entries alone: a longer key that
    // begins with it and a comment naming it are kept.
    home.dir().write("data/VastoriaV13/infov13.ini",
                     "#ValidQuit=1\r\nValidQuitAt=5\r\nvalidquit = 1\r\nValidQuit2\r\n");
    EXPECT_EQ(settings->writeSetting("ValidQuit", "0"), 1);
    EXPECT_EQ(vqtest::TempDir::read(appFolder() + "/infov13.ini"),
              "#ValidQuit=1\r\nValidQuitAt=5\r\nValidQuit=0\r\nValidQuit2\r\n");
    EXPECT_STREQ(settings->readSetting("ValidQuitAt").text(), "5");

    // A file of lines ended by CR alone keeps them so, its key's line replaced or the new
    // one added after them: a line feed would make them all one line.
    const struct
    {
        const char* file;
        const char* written;
    } crOnly[] = {
        {"ValidHistoQuit=1\rValidQuit=1\rOther=2", "ValidHistoQuit=1\rValidQuit=0\rOther=2"},
        {"ValidHistoQuit=1\rOther=2", "ValidHistoQuit=1\rOther=2\rValidQuit=0\r"},
    };
    for (const auto& c : crOnly) {
        SCOPED_TRACE(c.file);
        home.dir().write("data/VastoriaV13/infov13.ini", c.file);
        EXPECT_EQ(settings->writeSetting("ValidQuit", "0"), 1);
        EXPECT_EQ(vqtest::TempDir::read(appFolder() + "/infov13.ini"), c.written);
        EXPECT_STREQ(settings->readSetting("ValidQuit").text(), "0");
        EXPECT_STREQ(settings->readSetting("ValidHistoQuit").text(), "1");
        EXPECT_STREQ(settings->readSetting("Other").text(), "2");
    }

    // A tail of zeros (a crash while the file was written) is no text of it: the key after
    // the zeros reads, before and after the mark is set, and the mark reads back.
    home.dir().write("data/VastoriaV13/infov13.ini",
                     std::string("ValidHistoQuit=1\r\n\0\0\0\0Other=2\r\n", 31));
    EXPECT_STREQ(settings->readSetting("Other").text(), "2");
    EXPECT_EQ(settings->writeSetting("ValidQuit", "0"), 1);
    EXPECT_EQ(vqtest::TempDir::read(appFolder() + "/infov13.ini"),
              "ValidHistoQuit=1\r\nOther=2\r\nValidQuit=0\r\n");
    EXPECT_STREQ(settings->readSetting("ValidQuit").text(), "0");
    EXPECT_STREQ(settings->readSetting("Other").text(), "2");

    // A last line ended by a CR alone in a file of line feeds gets its line feed before the
    // mark: the mark would otherwise be read as the end of that line.
    home.dir().write("data/VastoriaV13/infov13.ini", "Other=2\nA=1\r");
    EXPECT_EQ(settings->writeSetting("ValidQuit", "0"), 1);
    EXPECT_EQ(vqtest::TempDir::read(appFolder() + "/infov13.ini"), "Other=2\nA=1\r\nValidQuit=0\r\n");
    EXPECT_STREQ(settings->readSetting("ValidQuit").text(), "0");
    EXPECT_STREQ(settings->readSetting("A").text(), "1");
}

TEST_F(InstallSettingsTest, SettingsNeedTheirFolderAndNeverMakeIt)
{
    auto settings = make();
    ASSERT_EQ(settings->writeSetting("ValidQuit", "1"), 1);
    fs::remove_all(appFolder());
    EXPECT_EQ(settings->writeSetting("ValidQuit", "0"), 0);
    EXPECT_FALSE(fs::exists(appFolder()));
    EXPECT_STREQ(settings->readSetting("ValidQuit").text(), "");
}

// A settings file the person made read-only keeps its marks: the setting answers not done.
TEST_F(InstallSettingsTest, AReadOnlySettingsFileIsNotWritten)
{
    auto settings = make();
    const std::string file = appFolder() + "/infov13.ini";
    home.dir().write("data/VastoriaV13/infov13.ini", "ValidQuit=1\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(settings->writeSetting("ValidQuit", "0"), 0);
    EXPECT_EQ(settings->writeSetting("ValidHistoQuit", "0"), 0);
    EXPECT_EQ(vqtest::TempDir::read(file), "ValidQuit=1\r\n");
    EXPECT_STREQ(settings->readSetting("ValidQuit").text(), "1");
}

// A disk that fails one read of the settings file, whichever: the mark is set with every
// other line kept, or answers not done with the file as it was.
TEST_F(InstallSettingsTest, ASettingsFileReadThatFailsLosesNoLine)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    auto settings = make();
    const std::string file = appFolder() + "/infov13.ini";
    const std::string before = "ValidQuit=1\r\nValidHistoQuit=1\r\nOther=2\r\n";
    vqtest::TempDir counts;
    const std::string counter = counts.file("reads");
    long failed = 0;
    for (long nth = 1; nth < 16; ++nth) {
        SCOPED_TRACE(nth);
        home.dir().write("data/VastoriaV13/infov13.ini", before);
        vqtest::failOneRead(appFolder(), "infov13.ini", nth, counter);
        const int16_t done = settings->writeSetting("ValidQuit", "0");
        const long reads = vqtest::readsCounted(counter);
        vqtest::stopFailingReads();
        if (reads < nth) {
            EXPECT_EQ(done, 1) << "no read failed";
            break;
        }
        ++failed;
        const std::string after = vqtest::TempDir::read(file);
        EXPECT_EQ(after, done ? "ValidQuit=0\r\nValidHistoQuit=1\r\nOther=2\r\n" : before);
    }
    EXPECT_GT(failed, 0) << "the settings file was read";
}

TEST_F(InstallSettingsTest, TemporaryAndPerUserFoldersArePrivate)
{
    auto settings = make();
    const APath temp = settings->getTempFolder();
    EXPECT_TRUE(temp == settings->getTempFolder());
    EXPECT_EQ(text(temp), vqtest::windowsPath(home.privateFolder() + "/vq13.0"));
    EXPECT_EQ(modeOf(home.privateFolder() + "/vq13.0"), fs::perms::owner_all);

    fs::remove_all(appFolder());
    EXPECT_EQ(text(settings->getNetworkUserFolder()), vqtest::windowsPath(appFolder()));
    EXPECT_EQ(modeOf(appFolder()), fs::perms::owner_all);
}

TEST_F(InstallSettingsTest, HardDiskDataPathComesFromItsKey)
{
    basetest::TestHooks hooks(true);
    auto settings = make();
    writeKeyFile("HdVolume=C:\r\n");
    try {
        settings->getHdDataPath();
        ADD_FAILURE() << "no error for a missing HdDataPath";
    } catch (const AJQError& error) {
        EXPECT_EQ(error.fCode, 2009u);
    }
    // A path without a drive or a root lies beside the key file, wherever the program was
    // started from: a copied or moved installation reads its own data.
    const std::string keyFolder = vqtest::windowsPath(configFolder());
    const struct
    {
        const char* value;
        std::string expected;
    } cases[] = {
        {"donnees", keyFolder + "\\donnees"},
        {"samples\\data", keyFolder + "\\samples\\data"},
        {"Z:\\srv\\donnees", "Z:\\srv\\donnees"},
        {"\\\\serveur\\partage", "\\\\serveur\\partage"},
    };
    for (const auto& c : cases) {
        writeKeyFile(std::string("HdDataPath=") + c.value + "\r\nAtlasPath=" + c.value + "\r\n");
        EXPECT_EQ(text(settings->getHdDataPath()), c.expected) << c.value;
        EXPECT_EQ(std::string(settings->readPathKey("HdDataPath").text()), c.expected) << c.value;
        EXPECT_EQ(std::string(settings->getAtlasPath().text()), c.expected) << c.value;
    }
}

class DiscTest : public InstallSettingsTest
{
protected:
    void SetUp() override
    {
        InstallSettingsTest::SetUp();
        disc = home.home() + "/disc";
        fs::create_directories(disc + "/atlas3D/kztatlas");
        ASSERT_TRUE(VqMapDrive('E', disc, "DVDVQV13", DRIVE_CDROM));
    }
    void TearDown() override { VqMapDrive('E', "", "", DRIVE_CDROM); }
    std::string disc;
};

TEST_F(DiscTest, TheVolumeIsKeptOnlyWhenItNamesAPresentDrive)
{
    auto settings = make();
    EXPECT_STREQ(settings->getCDVolume().text(), "");
    struct Case
    {
        const char* text;
        const char* volume;
    } cases[] = {
        {"E", "E:"}, {"E:", "E:"}, {"::E::", "E:"}, {"Q", ""}, {"E:\\", ""}, {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        settings->setCDVolume("E");
        settings->setCDVolume(c.text);
        EXPECT_STREQ(settings->getCDVolume().text(), c.volume);
    }
}

TEST_F(DiscTest, TheAtlasProgramIsNamedByItsKeyOrFoundOnTheDisc)
{
    auto settings = make();
    writeKeyFile("AtlasPath=C:\\nowhere\\Atlas.exe\r\n");
    EXPECT_STREQ(settings->getAtlasPath().text(), "C:\\nowhere\\Atlas.exe");
    EXPECT_FALSE(settings->getAtlasFile().exists());

    writeKeyFile("InstallType=2\r\n");
    EXPECT_STREQ(settings->getAtlasPath().text(), ""); // no volume yet
    EXPECT_TRUE(settings->getAtlasFile().isEmpty());
    settings->setCDVolume("E:");
    EXPECT_STREQ(settings->getAtlasPath().text(), ""); // the program is missing
    home.dir().write("disc/atlas3D/kztatlas/Atlas_App.exe", "stand-in");
    EXPECT_STREQ(settings->getAtlasPath().text(), "E:\\atlas3D\\kztatlas\\Atlas_App.exe");
    EXPECT_TRUE(settings->getAtlasFile().exists());
}

// The network variants, never taken by the program itself, on an instance made with the
// flag set.
TEST_F(InstallSettingsTest, ANetworkInstanceTakesTheNetworkSteps)
{
    fs::create_directories(home.home() + "/work");
    writeKeyFile("InstallType=3\r\n", "vqres.ini");
    writeKeyFile("InstallType=2\r\nWorkPath=" + vqtest::windowsPath(home.home() + "/work") + "\r\n");
    basetest::ErrorStreamCapture trace;
    auto settings = make(1, "vqres.ini");
    EXPECT_NE(trace.stream.text.find("InstallReseau = 0\n"), std::string::npos) << trace.stream.text;
    EXPECT_NE(trace.stream.text.find("fIsNetwork    = 1\n"), std::string::npos) << trace.stream.text;
    EXPECT_EQ(settings->fInstallType, 3);
    EXPECT_EQ(settings->fHasNetworkMarker, 0);
    // An empty shared folder name leaves the folder two levels above the program's.
    EXPECT_EQ(text(settings->getSharedFolder()),
              vqtest::windowsPath(fs::canonical(VQ_BUILD_DIR).parent_path().string()));
    EXPECT_EQ(text(settings->getWorkFolder()), vqtest::windowsPath(home.home() + "/work"));
    EXPECT_EQ(text(settings->getUserFile("vq.sgm")), text(APath(ACurrentFolder(), "vq.sgm")));

    writeKeyFile("InstallType=2\r\nInstallReseau=1\r\nWorkPath=C:\\missing\\work\r\n");
    trace.stream.text.clear();
    settings = make(1, "vqres.ini");
    EXPECT_NE(trace.stream.text.find("InstallReseau = 1\n"), std::string::npos) << trace.stream.text;
    EXPECT_TRUE(settings->getWorkFolder().isEmpty());
    // A work path that makes no path (relative and too long for one, once completed) names
    // no work folder, as a missing one does.
    writeKeyFile("InstallType=2\r\nWorkPath=" + std::string(250, 'w') + "\r\n");
    settings = make(1, "vqres.ini");
    EXPECT_TRUE(settings->getWorkFolder().isEmpty());
}

// A network installation on a share named with an accent, its keys as the installation
// script writes them: the shared work folder is found (written as UTF-8, it named another).
TEST_F(InstallSettingsTest, AShareNamedWithAnAccentKeepsItsWorkFolder)
{
    const std::string share = home.home() + "/Partag\xC3\xA9";
    const std::string install = "bash -c '. \"" VQ_SOURCE_DIR
                                "/scripts/network-install.sh\" && network_install \"" VQ_BUILD_DIR "\" \"" +
                                share + "\" >/dev/null'";
    ASSERT_EQ(std::system(install.c_str()), 0);
    std::ifstream written(share + "/vastoria/prog/vqv13.ini", std::ios::binary);
    writeKeyFile(std::string(std::istreambuf_iterator<char>(written), {}));
    auto settings = make(1, "vqres.ini");
    EXPECT_EQ(text(settings->getWorkFolder()), vqtest::windowsPath(share + "/travaux"));
}

} // namespace
