// The online service's calls against a scripted service on 127.0.0.1: the account
// operations (their form bodies, the replies they apply to the account), the test switch,
// the reader's remark and the update-check address, read back by GLib's URL parser.
#include "app/application/object/app.h"
#include "app/install/download.h"
#include "app/install/platformcode.h"
#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "document/docbase/jqdocbase.h"
#include "online/VqNetInfo.h"
#include "online/appserver.h"
#include "online_support.h"
#include "platform/net/httpfetch.h"
#include "support/capture.h"
#include "support/http_server.h"
#include "support/isolated_home.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using vqtest::LoopbackHttpServer;

// Handed to setContext as the caption. The service's own information boxes and the remark's boxes
// are expected under it, while refusals and network failures come under "Attention".
const std::string kCallCaption = "Service Vastoria DISCNET";
const std::string kCallNetworkBox = "Attention: " + onlinetest::kNetworkBox;

// A document base whose user strings are the test's.
class KeyedBase : public JQDocBase
{
public:
    // Looks up with find, not with the index operator, so asking for an unknown key does not add
    // it. An absent key and an empty value give the caller the same empty string.
    AString& lookupUserString(AString& out, const char* key) override
    {
        const auto found = keys.find(key);
        out = AString(found == keys.end() ? "" : found->second.c_str());
        return out;
    }
    // Tests write here directly. SetUp does not clear the map, so a key set for one table row is
    // still there for the next unless the row overwrites it or the test clears the map.
    std::map<std::string, std::string> keys;
};

// Skips the four characters of the blank line that ends the headers. For "POST /
// HTTP/1.1\r\n\r\na=1" the mark is found at 15 and the body starts at 19, giving "a=1". A request
// without that mark gives an empty string, the same as an empty body.
std::string bodyOf(const std::string& request)
{
    const size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

// Without a line end, find gives npos and substr then returns the whole request.
std::string requestLine(const std::string& request)
{
    return request.substr(0, request.find("\r\n"));
}

// One set of certificates serves the whole suite, while the home, the key map and the account
// belong to a single test. Table-driven tests call SetUp again at the start of a row to get a
// fresh account, then pointAt, then run.
class ServiceCalls : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { certificates = new onlinetest::Certificates; }
    static void TearDownTestSuite()
    {
        delete certificates;
        certificates = nullptr;
    }
    // The service's address is an https one, as the account's secrets need.
    static vqtest::TlsIdentity tls() { return certificates->identity("host"); }

    // Also called by hand from inside the tests, once per table row. It replaces the account and
    // clears the recorded boxes but leaves base.keys alone. When called by hand, a failed ASSERT
    // here returns from SetUp alone and the test body goes on.
    void SetUp() override
    {
        ASSERT_TRUE(certificates->ok) << "openssl could not make the test certificates";
        // Makes the suite's authority known to the network layer; without it the "host"
        // certificate would be no better vouched for than the "self" one, and the TLS calls that
        // should work would fail.
        netSetExtraCaFile(certificates->authority().c_str());
        JQF_SetScrambleKey(GetJQFileManager(), kJQFScrambleKey);
        VqNetSetVersionTexts("13.0", "13");
        vqtest::resetDisplayRecords();
        netSetProxy(nullptr);
        // When SetUp runs a second time, the new account is built before the assignment destroys
        // the old one, so both exist for a moment on the same path.
        account = std::make_unique<VqNetInfo>(APath(vqtest::windowsPath(home.home()).c_str()), "vqnet.v13", 1,
                                              0, "", 0);
        // The values hold characters that would break a form body if sent raw: "c1&=x" must travel
        // as c1%26%3Dx, the space in the login as %20, and "mot/de=passe" as mot%2Fde%3Dpasse.
        account->setCookie1(AString("c1&=x"));
        account->setCookie2(AString("ancien"));
        account->setLogin(AString("jean dupont"));
        account->setPassword(AString("mot/de=passe"));
        // Connected, not yet identified.
        account->setConnectionMode(2);
        account->setIdentified(0);
    }
    // The version texts and the extra authority are set outside the fixture's own objects, so they
    // are put back here and not left to the members' destructors.
    void TearDown() override
    {
        VqNetSetVersionTexts("", "");
        netSetExtraCaFile(nullptr);
    }

    void pointAt(const LoopbackHttpServer& server) { pointAt(server.url()); }
    // Taking a plain string lets a test name a service that no longer runs. The paths differ per
    // operation so that a request line shows which key was read: code 2 uses CDKEY2, 4 CDKEY3, 5
    // REDIRECT, 7 GETMSG and 8 GETUPDATE. Keys not named here keep their earlier values.
    void pointAt(const std::string& service)
    {
        base.keys["VQSITE"] = service;
        base.keys["CDKEY2"] = "/cgi/login";
        base.keys["CDKEY3"] = "/cgi/change";
        base.keys["REDIRECT"] = "/cgi/rappel";
        base.keys["GETMSG"] = "/cgi/msg";
        base.keys["GETUPDATE"] = "/cgi/maj";
        base.keys["GETABO"] = "/cgi/abonnement";
    }

    // Builds a new call object for each run, so what one operation leaves for the next can be seen
    // in the account. The 13 given to setContext is the number that appears as p_version=13 in the
    // requests.
    void run(int16_t code, int16_t* flag = nullptr)
    {
        ANetServiceCall call(&base, nullptr, account.get(), nullptr);
        call.setContext(0, 13, "", kCallCaption.c_str());
        call.runOperation(code, flag);
    }

    // Members are destroyed in reverse order, so the account goes first and the home it was
    // created under goes last. Keep home declared before account.
    vqtest::IsolatedHome home;
    KeyedBase base;
    std::unique_ptr<VqNetInfo> account;
    static onlinetest::Certificates* certificates;
};

onlinetest::Certificates* ServiceCalls::certificates = nullptr;

TEST_F(ServiceCalls, TheLoginPostsItsFieldsAndKeepsTheSessionCookie)
{
    // The first line of the reply is the status: "OK" in either case, "0" or an empty line
    // accepts. The cookie is the piece between the first and second "=" of the second line, so
    // "un=deux=trois" gives "deux". Lines are cut at the line feed alone, which is why
    // "sid=cr\r\n" leaves the carriage return in the value.
    struct Case
    {
        std::string reply;
        // SetUp stores "ancien", so an empty value here shows that the old session cookie was
        // dropped, on a refusal as well as on an accepted reply that carries no cookie.
        const char* cookie2;
        int16_t mode;
        int16_t identified;
        // A numeric refusal such as "3" shows nothing. A text refusal shows its second line when
        // there is one, otherwise the status itself: "Refus\nCompte suspendu" shows "Compte
        // suspendu".
        std::vector<std::string> boxes;
    } cases[] = {
        {"OK\nsession=abc123\n", "abc123", 4, 1, {}},
        {"ok\nx=v1=v2\nignor\xE9\n", "v1", 4, 1, {}},
        {"0\nsid=zero\n", "zero", 4, 1, {}},
        {"\nsid=vide\n", "vide", 4, 1, {}},
        {"Ok\r\nsid=cr\r\n", "cr\r", 4, 1, {}},
        {"OK\nsans-egal\n", "", 4, 1, {}},
        {"OK", "", 4, 1, {}},
        // A result of one empty line: its one piece is empty.
        {"OK\n\n", "", 4, 1, {}},
        {"OK\nun=deux=trois\nsid=non\n", "deux", 4, 1, {}},
        // Refused: a code, a text status with its box; mode and flag stay as they were.
        {"3\nmot de passe refus\xE9\n", "", 2, 0, {}},
        {"Compte inconnu\n", "", 2, 0, {"Attention: Compte inconnu"}},
        {"Refus\nCompte suspendu\n", "", 2, 0, {"Attention: Compte suspendu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // Puts back the old cookie, mode 2 and the cleared flag, without which a row expecting a
        // refusal would see the state left by the accepted row before it.
        SetUp();
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, c.reply)}, tls());
        pointAt(server);
        // Must be in place before the run, since the loop at the end of the row looks through
        // these lines for the password and the cookie.
        basetest::TraceCapture trace(5);
        run(2);
        EXPECT_STREQ(account->getCookie2().text(), c.cookie2);
        EXPECT_EQ(account->getConnectionMode(), c.mode);
        EXPECT_EQ(account->isIdentified(), c.identified);
        EXPECT_EQ(onlinetest::shownBoxes(), c.boxes);

        const std::vector<std::string> requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The text stops at "HTTP/1." to leave the minor version open.
        EXPECT_EQ(requestLine(requests[0]).rfind("POST /cgi/login HTTP/1.", 0), 0u) << requests[0];
        EXPECT_NE(requests[0].find("application/x-www-form-urlencoded"), std::string::npos);
        // The comparison is exact, so it fixes the order of the fields as well as their encoding.
        // The old session cookie "ancien" is not among the fields of a login.
        EXPECT_EQ(bodyOf(requests[0]),
                  "p_cookie=c1%26%3Dx&p_login=jean%20dupont&p_password=mot%2Fde%3Dpasse&p_version=13");
        // Letters are not changed by the encoding, so "passe" finds the password both raw and
        // encoded. The cookie needs two forms, because its "&" becomes %26.
        for (const char* secret : {"passe", "c1%26", "c1&"})
            EXPECT_EQ(trace.lines.find(secret), std::string::npos) << secret;
    }
}

// Runs the operations against a plain http address. Those that need a secret must stop before
// connecting, whereas the update query and the messages still go, stripped of anything private.
TEST_F(ServiceCalls, ThePasswordsAndCookiesGoOnlyInsideTls)
{
    struct Case
    {
        int16_t code;
        const char* sent; // the body the plain server got; null: no request at all
    } cases[] = {
        {2, nullptr},
        {4, nullptr},
        {5, nullptr},
        {kSubscriptionOperation, nullptr},
        // The update query goes, without its cookies; the messages carry none.
        {8, "p_version=13&p_cookie1=&p_cookie2="},
        {7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        // Gives the password change something to leak; the new password is among the words looked
        // for in the requests that do go out.
        account->setNewPassword(AString("nouveau"));
        LoopbackHttpServer plain({LoopbackHttpServer::reply(200, "OK\nsid=en-clair\n")});
        pointAt(plain);
        // Guards the test itself: if the plain server gave an https address, the refusals below
        // would prove nothing.
        ASSERT_EQ(plain.url().rfind("http://", 0), 0u);
        basetest::ErrorStreamCapture errors;
        run(c.code);
        const std::vector<std::string> requests = plain.requests();
        if (!c.sent) {
            // The message after the check is evaluated only when the check fails, and then there
            // is at least one request, so at(0) does not throw.
            EXPECT_TRUE(requests.empty()) << requests.at(0);
            EXPECT_NE(errors.stream.text.find("not sent: the service's address is not https"),
                      std::string::npos)
                << errors.stream.text;
        } else {
            ASSERT_EQ(requests.size(), 1u);
            // The cookie fields stay in the update body with empty values, so the service still
            // sees the same field names. Operation 7 is a GET and has no body.
            EXPECT_EQ(bodyOf(requests[0]), c.sent);
            for (const char* secret : {"c1%26", "ancien", "passe", "nouveau"})
                EXPECT_EQ(requests[0].find(secret), std::string::npos) << secret;
        }
        // A login that is not sent still drops the old session cookie: "ancien" becomes empty and
        // the account stays unidentified.
        if (c.code == 2) {
            EXPECT_STREQ(account->getCookie2().text(), "");
            EXPECT_EQ(account->isIdentified(), 0);
        }
    }
}

TEST_F(ServiceCalls, NothingGoesToTheServiceWhileTheReaderWorksOffline)
{
    // One server stands for all the codes, so the check for no requests covers the earlier codes
    // of the loop too.
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "OK\nsid=hors-ligne\n")}, tls());
    for (int16_t code :
         {int16_t(2), int16_t(4), int16_t(5), int16_t(7), int16_t(8), kSubscriptionOperation}) {
        SCOPED_TRACE(code);
        SetUp();
        pointAt(server);
        // Has to follow SetUp, which sets the mode back to 2.
        account->setConnectionMode(1);
        // Starts at 1 so that a reset is visible. The reminder operation clears the mark even
        // though it sends nothing; the other codes leave it alone.
        account->fReminderSent = 1;
        basetest::ErrorStreamCapture errors;
        run(code);
        EXPECT_TRUE(server.requests().empty());
        EXPECT_TRUE(onlinetest::shownBoxes().empty());
        EXPECT_NE(errors.stream.text.find("not sent: the reader works offline"), std::string::npos);
        // The login empties the session cookie before the offline check can matter to it, so code
        // 2 ends with an empty value and the other codes keep "ancien".
        EXPECT_STREQ(account->getCookie2().text(), code == 2 ? "" : "ancien");
        EXPECT_EQ(account->fReminderSent, code == 5 ? 0 : 1);
        EXPECT_EQ(account->getConnectionMode(), 1);
    }
}

TEST_F(ServiceCalls, ATypedPasswordIsKeptNoLongerThanTheLoginThatSendsIt)
{
    // An accepted and a refused reply, because the typed password must be dropped in both cases
    // and not just after a success.
    for (const char* reply : {"OK\nsid=oui\n", "3\nrefus\n"}) {
        SCOPED_TRACE(reply);
        SetUp();
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, reply)}, tls());
        pointAt(server);
        run(2);
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_NE(bodyOf(server.requests()[0]).find("p_password=mot%2Fde%3Dpasse"), std::string::npos);
        // Gone from memory, still checked against its hash.
        EXPECT_STREQ(account->getPassword().text(), "");
        // The pair shows a real comparison: the full password passes and the same text without its
        // last letter fails, although getPassword already returns nothing.
        EXPECT_EQ(account->checkPassword(AString("mot/de=passe")), 1);
        EXPECT_EQ(account->checkPassword(AString("mot/de=pass")), 0);
    }
}

TEST_F(ServiceCalls, AnHttpsSiteIsReachedOverCheckedTls)
{
    // The local name hides the static pointer. The qualified name is needed because an unqualified
    // one would refer to the reference being initialised.
    const onlinetest::Certificates& certificates = *ServiceCalls::certificates;
    // "host" is the identity the reader accepts, "other" is a certificate for another host, and
    // "self" comes from no authority the reader trusts. The last two must end like a network
    // failure.
    struct Case
    {
        const char* identity;
        const char* cookie2;
        std::vector<std::string> boxes;
    } cases[] = {{"host", "tls", {}}, {"other", "", {kCallNetworkBox}}, {"self", "", {kCallNetworkBox}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identity);
        SetUp();
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, "OK\nsid=tls\n")},
                                  certificates.identity(c.identity));
        pointAt(server);
        ASSERT_EQ(server.url().rfind("https://", 0), 0u);
        run(2);
        EXPECT_STREQ(account->getCookie2().text(), c.cookie2);
        EXPECT_EQ(onlinetest::shownBoxes(), c.boxes);
        if (!c.boxes.empty()) {
            EXPECT_TRUE(server.requests().empty()) << "nothing is sent to a host not vouched for";
        } else {
            // Shows that the request arrived readable through TLS, starting with the login's first
            // field.
            EXPECT_EQ(bodyOf(server.requests().at(0)).rfind("p_cookie=", 0), 0u);
        }
    }
}

TEST_F(ServiceCalls, AnUnreachableServiceGivesTheNetworkBoxAndAnEmptySessionCookie)
{
    std::string closed;
    {
        // The server lives just long enough to give an address. Once the block ends nothing
        // listens there, and since the address is an https one, the run fails on connecting and
        // not on the address check.
        LoopbackHttpServer gone({}, tls());
        closed = gone.url();
    }
    base.keys["VQSITE"] = closed;
    // Starts as a reader already identified, to show that a login that cannot reach the service
    // empties the cookie but does not undo the mode or the flag.
    account->setConnectionMode(4);
    account->setIdentified(1);
    run(2);
    EXPECT_STREQ(account->getCookie2().text(), "");
    EXPECT_EQ(account->getConnectionMode(), 4);
    EXPECT_EQ(account->isIdentified(), 1);
    // Set beforehand so that the failed reminder is seen to clear it. Each of the two runs adds
    // one network box, hence two in the list.
    account->fReminderSent = 1;
    run(5);
    EXPECT_EQ(account->fReminderSent, 0);
    EXPECT_EQ(onlinetest::shownBoxes(), (std::vector<std::string>{kCallNetworkBox, kCallNetworkBox}));
}

// The operations post their fields in place of the address's query; an answer without a
// body is still no answer, as it is for the address: the network box, and the account is
// left as the failure leaves it.
TEST_F(ServiceCalls, AnAnswerWithoutABodyIsNoAnswerForThePostedOperations)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "")}, tls());
    pointAt(server);
    account->setConnectionMode(2);
    account->setIdentified(0);
    run(2);
    EXPECT_STREQ(account->getCookie2().text(), "");
    EXPECT_EQ(account->getConnectionMode(), 2);
    EXPECT_EQ(account->isIdentified(), 0);
    // Without a new password waiting, the check that the old one still holds would pass even if
    // the change had been applied.
    account->setNewPassword(AString("nouveau"));
    run(4);
    EXPECT_EQ(account->checkPassword(AString("mot/de=passe")), 1) << "the password is kept";
    account->fReminderSent = 1;
    run(5);
    EXPECT_EQ(account->fReminderSent, 0);
    // An applied update would raise this to 13, so 10 afterwards shows that the empty answer was
    // not taken as a success.
    account->setAccountVersion(10);
    run(8);
    EXPECT_EQ(account->getAccountVersion(), 10);
    // Four requests for the four runs: the service was reached each time, so the boxes come from
    // the empty answers and not from a failed connection.
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(onlinetest::shownBoxes(), std::vector<std::string>(4, kCallNetworkBox));

    // An answer with a body is one, however short.
    server.rescript({LoopbackHttpServer::reply(200, "0")});
    account->fReminderSent = 0;
    run(5);
    // "0" is an accepting status even without a line end, so the reminder is marked as sent and
    // the number of boxes stays at four.
    EXPECT_EQ(account->fReminderSent, 1);
    EXPECT_EQ(onlinetest::shownBoxes().size(), 4u);
}

TEST_F(ServiceCalls, TheTestSwitchSendsNothingAndAnswersEveryOperation)
{
    // Text that is no number counts as zero and sends. So does 65536, as it would when cut to 16
    // bits, where 65536 leaves 0. Negative values and numbers after blanks and a plus sign switch
    // the service off.
    struct Case
    {
        const char* value; // null: the key is absent
        bool sends;
    } cases[] = {{nullptr, true}, {"", true},   {"0", true},   {"abc", true},
                 {"65536", true}, {"1", false}, {"-1", false}, {"  +2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        SetUp();
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, "OK\nsid=du-serveur\n")}, tls());
        pointAt(server);
        // The row with the absent key has to stay first: the map is not cleared between rows, so a
        // later one would find the value of the row before it.
        if (c.value)
            base.keys["DISABLE_SERVER"] = c.value;
        // The test mode's line goes to the error stream; nothing else is written there
        // when nothing is sent.
        std::optional<basetest::ErrorStreamCapture> errors;
        if (!c.sends)
            errors.emplace();
        run(2);
        EXPECT_EQ(server.requests().size(), c.sends ? 1u : 0u);
        EXPECT_EQ(account->getConnectionMode(), 4);
        EXPECT_EQ(account->isIdentified(), 1);
        if (c.sends) {
            EXPECT_STREQ(account->getCookie2().text(), "du-serveur");
            continue;
        }
        const std::string cookie = account->getCookie2().text();
        // In test mode the cookie is made up locally: thirteen lowercase hexadecimal digits. The
        // scripted "du-serveur" contains other letters and could not pass these two checks.
        EXPECT_EQ(cookie.size(), 13u);
        EXPECT_EQ(cookie.find_first_not_of("0123456789abcdef"), std::string::npos) << cookie;
        // The test mode's line names the fields, the login and the version; no secret.
        EXPECT_NE(errors->stream.text.find("p_cookie=&p_login=jean%20dupont&p_password=&p_version=13\n"),
                  std::string::npos)
            << errors->stream.text;
        EXPECT_TRUE(onlinetest::shownBoxes().empty());

        // The other operations count as answered with an empty reply: no box.
        account->setNewPassword(AString("nouveau"));
        // With no reply at all the new password is adopted, unlike an empty answer from a real
        // service, which counts as a failure.
        run(4);
        EXPECT_EQ(account->checkPassword(AString("nouveau")), 1);
        account->fReminderSent = 0;
        run(5);
        EXPECT_EQ(account->fReminderSent, 1);
        account->setAccountVersion(10);
        run(8);
        // The account takes the version given to the call, 13, in place of the 10 set just before.
        EXPECT_EQ(account->getAccountVersion(), 13);
        int16_t flag = 0;
        run(7, &flag);
        EXPECT_EQ(flag, 0);
        EXPECT_TRUE(onlinetest::shownBoxes().empty());
        // Covers the five runs of the row, since the server keeps its list of requests from the
        // first run on.
        EXPECT_TRUE(server.requests().empty());
    }
}

TEST_F(ServiceCalls, TheOtherOperationsSendTheirFieldsAndApplyTheReply)
{
    const std::string info = "Information: " + kCallCaption + ": ";
    struct Case
    {
        int16_t code;
        std::string reply;
        const char* requestLine; // up to " HTTP/"
        // Null means the body is not compared, while an empty string demands an empty one, as for
        // the GET of operation 7.
        const char* body;
        std::vector<std::string> boxes;
        // Tells which password must pass the check: the new one after an accepted change, the old
        // one after a refused change or any other operation.
        const char* password; // after the run
        int16_t reminder;
        int32_t accountVersion;
    } cases[] = {
        {4,
         "OK\nMot de passe chang\xE9\n",
         "POST /cgi/change",
         "p_cookie1=c1%26%3Dx&p_cookie2=ancien&p_password=n%C9uf%20pass&p_version=13",
         {info + "Mot de passe chang\xE9"},
         "n\xC9uf pass",
         0,
         10},
        {4, "OK\n", "POST /cgi/change", nullptr, {}, "n\xC9uf pass", 0, 10},
        {4, "5\nrefus\n", "POST /cgi/change", nullptr, {}, "mot/de=passe", 0, 10},
        {5,
         "OK\nMot de passe envoy\xE9\n",
         "POST /cgi/rappel",
         "id=passlost&p_cookie1=c1%26%3Dx&p_cookie2=ancien",
         {info + "Mot de passe envoy\xE9"},
         "mot/de=passe",
         1,
         10},
        {5,
         "0\nEnvoy\xE9 par courrier\n",
         "POST /cgi/rappel",
         nullptr,
         {info + "Envoy\xE9 par courrier"},
         "mot/de=passe",
         1,
         10},
        {5,
         "OK\r\nEnvoy\xE9\r\n",
         "POST /cgi/rappel",
         nullptr,
         {info + "Envoy\xE9\r"},
         "mot/de=passe",
         1,
         10},
        {5, "OK", "POST /cgi/rappel", nullptr, {}, "mot/de=passe", 1, 10},
        {5, "4\nInconnu\n", "POST /cgi/rappel", nullptr, {}, "mot/de=passe", 0, 10},
        {5,
         "Pas de compte\n",
         "POST /cgi/rappel",
         nullptr,
         {"Attention: Pas de compte"},
         "mot/de=passe",
         0,
         10},
        // The version query alone stays in the address.
        {7,
         "1\nNouvelle version\n",
         "GET /cgi/msg?p_version=13",
         "",
         {info + "Nouvelle version"},
         "mot/de=passe",
         0,
         10},
        {7,
         "2\nIdentifiez-vous\n",
         "GET /cgi/msg?p_version=13",
         nullptr,
         {info + "Identifiez-vous"},
         "mot/de=passe",
         0,
         10},
        {7, "1\n", "GET /cgi/msg?p_version=13", nullptr, {}, "mot/de=passe", 0, 10},
        {7, "OK\nrien\n", "GET /cgi/msg?p_version=13", nullptr, {}, "mot/de=passe", 0, 10},
        {7, "0\nrien\n", "GET /cgi/msg?p_version=13", nullptr, {}, "mot/de=passe", 0, 10},
        {8,
         "OK\n",
         "POST /cgi/maj",
         "p_version=13&p_cookie1=c1%26%3Dx&p_cookie2=ancien",
         {},
         "mot/de=passe",
         0,
         13},
        {8, "7\nnon\n", "POST /cgi/maj", nullptr, {}, "mot/de=passe", 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.reply);
        SetUp();
        // Set for each row, though only operation 4 sends or adopts it. Its byte C9 is encoded by
        // itself as %C9, without a conversion to UTF-8 first.
        account->setNewPassword(AString("n\xC9uf pass"));
        account->setAccountVersion(10);
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, c.reply)}, tls());
        pointAt(server);
        int16_t flag = 0;
        basetest::TraceCapture trace(5);
        run(c.code, &flag);
        const std::vector<std::string> requests = server.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requestLine(requests[0]).rfind(std::string(c.requestLine) + " HTTP/1.", 0), 0u)
            << requests[0];
        if (c.body) {
            EXPECT_EQ(bodyOf(requests[0]), c.body);
        }
        std::vector<std::string> boxes;
        // Built from the raw records, because the box type matters here: type 0x40 adds
        // "Information: " in front of the caption, so an information box cannot pass for a
        // warning.
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            boxes.push_back((box.type == 0x40 ? "Information: " : "") + box.caption + ": " + box.text);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(account->checkPassword(AString(c.password)), 1) << "the password after the run";
        EXPECT_EQ(account->fReminderSent, c.reminder);
        EXPECT_EQ(account->getAccountVersion(), c.accountVersion);
        // The account dialog is never asked for: nothing in this reader wants it.
        EXPECT_EQ(flag, 0);
        for (const char* secret : {"c1%26", "ancien", "n%C9uf"})
            EXPECT_EQ(trace.lines.find(secret), std::string::npos) << secret;
    }

    // Empty cookies leave their fields empty, joined with nothing between them.
    SetUp();
    account->setCookie1(AString());
    account->setCookie2(AString());
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "OK\n")}, tls());
    pointAt(server);
    run(5);
    // A copy taken at this moment. The later runs add to the server's own list, which is why they
    // ask it again and look at entries 1 and 2.
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(bodyOf(requests[0]), "id=passlost&p_cookie1=&p_cookie2=");
    EXPECT_EQ(account->fReminderSent, 1);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());

    // So does an empty new password. A script key that is absent leaves the service's
    // address followed by the parameters, and a negative version keeps its sign.
    account->setNewPassword(AString());
    run(4);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(bodyOf(server.requests()[1]), "p_cookie1=&p_cookie2=&p_password=&p_version=13");
    base.keys.erase("GETMSG");
    // Built by hand because run fixes the version at 13, and this call needs -2. With GETMSG
    // erased the script part is empty, and the path on the request line is a bare "/".
    ANetServiceCall call(&base, nullptr, account.get(), nullptr);
    call.setContext(0, -2, "", kCallCaption.c_str());
    call.runOperation(7, nullptr);
    ASSERT_EQ(server.requests().size(), 3u);
    EXPECT_EQ(requestLine(server.requests()[2]).rfind("GET /?p_version=-2 HTTP/1.", 0), 0u)
        << server.requests()[2];
}

TEST_F(ServiceCalls, ARemarkIsPostedWithTheVersionAndPlatformAndItsAnswerShown)
{
    // Longer than a box will show: of the 3000 characters, the first 2047 are expected.
    const std::string big(3000, 'r');
    struct Case
    {
        // The version and platform are added when the call has an account. The text itself goes
        // out unchanged, already encoded by its caller, so an empty text gives a body that starts
        // with "&".
        bool withAccount;
        const char* disabled;
        std::string reply;
        const char* text;
        const char* body; // null: nothing is sent
        // Unlike the account operations, an empty answer to a remark is not a failure and shows
        // nothing. With the service switched off, a fixed thank-you stands in for the answer.
        std::vector<std::string> boxes;
    } cases[] = {
        {true,
         nullptr,
         "Merci\nA bient\xF4t",
         "action=remarque&texte=a+b%26c",
         "action=remarque&texte=a+b%26c&p_version=13&p_plat=WIN",
         {kCallCaption + ": Merci\nA bient\xF4t"}},
        {false,
         "0",
         "Merci",
         "action=remarque&texte=x",
         "action=remarque&texte=x",
         {kCallCaption + ": Merci"}},
        {true, "65536", "", "", "&p_version=13&p_plat=WIN", {}},
        {true,
         nullptr,
         big,
         "action=erreur",
         "action=erreur&p_version=13&p_plat=WIN",
         {kCallCaption + ": " + big.substr(0, 2047)}},
        {true,
         "1",
         "",
         "action=remarque",
         nullptr,
         {kCallCaption + ": Votre remarque a \xE9t\xE9 prise en compte"}},
        {true,
         "-1",
         "",
         "action=remarque",
         nullptr,
         {kCallCaption + ": Votre remarque a \xE9t\xE9 prise en compte"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        vqtest::resetDisplayRecords();
        LoopbackHttpServer server({LoopbackHttpServer::reply(200, c.reply)});
        // Removes the switch value of the row before, so that a row with none really runs without
        // it.
        base.keys.clear();
        base.keys["VAN_POST_SERVERNAME"] = server.url();
        base.keys["VAN_POST_URL"] = "/cgi/remarque";
        if (c.disabled)
            base.keys["DISABLE_SERVER"] = c.disabled;
        ANetServiceCall call(&base, nullptr, c.withAccount ? account.get() : nullptr, nullptr);
        call.setContext(0, 13, "", kCallCaption.c_str());
        call.postRemark(c.text);
        const std::vector<std::string> requests = server.requests();
        if (c.body) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requestLine(requests[0]).rfind("POST /cgi/remarque HTTP/1.", 0), 0u) << requests[0];
            EXPECT_EQ(bodyOf(requests[0]), c.body);
        } else {
            EXPECT_TRUE(requests.empty());
        }
        EXPECT_EQ(onlinetest::shownBoxes(), c.boxes);
    }
}

TEST_F(ServiceCalls, TheUpdateCheckAddressNamesThePlatformThePackagesAndTheInstallation)
{
    vqtest::TempDir dir;
    APackageVersions versions(APath(vqtest::windowsPath(dir.path()).c_str()), "versions.v13", 0, 1);
    // The minor number is written in two digits: 12 and 5 give atv=12.05, 13 and 1 give 13.01, and
    // 13 and 20 stay 13.20.
    versions.fAppMajor = 13;
    versions.fAppMinor = 0;
    versions.fAtlasMajor = 12;
    versions.fAtlasMinor = 5;
    versions.fToolbarMajor = 13;
    versions.fToolbarMinor = 1;
    versions.fDataMajor = 13;
    versions.fDataMinor = 20;

    struct Case
    {
        const char* selector; // null: absent
        // The address carries this value plus one: -1 gives inst=0 and 2 gives 3. The row with
        // 32767 expects 32768, so the sum must not be cut back to 16 bits.
        int16_t installType;
        int16_t network;
        const char* host;
        const char* path;
        const char* inst;
        bool reseau;
    } cases[] = {
        {nullptr, -1, 0, "maj.example", "/synchro/check", "0", false},
        {"0", 0, 0, "maj.example", "/synchro/check", "1", false},
        {"abc", 32767, 1, "maj.example", "/synchro/check", "32768", true},
        {"65536", 2, 0, "maj.example", "/synchro/check", "3", false},
        {"1", 2, 0, "essai.example", "/test/check", "3", false},
        {"-1", 2, 0, "essai.example", "/test/check", "3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector ? c.selector : "(absent)");
        base.keys.clear();
        base.keys["SYNCHRO_SERVER"] = "http://maj.example";
        base.keys["SYNCHRO_SCRIPT"] = "/synchro/check";
        base.keys["SYNCHRO_SERVER_TEST"] = "http://essai.example";
        base.keys["SYNCHRO_SCRIPT_TEST"] = "/test/check";
        if (c.selector)
            base.keys["SYNCHRO_TEST_LOCAL"] = c.selector;
        ANetServiceCall call(&base, nullptr, account.get(), &versions);
        call.setContext(c.network, 13, "", kCallCaption.c_str());
        call.setInstallType(c.installType);
        const std::string url = call.checkForUpdates().text();

        GError* error = nullptr;
        // The query is kept encoded at this stage, so that g_uri_parse_params does the decoding,
        // once, after splitting at the "&" signs.
        GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED_QUERY, &error);
        ASSERT_NE(uri, nullptr) << url;
        EXPECT_STREQ(g_uri_get_host(uri), c.host);
        EXPECT_STREQ(g_uri_get_path(uri), c.path);
        GHashTable* query = g_uri_parse_params(g_uri_get_query(uri), -1, "&", G_URI_PARAMS_NONE, &error);
        ASSERT_NE(query, nullptr) << url;
        const std::map<std::string, std::string> expected = {{"plat", "W2501"}, {"av", "13.00"},
                                                             {"atv", "12.05"},  {"tbv", "13.01"},
                                                             {"dv", "13.20"},   {"inst", c.inst}};
        for (const auto& [key, value] : expected)
            EXPECT_STREQ(static_cast<const char*>(g_hash_table_lookup(query, key.c_str())), value.c_str())
                << key;
        // Catches parameters nobody expected, which the lookups above would miss. The network
        // setting accounts for one more.
        EXPECT_EQ(g_hash_table_size(query), expected.size() + (c.reseau ? 1u : 0u));
        EXPECT_EQ(url.find("?plat="), url.find('?'));
        if (c.reseau) {
            // "&reseau=1" is nine characters long, so this also fixes its place at the very end of
            // the address.
            EXPECT_EQ(url.substr(url.size() - 9), "&reseau=1");
        }
        g_hash_table_unref(query);
        g_uri_unref(uri);
    }

    // The test pair has no fall-back to the other: without its server the address begins
    // with the test script.
    base.keys.erase("SYNCHRO_SERVER_TEST");
    base.keys["SYNCHRO_TEST_LOCAL"] = "1";
    {
        ANetServiceCall call(&base, nullptr, account.get(), &versions);
        call.setContext(0, 13, "", kCallCaption.c_str());
        call.setInstallType(0);
        EXPECT_STREQ(call.checkForUpdates().text(),
                     "/test/check?plat=W2501&av=13.00&atv=12.05&tbv=13.01&dv=13.20&inst=1");
    }

    basetest::TestHooks hooks(true);
    // Package versions are optional when the call is built, since the other operations do without
    // them. Their absence is caught when the update address is asked for.
    ANetServiceCall without(&base, nullptr, account.get(), nullptr);
    without.setContext(0, 13, "", kCallCaption.c_str());
    EXPECT_THROW(without.checkForUpdates(), AAssertError);
}

// The platform's version record as a test's version query gives it.
struct Version
{
    BOOL answers;
    DWORD platform, major, minor;
};
// The query is a plain function that receives nothing but the record to fill, so the row under
// test reaches it through this global.
Version gVersion{};

// Fills the fields even when it reports failure. The FALSE row thus proves that the result is
// checked, since its numbers alone would give W2501.
BOOL scriptedQuery(LPOSVERSIONINFOA info)
{
    info->dwPlatformId = gVersion.platform;
    info->dwMajorVersion = gVersion.major;
    info->dwMinorVersion = gVersion.minor;
    return gVersion.answers;
}

// The update check's code and the online service's platform text name the same version:
// the code with the minor version in two digits, the text with it as it stands; either is
// its prefix alone when the query fails.
TEST(PlatformCode, NamesThePlatformAndVersionOrWAloneWhenTheQueryFails)
{
    EXPECT_STREQ(getPlatformCode().text(), "W2501");
    EXPECT_STREQ(TheApp::getPlatformString().text(), "WIN251");
    // Two digits are a minimum, not a limit: version 5.1 gives 01 in the code and 1 in the text,
    // while 5.123 gives 123 in both.
    struct Case
    {
        Version version;
        const char* code;
        const char* text;
    } cases[] = {
        {{TRUE, 2, 5, 1}, "W2501", "WIN251"},   {{TRUE, 2, 4, 0}, "W2400", "WIN240"},
        {{TRUE, 2, 5, 0}, "W2500", "WIN250"},   {{TRUE, 1, 4, 10}, "W1410", "WIN1410"},
        {{TRUE, 1, 4, 90}, "W1490", "WIN1490"}, {{TRUE, 2, 5, 123}, "W25123", "WIN25123"},
        {{TRUE, 0, 3, 1}, "W0301", "WIN031"},   {{FALSE, 2, 5, 1}, "W", "WIN"},
    };
    // Replaces the query for the whole process, so it must be undone after the loop; the last
    // check confirms that the usual answer is back.
    setPlatformVersionQuery(scriptedQuery);
    for (const Case& c : cases) {
        gVersion = c.version;
        EXPECT_STREQ(getPlatformCode().text(), c.code);
        EXPECT_STREQ(TheApp::getPlatformString().text(), c.text);
    }
    setPlatformVersionQuery(nullptr);
    EXPECT_STREQ(getPlatformCode().text(), "W2501");
}

} // namespace

// Every operation, and the remark, against a service that fails each way: an answer is
// taken only when it came whole; otherwise the account stays as it was and the one network
// box says so, with no secret in the trace; and once the service answers again the same
// operation works.
TEST_F(ServiceCalls, AFailingServiceLeavesTheAccountAsItWasAndTheNextCallWorks)
{
    struct Operation
    {
        const char* name;
        int16_t code; // 0: the remark
        std::string body;
        // Whether the account (or the box) shows the answer taken; false: as it was.
        std::function<bool(VqNetInfo&)> taken;
    };
    const std::vector<Operation> operations = {
        {"login", 2, "OK\nsession=neuf\n",
         [](VqNetInfo& a) {
             // Cookie and mode must change together. A login that stored the cookie but left the
             // mode, or the reverse, would have applied half an answer.
             const bool cookie = std::string(a.getCookie2().text()) == "neuf";
             const bool mode = a.getConnectionMode() == 4 && a.isIdentified() == 1;
             EXPECT_EQ(cookie, mode) << "the account took part of the answer";
             return cookie;
         }},
        {"password change", 4, "OK\nMot de passe modifi\xE9\n",
         [](VqNetInfo& a) { return a.checkPassword(AString("nouveau/mot")) == 1; }},
        {"update information", 8, "OK\n", [](VqNetInfo& a) { return a.getAccountVersion() == 13; }},
        {"subscription", kSubscriptionOperation, "OK\nAbonnement annuel\n",
         [](VqNetInfo& a) {
             // The status line is not part of the stored text: of "OK\nAbonnement annuel\n", what
             // remains begins with "Abonnement annuel".
             const std::string text = a.fServiceText.text();
             EXPECT_TRUE(text.empty() || text.rfind("Abonnement annuel\n", 0) == 0) << text;
             return !text.empty();
         }},
        {"remark", 0, "Merci de votre remarque",
         [](VqNetInfo&) {
             const std::vector<std::string> boxes = onlinetest::shownBoxes();
             return boxes.size() == 1 && boxes[0].rfind(kCallCaption + ": Merci de votre remarque", 0) == 0;
         }},
    };
    // Bounds the wait for a service that does not finish its answer. TearDown does not touch this
    // setting, so the test puts it back to 0 at its end.
    netSetTimeout(1500);
    for (const Operation& op : operations) {
        auto call = [&](const std::string& service) {
            // The remark reads its address from keys of its own, so both sets are pointed at the
            // same service whichever operation runs.
            pointAt(service);
            base.keys["VAN_POST_SERVERNAME"] = service;
            base.keys["VAN_POST_URL"] = "/cgi/remarque";
            if (op.code) {
                run(op.code);
                return;
            }
            ANetServiceCall remark(&base, nullptr, account.get(), nullptr);
            remark.setContext(0, 13, "", kCallCaption.c_str());
            remark.postRemark("action=remarque&texte=x");
        };
        // The account as it was, and the box of the one network failure.
        auto leftAsItWas = [&] {
            EXPECT_FALSE(op.taken(*account));
            // Exactly one box, so a failure must not be reported twice, nor an answer shown next
            // to it.
            EXPECT_EQ(onlinetest::shownBoxes(), std::vector<std::string>{kCallNetworkBox});
            EXPECT_EQ(account->getAccountVersion(), 10);
            EXPECT_EQ(account->checkPassword(AString("mot/de=passe")), 1);
        };
        auto start = [&] {
            SetUp();
            account->setNewPassword(AString("nouveau/mot"));
            // Ten differs from the 13 the call would store, which makes an applied update visible.
            account->setAccountVersion(10);
        };
        // Two other places the failing service can redirect to, one over TLS and one plain. Both
        // would give a good answer, so a call that follows can succeed, but the fields must not
        // travel there. Their lists of requests run on through all the modes of an operation.
        LoopbackHttpServer other({LoopbackHttpServer::reply(200, op.body)}, tls());
        LoopbackHttpServer plain({LoopbackHttpServer::reply(200, op.body)});
        for (const vqtest::FailingReply& mode : vqtest::failingReplies(op.body, other.url(), plain.url())) {
            SCOPED_TRACE(std::string(op.name) + ", " + mode.mode);
            start();
            LoopbackHttpServer server(mode.replies, tls());
            {
                basetest::TraceCapture trace(5);
                call(server.url());
                for (const char* secret : {"passe", "nouveau", "c1%26", "c1&", "ancien"})
                    EXPECT_EQ(trace.lines.find(secret), std::string::npos) << secret;
            }
            // The account's secrets go to the service alone, wherever it redirects them.
            for (const std::string& elsewhere : other.requests())
                for (const char* field : {"p_password=", "p_cookie"})
                    EXPECT_EQ(elsewhere.find(field), std::string::npos) << field << " went to another host";
            const bool taken = op.taken(*account);
            // Some failures may rightly end either way. For those the outcome is left open, but an
            // answer that was not taken must still have changed nothing.
            if (mode.answer != vqtest::FailingReply::kMaybeTheAnswer)
                EXPECT_EQ(taken, mode.answer == vqtest::FailingReply::kTheWholeAnswer);
            if (!taken)
                leftAsItWas();
            // The service answers again.
            vqtest::resetDisplayRecords();
            // The same server and address get a good script, so the second call also shows that
            // nothing kept from the failed exchange stands in its way.
            server.rescript({LoopbackHttpServer::reply(200, op.body)});
            // The typed password is forgotten once sent: it is typed again.
            account->setNewPassword(AString("nouveau/mot"));
            call(server.url());
            EXPECT_TRUE(op.taken(*account)) << "the next call after the failure";
        }
        // The service's own faults: a refused connection, a certificate of no authority the
        // reader trusts, one for another host. Nothing is sent over a certificate that fails.
        for (const char* fault : {"refused", "self", "other"}) {
            SCOPED_TRACE(std::string(op.name) + ", " + fault);
            start();
            // Declared outside the condition so that the server is still running during the call
            // and can be asked for its requests afterwards.
            std::unique_ptr<LoopbackHttpServer> wrong;
            // An https address, so the secrets are not held back by the address check and the
            // fault met is the refused connection.
            std::string service = "https://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort());
            if (std::string(fault) != "refused") {
                wrong = std::make_unique<LoopbackHttpServer>(
                    std::vector<std::string>{LoopbackHttpServer::reply(200, op.body)},
                    certificates->identity(fault));
                service = wrong->url();
            }
            call(service);
            leftAsItWas();
            if (wrong)
                EXPECT_TRUE(wrong->requests().empty()) << "asked over a certificate that fails";
        }
    }
    netSetTimeout(0);
}
