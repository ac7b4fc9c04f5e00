#include "browser/jqMozillaPane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/jqMozillaCallBacks.h"
#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaView.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/files/fextras.h"
#include "framework/windows/fwindow.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/menu_texts.h"
#include "view_support.h"

namespace {

using brtest::BrowserViewTest;

// The page action of the application: it may act on a view and records that it did.
class TestPageAction : public AAlertCallBack
{
public:
    explicit TestPageAction(int16_t can) : fCan(can) {}
    void alert(AMozillaView* view) override { fViews.push_back(view); }
    int16_t canAlert(AMozillaView*) override { return fCan; }
    int16_t fCan;
    std::vector<AMozillaView*> fViews;
};

class BrowserPane : public BrowserViewTest
{
protected:
    void SetUp() override
    {
        BrowserViewTest::SetUp();
        loadComponent(window, "AAppMozillaPane", 1);
        pane = objectCast<ABrowserPane>(window->findById(900, false, nullptr));
        ASSERT_NE(pane, nullptr);
        view = pane->getView();
        ASSERT_NE(view, nullptr);
        pane->show();
        drain();
    }
    void TearDown() override
    {
        delete feature;
        BrowserViewTest::TearDown();
    }
    std::string text(AClusterItem* item) { return item->getText().text(); }
    void load(const char* page)
    {
        view->loadUrl(AString(pageUrl(page).c_str()));
        pump(view);
    }

    ABrowserPane* pane = nullptr;
    AMozillaView* view = nullptr;
    AMozillaFeature* feature = nullptr;
};

TEST_F(BrowserPane, TheTemplateGivesEveryItemAndTheAddressTextReplacesTheEditBox)
{
    ASSERT_TRUE(pane->fAddressEdit && pane->fAddressText && pane->fStatusText && pane->fProgressBar);
    EXPECT_EQ(pane->fFindEdit, nullptr); // the standard bar has no find field
    EXPECT_FALSE(pane->fAddressEdit->isShown());
    EXPECT_EQ(text(pane->fAddressText), ABrowserPane::kHomeAddress);
    EXPECT_EQ(text(pane->fAddressEdit), ABrowserPane::kHomeAddress);
    EXPECT_EQ(text(pane->fStatusText), "Status");
    EXPECT_FALSE(pane->fProgressBar->isShown());
    // The pane shows the home address but loads nothing.
    EXPECT_TRUE(engineOf(view)->fCalls.empty() || engineOf(view)->fCalls.back().rfind("load", 0) != 0);
}

TEST_F(BrowserPane, AddressesStatusAndProgressReachTheItems)
{
    load("page1.html");
    const std::string first = view->getUrl().text();
    EXPECT_EQ(text(pane->fAddressText), first);

    view->updateStatus("Chargement");
    EXPECT_EQ(text(pane->fStatusText), "Chargement");
    view->setLoading(1);
    EXPECT_TRUE(pane->fProgressBar->isShown());
    EXPECT_EQ(pane->fProgressBar->getValue(), 0);
    view->updateProgress(50, 100);
    EXPECT_EQ(pane->fProgressBar->getValue(), 50);
    // The end of the load hides the bar and leaves its value.
    view->setLoading(0);
    EXPECT_FALSE(pane->fProgressBar->isShown());
    EXPECT_EQ(pane->fProgressBar->getValue(), 50);

    // Hidden, the pane still follows the address; status and bar keep their state.
    pane->hide();
    drain();
    view->updateStatus("Ailleurs");
    view->setLoading(1);
    view->updateUrl("http://www.vastoria.example/autre.html");
    EXPECT_EQ(text(pane->fAddressText), "http://www.vastoria.example/autre.html");
    EXPECT_EQ(text(pane->fStatusText), "");
    EXPECT_FALSE(pane->fProgressBar->isShown());
    view->setLoading(0);
}

TEST_F(BrowserPane, TheButtonsFollowTheViewsStateAndDriveIt)
{
    struct Case
    {
        int16_t command;
        bool afterOne, afterTwo, whileLoading;
    };
    // Enabled after one page, after two, and while a load runs (after two pages).
    const Case cases[] = {
        {ABrowserPane::kBackButton, false, true, true},
        {ABrowserPane::kForwardButton, false, false, false},
        {ABrowserPane::kHistoryButton, false, true, true},
        {ABrowserPane::kStopButton, false, false, true},
        {ABrowserPane::kReloadButton, true, true, true},
        {ABrowserPane::kLoadCommand, true, true, true},
        {ABrowserPane::kPageAction, false, false, false},
    };
    auto status = [&](int16_t command) { return pane->commandStatus(command, nullptr) == 1; };
    load("page1.html");
    for (const Case& c : cases)
        EXPECT_EQ(status(c.command), c.afterOne) << c.command;
    load("page2.html");
    for (const Case& c : cases)
        EXPECT_EQ(status(c.command), c.afterTwo) << c.command;
    view->setLoading(1);
    for (const Case& c : cases)
        EXPECT_EQ(status(c.command), c.whileLoading) << c.command;
    view->setLoading(0);

    const std::string second = view->getUrl().text();
    EXPECT_EQ(pane->doMenuCommand(ABrowserPane::kBackButton, nullptr), gNoChangeCommand);
    pump(view);
    EXPECT_NE(std::string(view->getUrl().text()), second);
    EXPECT_TRUE(status(ABrowserPane::kForwardButton));
    pane->doMenuCommand(ABrowserPane::kForwardButton, nullptr);
    pump(view);
    EXPECT_EQ(std::string(view->getUrl().text()), second);
    // Forward at the end of the history does nothing.
    const size_t calls = engineOf(view)->fCalls.size();
    pane->doMenuCommand(ABrowserPane::kForwardButton, nullptr);
    EXPECT_EQ(engineOf(view)->fCalls.size(), calls);

    // The load command loads the address shown.
    pane->fAddressText->setText(AString(pageUrl("page1.html").c_str()));
    pane->doMenuCommand(ABrowserPane::kLoadCommand, nullptr);
    EXPECT_EQ(engineOf(view)->fCalls.back(), "load " + pageUrl("page1.html"));
    pane->doMenuCommand(ABrowserPane::kStopButton, nullptr);
    EXPECT_EQ(engineOf(view)->fCalls.back(), "stop");
    pane->doMenuCommand(ABrowserPane::kReloadButton, nullptr);
    EXPECT_EQ(engineOf(view)->fCalls.back(), "reload");
}

// The print command prints the shown page through the engine, as the view's own print does.
TEST_F(BrowserPane, ThePrintCommandPrintsTheShownPage)
{
    load("page1.html");
    VqRecordingBrowserView* engine = engineOf(view);
    engine->fCalls.clear();
    EXPECT_EQ(pane->commandStatus(ABrowserPane::kPrintCommand, nullptr), 1);
    EXPECT_EQ(pane->doMenuCommand(ABrowserPane::kPrintCommand, nullptr), gNoChangeCommand);
    EXPECT_FALSE(engine->printing());
    EXPECT_EQ(engine->fCalls, std::vector<std::string>{"print " + pageUrl("page1.html")});
}

TEST_F(BrowserPane, ThePageActionIsTheApplicationsWhenItHasOne)
{
    feature = new AMozillaFeature;
    EXPECT_EQ(pane->commandStatus(ABrowserPane::kPageAction, nullptr), 2);
    pane->doMenuCommand(ABrowserPane::kPageAction, nullptr);
    auto* action = new TestPageAction(1);
    feature->setAlertCallBack(action);
    EXPECT_EQ(pane->commandStatus(ABrowserPane::kPageAction, nullptr), 1);
    pane->doMenuCommand(ABrowserPane::kPageAction, nullptr);
    EXPECT_EQ(action->fViews, std::vector<AMozillaView*>{view});
    action->fCan = 0;
    EXPECT_EQ(pane->commandStatus(ABrowserPane::kPageAction, nullptr), 2);
}

TEST_F(BrowserPane, TheTitleIsLeftToTheViewWhichTitlesTheWindow)
{
    load("page2.html");
    EXPECT_EQ(window->getTitle().text(), std::string("Deuxi\xE8me page"));
}

// The history button pops up the view's page history, and a chosen page is loaded; the
// find command seeks the find field's text forward, wrapping, in any case and inside words.
TEST_F(BrowserPane, TheHistoryButtonAndTheFindFieldReachTheView)
{
    load("page1.html");
    const std::string first = view->getUrl().text();
    load("page2.html");
    std::vector<std::string> items;
    vqtest::answerNextMenu([&](HWND, HMENU menu) -> UINT {
        items = vqtest::menuTexts(menu);
        return GetMenuItemID(menu, 0);
    });
    EXPECT_EQ(pane->doMenuCommand(ABrowserPane::kHistoryButton, nullptr), gNoChangeCommand);
    EXPECT_EQ(items.size(), 2u);
    pump(view);
    EXPECT_EQ(std::string(view->getUrl().text()), first);

    // The standard bar has no find field: the command does nothing.
    ASSERT_EQ(pane->fFindEdit, nullptr);
    EXPECT_EQ(pane->doMenuCommand(ABrowserPane::kFindEdit, nullptr), gNoChangeCommand);
    EXPECT_STREQ(view->getSelectedText().text(), "");
    auto* field = initObject(new AEditBox(window, 8055, AResizeRect(ARect(0, 0, 100, 20)), 0, ""));
    pane->fFindEdit = field;
    EXPECT_EQ(pane->commandStatus(ABrowserPane::kFindEdit, nullptr), 1);
    // Each search starts from the last one's selection. The text: "L\x9Cil de l\x92aigle Le
    // c\x9Cur de l\x92oiseau bat vite. Un oiseau-mouche suivant".
    const struct
    {
        const char* asked;
        const char* selected;
    } steps[] = {
        {"OISEAU", "oiseau"}, // any case
        {"un", "Un"},         // forward: nothing before
        {"aigle", "aigle"},   // before the selection: found by wrapping
        {"seau", "seau"},     // inside a word
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.asked);
        field->setText(AString(step.asked));
        EXPECT_EQ(pane->doMenuCommand(ABrowserPane::kFindEdit, nullptr), gNoChangeCommand);
        EXPECT_STREQ(view->getSelectedText().text(), step.selected);
    }
    pane->fFindEdit = nullptr;
    deleteObject(field);
}

} // namespace
