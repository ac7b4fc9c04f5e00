// The folders window of the application started on the sample: documents added to the
// current folder show in its element list with the added row selected; the folder
// commands act on the folder of the selected row and the store's file follows the saving
// ones; element rows open what they name; ".dos" files are exported through the save
// dialog and imported through the open dialog, and a refused import says so and adds
// nothing.
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/folders/dossier.h"
#include "app/folders/dossier_feeders.h"
#include "app/folders/dossier_window.h"
#include "app/notes/notes_support.h"
#include "base/errors/berror.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "panes/folders/DossierPane.h"
#include "panes/panes_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/file_size_limit.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using notestest::lines;
using notestest::readBytes;
using panestest::SampleAppTest;

ARenderer* rendererOf(ARendererView* view)
{
    return view->getRendererLayer()->getRenderer();
}

class FolderWindow : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        store = app->fFolders;
        ASSERT_NE(store, nullptr);
        ASSERT_GE(store->getCount(-1), 1);
        store->getFolderAt(0)->setName("Voyage");
        store->setCurrentFolderId(store->getFolderAt(0)->fId);
    }

    // What the main frame does when the reader adds the document shown to the folder.
    DossierWin* add(int32_t doc, int16_t kind)
    {
        AFolderElem* elem = store->newRefEntry(doc);
        elem->fKind = kind;
        store->addEntry(store->getCurrentFolder(), elem, 0);
        return open(doc, kind);
    }
    // The reader's way: the document opened in the main frame, which files what it shows
    // in the current folder and opens the window on it.
    DossierWin* addShown(int32_t doc, int16_t kind)
    {
        if (kind == 2)
            frame()->openPxrDocument(doc, 0);
        else
            frame()->openDocument(doc, 0);
        drain();
        EXPECT_EQ(frame()->getAppState()->getDocNo(), doc);
        frame()->addDocToCurrentFolder(frame()->getAppState());
        drain();
        return frame()->fFoldersWindow ? objectCast<DossierWin>(frame()->fFoldersWindow) : nullptr;
    }
    DossierWin* open(int32_t doc, int16_t kind)
    {
        showFolderWindow(frame(), doc, kind);
        drain();
        return frame()->fFoldersWindow ? objectCast<DossierWin>(frame()->fFoldersWindow) : nullptr;
    }
    std::string file() const
    {
        std::string path;
        VqLinuxPathOf(store->path().text(), &path);
        return path;
    }
    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < store->getCount(-1); ++i)
            names.push_back(store->getFolderAt(i)->getName().text());
        return names;
    }
    // The names the folders file holds: the line before each folder's "INTERNALS".
    std::vector<std::string> namesInFile() const
    {
        const std::vector<std::string> text = lines(readBytes(file()));
        std::vector<std::string> names;
        for (size_t i = 1; i < text.size(); ++i)
            if (text[i] == "INTERNALS")
                names.push_back(text[i - 1]);
        return names;
    }
    // The folders file the store must hold, line by line: its header with the current
    // folder's id (the store's own unless given), each folder by name with its articles,
    // and the end line. The sample labels document d as "R" and d * 10 + 3 on five digits.
    std::vector<std::string>
    expectedFile(const std::vector<std::pair<std::string, std::vector<int32_t>>>& folders,
                 const char* currentId = nullptr) const
    {
        std::vector<std::string> text = {"DOSSIERS:13.0:13", std::to_string(folders.size()),
                                         currentId ? currentId : std::to_string(store->getCurrentFolderId())};
        for (const auto& [name, docs] : folders) {
            for (const std::string& line :
                 {std::string("DOSSIER:13.0"), name, std::string("INTERNALS"), std::to_string(docs.size())})
                text.push_back(line);
            for (int32_t doc : docs) {
                char label[16];
                std::snprintf(label, sizeof label, "R%05ld", static_cast<long>(doc) * 10 + 3);
                for (const char* line : {"ELEM:13.0:13", "0", static_cast<const char*>(label), "REF", "10"})
                    text.push_back(line);
            }
        }
        text.push_back("0");
        return text;
    }
    std::string elementRow(DossierWin* window, int32_t row)
    {
        AString text;
        window->fElementFeeder->getLineText(text, row, 0);
        return text.text();
    }
    void command(DossierWin* window, int16_t id)
    {
        ACommand* done = window->doMenuCommand(id, nullptr);
        if (done && done != gNoChangeCommand)
            app->doCommand(done);
        drain();
    }

    AFolderStore* store = nullptr;
};

TEST_F(FolderWindow, AddedDocumentsShowWithTheAddedRowSelected)
{
    DossierWin* window = addShown(3, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShown());
    EXPECT_EQ(window->fStore, store);
    EXPECT_EQ(addShown(5, 0), window) << "one window, refreshed";
    EXPECT_EQ(addShown(1, 2), window);
    ASSERT_EQ(window->fElementCount, 3);

    // Article rows link to kind 0 and the document, PXR rows to kind 2 and the entry.
    const std::vector<std::pair<int32_t, std::string>> links = {{3, "#0,3"}, {5, "#0,5"}, {1, "#2,1"}};
    for (int32_t row = 0; row < 3; ++row) {
        const std::string text = elementRow(window, row);
        EXPECT_EQ(text.substr(text.rfind('#')), links[size_t(row)].second) << text;
        EXPECT_EQ(window->docNoOfRow(row), links[size_t(row)].first);
        EXPECT_EQ(text.find("/&TABLE:"), 0u) << text;
    }
    EXPECT_EQ(rendererOf(window->fElementView)->firstSelectedItem(), 2) << "the PXR entry just added";
    EXPECT_EQ(window->fSelectDocNo, -1);
    EXPECT_STREQ(window->fNameEdit->getText().text(), "Voyage");
    // The folder row shows the name selected, and keeps its id after the last "#".
    AString folderRow;
    window->fFolderFeeder->getLineText(folderRow, 0, 1);
    EXPECT_STREQ(folderRow.text(),
                 (std::string("/9Voyage#") + std::to_string(store->getFolderAt(0)->fId)).c_str());
    snapshot("folders_window");

    // A document not in the folder selects the first row.
    open(42, 0);
    EXPECT_EQ(rendererOf(window->fElementView)->firstSelectedItem(), 0);

    // The entry of an article's number is another document: filed beside the article, it
    // is its row that shows selected, and each row is opened as its own kind.
    EXPECT_EQ(addShown(3, 2), window);
    ASSERT_EQ(window->fElementCount, 4);
    EXPECT_EQ(rendererOf(window->fElementView)->firstSelectedItem(), 3);
    for (const auto& [row, kind] : {std::pair<int32_t, int16_t>{0, 0}, {3, 2}}) {
        int32_t number = -1;
        int16_t rowKind = -1;
        ASSERT_TRUE(window->documentOfRow(row, number, rowKind));
        EXPECT_EQ(number, 3);
        EXPECT_EQ(rowKind, kind);
    }
    open(3, 0);
    EXPECT_EQ(rendererOf(window->fElementView)->firstSelectedItem(), 0);
}

// The reader who minimised the window and files another document sees the window again,
// with that document's row, not a button on the task bar.
TEST_F(FolderWindow, AMinimisedWindowIsRestoredWhenOpenedAgain)
{
    DossierWin* window = addShown(3, 0);
    ASSERT_NE(window, nullptr);
    ShowWindow(window->getHwnd(), SW_MINIMIZE);
    drain();
    ASSERT_TRUE(window->isIconic());
    EXPECT_EQ(addShown(5, 0), window);
    EXPECT_FALSE(window->isIconic());
    EXPECT_TRUE(IsWindowVisible(window->getHwnd()));
    EXPECT_EQ(rendererOf(window->fElementView)->firstSelectedItem(), 1);
}

// A folders file left without folders (the reader stopped at the message that follows
// the last folder's deletion, or an empty file) opens on a new default folder, written at
// once, as the deletion would have made it.
TEST_F(FolderWindow, AStoreWithoutFoldersOpensOnANewDefaultFolder)
{
    while (store->getCount(-1) > 0)
        store->deleteFolder(store->getFolderAt(0)->fId);
    store->setCurrentFolderId(-1);
    DossierWin* window = open(-1, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShown());
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Nouveau dossier"}));
    ASSERT_NE(store->getCurrentFolder(), nullptr);
    EXPECT_EQ(store->getCurrentFolder(), store->getFolderAt(0));
    EXPECT_STREQ(window->fNameEdit->getText().text(), "Nouveau dossier");
    EXPECT_EQ(window->fElementCount, 0);
    EXPECT_EQ(namesInFile(), (std::vector<std::string>{"Nouveau dossier"}));
}

// With no current folder the window shows the first folder's documents under an empty
// name, and the buttons of the current folder wait for a choice.
TEST_F(FolderWindow, WithoutACurrentFolderTheFirstIsShownAndItsButtonsWait)
{
    add(3, 0);
    store->setCurrentFolderId(-1);
    DossierWin* window = open(3, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->fElementCount, 1);
    EXPECT_STREQ(window->fNameEdit->getText().text(), "");
    for (int16_t button : {DossierWin::kCopyButton, DossierWin::kDeleteButton, DossierWin::kRemoveButton})
        EXPECT_EQ(window->commandStatus(button, nullptr), 2) << button;
    window->selectFolder(store->getFolderAt(0)->fId, 1);
    for (int16_t button : {DossierWin::kCopyButton, DossierWin::kDeleteButton})
        EXPECT_EQ(window->commandStatus(button, nullptr), 1) << button;
    EXPECT_STREQ(window->fNameEdit->getText().text(), "Voyage");
}

TEST_F(FolderWindow, OnlineDocumentsShowTheirTitleAndKeepTheirLink)
{
    ASSERT_NE(app->fNetDocs, nullptr);
    const int32_t key = app->fNetDocs->addEntry("http://exemple.test/page;Une page \\en ligne");
    DossierWin* window = add(key, 1);
    ASSERT_NE(window, nullptr);
    AString raw;
    window->fElementFeeder->rawLine(raw, 0, 0, 0);
    EXPECT_EQ(std::string(raw.text()), "@" + std::to_string(key) + "\t19\tUne page en ligne");
    const std::string row = elementRow(window, 0);
    EXPECT_NE(row.find("Une page en ligne"), std::string::npos) << row;
    EXPECT_EQ(row.substr(row.rfind('#')), "#@" + std::to_string(key) + ",19");
    EXPECT_EQ(window->docNoOfRow(0), key);

    // A text without ';' has no title: nothing follows the type code, the link is kept.
    const int32_t bare = app->fNetDocs->addEntry("http://exemple.test/autre");
    add(bare, 1);
    ASSERT_EQ(window->fElementCount, 2);
    window->fElementFeeder->rawLine(raw, 1, 1, 0);
    EXPECT_EQ(std::string(raw.text()), "@" + std::to_string(bare) + "\t19\t");
    const std::string untitled = elementRow(window, 1);
    EXPECT_EQ(untitled.substr(untitled.rfind('#')), "#@" + std::to_string(bare) + ",19");
    EXPECT_EQ(window->docNoOfRow(1), bare);
}

TEST_F(FolderWindow, TheFolderButtonsTellWhatTheyDo)
{
    DossierWin* window = open(-1, 0);
    ASSERT_NE(window, nullptr);
    const struct
    {
        int16_t item;
        const char* help;
    } cases[] = {
        {DossierWin::kNewButton, " ajouter un nouveau dossier"},
        {DossierWin::kCopyButton, " copier un dossier"},
        {DossierWin::kDeleteButton, " supprimer"},
        {DossierWin::kRemoveButton, " supprimer"},
        {DossierWin::kRenameButton, " renomer un dossier"},
    };
    for (const auto& c : cases) {
        AClusterItem* item = window->getItem(c.item);
        ASSERT_NE(item, nullptr) << c.item;
        EXPECT_STREQ(item->getHelp().text(), c.help) << c.item;
    }
}

TEST_F(FolderWindow, CopyNamesCountTheirCopies)
{
    const struct
    {
        const char* name;
        const char* copy;
    } cases[] = {
        {"Voyage", "Voyage (Copie )"},
        {"Voyage (Copie )", "Voyage (Copie 2)"},
        {"Voyage (Copie 2)", "Voyage (Copie 3)"},
        {"X (Copie 7) bis", "X (Copie 8)"},
        {"X (Copie ", "X"},
        {"X (Copie abc)", "X (Copie 1)"},
        // A sign or a blank is no digit.
        {"X (Copie -3)", "X (Copie 1)"},
        {"X (Copie +4)", "X (Copie 1)"},
        {"X (Copie  5)", "X (Copie 1)"},
        // A number too long for the count stops growing instead of wrapping.
        {"X (Copie 99999999999999999999)", "X (Copie 1000000000000000000)"},
        {"", " (Copie )"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(DossierWin::makeCopyName(c.name).text(), c.copy) << c.name;
}

TEST_F(FolderWindow, FolderCommandsActOnTheSelectedRowAndTheFileFollows)
{
    add(3, 0);
    DossierWin* window = open(-1, 0);
    ASSERT_NE(window, nullptr);

    // New folders are all "Nouveau dossier" and become current.
    command(window, DossierWin::kNewButton);
    command(window, DossierWin::kNewButton);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Voyage", "Nouveau dossier", "Nouveau dossier"}));
    EXPECT_EQ(store->getCurrentFolderId(), store->getFolderAt(2)->fId);
    EXPECT_EQ(window->selectedFolderRow(), 2);
    EXPECT_STREQ(window->fNameEdit->getText().text(), "Nouveau dossier");
    EXPECT_EQ(window->commandStatus(DossierWin::kRemoveButton, nullptr), 2) << "an empty folder";

    // Duplicates of "Voyage" and of its copy.
    window->selectFolder(store->getFolderAt(0)->fId, 1);
    command(window, DossierWin::kCopyButton);
    command(window, DossierWin::kCopyButton);
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Voyage", "Nouveau dossier", "Nouveau dossier",
                                                       "Voyage (Copie )", "Voyage (Copie 2)"}));
    EXPECT_EQ(store->getCurrentFolder()->fElems.count(), 1) << "the copy holds the documents";

    // An empty name is a name like another.
    window->fNameEdit->setText(AString(""));
    command(window, DossierWin::kRenameButton);
    EXPECT_EQ(folderNames().back(), "");
    // A name with "#" and markup is renamed, then found again by its row.
    window->fNameEdit->setText(AString("A#1 /B{x}"));
    command(window, DossierWin::kRenameButton);
    EXPECT_EQ(folderNames().back(), "A#1 /B{x}");
    EXPECT_EQ(window->folderKeyOfRow(4), store->getFolderAt(4)->fId);

    // Delete: cancelled, then answered; the file loses the folder at once.
    vqtest::answerNextMessageBox(2);
    command(window, DossierWin::kDeleteButton);
    EXPECT_EQ(store->getCount(-1), 5);
    const size_t boxes = vqtest::shownMessageBoxes().size();
    vqtest::answerNextMessageBox(1);
    command(window, DossierWin::kDeleteButton);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1);
    const vqtest::ShownMessageBox& asked = vqtest::shownMessageBoxes().back();
    EXPECT_EQ(asked.text, "Voulez-vous vraiment supprimer le dossier A#1 /B{x} ?");
    EXPECT_EQ(asked.caption, "Dossiers");
    EXPECT_EQ(asked.type, 0x21u);
    EXPECT_EQ(folderNames(),
              (std::vector<std::string>{"Voyage", "Nouveau dossier", "Nouveau dossier", "Voyage (Copie )"}));
    EXPECT_EQ(namesInFile(), folderNames());
    // The store saves as the current folder goes, before the window chooses the next one.
    EXPECT_EQ(
        lines(readBytes(file())),
        expectedFile(
            {{"Voyage", {3}}, {"Nouveau dossier", {}}, {"Nouveau dossier", {}}, {"Voyage (Copie )", {3}}},
            "-1"));
    EXPECT_EQ(window->selectedFolderRow(), 0) << "past the last row: the first folder";
    EXPECT_EQ(store->getCurrentFolderId(), store->getFolderAt(0)->fId);

    // The last folder deleted: the reader is told and a default folder is made.
    for (int i = 0; i < 4; ++i) {
        vqtest::answerNextMessageBox(1);
        if (store->getCount(-1) == 1)
            vqtest::answerNextMessageBox(1);
        command(window, DossierWin::kDeleteButton);
    }
    EXPECT_EQ(vqtest::shownMessageBoxes().back().text,
              "Le dernier dossier a \xE9t\xE9 d\xE9truit.\nUn nouveau dossier par d\xE9"
              "faut va \xEAtre ajout\xE9");
    EXPECT_EQ(folderNames(), (std::vector<std::string>{"Nouveau dossier"}));
    EXPECT_EQ(store->getCurrentFolderId(), store->getFolderAt(0)->fId);
    EXPECT_EQ(window->selectedFolderRow(), 0);
    // The default folder that replaces the last one is in the file at once.
    EXPECT_EQ(lines(readBytes(file())), expectedFile({{"Nouveau dossier", {}}}));
}

// Each change of the folders themselves is in the file as soon as it is made, as an added
// or removed document is: a reader killed afterwards keeps it.
TEST_F(FolderWindow, EachChangeOfTheFoldersIsInTheFileAtOnce)
{
    DossierWin* window = open(-1, 0);
    ASSERT_NE(window, nullptr);
    struct Step
    {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"new folder", [&] { command(window, DossierWin::kNewButton); }},
        {"copy",
         [&] {
             window->selectFolder(store->getFolderAt(0)->fId, 1);
             command(window, DossierWin::kCopyButton);
         }},
        {"rename",
         [&] {
             window->fNameEdit->setText(AString("Itin\xE9raires"));
             command(window, DossierWin::kRenameButton);
         }},
    };
    size_t count = folderNames().size();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(namesInFile(), folderNames());
        EXPECT_GE(folderNames().size(), count);
        count = folderNames().size();
    }
    EXPECT_EQ(folderNames().back(), "Itin\xE9raires");
}

// The folders window where the disk is full (a file-size limit stands for it, writes past
// it failing with EFBIG), in the program's world: an error that no caller catches ends the
// test's process.
class FolderWindowOnAFullDisk : public FolderWindow
{
protected:
    FolderWindowOnAFullDisk() { fProgramsWorld = true; }
};

// A full disk while the folders are saved leaves the reader running: one box says in
// French what failed and names no unit of the code, the old file stays whole, and the
// folders made meanwhile are in the file once there is room again.
TEST_F(FolderWindowOnAFullDisk, AFullDiskIsToldOnceAndWhatWasMadeIsSavedOnceThereIsRoom)
{
    DossierWin* window = open(-1, 0);
    ASSERT_NE(window, nullptr);
    const std::string before = readBytes(file());
    const size_t boxesBefore = vqtest::shownMessageBoxes().size();
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        command(window, DossierWin::kNewButton);
        window->fNameEdit->setText(AString("Itin\xE9raires"));
        command(window, DossierWin::kRenameButton);
    }
    EXPECT_EQ(readBytes(file()), before);
    const std::vector<vqtest::ShownMessageBox>& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), boxesBefore + 1);
    const std::string told = boxes.back().text;
    EXPECT_NE(told.find("le disque est plein"), std::string::npos) << told;
    EXPECT_NE(told.find("vqdos.v13"), std::string::npos) << told;
    EXPECT_EQ(told.find("line"), std::string::npos) << told;
    EXPECT_EQ(folderNames().back(), "Itin\xE9raires");
    // Room again: the next change writes all that was made.
    window->selectFolder(store->getFolderAt(0)->fId, 1);
    command(window, DossierWin::kCopyButton);
    const std::vector<std::string> names = folderNames();
    EXPECT_EQ(namesInFile(), names);
    EXPECT_NE(std::find(names.begin(), names.end(), "Itin\xE9raires"), names.end());
}

// The disk still full, each later change the person makes is told again, as a note's is:
// the name given to the folder just made (or named again) is the change told with its
// making, any other change is a new one. What was made stays in the reader, and the first
// save with room writes it all.
TEST_F(FolderWindowOnAFullDisk, EachLaterChangeTheDiskRefusesIsToldAndAllIsWrittenWithRoom)
{
    add(3, 0);
    DossierWin* window = add(5, 0);
    ASSERT_NE(window, nullptr);
    const std::string before = readBytes(file());
    auto refusals = [] {
        size_t told = 0;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            if (box.text.find("vqdos.v13 : le disque est plein") != std::string::npos)
                ++told;
        return told;
    };
    auto rename = [&](const char* name) {
        window->fNameEdit->setText(AString(name));
        command(window, DossierWin::kRenameButton);
    };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        size_t told;
    } steps[] = {
        {"a new folder", [&] { command(window, DossierWin::kNewButton); }, 1},
        {"its name", [&] { rename("Itin\xE9raires"); }, 0},
        {"its name again", [&] { rename("Itin\xE9raires d'\xE9t\xE9"); }, 0},
        {"a document added", [&] { add(7, 0); }, 1},
        {"another folder renamed",
         [&] {
             window->selectFolder(store->getFolderAt(0)->fId, 1);
             rename("Voyages");
         },
         1},
        {"a copy", [&] { command(window, DossierWin::kCopyButton); }, 1},
        {"a document removed",
         [&] {
             window->selectFolder(store->getFolderAt(0)->fId, 1);
             rendererOf(window->fElementView)->selectOnly(0);
             vqtest::answerNextMessageBox(1);
             command(window, DossierWin::kRemoveButton);
         },
         1},
        {"a folder deleted",
         [&] {
             window->selectFolder(store->getFolderAt(1)->fId, 1);
             vqtest::answerNextMessageBox(1);
             command(window, DossierWin::kDeleteButton);
         },
         1},
    };
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const size_t told = refusals();
            step.act();
            EXPECT_EQ(refusals() - told, step.told);
            EXPECT_EQ(readBytes(file()), before);
        }
    }
    ASSERT_EQ(folderNames().size(), 2u);
    EXPECT_EQ(folderNames()[0], "Voyages");
    EXPECT_EQ(store->getFolderAt(0)->fElems.count(), 1);
    // Room again: the next change writes all that was made.
    command(window, DossierWin::kCopyButton);
    const std::vector<std::string> names = folderNames();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(namesInFile(), names);
    AFolderStore reread(app->getDataManager(), 50, store->path().parent(1, nullptr),
                        store->path().name().text(), 1, "", 0);
    ASSERT_EQ(reread.getCount(-1), 3);
    EXPECT_EQ(reread.getFolderAt(0)->fElems.count(), 1);
}

TEST_F(FolderWindow, ElementsAreRemovedAfterTheQuestionAndOpenWhatTheyName)
{
    add(3, 0);
    DossierWin* window = add(5, 0);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->fElementCount, 2);
    EXPECT_EQ(window->commandStatus(DossierWin::kRemoveButton, nullptr), 1);

    rendererOf(window->fElementView)->selectOnly(0);
    vqtest::answerNextMessageBox(2);
    command(window, DossierWin::kRemoveButton);
    EXPECT_EQ(window->fElementCount, 2);
    vqtest::answerNextMessageBox(1);
    command(window, DossierWin::kRemoveButton);
    EXPECT_EQ(vqtest::shownMessageBoxes().back().text, "Voulez-vous vraiment supprimer le document ?");
    ASSERT_EQ(window->fElementCount, 1);
    EXPECT_EQ(window->docNoOfRow(0), 5);
    // The file keeps the one element left.
    EXPECT_EQ(lines(readBytes(file())), expectedFile({{"Voyage", {5}}}));
    AFolderStore reread(app->getDataManager(), 50, store->path().parent(1, nullptr),
                        store->path().name().text(), 1, "", 0);
    ASSERT_EQ(reread.getFolderAt(0)->fElems.count(), 1);
    EXPECT_EQ(reread.getFolderAt(0)->fElems.elemAt(0)->fDocNo, 5);

    // Opening: an article in the main frame.
    window->openDocument(5, 0);
    drain();
    EXPECT_EQ(frame()->getAppState()->getDocNo(), 5);
}

// Rows clicked for real act once: a folder row makes its folder current and an element
// row opens its document; once the reader has gone on, the focus moving between the two
// lists and the name field brings neither click back.
// A click on an element row opens what its link names: "0," and an article in the main
// frame, "2," and a PXR entry, "@" and an online document in a new state of type 8, and a
// media document of the base in a media window, the history left alone.
TEST_F(FolderWindow, ElementRowsOpenTheArticleThePxrEntryTheOnlineDocumentOrTheMedia)
{
    ASSERT_NE(app->fNetDocs, nullptr);
    const int32_t online = app->fNetDocs->addEntry("http://exemple.test/page;En ligne");
    const int32_t picture = firstPicture();
    ASSERT_GE(picture, 0);
    ASSERT_EQ(app->isMediaDoc(picture), 1);
    add(3, 0);
    add(1, 2);
    add(online, 1);
    DossierWin* window = add(picture, 0);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->fElementCount, 4);
    auto* rows = dynamic_cast<ALineList*>(rendererOf(window->fElementView));
    ASSERT_NE(rows, nullptr);
    const struct
    {
        int32_t row;
        const char* link;
        int32_t doc;
        int16_t docType; // -1: a media window, no new state
    } cases[] = {
        {0, "#0,3", 3, 0},
        {1, "#2,1", 1, 9},
        {2, "@", online, 8},
        {3, "#0,", picture, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string text = elementRow(window, c.row);
        EXPECT_NE(text.find(c.link), std::string::npos) << text;
        app->fCurrentMediaWindow = nullptr;
        AppState* before = frame()->getAppState();
        const int16_t history = frame()->getHistoryCount();
        clickRow(window->fElementView, rows, c.row);
        AppState* after = frame()->getAppState();
        if (c.docType < 0) {
            EXPECT_NE(app->fCurrentMediaWindow, nullptr);
            EXPECT_EQ(after, before);
            EXPECT_EQ(frame()->getHistoryCount(), history);
            continue;
        }
        ASSERT_NE(after, before);
        EXPECT_EQ(after->getDocNo(), c.doc);
        ASSERT_NE(after->getDocState(), nullptr);
        if (c.docType > 0)
            EXPECT_EQ(after->getDocState()->fDocType, c.docType);
    }
}

TEST_F(FolderWindow, RowsClickedActOnceWhateverTheFocusDoes)
{
    add(3, 0);
    DossierWin* window = open(-1, 0);
    ASSERT_NE(window, nullptr);
    command(window, DossierWin::kNewButton);
    ASSERT_EQ(store->getCount(-1), 2);
    const int32_t voyage = store->getFolderAt(0)->fId;
    const int32_t added = store->getFolderAt(1)->fId;
    ASSERT_EQ(store->getCurrentFolderId(), added);
    auto linesOf = [](ARendererView* view) { return dynamic_cast<ALineList*>(rendererOf(view)); };

    clickRow(window->fFolderView, linesOf(window->fFolderView), 0);
    ASSERT_EQ(store->getCurrentFolderId(), voyage) << "the click chooses the row's folder";
    ASSERT_EQ(window->fElementCount, 1);
    window->selectFolder(added, 1);
    drain();
    focusAwayAndBack(window->fFolderView, window->fNameEdit);
    focusAwayAndBack(window->fNameEdit, window->fFolderView);
    EXPECT_EQ(store->getCurrentFolderId(), added) << "no second click on the folder's row";

    window->selectFolder(voyage, 1);
    drain();
    AppState* before = frame()->getAppState();
    clickRow(window->fElementView, linesOf(window->fElementView), 0);
    AppState* opened = frame()->getAppState();
    ASSERT_NE(opened, before) << "the click opens the row's document";
    ASSERT_EQ(opened->getDocNo(), 3);
    frame()->openDocument(5, 0);
    drain();
    AppState* next = frame()->getAppState();
    ASSERT_EQ(next->getDocNo(), 5);
    focusAwayAndBack(window->fElementView, window->fFolderView);
    focusAwayAndBack(window->fFolderView, window->fElementView);
    EXPECT_EQ(frame()->getAppState(), next) << "no second click on the element's row";
}

// From the name's field, without the mouse: Tab takes the keys to the folders' list, whose
// arrow and Return choose a folder, then to its documents, whose Return opens one; Shift+Tab
// brings them back. The two lists were out of the keys' reach.
TEST_F(FolderWindow, TheKeysAloneChooseAFolderAndOpenItsDocument)
{
    add(3, 0);
    DossierWin* window = open(-1, 0);
    ASSERT_NE(window, nullptr);
    command(window, DossierWin::kNewButton);
    const int32_t voyage = store->getFolderAt(0)->fId;
    ASSERT_NE(store->getCurrentFolderId(), voyage);
    const auto target = [&] { return app->getTarget(); };
    window->fNameEdit->becomeTarget(true);
    drain();
    ASSERT_EQ(target(), static_cast<AComponent*>(window->fNameEdit));

    pressKey(VK_TAB);
    ASSERT_EQ(target(), static_cast<AComponent*>(window->fFolderView));
    pressKey(VK_UP);
    pressKey(VK_RETURN);
    EXPECT_EQ(store->getCurrentFolderId(), voyage) << "the first row's folder chosen";
    EXPECT_EQ(window->fElementCount, 1);

    pressKey(VK_TAB);
    ASSERT_EQ(target(), static_cast<AComponent*>(window->fElementView));
    pressKey(VK_DOWN);
    pressKey(VK_RETURN);
    EXPECT_EQ(frame()->getAppState()->getDocNo(), 3) << "the row's article opened";
    EXPECT_EQ(target(), static_cast<AComponent*>(window->fElementView)) << "the window keeps the keys";

    pressKey(VK_TAB, true);
    EXPECT_EQ(target(), static_cast<AComponent*>(window->fFolderView));
    pressKey(VK_TAB, true);
    EXPECT_EQ(target(), static_cast<AComponent*>(window->fNameEdit));
}

TEST_F(FolderWindow, ClosingByTheButtonOrTheSystemMenuForgetsTheWindow)
{
    for (int16_t how : {int16_t(DossierWin::kCloseButton), int16_t(7)}) {
        DossierWin* window = open(-1, 0);
        ASSERT_NE(window, nullptr);
        command(window, how);
        EXPECT_EQ(frame()->fFoldersWindow, nullptr) << how;
        DossierWin* again = open(-1, 0);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->isShown());
        command(again, DossierWin::kCloseButton);
    }
}

// An export of the shown folder or of all of them onto a full disk: the box says which
// file and why, the chosen file keeps its old content, no temporary file is left beside
// it, and the reader goes on.
TEST_F(FolderWindowOnAFullDisk, AnExportIsToldAndLeavesTheChosenFileAsItWas)
{
    DossierWin* window = add(3, 0);
    ASSERT_NE(window, nullptr);
    struct Case
    {
        int16_t scope;
        const char* told;
    };
    const Case cases[] = {
        {DossierWin::kShownScope, "Impossible d'exporter le dossier dans "},
        {DossierWin::kAllScope, "Impossible d'exporter les dossiers dans "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        command(window, c.scope);
        expectExportToldOnAFullDisk("dossier.dos", c.told,
                                    [&] { command(window, DossierWin::kExportButton); });
    }
}

TEST_F(FolderWindow, ExportScopesFollowTheFoldersContents)
{
    DossierWin* window = open(-1, 0);
    ASSERT_NE(window, nullptr);
    // No element anywhere: no export, no scope.
    EXPECT_EQ(window->commandStatus(DossierWin::kExportButton, nullptr), 2);
    EXPECT_EQ(window->commandStatus(DossierWin::kShownScope, nullptr), 2);
    EXPECT_FALSE(window->getItem(DossierWin::kShownScope)->isVisible());
    EXPECT_EQ(window->commandStatus(DossierWin::kAllScope, nullptr), 2);
    EXPECT_FALSE(window->getItem(DossierWin::kAllScope)->isVisible());
    EXPECT_EQ(window->commandStatus(DossierWin::kImportButton, nullptr), 1);

    add(3, 0);
    EXPECT_EQ(window->commandStatus(DossierWin::kExportButton, nullptr), 1);
    EXPECT_EQ(window->commandStatus(DossierWin::kShownScope, nullptr), 5);
    EXPECT_EQ(window->commandStatus(DossierWin::kAllScope, nullptr), 1);
    command(window, DossierWin::kAllScope);
    EXPECT_EQ(window->commandStatus(DossierWin::kShownScope, nullptr), 1);
    EXPECT_EQ(window->commandStatus(DossierWin::kAllScope, nullptr), 5);
    // The shown folder empty while another holds elements: its scope is hidden, yet still
    // chosen, an export writes that one empty folder.
    command(window, DossierWin::kShownScope);
    command(window, DossierWin::kNewButton);
    EXPECT_EQ(window->commandStatus(DossierWin::kShownScope, nullptr), 2);
    EXPECT_FALSE(window->getItem(DossierWin::kShownScope)->isVisible());
    EXPECT_EQ(window->commandStatus(DossierWin::kExportButton, nullptr), 1);
    EXPECT_EQ(window->fExportScope, 1);
    vqtest::TempDir dir;
    vqtest::answerNextFileDialog(vqtest::windowsPath(dir.path() + "/vide.dos"));
    command(window, DossierWin::kExportButton);
    EXPECT_EQ(vqtest::shownFileDialogs().back().title, "Export du dossier dans ...");
    // The current line names the default folder the export's store began with.
    EXPECT_EQ(lines(readBytes(dir.path() + "/vide.dos")), expectedFile({{"Nouveau dossier", {}}}, "0"));
}

// The shown folder's export with no current folder writes no file, tells nothing and is
// done; an existing file of that name stays as it was.
TEST_F(FolderWindow, AnExportOfTheShownFolderWithNoneCurrentWritesNothingAndIsDone)
{
    DossierWin* window = add(3, 0);
    ASSERT_NE(window, nullptr);
    store->setCurrentFolderId(-1);
    ASSERT_EQ(window->fExportScope, 1);
    vqtest::TempDir dir;
    const APath missing(vqtest::windowsPath(dir.path() + "/rien.dos").c_str());
    EXPECT_EQ(window->exportToFile(missing), 0);
    EXPECT_FALSE(fs::exists(dir.path() + "/rien.dos"));
    dir.write("garde.dos", "avant");
    const size_t boxes = vqtest::shownMessageBoxes().size();
    vqtest::answerNextFileDialog(vqtest::windowsPath(dir.path() + "/garde.dos"));
    command(window, DossierWin::kExportButton);
    EXPECT_EQ(readBytes(dir.path() + "/garde.dos"), "avant");
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes);
}

TEST(FolderExportName, TheFirstFreeNameIsSuggested)
{
    vqtest::TempDir dir;
    const APath folder(vqtest::windowsPath(dir.path()).c_str());
    const struct
    {
        std::vector<const char*> present;
        const char* suggested;
    } cases[] = {
        {{}, "mes_dossiers.dos"},
        {{"mes_dossiers.dos", "mes_dossiers1.dos"}, "mes_dossiers2.dos"},
        {{"mes_dossiers.dos", "mes_dossiers2.dos"}, "mes_dossiers1.dos"},
    };
    for (const auto& c : cases) {
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove(entry.path());
        for (const char* name : c.present)
            dir.write(name, "");
        EXPECT_STREQ(DossierWin::suggestedExportPath(folder).name().text(), c.suggested);
    }
}

TEST_F(FolderWindow, ExportsAndImportsGoThroughTheFileDialogs)
{
    add(3, 0);
    DossierWin* window = add(5, 0);
    ASSERT_NE(window, nullptr);
    command(window, DossierWin::kNewButton);
    store->getFolderAt(1)->setName("B");
    window->selectFolder(store->getFolderAt(0)->fId, 1);
    store->save();

    vqtest::TempDir dir;
    const std::string shown = dir.path() + "/dossier.dos";
    const std::string all = dir.path() + "/tous.dos";
    // The displayed folder: a file of that folder alone, in place of the one the reader
    // agreed to replace.
    dir.write("dossier.dos", "ancien contenu\n");
    vqtest::answerNextFileDialog(vqtest::windowsPath(shown));
    command(window, DossierWin::kExportButton);
    const vqtest::ShownFileDialog& asked = vqtest::shownFileDialogs().back();
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.title, "Export du dossier dans ...");
    EXPECT_EQ(asked.fileName, "mes_dossiers.dos");
    {
        AFolderStore exported(app->getDataManager(), 50, APath(vqtest::windowsPath(dir.path()).c_str()),
                              "dossier.dos", 1, "", 0);
        ASSERT_EQ(exported.getCount(-1), 1);
        EXPECT_STREQ(exported.getFolderAt(0)->getName().text(), "Voyage");
        EXPECT_EQ(exported.getFolderAt(0)->fElems.count(), 2);
    }
    // All folders: the store's own file as it stands.
    command(window, DossierWin::kAllScope);
    vqtest::answerNextFileDialog(vqtest::windowsPath(all));
    command(window, DossierWin::kExportButton);
    EXPECT_EQ(vqtest::shownFileDialogs().back().title, "Export des dossiers dans ...");
    EXPECT_EQ(readBytes(all), readBytes(file()));

    // Import: every folder of the file added, the last one displayed, the file untouched.
    const std::string before = readBytes(all);
    vqtest::answerNextFileDialog(vqtest::windowsPath(all));
    command(window, DossierWin::kImportButton);
    EXPECT_EQ(vqtest::shownFileDialogs().back().title, "Import des dossiers ...");
    EXPECT_EQ(folderNames(),
              (std::vector<std::string>{"Voyage", "B", "Voyage (import\xE9)", "B (import\xE9)"}));
    EXPECT_EQ(store->getCurrentFolderId(), store->getFolderAt(3)->fId);
    EXPECT_EQ(window->selectedFolderRow(), 3);
    EXPECT_EQ(readBytes(all), before);

    // An empty file adds nothing; the last folder is displayed all the same.
    window->selectFolder(store->getFolderAt(0)->fId, 1);
    dir.write("vide.dos", "");
    vqtest::answerNextFileDialog(vqtest::windowsPath(dir.path() + "/vide.dos"));
    command(window, DossierWin::kImportButton);
    EXPECT_EQ(store->getCount(-1), 4);
    EXPECT_EQ(store->getCurrentFolderId(), store->getFolderAt(3)->fId);
    EXPECT_EQ(window->selectedFolderRow(), 3);

    // A file that is not a folders file: the message with its path, nothing added.
    const std::string damaged = dir.path() + "/abime.dos";
    dir.write("abime.dos", "DOSSIERS:13.0:13\n2\n");
    const size_t boxes = vqtest::shownMessageBoxes().size();
    vqtest::answerNextFileDialog(vqtest::windowsPath(damaged));
    vqtest::answerNextMessageBox(1);
    command(window, DossierWin::kImportButton);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(vqtest::shownMessageBoxes().back().text, "Impossible d'importer les dossiers " + damaged);
    EXPECT_EQ(vqtest::shownMessageBoxes().back().type, 0x30u);
    EXPECT_EQ(store->getCount(-1), 4);

    // A cancelled dialog does nothing.
    vqtest::cancelNextFileDialog();
    command(window, DossierWin::kExportButton);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1);
}

} // namespace
