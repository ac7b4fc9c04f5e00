// The proxy dialog and the proxy credentials dialog, built from the program's templates
// on the headless display and driven by typed keys and clicks while their modal loop
// runs; and the client's hook that asks the reader, against a loopback proxy.
#include "app/application/object/app.h"
#include "online/appserver.h"
#include "online/uconnect.h"

#include "dialog_support.h"
#include "fw_app_support.h"
#include "online_support.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "browser/jqMozillaStreamLoad.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "platform/net/httpfetch.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/capture.h"
#include "support/http_server.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using vqtest::LoopbackHttpServer;

class ProxyDialogs : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start("VqOnline"));
        steps = std::make_unique<onlinetest::DialogSteps>(
            app, std::vector<const AClassInfo*>{ProxyDlg::staticClassInfo(), AuthInfo::staticClassInfo()},
            [this] { drain(); });
        ASSERT_TRUE(steps->ready());
        context = new AHttpContext;
        settings = context->fProxySettings;
    }
    void TearDown() override
    {
        steps.reset();
        delete context;
        vqtest::resetInput();
        // The proxy a test's requests went through is no later test's.
        netSetProxy(nullptr);
        netSetProxyAuthHook(nullptr);
        AppTest::TearDown();
    }

    void schedule(std::vector<std::function<void()>> list) { steps->schedule(std::move(list)); }
    template <class Dialog> Dialog* openDialog() { return steps->open<Dialog>(); }
    void typeInto(AWindow* dialog, int16_t id, const std::string& text) { steps->typeInto(dialog, id, text); }
    void clickItem(AWindow* dialog, int16_t id) { steps->click(dialog, id); }
    void key(int vk) { steps->key(vk); }
    void snapshot(AWindow* dialog, const char* name)
    {
        drain();
        HWND frame = GetAncestor(dialog->getHwnd(), GA_ROOT);
        EXPECT_TRUE(vqtest::saveWindowPng(frame, std::string(VQ_BUILD_DIR) + "/" + name + ".png"));
    }
    // A step that types the credentials into the credentials dialog and confirms.
    std::function<void()> answerWith(const char* user, const char* password)
    {
        return [this, user, password] {
            AuthInfo* dialog = openDialog<AuthInfo>();
            ASSERT_NE(dialog, nullptr);
            typeInto(dialog, 4151, user);
            typeInto(dialog, 4152, password);
            key(VK_RETURN);
        };
    }
    bool removeEnabled(ProxyDlg* dialog) { return IsWindowEnabled(dialog->getItem(4103, 1)->getHwnd()) != 0; }

    std::unique_ptr<onlinetest::DialogSteps> steps;
    AHttpContext* context = nullptr;
    AProxySettings* settings = nullptr;
};

TEST_F(ProxyDialogs, TheProxyDialogShowsTheSettingsAndStoresWhatWasTypedOnOk)
{
    settings->fHost = "proxy.lan";
    settings->fPort = "3128";
    settings->fCredentials = "lecteur:secret";
    ProxyDlg* dialog = nullptr;
    schedule({[&] {
                  dialog = openDialog<ProxyDlg>();
                  ASSERT_NE(dialog, nullptr);
                  EXPECT_STREQ(dialog->getItemText(4101).text(), "proxy.lan");
                  EXPECT_STREQ(dialog->getItemText(4102).text(), "3128");
                  EXPECT_STREQ(dialog->getItemText(4104).text(),
                               "Si vous n'avez pas ces informations, renseignez vous aupr\xE8s de votre "
                               "administrateur r\xE9seau.");
                  EXPECT_TRUE(removeEnabled(dialog));
                  EXPECT_EQ(dialog->commandStatus(7, nullptr), 2) << "the window cannot be closed";
                  EXPECT_EQ(dialog->commandStatus(4105, nullptr), 2) << "no defaults";
                  snapshot(dialog, "online-proxy-dialog");
                  // The template's grey, beside the fields and under the buttons.
                  EXPECT_EQ(vqtest::clientPixel(dialog->getHwnd(), 355, 70), RGB(204, 204, 204));
                  EXPECT_EQ(vqtest::clientPixel(dialog->getHwnd(), 100, 150), RGB(204, 204, 204));
              },
              [&] {
                  // Typing changes the boxes alone.
                  typeInto(dialog, 4102, "0");
                  EXPECT_STREQ(dialog->getItemText(4102).text(), "31280");
                  EXPECT_STREQ(settings->fPort.text(), "3128");
                  clickItem(dialog, 1);
              }});
    settings->runProxyDialog(nullptr, nullptr);
    drain();
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_STREQ(settings->fHost.text(), "proxy.lan");
    EXPECT_STREQ(settings->fPort.text(), "31280");
    EXPECT_STREQ(settings->fCredentials.text(), "") << "credentials belong to the proxy they were given for";
    EXPECT_EQ(openDialog<ProxyDlg>(), nullptr) << "the dialog is destroyed once closed";
}

TEST_F(ProxyDialogs, CredentialsStayOnlyWhileHostAndPortStayByteForByte)
{
    struct Case
    {
        const char* host; // typed over the stored "proxy.lan"
        const char* port; // typed over the stored "3128"
        bool kept;
    } cases[] = {
        {"proxy.lan", "3128", true},  {"proxy.lan", "8080", false},  {"proxy.lab", "3128", false},
        {"Proxy.lan", "3128", false}, {"proxy.lan", " 3128", false}, {"proxy.lan", "port", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + ":" + c.port);
        settings->fHost = "proxy.lan";
        settings->fPort = "3128";
        settings->fCredentials = "u:p";
        schedule({[&] {
            ProxyDlg* dialog = openDialog<ProxyDlg>();
            ASSERT_NE(dialog, nullptr);
            dialog->setItemText(4101, c.host);
            dialog->setItemText(4102, c.port);
            key(VK_RETURN);
        }});
        settings->runProxyDialog(nullptr, nullptr);
        drain();
        EXPECT_EQ(app->fModalResult, 2);
        EXPECT_STREQ(settings->fHost.text(), c.host);
        EXPECT_STREQ(settings->fPort.text(), c.port) << "stored as typed";
        EXPECT_STREQ(settings->fCredentials.text(), c.kept ? "u:p" : "");
    }
}

TEST_F(ProxyDialogs, RemoveEmptiesTheBoxesAndEscapeStoresNothing)
{
    settings->fHost = "proxy.lan";
    settings->fPort = "3128";
    settings->fCredentials = "u:p";
    ProxyDlg* dialog = nullptr;
    schedule({[&] {
                  dialog = openDialog<ProxyDlg>();
                  ASSERT_NE(dialog, nullptr);
                  clickItem(dialog, 4103);
                  EXPECT_STREQ(dialog->getItemText(4101).text(), "");
                  EXPECT_STREQ(dialog->getItemText(4102).text(), "");
                  EXPECT_FALSE(removeEnabled(dialog)) << "nothing left to remove";
                  snapshot(dialog, "online-proxy-dialog-removed");
              },
              [&] {
                  typeInto(dialog, 4101, "x");
                  EXPECT_TRUE(removeEnabled(dialog)) << "one character enables it";
                  key(VK_BACK);
                  EXPECT_FALSE(removeEnabled(dialog));
                  typeInto(dialog, 4101, "autre.lan");
                  key(VK_ESCAPE);
              }});
    settings->runProxyDialog(nullptr, nullptr);
    drain();
    EXPECT_EQ(app->fModalResult, 1);
    EXPECT_STREQ(settings->fHost.text(), "proxy.lan");
    EXPECT_STREQ(settings->fPort.text(), "3128");
    EXPECT_STREQ(settings->fCredentials.text(), "u:p");

    // Removed and confirmed: two empty texts, the credentials gone with the proxy.
    schedule({[&] {
        dialog = openDialog<ProxyDlg>();
        ASSERT_NE(dialog, nullptr);
        clickItem(dialog, 4103);
        clickItem(dialog, 1);
    }});
    settings->runProxyDialog(nullptr, nullptr);
    drain();
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_STREQ(settings->fHost.text(), "");
    EXPECT_STREQ(settings->fPort.text(), "");
    EXPECT_STREQ(settings->fCredentials.text(), "");
}

TEST_F(ProxyDialogs, ANoteAndDefaultsReachTheDialog)
{
    AProxySettings defaults;
    defaults.fHost = "defaut.lan";
    defaults.fPort = "8080";
    schedule({[&] {
        ProxyDlg* dialog = openDialog<ProxyDlg>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_STREQ(dialog->getItemText(4104).text(), "Voir la documentation.");
        EXPECT_TRUE(dialog->hasDefaultSettings());
        EXPECT_EQ(dialog->commandStatus(4105, nullptr), 2) << "the template has no item 4105";
        dialog->doMenuCommand(4105, nullptr);
        EXPECT_STREQ(dialog->getItemText(4101).text(), "defaut.lan");
        EXPECT_STREQ(dialog->getItemText(4102).text(), "8080");
        key(VK_ESCAPE);
    }});
    settings->runProxyDialog("Voir la documentation.", &defaults);
    drain();
    EXPECT_EQ(app->fModalResult, 1);
    EXPECT_STREQ(settings->fHost.text(), "");
}

TEST_F(ProxyDialogs, ShowProxyDialogRunsTheDialogOnTheContextsSettings)
{
    schedule({[&] {
        ProxyDlg* dialog = openDialog<ProxyDlg>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fSettings, settings);
        EXPECT_FALSE(dialog->hasDefaultSettings());
        typeInto(dialog, 4101, "p");
        key(VK_RETURN);
    }});
    context->showProxyDialog();
    drain();
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_STREQ(settings->fHost.text(), "p");
    // Without its settings object the context refuses and shows nothing.
    AProxySettings* kept = context->fProxySettings;
    context->fProxySettings = nullptr;
    EXPECT_THROW(context->showProxyDialog(), AAssertError);
    context->fProxySettings = kept;
}

TEST_F(ProxyDialogs, TheCredentialsDialogComposesUserColonPassword)
{
    struct Case
    {
        const char* user;
        const char* password;
        const char* credentials;
    } cases[] = {
        {"lecteur", "m0t", "lecteur:m0t"},
        {"", "", ":"},
        {"", "seul", ":seul"},
        {"nom", "", "nom:"},
        {"a:b", "c", "a:b:c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.credentials);
        settings->fCredentials = "ancien:texte";
        schedule({[&] {
            AuthInfo* dialog = openDialog<AuthInfo>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_STREQ(dialog->getItemText(4151).text(), "") << "refused credentials are not shown";
            EXPECT_STREQ(dialog->getItemText(4152).text(), "");
            if (*c.user)
                typeInto(dialog, 4151, c.user);
            if (*c.password)
                typeInto(dialog, 4152, c.password);
            clickItem(dialog, 1);
        }});
        settings->runAuthDialog(nullptr);
        drain();
        EXPECT_EQ(app->fModalResult, 2);
        EXPECT_STREQ(settings->fCredentials.text(), c.credentials);
    }
}

TEST_F(ProxyDialogs, TheCredentialsDialogMasksThePasswordAndCancelEmptiesTheCredentials)
{
    settings->fCredentials = "ancien:texte";
    AuthInfo* dialog = nullptr;
    schedule({[&] {
                  dialog = openDialog<AuthInfo>();
                  ASSERT_NE(dialog, nullptr);
                  EXPECT_STREQ(dialog->getItemText(4153).text(), "Le proxy de l'\xE9tablissement.");
                  typeInto(dialog, 4151, "lecteur");
                  typeInto(dialog, 4152, "secret");
                  EXPECT_EQ(GetWindowLongA(dialog->getItem(4152, 1)->getHwnd(), GWL_STYLE) & ES_PASSWORD,
                            ES_PASSWORD);
                  snapshot(dialog, "online-auth-dialog");
                  EXPECT_EQ(vqtest::clientPixel(dialog->getHwnd(), 318, 60), RGB(204, 204, 204));
                  EXPECT_EQ(vqtest::clientPixel(dialog->getHwnd(), 60, 140), RGB(204, 204, 204));
              },
              [&] { clickItem(dialog, 2); }});
    settings->runAuthDialog("Le proxy de l'\xE9tablissement.");
    drain();
    EXPECT_EQ(app->fModalResult, 1);
    EXPECT_STREQ(settings->fCredentials.text(), "");

    settings->fCredentials = "ancien:texte";
    schedule({[&] { key(VK_ESCAPE); }});
    settings->runAuthDialog(nullptr);
    drain();
    EXPECT_EQ(app->fModalResult, 1) << "Escape cancels";
    EXPECT_STREQ(settings->fCredentials.text(), "");
}

TEST_F(ProxyDialogs, TheHookAnswersWithStoredCredentialsOrAsksTheReader)
{
    char area[kHttpCredentialsBuffer];
    std::memset(area, 'x', sizeof area);
    EXPECT_EQ(httpProxyAuthCallback, &proxyAuthCallback) << "installed by the context";
    EXPECT_EQ(proxyAuthCallback(0, area, 0), 0);
    EXPECT_EQ(area[0], 'x') << "left untouched";

    // Stored and first try: given without asking.
    settings->fCredentials = "lecteur:bon";
    EXPECT_EQ(proxyAuthCallback(kHttpProxyAuthentication, area, 0), 1);
    EXPECT_STREQ(area, "lecteur:bon");

    // A later try means they were refused: the reader is asked, and cancels.
    schedule({[&] {
        ASSERT_NE(openDialog<AuthInfo>(), nullptr);
        key(VK_ESCAPE);
    }});
    EXPECT_EQ(proxyAuthCallback(kHttpProxyAuthentication, area, 1), 1);
    EXPECT_STREQ(area, "");

    // A text the area cannot hold is declined whole, not cut.
    for (size_t length : {size_t(498), size_t(499), size_t(500), size_t(900)}) {
        SCOPED_TRACE(length);
        settings->fCredentials = AString(std::string(length, 'u').c_str());
        std::memset(area, 'x', sizeof area);
        const int32_t given = proxyAuthCallback(kHttpProxyAuthentication, area, 0);
        if (length < kHttpCredentialsBuffer) {
            EXPECT_EQ(given, 1);
            EXPECT_EQ(std::strlen(area), length);
        } else {
            EXPECT_EQ(given, 0);
            EXPECT_STREQ(area, "");
        }
    }

    // No context: nothing to give.
    AHttpContext* kept = gHttpContext;
    gHttpContext = nullptr;
    EXPECT_EQ(proxyAuthCallback(kHttpProxyAuthentication, area, 0), 0);
    gHttpContext = kept;
}

TEST_F(ProxyDialogs, AProxyAskingForCredentialsGetsWhatTheReaderTypes)
{
    ASSERT_EQ(httpStartupEx(nullptr), 0);
    httpProxyAuthCallback = proxyAuthCallback;
    const std::string demand = LoopbackHttpServer::reply(407, "");
    LoopbackHttpServer proxy(
        {demand, demand, LoopbackHttpServer::reply(200, "<msg>\n0\nbienvenue\n0\n</msg>\n")});
    const std::string proxyText = proxy.url().substr(7);
    const std::string port = proxyText.substr(proxyText.find(':') + 1);
    settings->fHost = "127.0.0.1";
    settings->fPort = port.c_str();
    ASSERT_STREQ(context->getProxyUrl().text(), proxy.url().c_str());

    // The first demand asks the reader; the refused answer asks again, and the second
    // answer gets through.
    basetest::TraceCapture trace(5);
    AServerConnection connection("http://srv.example", "", "", "", "ACCESS");
    AServerExchange exchange(&connection, context->getProxyUrl().text(), "/cgi/compte", "a=", "1", "");
    schedule({answerWith("mauvais", "essai"), answerWith("lecteur", "bon")});
    EXPECT_EQ(exchange.perform(), 1);
    EXPECT_STREQ(exchange.getResultText().text(), "bienvenue");
    EXPECT_STREQ(settings->fCredentials.text(), "lecteur:bon");
    const std::vector<std::string> requests = proxy.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].find("Proxy-Authorization"), std::string::npos);
    EXPECT_NE(requests[1].find("\r\nProxy-Authorization: Basic bWF1dmFpczplc3NhaQ==\r\n"), std::string::npos);
    EXPECT_NE(requests[2].find("\r\nProxy-Authorization: Basic bGVjdGV1cjpib24=\r\n"), std::string::npos);
    for (const char* secret : {"bGVjdGV1cjpib24", "lecteur:bon", "mauvais"})
        EXPECT_EQ(trace.lines.find(secret), std::string::npos) << secret;

    // Cancelled: the request ends with the one network box.
    vqtest::resetDisplayRecords();
    proxy.rescript({demand, demand});
    AServerExchange cancelled(&connection, context->getProxyUrl().text(), "/cgi/compte", "", "", "");
    schedule({[&] {
        ASSERT_NE(openDialog<AuthInfo>(), nullptr);
        key(VK_ESCAPE);
    }});
    // The stored credentials go first without asking; the refusal opens the dialog.
    EXPECT_EQ(cancelled.perform(), 0);
    EXPECT_EQ(proxy.requests().size(), 2u);
    EXPECT_STREQ(settings->fCredentials.text(), "");
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    httpProxyAuthCallback = nullptr;
    httpCleanup();
}

// Ctrl+Q while the credentials dialog is up: the request ends there as cancelled, with no
// box over the closing program and no dialog opened again for the proxy's next demand.
TEST_F(ProxyDialogs, AQuitFromTheCredentialsDialogEndsItsRequestWithoutABox)
{
    ASSERT_EQ(httpStartupEx(nullptr), 0);
    httpProxyAuthCallback = proxyAuthCallback;
    LoopbackHttpServer proxy({LoopbackHttpServer::reply(407, "")});
    const std::string proxyText = proxy.url().substr(7);
    settings->fHost = "127.0.0.1";
    settings->fPort = proxyText.substr(proxyText.find(':') + 1).c_str();
    // Stored credentials the proxy refuses: the dialog opens at its second demand.
    settings->fCredentials = "lecteur:mauvais";
    AServerConnection connection("http://srv.example", "", "", "", "ACCESS");
    AServerExchange exchange(&connection, context->getProxyUrl().text(), "/cgi/compte", "", "", "");
    vqtest::resetDisplayRecords();
    schedule({[&] {
        ASSERT_NE(openDialog<AuthInfo>(), nullptr);
        vqtest::pressKey('Q', false, true);
        drain();
    }});
    EXPECT_EQ(exchange.perform(), 0);
    EXPECT_TRUE(app->isQuitting());
    EXPECT_EQ(proxy.requests().size(), 2u) << "the refused credentials were sent again";
    EXPECT_STREQ(settings->fCredentials.text(), "");
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 0u);
    EXPECT_EQ(openDialog<AuthInfo>(), nullptr) << "a dialog was left up";
    httpProxyAuthCallback = nullptr;
    httpCleanup();
}

TEST_F(ProxyDialogs, ATunnelToATlsServiceAsksTheReaderForTheProxysCredentials)
{
    onlinetest::Certificates certificates;
    ASSERT_TRUE(certificates.ok);
    netSetExtraCaFile(certificates.authority().c_str());
    LoopbackHttpServer service({LoopbackHttpServer::reply(200, "OK\ncookie=abc\n")},
                               certificates.identity("host"));
    auto proxy = std::make_unique<vqtest::LoopbackProxy>("lecteur:bon");
    settings->fHost = "127.0.0.1";
    settings->fPort = std::to_string(proxy->port()).c_str();
    vqtest::resetDisplayRecords();
    // With the application's log open the loads are traced, their query left out.
    vqtest::IsolatedHome home;
    ASSERT_TRUE(app->openLog("vqonline.log"));
    basetest::ErrorStreamCapture log;
    basetest::TraceCapture trace(5);
    AServerRequest request(service.url().c_str(), "", "", "", "ACCESS");
    AServiceExchange login(&request, context->getProxyUrl().text(), "/cgi/compte",
                           "id=login&p_password=s3cret", "", "");
    schedule({answerWith("mauvais", "essai"), answerWith("lecteur", "bon")});
    EXPECT_EQ(login.perform(), 1);
    EXPECT_STREQ(login.getResultText().text(), "cookie=abc\n");
    EXPECT_STREQ(settings->fCredentials.text(), "lecteur:bon");
    std::vector<std::string> requests = proxy->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].find("Proxy-Authorization"), std::string::npos);
    EXPECT_NE(requests[2].find("Proxy-Authorization: Basic " + vqtest::base64("lecteur:bon")),
              std::string::npos);
    EXPECT_EQ(requests[2].rfind("CONNECT 127.0.0.1:", 0), 0u);
    EXPECT_EQ(service.requests().size(), 1u);
    EXPECT_NE(log.stream.text.find("JqMozillaGetUrl :" + service.url() + "/cgi/compte returns 0\n"),
              std::string::npos)
        << log.stream.text;

    // The stored credentials go first without asking; when they are refused the reader is
    // asked, and cancelling ends the request with the one network box.
    proxy = std::make_unique<vqtest::LoopbackProxy>("lecteur:autre");
    settings->fPort = std::to_string(proxy->port()).c_str();
    AServiceExchange cancelled(&request, context->getProxyUrl().text(), "/cgi/compte", "id=login", "", "");
    schedule({[&] {
        ASSERT_NE(openDialog<AuthInfo>(), nullptr);
        key(VK_ESCAPE);
    }});
    EXPECT_EQ(cancelled.perform(), 0);
    EXPECT_EQ(proxy->requests().size(), 2u);
    EXPECT_STREQ(settings->fCredentials.text(), "");
    EXPECT_EQ(onlinetest::shownBoxes(), std::vector<std::string>{"Attention: " + onlinetest::kNetworkBox});
    for (const char* secret : {"s3cret", "lecteur:bon", "bGVjdGV1cjpib24", "p_password"}) {
        EXPECT_EQ(trace.lines.find(secret), std::string::npos) << secret;
        EXPECT_EQ(log.stream.text.find(secret), std::string::npos) << secret;
    }
    netSetExtraCaFile(nullptr);
}

} // namespace
