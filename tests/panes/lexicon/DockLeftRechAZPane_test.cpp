// The A-to-Z search of the left dock on the sample: the whole alphabetical index listed in
// key order, letters typed into its field bringing the list to the nearest entry, an
// entry's document opened as a new step of the history, and back restoring the field and
// the place in the list without a new search.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/lists/sfeeders.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/lines/glines.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lexicon/DockLeftRechAZPane.h"
#include "panes/lexicon/LR_RechAZ.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::filedUnder;

class AToZSearch : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        pushAToZ();
        fPane = panestest::findBelow<DockLeftRechAZPane>(dock());
        ASSERT_NE(fPane, nullptr);
        fList = fPane->fListPane;
        ASSERT_NE(fList, nullptr);
        ASSERT_NE(fList->fFeeder, nullptr);
    }
    static constexpr int32_t kArticle = 3;

    AppState* current() { return frame()->getAppState(); }
    ALineList* lines() { return dynamic_cast<ALineList*>(fList->renderer()); }
    // A new step on the search screen in A-to-Z mode.
    void pushAToZ()
    {
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        left->fMode = DockLeftRechAZPane::kRechModeAZ;
        auto* state =
            new AppState(kScreenModeRech, 2, new ADocState(0), left, new ARightPaneState(0, -1), nullptr, -1);
        state->setDocNo(kArticle);
        frame()->pushState(state, 1, 1);
        drain();
    }
    // The titles of the rows, from their lines "document TAB type code TAB title".
    std::vector<std::string> rowTitles()
    {
        std::vector<std::string> out;
        for (int32_t row = 0; row < fList->fFeeder->count(); ++row) {
            AString line;
            fList->fFeeder->rawLine(line, row, row, 0);
            const ASplitString fields(line.text(), '\t', 0);
            const std::string title = fields.item(2);
            out.push_back(title.substr(0, title.find('\n')));
        }
        return out;
    }
    void typeIntoField(const std::string& text) { SampleAppTest::typeIntoField(fList->fEntryField, text); }
    void clickRow(int32_t row)
    {
        ASSERT_NE(lines(), nullptr);
        ASSERT_EQ(panestest::clickListRow(lines(), row), 3) << "a row's link";
        drain();
    }

    DockLeftRechAZPane* fPane = nullptr;
    LR_RechAZ* fList = nullptr;
};

TEST_F(AToZSearch, ListsTheWholeIndexInKeyOrderWithAnEmptyField)
{
    EXPECT_TRUE(fPane->isActive());
    EXPECT_TRUE(fPane->isShown());
    EXPECT_STREQ(fList->fEntryField->getText().text(), "");
    EXPECT_EQ(fList->fEntryField->getMaxLength(), 128);
    // Every title of the sample's title base, once each, in French order of their capitals
    // without the leading article.
    JQAbpBase titles(gDocBase, "TITRESABP");
    std::vector<std::string> expected;
    for (int32_t n = 0; n < titles.getDocCount(); ++n) {
        AString title;
        titles.getDocText(title, n);
        expected.push_back(title.text());
    }
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return filedUnder(a) < filedUnder(b);
    });
    expected.erase(std::unique(expected.begin(), expected.end(),
                               [](const std::string& a, const std::string& b) {
                                   return filedUnder(a) == filedUnder(b);
                               }),
                   expected.end());
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(rowTitles(), expected);
    // Each row's link is the document its title names.
    for (int32_t row : {0, 4, fList->fFeeder->count() - 1}) {
        const int32_t doc = atoi(fList->rowLink(row).text());
        EXPECT_EQ(std::string(app->getDataManager()->getDocTitle(doc).text()), rowTitles()[size_t(row)])
            << row;
    }
    // A new search chooses nothing and is a passing step.
    EXPECT_LT(lines()->firstSelectedItem(), 0);
    EXPECT_EQ(current()->fTemporaire, 1);
    // The field's own command does nothing.
    const int16_t steps = frame()->getHistoryCount();
    EXPECT_EQ(fList->doMenuCommand(LR_RechAZ::kEntryField, nullptr), gNoChangeCommand);
    EXPECT_EQ(frame()->getHistoryCount(), steps);
}

// Each row shows its title: the row's markup holds the title after the article's icon, and
// the row drawn on the screen has the title's ink right of the icon column, on the list's
// white.
TEST_F(AToZSearch, EachRowShowsItsTitle)
{
    const std::vector<std::string> titles = rowTitles();
    ALineList* list = lines();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(titles.size(), 3u);
    const HWND hwnd = fList->fListView->findNativeHwnd();
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(titles[size_t(row)]);
        AString line;
        fList->fFeeder->getLineText(line, row, 0);
        const std::string markup = line.text();
        // Every row carries the icon of a dated article (type code 1), so that the rows keep
        // one height whatever the article.
        EXPECT_NE(markup.find("/!5!/"), std::string::npos) << markup;
        EXPECT_NE(markup.find(TheApp::escapeChars(titles[size_t(row)].c_str(), "&<>*[]|").text()),
                  std::string::npos)
            << markup;
        const ARect r = list->itemRect(row);
        ASSERT_GT(r.bottom - r.top, 4);
        const APoint topLeft = fList->fListView->localToWindow(APoint(r.left, r.top));
        const COLORREF background =
            vqtest::clientPixel(hwnd, topLeft.h + (r.right - r.left) - 3, topLeft.v + 2);
        int32_t ink = 0;
        for (int32_t y = topLeft.v + 1; y < topLeft.v + (r.bottom - r.top) - 1; ++y)
            for (int32_t x = topLeft.h + 36; x < topLeft.h + 36 + 60; ++x)
                ink += vqtest::clientPixel(hwnd, x, y) != background;
        EXPECT_GT(ink, 20) << "the row's title is not drawn";
    }
    snapshot("atoz_rows");
}

TEST_F(AToZSearch, TypedLettersBringTheNearestEntryAndBackRestoresThePlace)
{
    const std::vector<std::string> titles = rowTitles();
    // The first entry at or after the typed text, as French order files it.
    auto nearest = [&](const std::string& typed) {
        const std::string key = filedUnder(typed);
        for (size_t i = 0; i < titles.size(); ++i)
            if (filedUnder(titles[i]).compare(0, key.size(), key) >= 0)
                return int32_t(i);
        return int32_t(titles.size()) - 1;
    };
    struct Case
    {
        const char* typed;
    } cases[] = {{"l"}, {"ca"}, {"zzz"}, {"a"}, {"imp"}, {"sei"}, {"\xE9mi"}, {"leo"}};
    for (const Case& c : cases) {
        typeIntoField(c.typed);
        const int32_t row = nearest(c.typed);
        EXPECT_EQ(lines()->firstSelectedItem(), std::min<int32_t>(row, int32_t(titles.size()) - 1))
            << c.typed;
    }

    // A title is found by its first word after the article.
    typeIntoField("impr");
    ASSERT_GE(lines()->firstSelectedItem(), 0);
    EXPECT_EQ(titles[size_t(lines()->firstSelectedItem())], "L'impressionnisme");

    typeIntoField("ca");
    const int32_t row = lines()->firstSelectedItem();
    ASSERT_GE(row, 0);
    const int32_t top = lines()->getTopItem();
    const int32_t doc = atoi(fList->rowLink(row).text());
    ASSERT_NE(doc, kArticle) << "the sample's entry must name another document";
    const int16_t steps = frame()->getHistoryCount();
    clickRow(row);
    // The search step chose nothing and passes: the document's step takes its place.
    ASSERT_EQ(frame()->getHistoryCount(), steps);
    EXPECT_EQ(current()->getDocNo(), doc);
    ASSERT_NE(current()->fLeftState, nullptr);
    EXPECT_EQ(current()->fLeftState->fMode, DockLeftRechAZPane::kRechModeAZ);
    EXPECT_EQ(current()->fTemporaire, 0) << "an entry is chosen";

    // The document already shown is not opened again.
    clickRow(row);
    EXPECT_EQ(frame()->getHistoryCount(), steps);

    // Another text and entry, then back: the earlier text and place, without a search for
    // the text.
    typeIntoField("l");
    const int32_t other = lines()->firstSelectedItem();
    ASSERT_NE(other, row);
    clickRow(other);
    ASSERT_EQ(frame()->getHistoryCount(), steps + 1);
    EXPECT_EQ(current()->getDocNo(), atoi(fList->rowLink(other).text()));
    frame()->goBack(1);
    drain();
    EXPECT_EQ(current()->getDocNo(), doc);
    EXPECT_STREQ(fList->fEntryField->getText().text(), "ca");
    EXPECT_EQ(lines()->firstSelectedItem(), row);
    EXPECT_EQ(lines()->getTopItem(), top);
    EXPECT_EQ(fList->fSelection, row);

    // Entering the A-to-Z search anew clears the field and the choice.
    pushAToZ();
    EXPECT_STREQ(fList->fEntryField->getText().text(), "");
    EXPECT_LT(lines()->firstSelectedItem(), 0);

    typeIntoField("ca");
    ASSERT_EQ(lines()->firstSelectedItem(), row);
    clickRow(row);
    ASSERT_EQ(current()->getDocNo(), doc);
    // A statistics entry or an online page of that number is another document: its row
    // opens the article over it, then is the document shown.
    for (int16_t type : {9, 8}) {
        SCOPED_TRACE(type);
        AppState* other = current();
        other->fDocState->fDocType = type;
        const int16_t before = frame()->getHistoryCount();
        clickRow(row);
        ASSERT_NE(current(), other);
        EXPECT_EQ(current()->getDocNo(), doc);
        EXPECT_EQ(ADocState::numberingOf(current()->fDocState->fDocType), 0);
        clickRow(row);
        EXPECT_EQ(frame()->getHistoryCount(), before + 1);
    }
}

// Return in the field opens nothing: the letters only bring an entry, and the keys go on to
// the list, which keeps its choice and opens it at its own Return. With nothing typed since
// the A-to-Z was entered, no entry is chosen: neither Return opens anything.
TEST_F(AToZSearch, TheFieldsReturnGivesTheKeysToTheListWhoseReturnOpensTheEntry)
{
    const std::vector<std::string> titles = rowTitles();
    {
        const int16_t steps = frame()->getHistoryCount();
        ASSERT_EQ(app->getTarget(), static_cast<AComponent*>(fList->fEntryField));
        vqtest::pressKey(VK_RETURN);
        drain();
        EXPECT_EQ(app->getTarget(), static_cast<AComponent*>(fList->fListView));
        vqtest::pressKey(VK_RETURN);
        drain();
        EXPECT_EQ(current()->getDocNo(), kArticle) << "no entry is chosen yet";
        EXPECT_EQ(frame()->getHistoryCount(), steps);
        EXPECT_LT(lines()->firstSelectedItem(), 0);
    }
    struct Case
    {
        const char* typed;
        const char* title;
    } cases[] = {{"sei", "La Seine"}, {"impr", "L'impressionnisme"}, {"vic", "Victor Hugo"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        vqtest::advanceClock(2000); // the field's click of its own, no double click
        typeIntoField(c.typed);
        const int32_t row = lines()->firstSelectedItem();
        ASSERT_GE(row, 0);
        ASSERT_EQ(titles[size_t(row)], c.title);
        const int32_t doc = atoi(fList->rowLink(row).text());
        const int32_t shown = current()->getDocNo();
        const int16_t steps = frame()->getHistoryCount();
        ASSERT_EQ(app->getTarget(), static_cast<AComponent*>(fList->fEntryField));

        vqtest::pressKey(VK_RETURN);
        drain();
        EXPECT_EQ(current()->getDocNo(), shown);
        EXPECT_EQ(frame()->getHistoryCount(), steps);
        EXPECT_EQ(app->getTarget(), static_cast<AComponent*>(fList->fListView));
        EXPECT_EQ(lines()->firstSelectedItem(), row);
        EXPECT_STREQ(fList->fEntryField->getText().text(), c.typed);

        vqtest::pressKey(VK_RETURN);
        drain();
        EXPECT_EQ(current()->getDocNo(), doc);
        ASSERT_NE(current()->fLeftState, nullptr);
        EXPECT_EQ(current()->fLeftState->fMode, DockLeftRechAZPane::kRechModeAZ) << "the index stays";
        EXPECT_STREQ(fList->fEntryField->getText().text(), c.typed);
    }
}

} // namespace

// The list is laid out in its pane, its vertical bar beside it: the rows below the pane's
// edge are reached by the bar, the wheel and End, never drawn past the dock.
TEST_F(AToZSearch, TheListLiesInsideItsPaneBesideItsBar)
{
    const ARect pane = fPane->getBoundsInWindow();
    const ARect view = fList->fListView->getBoundsInWindow();
    EXPECT_GT(view.bottom, view.top);
    EXPECT_LE(view.bottom, pane.bottom);
    EXPECT_GE(view.top, pane.top);
    // The bar's 15 pixels along the right edge.
    EXPECT_LE(view.right, pane.right - 15);
}
