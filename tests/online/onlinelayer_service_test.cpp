// The sample's description names the online service at the address the installation
// chooses, and carries the texts of the online boxes and of the account dialog.
#include "app/application/online/app_search_online.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/frame1.h"
#include "app/install/download.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "browser/appmoz_listeners.h"
#include "dialog_support.h"
#include "document/description/mapping.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/jqhttpcalls.h"
#include "document/docbase/ucdnet.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/views/gviews.h"
#include "online/VqNet.h"
#include "online/VqNetInfo.h"
#include "online/appserver.h"
#include "online/jqhttp.h"
#include "online/sample_app_support.h"
#include "online_support.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"
#include "platform/testing/testing.h"
#include "support/capture.h"
#include "support/file_size_limit.h"
#include "support/loopback.h"

#include <gnutls/gnutls.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

class SampleService : public onlinetest::SampleAppTest
{
protected:
    void TearDown() override
    {
        unsetenv("VQ_SERVICE_URL");
        onlinetest::SampleAppTest::TearDown();
    }
    void expectServiceAt(const std::string& site)
    {
        ASSERT_NE(gDocBase, nullptr);
        EXPECT_EQ(text("VQSITE"), site);
        EXPECT_EQ(text("VAN_POST_SERVERNAME"), site);
        EXPECT_EQ(text("SYNCHRO_SERVER"), site);
        EXPECT_EQ(text("TEST_CONNECT_URL"), site + "/test.htm");
        for (const char* key :
             {"CDKEY2", "CDKEY3", "REDIRECT", "GETMSG", "GETUPDATE", "SYNCHRO_SCRIPT", "VAN_POST_URL",
              "NET_AGENT", "NET_DLG_TITLE", "PARENTAL_CAPTION", "CHANGEPASSWD_CAPTION", "DLG_NET_MSG4BIS",
              "DLG_NET_MSG6", "DLG_NET_MSG7", "BAD_OLD_PASSWORD", "BAD_NEW_PASSWORD", "MSG_NO_NETACESS"})
            EXPECT_NE(text(key), "") << key;
    }
    std::string text(const char* key)
    {
        AString out;
        gDocBase->userString(out, key);
        return out.text();
    }
};

TEST_F(SampleService, TheServiceKeysFollowTheAddressTheEnvironmentGives)
{
    setenv("VQ_SERVICE_URL", "https://service.example:8443", 1);
    start();
    expectServiceAt("https://service.example:8443");
}

TEST_F(SampleService, WithoutAnAddressGivenTheServiceIsTheLocalOne)
{
    unsetenv("VQ_SERVICE_URL");
    start();
    expectServiceAt(kLocalServiceUrl);
}

TEST_F(SampleService, MonCompteWithoutAConnectionSaysSo)
{
    start();
    app->fNetInfo->setConnectionMode(1);
    vqtest::resetDisplayRecords();
    app->fFrame->doToolCommand(4, 1);
    drain();
    const std::vector<std::string> boxes = onlinetest::shownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Connection Internet: " + text("MSG_NO_ACTIVE_CONNECTION"));
    EXPECT_GT(text("MSG_NO_ACTIVE_CONNECTION").size(), 10u);
}

// The redirect URLs carry the reader's own parental level, plus one, and the data version:
// at level 1 the online search of abc asks for filter 2.
TEST_F(SampleService, ARedirectUrlCarriesTheAccountsParentalLevel)
{
    start();
    const std::string site = text("VQSITE") + text("REDIRECT");
    const std::string version = "&data=v" + std::to_string(app->getMajorVersion());
    const struct
    {
        int32_t level;
        const char *id, *key, *value, *query;
    } cases[] = {
        {1, "ext_rech", "ref", "abc", "?id=ext_rech&ref=abc&filter=2"},
        {0, "liens_compl", "ref", "a b", "?id=liens_compl&ref=a%20b&filter=1"},
        {2, "hom", "", "x", "?id=hom&filter=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        app->fNetInfo->setParentalLevel(c.level);
        AString url;
        EXPECT_EQ(std::string(app->makeRedirectUrl(url, c.id, c.key, c.value).text()),
                  site + c.query + version);
    }
}

using onlinetest::LocalService;

class WithLocalService : public SampleService
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(certificates.ok);
        service = std::make_unique<LocalService>(certificates);
        ASSERT_TRUE(service->started && service->accepts()) << "the local service did not start";
        setenv("VQ_SERVICE_URL", service->url().c_str(), 1);
        setenv("VQ_SERVICE_CA", certificates.authority().c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VQ_SERVICE_CA");
        netSetExtraCaFile(nullptr);
        SampleService::TearDown();
        service.reset();
    }

    onlinetest::Certificates certificates;
    std::unique_ptr<LocalService> service;
};

// The reader reaches the local service over TLS: the connection test finds it, the
// password reminder and a remark get its answers.
TEST_F(WithLocalService, TheReaderIsAnsweredByTheLocalService)
{
    start();
    app->fSettings->set(1009, 1);
    app->SetupConnectionStatus(1, nullptr);
    EXPECT_EQ(app->fNetInfo->getConnectionMode(), 4) << "connected and identified";

    vqtest::resetDisplayRecords();
    app->runNetServiceOperation(5);
    drain();
    EXPECT_EQ(app->fNetInfo->fReminderSent, 1);
    EXPECT_EQ(onlinetest::shownBoxes(),
              (std::vector<std::string>{
                  "Service Vastoria DISCNET: Votre mot de passe vous a \xE9t\xE9 envoy\xE9."}));

    vqtest::resetDisplayRecords();
    app->postRemark("p_texte=bien");
    drain();
    const std::vector<std::string> boxes = onlinetest::shownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("Service Vastoria DISCNET: Merci", 0), 0u) << boxes[0];
    app->fSettings->set(1009, 0);
}

// An account the service has not identified (one carried over from the previous version)
// stays so in its record; connected, "Mon compte" then opens on the identification page.
TEST_F(WithLocalService, MonCompteIdentifiesAnAccountTheRecordKeepsUnidentified)
{
    start();
    app->fSettings->set(1009, 1);
    app->fNetInfo->setIdentified(0);
    app->fNetInfo->save();
    VqNetInfo record(gInstallSettings->getUserFilesFolder(), gNetAccountFileName.text(), 1, 1, "", 0);
    EXPECT_EQ(record.isIdentified(), 0) << "the record keeps it";

    app->SetupConnectionStatus(1, nullptr);
    EXPECT_EQ(app->fNetInfo->getConnectionMode(), 2) << "connected, not identified";
    AVQNetDlg* shown = nullptr;
    int16_t page = -1;
    onlinetest::DialogSteps steps(app, {AVQNetDlg::staticClassInfo()}, [this] { drain(); });
    ASSERT_TRUE(steps.ready());
    steps.schedule({[&] {
        shown = steps.open<AVQNetDlg>();
        ASSERT_NE(shown, nullptr);
        page = shown->fPage;
        steps.click(shown, 6214);
    }});
    app->fFrame->doToolCommand(4, 1);
    drain();
    EXPECT_EQ(page, 0) << "the identification page";
    app->fSettings->set(1009, 0);
}

// The account's login and subscription over TLS: the service hands out a session that it
// recognises afterwards, and a session it never handed out gets its refusal.
TEST_F(WithLocalService, TheServiceRecognisesOnlyTheSessionItHandedOut)
{
    start();
    VqNetInfo* account = app->fNetInfo;
    account->setLogin(AString("lecteur"));
    account->setPassword(AString("essai"));
    app->runNetServiceOperation(2);
    const std::string session = account->getCookie2().text();
    EXPECT_EQ(session.size(), 32u) << session;
    EXPECT_EQ(account->getConnectionMode(), 4);

    app->runNetServiceOperation(kSubscriptionOperation);
    EXPECT_EQ(std::string(account->fServiceText.text()).rfind("Abonnement annuel", 0), 0u)
        << account->fServiceText.text();

    account->setCookie2(AString("0123456789abcdef0123456789abcdef"));
    app->runNetServiceOperation(kSubscriptionOperation);
    EXPECT_EQ(std::string(account->fServiceText.text()).rfind("Identifiez-vous d'abord", 0), 0u)
        << account->fServiceText.text();

    // A login without a password is refused: no session.
    account->setPassword(AString());
    app->runNetServiceOperation(2);
    EXPECT_STREQ(account->getCookie2().text(), "");

    // The account a caller hands in is not looked at: the application's own logs in.
    account->setPassword(AString("essai"));
    VqNetInfo other(gInstallSettings->getUserFilesFolder(), gNetAccountFileName.text(), 1, 1, "", 0);
    other.setPassword(AString());
    app->runNetServiceOperation(2, &other);
    EXPECT_EQ(account->getCookie2().length(), 32u);
    EXPECT_STREQ(other.getCookie2().text(), "");
}

// What the service's pages ask the reader for, answered by the local service: the update
// information records the version and answers it, the service's message for the version is
// shown, and the password change goes to the service from the account dialog's page once the
// reader has typed both passwords there. A connection left idle, as a browser leaves one it
// opened ahead, holds none of them up.
TEST_F(WithLocalService, TheOperationsTheServicesPagesAskForAreAnsweredByIt)
{
    start();
    VqNetInfo* account = app->fNetInfo;
    account->setLogin(AString("lecteur"));
    account->setPassword(AString("essai"));
    app->runNetServiceOperation(2);
    ASSERT_EQ(account->getCookie2().length(), 32u);
    account->setAccountVersion(11);

    // A connection whose TLS is up and that sends nothing, as a browser's opened ahead.
    const int idle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(service->port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(idle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    gnutls_certificate_credentials_t credentials = nullptr;
    gnutls_certificate_allocate_credentials(&credentials);
    gnutls_session_t opened = nullptr;
    gnutls_init(&opened, GNUTLS_CLIENT);
    gnutls_set_default_priority(opened);
    gnutls_credentials_set(opened, GNUTLS_CRD_CERTIFICATE, credentials);
    gnutls_transport_set_int(opened, idle);
    int handshake = 0;
    do
        handshake = gnutls_handshake(opened);
    while (handshake < 0 && gnutls_error_is_fatal(handshake) == 0);
    ASSERT_EQ(handshake, 0) << gnutls_strerror(handshake);

    vqtest::resetDisplayRecords();
    EXPECT_STREQ(app->runServicePageOperation(8).text(), "13");
    EXPECT_EQ(account->getAccountVersion(), 13);
    EXPECT_TRUE(onlinetest::shownBoxes().empty());

    EXPECT_STREQ(app->runServicePageOperation(7).text(), "");
    drain();
    EXPECT_EQ(
        onlinetest::shownBoxes(),
        (std::vector<std::string>{"Service Vastoria DISCNET: Une nouvelle s\xE9lection de compl\xE9ments "
                                  "vous attend sur le service."}));

    int16_t page = -1;
    onlinetest::DialogSteps steps(app, {AVQNetDlg::staticClassInfo()}, [this] { drain(); });
    ASSERT_TRUE(steps.ready());
    steps.schedule({[&] {
        AVQNetDlg* shown = steps.open<AVQNetDlg>();
        ASSERT_NE(shown, nullptr);
        page = shown->fPage;
        steps.typeInto(shown, 6062, "essai");
        steps.typeInto(shown, 6220, "nouveau");
        steps.typeInto(shown, 6221, "nouveau");
        vqtest::resetDisplayRecords();
        steps.click(shown, 6213);
    }});
    EXPECT_STREQ(app->runServicePageOperation(4).text(), "");
    drain();
    EXPECT_EQ(page, 7) << "the password-change page";
    EXPECT_EQ(onlinetest::shownBoxes(),
              (std::vector<std::string>{"Service Vastoria DISCNET: Votre mot de passe est chang\xE9."}));
    EXPECT_EQ(account->checkPassword(AString("nouveau")), 1);
    EXPECT_STREQ(account->getNewPassword().text(), "") << "forgotten once the dialog closed";
    gnutls_deinit(opened);
    gnutls_certificate_free_credentials(credentials);
    ::close(idle);
}

// The service's pages by their names, read by openssl's own client over TLS with the test's
// authority: a text of the request comes back as text, never as markup.
TEST_F(WithLocalService, TheRedirectPagesAnswerByTheirNames)
{
    struct Case
    {
        const char* query;
        const char* holds;
        const char* lacks;
    } cases[] = {
        {"id=hom_compl_full&filter=3", "Compl\xE9ments du jour", nullptr},
        {"id=ext_rech&ref=%3Cb%3Esuez", "&lt;b&gt;suez", "<b>"},
        {"id=passlost", "HTTP/1.0 404", nullptr},
        {"id=inconnu", "HTTP/1.0 404", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const std::string answer = vqtest::commandOutput(
            "printf '%s\\r\\n\\r\\n' 'GET /redirect.php?" + std::string(c.query) +
            " HTTP/1.0' | openssl s_client -quiet -verify_return_error -CAfile '" + certificates.authority() +
            "' -connect 127.0.0.1:" + std::to_string(service->port) + " 2>/dev/null");
        EXPECT_NE(answer.find(c.holds), std::string::npos) << answer;
        if (c.lacks)
            EXPECT_EQ(answer.find(c.lacks), std::string::npos) << answer;
    }
}

// A download the site's page asks for under a name that is no plain one is refused on one
// line of the log: the page's line breaks and control bytes in it are written escaped.
TEST_F(WithLocalService, ARefusedDownloadIsToldOnOneLineOfTheLog)
{
    start();
    const std::string site = VqUrlOrigin(service->url().c_str());
    AAppScriptListener listener;
    const struct
    {
        const char* argument;
        const char* logged;
    } cases[] = {
        {"majdemo/x\n#Display lost", "#download refused: majdemo/x\\n#Display lost\n"},
        {"a\\b/\r\x1b[2J\x7f", "#download refused: a\\\\b/\\r\\x1B[2J\\x7F\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged);
        basetest::ErrorStreamCapture log;
        EXPECT_STREQ(listener.callFrom(site.c_str(), "download", 0, c.argument).text(), "");
        // The start's own lines may come first: the refusal is a whole line of its own, and
        // nothing of the page's begins another.
        const std::string lines = "\n" + log.stream.text;
        EXPECT_NE(lines.find(std::string("\n") + c.logged), std::string::npos) << log.stream.text;
        EXPECT_EQ(lines.find("\n#Display lost"), std::string::npos) << log.stream.text;
        EXPECT_EQ(lines.find('\x1b'), std::string::npos) << log.stream.text;
    }
}

// The update page's download: the reader fetches the package's files from the service over
// TLS into the package's folder inside its temporary folder, byte for byte what openssl's own
// client is served, and registers the package once the page reports it. Another origin, a
// name that is no plain one and a file the service lacks leave nothing.
TEST_F(WithLocalService, TheUpdatePackageIsDownloadedFromTheServiceAndRegisters)
{
    start();
    const std::string site = VqUrlOrigin(service->url().c_str());
    const std::string folder = home.privateFolder() + "/majdemo";
    AAppScriptListener listener;
    struct Refused
    {
        const char* origin;
        const char* argument;
    };
    const Refused refused[] = {
        {"https://127.0.0.1:1", "majdemo/majdemo.inf"},
        {"https://evil.example", "majdemo/majdemo.inf"},
        {"", "majdemo/majdemo.inf"},
        {nullptr, "majdemo/../majdemo.inf"},
        {nullptr, "../majdemo/majdemo.inf"},
        {nullptr, "majdemo/sous/majdemo.inf"},
        {nullptr, "majdemo/.."},
        {nullptr, "../majdemo.inf"},
        {nullptr, "majdemo"},
        {nullptr, "majdemo/"},
        {nullptr, "majdemo/absent.inf"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(std::string(r.origin ? r.origin : site) + " " + r.argument);
        EXPECT_STREQ(listener.callFrom(r.origin ? r.origin : site.c_str(), "download", 0, r.argument).text(),
                     "");
        EXPECT_FALSE(std::ifstream(folder + "/majdemo.inf").good());
    }

    for (const char* file : {"lisezmoi.txt", "majdemo.inf"}) {
        SCOPED_TRACE(file);
        EXPECT_STREQ(
            listener.callFrom(site.c_str(), "download", 0, (std::string("majdemo/") + file).c_str()).text(),
            "OK");
        std::string saved;
        ASSERT_TRUE(VqReadWholeFile(folder + "/" + file, &saved));
        const std::string answer = vqtest::commandOutput(
            "printf '%s\\r\\n\\r\\n' 'GET /maj/majdemo/" + std::string(file) +
            " HTTP/1.0' | openssl s_client -quiet -verify_return_error -CAfile '" + certificates.authority() +
            "' -connect 127.0.0.1:" + std::to_string(service->port) + " 2>/dev/null");
        const size_t body = answer.find("\r\n\r\n");
        ASSERT_NE(body, std::string::npos) << answer;
        EXPECT_EQ(saved, answer.substr(body + 4));
        EXPECT_FALSE(saved.empty());
    }

    // A file the service announces longer than it sends, as openssl's client sees it: the
    // download is refused and nothing of it is kept.
    {
        const std::string answer =
            vqtest::commandOutput("printf '%s\\r\\n\\r\\n' 'GET /maj/majcorrectif/correctif.txt HTTP/1.0' | "
                                  "openssl s_client -quiet "
                                  "-verify_return_error -CAfile '" +
                                  certificates.authority() +
                                  "' -connect 127.0.0.1:" + std::to_string(service->port) + " 2>/dev/null");
        const size_t body = answer.find("\r\n\r\n");
        ASSERT_NE(body, std::string::npos) << answer;
        EXPECT_NE(answer.substr(0, body).find("Content-Length: 5000"), std::string::npos) << answer;
        EXPECT_EQ(answer.size() - body - 4, 2000u);
        EXPECT_STREQ(listener.callFrom(site.c_str(), "download", 0, "majcorrectif/correctif.txt").text(), "");
        EXPECT_FALSE(std::ifstream(home.privateFolder() + "/majcorrectif/correctif.txt").good());
    }

    EXPECT_STREQ(listener.callFrom(site.c_str(), "downloaded", 0, "majdemo:1:1").text(), "");
    ASSERT_EQ(app->fVersion->fPending->count(), 1);
    const auto* package =
        static_cast<APackage*>(app->fVersion->fPending->contents(app->fVersion->fPending->first()));
    EXPECT_EQ(package->fMajorVersion, 13);
    EXPECT_EQ(package->fMinorVersion, 1);
    EXPECT_STREQ(package->fInstalledMsg.text(), "La mise \xE0 jour 13.1 est pr\xEAte \xE0 \xEAtre install\xE9"
                                                "e.");
}

// The update's files downloaded onto a full disk (a file-size limit stands for it), the disk
// filling at the first file, the second, or the second in the other order: the person is told
// the disk is full and which file, nothing of the update is kept in its folder, and the page's
// report of the package registers nothing. A package an earlier update downloaded whole stays
// as it was, pending, its files whole.
TEST_F(WithLocalService, AnUpdateDownloadedOntoAFullDiskIsToldAndKeepsNothing)
{
    start();
    const std::string site = VqUrlOrigin(service->url().c_str());
    const std::string folder = home.privateFolder() + "/majdemo";
    AAppScriptListener listener;
    const auto download = [&](const char* file) {
        return std::string(
            listener.callFrom(site.c_str(), "download", 0, (std::string("majdemo/") + file).c_str()).text());
    };
    const struct
    {
        const char* first;
        const char* second;
        bool fullAtFirst;
    } cases[] = {{"lisezmoi.txt", "majdemo.inf", true},
                 {"lisezmoi.txt", "majdemo.inf", false},
                 {"majdemo.inf", "lisezmoi.txt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second + (c.fullAtFirst ? ", full at once" : ""));
        vqtest::resetDisplayRecords();
        listener.callFrom(site.c_str(), "startdownload", 0, "");
        std::unique_ptr<vqtest::FileSizeLimit> full;
        if (c.fullAtFirst)
            full = std::make_unique<vqtest::FileSizeLimit>(8);
        else
            EXPECT_EQ(download(c.first), "OK");
        if (!full)
            full = std::make_unique<vqtest::FileSizeLimit>(8);
        ASSERT_TRUE(full->set());
        const char* failing = c.fullAtFirst ? c.first : c.second;
        EXPECT_EQ(download(failing), "");
        full.reset();
        // A page that reports the package all the same.
        EXPECT_STREQ(listener.callFrom(site.c_str(), "downloaded", 0, "majdemo:1:1").text(), "");
        EXPECT_EQ(app->fVersion->fPending->count(), 0);
        EXPECT_FALSE(fs::exists(folder)) << "what the update saved is kept";
        const std::vector<std::string> boxes = onlinetest::shownBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("le disque est plein"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(failing), std::string::npos) << boxes[0];
        listener.callFrom(site.c_str(), "stopdownload", 0, "");
        drain();
    }
    // A package downloaded whole and registered; a later download of it fails on the full disk.
    vqtest::resetDisplayRecords();
    listener.callFrom(site.c_str(), "startdownload", 0, "");
    std::string whole[2];
    const char* files[] = {"lisezmoi.txt", "majdemo.inf"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(download(files[i]), "OK");
        ASSERT_TRUE(VqReadWholeFile(folder + "/" + files[i], &whole[i]));
    }
    listener.callFrom(site.c_str(), "downloaded", 0, "majdemo:1:1");
    ASSERT_EQ(app->fVersion->fPending->count(), 1);
    listener.callFrom(site.c_str(), "startdownload", 0, "");
    {
        vqtest::FileSizeLimit full(8);
        ASSERT_TRUE(full.set());
        EXPECT_EQ(download("lisezmoi.txt"), "");
    }
    listener.callFrom(site.c_str(), "downloaded", 0, "majdemo:1:1");
    EXPECT_EQ(app->fVersion->fPending->count(), 1);
    for (int i = 0; i < 2; ++i) {
        std::string now;
        EXPECT_TRUE(VqReadWholeFile(folder + "/" + files[i], &now)) << files[i];
        EXPECT_EQ(now, whole[i]) << files[i];
    }
}

// A package one of whose files cannot be had whole, after another saved whole: the fix's file
// the service cuts short, a file the service does not have. Nothing of the package is kept
// in its folder and a page's report of it registers nothing. A package an earlier update
// downloaded whole and registered keeps its files when a later fetch of it fails.
TEST_F(WithLocalService, APackageWithAFileCutShortKeepsNothingOfIt)
{
    start();
    const std::string site = VqUrlOrigin(service->url().c_str());
    AAppScriptListener listener;
    const auto call = [&](const char* name, const std::string& argument) {
        return std::string(listener.callFrom(site.c_str(), name, 0, argument.c_str()).text());
    };
    const struct
    {
        const char* package;
        const char* whole;
        const char* failing;
    } cases[] = {{"majcorrectif", "lisezmoi.txt", "correctif.txt"},
                 {"majdemo", "lisezmoi.txt", "absent.inf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.package) + "/" + c.failing);
        const std::string folder = home.privateFolder() + "/" + c.package;
        call("startdownload", "");
        ASSERT_EQ(call("download", std::string(c.package) + "/" + c.whole), "OK");
        ASSERT_TRUE(fs::exists(folder + "/" + c.whole));
        EXPECT_EQ(call("download", std::string(c.package) + "/" + c.failing), "");
        EXPECT_FALSE(fs::exists(folder)) << "a part of the package is kept";
        call("downloaded", std::string(c.package) + ":1:1");
        EXPECT_EQ(app->fVersion->fPending->count(), 0);
    }

    const std::string folder = home.privateFolder() + "/majdemo";
    call("startdownload", "");
    ASSERT_EQ(call("download", "majdemo/lisezmoi.txt"), "OK");
    ASSERT_EQ(call("download", "majdemo/majdemo.inf"), "OK");
    call("downloaded", "majdemo:1:1");
    ASSERT_EQ(app->fVersion->fPending->count(), 1);
    call("stopdownload", "");
    drain();
    std::string readme;
    ASSERT_TRUE(VqReadWholeFile(folder + "/lisezmoi.txt", &readme));
    call("startdownload", "");
    EXPECT_EQ(call("download", "majdemo/absent.inf"), "");
    EXPECT_EQ(app->fVersion->fPending->count(), 1);
    std::string now;
    EXPECT_TRUE(VqReadWholeFile(folder + "/lisezmoi.txt", &now));
    EXPECT_EQ(now, readme);
    EXPECT_TRUE(fs::exists(folder + "/majdemo.inf"));
}

// The sample's online base: its searches go to the local service over TLS, the words the
// local articles hold and those the service's documents hold alike, and a document found
// on the service reads, title and text, once fetched into the base's cache.
class SampleOnlineBase : public WithLocalService
{
protected:
    void SetUp() override
    {
        WithLocalService::SetUp();
        httpInstallDocumentCalls();
    }
    // The base's sessions are released through the client as the reader closes.
    void TearDown() override
    {
        WithLocalService::TearDown();
        JqHttpInstall(nullptr);
    }
};

TEST_F(SampleOnlineBase, SearchesGoToTheServiceAndItsDocumentsRead)
{
    start();
    ASSERT_NE(gDocBase, nullptr);
    std::unique_ptr<JQQuery> q(gDocBase->makeQuery("NET", "SIMPLE"));
    ASSERT_NE(q, nullptr);
    struct Case
    {
        const char* word;
        std::vector<uint32_t> online; // the service's numbers
    } cases[] = {
        {"Corinthe", {7}}, {"isthme", {3, 7}}, {"canal", {3, 7, 12}}, {"Toulouse", {12}}, {"gravitation", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        JQRequestEntry entry;
        entry.fText = AString(c.word);
        q->setRequest(1, entry, 1);
        ASSERT_EQ(q->run(0, nullptr, 1), 0) << JQ_LastErrorText;
        std::vector<uint32_t> online;
        int32_t local = 0;
        for (int32_t rank = 1; rank <= q->getCount(0); ++rank) {
            uint32_t ref = 0;
            int32_t asked = rank;
            ASSERT_EQ(q->getHitAt(&ref, &asked), 0);
            uint32_t number = 0;
            for (uint32_t n : c.online)
                if (ref == makeDocRef(n, 1, nullptr))
                    number = n;
            if (number)
                online.push_back(number);
            else
                ++local;
        }
        EXPECT_EQ(online, c.online);
        EXPECT_EQ(q->getCount(0), local + int32_t(c.online.size()));
    }

    // A document of the service opens: its heading came with the search, its text is
    // fetched when it is read.
    std::unique_ptr<JQAccessor> accessor(gDocBase->makeAccessor("NET:TIT,NET:ART", nullptr));
    ASSERT_NE(accessor, nullptr);
    AString title, text;
    const int32_t corinthe = int32_t(makeDocRef(7, 1, nullptr));
    accessor->getDocField(title, 0, corinthe, 1);
    // The heading is the service's line, its number after a TAB, or the title alone when
    // the document was fetched before (the cache lives with the installation's data): the
    // title is the same.
    EXPECT_EQ(splitOnlineHeading(title.text()).fTitle, "Le canal de Corinthe") << title.text();
    accessor->getDocField(text, 1, corinthe, 1);
    EXPECT_NE(std::string(text.text()).find("P\xE9lopon\xE8se"), std::string::npos) << text.text();
}

// A simple search made online asks the online base too: the service's documents it finds
// go to the search's ".net" file under their titles and numbers, none while the reader works
// offline; one of them opens, and one the service does not have is told as a failed fetch.
TEST_F(SampleOnlineBase, TheOnlineSearchWritesTheServicesDocumentsAndOneOpens)
{
    start();
    auto fileOf = [](const AString& name) {
        APath path(gInstallSettings->getTempFolder(), (std::string(name.text()) + ".net").c_str());
        std::string host;
        EXPECT_TRUE(VqLinuxPathOf(path.path().text(), &host));
        std::ifstream in(host, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    AVQLoSearchState* search = new AVQLoSearchState();
    ARefCounted::addRef(search);

    app->fSettings->set(1009, 0);
    app->SetupConnectionStatus(0, nullptr);
    EXPECT_EQ(app->runOnlineSearch("canal", search), 0) << "offline";
    EXPECT_STREQ(netResultsName(*search).text(), "");

    app->fSettings->set(1009, 1);
    app->SetupConnectionStatus(1, nullptr);
    ASSERT_GE(app->fNetInfo->getConnectionMode(), 2);
    EXPECT_EQ(app->runOnlineSearch("gravitation", search), 0);
    EXPECT_STREQ(netResultsName(*search).text(), "");
    ASSERT_EQ(app->runOnlineSearch("canal", search), 3) << JQ_LastErrorText;
    const AString name = netResultsName(*search);
    ASSERT_NE(name.length(), 0u);
    EXPECT_EQ(fileOf(name), "1:Documents du service en ligne:3\n"
                            "Le canal de Panama\t3\t1\tDe l'Atlantique au Pacifique depuis 1914.\n"
                            "Le canal de Corinthe\t7\t1\tL'isthme grec perc\xE9 de 1881 \xE0 1893.\n"
                            "Le canal du Midi\t12\t1\tDe Toulouse \xE0 la M\xE9"
                            "diterran\xE9"
                            "e, achev\xE9 en 1681.\n");
    // A second search of the state replaces its file.
    ASSERT_EQ(app->runOnlineSearch("Toulouse", search), 1);
    EXPECT_STREQ(netResultsName(*search).text(), name.text());
    EXPECT_EQ(fileOf(name),
              "1:Documents du service en ligne:1\nLe canal du Midi\t12\t1\tDe Toulouse \xE0 la M\xE9"
              "diterran\xE9"
              "e, achev\xE9 en 1681.\n");

    // A word only the service's documents hold: offline the search finds nothing and says
    // so; online its state holds the service's documents alone.
    app->fSettings->set(1009, 0);
    app->SetupConnectionStatus(0, nullptr);
    vqtest::resetDisplayRecords();
    EXPECT_EQ(app->runSimpleSearch(1, "Corinthe", 1), nullptr);
    EXPECT_EQ(onlinetest::shownBoxes().size(), 1u);
    app->fSettings->set(1009, 1);
    app->SetupConnectionStatus(1, nullptr);
    AVQLoSearchState* only = app->runSimpleSearch(1, "Corinthe", 1);
    ASSERT_NE(only, nullptr);
    ARefCounted::addRef(only);
    EXPECT_EQ(only->getFullList(), nullptr);
    EXPECT_EQ(only->getIndexList(), nullptr);
    EXPECT_EQ(fileOf(netResultsName(*only)), "1:Documents du service en ligne:1\nLe canal de "
                                             "Corinthe\t7\t1\tL'isthme grec perc\xE9 de 1881 \xE0 1893.\n");
    ARefCounted::release(only);

    vqtest::resetDisplayRecords();
    app->fFrame->showOnlineDocument(7);
    drain();
    EXPECT_EQ(onlinetest::shownBoxes(), std::vector<std::string>{});
    app->fFrame->showOnlineDocument(99);
    drain();
    EXPECT_EQ(
        onlinetest::shownBoxes(),
        (std::vector<std::string>{"Attention: Suite \xE0 un probl\xE8me de connexion r\xE9seau, nous vous "
                                  "invitons \xE0 recommencer l'op\xE9ration"}));
    ARefCounted::release(search);
}

// A document of the service opened from its list gives its text the keys, as the article's
// text takes them: a text longer than its box pages and goes to its ends without the
// mouse, where no key reached it.
TEST_F(SampleOnlineBase, TheOnlineDocumentsTextTakesTheKeysAndPagesThroughThem)
{
    start();
    app->fSettings->set(1009, 1);
    app->SetupConnectionStatus(1, nullptr);
    ASSERT_GE(app->fNetInfo->getConnectionMode(), 2);
    AVQLoSearchState* search = app->runSimpleSearch(1, "Corinthe", 1);
    ASSERT_NE(search, nullptr);
    ARefCounted::addRef(search);
    vqtest::resetDisplayRecords();
    app->fFrame->showOnlineDocument(7);
    drain();
    ASSERT_EQ(onlinetest::shownBoxes(), std::vector<std::string>{});
    AWindow* window = app->getActiveWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_STREQ(window->getText().text(), "Document en ligne");
    auto* view = objectCast<ARendererView>(window->getItem(6813));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(app->getTarget(), view) << "the text has the keys as the window opens";
    auto* text = dynamic_cast<ALineLayout*>(view->getRendererLayer()->getRenderer());
    ASSERT_NE(text, nullptr);
    EXPECT_NE(
        std::string(text->model()->getText(ARange{0, text->model()->modelLength()}).text()).find("Corinthe"),
        std::string::npos);

    // The service's documents are short: a longer one stands in for a long article.
    std::string longer;
    for (int i = 1; i <= 60; ++i)
        longer += "Paragraphe " + std::to_string(i) + " du document du service.\r";
    text->setModelFromText(longer.c_str(), nullptr);
    text->prepare();
    drain();
    const int32_t length = text->model()->modelLength();
    ASSERT_LT(text->getLastVisibleOffset(), length / 2);
    struct Step
    {
        const char* name;
        int key;
        bool toEnd;
    };
    const Step steps[] = {{"End", VK_END, true}, {"Home", VK_HOME, false}};
    vqtest::pressKey(VK_NEXT);
    drain();
    const int32_t paged = text->getTopOffset();
    EXPECT_GT(paged, 0) << "Page Down";
    vqtest::pressKey(VK_PRIOR);
    drain();
    EXPECT_LT(text->getTopOffset(), paged) << "Page Up";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        vqtest::pressKey(s.key);
        drain();
        EXPECT_EQ(text->getLastVisibleOffset() >= length - 1, s.toEnd);
        EXPECT_EQ(text->getTopOffset() == 0, !s.toEnd);
    }
    // Escape still closes the window from its text.
    vqtest::pressKey(VK_ESCAPE);
    drain();
    EXPECT_NE(app->getActiveWindow(), window);
    ARefCounted::release(search);
}

// A service that goes away while the reader works online: a word only its documents hold
// is told as a network failure, not as "no document answers", and the local words still
// find their articles with no box.
TEST_F(SampleOnlineBase, AServiceGoneIsToldAsANetworkFailureNotAsNoDocument)
{
    start();
    app->fSettings->set(1009, 1);
    app->SetupConnectionStatus(1, nullptr);
    ASSERT_GE(app->fNetInfo->getConnectionMode(), 2);
    service.reset();
    AVQLoSearchState* search = new AVQLoSearchState();
    ARefCounted::addRef(search);
    EXPECT_EQ(app->runOnlineSearch("Corinthe", search), TheApp::kOnlineSearchFailed);
    EXPECT_STREQ(netResultsName(*search).text(), "");
    ARefCounted::release(search);
    const std::vector<std::string> network{
        "Attention: Suite \xE0 un probl\xE8me de connexion r\xE9seau, nous "
        "vous invitons \xE0 recommencer l'op\xE9ration"};
    vqtest::resetDisplayRecords();
    EXPECT_EQ(app->runSimpleSearch(1, "Corinthe", 1), nullptr);
    EXPECT_EQ(onlinetest::shownBoxes(), network);
    vqtest::resetDisplayRecords();
    AVQLoSearchState* local = app->runSimpleSearch(1, "canal", 1);
    ASSERT_NE(local, nullptr);
    ARefCounted::addRef(local);
    EXPECT_NE(local->getFullList(), nullptr);
    EXPECT_EQ(onlinetest::shownBoxes(), std::vector<std::string>{});
    ARefCounted::release(local);
}

// The service's headings on a disk that cannot take them (a file-size limit met by the
// cache's headings): the search tells the file it could not write, as the reader's own
// files are told, not "no document" nor a network failure; the cache keeps what it held,
// and with room again the same search caches and shows them.
TEST_F(SampleOnlineBase, HeadingsTheDiskCannotTakeAreToldAndTheCacheKeepsWhatItHeld)
{
    start();
    app->fSettings->set(1009, 1);
    app->SetupConnectionStatus(1, nullptr);
    ASSERT_GE(app->fNetInfo->getConnectionMode(), 2);
    std::unique_ptr<AVQLoSearchState, void (*)(AVQLoSearchState*)> search(
        new AVQLoSearchState(), [](AVQLoSearchState* s) { ARefCounted::release(s); });
    ARefCounted::addRef(search.get());
    ASSERT_EQ(app->runOnlineSearch("Corinthe", search.get()), 1) << JQ_LastErrorText;
    ASSERT_EQ(app->runOnlineSearch("Toulouse", search.get()), 1) << JQ_LastErrorText;
    auto bytesOf = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    // The headings' files as the searches left them (the base's online cache lives in the
    // reader's private folder); the data file is the one that holds the headings.
    std::vector<std::pair<fs::path, std::string>> kept;
    fs::path data;
    for (const auto& entry : fs::directory_iterator(home.privateFolder() + "/enligne"))
        if (entry.path().filename().string().rfind("enlignetit", 0) == 0) {
            kept.emplace_back(entry.path(), bytesOf(entry.path()));
            if (kept.back().second.find("Le canal de Corinthe") != std::string::npos)
                data = entry.path();
        }
    ASSERT_FALSE(data.empty());
    const std::string told =
        "Vastoria n'a pas pu enregistrer le fichier " + data.string() +
        " : le disque est plein.\nLes documents du service en ligne ne sont pas montr\xE9s.";
    {
        // The reply fits; the next heading does not.
        vqtest::FileSizeLimit limit(fs::file_size(data) + 8);
        ASSERT_TRUE(limit.set());
        vqtest::resetDisplayRecords();
        EXPECT_EQ(app->runOnlineSearch("Panama", search.get()), TheApp::kOnlineCacheUnwritten);
        ASSERT_EQ(onlinetest::shownBoxes().size(), 1u);
        EXPECT_NE(onlinetest::shownBoxes()[0].find(told), std::string::npos) << onlinetest::shownBoxes()[0];
        // A word only the service holds: its documents untold are no "no document".
        vqtest::resetDisplayRecords();
        EXPECT_EQ(app->runSimpleSearch(1, "Panama", 1), nullptr);
        ASSERT_EQ(onlinetest::shownBoxes().size(), 1u);
        EXPECT_NE(onlinetest::shownBoxes()[0].find(told), std::string::npos) << onlinetest::shownBoxes()[0];
    }
    for (const auto& [file, bytes] : kept)
        EXPECT_TRUE(bytesOf(file) == bytes) << file;

    // Room again: the reply is cached whole, each heading where the index says it is.
    vqtest::resetDisplayRecords();
    ASSERT_EQ(app->runOnlineSearch("canal", search.get()), 3) << JQ_LastErrorText;
    EXPECT_EQ(onlinetest::shownBoxes(), std::vector<std::string>{});
    std::unique_ptr<JQAccessor> headings(gDocBase->makeAccessor("NET:TIT", nullptr));
    ASSERT_NE(headings, nullptr);
    for (const auto& [number, title] : std::vector<std::pair<uint32_t, std::string>>{
             {3, "Le canal de Panama"}, {7, "Le canal de Corinthe"}, {12, "Le canal du Midi"}}) {
        AString text;
        headings->getDocField(text, 0, int32_t(makeDocRef(number, 1, nullptr)), 1);
        EXPECT_EQ(splitOnlineHeading(text.text()).fTitle, title) << number;
    }
}

// Offline nothing reaches the service, whatever asks: a click on an online result says the
// reader works offline, and the base itself fetches no document; online again, it does.
TEST_F(SampleOnlineBase, OfflineNoDocumentIsFetchedWhateverAsks)
{
    start();
    app->fSettings->set(1009, 1);
    app->SetupConnectionStatus(1, nullptr);
    ASSERT_GE(app->fNetInfo->getConnectionMode(), 2);
    AVQLoSearchState* search = new AVQLoSearchState();
    ARefCounted::addRef(search);
    ASSERT_EQ(app->runOnlineSearch("canal", search), 3) << JQ_LastErrorText;
    ARefCounted::release(search);

    app->fSettings->set(1009, 0);
    app->SetupConnectionStatus(0, nullptr);
    ASSERT_EQ(app->fNetInfo->getConnectionMode(), 1);
    vqtest::resetDisplayRecords();
    app->fFrame->showOnlineDocument(12);
    drain();
    AString offline;
    gDocBase->userString(offline, "MSG_NO_ACTIVE_CONNECTION");
    ASSERT_NE(offline.length(), 0u);
    EXPECT_EQ(onlinetest::shownBoxes(),
              std::vector<std::string>{std::string("Connection Internet: ") + offline.text()});
    // The base's own requests are held back too, even with its online switch on.
    JQ_OnlineAccess = 1;
    const int32_t midi = int32_t(makeDocRef(12, 1, nullptr));
    AString text;
    {
        std::unique_ptr<JQAccessor> accessor(gDocBase->makeAccessor("NET:TIT,NET:ART", nullptr));
        ASSERT_NE(accessor, nullptr);
        try {
            accessor->getDocField(text, 1, midi, 1);
        } catch (const AError&) {
        }
        EXPECT_EQ(std::string(text.text()).find("Toulouse"), std::string::npos) << text.text();
    }

    app->fSettings->set(1009, 1);
    app->SetupConnectionStatus(1, nullptr);
    std::unique_ptr<JQAccessor> accessor(gDocBase->makeAccessor("NET:TIT,NET:ART", nullptr));
    ASSERT_NE(accessor, nullptr);
    accessor->getDocField(text, 1, midi, 1);
    EXPECT_NE(std::string(text.text()).find("Toulouse"), std::string::npos) << text.text();
}

} // namespace
