// The account object the application loads, in the application started on the sample with
// the online layer: one file in the reader's folder on a local installation or on a
// network one with the marker, the shared administrators' file and the reader's own file
// on any other network installation. The network flags are set by the test.
#include "app/install/installsettings.h"
#include "online/VqNetInfo.h"
#include "online/sample_app_support.h"
#include "platform/kernel/paths.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

std::string linuxOf(const APath& path)
{
    std::string out;
    EXPECT_TRUE(VqLinuxPathOf(path.text(), &out)) << path.text();
    return out;
}

std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AccountFiles : public onlinetest::SampleAppTest
{
protected:
    void TearDown() override
    {
        gInstallSettings->fIsNetwork = 0;
        gInstallSettings->fHasNetworkMarker = 0;
        gInstallSettings->fSharedFolder = APath();
        if (!savedUserFiles.isEmpty())
            gInstallSettings->fUserFilesFolder = savedUserFiles;
        onlinetest::SampleAppTest::TearDown();
    }
    // Loads the account, gives it a login and writes it as the application does.
    void loadAndSave(const char* login)
    {
        app->loadNetInfo();
        ASSERT_NE(app->fNetInfo, nullptr);
        app->fNetInfo->setLogin(AString(login));
        app->saveNetInfo();
    }

    vqtest::TempDir shared;
    vqtest::TempDir localFolder;
    APath savedUserFiles;
};

TEST_F(AccountFiles, EachInstallationReadsAndWritesItsOwnFiles)
{
    start();
    // The user-files folder of a local installation, apart from the reader's network folder.
    savedUserFiles = gInstallSettings->fUserFilesFolder;
    gInstallSettings->fUserFilesFolder = APath(vqtest::windowsPath(localFolder.path()).c_str());
    const std::string local = linuxOf(APath(gInstallSettings->getUserFilesFolder(), "vqnet.v13"));
    const std::string own = linuxOf(APath(gInstallSettings->getNetworkUserFolder(), "vqnet.v13"));
    ASSERT_NE(local, own) << "the two folders must differ for the test to tell them apart";
    const APath sharedFolder(vqtest::windowsPath(shared.path()).c_str());
    const std::string adminFile = shared.file("vqnetadm.par");

    // A local installation: the file of the user-files folder. The account of the start
    // writes itself where it was read when it goes.
    app->deleteNetInfo();
    fs::remove(local);
    fs::remove(own);
    loadAndSave("locale");
    EXPECT_TRUE(fs::exists(local));
    EXPECT_FALSE(fs::exists(own));
    app->loadNetInfo();
    EXPECT_STREQ(app->fNetInfo->getLogin().text(), "locale");

    // A network installation with the marker: one file, in the reader's network folder.
    gInstallSettings->fIsNetwork = 1;
    gInstallSettings->fHasNetworkMarker = 1;
    gInstallSettings->fSharedFolder = sharedFolder;
    loadAndSave("reseau");
    ASSERT_TRUE(fs::exists(own));
    app->loadNetInfo();
    EXPECT_STREQ(app->fNetInfo->getLogin().text(), "reseau");
    fs::remove(own);

    // Any other network installation: the shared account is read, never written; the
    // reader's own record goes to the reader's network folder.
    gInstallSettings->fHasNetworkMarker = 0;
    {
        // The administrators' file, as a network installation writes it.
        VqNetInfo admin(sharedFolder, "vqnetadm.par", 1, 0, "", 0);
        admin.setLogin(AString("poste-commun"));
        admin.save();
    }
    const std::string adminBytes = bytesOf(adminFile);
    ASSERT_FALSE(adminBytes.empty());
    app->loadNetInfo();
    ASSERT_NE(app->fNetInfo, nullptr);
    EXPECT_STREQ(app->fNetInfo->getLogin().text(), "poste-commun");
    app->fNetInfo->setLogin(AString("change"));
    app->fNetInfo->setHomePageDate(AString("15-12-26"));
    app->saveNetInfo();
    app->deleteNetInfo();
    EXPECT_EQ(bytesOf(adminFile), adminBytes) << "the shared file is the administrators'";
    EXPECT_TRUE(fs::exists(own));
    app->loadNetInfo();
    EXPECT_STREQ(app->fNetInfo->getLogin().text(), "poste-commun");
    EXPECT_STREQ(app->fNetInfo->getHomePageDate().text(), "15-12-26") << "from the reader's own record";

    // Without the shared file: the account's defaults, and still nothing written there.
    fs::remove(adminFile);
    app->loadNetInfo();
    ASSERT_NE(app->fNetInfo, nullptr);
    EXPECT_STRNE(app->fNetInfo->getLogin().text(), "poste-commun");
    app->saveNetInfo();
    EXPECT_FALSE(fs::exists(adminFile));
}

} // namespace

namespace {

// The account's files carry the program's version text as the application gives it
// ("13.0"), not the product identity's two-digit minor.
TEST_F(AccountFiles, TheProgramSetsTheVersionTextsOfTheAccountFiles)
{
    VqNetSetVersionTexts("", "");
    start();
    app->loadNetInfo();
    ASSERT_NE(app->fNetInfo, nullptr);
    EXPECT_STREQ(VqNetProgramVersion().text(), app->getVersionString().text());
    EXPECT_STREQ(VqNetUserFileVersion().text(), app->getUserFileVersion().text());
    const std::string program = VqNetProgramVersion().text();
    EXPECT_EQ(program.find(".00"), std::string::npos) << program;
    VqNetSetVersionTexts("", "");
}

// A new account's login: the description's default login, the built-in one when that text
// is empty.
class NewAccountLogin : public AccountFiles,
                        public ::testing::WithParamInterface<std::pair<const char*, const char*>>
{
};

TEST_P(NewAccountLogin, IsTheDescriptionsDefaultLoginOrTheBuiltInOne)
{
    start(std::string("<str id=\"LOCAL_DEFAULT_LOGIN\">") + GetParam().first + "</str>");
    app->deleteNetInfo();
    fs::remove(linuxOf(APath(gInstallSettings->getUserFilesFolder(), "vqnet.v13")));
    app->loadNetInfo();
    ASSERT_NE(app->fNetInfo, nullptr);
    EXPECT_STREQ(app->fNetInfo->getLogin().text(), GetParam().second);
    EXPECT_STREQ(app->fNetInfo->getPassword().text(), "");
    EXPECT_EQ(app->fNetInfo->getParentalLevel(), 2);
}

INSTANTIATE_TEST_SUITE_P(AccountFiles, NewAccountLogin,
                         ::testing::Values(std::make_pair("POSTE42", "POSTE42"),
                                           std::make_pair("", "DVDVQV13")));

} // namespace
