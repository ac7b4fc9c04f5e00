// Post-its in the article pane of the application started on the sample: the text takes
// the store's callback and the document's own anchor list, a post-it added in the text
// writes the notes file by the article's label and is there again when the notes are
// loaded anew, and a deletion from outside goes through the text while it is shown and
// straight to the list once the pane has let the text go.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/application/shared/app_textobj.h"
#include "app/notes/Postit.h"
#include "app/notes/notes_support.h"
#include "document/model/gmodel.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/notes/NotePane.h"
#include "panes_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

class ArticleNotes : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_NE(dock(), nullptr);
        pane = objectCast<DocJqcfPane>(dock()->fDocJqcfPane);
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(app->fNotes, nullptr);
    }

    void show(int32_t doc)
    {
        auto* state = new AppState(1, 2, new ADocState(0), new ALeftPaneState(), new ARightPaneState(0, -1),
                                   nullptr, -1);
        state->setDocNo(doc);
        frame()->pushState(state, 1, 1);
        drain();
    }

    AAppTextObject* text() const { return pane->textObject(); }
    AAnnotationList* shownList() const { return text()->model() ? text()->model()->annotations() : nullptr; }

    DocJqcfPane* pane = nullptr;
};

TEST_F(ArticleNotes, APostitAddedInTheTextIsWrittenAndFoundAgain)
{
    const int32_t doc = sampleDocument(false);
    show(doc);
    APostitStore* store = app->fNotes;
    ASSERT_EQ(text()->fNoteHandler, static_cast<ANoteHandler*>(store->getCallback()));
    ASSERT_EQ(shownList(), store->findNote(doc, kPostitArticleKind));

    text()->addNoteAtPosition(shownList(), 12);
    ASSERT_EQ(shownList()->noteCount(), 1);
    const int32_t id = shownList()->noteAt(12, 0);
    ASSERT_NE(store->getNote(id), nullptr);
    EXPECT_STREQ(store->getNote(id)->getText().text(), "Nouvelle note\r\n");
    // The notes window opened on the new note, its box holding the text: closed first, as
    // with its FERMER, so that the text given here stays the note's.
    AComponentListIterator windows(app->children());
    for (AComponent* child = windows.first(); windows.isValid(); child = windows.next())
        if (auto* notes = objectCast<NotePane>(child); notes && notes->isShown())
            if (ACommand* done = notes->doMenuCommand(NotePane::kCloseButton, nullptr);
                done && done != gNoChangeCommand)
                app->doCommand(done);
    drain();
    store->getNote(id)->setText("Premier jet\r\nsuite");
    store->save();

    // The sample labels document d as "R" and d * 10 + 3 on five digits.
    char label[16];
    std::snprintf(label, sizeof label, "R%05ld", static_cast<long>(doc) * 10 + 3);
    std::string path;
    ASSERT_TRUE(VqLinuxPathOf(store->path().text(), &path));
    std::string bytes;
    ASSERT_TRUE(VqReadWholeFile(path, &bytes));
    const std::string n = std::to_string(id);
    EXPECT_EQ(notestest::lines(bytes),
              (std::vector<std::string>{"NOTES:13.0:13", "1", "POSTIT:13.0:13", "Premier jet\x02\x01suite", n,
                                        "1", "0", label, "12," + n + ",", "0"}));

    // Loaded anew and the article shown again: the mark is there with the note's first
    // line for its tooltip.
    app->loadNotes();
    EXPECT_EQ(text()->fNoteHandler, nullptr) << "the text lets the old store's callback go";
    show(sampleDocument(true));
    show(doc);
    ASSERT_NE(shownList(), nullptr);
    EXPECT_EQ(shownList()->noteAt(12, 0), id);
    EXPECT_STREQ(text()->fNoteHandler->noteTooltip(id).text(), "Premier jet");
}

// Without the reader's notes store the text has no note editor: the bottom strip's "add a
// note" beeps and the article gets no note.
TEST_F(ArticleNotes, ANoteWithoutTheStoreBeepsAndAddsNothing)
{
    APostitStore* store = app->fNotes;
    app->fNotes = nullptr;
    show(sampleDocument(false));
    vqtest::resetDisplayRecords();
    pane->setTextSelection(0);
    EXPECT_EQ(vqtest::beeps().size(), 1u);
    EXPECT_EQ(shownList(), nullptr);
    app->fNotes = store;
}

TEST_F(ArticleNotes, DeletionsGoThroughTheTextOnlyWhileItShowsTheDocument)
{
    const int32_t doc = sampleDocument(false);
    show(doc);
    APostitStore* store = app->fNotes;
    text()->addNoteAtPosition(shownList(), 5);
    text()->addNoteAtPosition(shownList(), 9);
    const int32_t first = shownList()->noteAt(5, 0), second = shownList()->noteAt(9, 0);

    store->deleteNote(doc, doc, kPostitArticleKind, first);
    EXPECT_EQ(store->getNote(first), nullptr);
    EXPECT_EQ(shownList()->noteAt(5, 0), -1);

    // The pane lets its text go: the number leaves the stored list directly.
    AAnnotationList* list = store->findNote(doc, kPostitArticleKind);
    pane->hideNotes();
    EXPECT_EQ(store->getCallback()->fView, nullptr);
    store->deleteNote(doc, doc, kPostitArticleKind, second);
    EXPECT_EQ(store->getNote(second), nullptr);
    EXPECT_TRUE(list->isEmpty());
}

} // namespace
