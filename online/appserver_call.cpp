// The online service's calls: the account operations, whose parameter texts go out as a
// form body (they carry the password and the cookies), the reader's remark and the
// update-check address.
#include "online/appserver.h"

#include "app/application/object/app.h"
#include "app/data/records/texttools.h"
#include "app/install/download.h"
#include "app/install/platformcode.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "online/VqNetInfo.h"
#include "platform/user/user.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// The account's connection mode while the reader works offline or has no connection.
constexpr int16_t kOfflineMode = 1;

// The bytes are single-byte text, \xE9 being an accented e. postRemark copies the array with its
// closing zero, so it has to stay an array: the sizeof of a pointer would copy the wrong length.
const char kRemarkTaken[] = "Votre remarque a \xE9t\xE9 prise en compte";

// Without a document base the result is an empty text, so the callers here look up their addresses
// and switches without testing the base first.
AString userText(JQDocBase* base, const char* key)
{
    AString out;
    if (base)
        base->userString(out, key);
    return out;
}

// A user string read as a decimal number of which only the low 16 bits count.
int16_t switchValue(JQDocBase* base, const char* key)
{
    const AString text = userText(base, key);
    const long value = std::strtol(text.text(), nullptr, 10);
    // Masking as unsigned before narrowing keeps exactly the low 16 bits: "65536" counts as 0 and
    // so as off, "65537" as 1, and "-1" as -1, which is on. Text that does not start with a number
    // gives 0.
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(value) & 0xFFFF));
}

// Joining the parameters escapes nothing, so each value passes through here on its own first.
// Escaping the joined text instead would also touch the "&" and "=" that separate the fields.
AString callEscaped(const AString& text)
{
    return ATextTools().escapeToString(text.text(), 1);
}

AString number(long value)
{
    // A 64-bit long needs at most 20 characters with its sign, plus the closing zero, so 24 are
    // enough.
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", value);
    return AString(digits);
}

// Gives the name of the user string that holds an operation's script, not the script itself. An
// operation added here also needs its case in the switch of runOperation that builds the
// parameters; a code without a key gets null, which leaves the script empty.
const char* scriptKey(int16_t code)
{
    switch (code) {
    case 2:
        return "CDKEY2";
    case 4:
        return "CDKEY3";
    case 5:
        return "REDIRECT";
    case 7:
        return "GETMSG";
    case 8:
        return "GETUPDATE";
    case kSubscriptionOperation:
        return "GETABO";
    default:
        return nullptr;
    }
}

void showInformation(const char* text, const AString& caption, int32_t type)
{
    // An empty text shows no box. postRemark relies on this when it blanks a reply that must not
    // be shown.
    if (!text || !*text)
        return;
    // Before the application object exists, or after it has gone, the box is opened directly and
    // without an owner window.
    if (gApp)
        gApp->messageBox(text, caption.text(), type);
    else
        MessageBoxA(nullptr, text, caption.text(), static_cast<UINT>(type));
}

// One request as the operations build it: its parameters, and the same text with every
// password and cookie value left out for the test mode's trace line.
struct Parameters
{
    AString text;
    AString traced;
    bool secret = false;

    // Only the sent text is wiped, on every way out of runOperation; the traced one never receives
    // a secret value.
    ~Parameters() { text.wipe(); }

    // The name brings its own "&" and "=", so the first parameter is given without "&". Adding
    // "&p_login=" with "bob" and then "&p_password=" with a secret "xyz" makes the text
    // "&p_login=bob&p_password=xyz" and the traced form "&p_login=bob&p_password=".
    void add(const char* name, const AString& value, bool isSecret)
    {
        text.append(name);
        traced.append(name);
        text.append(value);
        if (!isSecret)
            traced.append(value);
        // Once set it stays set: one secret value is enough to hold the whole request to the https
        // rule.
        secret = secret || isSecret;
    }
};

bool isHttpsAddress(const AString& address)
{
    // The scheme is compared without regard to case. An address with no scheme counts as not
    // https.
    return strncasecmp(address.text(), "https://", 8) == 0;
}

} // namespace

// The four objects are borrowed: the destructor frees none of them, so they must outlive this call
// object.
ANetServiceCall::ANetServiceCall(JQDocBase* docBase, AHttpContext* httpContext, VqNetInfo* netInfo,
                                 APackageVersions* packageVersions)
    : fDocBase(docBase), fHttpContext(httpContext), fNetInfo(netInfo), fPackageVersions(packageVersions)
{
}

ANetServiceCall::~ANetServiceCall() = default;

// To be called before runOperation, postRemark or checkForUpdates. Otherwise version 0 is sent,
// message boxes have an empty caption and the network-install mark is missing from the update
// address. Null texts are taken as empty.
void ANetServiceCall::setContext(int16_t networkInstall, int32_t version, const char* proxyUrl,
                                 const char* caption)
{
    fNetworkInstall = networkInstall;
    fVersion = version;
    fProxyUrl = AString(proxyUrl ? proxyUrl : "");
    fCaption = AString(caption ? caption : "");
}

void ANetServiceCall::setInstallType(int16_t installType)
{
    fInstallType = installType;
}

void ANetServiceCall::runOperation(int16_t code, int16_t* openAccountDialog)
{
    // Every operation but the version query reads or writes the account.
    if (!fNetInfo && (code == 2 || code == 4 || code == 5 || code == 8 || code == kSubscriptionOperation))
        assertFailed(kAppserverUnit, __LINE__);
    // A typed password is kept no longer than the request that sends it.
    struct ForgetTyped
    {
        // Null for operations that send no typed password, which makes the destructor do nothing.
        // Being a local object, it acts on every return below, the offline and refused ones
        // included.
        VqNetInfo* account;
        ~ForgetTyped()
        {
            if (account)
                account->forgetTypedPasswords();
        }
    } forget{code == 2 || code == 4 ? fNetInfo : nullptr};
    // Nothing goes to the service while the reader works offline (or has no connection),
    // which the reader's own test at start may still be finding out.
    TheApp::awaitConnectionTest();
    // The results a caller might read afterwards are reset here just as for a failed request, so
    // that an earlier success is not taken for the outcome of this operation.
    if (fNetInfo && fNetInfo->getConnectionMode() == kOfflineMode) {
        errorStream(1) << "# appserver: operation " << static_cast<int>(code)
                       << " not sent: the reader works offline\n";
        if (code == 2)
            fNetInfo->setCookie2(AString());
        if (code == 5)
            fNetInfo->fReminderSent = 0;
        if (code == kSubscriptionOperation)
            fNetInfo->fServiceText = AString();
        return;
    }
    const AString site = userText(fDocBase, "VQSITE");
    const char* key = scriptKey(code);
    const AString keyValue = key ? userText(fDocBase, key) : AString();
    const AString agent = fHttpContext ? fHttpContext->getUserAgent() : AString();
    AServerRequest request(site.text(), "", "", agent.text(), "ACCESS");

    AString script;
    Parameters params;
    const AString version = number(fVersion);
    switch (code) {
    case 2:
        script.append(keyValue);
        params.add("p_cookie=", callEscaped(fNetInfo->getCookie1()), true);
        params.add("&p_login=", callEscaped(fNetInfo->getLogin()), false);
        params.add("&p_password=", callEscaped(fNetInfo->getPassword()), true);
        params.add("&p_version=", version, false);
        break;
    case 4:
        script.append(keyValue);
        params.add("p_cookie1=", callEscaped(fNetInfo->getCookie1()), true);
        params.add("&p_cookie2=", callEscaped(fNetInfo->getCookie2()), true);
        params.add("&p_password=", callEscaped(fNetInfo->getNewPassword()), true);
        params.add("&p_version=", version, false);
        break;
    case 5:
        script.append(keyValue);
        params.add("id=passlost", AString(), false);
        params.add("&p_cookie1=", callEscaped(fNetInfo->getCookie1()), true);
        params.add("&p_cookie2=", callEscaped(fNetInfo->getCookie2()), true);
        // Cleared before sending and set to 1 only once the service has answered, so every failure
        // below leaves it at 0.
        fNetInfo->fReminderSent = 0;
        break;
    case 7:
        script.append(keyValue);
        params.add("p_version=", version, false);
        break;
    case 8:
        script.append(keyValue);
        params.add("p_version=", version, false);
        params.add("&p_cookie1=", callEscaped(fNetInfo->getCookie1()), true);
        params.add("&p_cookie2=", callEscaped(fNetInfo->getCookie2()), true);
        break;
    case kSubscriptionOperation:
        script.append(keyValue);
        params.add("p_cookie2=", callEscaped(fNetInfo->getCookie2()), true);
        params.add("&p_version=", version, false);
        // Emptied first, so a failure that brings no error code cannot leave the previous
        // description standing.
        fNetInfo->fServiceText = AString();
        break;
    default:
        break;
    }
    // Only the version query keeps its parameters in the address.
    request.fPostsParams =
        code == 2 || code == 4 || code == 5 || code == 8 || code == kSubscriptionOperation ? 1 : 0;
    // Passwords and cookies travel only inside TLS. Over plain http the update query goes
    // without its cookies; the operations that are nothing without them are not sent.
    const int16_t disabled = switchValue(fDocBase, "DISABLE_SERVER");
    // Test mode skips this check because nothing is sent then. Operation 7 passes over plain http
    // too, as it adds no secret value.
    if (!disabled && params.secret && !isHttpsAddress(site)) {
        errorStream(1) << "# appserver: operation " << static_cast<int>(code)
                       << (code == 8 ? " sent without its cookies" : " not sent")
                       << ": the service's address is not https\n";
        if (code != 8) {
            // Only the login still has a result to reset here; the reminder flag and the service
            // text were already cleared while the parameters were built.
            if (code == 2)
                fNetInfo->setCookie2(AString());
            return;
        }
        // The traced form keeps the names and drops the values, so version 3 goes out as
        // "p_version=3&p_cookie1=&p_cookie2=".
        params.text = params.traced;
    }

    AServiceExchange exchange(&request, fProxyUrl.text(), script.text(), params.text.text(), "", "");
    // Starts as answered so that test mode, which never performs the exchange, goes on to the
    // success steps below.
    int16_t answered = 1;
    if (!disabled)
        answered = exchange.perform() && exchange.fStatus ? 1 : 0;

    if (!answered) {
        // A refusal's text is what the account dialog says of the subscription.
        if (code == kSubscriptionOperation && exchange.fHasErrorCode)
            fNetInfo->fServiceText = exchange.getResultText();
        if (code == 2) {
            fNetInfo->setCookie2(AString());
        } else if (code == 7 && exchange.fHasErrorCode) {
            const AString text = exchange.getResultText();
            showInformation(text.text(), fCaption, 0x40);
            if (exchange.fErrorCode == 2 && wantsAccountDialog() && openAccountDialog)
                *openAccountDialog = 1;
        }
        return;
    }

    // The reply is cut into lines and the first line again at "=". A login answered with "x=abc"
    // on its first line thus yields "abc" as piece 1, the session cookie.
    const AString result = exchange.getResultText();
    ASplitString lines(result.text(), "\n", 0, "\n");
    const AString first(lines.item(0));
    ASplitString pieces(first.text(), "=", 0, "\n");
    switch (code) {
    case 2:
        if (disabled) {
            // The traced form is used so that neither password nor cookies reach the error stream.
            errorStream(0) << params.traced.text() << "\n";
            fNetInfo->setCookie2(AString(kTestCookie));
        } else {
            fNetInfo->setCookie2(AString(pieces.item(1)));
        }
        // Mode and identification change only after an answer; a failed login empties the cookie
        // and leaves these two as they were.
        fNetInfo->setConnectionMode(4);
        fNetInfo->setIdentified(1);
        break;
    case 4:
        showInformation(first.text(), fCaption, 0x40);
        // The new password replaces the old one only once the service has answered, and it must be
        // read before returning, when the typed passwords are forgotten.
        fNetInfo->setPassword(fNetInfo->getNewPassword());
        break;
    case 5:
        showInformation(first.text(), fCaption, 0x40);
        fNetInfo->fReminderSent = 1;
        break;
    case 8:
        fNetInfo->setAccountVersion(static_cast<int16_t>(fVersion));
        break;
    case kSubscriptionOperation:
        // The whole reply is kept, since the description may run over several lines, unlike the
        // operations that use only the first.
        fNetInfo->fServiceText = disabled ? AString() : result;
        break;
    default:
        break;
    }
}

void ANetServiceCall::postRemark(const char* text)
{
    const AString server = userText(fDocBase, "VAN_POST_SERVERNAME");
    const AString path = userText(fDocBase, "VAN_POST_URL");
    const AString agent = fHttpContext ? fHttpContext->getUserAgent() : AString();
    AServerRequest request(server.text(), "", "", agent.text(), "ACCESS");

    // The text opens the body exactly as given, with no escaping here, and the fields added after
    // it join on with "&".
    AString body(text ? text : "");
    if (fNetInfo) {
        body.append("&p_version=");
        body.append(number(fVersion));
        body.append("&p_plat=WIN");
    }
    char reply[kServerReplyBuffer];
    std::memset(reply, 0, sizeof reply);
    if (switchValue(fDocBase, "DISABLE_SERVER"))
        std::memcpy(reply, kRemarkTaken, sizeof kRemarkTaken);
    else if (!request.post(path.text(), "", body.text(), reply, kServerReplyBuffer))
        reply[0] = 0; // the network box told it; what came of a cut answer is not shown
    // Guarantees an end to the text whatever the post wrote, since the HTML test and the message
    // box both read up to a zero.
    reply[kServerReplyBuffer - 1] = 0;
    // A web page is not the service's plain-text answer, so the network error is shown in its
    // place. Blanking the reply keeps a second box from following.
    if (isHtmlPage(reply)) {
        reply[0] = 0;
        AServerConnection::showNetworkError(nullptr, 0);
    }
    showInformation(reply, fCaption, 0);
}

// Only builds the address and sends nothing; loading it is left to the caller.
AString ANetServiceCall::checkForUpdates()
{
    // One switch selects both server and script, so a test server is never paired with the regular
    // script.
    const bool test = switchValue(fDocBase, "SYNCHRO_TEST_LOCAL") != 0;
    const AString server = userText(fDocBase, test ? "SYNCHRO_SERVER_TEST" : "SYNCHRO_SERVER");
    const AString script = userText(fDocBase, test ? "SYNCHRO_SCRIPT_TEST" : "SYNCHRO_SCRIPT");
    const AString platform = getPlatformCode();
    if (!fPackageVersions)
        assertFailed(kAppserverUnit, 642);

    AString url;
    // Nothing is put between server and script, so any slash must come from one of the two
    // strings, and the script must not bring a "?" of its own.
    url.append(server);
    url.append(script);
    url.append("?plat=");
    url.append(callEscaped(platform));
    url.append("&av=");
    url.append(callEscaped(fPackageVersions->getAppVersionText(0)));
    url.append("&atv=");
    url.append(callEscaped(fPackageVersions->getAtlasVersionText(0)));
    url.append("&tbv=");
    url.append(callEscaped(fPackageVersions->getToolbarVersionText(0)));
    url.append("&dv=");
    url.append(callEscaped(fPackageVersions->getDataVersionText(0)));
    url.append("&inst=");
    // The type is sent one higher than it is stored: the initial 0 goes out as "inst=1".
    url.append(number(static_cast<long>(fInstallType) + 1));
    // The field is left out altogether for an ordinary installation rather than sent as 0.
    if (fNetworkInstall)
        url.append("&reseau=1");
    return url;
}
