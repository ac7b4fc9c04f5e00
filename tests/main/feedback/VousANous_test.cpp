// The reader's feedback window in the application started on the sample, with the online
// layer installed: opened on a document or on a web page as the application opens it,
// driven by clicks on its buttons; the remarks it sends read back by a loopback server
// standing for the online service, and the summary it prints read back from the PDF
// printer's file.
#include "app/application/online/app_browserprefs.h"
#include "app/frame/frame1.h"
#include "base/core/bhandle.h"
#include "browser/appmoz_listeners.h"
#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaView.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "online/VousANous.h"
#include "online/online_support.h"
#include "online/sample_app_support.h"
#include "platform/testing/testing.h"
#include "print/pdf_support.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

#include <cstring>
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
const char kDocTitle[] = "Le si\xE8ge d'Al\xE9sia";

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
        AComponentList found;
        app->collectChildrenOfClass(VousANousDlg::staticClassInfo(), found);
        std::vector<VousANousDlg*> out;
        AComponentListIterator it(found);
        for (AComponent* component = it.first(); it.isValid(); component = it.next())
            if (auto* window = objectCast<VousANousDlg>(component))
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

// Each kind's button carries its whole label: ink inside it, and none in its last columns,
// where a label wider than its picture is cut.
TEST_F(Feedback, TheWelcomePagesButtonsShowTheirWholeLabels)
{
    struct Case
    {
        const char* what;
        int32_t doc; // -1: a web page
        std::vector<int16_t> buttons;
    } cases[] = {
        {"a web page", -1, {6211, 6212, 6214}},
        {"a document", kDoc, {6213}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VousANousDlg* dialog =
            c.doc >= 0 ? openOnDocument(c.doc) : openOnPage("http://volcans.example/", "Volcans");
        ASSERT_NE(dialog, nullptr);
        drain();
        for (int16_t id : c.buttons) {
            SCOPED_TRACE(id);
            auto* button = objectCast<ADisplayComponent>(dialog->fAccueil->getItem(id, 1));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisible());
            HWND hwnd = button->findNativeHwnd();
            const APoint at = button->getWindowOffset();
            const ARect& r = button->getFrame();
            const int width = r.right - r.left, height = r.bottom - r.top;
            // The picture's ground, whatever state the pointer left the button in.
            const COLORREF ground = vqtest::clientPixel(hwnd, at.h + 1, at.v + 1);
            int inked = 0, inkedAtEnd = 0;
            for (int x = 0; x < width; ++x)
                for (int y = 0; y < height; ++y)
                    if (vqtest::clientPixel(hwnd, at.h + x, at.v + y) != ground)
                        (x >= width - 3 ? inkedAtEnd : inked) += 1;
            EXPECT_GT(inked, 100) << "the label is drawn";
            EXPECT_EQ(inkedAtEnd, 0) << "the label runs into the button's right edge";
        }
        clickButton(dialog, 6206);
    }
}

// The window has no close box and no cancel item: Escape, pressed on its welcome page or
// on a form page, closes it as its close button does.
TEST_F(Feedback, EscapeClosesTheWindowAsItsCloseButtonDoes)
{
    for (int16_t kind : {int16_t(0), int16_t(6214)}) {
        SCOPED_TRACE(kind);
        VousANousDlg* dialog = openOnDocument(kDoc);
        ASSERT_NE(dialog, nullptr);
        if (kind != 0)
            choose(dialog, kind);
        SetFocus(GetAncestor(dialog->getHwnd(), GA_ROOT));
        vqtest::pressKey(VK_ESCAPE);
        drain();
        EXPECT_TRUE(windows().empty()) << "closed and deleted";
    }
}

// A form page chosen by its button has its first box take the keys, as a window's first
// field does; Tab goes on to the next box of a site page. Typed with no click, the words
// went nowhere and no key reached the boxes.
TEST_F(Feedback, AFormPageGivesItsFirstBoxTheKeys)
{
    const struct
    {
        const char* name;
        bool onDocument;
        int16_t button;
    } cases[] = {
        {"anomaly", true, 6213}, {"suggestion", true, 6214}, {"gap", false, 6211}, {"site", false, 6212}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VousANousDlg* dialog =
            c.onDocument ? openOnDocument(kDoc) : openOnPage("http://volcans.example/", "Volcans");
        ASSERT_NE(dialog, nullptr);
        choose(dialog, c.button);
        AEditBox* first = c.button == 6213   ? dialog->fAnomalie->fDescriptionEdit
                          : c.button == 6214 ? dialog->fSuggerer->fSuggestionEdit
                          : c.button == 6211 ? dialog->fEcart->fUrlEdit
                                             : dialog->fAnnuaire->fUrlEdit;
        EXPECT_EQ(app->getTarget(), static_cast<AComponent*>(first));
        vqtest::typeText("x");
        drain();
        EXPECT_EQ(first->getText().text()[0], 'x') << first->getText().text();
        if (c.button == 6211) {
            vqtest::pressKey(VK_TAB);
            drain();
            EXPECT_EQ(app->getTarget(), static_cast<AComponent*>(dialog->fEcart->fTitleEdit));
        }
        clickButton(dialog, VousANousDlg::kCloseButton);
        ASSERT_TRUE(windows().empty());
    }
}

// Each kind's button shows its page and offers print, send and back; back returns to the
// welcome page. The anomaly page shows the document's title, the site pages the address
// and title the window holds.
TEST_F(Feedback, AKindShowsItsPageFilledFromTheWindowAndBackReturns)
{
    VousANousDlg* onDoc = openOnDocument(kDoc);
    ASSERT_NE(onDoc, nullptr);
    choose(onDoc, 6213);
    EXPECT_EQ(onDoc->fKind, kVanAnomalie);
    EXPECT_EQ(onDoc->fBackKind, 0);
    EXPECT_EQ(pagesShown(onDoc), (std::vector<bool>{false, false, false, true, false}));
    for (int16_t id : {6207, 6208, 6209})
        EXPECT_EQ(onDoc->commandStatus(id, nullptr), 1) << id;
    EXPECT_EQ(onDoc->fAnomalie->commandStatus(6242, nullptr), 2) << "the title takes no command";
    ARendererLayer* layer = onDoc->fAnomalie->fDocTitleView->getRendererLayer();
    ARenderer* title = layer ? layer->getRenderer() : nullptr;
    ASSERT_NE(title, nullptr);
    HGLOBAL block = title->copyData(1, true);
    ASSERT_NE(block, nullptr);
    {
        AHandleLock lock(block);
        EXPECT_NE(std::string(static_cast<const char*>(lock.address())).find(kDocTitle), std::string::npos);
    }
    GlobalFree(block);
    snapshot(onDoc, "online-feedback-anomaly");
    clickButton(onDoc, 6209);
    EXPECT_EQ(onDoc->fKind, kVanAccueil);
    EXPECT_EQ(onDoc->fBackKind, -1);
    EXPECT_EQ(pagesShown(onDoc), (std::vector<bool>{true, false, false, false, false}));
    for (int16_t id : {6207, 6208, 6209})
        EXPECT_EQ(onDoc->commandStatus(id, nullptr), 2) << id;
    choose(onDoc, 6214);
    EXPECT_EQ(pagesShown(onDoc), (std::vector<bool>{false, false, false, false, true}));

    VousANousDlg* onPage = openOnPage("http://volcans.example/", "Volcans");
    ASSERT_NE(onPage, nullptr);
    EXPECT_EQ(windows().size(), 2u) << "each opening makes a window of its own";
    for (int16_t kind : {1, 2}) {
        choose(onPage, static_cast<int16_t>(6210 + kind));
        EXPECT_EQ(onPage->fKind, kind);
        VousANousSitePage* page =
            kind == 1 ? static_cast<VousANousSitePage*>(onPage->fEcart) : onPage->fAnnuaire;
        EXPECT_STREQ(page->fUrlEdit->getText().text(), "http://volcans.example/");
        EXPECT_STREQ(page->fTitleEdit->getText().text(), "Volcans");
        if (kind == 2)
            snapshot(onPage, "online-feedback-directory");
        clickButton(onPage, 6209);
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

// Exactly one level shows checked, the first at the start of every window.
TEST_F(Feedback, TheDirectoryPageChecksOneLevel)
{
    VousANousDlg* dialog = openOnPage("http://a.example/", "A");
    ASSERT_NE(dialog, nullptr);
    choose(dialog, 6212);
    VousANous_Annuaire* page = dialog->fAnnuaire;
    auto checked = [&] {
        std::vector<int16_t> out;
        for (int16_t id = 6234; id <= 6236; ++id) {
            out.push_back(page->commandStatus(id, nullptr));
            EXPECT_EQ((page->getItem(id, 1)->getState() & AClusterItem::kChecked) != 0,
                      page->commandStatus(id, nullptr) == 5)
                << id;
        }
        return out;
    };
    EXPECT_EQ(checked(), (std::vector<int16_t>{5, 1, 1}));
    for (int16_t id : {6235, 6235, 6236, 6234}) {
        click(page->getItem(id, 1));
        std::vector<int16_t> expected{1, 1, 1};
        expected[size_t(id - 6234)] = 5;
        EXPECT_EQ(checked(), expected) << id;
    }
    click(page->getItem(6236, 1));
    EXPECT_STREQ(dialog->getQualificationText(1).text(), "1") << "handed over only with the remark";
    dialog->collectPageFields();
    EXPECT_STREQ(dialog->getQualificationText(1).text(), "3");
    EXPECT_STREQ(dialog->getQualificationText(0).text(), "Expert");

    VousANousDlg* second = openOnPage("http://a.example/", "A");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->fAnnuaire->fQualification, 0);
}

// The level goes to the service as its number and into the summary as its word; a level
// outside the three gives nothing in either form.
TEST_F(Feedback, QualificationTextsByLevel)
{
    VousANousDlg* dialog = openOnPage("http://a.example/", "A");
    ASSERT_NE(dialog, nullptr);
    struct Case
    {
        int16_t level;
        const char* number;
        const char* word;
    };
    const Case cases[] = {
        {0, "1",
         "D\xE9"
         "butant"},
        {1, "2",
         "Interm\xE9"
         "diaire"},
        {2, "3", "Expert"},
        {3, "", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        dialog->fQualification = c.level;
        EXPECT_STREQ(dialog->getQualificationText(1).text(), c.number);
        EXPECT_STREQ(dialog->getQualificationText(0).text(), c.word);
    }
}

// The three kinds of remark as the service receives them, each followed by the service's
// answer shown to the reader; the window stays open and sends again.
TEST_F(Feedback, RemarksArePostedAsFormBodiesAndTheAnswerShown)
{
    const std::string caption = "Service Vastoria DISCNET";
    {
        server->rescript({LoopbackHttpServer::reply(200, kReply)});
        vqtest::resetDisplayRecords();
        VousANousDlg* dialog = openOnPage("volcans/index.htm", "Volcans d'Auvergne : guide");
        ASSERT_NE(dialog, nullptr);
        choose(dialog, 6212);
        dialog->fAnnuaire->fCommentEdit->setText(AString("Tr\xE8s complet.\r\n\xC0 voir !"));
        click(dialog->fAnnuaire->getItem(6236, 1));
        clickButton(dialog, 6208);
        EXPECT_EQ(bodies(),
                  (std::vector<std::string>{
                      "action=newurl&title=Volcans%20d%27Auvergne%20%3A%20guide&url=volcans%2Findex.htm"
                      "&text=Tr%E8s%20complet.%0A%C0%20voir%20%21&qual=3&p_version=13&p_plat=WIN"}));
        EXPECT_EQ(server->requests()[0].rfind(std::string("POST ") + kPostPath + " HTTP/1.", 0), 0u);
        EXPECT_EQ(onlinetest::shownBoxes(), (std::vector<std::string>{caption + ": " + kReply}));
    }
    {
        server->rescript({LoopbackHttpServer::reply(200, kReply), LoopbackHttpServer::reply(200, kReply)});
        VousANousDlg* dialog = openOnDocument(kDoc);
        ASSERT_NE(dialog, nullptr);
        choose(dialog, 6214);
        dialog->fSuggerer->fSuggestionEdit->setText(AString("Un article sur les fuller\xE8nes, svp"));
        clickButton(dialog, 6208);
        clickButton(dialog, 6208);
        const std::string body = "action=suggest&text=Un%20article%20sur%20les%20fuller%E8nes%2C%20svp"
                                 "&p_version=13&p_plat=WIN";
        EXPECT_EQ(bodies(), (std::vector<std::string>{body, body})) << "sent twice";
    }
    {
        server->rescript({LoopbackHttpServer::reply(200, kReply)});
        VousANousDlg* dialog = openOnDocument(kDoc);
        ASSERT_NE(dialog, nullptr);
        choose(dialog, 6213);
        dialog->fAnomalie->fDescriptionEdit->setText(AString("Date erron\xE9"
                                                             "e"));
        clickButton(dialog, 6208);
        EXPECT_EQ(bodies(),
                  (std::vector<std::string>{"action=anom&title=Le%20si%E8ge%20d%27Al%E9sia&nref=R00003"
                                            "&text=Date%20erron%E9e&p_version=13&p_plat=WIN"}));
    }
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

// Text pasted into any box of the form pages, one-line or multi-line, loses what follows
// its first 0xA9 and keeps its line breaks as blanks; what the box holds is what goes out.
TEST_F(Feedback, PastedTextIsOneLineUpToItsCopyrightMarkInEveryBox)
{
    VousANousDlg* dialog = openOnPage("http://volcans.example/", "Volcans");
    ASSERT_NE(dialog, nullptr);
    const char pasted[] = "Puy de D\xF4me\r\nvu du sud\tpar \xA9 Photo 1999";
    const struct
    {
        const char* name;
        AEditBox* box;
    } boxes[] = {{"exclusion address", dialog->fEcart->fUrlEdit},
                 {"exclusion title", dialog->fEcart->fTitleEdit},
                 {"exclusion comment", dialog->fEcart->fCommentEdit},
                 {"directory address", dialog->fAnnuaire->fUrlEdit},
                 {"directory title", dialog->fAnnuaire->fTitleEdit},
                 {"directory comment", dialog->fAnnuaire->fCommentEdit},
                 {"anomaly description", dialog->fAnomalie->fDescriptionEdit},
                 {"suggestion", dialog->fSuggerer->fSuggestionEdit}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.box, nullptr);
        b.box->setText(AString(""));
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof pasted);
        ASSERT_NE(block, nullptr);
        std::memcpy(GlobalLock(block), pasted, sizeof pasted);
        GlobalUnlock(block);
        b.box->importData(CF_TEXT, block);
        GlobalFree(block);
        EXPECT_STREQ(b.box->getText().text(), "Puy de D\xF4me vu du sud par ");
    }
    choose(dialog, 6214);
    dialog->collectPageFields();
    EXPECT_STREQ(dialog->getComment().text(), "Puy de D\xF4me vu du sud par ");
}

// The summary of each kind in the display markup, and the directory proposal printed and
// read back from the PDF printer's file.
TEST_F(Feedback, TheSummaryIsPrintedAndReadBack)
{
    VousANousDlg* dialog = openOnPage("cartes/fleuves[2]", "Atlas des fleuves");
    ASSERT_NE(dialog, nullptr);
    struct Case
    {
        int16_t kind;
        std::string summary;
    } cases[] = {
        {kVanEcart, "\n\n/|/CDemande de mise \xE0 l'\xE9"
                    "cart d'un site\n\n/BTitre du site : /AAtlas des fleuves\n\n/BAdresse du site Internet : "
                    "/Acartes\\/fleuves\\[2\\]\n\n/BCommentaires : \n/ATr\xE8s complet\nMis \xE0 jour\n"},
        {kVanAnnuaire,
         "\n\n/|/CProposition de nouveau site dans l'annuaire\n\n/BTitre du site : /AAtlas des fleuves\n\n"
         "/BAdresse du site Internet : /Acartes\\/fleuves\\[2\\]\n\n/BQualification de ce site : "
         "/AInterm\xE9"
         "diaire\n\n/BCommentaires : \n/ATr\xE8s complet\nMis \xE0 jour\n"},
        // The site title the window holds, escaped, run together with no document's title.
        {kVanAnomalie,
         "\n\n/|/CSignalement d'une anomalie dans un document\n\n/BDocument concern\xE9 : "
         "/AAtlas des fleuves\n\n/BDescription de l'anomalie : \n/ATr\xE8s complet\nMis \xE0 jour\n"},
        {kVanSuggerer, "\n\n/|/CSuggestion d'un nouveau sujet d'article\n\n/BSuggestion : \n/ATr\xE8s "
                       "complet\nMis \xE0 jour\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        dialog->showPage(c.kind);
        switch (c.kind) {
        case kVanEcart:
            dialog->fEcart->fCommentEdit->setText(AString("Tr\xE8s complet\r\nMis \xE0 jour"));
            break;
        case kVanAnnuaire:
            dialog->fAnnuaire->fCommentEdit->setText(AString("Tr\xE8s complet\r\nMis \xE0 jour"));
            click(dialog->fAnnuaire->getItem(6235, 1));
            break;
        case kVanAnomalie:
            dialog->fAnomalie->fDescriptionEdit->setText(AString("Tr\xE8s complet\r\nMis \xE0 jour"));
            break;
        default:
            dialog->fSuggerer->fSuggestionEdit->setText(AString("Tr\xE8s complet\r\nMis \xE0 jour"));
            break;
        }
        EXPECT_EQ(std::string(dialog->buildSummary().text()), c.summary);
    }

    vqtest::TempDir dir;
    const std::string pdf = dir.file("remarque.pdf");
    ASSERT_NE(printtest::usePdfPrinter(pdf), nullptr);
    dialog->showPage(kVanAnnuaire);
    drain();
    vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
    clickButton(dialog, 6207);
    printtest::dropPdfPrinter();
    const std::string text = vqtest::commandOutput("pdftotext -layout '" + pdf + "' -");
    for (const char* expected :
         {"Proposition de nouveau site dans l'annuaire", "Titre du site :", "Atlas des fleuves",
          "Adresse du site Internet :", "cartes/fleuves[2]", "Qualification de ce site :",
          "Interm\xE9"
          "diaire",
          "Commentaires :", "Tr\xE8s complet", "Mis \xE0 jour"})
        EXPECT_NE(text.find(printtest::utf8Of(expected)), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(dialog->fKind, kVanAnnuaire) << "the page and its states stay";
    EXPECT_EQ(dialog->commandStatus(6207, nullptr), 1);
}

// With no printer the print button still takes the page's boxes into the window, then says
// there is no printer; the page, its boxes and the buttons' states stay.
TEST_F(Feedback, PrintingWithoutAPrinterHandsThePageOverAndSaysSo)
{
    printtest::dropPdfPrinter();
    VousANousDlg* dialog = openOnPage("http://a.example/", "A");
    ASSERT_NE(dialog, nullptr);
    choose(dialog, 6211);
    dialog->fEcart->fUrlEdit->setText(AString("http://b.example/"));
    dialog->fEcart->fCommentEdit->setText(AString("vu"));
    vqtest::resetDisplayRecords();
    clickButton(dialog, 6207);
    std::vector<std::string> told;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        told.push_back(box.text);
    EXPECT_EQ(told, std::vector<std::string>{"Driver d'impression introuvable !"});
    EXPECT_STREQ(dialog->getSiteUrl().text(), "http://b.example/");
    EXPECT_STREQ(dialog->getSiteTitle().text(), "A");
    EXPECT_STREQ(dialog->getComment().text(), "vu");
    EXPECT_EQ(dialog->fKind, kVanEcart);
    EXPECT_EQ(pagesShown(dialog), (std::vector<bool>{false, true, false, false, false}));
    EXPECT_STREQ(dialog->fEcart->fUrlEdit->getText().text(), "http://b.example/");
    for (int16_t id : {6206, 6207, 6208, 6209})
        EXPECT_EQ(dialog->commandStatus(id, nullptr), 1) << id;
    clickButton(dialog, 6206);
}

// Only the address, and the anomaly's site title, are escaped: the other values go into
// the markup as they are. An unknown level leaves its field empty; an empty free text
// keeps its whole block.
TEST_F(Feedback, TheSummaryEscapesTheAddressAndTheAnomalysSiteTitleOnly)
{
    VousANousDlg* dialog = openOnDocument(kDoc);
    ASSERT_NE(dialog, nullptr);
    // On a document: the anomaly names the document's title alone.
    dialog->showPage(kVanAnomalie);
    dialog->fAnomalie->fDescriptionEdit->setText(AString("/B|"));
    EXPECT_EQ(std::string(dialog->buildSummary().text()),
              "\n\n/|/CSignalement d'une anomalie dans un document\n\n/BDocument concern\xE9 : "
              "/ALe si\xE8ge d'Al\xE9sia\n\n/BDescription de l'anomalie : \n/A/B|\n");

    dialog->showPage(kVanEcart);
    dialog->fEcart->fTitleEdit->setText(AString("Cartes*"));
    dialog->fEcart->fUrlEdit->setText(AString("c:\\d#e&f"));
    dialog->fEcart->fCommentEdit->setText(AString());
    EXPECT_EQ(std::string(dialog->buildSummary().text()),
              "\n\n/|/CDemande de mise \xE0 l'\xE9"
              "cart d'un site\n\n/BTitre du site : /ACartes*\n\n/BAdresse du site Internet : "
              "/Ac:\\d\\#e\\&f\n\n/BCommentaires : \n/A\n");

    for (int16_t level : {3, -1}) {
        SCOPED_TRACE(level);
        dialog->showPage(kVanAnnuaire);
        dialog->fAnnuaire->fTitleEdit->setText(AString("Cartes*"));
        dialog->fAnnuaire->fUrlEdit->setText(AString("u"));
        dialog->fAnnuaire->fCommentEdit->setText(AString("ok"));
        dialog->fAnnuaire->fQualification = level;
        EXPECT_EQ(std::string(dialog->buildSummary().text()),
                  "\n\n/|/CProposition de nouveau site dans l'annuaire\n\n/BTitre du site : /ACartes*\n\n"
                  "/BAdresse du site Internet : /Au\n\n/BQualification de ce site : /A\n\n"
                  "/BCommentaires : \n/Aok\n");
    }

    // A site page collected earlier leaves its title and no document: escaped here.
    dialog->showPage(kVanAnomalie);
    dialog->fAnomalie->fDescriptionEdit->setText(AString());
    EXPECT_EQ(std::string(dialog->buildSummary().text()),
              "\n\n/|/CSignalement d'une anomalie dans un document\n\n/BDocument concern\xE9 : "
              "/ACartes\\*\n\n/BDescription de l'anomalie : \n/A\n");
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

// The remark command of the browser window: the site's own pages always take a remark,
// another page only when it was opened for free navigation; a site text that is empty is
// in every address. Nothing is offered for a hidden view or an empty address.
class RemarkCommand : public onlinetest::SampleAppTest
{
protected:
    void TearDown() override
    {
        if (app && app->fBrowserEngine)
            app->shutdownBrowser();
        SampleAppTest::TearDown();
        setBrowserService(nullptr);
    }
    void startWithSite(const std::string& site)
    {
        start("<str id=\"VQSITE\">" + site + "</str>");
        setBrowserService(mozillaBrowserService());
        app->startBrowser();
    }
    // The answers for a shown view on each address with no mark, mark 3004, mark 3005.
    void expectAnswers(const char* url, std::vector<int16_t> expected)
    {
        auto* view = initObject(
            new AMozillaView(static_cast<AComponent*>(app->fFrame), 0, AResizeRect(ARect(0, 0, 150, 150))));
        view->show();
        view->updateUrl(url);
        AppState* state = app->fFrame->getAppState();
        ASSERT_NE(state, nullptr);
        std::vector<int16_t> answers;
        for (int32_t mark : {0, 3004, 3005}) {
            state->setUserInfo(3004, mark == 3004);
            state->setUserInfo(3005, mark == 3005);
            answers.push_back(AAppRemarkHandler().canAlert(view));
        }
        state->setUserInfo(3004, 0);
        state->setUserInfo(3005, 0);
        EXPECT_EQ(answers, expected) << url;
        view->hide();
        EXPECT_EQ(AAppRemarkHandler().canAlert(view), 0) << "a hidden view";
        deleteObject(view);
    }
};

TEST_F(RemarkCommand, TheSitesPagesAndFreelyReachedPagesTakeARemark)
{
    startWithSite("http://www.vastoria.example");
    expectAnswers("http://www.vastoria.example/annuaire?id=3", {1, 1, 1});
    expectAnswers("http://volcans.example/index.htm", {1, 0, 0});
    expectAnswers("http://WWW.VASTORIA.EXAMPLE/annuaire", {1, 0, 0});
    expectAnswers("", {0, 0, 0});
}

TEST_F(RemarkCommand, AnEmptySiteTextIsInEveryAddress)
{
    startWithSite("");
    expectAnswers("http://volcans.example/index.htm", {1, 1, 1});
    expectAnswers("", {0, 0, 0});
}

// A remark on a view with no address stops its loading and opens no window.
TEST_F(RemarkCommand, AViewWithoutAnAddressOpensNoWindow)
{
    startWithSite("http://www.vastoria.example");
    auto* view = initObject(
        new AMozillaView(static_cast<AComponent*>(app->fFrame), 0, AResizeRect(ARect(0, 0, 150, 150))));
    view->show();
    AAppRemarkHandler().alert(view);
    drain();
    EXPECT_EQ(view->isLoading(), 0);
    AComponentList found;
    app->collectChildrenOfClass(VousANousDlg::staticClassInfo(), found);
    EXPECT_EQ(found.count(), 0);
    deleteObject(view);
}

} // namespace
