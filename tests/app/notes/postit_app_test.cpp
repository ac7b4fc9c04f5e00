// The reader's post-its in the application started on the sample: articles written by
// their reference labels and found again after the notes are loaded anew, a version-10
// notes file resolved through the old labels, entries whose label no longer resolves kept
// through a save, the view callback's numbering and tooltips, and the rows of the list of
// annotated documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/data/records/appdataVQ.h"
#include "app/notes/Postit.h"
#include "app/notes/notes_support.h"
#include "app/tested_app_support.h"
#include "document/docbase/jqdocbase.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/file_size_limit.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

using notestest::lines;

struct Opened
{
    int32_t doc;
    int16_t kind;
    int32_t note;
};
std::vector<Opened> gOpened;

class PostitApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::installSample(home);
        app = new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        ASSERT_NE(app->makeDataManager(gDocBase), nullptr);
        gOpened.clear();
        setNoteWindowOpener([](int32_t doc, int16_t kind, int32_t note, VQPane*) {
            gOpened.push_back(Opened{doc, kind, note});
        });
        app->loadNotes();
        ASSERT_NE(app->fNotes, nullptr);
    }
    void TearDown() override
    {
        setNoteWindowOpener(nullptr);
        apptest::uninstallSample(app);
    }

    std::string notesFile() const
    {
        std::string path;
        VqLinuxPathOf(app->fNotes->path().text(), &path);
        return path;
    }

    // What the text view does when the reader chooses "Ajouter une note" at a position.
    int32_t addThroughView(int32_t doc, int16_t kind, int32_t position)
    {
        APostitCallback* callback = app->fNotes->getCallback();
        callback->setDocument(doc, kind);
        AAnnotationList* list = app->fNotes->findNote(doc, kind);
        const int32_t id = callback->newNoteId(list, 0);
        if (id < 0)
            return id;
        list->addNote(position, id);
        callback->noteCreated(id);
        return id;
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
};

TEST_F(PostitApp, AnArticlesPostitIsWrittenByItsLabelAndFoundAfterReloading)
{
    const int32_t id = addThroughView(2, kPostitArticleKind, 120);
    ASSERT_GT(id, 0);
    ASSERT_EQ(gOpened.size(), 1u);
    EXPECT_EQ(gOpened[0].note, id);
    EXPECT_EQ(gOpened[0].doc, 2);
    APostitNote* note = app->fNotes->getNote(id);
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->getText().text(), "Nouvelle note\r\n");
    note->setText("Ma note\r\nsuite");
    app->fNotes->save();

    // The sample labels document d as "R" and d * 10 + 3 on five digits.
    const std::string n = std::to_string(id);
    EXPECT_EQ(lines(vqtest::TempDir::read(notesFile())),
              (std::vector<std::string>{"NOTES:13.0:13", "1", "POSTIT:13.0:13", "Ma note\x02\x01suite", n,
                                        "1", "0", "R00023", "120," + n + ",", "0"}));

    app->loadNotes();
    EXPECT_EQ(app->fNotes->hasNote(2, kPostitArticleKind), 1);
    EXPECT_STREQ(app->fNotes->getCallback()->noteTooltip(id).text(), "Ma note");
    EXPECT_STREQ(app->fNotes->getCallback()->noteTooltip(id + 1).text(), "");
}

// The anchor block follows the byte order of the keys: article 10 before article 9, every
// article before every PXR entry, whatever order they were annotated in.
TEST_F(PostitApp, EntriesAreWrittenInTheByteOrderOfTheirKeys)
{
    const int32_t pxr = addThroughView(1, kPostitPxrKind, 5);
    const int32_t nine = addThroughView(9, kPostitArticleKind, 7);
    const int32_t ten = addThroughView(10, kPostitArticleKind, 8);
    ASSERT_GT(pxr, 0);
    ASSERT_GT(nine, 0);
    ASSERT_GT(ten, 0);
    app->fNotes->save();
    const std::vector<std::string> written = lines(vqtest::TempDir::read(notesFile()));
    // Header, three notes of three lines each, then the anchor block and the mark.
    ASSERT_EQ(written.size(), 1u + 1u + 9u + 1u + 9u + 1u);
    const std::vector<std::string> block(written.begin() + 11, written.end());
    EXPECT_EQ(block, (std::vector<std::string>{"3", "0", "R00103", "8," + std::to_string(ten) + ",", "0",
                                               "R00093", "7," + std::to_string(nine) + ",", "2", "1",
                                               "5," + std::to_string(pxr) + ",", "0"}));
}

TEST_F(PostitApp, OldFilesResolveThroughTheirLabelsAndUnresolvedEntriesSurvive)
{
    const std::string path = notesFile();
    app->deleteNotes();
    // Version 10: no header, labels of the old numbering, no kind lines, no trailer.
    const int32_t a = (1 << 24) | 2, b = (1 << 24) | 99;
    std::ofstream(path, std::ios::binary) << "2\nvieille\n"
                                          << a << "\nperdue\n"
                                          << b << "\n2\nV00025\n7," << a << ",\nV99995\n9," << b << ",\n";
    app->loadNotes();
    EXPECT_STREQ(app->fNotes->getReadVersion().text(), "10");
    EXPECT_EQ(app->fNotes->hasNote(2, kPostitArticleKind), 1);
    EXPECT_EQ(app->fNotes->documentCount(), 1);
    app->fNotes->save();
    const std::vector<std::string> written = lines(vqtest::TempDir::read(path));
    ASSERT_EQ(written.size(), 16u);
    const std::string tail[] = {
        "2", "0", "R00023", "7," + std::to_string(a) + ",", "0", "V99995", "9," + std::to_string(b) + ",",
        "0"};
    EXPECT_EQ(std::vector<std::string>(written.begin() + 8, written.end()),
              std::vector<std::string>(tail, tail + 8));
    // And again, read in the current layout: still kept, still once.
    app->loadNotes();
    app->fNotes->save();
    EXPECT_EQ(lines(vqtest::TempDir::read(path)), written);
}

TEST_F(PostitApp, TheHundredTwentyEighthPostitOfADocumentIsRefused)
{
    for (int32_t i = 1; i <= 127; ++i)
        ASSERT_GT(addThroughView(3, kPostitArticleKind, i), 0) << i;
    EXPECT_EQ(addThroughView(3, kPostitArticleKind, 500), -1);
    EXPECT_EQ(app->fNotes->findNote(3, kPostitArticleKind)->noteCount(), 127);
    EXPECT_EQ(app->fNotes->noteTable().count(), 127);
    // The entry dropped while the view kept its list goes back under the document.
    AAnnotationList* kept = app->fNotes->findNote(4, kPostitArticleKind);
    ARefCounted::addRef(kept);
    app->fNotes->removeEmptyLists();
    app->fNotes->getCallback()->setDocument(4, kPostitArticleKind);
    EXPECT_GT(app->fNotes->getCallback()->newNoteId(kept, 0), 0);
    EXPECT_EQ(app->fNotes->findNote(4, kPostitArticleKind), kept);
    EXPECT_EQ(kept->fRefCount, 2) << "the store's reference beside the view's";
    ARefCounted::release(kept);
}

// A post-it placed on a full disk: the notes window opens on it for typing, so no box may
// come first and take the keys typed; the close's save tells the failure once, the old
// file kept whole, and the note is written when there is room again.
TEST_F(PostitApp, APostitPlacedOnAFullDiskIsToldByTheCloseNotBeforeTyping)
{
    ASSERT_GT(addThroughView(2, kPostitArticleKind, 10), 0);
    const std::string before = vqtest::TempDir::read(notesFile());
    ASSERT_FALSE(before.empty());
    auto unsavedBoxes = [] {
        size_t count = 0;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            if (box.text.find("n'a pas pu enregistrer") != std::string::npos &&
                box.text.find("le disque est plein") != std::string::npos)
                ++count;
        return count;
    };
    int32_t id = -1;
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        vqtest::resetDisplayRecords();
        gOpened.clear();
        id = addThroughView(2, kPostitArticleKind, 80);
        ASSERT_GT(id, 0);
        ASSERT_EQ(gOpened.size(), 1u);
        EXPECT_EQ(gOpened[0].note, id);
        EXPECT_EQ(vqtest::shownMessageBoxes().size(), 0u) << vqtest::shownMessageBoxes()[0].text;
        EXPECT_EQ(vqtest::TempDir::read(notesFile()), before);
        // FERMER's save.
        EXPECT_FALSE(app->fNotes->saveOrTell());
        EXPECT_EQ(unsavedBoxes(), 1u);
        EXPECT_EQ(vqtest::TempDir::read(notesFile()), before);
    }
    EXPECT_TRUE(app->fNotes->saveOrTell());
    app->loadNotes();
    EXPECT_NE(app->fNotes->getNote(id), nullptr);
}

TEST_F(PostitApp, DocumentRowsLinkToTheKindAndTheDocumentsNumber)
{
    addThroughView(2, kPostitArticleKind, 10);
    addThroughView(1, kPostitPxrKind, 10);
    AVQDataManager* data = app->getDataManager();
    APostitDocFeeder feeder(0, data->getDataSet(13), 0, "", app->fNotes);
    feeder.addColumn(2, data->getDataSet(20), 0, "0,7");
    ASSERT_EQ(feeder.count(), 2);
    // The lines are the kind, the document's own number, an article's type code and the
    // title the data set gives; the row links back to the kind and the number, which the
    // notes window reads when the row is clicked.
    AString stored;
    data->getDataSet(13)->getDocField(stored, 0, 2, 1);
    const std::string table = stored.text();
    EXPECT_EQ(table.substr(0, 2), "2\t") << "the document table's line starts with its number";
    const std::string title = table.substr(table.rfind('\t') + 1);
    AString line;
    feeder.rawLine(line, 0, 0, 0);
    EXPECT_EQ(std::string(line.text()), "0\t2\t" + std::to_string(app->getDocType(2)) + "\t" + title);
    feeder.rawLine(line, 1, 1, 0);
    EXPECT_EQ(std::string(line.text()), "2\t1\t" + std::string(data->getPxrTitle(1).text()));
    feeder.rawLine(line, 2, 2, 0);
    EXPECT_STREQ(line.text(), "");
    for (int32_t row : {0, 1}) {
        AString shown;
        feeder.getLineText(shown, row, 0);
        const std::string text = shown.text();
        EXPECT_EQ(text.substr(text.rfind('#')), row == 0 ? "#0,2" : "#2,1") << text;
    }
}

} // namespace
