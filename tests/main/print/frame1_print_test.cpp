// The main frame's export of the shown result list, in the application started on the
// sample with every layer installed: the reader chooses the file, is told of the line
// limit, and gets the first rows as RTF with no paragraph mark between them; the folder
// is remembered. A write that throws leaves later exports written whole.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "document/export/gexport.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/printing/fprintprofiles.h"
#include "main/printed_sample_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/command_output.h"
#include "support/file_size_limit.h"
#include "support/persons_rights.h"

namespace {

class ResultListExport : public maintest::PrintedSampleTest
{
protected:
    void SetUp() override
    {
        maintest::PrintedSampleTest::SetUp();
        if (HasFatalFailure())
            return;
        // A list of rows as the result panes build theirs: one row a line.
        list = initObject(new AStandardView(app->fFrame, 0, AResizeRect(ARect(0, 0, 300, 200))));
        ALineList* rows = app->createLineList(list, 0, 3);
        ASSERT_NE(rows, nullptr);
        rows->setModel(new ADocModel(new ALineSourceParser(new ATextFeeder(kRows, "\n")),
                                     new ALineFragParser('/'), nullptr));
        app->fFrame->setResultList(list);
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        if (app && app->fFrame)
            app->fFrame->setResultList(nullptr);
        if (list)
            deleteObject(list);
        maintest::PrintedSampleTest::TearDown();
    }
    std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static constexpr const char* kRows = "Camargue\nMont-Saint-Michel\nVercors\n";
    AStandardView* list = nullptr;
};

TEST_F(ResultListExport, TheFirstRowsRunOnInTheChosenFileAndTheFolderIsRemembered)
{
    app->fFrame->fMaxExportList = 2;
    const std::string chosen = dir.file("liste.rtf");
    vqtest::answerNextFileDialog(vqtest::windowsPath(chosen));
    vqtest::answerNextMessageBox(IDOK);
    run([&] { return app->fFrame->exportResultList(); });

    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text, "L'export sera limit\xE9 aux 2 premi\xE8res lignes.");
    const std::string rtf = read(chosen);
    ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u) << rtf;
    const size_t first = rtf.find("Camargue"), second = rtf.find("Mont-Saint-Michel");
    ASSERT_NE(first, std::string::npos) << rtf;
    ASSERT_NE(second, std::string::npos) << rtf;
    EXPECT_LT(first, second) << rtf;
    EXPECT_EQ(rtf.find("Vercors"), std::string::npos) << "past the limit\n" << rtf;
    // The rows run on: the only paragraph mark ends the document.
    EXPECT_GT(rtf.find("\\par\r\n", first), second) << rtf;
    EXPECT_EQ(gResultListExport, 0);
    EXPECT_EQ(app->fFrame->getExportProfile()->getFolder(), APath(vqtest::windowsPath(dir.path()).c_str()));

    // LibreOffice reads the rows back in order.
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice is not installed (Debian's libreoffice-writer-nogui)";
    vqtest::commandOutput("cd '" + dir.path() + "' && HOME='" + dir.path() +
                          "' soffice --headless --convert-to txt:Text liste.rtf >/dev/null 2>&1");
    const std::string text = read(dir.file("liste.txt"));
    EXPECT_NE(text.find("CamargueMont-Saint-Michel"), std::string::npos) << text;
}

// The save dialog suggests "resultats.rtf" in the documents folder until the reader saves
// elsewhere; giving up changes nothing, and saving where suggested remembers nothing.
TEST_F(ResultListExport, TheDocumentsFolderIsSuggestedUntilAnotherIsChosen)
{
    AExportProfile* profile = app->fFrame->getExportProfile();
    ASSERT_TRUE(profile->getFolder().isEmpty()) << "no export.prf yet";
    const APath documents = APersonalFolder();
    ASSERT_FALSE(documents.isEmpty());

    vqtest::cancelNextFileDialog();
    run([&] { return app->fFrame->exportResultList(); });
    ASSERT_EQ(vqtest::shownFileDialogs().size(), 1u);
    const vqtest::ShownFileDialog offered = vqtest::shownFileDialogs()[0];
    EXPECT_TRUE(offered.save);
    EXPECT_EQ(offered.title, "Enregistrer sous");
    EXPECT_EQ(offered.fileName, "resultats.rtf");
    EXPECT_EQ(APath(offered.initialFolder.c_str()), documents) << offered.initialFolder;
    EXPECT_NE(offered.filter.find("*.rtf"), std::string::npos) << offered.filter;
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << "a cancelled export says nothing";
    EXPECT_EQ(gResultListExport, 0);
    EXPECT_TRUE(profile->getFolder().isEmpty());

    // Saved where suggested: written, and no folder to remember.
    std::string documentsFolder;
    ASSERT_TRUE(VqLinuxPathOf(documents.text(), &documentsFolder));
    std::filesystem::create_directories(documentsFolder);
    vqtest::resetDisplayRecords();
    vqtest::answerNextFileDialog(std::string(documents.text()) + "\\resultats.rtf");
    vqtest::answerNextMessageBox(IDOK);
    run([&] { return app->fFrame->exportResultList(); });
    EXPECT_NE(read(documentsFolder + "/resultats.rtf").find("Camargue"), std::string::npos);
    EXPECT_TRUE(profile->getFolder().isEmpty());

    // Saved elsewhere: that folder is suggested next time.
    vqtest::resetDisplayRecords();
    vqtest::answerNextFileDialog(vqtest::windowsPath(dir.file("ailleurs.rtf")));
    vqtest::answerNextMessageBox(IDOK);
    run([&] { return app->fFrame->exportResultList(); });
    const APath chosen(vqtest::windowsPath(dir.path()).c_str());
    EXPECT_EQ(profile->getFolder(), chosen);
    vqtest::resetDisplayRecords();
    vqtest::cancelNextFileDialog();
    run([&] { return app->fFrame->exportResultList(); });
    ASSERT_EQ(vqtest::shownFileDialogs().size(), 1u);
    EXPECT_EQ(APath(vqtest::shownFileDialogs()[0].initialFolder.c_str()), chosen);
}

// A list within the limit is written whole, the limit told all the same; a file that cannot
// be written whole (a full disk) is said so and the earlier one is kept.
TEST_F(ResultListExport, AShortListIsToldTheLimitAndAFailedWriteKeepsTheEarlierFile)
{
    app->fFrame->fMaxExportList = 100;
    const std::string chosen = dir.file("resultats.rtf");
    vqtest::answerNextFileDialog(vqtest::windowsPath(chosen));
    vqtest::answerNextMessageBox(IDOK);
    run([&] { return app->fFrame->exportResultList(); });
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text, "L'export sera limit\xE9 aux 100 premi\xE8res lignes.");
    const std::string before = read(chosen);
    EXPECT_NE(before.find("Vercors"), std::string::npos) << before;

    // The next export into a disk that fills up after a few bytes.
    vqtest::resetDisplayRecords();
    vqtest::answerNextFileDialog(vqtest::windowsPath(chosen));
    vqtest::answerNextMessageBox(IDOK);
    vqtest::answerNextMessageBox(IDOK);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    run([&] { return app->fFrame->exportResultList(); });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 2u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[1].text.rfind("Impossible d'\xE9"
                                                        "crire ",
                                                        0),
              0u)
        << vqtest::shownMessageBoxes()[1].text;
    EXPECT_EQ(read(chosen), before);
}

// "liste.v2" is written as "liste.rtf", a file the save box never asked about: a no keeps
// the old file and tells nothing of a limit; a yes replaces it.
TEST_F(ResultListExport, AListSavedUnderAnotherExtensionAsksBeforeReplacingTheRtfFile)
{
    dir.write("liste.rtf", "ANCIEN");
    vqtest::answerNextFileDialog(vqtest::windowsPath(dir.file("liste.v2")));
    vqtest::answerNextMessageBox(IDNO);
    run([&] { return app->fFrame->exportResultList(); });
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text,
              dir.file("liste.rtf") + " existe d\xE9j\xE0.\nVoulez-vous le remplacer ?");
    EXPECT_EQ(read(dir.file("liste.rtf")), "ANCIEN");

    vqtest::resetDisplayRecords();
    vqtest::answerNextFileDialog(vqtest::windowsPath(dir.file("liste.v2")));
    vqtest::answerNextMessageBox(IDYES);
    vqtest::answerNextMessageBox(IDOK);
    run([&] { return app->fFrame->exportResultList(); });
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 2u);
    EXPECT_NE(read(dir.file("liste.rtf")).find("Camargue"), std::string::npos);
}

// A write that fails with an error no one expects (here the writer cannot be made) goes
// to the caller, and the next export of the list writes its paragraph marks again.
TEST_F(ResultListExport, AWriteThatThrowsLeavesLaterExportsWhole)
{
    const AExportWriterMaker maker = gExportWriterMaker;
    gExportWriterMaker = [](uint32_t, ATextSink*, AExportSource*) -> AExportWriter* {
        throw std::bad_alloc();
    };
    vqtest::answerNextFileDialog(vqtest::windowsPath(dir.file("liste.rtf")));
    vqtest::answerNextMessageBox(IDOK);
    EXPECT_THROW(app->fFrame->exportResultList(), std::bad_alloc);
    gExportWriterMaker = maker;
    EXPECT_EQ(gResultListExport, 0);

    ADocModel* model = list->getRendererLayer()->getRenderer()->model();
    AString rtf;
    model->exportRange(ARange{0, model->modelLength()}, rtf, richTextFormat());
    EXPECT_NE(std::string(rtf.text()).find("Camargue\\par"), std::string::npos) << rtf.text();
}

// The same in the program's world, where an error no caller catches ends the reader.
class ResultListExportRefused : public ResultListExport
{
protected:
    ResultListExportRefused() { fProgramsWorld = true; }
};

// An export the disk refuses is told with the system's reason, as every other write of the
// reader is: the box named the file alone. The earlier file stays, nothing is left beside it.
TEST_F(ResultListExportRefused, TheBoxSaysWhyTheFileCouldNotBeWritten)
{
    app->fFrame->fMaxExportList = 100;
    const std::string folder = dir.file("export");
    std::filesystem::create_directory(folder);
    const std::string chosen = folder + "/resultats.rtf";
    vqtest::answerNextFileDialog(vqtest::windowsPath(chosen));
    vqtest::answerNextMessageBox(IDOK);
    run([&] { return app->fFrame->exportResultList(); });
    const std::string before = read(chosen);
    ASSERT_NE(before.find("Vercors"), std::string::npos) << before;
    namespace fs = std::filesystem;
    const struct
    {
        const char* name;
        bool fullDisk;
        fs::perms folderMode;
        std::string told;
    } cases[] = {
        {"full disk", true, fs::perms::owner_all,
         "Impossible d'\xE9"
         "crire " +
             chosen + " : le disque est plein."},
        {"folder not writable", false, fs::perms::owner_read | fs::perms::owner_exec,
         "Impossible d'ouvrir " + chosen +
             " : le dossier n'est pas accessible en \xE9"
             "criture."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vqtest::resetDisplayRecords();
        vqtest::answerNextFileDialog(vqtest::windowsPath(chosen));
        vqtest::answerNextMessageBox(IDOK);
        vqtest::answerNextMessageBox(IDOK);
        fs::permissions(folder, c.folderMode);
        {
            vqtest::PersonsRights person;
            std::optional<vqtest::FileSizeLimit> full;
            if (c.fullDisk)
                full.emplace(16);
            run([&] { return app->fFrame->exportResultList(); });
        }
        fs::permissions(folder, fs::perms::owner_all);
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 2u);
        EXPECT_EQ(vqtest::shownMessageBoxes()[1].text, c.told);
        EXPECT_EQ(read(chosen), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
            << "nothing left beside it";
    }
}

class FrameProfiles : public maintest::PrintedSampleTest
{
protected:
    void TearDown() override
    {
        if (gInstallSettings)
            gInstallSettings->fIsNetwork = 0;
        if (app)
            app->setUserFolder(savedUserFolder);
        maintest::PrintedSampleTest::TearDown();
    }
    AString savedUserFolder;
};

// The frame's profiles lie in the network user's folder on a network installation, else in
// the application's user folder; each is read when made and written when it goes.
TEST_F(FrameProfiles, LieInTheNetworkUsersFolderOnANetworkInstallation)
{
    ASSERT_NE(gInstallSettings, nullptr);
    // A user folder of its own, apart from the network user's.
    savedUserFolder = app->getUserFolder();
    std::filesystem::create_directories(dir.file("lecteur"));
    app->setUserFolder(AString(vqtest::windowsPath(dir.file("lecteur")).c_str()));
    ASSERT_NE(APath(app->getUserFolder().text()), gInstallSettings->getNetworkUserFolder());
    Frame1* frame = app->fFrame;
    for (int16_t network : {1, 0}) {
        SCOPED_TRACE(network ? "network" : "local");
        gInstallSettings->fIsNetwork = network;
        const APath folder =
            network ? gInstallSettings->getNetworkUserFolder() : APath(app->getUserFolder().text());
        ASSERT_FALSE(folder.isEmpty());
        delete std::exchange(frame->fPrintProfile, nullptr);
        delete std::exchange(frame->fExportProfile, nullptr);
        const int32_t mark = 40 + network;
        APersistentFile* made[] = {frame->getPrintProfile(), frame->getExportProfile()};
        const char* names[] = {"print.prf", "export.prf"};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(made[i]->path(), APath(folder, names[i])) << made[i]->path().text();
            std::string file;
            ASSERT_TRUE(VqLinuxPathOf(made[i]->path().text(), &file));
            std::filesystem::remove(file);
        }
        frame->getPrintProfile()->set(9, mark);
        frame->getExportProfile()->set(9, mark);
        // Written as they go, read back when made again.
        delete std::exchange(frame->fPrintProfile, nullptr);
        delete std::exchange(frame->fExportProfile, nullptr);
        for (const char* name : names) {
            std::string file;
            ASSERT_TRUE(VqLinuxPathOf(APath(folder, name).text(), &file));
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
        }
        EXPECT_EQ(frame->getPrintProfile()->get(9), mark);
        EXPECT_EQ(frame->getExportProfile()->get(9), mark);
    }
}

// Profiles that cannot be written at the end (here a folder stands where each file goes)
// are told together once the reader is gone: it still ends normally and writes its notes
// afterwards.
TEST(ProfilesAtTheEnd, AnUnwritableProfileKeepsTheUnsavedNote)
{
    // In the program's world: a profile that raised from its destructor would end the reader.
    apptest::ProgramsEndWatched watched;
    installLayerHooks();
    vqtest::IsolatedHome home;
    apptest::installSample(home);
    TheApp* app = apptest::startSample(true);
    ASSERT_NE(app->fFrame, nullptr);
    apptest::addNote(app, 2,
                     "Note jamais enregistr\xE9"
                     "e");
    std::string notes;
    ASSERT_TRUE(VqLinuxPathOf(app->fNotes->path().text(), &notes));
    std::vector<std::string> profiles;
    for (APersistentFile* profile : std::initializer_list<APersistentFile*>{
             app->fFrame->getPrintProfile(), app->fFrame->getExportProfile()}) {
        std::string path;
        ASSERT_TRUE(VqLinuxPathOf(profile->path().text(), &path));
        std::filesystem::remove(path);
        ASSERT_TRUE(std::filesystem::create_directory(path)) << path;
        profiles.push_back(std::filesystem::path(path).filename().string());
    }
    vqtest::resetDisplayRecords();
    fwtest::endApp(std::exchange(app, nullptr));
    // What the program's end does once the application is gone.
    APersistentFile::tellUnsavedAtQuit();
    std::string told;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        told += box.text + "\n";
    for (const std::string& name : profiles)
        EXPECT_NE(told.find(name), std::string::npos) << told;
    apptest::uninstallSample(app);
    setNetAccess(nullptr);
    setOnlineService(nullptr);
    std::ifstream in(notes, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Note jamais enregistr\xE9"
                              "e"),
              std::string::npos)
        << text.str();
}

} // namespace
