// The glossary window on the sample: opened from the tools pop-up with the sample's word list, a
// click on a word showing its heading and definition, the search field's action on the
// row chosen, and lines that name no document showing nothing.
#include "panes_support.h"

#include "document/lines/glines.h"

#include <string>
#include <utility>
#include <vector>

#include "app/lists/sfeeders.h"
#include "document/model/gmodel.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "panes/glossary/GlossairePane.h"
#include "platform/testing/testing.h"

namespace {

class GlossaryWindow : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        // The reader opens it from the tools pop-up, whose entry the sample lists.
        AString entries;
        frame()->getToolMenuText(entries, Frame1::kToolsButton);
        ASSERT_NE(std::string(entries.text()).find("Glossaire#2:13"), std::string::npos) << entries.text();
        ASSERT_EQ(frame()->isToolItemEnabled(Frame1::kToolsButton, 13), 1);
        frame()->doToolCommand(3, 13);
        drain();
        ASSERT_NE(pane(), nullptr);
    }
    GlossairePane* pane() const { return objectCast<GlossairePane>(frame()->fGlossaryWindow); }
    static ARenderer* rendererOf(ARendererView* view) { return view->getRendererLayer()->getRenderer(); }
    static std::string shownText(ARendererView* view)
    {
        ARenderer* r = rendererOf(view);
        if (!r || !r->model())
            return "";
        return r->model()->getText(ARange{0, r->model()->sourceLength()}).text();
    }
    ALineList* list() const { return dynamic_cast<ALineList*>(rendererOf(pane()->fWordList)); }
    // A click on the row's word, heard by the window as the list's action.
    void clickWord(int32_t row)
    {
        ASSERT_NE(list(), nullptr);
        ASSERT_EQ(panestest::clickListRow(list(), row), 3) << "the row's word is a link";
        drain();
    }
};

TEST_F(GlossaryWindow, TheFrameOpensItWithTheWordsAndAClickShowsTheWordsDefinition)
{
    GlossairePane* glossary = pane();
    ASSERT_NE(glossary->fWordFeeder, nullptr);
    ASSERT_EQ(glossary->fWordFeeder->count(), 3);
    const char* words[] = {"Abside", "Bastide", "Drapeau"};
    for (int32_t row = 0; row < 3; ++row) {
        EXPECT_STREQ(glossary->wordOfLine(row).text(), words[row]);
        EXPECT_EQ(glossary->numberOfLine(row), AString(row, "%ld"));
    }
    EXPECT_TRUE(IsWindowVisible(glossary->getHwnd()));
    EXPECT_EQ(glossary->getTitle(), AString("Glossaire Vexillologique"));
    EXPECT_STREQ(glossary->fSearchField->getText().text(), "");
    // The first word comes chosen, its definition beside it.
    EXPECT_EQ(list()->firstSelectedItem(), 0);
    EXPECT_NE(shownText(glossary->fTitleView).find("Abside"), std::string::npos)
        << shownText(glossary->fTitleView);
    EXPECT_NE(shownText(glossary->fDefinitionView).find("Partie d'une \xE9glise"), std::string::npos)
        << shownText(glossary->fDefinitionView);
    // The heading's style ("/Z/9") is one the sample's style file gives: a word drawn in the
    // fallback of a style no sheet names comes out in an underlined Courier.
    EXPECT_FALSE(panestest::drawsInFallbackFont(glossary->fTitleView, 'Z' - 'A', 9));

    clickWord(1);
    EXPECT_NE(shownText(glossary->fTitleView).find("Bastide"), std::string::npos)
        << shownText(glossary->fTitleView);
    EXPECT_NE(shownText(glossary->fDefinitionView)
                  .find("Ville neuve fortifi\xE9"
                        "e"),
              std::string::npos)
        << shownText(glossary->fDefinitionView);
    // A click below the words hits no word: the entry stays.
    const std::string heading = shownText(glossary->fTitleView);
    const std::string definition = shownText(glossary->fDefinitionView);
    const ARect last = list()->itemRect(2);
    list()->mouseClicked(APoint(last.left + 12, last.bottom + 40), 1);
    drain();
    EXPECT_NE(list()->hitKind(), 3);
    EXPECT_EQ(shownText(glossary->fTitleView), heading);
    EXPECT_EQ(shownText(glossary->fDefinitionView), definition);
    // The search field's action looks up the row the click chose.
    clickWord(2);
    EXPECT_NE(shownText(glossary->fTitleView).find("Drapeau"), std::string::npos);
    glossary->showEntry(AString("autre"), AString("0"));
    list()->selectOnly(2);
    ASSERT_EQ(list()->firstSelectedItem(), 2);
    glossary->doMenuCommand(GlossairePane::kSearchField, nullptr);
    EXPECT_NE(shownText(glossary->fTitleView).find("Drapeau"), std::string::npos);
    EXPECT_NE(shownText(glossary->fDefinitionView).find("hiss\xE9"), std::string::npos);
    // Asked again, the frame brings the same window forward.
    frame()->showGlossary();
    drain();
    EXPECT_EQ(pane(), glossary);
    snapshot("glossary_window");
}

// The window opens with its field taking the keys: the letters typed choose the first word
// they begin, case apart, and Return shows that word's entry; letters that begin no word
// leave the row chosen before.
TEST_F(GlossaryWindow, TypedLettersChooseTheirWordAndReturnShowsItsEntry)
{
    GlossairePane* glossary = pane();
    EXPECT_EQ(app->getTarget(), glossary->fSearchField);
    const struct
    {
        const char* typed;
        int32_t row;
    } cases[] = {{"dra", 2}, {"B", 1}, {"bastidez", -1}, {"", -1}, {"ABS", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(glossary->rowOfWord(c.typed), c.row);
    }
    vqtest::typeText("dra");
    drain();
    EXPECT_EQ(list()->firstSelectedItem(), 2);
    vqtest::typeText("zz");
    drain();
    EXPECT_EQ(list()->firstSelectedItem(), 2);
    vqtest::pressKey(VK_RETURN);
    drain();
    EXPECT_NE(shownText(glossary->fTitleView).find("Drapeau"), std::string::npos)
        << shownText(glossary->fTitleView);
}

// Without the mouse, a definition longer than its box: Tab from the list reaches it, and the
// keys page through it as through an article. No key reached it.
TEST_F(GlossaryWindow, TheKeysTabToTheDefinitionAndPageThroughIt)
{
    GlossairePane* glossary = pane();
    ASSERT_EQ(app->getTarget(), glossary->fSearchField);
    glossary->showDefinition(
        panestest::longText("Un sens du mot, sur une ligne \xE0 lui, le sens", 80).c_str());
    drain();
    vqtest::pressKey(VK_TAB);
    drain();
    ASSERT_EQ(app->getTarget(), glossary->fWordList);
    vqtest::pressKey(VK_TAB);
    drain();
    ASSERT_EQ(app->getTarget(), glossary->fDefinitionView);
    expectPagedByTheKeys(dynamic_cast<ALineLayout*>(rendererOf(glossary->fDefinitionView)));
}

TEST_F(GlossaryWindow, LinesThatNameNoDocumentShowNothing)
{
    GlossairePane* glossary = pane();
    glossary->setWordList("Sans num\xE9ro\nLettres:abc|Loin:99\r\nN\xE9gatif:-1\n:0\nDeux:1:2");
    const struct
    {
        int32_t line;
        const char* word;
        const char* number;
        bool shown; // a definition appears
    } cases[] = {
        {0, "Sans num\xE9ro", "", false},
        {1, "Lettres", "abc", false},
        {2, "Loin", "99", false},
        {3, "N\xE9gatif", "-1", false},
        {4, "", "0", true},
        {5, "Deux", "1", true},
        {-1, "", "", false},
        {6, "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_STREQ(glossary->wordOfLine(c.line).text(), c.word);
        EXPECT_STREQ(glossary->numberOfLine(c.line).text(), c.number);
        glossary->showDefinition("");
        glossary->showEntry(glossary->wordOfLine(c.line), glossary->numberOfLine(c.line));
        EXPECT_EQ(shownText(glossary->fDefinitionView).empty(), !c.shown)
            << shownText(glossary->fDefinitionView);
    }
    // The field's action with no line chosen shows nothing, least of all document 0.
    glossary->showDefinition("");
    list()->selectOnly(-2);
    ASSERT_LT(list()->firstSelectedItem(), 0);
    glossary->doMenuCommand(GlossairePane::kSearchField, nullptr);
    EXPECT_EQ(shownText(glossary->fDefinitionView), "");
    // A word is escaped in its row: its link is still its own number.
    glossary->setWordList("Un {mot} #1/2:1");
    clickWord(0);
    EXPECT_NE(shownText(glossary->fDefinitionView).find("Ville neuve"), std::string::npos);
}

TEST_F(GlossaryWindow, TheFieldTakesOneLineOfAtMost128CharactersAndTheWindowIsForgottenAsItCloses)
{
    GlossairePane* glossary = pane();
    glossary->fSearchField->setText(AString(std::string(200, 'a').c_str()));
    EXPECT_EQ(glossary->fSearchField->getMaxLength(), 128);
    // Pasted text comes as one line, cut at the copyright sign, and at most 128 long.
    for (const auto& [pasted, kept] :
         std::vector<std::pair<std::string, std::string>>{{"Drap\teau\r\nbleu \xA9 1999", "Drap eau bleu "},
                                                          {std::string(200, 'b'), std::string(128, 'b')}}) {
        glossary->fSearchField->setText(AString(""));
        panestest::pasteInto(glossary->fSearchField, pasted);
        EXPECT_EQ(glossary->fSearchField->getText().text(), kept);
    }
    HWND closed = glossary->getHwnd();
    ACommand* closing = glossary->tryClose();
    EXPECT_EQ(frame()->fGlossaryWindow, nullptr);
    frame()->doCommand(closing);
    drain();
    EXPECT_FALSE(IsWindow(closed));
    frame()->showGlossary();
    drain();
    ASSERT_NE(pane(), nullptr);
    EXPECT_EQ(pane()->fWordFeeder->count(), 3);
}

// A word clicked for real shows its entry once: the focus leaving the list for the search
// field and coming back is no second click, and leaves the entry shown since.
TEST_F(GlossaryWindow, AWordClickedShowsItsEntryOnceWhateverTheFocusDoes)
{
    GlossairePane* glossary = pane();
    clickRow(glossary->fWordList, list(), 1);
    ASSERT_NE(shownText(glossary->fTitleView).find("Bastide"), std::string::npos)
        << shownText(glossary->fTitleView);
    glossary->showEntry(AString("Drapeau"), AString("2"));
    ASSERT_NE(shownText(glossary->fTitleView).find("Drapeau"), std::string::npos);
    focusAwayAndBack(glossary->fWordList, glossary->fSearchField);
    focusAwayAndBack(glossary->fSearchField, glossary->fWordList);
    EXPECT_NE(shownText(glossary->fTitleView).find("Drapeau"), std::string::npos)
        << shownText(glossary->fTitleView);
}

} // namespace
