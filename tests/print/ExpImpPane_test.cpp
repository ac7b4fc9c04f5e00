#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "document/export/gexport.h"
#include "document/lines/glines.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "fw_support.h"
#include "fw_window_support.h"
#include "platform/testing/testing.h"
#include "platform/win32/win32.h"
#include "print/ExpImpPane.h"
#include "print/gexport_writers.h"
#include "support/isolated_home.h"
#include "support/resource_script.h"
#include "support/tempdir.h"

namespace {

const char kTemplates[] = R"(
template TestExport {
    AExportOptionsDlg {
        id 0
        frame 0 0 200 80
        item 0 1 "#background:221,221,221#font:MS Sans Serif,8,0" end end end
        window "Exporter" "" 0x080D 0 0 0 0 0
    }
}
)";

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

class ExportDialogTest : public fwtest::FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        AExportWritersInstall();
        const vqtest::CompileResult built = vqtest::compileResourceScript(dir, "export.vqr", kTemplates);
        ASSERT_EQ(built.exitCode, 0) << built.errors;
        library = LoadLibraryA(("Z:" + built.container).c_str());
        ASSERT_NE(library, nullptr);
        app->setInstanceHandle(library);
        window = new fwtest::TestWindow(app, 300, 120);
        view = initObject(new AStandardView(window->view, 0, AResizeRect(ARect(0, 0, 300, 120))));
        renderer = new ATextList(view->getRendererLayer(), ARect(0, 0, 300, 120), nullptr);
        ARefCounted::addRef(renderer);
        view->getRendererLayer()->setRenderer(renderer);
        renderer->setModelFromText("/BLe fleuve\nIl traverse la plaine.\n", nullptr);
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        delete window;
        ARefCounted::release(renderer);
        app->setInstanceHandle(nullptr);
        if (library)
            FreeLibrary(library);
        FrameworkTest::TearDown();
    }
    // The dialog as the main frame opens it, over the view and the profile.
    AExportOptionsDlg* open(AExportProfile& profile)
    {
        auto* dialog = objectCast<AExportOptionsDlg>(loadComponent(view, "TestExport", 0));
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            dialog->fExportSource = view;
            dialog->fProfile = &profile;
            dialog->readOptions();
        }
        return dialog;
    }
    void press(AExportOptionsDlg* dialog, int16_t command)
    {
        EXPECT_EQ(dialog->dispatchCommandStatus(command, nullptr), 1);
        AComponent::doCommand(dialog->dispatchMenuCommand(command, nullptr));
        app->processPending();
        EXPECT_EQ(gExportDialog, nullptr) << "the dialog closes";
    }

    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    HMODULE library = nullptr;
    fwtest::TestWindow* window = nullptr;
    AStandardView* view = nullptr;
    ATextList* renderer = nullptr;
};

TEST_F(ExportDialogTest, ExportAsksForTheFileWritesRtfAndKeepsTheFolder)
{
    const std::string profilePath = dir.file("prefs");
    ASSERT_EQ(::mkdir(profilePath.c_str(), 0700), 0);
    const std::string elsewhere = dir.file("ailleurs");
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    const APath documents = APersonalFolder();
    {
        AExportProfile profile(APath(vqtest::windowsPath(profilePath).c_str()), "export.prf");
        EXPECT_TRUE(profile.getFolder().isEmpty());

        // Cancel asks nothing.
        press(open(profile), 1015);
        EXPECT_TRUE(vqtest::shownFileDialogs().empty());

        // First export: the documents folder and "export.rtf"; another extension still
        // gives an RTF file, and the folder changes.
        vqtest::answerNextFileDialog(vqtest::windowsPath(elsewhere + "/article.doc"));
        press(open(profile), 1010);
        ASSERT_EQ(vqtest::shownFileDialogs().size(), 1u);
        const auto& first = vqtest::shownFileDialogs()[0];
        EXPECT_TRUE(first.save);
        EXPECT_EQ(first.title, "Enregistrer sous");
        EXPECT_EQ(first.initialFolder + "\\" + first.fileName,
                  std::string(APath(documents, "export.rtf").text()))
            << first.initialFolder << " " << first.fileName;
        const std::string written = vqtest::TempDir::read(elsewhere + "/article.rtf");
        EXPECT_EQ(written.rfind("{\\rtf1\\ansi\\deflang1036", 0), 0u) << written;
        EXPECT_NE(written.find("Il traverse la plaine."), std::string::npos) << written;
        EXPECT_FALSE(exists(elsewhere + "/article.doc"));
        EXPECT_EQ(std::string(profile.getFolder().text()), vqtest::windowsPath(elsewhere));

        // The next export opens there; a file that cannot be opened is reported with the
        // name the reader chose and why, and the folder is still kept.
        vqtest::answerNextFileDialog(vqtest::windowsPath(elsewhere + "/absent/article.rtf"));
        vqtest::answerNextMessageBox(IDOK);
        press(open(profile), 1010);
        ASSERT_EQ(vqtest::shownFileDialogs().size(), 2u);
        EXPECT_EQ(vqtest::shownFileDialogs()[1].initialFolder, vqtest::windowsPath(elsewhere));
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        EXPECT_EQ(vqtest::shownMessageBoxes()[0].text,
                  "Impossible d'ouvrir " + elsewhere + "/absent/article.rtf : son dossier n'existe pas.");
        EXPECT_TRUE(vqtest::shownMessageBoxes()[0].type & MB_ICONEXCLAMATION);
    }
    // The profile is written when it goes, and read back by the next one.
    AExportProfile again(APath(vqtest::windowsPath(profilePath).c_str()), "export.prf");
    EXPECT_EQ(std::string(again.getFolder().text()), vqtest::windowsPath(elsewhere + "/absent"));
}

// A folder stored in a damaged or hand-edited profile that makes no path (relative and too
// long for one, once completed) is none: the export opens in the documents folder.
TEST_F(ExportDialogTest, AStoredFolderThatMakesNoPathIsNone)
{
    const std::string profilePath = dir.file("prefs");
    ASSERT_EQ(::mkdir(profilePath.c_str(), 0700), 0);
    {
        AExportProfile profile(APath(vqtest::windowsPath(profilePath).c_str()), "export.prf");
        profile.fTexts.setText(0, std::string(250, 'd').c_str());
    }
    AExportProfile again(APath(vqtest::windowsPath(profilePath).c_str()), "export.prf");
    ASSERT_EQ(std::string(again.fTexts.getText(0).text()), std::string(250, 'd'));
    APath folder;
    EXPECT_NO_THROW(folder = again.getFolder());
    EXPECT_TRUE(folder.isEmpty());
}

// The export puts ".rtf" in place of the chosen name's extension: "canal.v2" is written as
// "canal.rtf", a file the save box never asked about. An existing one is replaced only once
// the person says yes; a name the box did ask about, or one that is free, is not asked again.
TEST_F(ExportDialogTest, AnExportAsksBeforeReplacingTheFileItWritesInPlaceOfTheChosenOne)
{
    const std::string profilePath = dir.file("prefs");
    ASSERT_EQ(::mkdir(profilePath.c_str(), 0700), 0);
    AExportProfile profile(APath(vqtest::windowsPath(profilePath).c_str()), "export.prf");
    dir.write("canal.rtf", "ANCIEN");
    struct Case
    {
        const char* chosen;
        int answer; // 0: no question expected
        const char* canalHolds;
    } cases[] = {
        {"canal.v2", IDNO, "ANCIEN"},
        {"canal.v2", IDYES, nullptr},
        {"canal.rtf", 0, nullptr},
        {"libre.v2", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        vqtest::resetDisplayRecords();
        vqtest::answerNextFileDialog(vqtest::windowsPath(dir.file(c.chosen)));
        if (c.answer)
            vqtest::answerNextMessageBox(c.answer);
        press(open(profile), 1010);
        const auto& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(boxes[0].text,
                      dir.file("canal.rtf") + " existe d\xE9j\xE0.\nVoulez-vous le remplacer ?");
            EXPECT_EQ(boxes[0].caption, "Enregistrer sous");
            EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
        }
        const std::string canal = vqtest::TempDir::read(dir.file("canal.rtf"));
        if (c.canalHolds)
            EXPECT_EQ(canal, c.canalHolds);
        else
            EXPECT_EQ(canal.rfind("{\\rtf1", 0), 0u) << canal;
        EXPECT_FALSE(exists(dir.file(c.chosen)) && std::string(c.chosen).find(".v2") != std::string::npos);
    }
    EXPECT_EQ(vqtest::TempDir::read(dir.file("libre.rtf")).rfind("{\\rtf1", 0), 0u);
}

TEST_F(ExportDialogTest, AnExportIntoTheDocumentsFolderStoresNoFolder)
{
    const std::string profilePath = dir.file("prefs");
    ASSERT_EQ(::mkdir(profilePath.c_str(), 0700), 0);
    AExportProfile profile(APath(vqtest::windowsPath(profilePath).c_str()), "export.prf");
    const APath documents = APersonalFolder();
    vqtest::answerNextFileDialog(std::string(APath(documents, "fleuve.rtf").text()));
    press(open(profile), 1010);
    EXPECT_TRUE(exists(home.home() + "/fleuve.rtf"));
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    EXPECT_TRUE(profile.getFolder().isEmpty()) << profile.getFolder().text();
}

// The first export opens in the person's documents folder, as user-dirs.dirs names it,
// when that folder exists; one named there but never made (a desktop set up in another
// language, a folder deleted) gives the home, where GTK would open the current folder.
TEST_F(ExportDialogTest, TheFirstExportOpensInTheDocumentsFolderWhenItExistsElseInTheHome)
{
    const std::string profilePath = dir.file("prefs");
    ASSERT_EQ(::mkdir(profilePath.c_str(), 0700), 0);
    const std::string documents = home.home() + "/Documents";
    struct Case
    {
        const char* from;
        const char* userDirs; // null: no user-dirs.dirs
        bool made;            // whether the documents folder exists
        std::string opensIn;
    } cases[] = {
        // The box remembers the last folder it opened in: the one that exists comes first.
        {"a documents folder that exists", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", true, documents},
        {"a documents folder named and never made", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", false,
         home.home()},
        {"a documents folder of an absolute path, never made",
         "XDG_DOCUMENTS_DIR=\"/nonexistent/Documents\"\n", false, home.home()},
        {"no user-dirs.dirs", nullptr, false, home.home()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        ::unlink((home.home() + "/config/user-dirs.dirs").c_str());
        ::rmdir(documents.c_str());
        if (c.userDirs)
            home.dir().write("config/user-dirs.dirs", c.userDirs);
        if (c.made)
            ASSERT_EQ(::mkdir(documents.c_str(), 0700), 0);
        vqtest::resetDisplayRecords();
        AExportProfile profile(APath(vqtest::windowsPath(profilePath).c_str()), "export.prf");
        vqtest::cancelNextFileDialog();
        press(open(profile), 1010);
        ASSERT_EQ(vqtest::shownFileDialogs().size(), 1u);
        const auto& shown = vqtest::shownFileDialogs()[0];
        EXPECT_EQ(shown.initialFolder + "\\" + shown.fileName,
                  vqtest::windowsPath(c.opensIn + "/export.rtf"));
    }
}

} // namespace
