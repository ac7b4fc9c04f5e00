// The top dock's headers of atlas maps, Flash documents and HTML pages on the sample, with
// its recording browser: the header each display kind shows, the room titles of the Flash
// header, and the page titles the HTML header hands to the state that has none.
#include <gtest/gtest.h>

#include <string>

#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "browser/jqMozillaView.h"
#include "document/model/gmodel.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockTopAtlasPane.h"
#include "panes/docks/DockTopFlashPane.h"
#include "panes/docks/DockTopHtmlPane.h"
#include "panes/docks/DockTopJqcfPane.h"
#include "panes/docks/dockheader.h"
#include "panes/html/HtmlPane.h"
#include "panes/html/html_support.h"

namespace {

using htmltest::BrowserPaneTest;

std::string shownText(ARendererView* view)
{
    ARenderer* r = viewRenderer(view);
    if (!r || !r->model())
        return "";
    return r->model()->getText(ARange{0, r->model()->modelLength()}).text();
}

class TopHeaders : public BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        ASSERT_TRUE(start());
        atlas = objectCast<DockTopAtlasPane>(dock()->fDockTopAtlasPane);
        flash = objectCast<DockTopFlashPane>(dock()->fDockTopFlashPane);
        html = objectCast<DockTopHtmlPane>(dock()->fDockTopHtmlPane);
        article = objectCast<DockTopJqcfPane>(dock()->fDockTopJqcfPane);
        ASSERT_TRUE(atlas && flash && html && article);
    }
    // Which of the four headers are shown, in template order.
    std::string shownHeaders() const
    {
        std::string shown;
        for (VQPane* pane : {static_cast<VQPane*>(article), static_cast<VQPane*>(flash),
                             static_cast<VQPane*>(atlas), static_cast<VQPane*>(html)})
            shown += pane->isShown() ? "1" : "0";
        return shown;
    }

    DockTopAtlasPane* atlas = nullptr;
    DockTopFlashPane* flash = nullptr;
    DockTopHtmlPane* html = nullptr;
    DockTopJqcfPane* article = nullptr;
};

TEST_F(TopHeaders, EachDisplayKindHasItsHeader)
{
    const std::string articleTitle = app->getDataManager()->getDocTitle(3).text();
    ASSERT_FALSE(articleTitle.empty());
    // Article, Flash, atlas and HTML headers, for each kind.
    pushRoomState(1, 0, 3, 0, nullptr);
    EXPECT_EQ(shownHeaders(), "1000");
    EXPECT_EQ(shownText(article->fTitleView), articleTitle);
    pushRoomState(3, 3, -1, 5, "appl=salle_geo_1");
    EXPECT_EQ(shownHeaders(), "0100");
    pushRoomState(1, 2, 3, 0, nullptr);
    EXPECT_EQ(shownHeaders(), "0010");
    EXPECT_EQ(shownText(atlas->fTitleView), articleTitle);
    // A map without a number: the header's style alone, no text.
    pushRoomState(1, 2, -1, 0, nullptr);
    EXPECT_TRUE(atlas->isShown());
    EXPECT_EQ(shownText(atlas->fTitleView), "");
    pushRoomState(3, 1, -1, 2, "appl=salle_biblio_1");
    EXPECT_EQ(shownHeaders(), "0001");
    EXPECT_EQ(shownText(html->fTitleView), "");
}

// The headers' rules do not exclude one another: a media document shown as a Flash
// document gets both the article header and the Flash header. A state without a document
// state shows none of them.
TEST_F(TopHeaders, RulesMayHoldTogetherAndNeedADocumentState)
{
    const int32_t picture = firstPicture();
    ASSERT_GE(picture, 0);
    pushRoomState(1, 3, picture, 0, nullptr);
    EXPECT_EQ(shownHeaders(), "1100");
    // A document that is no media document, shown as a Flash document: the Flash header only.
    pushRoomState(1, 3, 3, 0, nullptr);
    EXPECT_EQ(shownHeaders(), "0100");

    auto* bare = new AppState(1, 2, nullptr, nullptr, new ARightPaneState(0, -1), nullptr, -1);
    bare->setDocNo(picture);
    frame()->pushState(bare, 1, 1);
    drain();
    for (VQPane* pane : {static_cast<VQPane*>(article), static_cast<VQPane*>(flash),
                         static_cast<VQPane*>(atlas), static_cast<VQPane*>(html)})
        EXPECT_FALSE(pane->isActive());
    EXPECT_EQ(shownHeaders(), "0000");
}

TEST_F(TopHeaders, TheFlashHeaderNamesTheRoomShownWithoutADocument)
{
    const struct
    {
        int16_t screenMode;
        int32_t doc;
        int16_t room;
        const char* page;
        const char* title;
    } cases[] = {
        {3, -1, 5, "appl=salle_geo_1", "Salle 5, onglet 1"},
        {4, -1, 5, "appl=salle_geo_2", "Salle 5, onglet 2"},
        // A Flash document shows no room title.
        {3, 3, 5, "appl=salle_geo_1", ""},
        // The search screen names only the themes room.
        {1, -1, 5, "appl=salle_geo_1", ""},
        {1, -1, 12, "appl=salle_themes_1", "Salle 12, onglet 1"},
        // The classification's home over the document it was asked from plays its movie.
        {1, 3, 12, "appl=salle_themes_1", "Salle 12, onglet 1"},
        {1, 3, 5, "appl=salle_geo_1", ""},
        {3, -1, 0, "appl=salle_geo_1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        AppState* state = pushRoomState(c.screenMode, 3, c.doc, c.room, c.page);
        EXPECT_TRUE(flash->isShown());
        EXPECT_EQ(DockTopFlashPane::roomTitle(state).text(), std::string(c.title));
        EXPECT_EQ(shownText(flash->fTitleView), c.title);
    }
    EXPECT_STREQ(DockTopFlashPane::roomTitle(nullptr).text(), "");
}

TEST_F(TopHeaders, TheHtmlHeaderGivesThePageTitleToAStateWithoutOne)
{
    auto* pane = objectCast<HtmlPane>(dock()->fHtmlPane);
    ASSERT_NE(pane, nullptr);
    AMozillaView* view = pane->fMozillaView;
    // The HTML pane hands its view to the header, which listens once.
    EXPECT_EQ(html->fBrowserView, view);
    const int16_t listeners = view->handlerCount();
    html->attachBrowserView(view);
    EXPECT_EQ(view->handlerCount(), listeners);

    AppState* state = pushRoomState(3, 1, -1, 2, "appl=salle_biblio_1");
    state->setTitle("");
    AMozillaUpdateTitleEvent first;
    first.fTitle = "Biblioth\xE8que";
    EXPECT_NE(view->fireEvent(&first), 0);
    EXPECT_STREQ(state->getTitle().text(), "Biblioth\xE8que");
    // A second title leaves the first; another event is not the header's.
    AMozillaUpdateTitleEvent second;
    second.fTitle = "Autre";
    view->fireEvent(&second);
    EXPECT_STREQ(state->getTitle().text(), "Biblioth\xE8que");
    DockTopHtmlPaneListener listener(html);
    AMozillaUpdateUrlEvent other;
    EXPECT_EQ(listener.handleEvent(view, &other), 0);
    EXPECT_EQ(listener.handleEvent(view, &second), 1);
    // A listener whose pane has gone delivers nothing.
    listener.fPane = nullptr;
    state->setTitle("");
    EXPECT_EQ(listener.handleEvent(view, &first), 0);
    EXPECT_STREQ(state->getTitle().text(), "");
}

} // namespace
