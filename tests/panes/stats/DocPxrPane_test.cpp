// A country-statistics entry of the sample shown in the document area: its laid-out
// document with the saved search's words lit, its title line above and its tool bar
// below, the hit and highlight buttons, the text-size limits, the empty entry, and the
// preferences reaching the pane only while it is attached.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/appclass.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_nav.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "framework/components/fitems.h"
#include "panes/author/AuteurWin.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaWin.h"
#include "panes/panes_support.h"
#include "panes/stats/DocPxrPane.h"
#include "panes/stats/DockBottomPxrPane.h"
#include "panes/stats/DockTopPxrPane.h"
#include "platform/testing/testing.h"

namespace {

class PxrDocument : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        fPane = objectCast<DocPxrPane>(dock()->fDocPxrPane);
        fTop = objectCast<DockTopPxrPane>(dock()->fDockTopPxrPane);
        fBar = objectCast<DockBottomPxrPane>(dock()->fDockBottomPxrPane);
        ASSERT_NE(fPane, nullptr);
        ASSERT_NE(fTop, nullptr);
        ASSERT_NE(fBar, nullptr);
    }
    // An entry of the search screen as a result list opens it, with the saved search's
    // words when given.
    AppState* showEntry(int32_t entry, std::initializer_list<const char*> words = {})
    {
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        left->fMode = 6;
        auto* docState = new ADocState(0);
        docState->fDocType = DocPxrPane::kPxrDocType;
        auto* state =
            new AppState(kScreenModeRech, 2, docState, left, new ARightPaneState(0, -1), nullptr, -1);
        state->setDocNo(entry);
        if (words.size() > 0)
            state->setSearchState(savedSearch(words));
        frame()->pushState(state, 1, 1);
        drain();
        // The history may keep an equal state in place of the one pushed.
        return frame()->getAppState();
    }
    static std::string plainText(ARenderer* text)
    {
        ADocModel* model = text ? text->model() : nullptr;
        if (!model)
            return "";
        return model->getText(ARange{0, model->sourceLength()}).text();
    }
    int16_t status(int16_t command) { return fBar->commandStatus(command, nullptr); }

    DocPxrPane* fPane = nullptr;
    DockTopPxrPane* fTop = nullptr;
    DockBottomPxrPane* fBar = nullptr;
};

TEST_F(PxrDocument, AnEntryOpensWithItsTitleLineAndToolBar)
{
    frame()->openPxrDocument(1, 0);
    drain();
    AppState* state = frame()->getAppState();
    ASSERT_EQ(state->getDocNo(), 1);
    for (VQPane* pane :
         {static_cast<VQPane*>(fPane), static_cast<VQPane*>(fTop), static_cast<VQPane*>(fBar)}) {
        EXPECT_TRUE(pane->isActive());
        EXPECT_TRUE(pane->isShown());
    }
    EXPECT_FALSE(dock()->fDocJqcfPane->isShown());
    // The container of the web and timeline panes is in use, none of its panes shown: it lies
    // over the entry, whose text still takes the clicks.
    auto* container = dynamic_cast<VQPane*>(frame()->fDocPanes[2]);
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->isShown());
    const ARect entry = windowFrame(fPane);
    const APoint middle((entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2);
    ADisplayComponent* hit = frame()->hitTest(middle, nullptr, false);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == fPane || hit->findAncestor(DocPxrPane::staticClassInfo()) == fPane)
        << hit->classInfo()->fName;
    const std::string text = plainText(fPane->getTextRenderer());
    EXPECT_NE(text.find("82,5 millions d'habitants"), std::string::npos) << text;
    EXPECT_NE(plainText(fTop->textObject()).find("Allemagne, population en 2003"), std::string::npos);
    EXPECT_EQ(state->getUserInfo(2072), 1);
    EXPECT_EQ(frame()->fActiveDocPane, fPane);
    EXPECT_TRUE(frame()->isDocumentShown());
    // Without a search the hit buttons hide; the title line takes no clicks.
    EXPECT_FALSE(fPane->hasHits());
    EXPECT_EQ(status(DockBottomPxrPane::kHighlight), 2);
    EXPECT_FALSE(fBar->fHitGroup->isShown());
    EXPECT_EQ(fTop->commandStatus(DockTopPxrPane::kTitleView, nullptr), 2);
    for (int16_t command : std::initializer_list<int16_t>{
             DockBottomPxrPane::kAddToFolder, DockBottomPxrPane::kAddNote, DockBottomPxrPane::kSmallerFont,
             DockBottomPxrPane::kLargerFont, DockBottomPxrPane::kFindInText, DockBottomPxrPane::kDictionary})
        EXPECT_EQ(status(command), 1) << command;
    snapshot("pxr_document_entry");

    // Opening the entry shown only scrolls it: no new state.
    frame()->openPxrDocument(1, 0);
    drain();
    EXPECT_EQ(frame()->getAppState(), state);
}

// Without the mouse, Tab reaches the entry's text as it reaches the article's, and the keys
// page through a text longer than its box. No key reached it.
TEST_F(PxrDocument, TabReachesTheEntrysTextAndTheKeysPageThroughIt)
{
    frame()->openPxrDocument(1, 0);
    drain();
    int tabs = 0;
    while (app->getTarget() != fPane->fView && tabs < 40) {
        vqtest::pressKey(VK_TAB);
        drain();
        ++tabs;
    }
    ASSERT_EQ(app->getTarget(), fPane->fView) << "after " << tabs << " presses of Tab";
    auto* text = dynamic_cast<ALineLayout*>(fPane->getTextRenderer());
    ASSERT_NE(text, nullptr);
    // The sample's entries fit their box: a longer text stands in for a long entry.
    text->setModelFromText(panestest::longText("Une ligne du tableau des chiffres du pays, la", 200).c_str(),
                           nullptr);
    text->prepare();
    drain();
    expectPagedByTheKeys(text);
}

TEST_F(PxrDocument, AnAuthorLinkOpensTheAuthorWindowFromTheEntry)
{
    frame()->openPxrDocument(1, 0);
    drain();
    fPane->followLinkText("A:1");
    drain();
    ASSERT_NE(frame()->fAuthorWindow, nullptr);
    auto* author = objectCast<AuteurWin>(frame()->fAuthorWindow);
    ASSERT_NE(author, nullptr);
    EXPECT_EQ(author->fFromDoc, 1);
}

// A "G" link names a document from its third character: a media document opens in a
// media window with the start value after ':', another document as a new linked state of
// its own display kind, and the entry already shown does nothing.
TEST_F(PxrDocument, ADocumentLinkOpensAMediaAnArticleOrNothing)
{
    frame()->openPxrDocument(1, 0);
    drain();
    AppState* shown = frame()->getAppState();
    ASSERT_EQ(shown->getDocNo(), 1);
    const int16_t history = frame()->getHistoryCount();

    fPane->followLinkText("G:1");
    drain();
    EXPECT_EQ(frame()->getAppState(), shown);
    EXPECT_EQ(frame()->getHistoryCount(), history);

    const int32_t picture = firstPicture();
    ASSERT_GE(picture, 0);
    app->fCurrentMediaWindow = nullptr;
    fPane->followLinkText(("G:" + std::to_string(picture) + ":3").c_str());
    drain();
    auto* media = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
    ASSERT_NE(media, nullptr);
    ASSERT_NE(media->fMediaPane, nullptr);
    // The window's title is its document's, though a statistics entry is on the frame.
    const std::string title = app->getDataManager()->getDocTableTitle(picture).text();
    EXPECT_NE(title, "");
    EXPECT_EQ(std::string(media->fMediaPane->getDocTitle().text()), title);
    EXPECT_EQ(frame()->getAppState(), shown);

    int32_t article = 2;
    while (app->isMediaDoc(article))
        ++article;
    const int16_t kind = app->docDisplayKind(article, DocPxrPane::kPxrDocType);
    fPane->followLinkText(("G:" + std::to_string(article)).c_str());
    drain();
    AppState* opened = frame()->getAppState();
    ASSERT_NE(opened, shown);
    EXPECT_EQ(opened->getDocNo(), article);
    EXPECT_EQ(opened->fLink, 1);
    ASSERT_NE(opened->fDocState, nullptr);
    EXPECT_EQ(opened->fDocState->fDocType, kind);
    // The search screen and its left pane stay.
    EXPECT_EQ(opened->fScreenMode, shown->fScreenMode);
}

// A link of the entry as a click on it follows it: a page command ("P", its target from the
// third character) opens an HTML page state, a date ("C", right after the letter) the
// chronology of the entry shown, a target after ">" and ":" is followed as a target alone,
// and a link of no kind does nothing.
TEST_F(PxrDocument, TheEntrysLinksOpenAPageTheChronologyOrNothing)
{
    const struct
    {
        const char* link;
        int16_t docType; // of the state pushed; -1 for none
        int32_t date;    // of the chronology state
        const char* page;
    } cases[] = {
        {"P:pxr_accueil", 1, 0, "shtml=pxr_accueil"},
        {"C1850", 7, 1850, ""},
        {"C:1850", 7, 0, ""},
        {">x:C1850", -1, 0, ""},
        {">C1850", -1, 0, ""},
        {"Q5", -1, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        frame()->openPxrDocument(1, 0);
        drain();
        AppState* shown = frame()->getAppState();
        ASSERT_EQ(shown->getDocNo(), 1);
        ASSERT_EQ(shown->fDocState->fDocType, DocPxrPane::kPxrDocType);
        fPane->followLinkText(c.link);
        drain();
        AppState* now = frame()->getAppState();
        if (c.docType < 0) {
            EXPECT_EQ(now, shown);
            continue;
        }
        ASSERT_NE(now, shown);
        ASSERT_NE(now->fDocState, nullptr);
        EXPECT_EQ(now->fDocState->fDocType, c.docType);
        if (*c.page)
            EXPECT_STREQ(now->getUserText(FSVal).text(), c.page);
        if (c.docType == 7) {
            EXPECT_EQ(now->getDocNo(), 1);
            EXPECT_EQ(now->fDocState->fDate, c.date);
        }
    }
    // After ">" and ":" an author's number is a target as it is alone.
    frame()->openPxrDocument(1, 0);
    drain();
    fPane->followLinkText(">x:A:1");
    drain();
    EXPECT_NE(frame()->fAuthorWindow, nullptr);
}

TEST_F(PxrDocument, AnEntryOfNoNumberShowsNothingAndIsTemporary)
{
    showEntry(-1);
    AppState* state = frame()->getAppState();
    state->fTemporaire = 0;
    fPane->refresh();
    EXPECT_EQ(fPane->getTextRenderer()->model(), nullptr);
    EXPECT_EQ(state->fTemporaire, 1);
    EXPECT_EQ(plainText(fTop->textObject()), "");
    EXPECT_EQ(status(DockBottomPxrPane::kAddToFolder), 2);
    EXPECT_EQ(status(DockBottomPxrPane::kAddNote), 2);
    EXPECT_EQ(status(DockBottomPxrPane::kFindInText), 1);
}

// The search's words are lit and the hit buttons step through them; the highlight button
// flips the lighting and keeps it in the document state, and the next entry's own state
// decides its lighting, which the button then shows: one press puts it out.
TEST_F(PxrDocument, TheSearchWordsAreLitAndSteppedThrough)
{
    AppState* state = showEntry(0, {"population"});
    ASSERT_TRUE(fPane->hasHits());
    EXPECT_EQ(status(DockBottomPxrPane::kHighlight), 5);
    EXPECT_TRUE(fBar->fHitGroup->isShown());
    // The entry is short: every hit is in view, none to step to, and a step beeps.
    EXPECT_EQ(fPane->getTextRenderer()->model()->hiliteSet()->hitCount(), 3);
    EXPECT_EQ(status(DockBottomPxrPane::kNextHit), 2);
    EXPECT_EQ(status(DockBottomPxrPane::kPreviousHit), 2);
    ARenderer* text = fPane->getTextRenderer();
    EXPECT_EQ(text->fLayoutValues[0], 3);
    snapshot("pxr_document_hits");

    vqtest::resetDisplayRecords();
    fBar->doMenuCommand(DockBottomPxrPane::kNextHit, nullptr);
    EXPECT_EQ(vqtest::beeps().size(), 1u);

    for (int16_t off : {1, 0}) {
        fBar->doMenuCommand(DockBottomPxrPane::kHighlight, nullptr);
        EXPECT_EQ(fBar->fHighlightOff, off);
        EXPECT_EQ(state->fDocState->getUserInfo(DockBottomPxrPane::kHighlightOffKey, -1), off);
        EXPECT_EQ(text->fLayoutValues[0], off ? -1 : 3);
        EXPECT_EQ(text->fLayoutValues[1], off ? -1 : 21);
        EXPECT_EQ(status(DockBottomPxrPane::kHighlight), off ? 1 : 5);
    }
    fBar->doMenuCommand(DockBottomPxrPane::kHighlight, nullptr);
    ASSERT_EQ(fBar->fHighlightOff, 1);
    showEntry(2, {"population"});
    AppState* next = frame()->getAppState();
    EXPECT_EQ(text->fLayoutValues[0], 3);
    EXPECT_EQ(status(DockBottomPxrPane::kHighlight), 5);
    fBar->doMenuCommand(DockBottomPxrPane::kHighlight, nullptr);
    EXPECT_EQ(next->fDocState->getUserInfo(DockBottomPxrPane::kHighlightOffKey, -1), 1);
    EXPECT_EQ(text->fLayoutValues[0], -1);

    // A search whose words are not in the entry leaves the buttons hidden.
    showEntry(4, {"population"});
    EXPECT_FALSE(fPane->hasHits());
    EXPECT_EQ(status(DockBottomPxrPane::kHighlight), 2);
    EXPECT_FALSE(fBar->fHitGroup->isShown());
}

// Without "FONT_DELTA_SIZE" the text steps two sizes either way and beeps past them; the
// buttons stay enabled. The reader's large size already uses the steps up.
TEST_F(PxrDocument, TheTextSizeStopsAtItsLimits)
{
    showEntry(0);
    ASSERT_EQ(fPane->fMaxSizeStep, 2);
    ASSERT_EQ(fPane->fSizeStep, 0);
    vqtest::resetDisplayRecords();
    for (int i = 0; i < 3; ++i)
        fBar->doMenuCommand(DockBottomPxrPane::kLargerFont, nullptr);
    EXPECT_EQ(fPane->fSizeStep, 2);
    EXPECT_FALSE(fPane->canEnlargeText());
    EXPECT_EQ(vqtest::beeps().size(), 1u);
    EXPECT_EQ(status(DockBottomPxrPane::kLargerFont), 1);
    for (int i = 0; i < 5; ++i)
        fBar->doMenuCommand(DockBottomPxrPane::kSmallerFont, nullptr);
    EXPECT_EQ(fPane->fSizeStep, -2);
    EXPECT_FALSE(fPane->canShrinkText());
    EXPECT_EQ(vqtest::beeps().size(), 2u);

    AVQSettingsFile* settings = app->fSettings;
    ASSERT_NE(settings, nullptr);
    settings->set(1001, 2003);
    settings->notifyListeners();
    EXPECT_EQ(fPane->fSizeStep, 2);
    fPane->changeTextSize(1);
    EXPECT_EQ(vqtest::beeps().size(), 3u);
    settings->set(1001, 2002);
    settings->notifyListeners();
    EXPECT_EQ(fPane->fSizeStep, 0);
}

// The media preference reaches the pane at once, shown or hidden: without media the
// entry's outline is to be shown closed.
TEST_F(PxrDocument, TheMediaPreferenceReachesThePaneShownOrHidden)
{
    showEntry(0);
    AVQSettingsFile* settings = app->fSettings;
    ASSERT_NE(settings, nullptr);
    for (int16_t visible : {1, 0}) {
        SCOPED_TRACE(visible);
        fPane->setVisible(visible);
        settings->set(1005, 0);
        settings->notifyListeners();
        EXPECT_EQ(fPane->fWithoutMedia, 1);
        settings->set(1005, 1);
        settings->notifyListeners();
        EXPECT_EQ(fPane->fWithoutMedia, 0);
    }
}

// The pane takes its preferences listener out of the settings file when it is detached:
// the file outlives the pane.
TEST_F(PxrDocument, ADetachedPaneHearsNoMorePreferences)
{
    AVQSettingsFile* settings = app->fSettings;
    ASSERT_NE(settings, nullptr);
    APxrSettingsListener* listener = fPane->fSettingsListener;
    ASSERT_NE(listener, nullptr);
    auto registered = [&](AVQSettingsListener* wanted) {
        for (Pix p = settings->fListeners.first(); p; settings->fListeners.next(p))
            if (settings->fListeners.contents(p) == wanted)
                return true;
        return false;
    };
    ASSERT_TRUE(registered(listener));
    const int32_t count = settings->fListeners.count();
    // The pane's template goes as a whole; a notice after it must reach no freed pane.
    AComponent* root = fPane->getParent();
    deleteObject(root);
    fPane = nullptr;
    EXPECT_FALSE(registered(listener));
    EXPECT_EQ(settings->fListeners.count(), count - 1);
    EXPECT_EQ(dock()->fDocPxrPane, nullptr);
    EXPECT_EQ(frame()->fDocPanes[1], nullptr);
    settings->set(1001, 2003);
    settings->notifyListeners();
    settings->set(1001, 2002);
}

} // namespace
