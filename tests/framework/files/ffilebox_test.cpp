// The file boxes over the system's open and save dialogs, answered by the headless
// display's test interface.
#include "fw_support.h"

#include "framework/files/ffilebox.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/tempdir.h"

#include <string>

using namespace fwtest;

namespace {

// Each test gets a folder of its own with one real file, notes.txt, and starts with no remembered
// folder and no recorded dialogs. The Windows forms of both paths are kept because the tests queue
// answers and compare results in that form.
class FileBoxTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // This global outlives both a box and a test, so it is emptied here; otherwise the check
        // that nothing is remembered yet would depend on which test ran before.
        gLastFileFolder[0] = 0;
        vqtest::resetDisplayRecords();
        ASSERT_TRUE(VqWindowsPathOf(dir.path(), &folder));
        dir.write("notes.txt", "x");
        ASSERT_TRUE(VqWindowsPathOf(dir.file("notes.txt"), &notes));
    }
    // Takes the last record without testing for emptiness, so a dialog must have been shown since
    // the records were reset.
    const vqtest::ShownFileDialog& lastDialog() { return vqtest::shownFileDialogs().back(); }

    vqtest::TempDir dir;
    std::string folder;
    std::string notes;
};

TEST_F(FileBoxTest, AConfirmedOpenBoxRemembersItsFolder)
{
    // The answer is queued before the box is made because the constructor itself runs the dialog;
    // isConfirmed() then only reports the outcome.
    vqtest::answerNextFileDialog(notes);
    AOpenFileBox open(AFileFilter(AString("*.txt"), "Textes"), 0, nullptr, nullptr);
    ASSERT_TRUE(open.isConfirmed());
    EXPECT_TRUE(open.getPath() == APath(notes.c_str()));
    EXPECT_STREQ(open.fFileName.text(), "notes.txt");
    EXPECT_EQ(open.getFilterIndex(), 0);
    EXPECT_FALSE(lastDialog().save);
    // AFileFilter takes the pattern first, but the dialog gets the description first, each part
    // closed by a bar.
    EXPECT_EQ(lastDialog().filter, "Textes|*.txt|");
    EXPECT_TRUE(lastDialog().initialFolder.empty()) << "nothing remembered yet";
    EXPECT_TRUE(APath(gLastFileFolder) == APath(folder.c_str()));

    // The next box of any kind starts there; a cancelled one changes nothing.
    vqtest::cancelNextFileDialog();
    ASaveFileBox save(APath(), AFileFilter::allFiles(), "Enregistrer");
    EXPECT_FALSE(save.isConfirmed());
    EXPECT_TRUE(save.getPath().isEmpty());
    EXPECT_TRUE(APath(lastDialog().initialFolder.c_str()) == APath(folder.c_str()));
    EXPECT_EQ(lastDialog().title, "Enregistrer");
    EXPECT_TRUE(APath(gLastFileFolder) == APath(folder.c_str()));
}

TEST_F(FileBoxTest, AnOpenBoxTakesOnlyAnExistingFile)
{
    vqtest::answerNextFileDialog(folder + "\\absent.txt");
    AOpenFileBox open(AFileFilter::allFiles(), 0, nullptr, nullptr);
    EXPECT_FALSE(open.isConfirmed());
    // The refused file's folder does exist, yet it is not remembered.
    EXPECT_EQ(gLastFileFolder[0], 0);
}

struct ExtensionCase
{
    const char* pattern;
    const char* typed;
    const char* saved;
};

TEST_F(FileBoxTest, SaveBoxesAddTheirPatternsExtension)
{
    // An extension is added only when the typed name has none and the pattern's extension is free
    // of wildcards: lettre becomes lettre.rtf under *.rtf, lettre.doc keeps its own, and neither
    // *.* nor *.t* offers anything definite to add.
    const ExtensionCase cases[] = {
        {"*.rtf", "lettre", "lettre.rtf"},
        {"*.rtf", "lettre.doc", "lettre.doc"},
        {"*.*", "lettre", "lettre"},
        {"*.t*", "lettre", "lettre"},
    };
    for (const ExtensionCase& c : cases) {
        vqtest::answerNextFileDialog(folder + "\\" + c.typed);
        ASaveFileBox save(APath(), AFileFilter(AString(c.pattern), "Fichier"), "Enregistrer sous");
        ASSERT_TRUE(save.isConfirmed()) << c.pattern;
        EXPECT_STREQ(save.fFileName.text(), c.saved) << c.pattern << " " << c.typed;
    }
}

TEST_F(FileBoxTest, SuggestedFilesChooseTheStartingFolderAndName)
{
    // An existing file: its folder and its name.
    vqtest::cancelNextFileDialog();
    ASaveFileBox existing(APath(notes.c_str()), AFileFilter::allFiles(), "t");
    EXPECT_EQ(lastDialog().fileName, "notes.txt");
    EXPECT_TRUE(APath(lastDialog().initialFolder.c_str()) == APath(folder.c_str()));
    // A folder: that folder, no name.
    gLastFileFolder[0] = 0;
    vqtest::cancelNextFileDialog();
    APath where(folder.c_str());
    AOpenFileBox inFolder(AFileFilter::allFiles(), 0, nullptr, &where);
    EXPECT_EQ(lastDialog().fileName, "");
    EXPECT_TRUE(APath(lastDialog().initialFolder.c_str()) == where);
    // A file in a folder that does not exist: the name, and the remembered folder.
    vqtest::cancelNextFileDialog();
    // The remembered folder was emptied before the previous box and that box was cancelled, so the
    // one expected here is the folder that box was given to start in.
    ASaveFileBox nowhere(APath((folder + "\\missing\\draft.txt").c_str()), AFileFilter::allFiles(), "t");
    EXPECT_EQ(lastDialog().fileName, "draft.txt");
    EXPECT_TRUE(APath(lastDialog().initialFolder.c_str()) == where);
}

TEST_F(FileBoxTest, FilterTablesAndTheDefaultFilter)
{
    // The null pattern ends the table, whatever its description says. The number passed after the
    // table is the preselected index, not a count, so the box finds the end by this entry alone.
    const AFileFilterPair table[] = {
        {"*.rtf", "Fichier RTF"}, {"*.txt", "Texte"}, {nullptr, "after the end"}};
    vqtest::cancelNextFileDialog();
    ASaveFileBox two(APath(), table, 2, "t");
    EXPECT_EQ(lastDialog().filter, "Fichier RTF|*.rtf|Texte|*.txt|");
    // A table whose first entry is the end entry gives the box no filter, and the all-files filter
    // takes its place.
    const AFileFilterPair empty[] = {{nullptr, nullptr}};
    vqtest::answerNextFileDialog(folder + "\\tout");
    ASaveFileBox none(APath(), empty, 0, "t");
    EXPECT_EQ(lastDialog().filter, "Tous les fichiers|*.*|");
    EXPECT_STREQ(none.fFileName.text(), "tout") << "no extension for *.*";

    // The preselected filter is the one the dialog reports back; one past the table is the first.
    struct Preselection
    {
        // The table's valid indexes are 0 and 1. The value 2 lands on the end entry and -1 lies
        // before the table; both fall back to 0.
        int16_t index;
        int16_t chosen;
    } preselections[] = {{1, 1}, {2, 0}, {-1, 0}};
    for (const Preselection& k : preselections) {
        vqtest::answerNextFileDialog(folder + "\\lettre");
        ASaveFileBox save(APath(), table, k.index, "t");
        ASSERT_TRUE(save.isConfirmed()) << k.index;
        EXPECT_EQ(save.getFilterIndex(), k.chosen) << k.index;
    }
}

} // namespace
