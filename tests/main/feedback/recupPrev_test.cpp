// The previous version's user files taken over, in the application started on the sample:
// a folder of ".v12" files written by the reader's own file objects in the previous
// version's layout, tested, converted where the application reads its files, the notes
// merged, each kind once; the start-up itself never takes anything over.
#include "app/application/files/recupPrev.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/folders/dossier.h"
#include "app/folders/dossier_records.h"
#include "app/frame/appservices.h"
#include "app/install/installsettings.h"
#include "app/notes/Postit.h"
#include "online/VqNetInfo.h"
#include "online/sample_app_support.h"
#include "support/file_size_limit.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char kPreviousVersion[] = "12.0";
const char kPage[] = "<html><body>Accueil du 01-02-03</body></html>";

class PreviousVersion : public onlinetest::SampleAppTest
{
protected:
    void SetUp() override
    {
        start("<str id=\"MSG_RECUPPREV\">Reprise de la version precedente : </str>"
              "<str id=\"MSG_BAD_RECUPPREV_APPNETFILE\">pages non copiees</str>");
        // As at the start's calling points, before the stores that hold online documents
        // are read: the online documents keep every entry.
        setNetDocHolders(nullptr);
        fs::create_directories(previous.path() + "/Page_Files");
        fs::create_directories(previous.path() + "/_files");
        previous.write("Page.Htm", kPage);
        previous.write("page.html", kPage);
        previous.write("Page_Files/logo.gif", "GIF89a");
        previous.write("_files/x", "x");
    }

    APath previousFolder() const { return APath(vqtest::windowsPath(previous.path()).c_str()); }
    APath userFolder() const { return gInstallSettings->getUserFilesFolder(); }
    // The Linux path of a file of the user-files folder ("Z:" and backslashes undone).
    std::string userFile(const char* name) const { return linuxPath(APath(userFolder(), name)); }
    static std::string linuxPath(const APath& file)
    {
        std::string path = file.text();
        if (path.rfind("Z:", 0) == 0)
            path.erase(0, 2);
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

    // The previous version's five files, written by the reader's own objects in that
    // version's layout.
    void writePreviousFiles()
    {
        const APath folder = previousFolder();
        {
            VqNetInfo account(folder, "vqnet.v12", 1, 0, kPreviousVersion, 0);
            account.setLogin(AString("lecteur"));
            account.setIdentified(1);
            account.setParentalLevel(1);
            account.save();
        }
        {
            AVQDataFile docs(folder, "docnet.v12", 0, kPreviousVersion, 0);
            docs.addEntry("http://volcans.example/;Volcans");
        }
        {
            // The previous version kept its preferences scrambled.
            AVQSettingsFile prefs(folder, "vqprf.v12", 1, kPreviousVersion, 0);
            prefs.set(1004, 12);
            prefs.set(1001, 2003);
        }
        {
            AFolderStore folders(app->getDataManager(), 50, folder, "vqdos.v12", 0, kPreviousVersion, 0);
            AFolder* kept = folders.createFolder("Volcans d'Auvergne", 0);
            folders.addEntry(kept, folders.newRefEntry(3), 0);
        }
        {
            APostitStore notes(app->getDataManager(), folder, "vqnote.v12", 0, kPreviousVersion, 0);
            anchor(notes, 4, 10, "ancienne note");
        }
    }
    static int32_t anchor(APostitStore& store, int32_t doc, int32_t position, const char* text)
    {
        AAnnotationList* list = store.findNote(doc, kPostitPxrKind);
        const int32_t n = store.makeNoteNumber(doc, kPostitPxrKind, 0, list);
        list->addNote(position, n);
        store.putNote(new APostitNote(n, text), n);
        return n;
    }
    std::vector<std::string> folderNames()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < app->fFolders->getCount(-1); ++i)
            out.push_back(app->fFolders->getFolderAt(i)->getName().text());
        return out;
    }
    std::vector<bool> tests()
    {
        const APath from = previousFolder();
        const APath user = userFolder();
        return {recupPrevHasNetInfo(from, user) != 0, recupPrevHasNetDocs(from, user) != 0,
                recupPrevHasPrefs(from, user) != 0, recupPrevHasFolders(from, user) != 0,
                recupPrevHasNotes(from, user, app->fNotes) != 0};
    }
    void takeOverAll()
    {
        app->takeOverPreviousAccount();
        for (int16_t kind : {kReaderNetDocs, kReaderPrefs, kReaderFolders, kReaderNotes})
            app->takeOverPreviousFile(kind);
    }

    void TearDown() override
    {
        TheApp::installNetDocHolders();
        SampleAppTest::TearDown();
    }

    vqtest::TempDir previous;
};

TEST_F(PreviousVersion, NamesTakeThePreviousMajor)
{
    EXPECT_STREQ(recupPrevFileName("vqnote.v%VQ_VERSION_MAJOR%").text(), "vqnote.v12");
    EXPECT_STREQ(recupPrevFileName("a%VQ_VERSION_MAJOR%b%VQ_VERSION_MAJOR%").text(),
                 "a12b%VQ_VERSION_MAJOR%");
    EXPECT_STREQ(recupPrevFileName("vqstyles.xml").text(), "vqstyles.xml");
}

// The start marks the previous version handled, and nothing sets its folder: no test
// answers true. Cleared, a test answers by its file alone; a network installation never.
TEST_F(PreviousVersion, TestsAnswerByTheFileOnlyWhileThePreviousVersionIsNotHandled)
{
    writePreviousFiles();
    EXPECT_EQ(app->fPrevVersionHandled, 1);
    EXPECT_TRUE(app->getRecupPrevFolder().isEmpty());
    EXPECT_EQ(tests(), (std::vector<bool>{false, false, false, false, false}));
    app->fPrevVersionHandled = 0;
    EXPECT_EQ(tests(), (std::vector<bool>{true, true, true, true, true}));
    EXPECT_FALSE(recupPrevHasNotes(APath(), userFolder(), nullptr)) << "no folder";
    fs::remove(previous.file("vqprf.v12"));
    fs::remove(previous.file("vqnote.v12"));
    EXPECT_EQ(tests(), (std::vector<bool>{true, true, false, true, false}));
    gInstallSettings->fIsNetwork = 1;
    EXPECT_EQ(tests(), (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(recupPrevImportNetInfo(previousFolder(), userFolder()), 0);
    EXPECT_FALSE(fs::exists(userFile("Page.Htm"))) << "nothing copied on a network installation";
    gInstallSettings->fIsNetwork = 0;
}

// The take-over as the application runs it: each kind converted where the application
// reads it and loaded again, the account unidentified, the notes merged, the saved pages
// copied; then the marks keep every kind from being taken over again.
TEST_F(PreviousVersion, EachKindIsTakenOverOnceWhereTheApplicationReadsIt)
{
    writePreviousFiles();
    const int32_t ownNote = anchor(*app->fNotes, 7, 3, "note de cette version");
    app->fPrevVersionHandled = 0;
    app->fRecupPrevFolder = previousFolder();
    takeOverAll();

    ASSERT_NE(app->fNetInfo, nullptr);
    EXPECT_STREQ(app->fNetInfo->getLogin().text(), "lecteur");
    EXPECT_EQ(app->fNetInfo->isIdentified(), 0);
    EXPECT_EQ(app->fNetInfo->getParentalLevel(), 1);
    EXPECT_EQ(app->fNetInfo->getRecoveredMark(), 1);
    ASSERT_NE(app->fSettings, nullptr);
    EXPECT_EQ(app->fSettings->get(1004), 12);
    EXPECT_EQ(app->fSettings->get(1001), 2003);
    EXPECT_EQ(app->fSettings->fPrevImported, 1);
    ASSERT_NE(app->fNetDocs, nullptr);
    EXPECT_STREQ(app->fNetDocs->getEntry(0).text(), "http://volcans.example/;Volcans");
    EXPECT_EQ(app->fNetDocs->fImported, 1);
    ASSERT_NE(app->fFolders, nullptr);
    const std::vector<std::string> names = folderNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "Volcans d'Auvergne"), names.end());
    EXPECT_EQ(app->fFolders->isInAnyFolder(3, 0), 1);
    EXPECT_EQ(app->fFolders->fPrevFoldersImported, 1);
    ASSERT_NE(app->fNotes, nullptr);
    EXPECT_EQ(app->fNotes->hasNote(4, kPostitPxrKind), 1) << "the previous note";
    EXPECT_NE(app->fNotes->getNote(ownNote), nullptr) << "this version's note stays";
    EXPECT_EQ(app->fNotes->fPrevNotesImported, 1);
    // The saved pages: ".htm" files and "_files" folders, by their last characters.
    EXPECT_EQ(vqtest::TempDir::read(userFile("Page.Htm")), kPage);
    EXPECT_TRUE(fs::exists(userFile("Page_Files") + "/logo.gif"));
    EXPECT_FALSE(fs::exists(userFile("page.html")));
    EXPECT_FALSE(fs::exists(userFile("_files")));
    // The previous files are read only.
    EXPECT_TRUE(fs::exists(previous.file("vqnote.v12")));

    // A changed previous file is not taken over again.
    {
        AVQSettingsFile prefs(previousFolder(), "vqprf.v12", 0, kPreviousVersion, 0);
        prefs.set(1004, 99);
    }
    takeOverAll();
    EXPECT_EQ(app->fSettings->get(1004), 12);
    EXPECT_EQ(app->fNotes->findNote(4, kPostitPxrKind)->noteCount(), 1) << "merged once";
}

// A saved page that cannot be copied (a folder of its name stands in the user folder) is
// reported: the account is taken over all the same, the reader told in the information box
// and the account loaded again.
TEST_F(PreviousVersion, APageThatCannotBeCopiedIsReportedAndTheAccountStillTakenOver)
{
    writePreviousFiles();
    fs::create_directories(userFile("Page.Htm"));
    std::ofstream(userFile("Page.Htm") + "/own") << "kept";
    EXPECT_NE(recupPrevImportNetInfo(previousFolder(), userFolder()), 0);

    app->fPrevVersionHandled = 0;
    app->fRecupPrevFolder = previousFolder();
    vqtest::resetDisplayRecords();
    app->takeOverPreviousAccount();
    const std::vector<vqtest::ShownMessageBox>& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Fichier de configuration");
    EXPECT_EQ(boxes[0].text, "Reprise de la version precedente : pages non copiees");
    EXPECT_EQ(boxes[0].type, 64u);
    ASSERT_NE(app->fNetInfo, nullptr);
    EXPECT_STREQ(app->fNetInfo->getLogin().text(), "lecteur");
    EXPECT_EQ(app->fNetInfo->getRecoveredMark(), 1);
    // The folder in the way is left as it was.
    EXPECT_EQ(vqtest::TempDir::read(userFile("Page.Htm") + "/own"), "kept");
}

// The previous account taken over onto a full disk (a file-size limit stands for it), or
// onto a disk with room for the account as it is but not for the one taken over: the
// reader says so once, in its words, and keeps an account loaded; the next start with room
// takes the account over.
TEST_F(PreviousVersion, AnAccountTakeOverOntoAFullDiskIsToldOnceAndAnAccountStaysLoaded)
{
    struct Case
    {
        const char* name;
        bool roomForTheAccount;
        const char* caption; // "": the reader's title
        const char* told;
    };
    const Case cases[] = {
        {"no room at all", false, "", "enregistrer le fichier"},
        {"room for the account alone", true, "Fichier de configuration", "reprendre le fichier vqnet.v12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePreviousFiles();
        {
            // The previous account holds more than this version's.
            VqNetInfo account(previousFolder(), "vqnet.v12", 0, 0, kPreviousVersion, 0);
            account.setCookie1(AString(std::string(3000, 'c').c_str()));
            account.save();
        }
        app->fPrevVersionHandled = 0;
        app->fRecupPrevFolder = previousFolder();
        ASSERT_TRUE(app->fNetInfo->save());
        const std::string accountFile = linuxPath(app->readerFilePath(kReaderAccount));
        const uint64_t room = c.roomForTheAccount ? fs::file_size(accountFile) + 256 : 0;
        vqtest::resetDisplayRecords();
        std::string raised;
        {
            // Errors answered as the reader answers them.
            const apptest::ProgramErrors programs;
            const apptest::ProgramsEndWatched watched;
            vqtest::FileSizeLimit full(room);
            ASSERT_TRUE(full.set());
            try {
                app->takeOverPreviousAccount();
            } catch (const AError& e) {
                raised = std::string(e.className()) + " " + errorMessage;
            }
        }
        EXPECT_EQ(raised, "");
        ASSERT_NE(app->fNetInfo, nullptr);
        EXPECT_EQ(app->fNetInfo->getRecoveredMark(), 0);
        const std::vector<vqtest::ShownMessageBox>& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        if (*c.caption)
            EXPECT_EQ(boxes[0].caption, c.caption);
        EXPECT_NE(boxes[0].text.find(c.told), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("disque est plein"), std::string::npos) << boxes[0].text;
    }
    // The disk answering again, the next start takes the account over.
    writePreviousFiles();
    vqtest::resetDisplayRecords();
    app->takeOverPreviousAccount();
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    EXPECT_STREQ(app->fNetInfo->getLogin().text(), "lecteur");
    EXPECT_EQ(app->fNetInfo->getRecoveredMark(), 1);
}

// A previous folders file of the old numbering that names numbers past the document table
// is taken over whole, those elements kept aside: the reader keeps a folders store, and no
// box blames the encyclopedia's data files for the reader's own file.
TEST_F(PreviousVersion, FoldersNamingNumbersPastTheTableAreTakenOverWithThemKeptAside)
{
    fs::copy_file(VQ_TEST_DATA "/folders/past-the-table.dos", previous.file("vqdos.v12"));
    app->fPrevVersionHandled = 0;
    app->fRecupPrevFolder = previousFolder();
    vqtest::resetDisplayRecords();
    std::string raised;
    try {
        app->takeOverPreviousFile(kReaderFolders);
    } catch (const AError& e) {
        raised = std::string(e.className()) + " " + errorMessage;
    }
    EXPECT_EQ(raised, "");
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    ASSERT_NE(app->fFolders, nullptr);
    EXPECT_EQ(folderNames(), std::vector<std::string>{"Histoire"});
    AFolder* folder = app->fFolders->getFolderAt(0);
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->fElems.count(), 1);
    EXPECT_EQ(folder->fElems.elemAt(0)->fDocNo, 2);
    EXPECT_EQ(folder->fElems.asideCount(), 2);
    EXPECT_EQ(app->fFolders->fPrevFoldersImported, 1);
}

// A notes import without a store reads nothing; with one it adds to what is there.
TEST_F(PreviousVersion, TheNotesImportNeedsAStore)
{
    writePreviousFiles();
    EXPECT_EQ(recupPrevImportNotes(previousFolder(), userFolder(), nullptr), 0);
    EXPECT_EQ(app->fNotes->hasNote(4, kPostitPxrKind), 0);
    EXPECT_EQ(recupPrevImportNotes(previousFolder(), userFolder(), app->fNotes), 0);
    EXPECT_EQ(app->fNotes->hasNote(4, kPostitPxrKind), 1);
    EXPECT_EQ(app->fNotes->fPrevNotesImported, 1);
}

// A previous file of each kind that holds more than this version's: 3000 bytes of text.
const std::string& longText()
{
    static const std::string text(3000, 'x');
    return text;
}

void writeLargerNetDocs(const APath& folder)
{
    AVQDataFile docs(folder, "docnet.v12", 0, kPreviousVersion, 0);
    docs.addEntry(("http://volcans.example/" + longText() + ";Volcans").c_str());
}

void writeLargerPrefs(const APath& folder)
{
    AVQSettingsFile prefs(folder, "vqprf.v12", 1, kPreviousVersion, 0);
    for (int32_t key = 5000; key < 5400; ++key)
        prefs.set(key, key);
}

void writeLargerFolders(const APath& folder)
{
    AFolderStore folders(gTheAppObject->getDataManager(), 50, folder, "vqdos.v12", 0, kPreviousVersion, 0);
    for (int i = 0; i < 40; ++i)
        folders.createFolder(("Volcans " + std::to_string(i) + " " + longText().substr(0, 60)).c_str(), 0);
}

void writeLargerNotes(const APath& folder)
{
    APostitStore notes(gTheAppObject->getDataManager(), folder, "vqnote.v12", 0, kPreviousVersion, 0);
    AAnnotationList* list = notes.findNote(4, kPostitPxrKind);
    const int32_t n = notes.makeNoteNumber(4, kPostitPxrKind, 0, list);
    list->addNote(10, n);
    notes.putNote(new APostitNote(n, longText().c_str()), n);
}

// A take-over whose import raises, its previous file damaged or the disk full as the
// converted file is written: each store stays loaded with what this version has, and the
// previous folder is only read. A disk with room for the store as it is loaded but not for
// the one taken over (the store's first write goes, the import's fails) is told once, by the
// take-over's box; the store's file stays as it was and the next start with room takes the
// file over.
TEST_F(PreviousVersion, AnImportThatFailsLeavesEachStoreLoaded)
{
    struct Kind
    {
        int16_t kind;
        const char* file;
        bool (*loaded)(TheApp&);
        void (*writeLarger)(const APath&);
        bool (*takenOver)(TheApp&);
    };
    const Kind kinds[] = {
        {kReaderNetDocs, "docnet.v12", [](TheApp& a) { return a.fNetDocs != nullptr; }, &writeLargerNetDocs,
         [](TheApp& a) { return a.fNetDocs->fImported == 1; }},
        {kReaderPrefs, "vqprf.v12", [](TheApp& a) { return a.fSettings != nullptr; }, &writeLargerPrefs,
         [](TheApp& a) { return a.fSettings->fPrevImported == 1; }},
        {kReaderFolders, "vqdos.v12", [](TheApp& a) { return a.fFolders != nullptr; }, &writeLargerFolders,
         [](TheApp& a) { return a.fFolders->fPrevFoldersImported == 1; }},
        {kReaderNotes, "vqnote.v12", [](TheApp& a) { return a.fNotes != nullptr; }, &writeLargerNotes,
         [](TheApp& a) { return a.fNotes->fPrevNotesImported == 1; }},
    };
    for (const int cause : {0, 1, 2, 3}) {
        const bool full = cause == 1;
        const bool roomForTheStore = cause == 3;
        for (const Kind& k : kinds) {
            SCOPED_TRACE(std::string(k.file) + (full              ? " onto a full disk"
                                                : cause == 2      ? " a folder"
                                                : roomForTheStore ? " with room for the store alone"
                                                                  : " damaged"));
            writePreviousFiles();
            if (roomForTheStore)
                k.writeLarger(previousFolder());
            if (cause == 2) {
                fs::remove(previous.file(k.file));
                fs::create_directories(previous.file(k.file) + "/x");
            }
            if (cause == 0) {
                std::string garbage(3000, '\0');
                for (size_t i = 0; i < garbage.size(); ++i)
                    garbage[i] = static_cast<char>(i * 131 + 7);
                previous.write(k.file, garbage);
            }
            const std::string before = cause == 2 ? "" : vqtest::TempDir::read(previous.file(k.file));
            // Each case takes its kind over anew.
            app->fNetDocs->fImported = 0;
            app->fSettings->fPrevImported = 0;
            app->fFolders->fPrevFoldersImported = 0;
            app->fNotes->fPrevNotesImported = 0;
            app->fPrevVersionHandled = 0;
            app->fRecupPrevFolder = previousFolder();
            const std::string storeFile = linuxPath(app->readerFilePath(k.kind));
            std::string stored;
            if (roomForTheStore) {
                app->saveReaderStore(k.kind);
                stored = vqtest::TempDir::read(storeFile);
                ASSERT_LT(stored.size() + 256, before.size());
            }
            std::string raised;
            {
                // Errors answered as the reader answers them.
                const apptest::ProgramErrors programs;
                const apptest::ProgramsEndWatched watched;
                std::unique_ptr<vqtest::FileSizeLimit> limit;
                if (full || roomForTheStore)
                    limit = std::make_unique<vqtest::FileSizeLimit>(full ? 0 : stored.size() + 256);
                try {
                    app->takeOverPreviousFile(k.kind);
                } catch (const AError& e) {
                    raised = std::string(e.className()) + " " + errorMessage;
                }
            }
            EXPECT_EQ(raised, "");
            EXPECT_TRUE(k.loaded(*app));
            for (const auto& box : vqtest::shownMessageBoxes())
                EXPECT_EQ(box.text.find("erreur interne"), std::string::npos) << box.text;
            // One cause, one box: the store's own, which keeps it as it is for a save with room.
            if (full) {
                ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
                EXPECT_NE(vqtest::shownMessageBoxes()[0].text.find("disque est plein"), std::string::npos);
            }
            if (roomForTheStore) {
                EXPECT_FALSE(k.takenOver(*app)) << "the take-over waits for a start with room";
                ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u) << vqtest::shownMessageBoxes().back().text;
                const std::string& told = vqtest::shownMessageBoxes()[0].text;
                EXPECT_NE(told.find(std::string("reprendre le fichier ") + k.file), std::string::npos)
                    << told;
                EXPECT_NE(told.find("disque est plein"), std::string::npos) << told;
                EXPECT_EQ(vqtest::TempDir::read(storeFile), stored);
                vqtest::resetDisplayRecords();
                app->takeOverPreviousFile(k.kind);
                EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
                EXPECT_TRUE(k.takenOver(*app));
            }
            if (cause != 2)
                EXPECT_EQ(vqtest::TempDir::read(previous.file(k.file)), before);
            vqtest::resetDisplayRecords();
            if (cause == 2)
                fs::remove_all(previous.file(k.file));
        }
    }
}

} // namespace
