// The dictionary window on the sample: opened by the tool command with its word list and
// the first word's entry, one window for every request, the word the type-ahead search
// chose looked up through the dictionary library, and a new window once it was closed.
#include "panes_support.h"

#include <string>

#include "app/application/media/dictionarydll.h"
#include "app/data/rows/appclassVQ_rows_dataset.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "panes/dico/DicoPane.h"
#include "platform/testing/testing.h"
#include "support/failing_disk.h"

namespace {

class DictionaryWindow : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_NE(gDictionaryDll, nullptr);
        ASSERT_EQ(gDictionaryDll->fInitialised, 1);
    }
    DicoPane* pane() const { return objectCast<DicoPane>(frame()->fDictionaryWindow); }
    static std::string shownText(ARendererView* view)
    {
        ARenderer* r = view->getRendererLayer()->getRenderer();
        if (!r || !r->model())
            return "";
        return r->model()->getText(ARange{0, r->model()->sourceLength()}).text();
    }
    int32_t selectedRow() const
    {
        return pane()->fWordListView->getRendererLayer()->getRenderer()->firstSelectedItem();
    }
};

TEST_F(DictionaryWindow, TheToolCommandOpensTheWordListOnItsFirstWord)
{
    frame()->doToolCommand(3, 3);
    drain();
    DicoPane* dico = pane();
    ASSERT_NE(dico, nullptr);
    ASSERT_NE(dico->fWordFeeder, nullptr);
    // The sample's five headwords, in key order, each row's word after its "#".
    const char* words[] = {"atlas",
                           "chronologie",
                           "encyclop\xE9"
                           "die",
                           "fleuve",
                           "sup\xE9"
                           "rieur",
                           "volcan"};
    ASSERT_EQ(dico->fWordFeeder->count(), 6);
    for (int32_t row = 0; row < 6; ++row)
        EXPECT_STREQ(dico->rowWord(row).text(), words[row]);
    EXPECT_STREQ(dico->fWordField->getText().text(), "");
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_NE(shownText(dico->fTitleView).find("atlas"), std::string::npos) << shownText(dico->fTitleView);
    // The headword's style ("/Z/9") is one the sample's style file gives, not the fallback.
    EXPECT_FALSE(panestest::drawsInFallbackFont(dico->fTitleView, 'Z' - 'A', 9));
    EXPECT_NE(shownText(dico->fEntryView).find("cartes"), std::string::npos) << shownText(dico->fEntryView);
    EXPECT_TRUE(IsWindowVisible(dico->getHwnd()));
    snapshot("dictionary_window");
}

TEST_F(DictionaryWindow, TheWordLookedUpIsTheOneTheListChose)
{
    const struct
    {
        const char* given;
        int32_t row;
        const char* title;
        const char* definition;
    } cases[] = {
        {"volcan", 5, "volcan", "Relief"},
        {"vol", 5, "volcan", "Relief"},
        {"chrono", 1, "chronologie", "dates"},
        // The entity of the library's answer shows as its character.
        {"sup\xE9rieur", 4, "sup\xE9rieur", "note > entre"},
    };
    frame()->showDictionary("");
    drain();
    DicoPane* first = pane();
    ASSERT_NE(first, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        frame()->showDictionary(c.given);
        drain();
        ASSERT_EQ(pane(), first);
        EXPECT_STREQ(first->fWordField->getText().text(), c.given);
        EXPECT_EQ(selectedRow(), c.row);
        EXPECT_NE(shownText(first->fTitleView).find(c.title), std::string::npos)
            << shownText(first->fTitleView);
        EXPECT_NE(shownText(first->fEntryView).find(c.definition), std::string::npos)
            << shownText(first->fEntryView);
    }
    // A word no headword begins with: the word of the row the search chose is looked up,
    // never the text given.
    frame()->showDictionary("fromage");
    drain();
    const AString chosen = first->rowWord(selectedRow());
    ASSERT_GT(chosen.length(), 0u);
    EXPECT_EQ(shownText(first->fTitleView).find("fromage"), std::string::npos);
    EXPECT_NE(shownText(first->fTitleView).find(chosen.text()), std::string::npos) << chosen.text();
}

TEST_F(DictionaryWindow, AClosedWindowIsForgottenAndTheNextRequestMakesANewOne)
{
    frame()->showDictionary("atlas");
    drain();
    DicoPane* first = pane();
    ASSERT_NE(first, nullptr);
    HWND closed = first->getHwnd();
    ACommand* closing = first->tryClose();
    EXPECT_EQ(frame()->fDictionaryWindow, nullptr);
    frame()->doCommand(closing);
    drain();
    EXPECT_FALSE(IsWindow(closed));
    frame()->showDictionary("fleuve");
    drain();
    ASSERT_NE(pane(), nullptr);
    EXPECT_NE(pane()->fWordBase, nullptr);
    EXPECT_EQ(selectedRow(), 3);
    EXPECT_NE(shownText(pane()->fTitleView).find("fleuve"), std::string::npos);
}

// A word clicked for real in the list is looked up once: once the reader has asked for
// another word, the focus leaving the list and coming back is no second click on it.
TEST_F(DictionaryWindow, AWordClickedIsLookedUpOnceWhateverTheFocusDoes)
{
    frame()->showDictionary("atlas");
    drain();
    DicoPane* dico = pane();
    ASSERT_NE(dico, nullptr);
    auto* list = dynamic_cast<ALineList*>(dico->fWordListView->getRendererLayer()->getRenderer());
    ASSERT_NE(list, nullptr);
    ASSERT_STREQ(dico->rowWord(3).text(), "fleuve");
    clickRow(dico->fWordListView, list, 3);
    EXPECT_NE(shownText(dico->fTitleView).find("fleuve"), std::string::npos) << shownText(dico->fTitleView);
    EXPECT_EQ(list->hitKind(), 0) << "the click is taken";

    frame()->showDictionary("chrono");
    drain();
    ASSERT_NE(shownText(dico->fTitleView).find("chronologie"), std::string::npos);
    focusAwayAndBack(dico->fWordListView, dico->fWordField);
    focusAwayAndBack(dico->fWordListView);
    EXPECT_EQ(shownText(dico->fTitleView).find("fleuve"), std::string::npos)
        << "no second look-up of the word";
    EXPECT_NE(shownText(dico->fTitleView).find("chronologie"), std::string::npos)
        << shownText(dico->fTitleView);
}

TEST_F(DictionaryWindow, CtrlASelectsTheWholeWordOfTheField)
{
    frame()->showDictionary("fleuve");
    drain();
    ASSERT_NE(pane(), nullptr);
    AEditBox* field = pane()->fWordField;
    const ARect r = field->getLocalBounds();
    clickAt(field, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The caret at the end, nothing selected; then Ctrl+A as a person presses it.
    vqtest::pressKey(VK_END);
    drain();
    ASSERT_EQ(field->getSelection(), std::make_pair(6, 6));
    vqtest::pressKey('A', false, true);
    drain();
    EXPECT_EQ(field->getSelection(), std::make_pair(0, 6));
}

// Without the mouse, a definition longer than its box is read as the article's text is:
// Tab from the word list reaches it, its keys page and scroll it, Shift+Tab goes back.
// No key reached it.
TEST_F(DictionaryWindow, TheKeysTabToTheDefinitionAndScrollThroughIt)
{
    frame()->showDictionary("fleuve");
    drain();
    DicoPane* dico = pane();
    ASSERT_NE(dico, nullptr);
    dico->showEntry(panestest::longText("Un sens du mot, sur une ligne \xE0 lui, le sens", 80).c_str());
    drain();
    auto* entry = dynamic_cast<ALineLayout*>(dico->fEntryView->getRendererLayer()->getRenderer());
    ASSERT_NE(entry, nullptr);

    dico->fWordField->becomeTarget(true);
    drain();
    for (int tabs = 0; tabs < 2; ++tabs)
        vqtest::pressKey(VK_TAB);
    drain();
    ASSERT_EQ(gApp->getTarget(), dico->fEntryView) << "Tab from the field, then from the list";

    expectPagedByTheKeys(entry);
    // The arrows move the text's caret, as in the article: past the last line shown, Down
    // brings the next one in.
    int downs = 0;
    while (entry->getTopOffset() == 0 && downs < 200) {
        vqtest::pressKey(VK_DOWN);
        drain();
        ++downs;
    }
    EXPECT_GT(entry->getTopOffset(), 0) << downs << " presses of Down";
    vqtest::pressKey(VK_TAB, true);
    drain();
    EXPECT_EQ(gApp->getTarget(), dico->fWordListView) << "Shift+Tab back to the list";
}

// The reader's temporary folder on a full disk as a word is looked up: the library's answer
// goes through a file there, which the disk refused. The window kept the last entry and
// said nothing, the person left to think the word had none. Now one box says why, in the
// reader's words; nothing cut is left, and once there is room the word shows.
class DictionaryOnAFullDisk : public DictionaryWindow
{
protected:
    void SetUp() override
    {
        if (!vqtest::underFailingDisk())
            return;
        fProgramsWorld = true;
        DictionaryWindow::SetUp();
    }
    void TearDown() override
    {
        if (!vqtest::underFailingDisk())
            return;
        vqtest::stopFailingReads();
        DictionaryWindow::TearDown();
    }
};

TEST_F(DictionaryOnAFullDisk, AWordWhoseAnswerTheDiskRefusesIsToldOnce)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    frame()->showDictionary("atlas");
    drain();
    DicoPane* dico = pane();
    ASSERT_NE(dico, nullptr);
    ASSERT_NE(shownText(dico->fEntryView).find("cartes"), std::string::npos) << shownText(dico->fEntryView);
    ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    const std::string temp = home.privateFolder();
    vqtest::fillDiskAtCall(temp, "*", 1, home.home() + "/counter");
    act([&] { frame()->showDictionary("volcan"); });
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << told();
    EXPECT_NE(boxes[0].text.find("dictionnaire dans son dossier temporaire : le disque est plein"),
              std::string::npos)
        << told();
    EXPECT_FALSE(fLoopEnded) << told();
    EXPECT_FALSE(app->isQuitting()) << told();
    EXPECT_EQ(shownText(dico->fEntryView).find("Relief"), std::string::npos) << shownText(dico->fEntryView);
    vqtest::stopFailingReads();
    vqtest::resetDisplayRecords();
    act([&] { frame()->showDictionary("volcan"); });
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    EXPECT_NE(shownText(dico->fEntryView).find("Relief"), std::string::npos) << shownText(dico->fEntryView);
}

} // namespace
