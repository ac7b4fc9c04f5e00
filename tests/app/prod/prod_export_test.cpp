// The export of the article a view shows, through its export source, to plain text: the
// document's title before the text, the text as shown or re-made with every section
// opened or closed, and the reader's post-it notes after it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/appclassVQ_export.h"
#include "app/data/windows/appclassVQ_print.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/frame/statepane.h"
#include "app/notes/Postit.h"
#include "document/export/gexport.h"
#include "document/lines/glines.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/files/fextras.h"
#include "framework/printing/fprintprofiles.h"
#include "fw_window_support.h"
#include "prod_support.h"

namespace {

// A heading shown open with its body, holding a closed sub-item.
const std::string kArticle = "Intro\n{XTitre#corps\n{cSous#cache\n}fin\n}dernier\n";

class ArticleExport : public prodtest::SampleTest
{
protected:
    void SetUp() override
    {
        start();
        if (HasFatalFailure())
            return;
        window = new fwtest::TestWindow(app, 300, 120);
        view = initObject(new AStandardView(window->view, 0, AResizeRect(ARect(0, 0, 300, 120))));
        ARenderer* text = app->createTextObject(view, nullptr, 3);
        auto* reader = new AStringReader(kArticle.c_str(), static_cast<int32_t>(kArticle.size()));
        model = new AOutlineModel(new AOutlineParser(reader), new AFragParser('/'), nullptr);
        text->setModel(model);
        frame = objectCast<Frame1>(loadComponent(app, "Frame1Fixed", 0));
        ASSERT_NE(frame, nullptr);
        app->fFrame = frame;
        AppState* state = frame->buildAppState(0, 0, 0, 0, 0, 0, kScreenModeRech);
        state->setDocNo(kDoc);
        frame->pushState(state, 1, 1);
        source = new AArticleExportSource(&profile);
        view->getRendererLayer()->setExportSource(source);
        for (int32_t key : {5, 6, 7, 8, 9})
            profile.set(key, 0);
    }
    void TearDown() override
    {
        if (app)
            app->fFrame = nullptr;
        if (frame) {
            AWindow* w = frame;
            deleteObject(w);
        }
        delete window;
        SampleTest::TearDown();
    }

    std::string exported()
    {
        auto* sink = new AStringSink();
        ARefCounted::addRef(sink);
        try {
            APlainTextWriter writer(sink, source);
            writer.exportAll();
        } catch (const AError& e) {
            ADD_FAILURE() << e.className() << " " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
        }
        std::string out = sink->getText().text();
        ARefCounted::release(sink);
        return out;
    }
    void addNote(const char* text) { apptest::addNote(app, kDoc, text); }

    static constexpr int32_t kDoc = 2;
    fwtest::TestWindow* window = nullptr;
    AStandardView* view = nullptr;
    AOutlineModel* model = nullptr;
    Frame1* frame = nullptr;
    AArticleExportSource* source = nullptr;
    ALongSettings profile;
};

TEST_F(ArticleExport, TheTitleComesFirstAndTheTextAsShownOrRemade)
{
    const std::string title = manager->getDocTitle(kDoc).text();
    ASSERT_FALSE(title.empty());
    addNote("Ma note 1/2");

    // As shown: the open heading's body, not the closed sub-item; no notes after it.
    profile.set(5, 1);
    profile.set(7, 1);
    const std::string shown = exported();
    EXPECT_LT(shown.find(title), shown.find("Intro")) << shown;
    EXPECT_NE(shown.find("corps"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("cache"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Ma note"), std::string::npos) << shown;

    // Re-made with every section open, then every section closed; the notes after the text.
    profile.set(5, 0);
    profile.set(8, 1);
    const std::string opened = exported();
    EXPECT_LT(opened.find(title), opened.find("Intro")) << opened;
    EXPECT_NE(opened.find("cache"), std::string::npos) << opened;
    EXPECT_NE(opened.find("Note 1 : Ma note 1/2"), std::string::npos) << opened;
    EXPECT_LT(opened.find("dernier"), opened.find("Note 1 : Ma note 1/2")) << opened;

    profile.set(8, 0);
    const std::string closed = exported();
    EXPECT_EQ(closed.find("corps"), std::string::npos) << closed;
    EXPECT_EQ(closed.find("cache"), std::string::npos) << closed;
    EXPECT_NE(closed.find("dernier"), std::string::npos) << closed;
    // The screen's model is not changed.
    EXPECT_FALSE(model->isKeyShown(static_cast<int32_t>(kArticle.find("cache"))));
    EXPECT_TRUE(model->isKeyShown(static_cast<int32_t>(kArticle.find("corps"))));
}

TEST_F(ArticleExport, RemadeTextTakesTheSizeStepAndThePartsTheApplicationsSheet)
{
    AExportContext main;
    source->makeContext(main);
    ASSERT_NE(main.fStyleSheet, nullptr);
    ARenderer* renderer = view->getRendererLayer()->getRenderer();
    EXPECT_NE(main.fStyleSheet, renderer->styleSheet()) << "a copy of the view's sheet";
    EXPECT_NE(main.fModel, static_cast<ADocModel*>(model));

    profile.set(5, 1);
    AExportContext asShown;
    source->makeContext(asShown);
    EXPECT_EQ(asShown.fStyleSheet, renderer->styleSheet());
    EXPECT_EQ(asShown.fModel, static_cast<ADocModel*>(model));

    AExportContext title;
    source->leadingPart(title, 0, ARange{0, 0}, asShown);
    EXPECT_EQ(title.fStyleSheet, app->fStyleSheets->getStyleSheet(2));
    ASSERT_NE(title.fModel, nullptr);
    AExportContext none;
    source->leadingPart(none, 1, ARange{0, 0}, asShown);
    EXPECT_EQ(none.fModel, nullptr) << "no summary when exporting as shown";
    EXPECT_EQ(source->trailingModel(0, ARange{0, 0}), nullptr) << "no notes when exporting as shown";
}

// The re-made text's sizes: two points smaller, the sheet's own sizes, two points larger,
// or the sizes shown; the view's sheet is made larger first, so that its own sizes differ
// from those shown.
TEST_F(ArticleExport, TheRemadeTextSizesFollowTheSizeSetting)
{
    ARenderer* renderer = view->getRendererLayer()->getRenderer();
    auto* shown = new AStyleSheet(*renderer->styleSheet());
    ARefCounted::addRef(shown);
    shown->changeSizes(2);
    renderer->setStyleSheet(shown);
    ARefCounted::release(shown);
    ASSERT_FALSE(shown->fFonts.empty());
    bool moved = false;
    for (const auto& [key, font] : shown->fFonts)
        moved = moved || font->fFont.getSpec().size != font->fRange.baseSize;
    ASSERT_TRUE(moved) << "no font of the sheet is away from its own size";

    auto clamp = [](int32_t size, const AFontSizeRange& range) {
        return size < range.minSize ? range.minSize : size > range.maxSize ? range.maxSize : size;
    };
    for (int32_t setting : {0, 1, 2, 7}) {
        SCOPED_TRACE(setting);
        profile.set(9, setting);
        AExportContext main;
        source->makeContext(main);
        ASSERT_NE(main.fStyleSheet, nullptr);
        ASSERT_NE(main.fStyleSheet, shown);
        for (const auto& [key, font] : shown->fFonts) {
            const int32_t size = font->fFont.getSpec().size;
            const AFontSizeRange& range = font->fRange;
            const int32_t expected = setting == 0   ? clamp(size - 2, range)
                                     : setting == 1 ? range.baseSize
                                     : setting == 2 ? clamp(size + 2, range)
                                                    : size;
            ASSERT_NE(main.fStyleSheet->fFonts.count(key), 0u) << key;
            EXPECT_EQ(main.fStyleSheet->fFonts.at(key)->fFont.getSpec().size, expected) << key;
            EXPECT_EQ(font->fFont.getSpec().size, size) << "the view's sheet is left alone";
        }
    }
}

// Notes asked for, but the document has none: nothing follows the text.
TEST_F(ArticleExport, ADocumentWithoutNotesEndsWithItsText)
{
    profile.set(7, 1);
    EXPECT_EQ(source->trailingModel(0, ARange{0, 0}), nullptr);
    const std::string text = exported();
    const size_t last = text.find("dernier");
    ASSERT_NE(last, std::string::npos) << text;
    EXPECT_EQ(text.find_first_not_of("\r\n", last + std::strlen("dernier")), std::string::npos) << text;
}

// The calls in the text and the notes after it agree: the call the text shows first is
// "Note 1" of the list, whichever note was written first or has gone since.
TEST_F(ArticleExport, EachNoteCallShowsTheNumberItsNoteHasAfterTheText)
{
    const size_t later = kArticle.find("dernier");
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, size_t>> notes; // in the order written
        const char* gone;                                  // deleted afterwards
        std::vector<const char*> listed;                   // as numbered after the text
    };
    const std::vector<Case> cases = {
        {"the later place written first", {{"tard", later}, {"tot", 3}}, nullptr, {"tot", "tard"}},
        {"the first written deleted", {{"efface", 3}, {"reste", later}}, "efface", {"reste"}},
    };
    profile.set(7, 1);
    profile.set(8, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->loadNotes();
        AAnnotationList* list = app->fNotes->findNote(kDoc, 0);
        while (list->gotoOrdinal(0))
            app->fNotes->deleteNote(-1, kDoc, 0, list->currentNoteId());
        for (const auto& [text, position] : c.notes)
            apptest::addNote(app, kDoc, text, static_cast<int32_t>(position));
        // Each note made reads the store again.
        list = app->fNotes->findNote(kDoc, 0);
        if (c.gone)
            for (int32_t i = 0; list->gotoOrdinal(i); ++i)
                if (APostitNote* note = app->fNotes->getNote(list->currentNoteId());
                    note && note->getText() == AString(c.gone)) {
                    app->fNotes->deleteNote(-1, kDoc, 0, note->getNumber());
                    break;
                }
        model->setAnnotations(list);
        const std::string text = exported();
        size_t from = text.find("Int");
        if (from == std::string::npos) {
            ADD_FAILURE() << text;
            continue;
        }
        for (size_t i = 0; i < c.listed.size(); ++i) {
            const std::string number = std::to_string(i + 1);
            const size_t call = text.find("(" + number + ")", from);
            if (call == std::string::npos) {
                ADD_FAILURE() << "no call " << number << "\n" << text;
                break;
            }
            EXPECT_EQ(text.find("(", from), call) << "no other call before it\n" << text;
            from = call + 1;
            EXPECT_NE(text.find("Note " + number + " : " + c.listed[i]), std::string::npos) << text;
        }
        const std::string beyond = "(" + std::to_string(c.listed.size() + 1) + ")";
        EXPECT_EQ(text.find(beyond), std::string::npos) << text;
        EXPECT_LT(from, text.find("Note 1 : ")) << "the calls come before the notes\n" << text;
    }
}

// Before its print and export dialogs open, the frame tells them what the document offers:
// a selection, a summary, the reader's note; an addition the document cannot give is
// switched off for the export.
TEST_F(ArticleExport, TheFrameTellsTheDialogsWhatTheDocumentOffers)
{
    ADocRecord record;
    const int16_t summary = frame->getCurrentDocRecord(record).fRoomFlags.has(9);
    AExportProfile* exported = frame->getExportProfile();
    ASSERT_EQ(frame->getExportProfile(), exported) << "made once";
    exported->set(6, 1);
    exported->set(7, 1);
    // No printing layer here: no dialog, but the profile is set.
    EXPECT_EQ(frame->openExportDialog(view), gNoChangeCommand);
    EXPECT_EQ(exported->get(1), 0) << "nothing selected";
    EXPECT_EQ(exported->get(2), summary);
    EXPECT_EQ(exported->get(6), summary != 0 ? 1 : 0);
    EXPECT_EQ(exported->get(3), 0);
    EXPECT_EQ(exported->get(7), 0) << "no note to add";

    addNote("Ma note");
    model->setSelectionRange(ARange{0, 5}, 0);
    APrintProfile* printed = frame->getPrintProfile();
    EXPECT_EQ(frame->findPrintProfile(view), printed);
    EXPECT_EQ(frame->printComponent(9, view), gNoChangeCommand) << "a kind that runs nothing";
    EXPECT_EQ(printed->get(1), 1);
    EXPECT_EQ(printed->get(2), summary);
    EXPECT_EQ(printed->get(3), 1);
    // A component that shows no document is left alone.
    printed->set(1, 7);
    EXPECT_EQ(frame->printComponent(9, window->view), gNoChangeCommand);
    EXPECT_EQ(frame->openExportDialog(window->view), gNoChangeCommand);
    EXPECT_EQ(printed->get(1), 7);
    // No target of any kind: nothing to do.
    EXPECT_EQ(frame->print(1), gNoChangeCommand);
    EXPECT_EQ(frame->exportDocument(), gNoChangeCommand);
    EXPECT_EQ(frame->exportResultList(), gNoChangeCommand);

    // With the note there, the export offers it; without a current state the document
    // offers nothing, and both additions are switched off.
    exported->set(7, 1);
    frame->openExportDialog(view);
    EXPECT_EQ(exported->get(3), 1);
    EXPECT_EQ(exported->get(7), 1) << "the reader's choice stands while there is a note";
    frame->deleteHistories();
    for (int32_t key : {2, 3, 6, 7})
        exported->set(key, 1);
    frame->openExportDialog(view);
    for (int32_t key : {2, 3, 6, 7})
        EXPECT_EQ(exported->get(key), 0) << key;
    EXPECT_EQ(frame->printComponent(9, view), gNoChangeCommand);
    EXPECT_EQ(printed->get(2), 0);
    EXPECT_EQ(printed->get(3), 0);
}

} // namespace

namespace {

// The text a printed part's body holds.
std::string bodyText(ARenderItem* pages)
{
    if (!pages || !pages->fBody || !pages->fBody->model())
        return "<none>";
    ADocModel* body = pages->fBody->model();
    AString text;
    body->exportRange(ARange{0, body->modelLength()}, text, 1);
    return text.text();
}

} // namespace

// Printing the article gives its view a page layout whose parts follow the print choices
// and what the document offers: the selection alone, or the article (its sections opened
// or closed on a copy) followed by the reader's notes; a summary the article pane does not
// show is left out. The printed margin is 58 whatever the screen's.
TEST_F(ArticleExport, ThePrintedPartsFollowTheChoicesAndWhatTheDocumentOffers)
{
    addNote("Ma note 1/2 {b}");
    model->setSelectionRange(ARange{0, 5}, 0);
    auto* lines = dynamic_cast<ALineLayout*>(view->getRendererLayer()->getRenderer());
    ASSERT_NE(lines, nullptr);
    lines->setMargin(7);
    APrintProfile* printed = frame->getPrintProfile();
    EXPECT_EQ(frame->printComponent(9, view), gNoChangeCommand);
    auto* pages = dynamic_cast<AHistoryListRenderer*>(view->getRendererLayer()->renderItem());
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->getSettings(), printed);
    EXPECT_EQ(pages->fMargins.top, 30);
    EXPECT_EQ(pages->fMargins.bottom, 30);
    ARenderer* content = view->getRendererLayer()->getRenderer();

    struct Case
    {
        const char* what;
        int32_t selectionOnly, summary, notes, open;
        std::vector<const char*> parts; // a word each part holds
        const char* absent;             // a word the article part lacks
    };
    const Case cases[] = {
        // Without the export writers (the printing layer's) the selection's shown text.
        {"the selection alone, whatever else is asked", 1, 1, 1, 1, {"Intro"}, "dernier"},
        {"the article opened, then the notes", 0, 0, 1, 1, {"cache", "Ma note 1/2 {b}"}, nullptr},
        {"the article closed, no notes", 0, 0, 0, 0, {"dernier"}, "corps"},
        {"no summary shown: the article first", 0, 1, 0, 1, {"cache"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printed->set(5, c.selectionOnly);
        printed->set(6, c.summary);
        printed->set(2, c.summary);
        printed->set(7, c.notes);
        printed->set(8, c.open);
        printed->set(9, 1);
        for (int16_t part = 0; part < static_cast<int16_t>(c.parts.size()); ++part) {
            ASSERT_TRUE(pages->prepareBody(part, content)) << part;
            const std::string text = bodyText(pages);
            EXPECT_NE(text.find(c.parts[part]), std::string::npos) << part << ": " << text;
            if (part == 0 && c.absent)
                EXPECT_EQ(text.find(c.absent), std::string::npos) << text;
            if (c.selectionOnly)
                EXPECT_EQ(text.find("Titre"), std::string::npos) << text;
        }
        EXPECT_FALSE(pages->prepareBody(static_cast<int16_t>(c.parts.size()), content));
        pages->releaseBody();
    }
    // A selection dropped after the choice was made prints the article, not the whole
    // text as an empty range would export it.
    printed->set(5, 1);
    model->setSelectionRange(ARange{3, 3}, 0);
    ASSERT_TRUE(pages->prepareBody(0, content));
    EXPECT_NE(bodyText(pages).find("cache"), std::string::npos) << bodyText(pages);
    pages->releaseBody();

    // The screen keeps its sections and its margin; the printed copy has 58.
    EXPECT_FALSE(model->isKeyShown(static_cast<int32_t>(kArticle.find("cache"))));
    EXPECT_EQ(lines->margin(), 7);
    ARenderer* copy = pages->cloneRenderer(content);
    ARefCounted::addRef(copy);
    auto* copied = dynamic_cast<ALineLayout*>(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->margin(), 58);
    ARefCounted::release(copy);
    EXPECT_EQ(lines->margin(), 7);
}

namespace {

// The article pane as the frame prints through it: the view of its summary.
class SummaryPane : public AStatePane
{
public:
    explicit SummaryPane(ARendererView* view) : fView(view) {}
    bool isActive() override { return true; }
    bool isShown() override { return true; }
    void setVisible(int16_t) override {}
    void refresh() override {}
    void saveState(APaneState*) override {}
    void saveChildStates(APaneState*) override {}
    void redisplay() override {}
    ARendererView* getSummaryView() override { return fView; }

private:
    ARendererView* fView;
};

} // namespace

// The summary printed at the article's head lists its sections alike: the row the screen
// marks for the section in view prints with no fill behind it (a dark bar with the title
// black on it), and the screen's summary keeps its mark.
TEST_F(ArticleExport, ThePrintedSummaryCarriesNoRowTheScreenMarks)
{
    // The summary is a list of one chosen row, as the article's right dock shows it.
    auto* summaryView = initObject(new AStandardView(window->view, 0, AResizeRect(ARect(0, 0, 300, 120))));
    app->createTextObject(summaryView, nullptr, 3);
    auto* summary = new ALineList(summaryView, ARect(0, 0, 300, 120), nullptr);
    ARefCounted::addRef(summary);
    summaryView->getRendererLayer()->setRenderer(summary);
    const std::string sections = "Intro\n{XTitre#Sous\n}dernier\n";
    auto* reader = new AStringReader(sections.c_str(), static_cast<int32_t>(sections.size()));
    auto* summaryModel = new AOutlineModel(new AOutlineParser(reader), new AFragParser('/'), nullptr);
    summary->setModel(summaryModel);
    // The section in view is the first, the row the list makes current with its model.
    const int32_t marked = 0;
    ASSERT_TRUE(summaryModel->isItemSelected(marked));
    SummaryPane pane(summaryView);
    frame->fActiveDocPane = &pane;
    ASSERT_EQ(summaryRenderer(), summary);

    APrintProfile* printed = frame->getPrintProfile();
    EXPECT_EQ(frame->printComponent(9, view), gNoChangeCommand);
    auto* pages = dynamic_cast<AHistoryListRenderer*>(view->getRendererLayer()->renderItem());
    ASSERT_NE(pages, nullptr);
    // A summary offered and asked for, the whole text, no notes.
    const std::pair<int32_t, int32_t> choices[] = {{2, 1}, {5, 0}, {6, 1}, {7, 0}, {8, 1}, {9, 1}};
    for (const auto& [key, value] : choices)
        printed->set(key, value);
    ARenderer* content = view->getRendererLayer()->getRenderer();
    ASSERT_TRUE(pages->prepareBody(0, content));
    const std::string text = bodyText(pages);
    EXPECT_NE(text.find("Titre"), std::string::npos) << text;
    EXPECT_NE(text.find("Sous"), std::string::npos) << "every section opened: " << text;
    ADocModel* body = pages->fBody->model();
    EXPECT_EQ(body->selectedItemCount(), 0) << "no row of the printed summary is marked";
    EXPECT_TRUE(summaryModel->isItemSelected(marked)) << "the screen's summary keeps its mark";
    ASSERT_TRUE(pages->prepareBody(1, content));
    EXPECT_NE(bodyText(pages).find("dernier"), std::string::npos) << "the article after it";
    pages->releaseBody();
    frame->fActiveDocPane = nullptr;
    ARefCounted::release(summary);
    deleteObject(summaryView);
}

namespace {

// The reader's own text (a note, a selection's shown text) loaded as markup reads back
// whole: the characters the markup takes for codes, escapes and sections are escaped.
TEST(PlainTextMarkup, TheReadersTextReadsBackWhole)
{
    const char* const texts[] = {
        "1/2 de la surface", "/@S1/ pas un style",   "{XTitre#corps}",   "C:\\Mes documents\\",
        "fin de note /",     "\x10\x1F deux octets", "caf\xE9 cr\xE8me", "Note 1 : Ma note 1/2",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ADocModel* model = AExportSource::createModel(plainTextMarkup(text));
        ASSERT_NE(model, nullptr);
        ARefCounted::addRef(model);
        EXPECT_EQ(std::string(model->getText(ARange{0, model->modelLength()}).text()), text);
        AString exported;
        model->exportRange(ARange{0, model->modelLength()}, exported, kExportPlain);
        // The plain-text export ends the model's one line as a paragraph.
        EXPECT_EQ(std::string(exported.text()), std::string(text) + "\r\n")
            << "as the plain-text export writes it";
        ARefCounted::release(model);
    }
}

} // namespace
