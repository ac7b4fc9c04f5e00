// The notes window of the application started on the sample: a post-it anchored through
// the text view's callback opens it on "Nouvelle note"; the text typed reaches the note
// and FERMER writes the notes file; the lists follow the store; deleting chooses the next
// note; the list folds; ATTEINDRE opens the document at the anchor; ".not" files go out
// and come in through the file dialogs, and a refused import says so.
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/notes/Postit.h"
#include "app/notes/notes_support.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/grun.h"
#include "document/model/gmodel.h"
#include "document/model/gnotes.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/components/fresize.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "fw_loop_support.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/notes/NotePane.h"
#include "panes/panes_support.h"
#include "panes/stats/DocPxrPane.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "platform/user/menu.h"
#include "support/failing_disk.h"
#include "support/file_size_limit.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <utility>

#include "lines_support.h"
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using notestest::lines;
using notestest::readBytes;
using panestest::SampleAppTest;

class NotesWindow : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        notes = app->fNotes;
        ASSERT_NE(notes, nullptr);
    }
    void TearDown() override
    {
        if (app)
            closeWindows();
        SampleAppTest::TearDown();
    }

    // What the text view does when the reader chooses "Ajouter une note" at a position.
    int32_t anchor(int32_t doc, int16_t kind, int32_t position)
    {
        APostitCallback* callback = notes->getCallback();
        callback->setDocument(doc, kind);
        AAnnotationList* list = notes->findNote(doc, kind);
        const int32_t id = callback->newNoteId(list, 0);
        if (id >= 0) {
            list->addNote(position, id);
            callback->noteCreated(id);
        }
        drain();
        return id;
    }
    // The open notes windows, children of the application.
    std::vector<NotePane*> windows()
    {
        std::vector<NotePane*> out;
        AComponentListIterator it(app->children());
        for (AComponent* child = it.first(); it.isValid(); child = it.next())
            if (auto* pane = objectCast<NotePane>(child); pane && pane->isShown())
                out.push_back(pane);
        return out;
    }
    NotePane* last()
    {
        const std::vector<NotePane*> open = windows();
        return open.empty() ? nullptr : open.back();
    }
    void closeWindows()
    {
        for (NotePane* pane : windows())
            command(pane, 7);
    }
    // The window alone on an article's note.
    NotePane* openOn(int32_t doc, int32_t note)
    {
        closeWindows();
        NotePane::showNoteWindow(doc, kPostitArticleKind, note, nullptr);
        drain();
        return last();
    }
    void command(NotePane* pane, int16_t id)
    {
        ACommand* done = pane->doMenuCommand(id, nullptr);
        if (done && done != gNoChangeCommand)
            app->doCommand(done);
        drain();
    }
    std::string file() const
    {
        std::string path;
        VqLinuxPathOf(notes->path().text(), &path);
        return path;
    }
    // The two document panes that take post-its: the article's and the statistics entry's.
    DocJqcfPane* articlePane()
    {
        DockLCRPane* lcr = dock();
        return lcr ? objectCast<DocJqcfPane>(lcr->fDocJqcfPane) : nullptr;
    }
    DocPxrPane* entryPane()
    {
        DockLCRPane* lcr = dock();
        return lcr ? objectCast<DocPxrPane>(lcr->fDocPxrPane) : nullptr;
    }
    std::string text(NotePane* pane) { return pane->fNoteTextBox->getText().text(); }
    // A point of a component on the screen.
    static POINT onScreen(ADisplayComponent* component, const APoint& local)
    {
        const APoint at = component->localToWindow(local);
        return vqtest::screenPoint(component->getNativeAncestor()->getHwnd(), at.h, at.v);
    }
    static void clickAt(ADisplayComponent* component, const APoint& local, int button = 0)
    {
        const POINT p = onScreen(component, local);
        vqtest::click(p.x, p.y, button);
    }
    static APoint centre(ADisplayComponent* component)
    {
        const ARect r = component->getLocalBounds();
        return APoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The reader's right-click in a document's text on the character at a model offset,
    // and the menu's item of that label chosen; answers the labels the menu showed.
    std::vector<std::string> chooseInTextMenu(ARendererView* view, ATextList* text, int32_t offset,
                                              const std::string& label)
    {
        auto shown = std::make_shared<std::vector<std::string>>();
        vqtest::answerNextMenu([shown, label](HWND, HMENU menu) -> UINT {
            UINT chosen = 0;
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                char item[64] = {};
                GetMenuStringA(menu, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
                shown->push_back(item);
                if (label == item)
                    chosen = GetMenuItemID(menu, i);
            }
            return chosen;
        });
        const APoint at = text->pointOfOffset(offset);
        clickAt(view, APoint(at.h + 2, at.v + 3), 1);
        drain();
        return *shown;
    }
    // The reader replaces the box's text by typing: a click into the box, everything
    // selected and deleted, the lines typed with Return between them.
    void typeNote(NotePane* pane, const std::vector<std::string>& typed)
    {
        clickAt(pane->fNoteTextBox, centre(pane->fNoteTextBox));
        drain();
        pane->fNoteTextBox->selectAll();
        vqtest::pressKey(VK_DELETE);
        for (size_t i = 0; i < typed.size(); ++i) {
            if (i > 0)
                vqtest::pressKey(VK_RETURN);
            vqtest::typeText(typed[i]);
        }
        drain();
    }
    // Where the text draws its note marks, by note number, in the text's coordinates.
    static std::vector<std::pair<int32_t, APoint>> marks(ATextList* text)
    {
        std::vector<std::pair<int32_t, APoint>> found;
        for (const auto& line : vqtest::wholeLines(text))
            for (ADataRun* run = line->fFirstRun; run; run = run->fNext)
                if (auto* note = dynamic_cast<ANoteFragment*>(run->fragment()))
                    found.emplace_back(std::atoi(note->fNote.text()),
                                       APoint(line->fLeft + (run->x() + run->right()) / 2,
                                              text->fFrame.top + line->fTop + 3));
        return found;
    }

    APostitStore* notes = nullptr;
};

TEST_F(NotesWindow, ANewPostitOpensTheWindowAndFermerWritesItsText)
{
    const int32_t id = anchor(3, kPostitArticleKind, 120);
    ASSERT_GE(id, 0);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->fDocRef, 3);
    EXPECT_EQ(pane->fDocKind, kPostitArticleKind);
    EXPECT_EQ(pane->fOpenedDocRef, 3);
    EXPECT_EQ(pane->fNoteNumber, id);
    EXPECT_EQ(text(pane), "Nouvelle note\r\n");
    EXPECT_TRUE(pane->fNoteTextBox->isVisible());
    EXPECT_EQ(pane->getTitle(), "Mes notes");
    snapshot("notes_window");

    pane->fNoteTextBox->setText(AString("Le canal\nde Suez"));
    command(pane, NotePane::kCloseButton);
    EXPECT_TRUE(windows().empty());
    const std::vector<std::string> written = lines(readBytes(file()));
    ASSERT_GE(written.size(), 5u);
    EXPECT_EQ(written[0], "NOTES:13.0:13");
    EXPECT_EQ(written[2], "POSTIT:13.0:13");
    EXPECT_EQ(written[3], "Le canal\x01"
                          "de Suez");
    EXPECT_EQ(written[4], std::to_string(id));
    EXPECT_EQ(written.back(), "0");
    EXPECT_STREQ(notes->getCallback()->noteTooltip(id).text(), "Le canal");
}

// As the reader does it, in an article and in a country-statistics entry: the text's menu
// anchors a post-it and opens the window on "Nouvelle note", the typed text and FERMER
// write the notes file, and once the notes are read anew the mark is in the text with the
// note's first line for its tip.
TEST_F(NotesWindow, TheTextsMenuAnchorsAPostitThatTheWindowWritesAndTheTextShowsAgain)
{
    DocJqcfPane* article = articlePane();
    DocPxrPane* entry = entryPane();
    ASSERT_NE(article, nullptr);
    ASSERT_NE(entry, nullptr);
    struct Case
    {
        const char* name;
        int16_t kind;
        int32_t doc;
        const char* word; // clicked inside, when given
        int32_t offset;
    };
    const Case cases[] = {{"article", kPostitArticleKind, 5, "", 40},
                          {"entry", kPostitPxrKind, 0, "atteint", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto open = [&] {
            if (c.kind == kPostitPxrKind)
                frame()->openPxrDocument(c.doc, 0);
            else
                frame()->openDocument(c.doc, 0);
            drain();
        };
        auto textOf = [&]() -> AAppTextObject* {
            return c.kind == kPostitPxrKind ? entry->textObject() : article->textObject();
        };
        ARendererView* view = c.kind == kPostitPxrKind ? entry->fView : article->fView;
        open();
        ADocModel* model = textOf()->model();
        ASSERT_NE(model, nullptr);
        int32_t offset = c.offset;
        if (*c.word) {
            const std::string shownText = model->getText(ARange{0, model->modelLength()}).text();
            ASSERT_NE(shownText.find(c.word), std::string::npos) << shownText;
            offset = static_cast<int32_t>(shownText.find(c.word)) + 3;
        }
        const std::vector<std::string> shown = chooseInTextMenu(view, textOf(), offset, "Ajouter une note");
        EXPECT_EQ(shown.at(0), "Ajouter une note");

        AAnnotationList* list = notes->findNote(c.doc, c.kind);
        ASSERT_EQ(list->noteCount(), 1);
        ASSERT_TRUE(list->gotoOrdinal(0));
        const int32_t id = list->currentNoteId();
        const int32_t at = list->currentOffset();
        EXPECT_LE(at, offset);
        EXPECT_GT(at, offset - 20) << "the post-it stands at the start of the word clicked";
        NotePane* pane = last();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->fNoteNumber, id);
        EXPECT_EQ(pane->fDocKind, c.kind);
        EXPECT_EQ(text(pane), "Nouvelle note\r\n");

        typeNote(pane, {"Premier jet", "suite"});
        EXPECT_EQ(text(pane), "Premier jet\r\nsuite");
        clickAt(pane->fCloseButton, centre(pane->fCloseButton));
        drain();
        EXPECT_TRUE(windows().empty());
        const std::vector<std::string> written = lines(readBytes(file()));
        const std::string number = std::to_string(id);
        // An entry is written by its number, an article by its label: the sample labels
        // document d as "R" and d * 10 + 3 on five digits.
        char label[16];
        std::snprintf(label, sizeof label, "R%05ld", static_cast<long>(c.doc) * 10 + 3);
        EXPECT_EQ(written,
                  (std::vector<std::string>{"NOTES:13.0:13", "1", "POSTIT:13.0:13",
                                            "Premier jet\x02\x01suite", number, "1", std::to_string(c.kind),
                                            c.kind == kPostitPxrKind ? std::to_string(c.doc) : label,
                                            std::to_string(at) + "," + number + ",", "0"}));

        // Read anew and shown again: the mark is drawn with the note's first line as tip.
        app->loadNotes();
        notes = app->fNotes;
        frame()->doToolCommand(0, 0);
        drain();
        open();
        const auto found = marks(textOf());
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].first, id);
        EXPECT_STREQ(textOf()->helpAt(found[0].second).fText.text(), "Premier jet");
        snapshot(std::string("postit_mark_") + c.name);

        // Gone again for the next case.
        notes->deleteNote(c.doc, c.doc, c.kind, id);
        notes->removeEmptyLists();
        notes->save();
    }
}

// The note tool of the tool bar opens the window on the shown document, owned by the pane
// that shows it, which the window redraws after an import.
TEST_F(NotesWindow, TheNoteToolOpensTheWindowOnTheShownDocument)
{
    anchor(5, kPostitArticleKind, 40);
    anchor(1, kPostitPxrKind, 30);
    closeWindows();
    frame()->openDocument(5, 0);
    drain();
    frame()->doToolCommand(5, 2);
    drain();
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->fDocRef, 5);
    EXPECT_EQ(pane->fDocKind, kPostitArticleKind);
    EXPECT_EQ(pane->fOwner, static_cast<AComponent*>(dock()->fDocJqcfPane));
    closeWindows();

    frame()->openPxrDocument(1, 0);
    drain();
    frame()->doToolCommand(5, 2);
    drain();
    pane = last();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->fDocRef, 1);
    EXPECT_EQ(pane->fDocKind, kPostitPxrKind);
    EXPECT_EQ(pane->fOwner, static_cast<AComponent*>(dock()->fDocPxrPane));
}

// The note tool over a statistics entry with no note of its own: the window shows the first
// annotated article under that article's title. Taken for an entry of the statistics, its
// number named another entry's title, or, past their last entry, a data file "absent ou
// endommagé" and the reader's end.
TEST_F(NotesWindow, TheNoteToolOnAStatisticsEntryTitlesTheArticleShownByItsOwnTitle)
{
    AVQDataManager* data = app->getDataManager();
    // Each article anchored comes first in key order: past the last entry, then within them.
    for (const int32_t article : {45, 2}) {
        SCOPED_TRACE(article);
        anchor(article, kPostitArticleKind, 3);
        closeWindows();
        frame()->openPxrDocument(1, 0);
        drain();
        ASSERT_EQ(frame()->fCurrentState->fDocState->fDocType, 9);
        frame()->doToolCommand(5, 2);
        drain();
        NotePane* pane = last();
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->fDocRef, article);
        EXPECT_EQ(pane->fDocKind, kPostitArticleKind);
        const AString title = data->getDocTableTitle(article);
        ASSERT_NE(title, AString(""));
        EXPECT_EQ(std::string(pane->titleLine().text()), std::string("///!") +
                                                             std::to_string(app->getDocType(article) + 4) +
                                                             "!/ /D/3" + title.text());
    }
}

// The note tool with no document shown (the home screen): with no note stored the window
// opens all the same, with nothing current: the box hidden, the trash, ATTEINDRE, EXPORTER
// and the scopes out of reach, FERMER and IMPORTER at hand (a ".not" file can come in). With
// notes it opens on the first annotated document.
TEST_F(NotesWindow, TheNoteToolWithNoDocumentShownOpensTheWindowOnTheStoredNotes)
{
    frame()->doToolCommand(0, 0);
    drain();
    ASSERT_LT(frame()->fCurrentState->fDocNo, 0);
    const size_t beepsBefore = vqtest::beeps().size();
    frame()->doToolCommand(5, 2);
    drain();
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr) << "no window opened on the empty store";
    EXPECT_EQ(vqtest::beeps().size(), beepsBefore);
    EXPECT_EQ(pane->fDocRef, -1);
    EXPECT_EQ(pane->fDocKind, -1);
    EXPECT_EQ(pane->fNoteNumber, -1);
    const struct
    {
        int16_t command;
        int16_t state;
    } states[] = {
        {NotePane::kTextBox, 2},       {NotePane::kDeleteButton, 2}, {NotePane::kGotoButton, 2},
        {NotePane::kCloseButton, 1},   {NotePane::kImportButton, 1}, {NotePane::kExportButton, 2},
        {NotePane::kDocumentScope, 2}, {NotePane::kAllScope, 2},
    };
    for (const auto& c : states)
        EXPECT_EQ(pane->commandStatus(c.command, nullptr), c.state) << c.command;
    EXPECT_FALSE(pane->fNoteTextBox->isVisible());
    EXPECT_FALSE(pane->getItem(NotePane::kDocumentScope)->isVisible());
    EXPECT_FALSE(pane->getItem(NotePane::kAllScope)->isVisible());
    EXPECT_EQ(notes->documentCount(), 0) << "opening made an entry";

    anchor(4, kPostitArticleKind, 12);
    closeWindows();
    frame()->doToolCommand(0, 0);
    drain();
    frame()->doToolCommand(5, 2);
    drain();
    pane = last();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->fDocRef, 4);
    EXPECT_GE(pane->fNoteNumber, 0);
    EXPECT_EQ(vqtest::beeps().size(), beepsBefore);
}

// The note tool on an article with no post-it yet, other documents annotated: the window
// shows the first annotated document and its first note, not the article; the article was
// not opened on with notes, so none is made for it, whatever is typed.
TEST_F(NotesWindow, TheNoteToolOnAnArticleWithoutPostitsShowsTheFirstAnnotatedDocument)
{
    const int32_t second = anchor(9, kPostitArticleKind, 3);
    const int32_t first = anchor(2, kPostitArticleKind, 7);
    closeWindows();
    frame()->openDocument(5, 0);
    drain();
    frame()->doToolCommand(5, 2);
    drain();
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->fDocRef, 2) << "the first annotated document, in key order";
    EXPECT_EQ(pane->fDocKind, kPostitArticleKind);
    EXPECT_EQ(pane->fNoteNumber, first);
    EXPECT_EQ(pane->fOpenedDocRef, 0);
    EXPECT_EQ(pane->commandStatus(NotePane::kTextBox, nullptr), 1);
    EXPECT_EQ(text(pane), notes->getNote(first)->getText().text());

    typeNote(pane, {"Note du tour"});
    command(pane, NotePane::kCloseButton);
    EXPECT_TRUE(windows().empty());
    EXPECT_FALSE(notes->hasNote(5, kPostitArticleKind)) << "the article got a post-it";
    EXPECT_STREQ(notes->getNote(first)->getText().text(), "Note du tour");
    EXPECT_STRNE(notes->getNote(second)->getText().text(), "Note du tour");
    EXPECT_NE(readBytes(file()).find("Note du tour"), std::string::npos);
}

// However the window opens on a page to write, its box has the keys at once, as a window's
// only field does: letters typed with no click land in it, where they went nowhere before.
TEST_F(NotesWindow, TheWindowOpenedOnAPageGivesItsBoxTheKeys)
{
    anchor(2, kPostitArticleKind, 7);
    // The document shown when the note tool is pressed; none: the home screen.
    const struct
    {
        const char* how;
        int32_t doc;
    } cases[] = {{"an article with no post-it", 5}, {"an annotated article", 2}, {"the home screen", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        closeWindows();
        if (c.doc < 0)
            frame()->doToolCommand(0, 0);
        else
            frame()->openDocument(c.doc, 0);
        drain();
        frame()->doToolCommand(5, 2);
        drain();
        NotePane* pane = last();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->fNoteTextBox->isVisible());
        EXPECT_EQ(app->getTarget(), static_cast<AComponent*>(pane->fNoteTextBox));
        const std::string before = text(pane);
        vqtest::typeText("clavier");
        drain();
        EXPECT_NE(text(pane).find("clavier"), std::string::npos) << "before: " << before;
    }
}

// Without the mouse: Shift+Tab takes the keys from the note's box to the document's notes,
// whose arrow and Return choose a note, and on to the annotated documents, whose Return
// shows another document's; Tab goes back to the box, which edits the note chosen. The two
// lists were out of the keys' reach.
TEST_F(NotesWindow, TheKeysAloneChooseADocumentAndANote)
{
    const int32_t a = anchor(5, kPostitArticleKind, 120);
    const int32_t b = anchor(5, kPostitArticleKind, 348);
    const int32_t other = anchor(2, kPostitArticleKind, 7);
    NotePane* pane = openOn(5, b);
    ASSERT_NE(pane, nullptr);
    const auto target = [&] { return app->getTarget(); };
    ASSERT_EQ(target(), static_cast<AComponent*>(pane->fNoteTextBox));

    pressKey(VK_TAB, true);
    ASSERT_EQ(target(), static_cast<AComponent*>(pane->fDetailView));
    pressKey(VK_UP);
    pressKey(VK_RETURN);
    EXPECT_EQ(pane->fNoteNumber, a) << "the row above's note chosen";
    pressKey(VK_TAB);
    ASSERT_EQ(target(), static_cast<AComponent*>(pane->fNoteTextBox));
    vqtest::typeText("!");
    drain();
    pressKey(VK_TAB, true);
    EXPECT_EQ(target(), static_cast<AComponent*>(pane->fDetailView));
    EXPECT_NE(std::string(notes->getNote(a)->getText().text()).find('!'), std::string::npos)
        << "the box edited the note chosen";

    pressKey(VK_TAB, true);
    ASSERT_EQ(target(), static_cast<AComponent*>(pane->fNoteListView));
    const int32_t row = notes->documentIndex(2, kPostitArticleKind);
    const int32_t shown = notes->documentIndex(5, kPostitArticleKind);
    for (int32_t i = shown; i != row; i += row > shown ? 1 : -1)
        pressKey(row > shown ? VK_DOWN : VK_UP);
    pressKey(VK_RETURN);
    EXPECT_EQ(pane->fDocRef, 2) << "the other document's notes shown";
    EXPECT_EQ(pane->fNoteNumber, other);
}

TEST_F(NotesWindow, ClosingByTheSystemMenuKeepsTheTypedText)
{
    const int32_t id = anchor(3, kPostitArticleKind, 10);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    pane->fNoteTextBox->setText(AString("tap\xE9"));
    command(pane, 7);
    EXPECT_TRUE(windows().empty());
    EXPECT_STREQ(notes->getNote(id)->getText().text(), "tap\xE9");
}

// The notes window where the disk is full (a file-size limit stands for it), in the
// program's world: an error that no caller catches ends the test's process.
class NotesWindowOnAFullDisk : public NotesWindow
{
protected:
    NotesWindowOnAFullDisk() { fProgramsWorld = true; }
};

// A note typed while the disk is full: FERMER closes the window, one box says what failed,
// the reader goes on with the note in hand, and the next save once there is room writes it.
TEST_F(NotesWindowOnAFullDisk, ANoteTypedIsKeptAndWrittenOnceThereIsRoom)
{
    const int32_t id = anchor(3, kPostitArticleKind, 40);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    const std::string before = readBytes(file());
    const size_t boxes = vqtest::shownMessageBoxes().size();
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        pane->fNoteTextBox->setText(AString("\xE9"
                                            "crite sans place"));
        command(pane, NotePane::kCloseButton);
    }
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(readBytes(file()), before);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1);
    const std::string told = vqtest::shownMessageBoxes().back().text;
    EXPECT_NE(told.find("le disque est plein"), std::string::npos) << told;
    EXPECT_EQ(told.find("line"), std::string::npos) << told;
    EXPECT_STREQ(notes->getNote(id)->getText().text(), "\xE9"
                                                       "crite sans place");
    EXPECT_TRUE(notes->saveOrTell());
    EXPECT_NE(readBytes(file()).find("\xE9"
                                     "crite sans place"),
              std::string::npos);
}

// A note added while the disk is full, whose window is closed otherwise than by FERMER
// (its close box, the system menu or Escape) with nothing typed: the adding could not be
// written and kept its box for the window's closing, which tells it as FERMER does, once;
// the note stays in hand and the next save with room writes it.
TEST_F(NotesWindowOnAFullDisk, EveryWayOfClosingTellsTheUnsavedNotesAsItCloses)
{
    const struct
    {
        const char* name;
        std::function<void(NotePane*)> close;
    } ways[] = {
        {"close box", [](NotePane* pane) { AComponent::doCommand(pane->closeAction()); }},
        {"system menu", [this](NotePane* pane) { command(pane, 7); }},
        {"FERMER", [this](NotePane* pane) { command(pane, NotePane::kCloseButton); }},
    };
    int32_t position = 40;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        closeWindows();
        const std::string before = readBytes(file());
        const size_t boxes = vqtest::shownMessageBoxes().size();
        int32_t id = -1;
        {
            vqtest::FileSizeLimit full(0);
            ASSERT_TRUE(full.set());
            id = anchor(3, kPostitArticleKind, position += 10);
            NotePane* pane = last();
            ASSERT_NE(pane, nullptr);
            EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes) << "no box while the window opens";
            way.close(pane);
            drain();
        }
        EXPECT_TRUE(windows().empty());
        EXPECT_EQ(readBytes(file()), before);
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1) << "told as it closes, once";
        const std::string told = vqtest::shownMessageBoxes().back().text;
        EXPECT_NE(told.find("le disque est plein"), std::string::npos) << told;
        ASSERT_NE(notes->getNote(id), nullptr);
        // Once there is room again the next save writes it.
        EXPECT_TRUE(notes->saveOrTell());
        EXPECT_NE(readBytes(file()), before);
    }
}

// The disk full for a run of changes, one after another: each is told as it is made, where
// only the first was (the second and later said nothing, and only the quit's list told the
// notes unwritten, the first box having promised the next change would write them). The
// file stays as last written, every change stays in hand, and the next save with room
// writes them all; a quit still without room names the file.
TEST_F(NotesWindowOnAFullDisk, EachChangeOfTheNotesTheDiskRefusesIsToldAsItIsMade)
{
    const int32_t first = anchor(3, kPostitArticleKind, 40);
    const int32_t second = anchor(3, kPostitArticleKind, 80);
    closeWindows();
    notes->getNote(second)->setText("seconde");
    ASSERT_TRUE(notes->saveOrTell());
    // The article on screen: a deletion in the window goes through its text, which reports it.
    frame()->openDocument(3, 0);
    drain();
    const std::string before = readBytes(file());
    int32_t added = -1;
    const auto edit = [this](int32_t note, const char* typed) {
        NotePane* pane = openOn(3, note);
        pane->fNoteTextBox->setText(AString(typed));
        command(pane, NotePane::kCloseButton);
    };
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a note edited, FERMER",
         [&] {
             edit(first, "r\xE9"
                         "crite");
         }},
        {"edited again, FERMER",
         [&] {
             edit(first, "r\xE9"
                         "crite encore");
         }},
        {"a note deleted in the window, its article shown",
         [&] {
             NotePane* pane = openOn(3, second);
             command(pane, NotePane::kDeleteButton);
         }},
        {"a post-it added, its window closed",
         [&] {
             closeWindows();
             added = anchor(3, kPostitArticleKind, 120);
             command(last(), NotePane::kCloseButton);
         }},
    };
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        for (const auto& c : changes) {
            SCOPED_TRACE(c.name);
            const size_t boxes = vqtest::shownMessageBoxes().size();
            c.change();
            drain();
            ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1) << told();
            const std::string text = vqtest::shownMessageBoxes().back().text;
            EXPECT_NE(text.find("vqnote.v13 : le disque est plein"), std::string::npos) << text;
            EXPECT_EQ(readBytes(file()), before);
        }
        closeWindows();
    }
    EXPECT_STREQ(notes->getNote(first)->getText().text(), "r\xE9"
                                                          "crite encore");
    EXPECT_EQ(std::string(notes->notesText(3, kPostitArticleKind).text()),
              "Note 1 : r\xE9"
              "crite encore\nNote 2 : Nouvelle note\n");
    ASSERT_NE(notes->getNote(added), nullptr);
    // Room again: one save writes every change.
    ASSERT_TRUE(notes->saveOrTell());
    const std::string after = readBytes(file());
    EXPECT_NE(after.find("r\xE9"
                         "crite encore"),
              std::string::npos);
    EXPECT_NE(after.find("Nouvelle note"), std::string::npos);
    EXPECT_EQ(after.find("seconde"), std::string::npos);
    // The disk full again, a note changed, then the quit: after its question, its one box
    // names the notes file, which keeps what was written.
    const std::string path = file();
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        edit(added, "au dernier moment");
        vqtest::resetDisplayRecords();
        vqtest::answerNextMessageBox(IDOK);
        PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
        drain();
        EXPECT_TRUE(app->isQuitting());
        notes = nullptr;
        fwtest::endApp(std::exchange(app, nullptr));
    }
    APersistentFile::tellUnsavedAtQuit();
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 2u) << told();
    EXPECT_NE(vqtest::shownMessageBoxes()[1].text.find("vqnote.v13"), std::string::npos) << told();
    EXPECT_EQ(readBytes(path), after);
}

// The quit asked while a typed note's window is open and the disk is full: the window's
// close is part of the quit, which has no later save. Its box says the note is not yet
// written and offers to try again: cancelled, the reader stays, the note in its window and
// in the store; tried again once there is room, the quit writes it and goes on, and the
// program's end has nothing left to tell. (The box promised a save at the quit, which then
// kept the old file: the next start read the notes without the note.)
TEST_F(NotesWindowOnAFullDisk, AQuitWhoseNotesTheDiskRefusesLosesNoNoteUntold)
{
    const int32_t id = anchor(3, kPostitArticleKind, 40);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    const std::string path = file();
    const std::string before = readBytes(path);
    const char typed[] = "tap\xE9"
                         "e en quittant";
    for (const bool roomMade : {false, true}) {
        SCOPED_TRACE(roomMade ? "room made, tried again" : "cancelled");
        vqtest::resetDisplayRecords();
        {
            auto full = std::make_unique<vqtest::FileSizeLimit>(0);
            ASSERT_TRUE(full->set());
            pane->fNoteTextBox->setText(AString(typed));
            vqtest::answerNextMessageBox(IDOK);
            vqtest::answerNextMessageBox([&](const vqtest::ShownMessageBox&) {
                if (!roomMade)
                    return IDCANCEL;
                full.reset();
                return IDRETRY;
            });
            PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
            drain();
        }
        const std::vector<vqtest::ShownMessageBox>& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), 2u) << told();
        EXPECT_EQ(boxes[1].type & 0xFu, static_cast<unsigned>(MB_RETRYCANCEL));
        EXPECT_NE(boxes[1].text.find("vqnote.v13 : le disque est plein"), std::string::npos) << boxes[1].text;
        EXPECT_NE(boxes[1].text.find("pas encore enregistr"), std::string::npos) << boxes[1].text;
        EXPECT_EQ(boxes[1].text.find("quand vous quitterez"), std::string::npos) << boxes[1].text;
        EXPECT_STREQ(notes->getNote(id)->getText().text(), typed);
        if (!roomMade) {
            EXPECT_FALSE(app->isQuitting());
            ASSERT_EQ(windows().size(), 1u) << "the note stays in its window";
            EXPECT_STREQ(last()->fNoteTextBox->getText().text(), typed);
            EXPECT_EQ(readBytes(path), before);
        }
    }
    EXPECT_TRUE(app->isQuitting());
    EXPECT_NE(readBytes(path).find(typed), std::string::npos);
    vqtest::resetDisplayRecords();
    apptest::uninstallSample(app);
    APersistentFile::tellUnsavedAtQuit();
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    EXPECT_NE(readBytes(path).find(typed), std::string::npos);
}

// The quit asked with a typed note's window open, the disk filling once the notes file has
// been written: the window's close wrote it twice more, and the second write's refusal
// came as a box whose Annuler promised the reader would stay, while the quit went on. The
// quit writes the notes once, the store's end at the application's end included (it wrote
// the same notes again and told them unwritten): no box after the quit's question, the
// note in the file.
TEST_F(NotesWindowOnAFullDisk, TheQuitWritesTheNotesOnceWithTheirWindowOpen)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    const int32_t id = anchor(3, kPostitArticleKind, 40);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    const std::string path = file();
    const char typed[] = "tap\xE9"
                         "e avant de quitter";
    pane->fNoteTextBox->setText(AString(typed));
    // The first replacement (its write, its flush, its rename) finds room, no write after it.
    const std::string counter = home.home() + "/calls";
    vqtest::fillDiskAtCall(path.substr(0, path.rfind('/')), "vqnote.v13*", 4, counter);
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDOK);
    // A box asking to try again is cancelled: tried again, the full disk would ask forever.
    for (int i = 0; i < 3; ++i)
        vqtest::answerNextMessageBox(IDCANCEL);
    PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
    drain();
    EXPECT_TRUE(app->isQuitting());
    EXPECT_STREQ(notes->getNote(id)->getText().text(), typed);
    // The application's end: the store goes, and what the quit could not write is told.
    notes = nullptr;
    fwtest::endApp(std::exchange(app, nullptr));
    APersistentFile::tellUnsavedAtQuit();
    const long calls = vqtest::readsCounted(counter);
    vqtest::stopFailingReads();
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 1u) << "the quit's question alone: " << told();
    EXPECT_EQ(calls, 3) << "the notes file written once";
    EXPECT_NE(readBytes(path).find(typed), std::string::npos);
}

// The notes saved, then the encyclopedia's data files unreadable (a disc gone, a disk
// failing) by the application's end, nothing changed since: the end wrote the file again
// with the labels the base no longer gave, blank, and each note lost its article; so did
// the end of the next run, which read the file and saved nothing. The file keeps what the
// save wrote.
TEST_F(NotesWindowOnAFullDisk, TheEndOfTheNotesOnAnUnreadableDiscKeepsTheSavedFile)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    anchor(3, kPostitArticleKind, 40);
    closeWindows();
    ASSERT_TRUE(notes->saveOrTell());
    const std::string path = file();
    const std::string saved = readBytes(path);
    ASSERT_FALSE(saved.empty());
    // Saved in this run, then read by the next run, which saves nothing.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "read at the start" : "saved in the run");
        if (again) {
            ASSERT_TRUE(start());
            notes = app->fNotes;
            ASSERT_NE(notes->findNote(3, kPostitArticleKind), nullptr) << "the note read back";
        }
        vqtest::failReadsFromNow(home.home() + "/installation", "*");
        notes = nullptr;
        fwtest::endApp(std::exchange(app, nullptr));
        APersistentFile::tellUnsavedAtQuit();
        vqtest::stopFailingReads();
        EXPECT_EQ(readBytes(path), saved);
    }
}

// A notes file of an older version, read at the start: the end writes it in this version,
// and with the encyclopedia unreadable by then it wrote each article's label blank, the
// notes losing their articles (a version 10 file's labels are of another numbering, those
// of versions 11 and 12 are this version's). The end writes what it writes with the base
// readable.
TEST_F(NotesWindowOnAFullDisk, AnOlderNotesFileReadAtTheStartKeepsItsArticlesOnAnUnreadableDisc)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    const std::string path = file();
    const int32_t id = (1 << 24) | 2;
    const std::string n = std::to_string(id);
    struct Case
    {
        const char* version;
        std::string bytes;
    };
    const Case cases[] = {
        {"10", "1\nvieille\n" + n + "\n1\nV00025\n7," + n + ",\n"},
        {"12", "NOTES:12.0:12\n1\nvieille\n" + n + "\n1\nR00023\n7," + n + ",\n0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The end with the base readable, then with it unreadable.
        std::string written;
        for (const bool unreadable : {false, true}) {
            notes = nullptr;
            fwtest::endApp(std::exchange(app, nullptr));
            apptest::writeText(path, c.bytes);
            ASSERT_TRUE(start());
            notes = app->fNotes;
            ASSERT_NE(notes->findNote(2, kPostitArticleKind), nullptr) << "the note read";
            if (unreadable)
                vqtest::failReadsFromNow(home.home() + "/installation", "*");
            notes = nullptr;
            fwtest::endApp(std::exchange(app, nullptr));
            APersistentFile::tellUnsavedAtQuit();
            vqtest::stopFailingReads();
            if (!unreadable) {
                written = readBytes(path);
                ASSERT_NE(written.find("\nR00023\n"), std::string::npos) << written;
            } else {
                EXPECT_EQ(readBytes(path), written);
            }
            ASSERT_TRUE(start());
            notes = app->fNotes;
        }
    }
}

// An export of the document's note or of all notes onto a full disk: the box names the
// file, in the window's own words alone; the chosen file keeps its old content, no temporary
// file is left beside it, and the reader goes on.
TEST_F(NotesWindowOnAFullDisk, AnExportIsToldAndLeavesTheChosenFileAsItWas)
{
    const int32_t id = anchor(5, kPostitArticleKind, 120);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    pane->setDocument(5, kPostitArticleKind, id);
    struct Case
    {
        int16_t scope;
        const char* told;
    };
    const Case cases[] = {
        {NotePane::kDocumentScope, "Impossible d'exporter la note dans "},
        {NotePane::kAllScope, "Impossible d'exporter les notes dans "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        command(pane, c.scope);
        expectExportToldOnAFullDisk(
            "une.not", c.told, [&] { command(pane, NotePane::kExportButton); }, "");
    }
}

TEST_F(NotesWindow, ListsShowTheAnnotatedDocumentsAndTheirNotes)
{
    const int32_t a = anchor(5, kPostitArticleKind, 348);
    const int32_t b = anchor(5, kPostitArticleKind, 120);
    const int32_t c = anchor(5, kPostitArticleKind, 120);
    anchor(2, kPostitArticleKind, 7);
    anchor(1, kPostitPxrKind, 9);
    closeWindows();

    // Opened on no document: the first key's document, its first note by position.
    NotePane::showNoteWindow(-1, 0, -1, nullptr);
    drain();
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->fOpenedDocRef, 0);
    EXPECT_EQ(pane->fDocKind, 0);
    EXPECT_EQ(pane->fDocRef, 2);
    pane->setDocument(5, kPostitArticleKind, -1);
    EXPECT_EQ(pane->fNoteNumber, b) << "the first number at the lowest position";
    EXPECT_EQ(text(pane), "Nouvelle note\r\n");
    ARenderer* detail = pane->fDetailView->getRendererLayer()->getRenderer();
    EXPECT_EQ(detail->firstSelectedItem(), 0);
    pane->selectNoteByIndex(2);
    EXPECT_EQ(pane->fNoteNumber, a);
    pane->selectNoteByIndex(1);
    EXPECT_EQ(pane->fNoteNumber, c);

    // Title lines: an article's type icon before its title, none for a PXR entry.
    AVQDataManager* data = app->getDataManager();
    const std::string article = std::string("///!") + std::to_string(app->getDocType(5) + 4) + "!/ /D/3" +
                                data->getDocTitle(5).text();
    EXPECT_EQ(std::string(pane->titleLine().text()), article);
    pane->setDocument(1, kPostitPxrKind, -1);
    EXPECT_EQ(std::string(pane->titleLine().text()), std::string("///D/3") + data->getPxrTitle(1).text());

    // Export states: documents listed, the document's scope checked.
    EXPECT_EQ(pane->commandStatus(NotePane::kExportButton, nullptr), 1);
    EXPECT_EQ(pane->commandStatus(NotePane::kDocumentScope, nullptr), 5);
    command(pane, NotePane::kAllScope);
    EXPECT_EQ(pane->commandStatus(NotePane::kDocumentScope, nullptr), 1);
    EXPECT_EQ(pane->commandStatus(NotePane::kAllScope, nullptr), 5);
}

// The current document's row and the current note's row are brought into view with five
// rows above them, wherever they lie in a list longer than its view; near the top the list
// starts at its first row.
TEST_F(NotesWindow, TheCurrentRowsShowWithFiveRowsAboveThem)
{
    // Two-digit numbers: the keys' byte order is the numbers' order, row i is article 10 + i.
    constexpr int32_t kFirst = 10;
    constexpr int32_t kDocuments = 45;
    constexpr int32_t kNotes = 16;
    // The first article's notes stand one a position: note i is row i of its list.
    std::vector<int32_t> ids;
    for (int32_t doc = kFirst; doc < kFirst + kDocuments; ++doc)
        ids.push_back(anchor(doc, kPostitArticleKind, 3));
    ids.resize(1);
    for (int32_t i = 1; i < kNotes; ++i)
        ids.push_back(anchor(kFirst, kPostitArticleKind, 10 * i));
    closeWindows();
    NotePane::showNoteWindow(kFirst, kPostitArticleKind, -1, nullptr);
    drain();
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    auto linesOf = [](ARendererView* view) {
        return dynamic_cast<ALineList*>(view->getRendererLayer()->getRenderer());
    };
    ALineList* documents = linesOf(pane->fNoteListView);
    ALineList* postits = linesOf(pane->fDetailView);
    ASSERT_NE(documents, nullptr);
    ASSERT_NE(postits, nullptr);
    // A row not laid out has an empty rectangle: it is not shown.
    const auto shown = [](ALineList* list, int32_t row) {
        const ARect rect = list->itemRect(row);
        return rect.bottom > rect.top && list->isRectShown(rect, 0, 1);
    };
    // Neither list fits its view, or nothing would have to scroll.
    ASSERT_FALSE(shown(documents, kDocuments - 1));
    ASSERT_FALSE(shown(postits, kNotes - 1));

    const struct
    {
        bool note;
        int32_t row;
        int32_t top;
    } cases[] = {{false, 12, 7}, {false, 3, 0}, {false, 20, 15}, {false, 0, 0},
                 {true, 9, 4},   {true, 2, 0},  {true, 6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.note) + " " + std::to_string(c.row));
        if (c.note) {
            pane->setDocument(kFirst, kPostitArticleKind, ids[size_t(c.row)]);
            ASSERT_EQ(notes->noteIndex(kFirst, kPostitArticleKind, ids[size_t(c.row)]), c.row);
        } else {
            pane->setDocument(kFirst + c.row, kPostitArticleKind, -1);
            ASSERT_EQ(notes->documentIndex(kFirst + c.row, kPostitArticleKind), c.row);
        }
        drain();
        ALineList* list = c.note ? postits : documents;
        EXPECT_EQ(list->firstSelectedItem(), c.row);
        EXPECT_TRUE(shown(list, c.row));
        EXPECT_TRUE(shown(list, c.top));
        if (c.top > 0)
            EXPECT_FALSE(shown(list, c.top - 1)) << "the row five above is the first shown";
    }
}

// Rows clicked for real act once: a document row shows that document's notes and a note
// row that note; once the reader has chosen another, the focus moving between the two
// lists and back brings neither click back.
TEST_F(NotesWindow, RowsClickedActOnceWhateverTheFocusDoes)
{
    const int32_t a = anchor(5, kPostitArticleKind, 120);
    const int32_t b = anchor(5, kPostitArticleKind, 348);
    anchor(2, kPostitArticleKind, 7);
    closeWindows();
    NotePane::showNoteWindow(5, kPostitArticleKind, -1, nullptr);
    drain();
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    auto linesOf = [](ARendererView* view) {
        return dynamic_cast<ALineList*>(view->getRendererLayer()->getRenderer());
    };
    ASSERT_NE(linesOf(pane->fNoteListView), nullptr);
    ASSERT_NE(linesOf(pane->fDetailView), nullptr);

    clickRow(pane->fNoteListView, linesOf(pane->fNoteListView), notes->documentIndex(2, kPostitArticleKind));
    ASSERT_EQ(pane->fDocRef, 2) << "the click shows the document's notes";
    pane->setDocument(5, kPostitArticleKind, -1);
    drain();
    focusAwayAndBack(pane->fNoteListView, pane->fDetailView);
    focusAwayAndBack(pane->fDetailView, pane->fNoteListView);
    EXPECT_EQ(pane->fDocRef, 5) << "no second click on the document's row";

    ASSERT_EQ(pane->fNoteNumber, a);
    clickRow(pane->fDetailView, linesOf(pane->fDetailView), 1);
    ASSERT_EQ(pane->fNoteNumber, b) << "the click shows the row's note";
    pane->selectNoteByIndex(0);
    drain();
    ASSERT_EQ(pane->fNoteNumber, a);
    focusAwayAndBack(pane->fDetailView, pane->fNoteListView);
    focusAwayAndBack(pane->fNoteListView, pane->fDetailView);
    EXPECT_EQ(pane->fNoteNumber, a) << "no second click on the note's row";
}

// A click on the current document's row is no change: the box's text stays unstored. A
// text typed and then a click on another note's row: the first note takes the text before
// the second one's is shown.
TEST_F(NotesWindow, ClicksStoreTheTypedTextOnlyWhenTheyChooseAnotherNote)
{
    const int32_t a = anchor(5, kPostitArticleKind, 120);
    const int32_t b = anchor(5, kPostitArticleKind, 348);
    anchor(2, kPostitArticleKind, 7);
    notes->getNote(b)->setText("seconde");
    // Opened on no note, the box takes the keys on the document's first note; they go to
    // the list first, so that the click below moves no focus (leaving the box stores).
    NotePane* pane = openOn(5, -1);
    ASSERT_NE(pane, nullptr);
    auto linesOf = [](ARendererView* view) {
        return dynamic_cast<ALineList*>(view->getRendererLayer()->getRenderer());
    };
    ASSERT_EQ(pane->fNoteNumber, a);
    ASSERT_EQ(app->getTarget(), static_cast<AComponent*>(pane->fNoteTextBox));
    pane->fNoteListView->becomeTarget(true);
    drain();
    ASSERT_STREQ(notes->getNote(a)->getText().text(), "Nouvelle note\r\n");

    pane->fNoteTextBox->setText(AString("pas encore"));
    clickRow(pane->fNoteListView, linesOf(pane->fNoteListView), notes->documentIndex(5, kPostitArticleKind));
    EXPECT_EQ(pane->fDocRef, 5);
    EXPECT_EQ(pane->fNoteNumber, a);
    EXPECT_STREQ(notes->getNote(a)->getText().text(), "Nouvelle note\r\n");
    EXPECT_EQ(text(pane), "pas encore");

    typeNote(pane, {"tap\xE9"
                    "e"});
    clickRow(pane->fDetailView, linesOf(pane->fDetailView), 1);
    EXPECT_EQ(pane->fNoteNumber, b);
    EXPECT_STREQ(notes->getNote(a)->getText().text(), "tap\xE9"
                                                      "e");
    EXPECT_EQ(text(pane), "seconde");
}

// A second note asked for while the window is open turns the open window to it: a second
// window would hold its own copy of the first note's text, and the later close would write
// the older one over what was typed.
TEST_F(NotesWindow, ANoteAskedForWhileTheWindowIsOpenTurnsThatWindowKeepingTheTypedText)
{
    const int32_t a = anchor(5, kPostitArticleKind, 120);
    const int32_t b = anchor(5, kPostitArticleKind, 348);
    NotePane* pane = openOn(5, a);
    ASSERT_NE(pane, nullptr);
    pane->fNoteTextBox->setText(AString("tap\xE9 dans la fen\xEAtre"));
    // The post-it callback of the article pane asks for the other note.
    notes->getCallback()->setDocument(5, kPostitArticleKind);
    notes->getCallback()->editNote(b);
    drain();
    ASSERT_EQ(windows().size(), 1u);
    EXPECT_EQ(last(), pane);
    EXPECT_EQ(pane->fNoteNumber, b);
    EXPECT_STREQ(notes->getNote(a)->getText().text(), "tap\xE9 dans la fen\xEAtre");
    command(pane, NotePane::kCloseButton);
    EXPECT_TRUE(windows().empty());
    EXPECT_NE(readBytes(file()).find("tap\xE9 dans la fen\xEAtre"), std::string::npos);
}

// The window the reader minimised comes back when a post-it is added or asked for: the
// new post-it's text is there to type, not behind a button of the task bar.
TEST_F(NotesWindow, AMinimisedWindowIsRestoredForTheNoteAskedFor)
{
    const int32_t a = anchor(5, kPostitArticleKind, 120);
    NotePane* pane = openOn(5, a);
    ASSERT_NE(pane, nullptr);
    ShowWindow(pane->getHwnd(), SW_MINIMIZE);
    drain();
    ASSERT_TRUE(pane->isIconic());
    const int32_t b = anchor(5, kPostitArticleKind, 348);
    ASSERT_EQ(last(), pane);
    EXPECT_FALSE(pane->isIconic());
    EXPECT_TRUE(IsWindowVisible(pane->getHwnd()));
    EXPECT_EQ(pane->fNoteNumber, b);
}

// A note deleted from the window while another document is on screen leaves its own
// document: the article shown has none of it, whether the window opened on that article
// without a post-it of its own (statistics entry 0, the window's document number until
// then) or on one of the same number (entry 4 beside article 4). The document shown
// keeps its own post-its and marks.
TEST_F(NotesWindow, ANoteDeletedWhileAnotherDocumentIsShownLeavesItsOwnDocument)
{
    const struct
    {
        int32_t shown;     // the article on screen
        bool shownHasNote; // it carries a post-it of its own
        int32_t entry;     // the statistics entry whose note is deleted
    } cases[] = {{3, false, 0}, {4, true, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const int32_t own = c.shownHasNote ? anchor(c.shown, kPostitArticleKind, 80) : -1;
        const int32_t other = anchor(c.entry, kPostitPxrKind, 80);
        closeWindows();
        frame()->openDocument(c.shown, 0);
        drain();
        frame()->doToolCommand(5, 2);
        drain();
        NotePane* pane = last();
        ASSERT_NE(pane, nullptr);
        // The entry's row chosen in the list of annotated documents.
        pane->saveNoteText();
        pane->fDocRef = c.entry;
        pane->fDocKind = kPostitPxrKind;
        pane->fNoteNumber = -1;
        pane->updateNoteList();
        ASSERT_EQ(pane->fNoteNumber, other);

        command(pane, NotePane::kDeleteButton);
        EXPECT_EQ(notes->getNote(other), nullptr);
        EXPECT_FALSE(notes->hasNote(c.entry, kPostitPxrKind)) << "the anchor goes with its note";
        EXPECT_FALSE(notes->findNote(c.entry, kPostitPxrKind)->gotoNote(other));
        if (c.shownHasNote) {
            EXPECT_NE(notes->getNote(own), nullptr);
            EXPECT_TRUE(notes->findNote(c.shown, kPostitArticleKind)->gotoNote(own));
            EXPECT_TRUE(articlePane()->textObject()->model()->annotations()->gotoNote(own));
        }
        closeWindows();
        notes->removeEmptyLists();
    }
    EXPECT_EQ(notes->documentCount(), 1) << "article 4 and its post-it alone";
}

TEST_F(NotesWindow, DeletingChoosesTheNoteInTheDeletedOnesPlace)
{
    const int32_t a = anchor(5, kPostitArticleKind, 120);
    const int32_t b = anchor(5, kPostitArticleKind, 120);
    const int32_t c = anchor(5, kPostitArticleKind, 348);
    NotePane* pane = openOn(5, b);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->fNoteNumber, b);

    // The last of two at a position: the position's other note, so typing reaches it.
    command(pane, NotePane::kDeleteButton);
    EXPECT_EQ(notes->getNote(b), nullptr);
    EXPECT_EQ(pane->fNoteNumber, a);
    pane->fNoteTextBox->setText(AString("garde"));
    pane->saveNoteText();
    EXPECT_STREQ(notes->getNote(a)->getText().text(), "garde");

    // The only note of the last position: the note of the new last position.
    pane->selectNoteByIndex(1);
    ASSERT_EQ(pane->fNoteNumber, c);
    command(pane, NotePane::kDeleteButton);
    EXPECT_EQ(pane->fNoteNumber, a);

    // The document's last post-it: it leaves the list, and nothing is current.
    command(pane, NotePane::kDeleteButton);
    EXPECT_EQ(pane->fNoteNumber, -1);
    EXPECT_EQ(pane->fDocRef, -1);
    EXPECT_EQ(notes->documentCount(), 0);
    EXPECT_FALSE(notes->hasNote(5, kPostitArticleKind));
    EXPECT_EQ(pane->commandStatus(NotePane::kDeleteButton, nullptr), 2);
    EXPECT_EQ(pane->commandStatus(NotePane::kGotoButton, nullptr), 2);
    EXPECT_EQ(pane->commandStatus(NotePane::kTextBox, nullptr), 2);
    EXPECT_FALSE(pane->fNoteTextBox->isVisible());
    EXPECT_EQ(pane->commandStatus(NotePane::kExportButton, nullptr), 2);
    EXPECT_FALSE(pane->getItem(NotePane::kDocumentScope)->isVisible());
    EXPECT_EQ(pane->commandStatus(NotePane::kCloseButton, nullptr), 1);
}

// The only note of a position followed by others: the note now at its entry, the first of
// the next position, becomes current and the box shows its text.
TEST_F(NotesWindow, DeletingTheOnlyNoteOfAPositionChoosesTheNextPositionsFirst)
{
    const int32_t a = anchor(5, kPostitArticleKind, 120);
    const int32_t b = anchor(5, kPostitArticleKind, 348);
    const int32_t c = anchor(5, kPostitArticleKind, 348);
    anchor(5, kPostitArticleKind, 500);
    notes->getNote(b)->setText("suivante");
    NotePane* pane = openOn(5, a);
    ASSERT_NE(pane, nullptr);
    command(pane, NotePane::kDeleteButton);
    EXPECT_EQ(notes->getNote(a), nullptr);
    EXPECT_EQ(pane->fNoteNumber, b);
    EXPECT_NE(pane->fNoteNumber, c);
    EXPECT_EQ(text(pane), "suivante");
    EXPECT_EQ(pane->fDocRef, 5);
}

TEST_F(NotesWindow, TheListFoldsAndTheNotePanelTakesItsRoom)
{
    anchor(3, kPostitArticleKind, 10);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->fListPanelWidth, 246);
    EXPECT_EQ(pane->fListStripWidth, 26);
    const int32_t left = pane->fNotePanel->getResizeFrame()[0].fValue;
    const int32_t width = pane->fNotePanel->getVisibleSize().h;
    command(pane, NotePane::kFoldButton);
    pane->setDisplayMode(1);
    EXPECT_EQ(pane->fNotePanel->getResizeFrame()[0].fValue, left - 220) << "moved once";
    EXPECT_EQ(pane->fNotePanel->getVisibleSize().h, width + 220);
    EXPECT_FALSE(pane->fListPanel->isVisible());
    EXPECT_TRUE(pane->fListStrip->isVisible());
    snapshot("notes_window_folded");
    command(pane, NotePane::kUnfoldButton);
    EXPECT_EQ(pane->fNotePanel->getResizeFrame()[0].fValue, left);
    EXPECT_TRUE(pane->fListPanel->isVisible());
    EXPECT_FALSE(pane->fStripBackground->isVisible());
    snapshot("notes_window_unfolded");
}

// The pictures of the note panel cover their places, folded or not: the two sides of the
// frame behind the text box were pictures one pixel high, drawn as two dashes above it.
TEST_F(NotesWindow, ThePanelsPicturesCoverTheirPlaces)
{
    anchor(3, kPostitArticleKind, 10);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    AWindowDisplayLock lock(pane, nullptr);
    auto covered = [&](const char* mode) {
        SCOPED_TRACE(mode);
        int images = 0;
        ADisplayChildList children(pane->fNotePanel, false);
        AComponentIterator it(children);
        for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next()) {
            auto* image = objectCast<AStaticImage>(c);
            if (!image || !image->getPicture())
                continue;
            ++images;
            const APoint cell = (*image->getPicture())->getCellSize();
            const APoint place = image->getVisibleSize();
            SCOPED_TRACE(testing::Message()
                         << "picture " << (*image->getPicture())->getSpec().getResourceName().number());
            EXPECT_GE(cell.h, place.h);
            EXPECT_GE(cell.v, place.v);
        }
        EXPECT_EQ(images, 2) << "the frame's two sides";
    };
    covered("unfolded");
    command(pane, NotePane::kFoldButton);
    covered("folded");
}

TEST_F(NotesWindow, AtteindreOpensTheDocumentAtTheAnchorWithTheTextKept)
{
    const int32_t id = anchor(5, kPostitArticleKind, 120);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    pane->fNoteTextBox->setText(AString("avant d'y aller"));
    command(pane, NotePane::kGotoButton);
    EXPECT_TRUE(windows().empty());
    EXPECT_EQ(frame()->getAppState()->getDocNo(), 5);
    EXPECT_STREQ(notes->getNote(id)->getText().text(), "avant d'y aller");

    // A PXR entry's post-it opens the entry, not the article of that number.
    anchor(1, kPostitPxrKind, 30);
    pane = last();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->fDocKind, kPostitPxrKind);
    command(pane, NotePane::kGotoButton);
    EXPECT_TRUE(windows().empty());
    AppState* opened = frame()->getAppState();
    EXPECT_EQ(opened->getDocNo(), 1);
    ASSERT_NE(opened->getDocState(), nullptr);
    EXPECT_EQ(opened->getDocState()->fDocType, 9);
}

// A post-it far down an article that is longer than its view: ATTEINDRE brings the place
// of the post-it into view, from another screen and from the same article shown at its top.
TEST_F(NotesWindow, AtteindreScrollsTheArticleToThePostit)
{
    auto* article = objectCast<DocJqcfPane>(dock()->fDocJqcfPane);
    ASSERT_NE(article, nullptr);
    // The first article of the sample whose end lies below its view.
    int32_t doc = -1;
    int32_t at = -1;
    for (int32_t d = 0; d < 60 && doc < 0; ++d) {
        frame()->openDocument(d, 0);
        drain();
        AAppTextObject* text = article->textObject();
        ADocModel* model = text ? text->model() : nullptr;
        if (!model || frame()->getAppState()->getDocNo() != d)
            continue;
        const int32_t end = model->modelLength() - 10;
        if (end > text->visibleRange().end + 200) {
            doc = d;
            at = end;
        }
    }
    ASSERT_GE(doc, 0) << "an article longer than its view";
    for (const bool fromHome : {true, false}) {
        SCOPED_TRACE(fromHome ? "from the home screen" : "from the article's top");
        if (fromHome)
            frame()->doToolCommand(0, 0);
        else
            frame()->openDocument(doc, 0);
        drain();
        const int32_t id = anchor(doc, kPostitArticleKind, at);
        NotePane* pane = last();
        ASSERT_NE(pane, nullptr);
        command(pane, NotePane::kGotoButton);
        drain();
        EXPECT_EQ(frame()->getAppState()->getDocNo(), doc);
        const ARange shown = article->textObject()->visibleRange();
        EXPECT_LE(shown.start, at);
        EXPECT_GE(shown.end, at);
        notes->deleteNote(doc, doc, kPostitArticleKind, id);
    }
}

// A post-it is kept where the model holds its word; a closed part above it shows the word
// earlier in the text. ATTEINDRE brings the word itself into view, in an article and in a
// country-statistics entry, and a post-it inside the closed part goes to the part's title.
TEST_F(NotesWindow, AtteindreFindsThePostitBelowAClosedPart)
{
    DocJqcfPane* article = articlePane();
    DocPxrPane* entry = entryPane();
    ASSERT_NE(article, nullptr);
    ASSERT_NE(entry, nullptr);
    std::string source = "Intro\n{XMedias#";
    for (int i = 0; i < 150; ++i)
        source += "ligne cachee " + std::to_string(i) + "\n";
    source += "}\n";
    for (int i = 0; i < 60; ++i)
        source += "ligne " + std::to_string(i) + "\n";
    source += "le mot vise\n";
    for (int i = 0; i < 60; ++i)
        source += "suite " + std::to_string(i) + "\n";
    const auto word = static_cast<int32_t>(source.find("mot vise"));
    const auto hidden = static_cast<int32_t>(source.find("cachee 120"));
    struct Case
    {
        const char* name;
        int16_t kind;
        int32_t doc;
        int32_t key;
    };
    const Case cases[] = {{"article", kPostitArticleKind, 5, word},
                          {"entry", kPostitPxrKind, 0, word},
                          {"inside the closed part", kPostitArticleKind, 5, hidden}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool pxr = c.kind == kPostitPxrKind;
        if (pxr)
            frame()->openPxrDocument(c.doc, 0);
        else
            frame()->openDocument(c.doc, 0);
        drain();
        AAppTextObject* shown = pxr ? entry->textObject() : article->textObject();
        ASSERT_NE(shown, nullptr);
        auto* reader = new AStringReader(source.c_str(), static_cast<int32_t>(source.size()));
        auto* model = new AOutlineModel(new AOutlineParser(reader), new AFragParser('/'), nullptr);
        shown->setModel(model);
        model->collapseAll(0);
        (pxr ? static_cast<SearchPane*>(entry) : article)->showNotes(c.doc);
        const int32_t place = model->keyToPosition(c.key);
        ASSERT_LT(place + shown->visibleRange().end, c.key) << "the key is far below where it shows";
        const int32_t id = anchor(c.doc, c.kind, c.key);
        NotePane* pane = last();
        ASSERT_NE(pane, nullptr);
        command(pane, NotePane::kGotoButton);
        EXPECT_TRUE(windows().empty());
        ASSERT_EQ(shown->model(), model) << "the same text, not read again";
        const ARange seen = shown->visibleRange();
        EXPECT_LE(seen.start, place);
        EXPECT_GT(seen.end, place);
        notes->deleteNote(-1, c.doc, c.kind, id);
        notes->removeEmptyLists();
    }
}

// The notes tool on a web page: the page's number names its entry in the online documents,
// not an article, so the window offers no article to annotate (the note typed went to the
// article of that number, the first page shown making it the first article).
TEST_F(NotesWindow, TheNotesToolOnAWebPageOffersNoArticle)
{
    closeWindows();
    app->openUrlPane("https://127.0.0.1/annuaire.htm", 0, 1, 0);
    drain();
    AppState* state = frame()->getAppState();
    ASSERT_NE(state, nullptr);
    ASSERT_NE(state->fDocState, nullptr);
    ASSERT_EQ(state->fDocState->fDocType, 8);
    const int32_t page = state->getDocNo();
    ASSERT_GE(page, 0) << "the page has its entry";
    // Another article annotated: the window opens, on the notes there are.
    const int32_t other = page + 1;
    ASSERT_GE(anchor(other, kPostitArticleKind, 7), 0);
    closeWindows();
    frame()->doToolCommand(5, 2);
    drain();
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr) << "the window opens";
    EXPECT_NE(pane->fDocRef, page) << "the window offers article " << page << " for the page's note";
}

TEST_F(NotesWindow, NotesGoOutAndComeBackThroughTheFileDialogs)
{
    const int32_t id = anchor(5, kPostitArticleKind, 120);
    anchor(2, kPostitArticleKind, 7);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    pane->setDocument(5, kPostitArticleKind, id);

    vqtest::TempDir dir;
    const std::string one = dir.path() + "/une.not";
    dir.write("une.not", "ancien contenu\n");
    vqtest::answerNextFileDialog(vqtest::windowsPath(one));
    command(pane, NotePane::kExportButton);
    EXPECT_EQ(vqtest::shownFileDialogs().back().title, "Export de la note dans ...");
    EXPECT_EQ(vqtest::shownFileDialogs().back().fileName, "mes_notes.not");
    const std::vector<std::string> exported = lines(readBytes(one));
    ASSERT_EQ(exported.size(), 10u);
    EXPECT_EQ(exported[4], std::to_string(id));
    EXPECT_EQ(exported[9], "0");

    // All the notes: both documents, under their own numbers.
    const std::string all = dir.path() + "/toutes.not";
    command(pane, NotePane::kAllScope);
    vqtest::answerNextFileDialog(vqtest::windowsPath(all));
    command(pane, NotePane::kExportButton);
    EXPECT_EQ(vqtest::shownFileDialogs().back().title, "Export des notes dans ...");
    const std::vector<std::string> everything = lines(readBytes(all));
    ASSERT_GE(everything.size(), 2u);
    EXPECT_EQ(everything[1], "2");
    command(pane, NotePane::kDocumentScope);

    // Importing it adds the post-it again at the same place, under a new number.
    const std::string before = readBytes(one);
    vqtest::answerNextFileDialog(vqtest::windowsPath(one));
    command(pane, NotePane::kImportButton);
    EXPECT_EQ(vqtest::shownFileDialogs().back().title, "Import des notes ...");
    EXPECT_EQ(notes->findNote(5, kPostitArticleKind)->noteCount(), 2);
    EXPECT_EQ(readBytes(one), before);
    EXPECT_EQ(pane->fDocRef, 2) << "the list's first document is current again";

    // Something else than a notes file: the message, nothing merged.
    const std::string other = dir.path() + "/autre.not";
    dir.write("autre.not", "DOSSIERS:13.0:13\n0\n-1\n0\n");
    const size_t boxes = vqtest::shownMessageBoxes().size();
    vqtest::answerNextFileDialog(vqtest::windowsPath(other));
    vqtest::answerNextMessageBox(1);
    command(pane, NotePane::kImportButton);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(vqtest::shownMessageBoxes().back().text, "Impossible d'importer les notes " + other);
    EXPECT_EQ(vqtest::shownMessageBoxes().back().type, 0x30u);
    EXPECT_EQ(notes->findNote(5, kPostitArticleKind)->noteCount(), 2);
    EXPECT_EQ(notes->documentCount(), 2);
}

// The text typed into the box is the note's as soon as it is exported or notes are
// imported: EXPORTER, which takes no focus from the box, wrote the note as it was before
// the typing, and the import then showed another note over the text never stored.
TEST_F(NotesWindow, TheTypedTextGoesIntoTheExportAndOutlivesAnImport)
{
    const int32_t id = anchor(5, kPostitArticleKind, 120);
    NotePane* pane = last();
    ASSERT_NE(pane, nullptr);
    pane->setDocument(5, kPostitArticleKind, id);
    vqtest::TempDir dir;
    const std::string one = dir.path() + "/une.not";

    typeNote(pane, {"for\xEAt"});
    ASSERT_EQ(app->getTarget(), static_cast<AComponent*>(pane->fNoteTextBox));
    vqtest::answerNextFileDialog(vqtest::windowsPath(one));
    command(pane, NotePane::kExportButton);
    const std::string exported = readBytes(one);
    EXPECT_NE(exported.find("for\xEAt"), std::string::npos) << exported;
    EXPECT_EQ(exported.find("Nouvelle note"), std::string::npos) << exported;

    typeNote(pane, {"ch\xE2teau"});
    vqtest::answerNextFileDialog(vqtest::windowsPath(one));
    command(pane, NotePane::kImportButton);
    EXPECT_STREQ(notes->getNote(id)->getText().text(), "ch\xE2teau");
}

TEST(NoteExportName, TheFirstFreeNameAfterTheNumberedOnes)
{
    vqtest::TempDir dir;
    dir.write("mes_notes.not", "");
    dir.write("mes_notes1.not", "");
    const APath folder(vqtest::windowsPath(dir.path()).c_str());
    EXPECT_STREQ(NotePane::suggestedExportPath(folder).name().text(), "mes_notes2.not");
}

} // namespace
