// The reader's feedback window in the application started on the sample, with the online
// layer installed: opened on a document or on a web page as the application opens it,
// driven by clicks on its buttons; the remarks it sends read back by a loopback server
// standing for the online service, and the summary it prints read back from the PDF
// printer's file.
#include "app/application/app_browserprefs.h"
#include "app/frame/frame1.h"
#include "base/bhandle.h"
#include "browser/appmoz_listeners.h"
#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaView.h"
#include "document/grender.h"
#include "document/gviews.h"
#include "framework/fcontrol.h"
#include "online/VousANous.h"
#include "online/online_support.h"
#include "online/sample_app_support.h"
#include "platform/testing/testing.h"
#include "print/pdf_support.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using vqtest::LoopbackHttpServer;

const char kPostPath[] = "/cgi/remarque";
const char kReply[] = "Merci de votre remarque";
// The sample's first article and its reference number.
constexpr int32_t kDoc = 0;
const char kDocLabel[] = "R00003";

std::string bodyOf(const std::string& request)
{
    const size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

class Feedback : public onlinetest::SampleAppTest
{
protected:
    void SetUp() override
    {
        server = std::make_unique<LoopbackHttpServer>(std::vector<std::string>{});
        start("<str id=\"VAN_POST_SERVERNAME\">" + server->url() + "</str><str id=\"VAN_POST_URL\">" +
              kPostPath + "</str>");
    }
    void TearDown() override
    {
        SampleAppTest::TearDown();
        server.reset();
    }

    // The windows open now, oldest first.
    std::vector<VousANousDlg*> windows()
    {
        std::vector<VousANousDlg*> out;
        for (AComponent* found = app->findDescendantOfClass(VousANousDlg::staticClassInfo(), nullptr); found;
             found = app->findDescendantOfClass(VousANousDlg::staticClassInfo(), found))
            if (auto* window = objectCast<VousANousDlg>(found))
                out.push_back(window);
        return out;
    }
    VousANousDlg* newest()
    {
        const std::vector<VousANousDlg*> all = windows();
        return all.empty() || !all.back()->isShown() ? nullptr : all.back();
    }
    VousANousDlg* openOnDocument(int32_t doc)
    {
        app->showRemarksForDocument(doc);
        drain();
        return newest();
    }
    VousANousDlg* openOnPage(const char* url, const char* title)
    {
        app->showRemarksDialog(url, title);
        drain();
        return newest();
    }

    // Clicks the middle of an item, as the reader does.
    void click(AComponent* component)
    {
        auto* item = objectCast<ADisplayComponent>(component);
        ASSERT_NE(item, nullptr);
        HWND hwnd = item->findNativeHwnd();
        const APoint at = item->getWindowOffset();
        const ARect& r = item->getFrame();
        POINT s = vqtest::screenPoint(hwnd, at.h + (r.right - r.left) / 2, at.v + (r.bottom - r.top) / 2);
        vqtest::click(s.x, s.y);
        drain();
    }
    void clickButton(VousANousDlg* dialog, int16_t id) { click(dialog->getItem(id, 1)); }
    void choose(VousANousDlg* dialog, int16_t id) { click(dialog->fAccueil->getItem(id, 1)); }
    bool shown(AComponent* component)
    {
        auto* item = objectCast<ADisplayComponent>(component);
        return item && item->isVisible();
    }
    // The holders shown, by page.
    std::vector<bool> pagesShown(VousANousDlg* dialog)
    {
        std::vector<bool> out;
        for (int16_t id = 6201; id <= 6205; ++id)
            out.push_back(shown(dialog->getItem(id, 1)));
        return out;
    }
    std::vector<std::string> bodies()
    {
        std::vector<std::string> out;
        for (const std::string& request : server->requests())
            out.push_back(bodyOf(request));
        return out;
    }
    void snapshot(AWindow* window, const char* name)
    {
        drain();
        HWND top = GetAncestor(window->getHwnd(), GA_ROOT);
        EXPECT_TRUE(vqtest::saveWindowPng(top, std::string(VQ_BUILD_DIR) + "/" + name + ".png"));
    }

    std::unique_ptr<LoopbackHttpServer> server;
};

// Which kinds the welcome page offers follows from what the window was opened on; print,
// send and back wait for a form page.
TEST_F(Feedback, TheWelcomePageOffersTheKindsThatFitWhatItWasOpenedOn)
{
    struct Case
    {
        const char* what;
        int32_t doc; // -1: a web page of that address
        const char* url;
        int32_t docNo;
        const char* label;
        std::vector<bool> offered; // 6211 to 6214
    } cases[] = {
        {"a document", kDoc, "", kDoc, kDocLabel, {false, false, true, true}},
        {"a web page", -1, "http://volcans.example/index.htm", -1, "", {true, true, false, true}},
        {"a page without an address", -1, "", -1, "", {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VousANousDlg* dialog = c.doc >= 0 ? openOnDocument(c.doc) : openOnPage(c.url, "Volcans");
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(dialog->getText().text(), "De Vous \xE0 Nous");
        EXPECT_EQ(dialog->fKind, kVanAccueil);
        EXPECT_EQ(dialog->fBackKind, -1);
        EXPECT_EQ(dialog->fDocNo, c.docNo);
        EXPECT_STREQ(dialog->getDocLabel().text(), c.label);
        EXPECT_EQ(pagesShown(dialog), (std::vector<bool>{true, false, false, false, false}));
        for (int16_t id = 6211; id <= 6214; ++id) {
            const bool offered = c.offered[size_t(id - 6211)];
            EXPECT_EQ(dialog->fAccueil->commandStatus(id, nullptr), offered ? 1 : 2) << id;
            EXPECT_EQ(shown(dialog->fAccueil->getItem(id, 1)), offered) << id;
        }
        EXPECT_EQ(dialog->commandStatus(6206, nullptr), 1);
        for (int16_t id : {6207, 6208, 6209})
            EXPECT_EQ(dialog->commandStatus(id, nullptr), 2) << id;
        if (c.doc >= 0)
            snapshot(dialog, "online-feedback-welcome");
        clickButton(dialog, 6206);
        EXPECT_TRUE(windows().empty()) << "closed and deleted";
    }
}

// What the reader changes on a site page stays on the page until it is handed over by a
// send; then the window holds it, and the other site page shows it. An address handed
// over empty leaves only the suggestion offered.
TEST_F(Feedback, ASitePageHandsItsBoxesOverOnlyWhenTheRemarkGoesOut)
{
    server->rescript({LoopbackHttpServer::reply(200, kReply)});
    VousANousDlg* dialog = openOnPage("http://a.example/", "A");
    ASSERT_NE(dialog, nullptr);
    choose(dialog, 6211);
    dialog->fEcart->fUrlEdit->setText(AString("http://b.example/"));
    clickButton(dialog, 6209);
    choose(dialog, 6212);
    EXPECT_STREQ(dialog->fAnnuaire->fUrlEdit->getText().text(), "http://a.example/") << "not handed over";
    dialog->fAnnuaire->fUrlEdit->setText(AString("http://c.example/"));
    clickButton(dialog, 6208);
    EXPECT_STREQ(dialog->getSiteUrl().text(), "http://c.example/");
    EXPECT_EQ(dialog->fKind, kVanAnnuaire) << "the window stays on its page after a send";
    clickButton(dialog, 6209);
    choose(dialog, 6211);
    EXPECT_STREQ(dialog->fEcart->fUrlEdit->getText().text(), "http://c.example/");

    dialog->fEcart->fUrlEdit->setText(AString(""));
    server->rescript({LoopbackHttpServer::reply(200, kReply)});
    clickButton(dialog, 6208);
    clickButton(dialog, 6209);
    EXPECT_EQ(dialog->fDocNo, -1);
    for (int16_t id = 6211; id <= 6214; ++id)
        EXPECT_EQ(dialog->fAccueil->commandStatus(id, nullptr), id == 6214 ? 1 : 2) << id;
}

// A reference number is escaped like every other value: one holding "&" cannot add a field
// to the form.
TEST_F(Feedback, TheReferenceNumberIsEscapedLikeTheOtherValues)
{
    VousANousDlg* dialog = openOnDocument(kDoc);
    ASSERT_NE(dialog, nullptr);
    choose(dialog, 6213);
    dialog->fDocLabel = AString("12&text=x");
    EXPECT_EQ(std::string(dialog->buildRemarkRequest().text()),
              "action=anom&title=Le%20si%E8ge%20d%27Al%E9sia&nref=12%26text%3Dx&text=");
}

// The browser window's remark command opens the window on the page shown, its address and
// title, through the application's launcher.
TEST_F(Feedback, TheBrowsersRemarkCommandOpensTheWindowOnThePageShown)
{
    setBrowserService(mozillaBrowserService());
    app->startBrowser();
    auto* view = initObject(
        new AMozillaView(static_cast<AComponent*>(app->fFrame), 0, AResizeRect(ARect(0, 0, 150, 150))));
    view->show();
    view->updateUrl("http://volcans.example/index.htm");
    view->updateTitle(AString("Volcans"));
    AAppRemarkHandler().alert(view);
    drain();
    VousANousDlg* dialog = newest();
    ASSERT_NE(dialog, nullptr);
    EXPECT_STREQ(dialog->getSiteUrl().text(), "http://volcans.example/index.htm");
    EXPECT_STREQ(dialog->getSiteTitle().text(), "Volcans");
    EXPECT_EQ(dialog->fDocNo, -1);
    EXPECT_EQ(dialog->fKind, kVanAccueil);
    EXPECT_EQ(view->isLoading(), 0);
    deleteObject(view);
    app->shutdownBrowser();
    setBrowserService(nullptr);
}

} // namespace
