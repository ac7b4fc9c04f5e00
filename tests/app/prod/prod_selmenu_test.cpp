// The menu of selected text, opened by a right-click inside the selection of a text of
// the started sample: its four items and their states, and what each item does with the
// selected words made one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application/shared/app_textobj.h"
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/windows/appclassVQ_selmenu.h"
#include "document/model/gmodel.h"
#include "document/views/gviews.h"
#include "fw_window_support.h"
#include "prod_support.h"

namespace {

// "canal de Suez" is at offsets 3 to 16.
const char kText[] = "Le canal de Suez relie deux mers";

struct Item
{
    std::string text;
    bool enabled;
    bool operator==(const Item& other) const = default;
};

std::vector<std::string> gLookedUp;

class SelectionMenu : public prodtest::SampleTest
{
protected:
    void SetUp() override
    {
        start();
        if (HasFatalFailure())
            return;
        // The start's last steps, with the list of recent searches.
        vqtest::runUntilIdle();
        ASSERT_NE(app->fSearchRequests, nullptr);
        window = new fwtest::TestWindow(app, 300, 120);
        view = initObject(new AStandardView(window->view, 0, AResizeRect(ARect(0, 0, 300, 120))));
        text = app->createTextObject(view, nullptr, 2);
        text->setModelFromText(kText, nullptr);
        text->prepare();
        window->update();
        gLookedUp.clear();
        ASelectionMenuHandler::setDictionaryOpener([](const char* word) { gLookedUp.push_back(word); });
    }
    void TearDown() override
    {
        ASelectionMenuHandler::setDictionaryOpener(nullptr);
        delete window;
        SampleTest::TearDown();
    }

    // Selects the range and right-clicks at the offset; the menu answers the item at the
    // position chosen (-1 dismisses it). Answers the items shown.
    std::vector<Item> rightClick(int32_t from, int32_t to, int32_t at, int chosen)
    {
        text->fModel->setSelectionRange(ARange{from, to}, 0);
        std::vector<Item> items;
        vqtest::answerNextMenu([&](HWND, HMENU menu) -> UINT {
            for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                char label[128] = {};
                GetMenuStringA(menu, i, label, sizeof label, MF_BYPOSITION);
                items.push_back({label, (GetMenuState(menu, i, MF_BYPOSITION) & MF_GRAYED) == 0});
            }
            return chosen < 0 ? 0 : GetMenuItemID(menu, chosen);
        });
        // The text object's answer to a right-click at the offset.
        const APoint point = text->pointOfOffset(at);
        text->contextClick(ALocatedPoint(APoint(point.h + 1, point.v + 4)));
        vqtest::runUntilIdle();
        return items;
    }

    std::vector<std::string> requests() const
    {
        std::vector<std::string> out;
        for (int16_t i = 0; i < 10; ++i)
            if (app->fSearchRequests->get(i).length())
                out.push_back(app->fSearchRequests->get(i).text());
        return out;
    }

    fwtest::TestWindow* window = nullptr;
    ARendererView* view = nullptr;
    AAppTextObject* text = nullptr;
};

TEST_F(SelectionMenu, OffersTheFourItemsWithFindInTextGreyedInTheSecondHandler)
{
    text->fSelectionMenuHandler = app->getSelectionMenuHandler(1);
    EXPECT_EQ(app->getSelectionMenuHandler(1), app->getSelectionMenuHandler(1));
    EXPECT_NE(app->getSelectionMenuHandler(0), app->getSelectionMenuHandler(1));
    // The application keeps the one that offers the search in the text first.
    EXPECT_EQ(app->fSelectionMenus[0], app->getSelectionMenuHandler(1));
    EXPECT_EQ(app->fSelectionMenus[1], app->getSelectionMenuHandler(0));
    const std::vector<Item> offered = rightClick(3, 15, 8, -1);
    EXPECT_EQ(offered, (std::vector<Item>{{"D\xE9"
                                           "finition",
                                           true},
                                          {"Rechercher dans le texte", true},
                                          {"Rechercher dans l' Encyclop\xE9"
                                           "die",
                                           true},
                                          {"Copier", false}}));
    text->fSelectionMenuHandler = app->getSelectionMenuHandler(0);
    const std::vector<Item> greyed = rightClick(3, 15, 8, -1);
    ASSERT_EQ(greyed.size(), 4u);
    EXPECT_FALSE(greyed[1].enabled);
    EXPECT_TRUE(greyed[2].enabled);
    // On the selection's first character no menu comes up.
    EXPECT_TRUE(rightClick(3, 15, 3, -1).empty());
    EXPECT_TRUE(gLookedUp.empty());
}

TEST_F(SelectionMenu, EachItemActsOnTheSelectionMadeOneLine)
{
    text->fSelectionMenuHandler = app->getSelectionMenuHandler(1);
    rightClick(2, 16, 10, 0);
    EXPECT_EQ(gLookedUp, (std::vector<std::string>{"canal de Suez"}));

    rightClick(3, 16, 10, 2);
    EXPECT_EQ(requests(), (std::vector<std::string>{"canal de Suez"}));

    // Dismissed: nothing more happens.
    rightClick(3, 8, 5, -1);
    EXPECT_EQ(gLookedUp.size(), 1u);
    EXPECT_EQ(requests().size(), 1u);
}

// A current target that counts the copies asked of it.
class TCopier : public AComponent
{
public:
    explicit TCopier(AComponent* parent) : AComponent(parent, 0) {}
    bool canBeTarget() override { return true; }
    bool canCopy() override { return fCanCopy; }
    ACommand* copy() override
    {
        ++fCopies;
        return gNoChangeCommand;
    }
    bool fCanCopy = true;
    int fCopies = 0;
};

// "Copier" is offered only while the current target can copy, and asks the target for its
// copy; the other items keep their states.
TEST_F(SelectionMenu, CopyAsksTheCurrentTargetWhenItCanCopy)
{
    text->fSelectionMenuHandler = app->getSelectionMenuHandler(0);
    auto* copier = initObject(new TCopier(app));
    ASSERT_EQ(app->setTarget(copier, false), 1);
    const std::vector<Item> offered = rightClick(3, 16, 10, 3);
    ASSERT_EQ(offered.size(), 4u);
    EXPECT_EQ(offered[0].enabled, true);
    EXPECT_EQ(offered[1].enabled, false);
    EXPECT_EQ(offered[2].enabled, true);
    EXPECT_EQ(offered[3].enabled, true);
    EXPECT_EQ(copier->fCopies, 1);

    copier->fCanCopy = false;
    const std::vector<Item> greyed = rightClick(3, 16, 10, -1);
    ASSERT_EQ(greyed.size(), 4u);
    EXPECT_FALSE(greyed[3].enabled);
    EXPECT_TRUE(greyed[0].enabled);
    EXPECT_TRUE(greyed[2].enabled);
    EXPECT_EQ(copier->fCopies, 1);
    EXPECT_TRUE(gLookedUp.empty());
    EXPECT_TRUE(requests().empty());
    app->setTarget(nullptr, false);
    AComponent* own = copier;
    deleteObject(own);
}

TEST(SelectionText, ControlCharactersBecomeBlanksAndTheEndsAreTrimmed)
{
    const struct
    {
        const char* selection;
        const char* shown;
    } cases[] = {
        {"canal\tSuez\r\n", "canal Suez"},
        {"canal\r\nSuez", "canal  Suez"},
        {" \tcanal  Suez \n", "canal  Suez"},
        {"\r\n\t", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ASelectionMenuHandler::selectionText(c.selection).text(), c.shown) << c.selection;
}

TEST(SelectionSearchText, LongSelectionsAreCutAtTheirLastBlankBeforeByte127)
{
    const std::string blankAt100 = std::string(100, 'a') + " " + std::string(99, 'b');
    const std::string noBlank(200, 'c');
    const std::string exactly128 = std::string(60, 'd') + " " + std::string(67, 'e');
    const std::string blankAt127 = std::string(127, 'f') + " " + std::string(20, 'g');
    const struct
    {
        std::string selection;
        std::string searched;
    } cases[] = {
        {blankAt100, std::string(100, 'a')},
        {noBlank, std::string(127, 'c')},
        {exactly128, exactly128},
        {blankAt127, std::string(127, 'f')},
        {"canal", "canal"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ASelectionMenuHandler::searchText(AString(c.selection.c_str())).text(), c.searched)
            << c.selection.size();
}

} // namespace
