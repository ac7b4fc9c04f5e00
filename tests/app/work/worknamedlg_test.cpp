// The saved works of a network installation in the application started on the sample,
// with the network flag set and the work-names root pointed at a folder of the test: the
// identification, the save and restore dialogs and the work's password, driven by typed
// keys and clicks; what they leave on disk, read back from the disk.
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/tested_app_support.h"
#include "app/work/workfolders.h"
#include "app/work/worknamedlg.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "platform/kernel/paths.h"
#include "platform/net/passwordhash.h"
#include "support/tempdir.h"

#include "../../online/dialog_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A preference of the reader's preferences file that nothing else uses.
constexpr int32_t kMarkPreference = 9901;

class WorkDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::installSample(home);
        app = programsWorld() ? apptest::programsApp() : new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        drain();
        ASSERT_NE(app->fFrame, nullptr);
        ASSERT_NE(app->fSettings, nullptr);
        // The installation never says it is a network one: the test does.
        root = home.home() + "/partage";
        fs::create_directories(root);
        gInstallSettings->fIsNetwork = 1;
        gInstallSettings->fWorkFolder = APath(vqtest::windowsPath(root).c_str());
        // As a network installation starts: the reader's files from the reader's network
        // folder.
        for (int16_t kind = 0; kind < kReaderFileCount; ++kind) {
            app->releaseReaderStore(kind);
            app->loadReaderStore(kind);
        }
        ASSERT_NE(app->fSettings, nullptr);
        steps = std::make_unique<onlinetest::DialogSteps>(
            app, std::vector<const AClassInfo*>{AWorkNamePasswdDlg::staticClassInfo()}, [this] { drain(); });
        ASSERT_TRUE(steps->ready());
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        steps.reset();
        apptest::uninstallSample(app);
    }

    // Whether the application answers its errors as the program does.
    virtual bool programsWorld() const { return false; }
    void drain() { fwtest::drainApp(app); }
    Frame1& frame() { return *app->fFrame; }
    // The user's folder made and the user identified, as the identification leaves them.
    void identify(const char* user)
    {
        fs::create_directories(root + "/" + user);
        ASSERT_EQ(app->selectWorkName(AString(user)), 1);
        userFolder = root + "/" + user;
    }
    std::vector<std::string> boxes()
    {
        std::vector<std::string> out;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            out.push_back(std::to_string(box.type) + " " + box.caption + ": " + box.text);
        return out;
    }
    std::set<std::string> entries(const std::string& folder)
    {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            out.insert(entry.path().filename().string());
        return out;
    }
    std::string linux(const APath& path)
    {
        std::string out;
        EXPECT_TRUE(VqLinuxPathOf(path.text(), &out)) << path.text();
        return out;
    }
    void snapshot(AWindow* window, const char* name)
    {
        drain();
        HWND top = GetAncestor(window->getHwnd(), GA_ROOT);
        EXPECT_TRUE(vqtest::saveWindowPng(top, std::string(VQ_BUILD_DIR) + "/" + name + ".png"));
    }
    bool visible(AWindow* window, int16_t id)
    {
        auto* item = objectCast<ADisplayComponent>(window->getItem(id, 1));
        return item && item->isVisible();
    }
    // The window closes as its Annuler would close it.
    void closeDialog(AWindow* window)
    {
        app->performCommand(window->close());
        drain();
    }
    AString itemText(AWindow* window, int16_t id) { return window->getItem(id, 1)->getText(); }
    // Saves the current work under the name through the save dialog's own save.
    int16_t saveAs(const char* name, const char* password = "")
    {
        frame().showWorkNameDialog(1, AString());
        drain();
        auto* save = steps->open<VQWorkNameSaveDialog>();
        EXPECT_NE(save, nullptr);
        if (!save)
            return 0;
        save->setWorkName(name);
        if (*password) {
            save->doMenuCommand(VQWorkNameSaveDialog::kPasswordCheck, nullptr);
            save->fPasswordBox->setText(AString(password));
            save->fConfirmBox->setText(AString(password));
        }
        // The name as it stands, whatever a single-line box would make of it.
        const int16_t saved = save->saveWork(AString(name));
        closeDialog(save);
        return saved;
    }

    // The user identified, the current work saved under the name with the mark preference
    // at 1, the mark then set to 2 and the restore dialog opened.
    VQWorkNameRestoreDialog* restoreAfterSaving(const char* name)
    {
        identify("lecteur");
        app->fSettings->set(kMarkPreference, 1);
        if (saveAs(name) != 1)
            return nullptr;
        app->fSettings->set(kMarkPreference, 2);
        frame().showWorkNameDialog(2, AString());
        drain();
        return steps->open<VQWorkNameRestoreDialog>();
    }
    // A real click through the display near the left edge of a row of the dialog's list.
    void clickListRow(VQWorkNameDialog* dialog, int32_t row)
    {
        auto* lines = dynamic_cast<ALineList*>(dialog->listRenderer());
        ASSERT_NE(lines, nullptr);
        const ARect r = lines->itemRect(row);
        const APoint at = dialog->fListView->localToWindow(
            APoint(static_cast<int16_t>(r.left + 12), static_cast<int16_t>((r.top + r.bottom) / 2)));
        const POINT p = vqtest::screenPoint(dialog->fListView->findNativeHwnd(), at.h, at.v);
        vqtest::click(p.x, p.y);
        drain();
    }
    // The focus goes to the other item and back to the list, then the other way round:
    // the list leaves and enters the target chain, which must bring no click back.
    void moveFocus(VQWorkNameDialog* dialog, AComponent* other)
    {
        for (AComponent* target : {other, static_cast<AComponent*>(dialog->fListView), other,
                                   static_cast<AComponent*>(dialog->fListView)}) {
            target->becomeTarget(true);
            drain();
        }
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    std::string root;
    std::string userFolder;
    std::unique_ptr<onlinetest::DialogSteps> steps;
};

TEST_F(WorkDialogs, IdentificationRefusesAnUnknownNameThenCreatesItAndOpensTheSave)
{
    fs::create_directories(root + "/existant");
    frame().showIdentificationDialog(1);
    drain();
    auto* ident = steps->open<VQIdentificationDialog>();
    ASSERT_NE(ident, nullptr);
    EXPECT_STREQ(ident->getText().text(), "Identification");
    EXPECT_STREQ(itemText(ident, VQIdentificationDialog::kPrompt).text(),
                 "Tapez votre nom d'utilisateur du r\xE9seau.");
    snapshot(ident, "work-identification");

    steps->typeInto(ident, VQIdentificationDialog::kNameBox, "lecteur");
    steps->click(ident, 1);
    EXPECT_EQ(boxes(),
              std::vector<std::string>{"64 Nom d'utilisateur incorrect: Ce nom d'utilisateur n'existe pas."});
    ASSERT_EQ(steps->open<VQIdentificationDialog>(), ident) << "a refused name keeps the dialog open";
    EXPECT_STREQ(ident->getUserName().text(), "lecteur");
    EXPECT_STREQ(app->getWorkName().text(), "");
    EXPECT_FALSE(fs::exists(root + "/lecteur"));

    // "Nouveau" makes the user's folder and identifies the user.
    steps->click(ident, VQIdentificationDialog::kNewButton);
    EXPECT_TRUE(fs::is_directory(root + "/lecteur"));
    EXPECT_STREQ(app->getWorkName().text(), "lecteur");
    EXPECT_EQ(steps->open<VQIdentificationDialog>(), nullptr);
    auto* save = steps->open<VQWorkNameSaveDialog>();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->fKind, 1);
    EXPECT_STREQ(save->getText().text(), "Sauvegarde du travail en cours");
    EXPECT_STREQ(itemText(save, 1).text(), "Sauvegarder le travail en cours");
    EXPECT_STREQ(itemText(save, VQWorkNameDialog::kPrompt).text(),
                 "Tapez le nom sous lequel sauvegarder votre travail, ou choisissez-le dans la liste.");
    closeDialog(save);

    // An existing name cannot be made again, but is identified by OK.
    vqtest::resetDisplayRecords();
    frame().showIdentificationDialog(2);
    drain();
    ident = steps->open<VQIdentificationDialog>();
    ASSERT_NE(ident, nullptr);
    steps->typeInto(ident, VQIdentificationDialog::kNameBox, "existant");
    steps->click(ident, VQIdentificationDialog::kNewButton);
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "64 Nom d'utilisateur incorrect: Ce nom d'utilisateur existe d\xE9j\xE0."});
    EXPECT_STREQ(app->getWorkName().text(), "lecteur");
    steps->click(ident, 1);
    EXPECT_STREQ(app->getWorkName().text(), "existant");
    auto* restore = steps->open<VQWorkNameRestoreDialog>();
    ASSERT_NE(restore, nullptr);
    EXPECT_STREQ(restore->getText().text(), "Restauration d'un travail");
    EXPECT_STREQ(itemText(restore, 1).text(), "Restaurer le travail s\xE9lectionn\xE9");
    closeDialog(restore);
}

// The work folder is the root's folder of the name selected: none before a selection,
// none once the root is gone. Selecting the current name again keeps it; a refused
// selection leaves it.
TEST_F(WorkDialogs, TheWorkFolderNeedsASelectedNameAndItsRoot)
{
    EXPECT_TRUE(app->getWorkFolder().isEmpty());
    identify("lecteur");
    EXPECT_EQ(linux(app->getWorkFolder()), root + "/lecteur");
    EXPECT_EQ(app->selectWorkName(AString("lecteur")), 1);
    EXPECT_STREQ(app->getWorkName().text(), "lecteur");
    EXPECT_TRUE(boxes().empty());

    fs::remove_all(root);
    EXPECT_TRUE(app->getWorkFolder().isEmpty());
    EXPECT_EQ(app->selectWorkName(AString("lecteur")), 0);
    EXPECT_EQ(boxes(),
              std::vector<std::string>{"64 Nom d'utilisateur incorrect: Ce nom d'utilisateur n'existe pas."});
    EXPECT_STREQ(app->getWorkName().text(), "lecteur");
}

// The tools' save (10) and restore (11) entries ask who the reader is first; once he is
// known they go straight to the dialog of their kind.
TEST_F(WorkDialogs, TheWorkToolsIdentifyTheReaderFirst)
{
    struct Case
    {
        int16_t item;
        bool identified;
        const AClassInfo* opens;
        int16_t kind;
    } cases[] = {
        {10, false, VQIdentificationDialog::staticClassInfo(), 1},
        {11, false, VQIdentificationDialog::staticClassInfo(), 2},
        {10, true, VQWorkNameSaveDialog::staticClassInfo(), 1},
        {11, true, VQWorkNameRestoreDialog::staticClassInfo(), 2},
    };
    const AClassInfo* const dialogs[] = {VQIdentificationDialog::staticClassInfo(),
                                         VQWorkNameSaveDialog::staticClassInfo(),
                                         VQWorkNameRestoreDialog::staticClassInfo()};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item) + (c.identified ? " identified" : " unknown"));
        if (c.identified && app->getWorkName().length() == 0)
            identify("lecteur");
        frame().doToolCommand(3, c.item);
        drain();
        for (const AClassInfo* info : dialogs) {
            AWindow* shown = steps->shown(info);
            EXPECT_EQ(shown != nullptr, info == c.opens) << info->fName;
            if (!shown)
                continue;
            if (auto* ident = objectCast<VQIdentificationDialog>(shown))
                EXPECT_EQ(ident->fKind, c.kind);
            else if (auto* named = objectCast<VQWorkNameDialog>(shown))
                EXPECT_EQ(named->fKind, c.kind);
            closeDialog(shown);
        }
    }
}

TEST_F(WorkDialogs, NamesThatNameNoSingleFolderAreRefusedByEveryDoor)
{
    identify("lecteur");
    fs::create_directories(userFolder + "/Juin");
    const std::set<std::string> before = entries(userFolder);
    // Paths out of the root are refused as user names too.
    for (const char* name : {"", "..", " . ", "a/b", "..\\x", "C:x", "a\tb"}) {
        EXPECT_EQ(app->createWorkName(AString(name)), 0) << "[" << name << "]";
        EXPECT_EQ(app->selectWorkName(AString(name)), 0) << "[" << name << "]";
    }
    EXPECT_EQ(entries(root), std::set<std::string>{"lecteur"});
    EXPECT_STREQ(app->getWorkName().text(), "lecteur");

    for (const char* name : {"", ".", "..", " . ", "#", "a#b", "a/b", "a\\b", "x:y", "a\tb", "l\nm"}) {
        vqtest::resetDisplayRecords();
        EXPECT_EQ(saveAs(name), 0) << "[" << name << "]";
        EXPECT_EQ(boxes(),
                  std::vector<std::string>{"64 Attention: Impossible de sauvegarder le travail sous ce nom."})
            << "[" << name << "]";
        EXPECT_EQ(entries(userFolder), before) << "[" << name << "]";
    }
    // An empty name (no line picked) names no work: the user's own folder is not one.
    frame().showWorkNameDialog(2, AString());
    drain();
    auto* restore = steps->open<VQWorkNameRestoreDialog>();
    ASSERT_NE(restore, nullptr);
    for (const char* name : {"", "a#b", "..", "Absent"}) {
        vqtest::resetDisplayRecords();
        EXPECT_EQ(restore->restoreWork(AString(name)), 0) << "[" << name << "]";
        EXPECT_EQ(boxes(), std::vector<std::string>{"64 Attention: Ce travail n'existe pas."})
            << "[" << name << "]";
    }
    EXPECT_EQ(entries(userFolder), before);
    closeDialog(restore);
}

// A file of the work-names root is no user: OK does not take it and "Nouveau" cannot make
// it, and the user identified before stays.
TEST_F(WorkDialogs, AFileOfTheRootNamesNoUser)
{
    identify("lecteur");
    apptest::writeText(root + "/fichier", "x");
    struct Case
    {
        int16_t (TheApp::*door)(const AString&);
        const char* box;
    } cases[] = {
        {&TheApp::selectWorkName, "64 Nom d'utilisateur incorrect: Ce nom d'utilisateur n'existe pas."},
        {&TheApp::createWorkName, "64 Nom d'utilisateur incorrect: Impossible de cr\xE9"
                                  "er ce nom d'utilisateur."},
    };
    for (const Case& c : cases) {
        vqtest::resetDisplayRecords();
        EXPECT_EQ((app->*c.door)(AString("fichier")), 0) << c.box;
        EXPECT_EQ(boxes(), std::vector<std::string>{c.box});
        EXPECT_STREQ(app->getWorkName().text(), "lecteur");
    }
    EXPECT_TRUE(fs::is_regular_file(root + "/fichier"));
}

TEST_F(WorkDialogs, ThePasswordBoxesCountOnlyWhenTickedAndBothOrNeitherFilled)
{
    identify("lecteur");
    struct Case
    {
        const char* name;
        bool ticked;
        const char* password;
        const char* confirmation;
        int16_t saved;
        const char* box; // null: the save's own message
        bool protectedWork;
    } cases[] = {
        {"Libre", false, "Secret", "autre", 1, nullptr, false},
        {"Vide", true, "", "", 1, nullptr, false},
        {"Moitie", true, "", "Secret", 0, "64 Attention: Tapez le mot de passe dans les deux cases.", false},
        {"Casse", true, "Secret", "secret", 0, "64 Attention: Les deux mots de passe sont diff\xE9rents.",
         false},
        {"Garde", true, "Secret", "Secret", 1, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame().showWorkNameDialog(1, AString());
        drain();
        auto* save = steps->open<VQWorkNameSaveDialog>();
        ASSERT_NE(save, nullptr);
        vqtest::resetDisplayRecords();
        save->setWorkName(c.name);
        if (c.ticked)
            save->doMenuCommand(VQWorkNameSaveDialog::kPasswordCheck, nullptr);
        save->fPasswordBox->setText(AString(c.password));
        save->fConfirmBox->setText(AString(c.confirmation));
        EXPECT_EQ(save->saveWork(AString(c.name)), c.saved);
        EXPECT_EQ(boxes(),
                  std::vector<std::string>{c.box ? c.box : "64 Attention: Votre travail est sauvegard\xE9."});
        EXPECT_EQ(fs::exists(userFolder + "/" + c.name), c.saved == 1);
        EXPECT_EQ(fs::exists(userFolder + "/" + c.name + "/passewd.db") &&
                      fs::file_size(userFolder + "/" + c.name + "/passewd.db") > 0,
                  c.protectedWork);
        closeDialog(save);
    }
}

// In the program's world, where an error that no caller catches ends the test's process.
class WorkDialogsInTheProgramsWorld : public WorkDialogs
{
protected:
    bool programsWorld() const override { return true; }
    apptest::ProgramsEndWatched watched;
};

// A name longer than one name of a path may be, typed as the user's name in
// "Identification" (OK and "Nouveau") or as a work's name: refused in French like any name
// that names no folder, the dialog open on what was typed, nothing made, the reader on.
TEST_F(WorkDialogsInTheProgramsWorld, ANamePastThePathsLimitIsRefusedAndEndsNothing)
{
    identify("lecteur");
    const std::set<std::string> before = entries(userFolder);
    const std::string longest(kLongestFolderName, 'a');
    const std::string tooLong(300, 'b');
    struct Case
    {
        int16_t button;
        std::string told;
    };
    const Case cases[] = {
        {1, "64 Nom d'utilisateur incorrect: Ce nom d'utilisateur n'existe pas."},
        {VQIdentificationDialog::kNewButton, "64 Nom d'utilisateur incorrect: Impossible de cr\xE9"
                                             "er ce nom d'utilisateur."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        vqtest::resetDisplayRecords();
        frame().showIdentificationDialog(1);
        drain();
        auto* ident = steps->open<VQIdentificationDialog>();
        ASSERT_NE(ident, nullptr);
        steps->typeInto(ident, VQIdentificationDialog::kNameBox, tooLong.c_str());
        steps->click(ident, c.button);
        EXPECT_EQ(boxes(), std::vector<std::string>{c.told});
        ASSERT_EQ(steps->open<VQIdentificationDialog>(), ident) << "a refused name keeps the dialog open";
        EXPECT_STREQ(ident->getUserName().text(), tooLong.c_str());
        EXPECT_STREQ(app->getWorkName().text(), "lecteur");
        closeDialog(ident);
    }
    EXPECT_EQ(entries(root), std::set<std::string>{"lecteur"});
    // The longest name a path takes is still a name.
    EXPECT_EQ(app->createWorkName(AString(longest.c_str())), 1);
    EXPECT_TRUE(fs::is_directory(root + "/" + longest));
    identify("lecteur");
    vqtest::resetDisplayRecords();
    EXPECT_EQ(saveAs(tooLong.c_str()), 0);
    EXPECT_EQ(boxes(),
              std::vector<std::string>{"64 Attention: Impossible de sauvegarder le travail sous ce nom."});
    EXPECT_EQ(entries(userFolder), before);
    EXPECT_FALSE(app->isQuitting());
}

TEST_F(WorkDialogs, TheListHoldsTheSavedWorksOnly)
{
    identify("lecteur");
    for (const char* folder : {"Juin", "Mai", "a#b", ".cache"})
        fs::create_directories(userFolder + "/" + folder);
    apptest::writeText(userFolder + "/fichier.txt", "x");
    fs::create_directories(home.home() + "/ailleurs");
    fs::create_directory_symlink(home.home() + "/ailleurs", userFolder + "/lien");

    const std::string listed = VQWorkNameDialog::listWorkNames(app->getWorkFolder()).text();
    std::vector<std::string> lines = apptest::splitLines(listed);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Juin#Juin", "Mai#Mai"}));
    EXPECT_STREQ(VQWorkNameDialog::listWorkNames(APath()).text(), "");

    // The dialogs' list and boxes draw at the window's update, the list's layer too.
    frame().showWorkNameDialog(1, AString());
    drain();
    auto* save = steps->open<VQWorkNameSaveDialog>();
    ASSERT_NE(save, nullptr);
    ASSERT_NE(save->fListView, nullptr);
    ASSERT_NE(save->fListView->getRendererLayer(), nullptr);
    const std::vector<ADisplayComponent*> items = {save->fListView,      save->fListView->getRendererLayer(),
                                                   save->fWorkNameBox,   save->fPasswordCheck,
                                                   save->fPasswordGroup, save->fPasswordBox,
                                                   save->fConfirmBox};
    for (size_t i = 0; i < items.size(); ++i)
        EXPECT_TRUE(items[i]->hasFlag(ADisplayComponent::kDeferredDrawing)) << "item " << i;
    closeDialog(save);
}

TEST_F(WorkDialogs, SavedWithAPasswordListedThenRestoredOnceThePasswordIsGiven)
{
    identify("lecteur");
    app->fSettings->set(kMarkPreference, 1);

    frame().showWorkNameDialog(1, AString());
    drain();
    auto* save = steps->open<VQWorkNameSaveDialog>();
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(visible(save, VQWorkNameSaveDialog::kPasswordGroup));
    steps->typeInto(save, VQWorkNameSaveDialog::kNameBox, "Juin");
    steps->click(save, VQWorkNameSaveDialog::kPasswordCheck, 4, 4);
    EXPECT_TRUE(visible(save, VQWorkNameSaveDialog::kPasswordGroup));
    steps->typeInto(save, VQWorkNameSaveDialog::kPasswordBox, "Secret");
    steps->typeInto(save, VQWorkNameSaveDialog::kConfirmBox, "secret");
    snapshot(save, "work-save");
    steps->click(save, 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"64 Attention: Les deux mots de passe sont diff\xE9rents."});
    EXPECT_STREQ(save->fConfirmBox->getText().text(), "");
    EXPECT_STREQ(save->fPasswordBox->getText().text(), "Secret");
    EXPECT_FALSE(fs::exists(userFolder + "/Juin"));
    steps->typeInto(save, VQWorkNameSaveDialog::kConfirmBox, "Secret");
    steps->click(save, 1);
    EXPECT_EQ(steps->open<VQWorkNameSaveDialog>(), nullptr);
    EXPECT_EQ(boxes().back(), "64 Attention: Votre travail est sauvegard\xE9.");

    // The password file holds a salted hash of the password, never the password.
    const std::string stored = apptest::readText(userFolder + "/Juin/passewd.db");
    EXPECT_TRUE(VqIsPasswordHash(stored.c_str())) << stored;
    EXPECT_TRUE(VqCheckPassword("Secret", stored.c_str()));
    EXPECT_EQ(stored.find("Secret"), std::string::npos);
    const std::string prefs = linux(appServices().readerFilePath(kReaderPrefs));
    EXPECT_EQ(apptest::readText(userFolder + "/Juin/" + fs::path(prefs).filename().string()),
              apptest::readText(prefs));

    // The list shows it; a click on its line asks first, then the password.
    app->fSettings->set(kMarkPreference, 2);
    frame().showWorkNameDialog(2, AString());
    drain();
    auto* restore = steps->open<VQWorkNameRestoreDialog>();
    ASSERT_NE(restore, nullptr);
    snapshot(restore, "work-restore");
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDNO);
    steps->schedule({[&] {
                         auto* password = steps->open<AWorkNamePasswdDlg>();
                         ASSERT_NE(password, nullptr);
                         EXPECT_STREQ(itemText(password, AWorkNamePasswdDlg::kPrompt).text(),
                                      "Juin est prot\xE9g\xE9 par un mot de passe. Tapez-le :");
                         snapshot(password, "work-password");
                         steps->typeInto(password, AWorkNamePasswdDlg::kPasswordBox, "secret");
                         steps->click(password, 1);
                     },
                     [&] {
                         auto* password = steps->open<AWorkNamePasswdDlg>();
                         ASSERT_NE(password, nullptr) << "a wrong password keeps it open";
                         password->getItem(AWorkNamePasswdDlg::kPasswordBox, 1)->setText(AString(""));
                         steps->typeInto(password, AWorkNamePasswdDlg::kPasswordBox, "Secret");
                         steps->click(password, 1);
                     }});
    // A click on the line's link: the list reports it to the dialog.
    auto* lines = dynamic_cast<ALineList*>(restore->listRenderer());
    ASSERT_NE(lines, nullptr);
    const ARect line = lines->itemRect(0);
    lines->mouseClicked(APoint(line.left + 12, (line.top + line.bottom) / 2), 1);
    ASSERT_EQ(lines->hitKind(), 3);
    EXPECT_STREQ(lines->hitLink().text(), "Juin");
    app->performCommand(restore->doMenuCommand(VQWorkNameDialog::kList, nullptr));
    drain();
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{
                  "36 Attention: Voulez-vous d'abord sauvegarder votre travail en cours ?",
                  "0 Mot de passe: Mot de passe incorrect.", "64 Attention: Le travail est restaur\xE9."}));
    EXPECT_EQ(steps->open<VQWorkNameRestoreDialog>(), nullptr);
    ASSERT_NE(app->fSettings, nullptr);
    EXPECT_EQ(app->fSettings->get(kMarkPreference), 1) << "the saved preferences are back";
}

TEST_F(WorkDialogs, SavingFirstKeepsTheCurrentWorkThenRestoresThePickedOne)
{
    VQWorkNameRestoreDialog* restore = restoreAfterSaving("Mai");
    ASSERT_NE(restore, nullptr);
    auto* lines = dynamic_cast<ALineList*>(restore->listRenderer());
    ASSERT_NE(lines, nullptr);
    const ARect line = lines->itemRect(0);
    lines->mouseClicked(APoint(line.left + 12, (line.top + line.bottom) / 2), 1);
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDYES);
    app->performCommand(restore->doMenuCommand(VQWorkNameDialog::kList, nullptr));
    drain();
    // The save dialog holds the picked work; nothing is restored yet.
    EXPECT_EQ(steps->open<VQWorkNameRestoreDialog>(), nullptr);
    auto* save = steps->open<VQWorkNameSaveDialog>();
    ASSERT_NE(save, nullptr);
    EXPECT_STREQ(save->fPendingName.text(), "Mai");
    EXPECT_EQ(app->fSettings->get(kMarkPreference), 2);

    steps->typeInto(save, VQWorkNameSaveDialog::kNameBox, "Courant");
    steps->click(save, 1);
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "36 Attention: Voulez-vous d'abord sauvegarder votre travail en cours ?",
                           "64 Attention: Votre travail est sauvegard\xE9.",
                           "64 Attention: Le travail est restaur\xE9."}));
    EXPECT_EQ(steps->open<VQWorkNameSaveDialog>(), nullptr);
    ASSERT_NE(app->fSettings, nullptr);
    EXPECT_EQ(app->fSettings->get(kMarkPreference), 1) << "the picked work is back";
    EXPECT_EQ(entries(userFolder), (std::set<std::string>{"Courant", "Mai"}));
}

TEST_F(WorkDialogs, GivingUpThePasswordRestoresNothing)
{
    identify("lecteur");
    app->fSettings->set(kMarkPreference, 1);
    ASSERT_EQ(saveAs("Juin", "Secret"), 1);
    // Escape, Annuler, and a close from the window system all give up.
    const std::vector<std::function<void(AWindow*)>> ways = {
        [&](AWindow*) { steps->key(VK_ESCAPE); },
        [&](AWindow* dialog) { steps->click(dialog, 2); },
        [&](AWindow* dialog) {
            PostMessageA(GetAncestor(dialog->getHwnd(), GA_ROOT), WM_CLOSE, 0, 0);
            drain();
        },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        app->fSettings->set(kMarkPreference, 2);
        vqtest::resetDisplayRecords();
        steps->schedule({[&] {
            auto* password = steps->open<AWorkNamePasswdDlg>();
            ASSERT_NE(password, nullptr);
            steps->typeInto(password, AWorkNamePasswdDlg::kPasswordBox, "Secret");
            ways[i](password);
        }});
        EXPECT_EQ(frame().restoreUserWork(AString("Juin")), 0) << i;
        EXPECT_EQ(app->fModalResult, 1) << i;
        EXPECT_TRUE(boxes().empty()) << i;
        EXPECT_EQ(steps->open<AWorkNamePasswdDlg>(), nullptr) << i;
        EXPECT_EQ(app->fSettings->get(kMarkPreference), 2) << i;
    }
}

// One reader's file copied into a work and back: a missing source is nothing to copy, a
// failed copy shows its box and leaves the target as it was, a link is not read through.
TEST_F(WorkDialogs, OneFileGoesIntoTheWorkAndBackReplacingItsTargetWhole)
{
    identify("lecteur");
    fs::create_directories(userFolder + "/Juin");
    const APath work(app->getWorkFolder(), "Juin");
    const std::string files = linux(appServices().getUserFilesFolder());
    const std::string inWork = userFolder + "/Juin";
    struct Case
    {
        const char* what;
        bool toWork;
        const char* source; // the source file's bytes; "<dir>" a folder, "<link>" a link, "" none
        const char* target; // the target's bytes before, "" none
        int16_t answer;
        const char* after; // the target's bytes after, "" none
        size_t boxes;
    };
    const Case cases[] = {
        {"into the work", true, "nouveau", "", 1, "nouveau", 0},
        {"over an older copy", true, "nouveau", "ancien", 1, "nouveau", 0},
        {"nothing to save", true, "", "ancien", 1, "ancien", 0},
        {"a copy that fails", true, "<dir>", "ancien", 0, "ancien", 1},
        {"a link is not read through", true, "<link>", "", 1, "", 0},
        {"back from the work", false, "sauve", "courant", 1, "sauve", 0},
        {"nothing to restore", false, "", "courant", 1, "courant", 0},
        {"a restore that fails", false, "<dir>", "courant", 0, "courant", 1},
    };
    const std::string secret = home.home() + "/secret.txt";
    apptest::writeText(secret, "ailleurs");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string from = (c.toWork ? files : inWork) + "/essai.v13";
        const std::string to = (c.toWork ? inWork : files) + "/essai.v13";
        fs::remove_all(from);
        fs::remove_all(to);
        if (std::string(c.source) == "<dir>")
            fs::create_directories(from);
        else if (std::string(c.source) == "<link>")
            fs::create_symlink(secret, from);
        else if (*c.source)
            apptest::writeText(from, c.source);
        if (*c.target) {
            apptest::writeText(to, c.target);
            fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
        }
        vqtest::resetDisplayRecords();
        const AString name("essai.v13");
        const int16_t answer =
            c.toWork ? frame().saveUserFileToWork(work, name) : frame().restoreUserFileFromWork(work, name);
        EXPECT_EQ(answer, c.answer);
        if (*c.after)
            EXPECT_EQ(apptest::readText(to), c.after);
        else
            EXPECT_FALSE(fs::exists(to));
        if (*c.after && *c.target)
            EXPECT_EQ(fs::status(to).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write)
                << "the target keeps its mode";
        EXPECT_EQ(boxes().size(), c.boxes);
        if (c.boxes)
            EXPECT_EQ(boxes()[0], "64 Attention: essai.v13 : la copie de ce fichier a \xE9"
                                  "chou\xE9.");
        EXPECT_FALSE(fs::exists(to + ".copy")) << "nothing left beside the target";
        for (const std::string& name : vqtest::namesIn(fs::path(to).parent_path().string()))
            EXPECT_NE(name.rfind("essai.v13.", 0), 0u) << name << " left beside the target";
        fs::remove_all(from);
        fs::remove_all(to);
    }
    EXPECT_EQ(frame().saveUserFileToWork(work, AString("../essai.v13")), 0) << "a name, not a path";
    EXPECT_EQ(frame().restoreUserFileFromWork(APath(), AString("essai.v13")), 0);
}

// Saving under the name of a saved work asks first: No, differing passwords or a withheld
// password of the old work leave it whole; the next OK asks again.
TEST_F(WorkDialogs, ReplacingAWorkAsksFirstAndEveryRefusalLeavesItWhole)
{
    identify("lecteur");
    ASSERT_EQ(saveAs("Juin"), 1);
    ASSERT_EQ(saveAs("Garde", "Secret"), 1);
    apptest::writeText(userFolder + "/Juin/temoin.txt", "ancien");
    apptest::writeText(userFolder + "/Garde/temoin.txt", "ancien");
    const std::string question =
        "36 Attention: Un travail porte d\xE9j\xE0 ce nom. Voulez-vous le remplacer ?";
    frame().showWorkNameDialog(1, AString());
    drain();
    auto* save = steps->open<VQWorkNameSaveDialog>();
    ASSERT_NE(save, nullptr);

    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDNO);
    EXPECT_EQ(save->saveWork(AString("Juin")), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{question});
    EXPECT_TRUE(fs::exists(userFolder + "/Juin/temoin.txt"));

    save->doMenuCommand(VQWorkNameSaveDialog::kPasswordCheck, nullptr);
    save->fPasswordBox->setText(AString("Secret"));
    save->fConfirmBox->setText(AString("secret"));
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDYES);
    EXPECT_EQ(save->saveWork(AString("Juin")), 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           question, "64 Attention: Les deux mots de passe sont diff\xE9rents."}));
    EXPECT_TRUE(fs::exists(userFolder + "/Juin/temoin.txt"));

    // The old work's password withheld: nothing more is said and nothing changes.
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDYES);
    bool asked = false;
    steps->schedule({[&] {
        asked = steps->open<AWorkNamePasswdDlg>() != nullptr;
        steps->key(VK_ESCAPE);
    }});
    EXPECT_EQ(save->saveWork(AString("Garde")), 0);
    EXPECT_TRUE(asked) << "the old work's password is asked";
    EXPECT_EQ(boxes(), std::vector<std::string>{question});
    EXPECT_TRUE(fs::exists(userFolder + "/Garde/temoin.txt"));

    save->fConfirmBox->setText(AString("Secret"));
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDYES);
    EXPECT_EQ(save->saveWork(AString("Juin")), 1);
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{question, "64 Attention: Votre travail est sauvegard\xE9."}));
    EXPECT_FALSE(fs::exists(userFolder + "/Juin/temoin.txt"));
    EXPECT_EQ(entries(userFolder), (std::set<std::string>{"Garde", "Juin"}));
    closeDialog(save);
}

TEST_F(WorkDialogs, AReplacementWhoseCopyFailsLeavesTheOldWorkWhole)
{
    identify("lecteur");
    ASSERT_EQ(saveAs("Juin"), 1);
    apptest::writeText(userFolder + "/Juin/temoin.txt", "ancien");
    const std::set<std::string> old = entries(userFolder + "/Juin");

    // A reader's file that cannot be copied: a folder where the account file goes.
    const std::string account = linux(appServices().readerFilePath(kReaderAccount));
    ASSERT_FALSE(fs::exists(account)) << "the tests' application has no online account";
    fs::create_directories(account);
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDYES);
    EXPECT_EQ(saveAs("Juin", "Secret"), 0);
    fs::remove_all(account);
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "36 Attention: Un travail porte d\xE9j\xE0 ce nom. Voulez-vous le remplacer ?");
    EXPECT_EQ(shown[1], "64 Attention: " + fs::path(account).filename().string() +
                            " : la copie de ce fichier a \xE9"
                            "chou\xE9.");
    EXPECT_EQ(entries(userFolder), std::set<std::string>{"Juin"}) << "nothing left beside it";
    EXPECT_EQ(entries(userFolder + "/Juin"), old);
    EXPECT_EQ(apptest::readText(userFolder + "/Juin/temoin.txt"), "ancien");
    EXPECT_EQ(fs::file_size(userFolder + "/Juin/passewd.db"), 0u);

    // Once the copy works the new save takes the old one's place.
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDYES);
    EXPECT_EQ(saveAs("Juin", "Secret"), 1);
    EXPECT_EQ(entries(userFolder), std::set<std::string>{"Juin"});
    EXPECT_FALSE(fs::exists(userFolder + "/Juin/temoin.txt"));
    EXPECT_TRUE(VqCheckPassword("Secret", apptest::readText(userFolder + "/Juin/passewd.db").c_str()));
}

// A work clicked for real in the save dialog's list names the work to save, once: the
// name the reader types over it stays while the focus comes and goes.
TEST_F(WorkDialogs, AWorkClickedInTheSaveListIsNamedOnceWhateverTheFocusDoes)
{
    identify("lecteur");
    fs::create_directories(userFolder + "/Mai");
    frame().showWorkNameDialog(1, AString());
    drain();
    auto* save = steps->open<VQWorkNameSaveDialog>();
    ASSERT_NE(save, nullptr);
    clickListRow(save, 0);
    EXPECT_STREQ(save->getWorkName().text(), "Mai") << "the click names the work";
    EXPECT_EQ(save->listRenderer()->hitKind(), 0) << "the click is taken";
    save->setWorkName("Courant");
    moveFocus(save, save->fWorkNameBox);
    EXPECT_STREQ(save->getWorkName().text(), "Courant") << "no second click on the row";
    closeDialog(save);
}

// A work clicked for real in the restore dialog's list is restored, and the dialog closes.
TEST_F(WorkDialogs, AWorkClickedInTheRestoreListIsRestored)
{
    VQWorkNameRestoreDialog* restore = restoreAfterSaving("Mai");
    ASSERT_NE(restore, nullptr);
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDNO);
    clickListRow(restore, 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "36 Attention: Voulez-vous d'abord sauvegarder votre travail en cours ?",
                           "64 Attention: Le travail est restaur\xE9."}));
    EXPECT_EQ(steps->open<VQWorkNameRestoreDialog>(), nullptr);
    ASSERT_NE(app->fSettings, nullptr);
    EXPECT_EQ(app->fSettings->get(kMarkPreference), 1) << "the clicked work is back";
}

// A clicked work gone from the disk meanwhile is refused once, the dialog open: the focus
// coming and going brings no second refusal.
TEST_F(WorkDialogs, AVanishedWorkClickedInTheRestoreListIsRefusedOnce)
{
    identify("lecteur");
    fs::create_directories(userFolder + "/Juin");
    frame().showWorkNameDialog(2, AString());
    drain();
    auto* restore = steps->open<VQWorkNameRestoreDialog>();
    ASSERT_NE(restore, nullptr);
    fs::remove(userFolder + "/Juin");
    vqtest::resetDisplayRecords();
    clickListRow(restore, 0);
    const std::vector<std::string> refused = boxes();
    ASSERT_EQ(refused.size(), 1u) << "the click is refused with its message";
    EXPECT_EQ(steps->open<VQWorkNameRestoreDialog>(), restore);
    moveFocus(restore, restore->getItem(1, 1));
    EXPECT_EQ(boxes(), refused) << "no second click on the row";
    // OK picks the clicked name again, and is refused the same way.
    vqtest::resetDisplayRecords();
    steps->click(restore, 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{"64 Attention: Ce travail n'existe pas."});
    EXPECT_EQ(steps->open<VQWorkNameRestoreDialog>(), restore);
    closeDialog(restore);
}

// The permission bits of a path, not followed when a link.
unsigned modeOf(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 01000000;
}

// On a share every user's folder, work and file is the owner's alone, whatever the umask
// the reader was started with.
TEST_F(WorkDialogs, TheSharesFoldersAndFilesAreTheOwnersAloneWhateverTheUmask)
{
    const mode_t before = umask(0);
    for (const mode_t mask : {mode_t(022), mode_t(002), mode_t(0)}) {
        SCOPED_TRACE(mask);
        umask(mask);
        const std::string user = "u" + std::to_string(mask);
        ASSERT_EQ(app->createWorkName(AString(user.c_str())), 1);
        userFolder = root + "/" + user;
        ASSERT_EQ(saveAs("Juin", "Secret"), 1);
        // Saved again over itself: the replacement is made as the first save was.
        vqtest::answerNextMessageBox(IDYES);
        steps->schedule({[&] {
            auto* password = steps->open<AWorkNamePasswdDlg>();
            ASSERT_NE(password, nullptr);
            steps->typeInto(password, AWorkNamePasswdDlg::kPasswordBox, "Secret");
            steps->click(password, 1);
        }});
        ASSERT_EQ(saveAs("Juin"), 1);
        ASSERT_EQ(saveAs("Mai", "Secret"), 1);
        EXPECT_EQ(modeOf(userFolder), 0700u);
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(userFolder)) {
            const unsigned expected = entry.is_directory() ? 0700u : 0600u;
            EXPECT_EQ(modeOf(entry.path().string()), expected) << entry.path();
            files += entry.is_regular_file() ? 1 : 0;
        }
        EXPECT_GT(files, 4u) << "the works hold the reader's files";
    }
    umask(before);
}

// Anyone may type another user's name: that user's work, on a folder another owns, opens
// to its password alone, and one without a password is not restored at all.
TEST_F(WorkDialogs, AnotherUsersWorkIsRestoredOnlyWithItsPassword)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user takes root";
    identify("claire");
    app->fSettings->set(kMarkPreference, 1);
    ASSERT_EQ(saveAs("ouvert"), 1);
    ASSERT_EQ(saveAs("garde", "Secret"), 1);
    app->fSettings->set(kMarkPreference, 2);
    const uid_t other = 4242;
    struct Case
    {
        const char* what;
        const char* owned; // the path given to the other user, below the user's folder
        const char* work;
        bool asked;
        int16_t restored;
    };
    const Case cases[] = {
        {"the user's folder another's, no password", "", "ouvert", false, 0},
        {"the work alone another's, no password", "/ouvert", "ouvert", false, 0},
        {"the user's folder another's, a password", "", "garde", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::recursive_directory_iterator(userFolder))
            ASSERT_EQ(lchown(entry.path().c_str(), geteuid(), getegid()), 0);
        ASSERT_EQ(lchown(userFolder.c_str(), geteuid(), getegid()), 0);
        ASSERT_EQ(lchown((userFolder + c.owned).c_str(), other, other), 0);
        app->fSettings->set(kMarkPreference, 2);
        vqtest::resetDisplayRecords();
        bool asked = false;
        if (c.asked)
            steps->schedule({[&] {
                auto* password = steps->open<AWorkNamePasswdDlg>();
                ASSERT_NE(password, nullptr);
                asked = true;
                steps->typeInto(password, AWorkNamePasswdDlg::kPasswordBox, "Secret");
                steps->click(password, 1);
            }});
        EXPECT_EQ(frame().restoreUserWork(AString(c.work)), c.restored);
        EXPECT_EQ(asked, c.asked);
        ASSERT_NE(app->fSettings, nullptr);
        EXPECT_EQ(app->fSettings->get(kMarkPreference), c.restored ? 1 : 2);
        const std::vector<std::string> shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.restored ? "64 Attention: Le travail est restaur\xE9."
                                       : "64 Attention: Ce travail appartient \xE0 un autre utilisateur et "
                                         "n'est pas prot\xE9g\xE9 par un mot de passe : il ne peut pas "
                                         "\xEAtre restaur\xE9.");
    }
    // The reader's own work needs no password it does not have.
    ASSERT_EQ(lchown(userFolder.c_str(), geteuid(), getegid()), 0);
    EXPECT_EQ(frame().restoreUserWork(AString("ouvert")), 1);
}

} // namespace
