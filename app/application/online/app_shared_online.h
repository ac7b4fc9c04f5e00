// The application's online objects (the HTTP context, the online-service account) live in
// the online layer, above the application: the online layer's owner installs this
// service at start-up. Without it the reader has no online service: no context and no
// account are made, and every accessor answers empty.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

// The one box every network failure shows, captioned "Attention" with one OK button.
inline constexpr char kNetworkErrorText[] =
    "Suite \xE0 un probl\xE8me de connexion r\xE9seau, nous vous invitons \xE0 recommencer l'op\xE9ration";

class AHttpContext;
class APackageVersions;
class AVQSettingsFile;
class AWindow;
class JQDocBase;
class VqNetInfo;

// What the application hands to one call to the online service.
struct ANetServiceSetup
{
    JQDocBase* docBase = nullptr;
    AHttpContext* context = nullptr;
    VqNetInfo* account = nullptr;
    APackageVersions* versions = nullptr; // the update check's only
    int16_t networkInstall = 0;
    int32_t version = 13;
    AString proxyUrl;
    AString caption;
    int16_t installType = -1;
};

class AOnlineService
{
public:
    virtual ~AOnlineService() = default;
    // A new context with a proxy-settings object of its own, made the HTTP client's
    // current context; its constructor installs the proxy-credentials callback.
    virtual AHttpContext* makeContext() = 0;
    virtual void deleteContext(AHttpContext* context) = 0;
    virtual AString getUserAgent(AHttpContext* context) = 0;
    virtual void setUserAgent(AHttpContext* context, const AString& agent) = 0;
    virtual void setReferer(AHttpContext* context, const AString& referer) = 0;
    // The proxy address, with "http://" in front unless it already starts so.
    virtual AString getProxyUrl(AHttpContext* context) = 0;
    // Points the HTTP client's event callback at the context's proxy-credentials callback.
    virtual void installEventCallback() = 0;
    // The account object over its coded file of that name in the folder, read at once.
    virtual VqNetInfo* loadAccount(const APath& folder, const char* fileName) = 0;
    // The two-file account of a network installation: the shared administrative file,
    // read only, and the reader's own file beside the reader's other files. Without the
    // online layer's own form, the reader's file alone.
    virtual VqNetInfo* loadSharedAccount(const APath& sharedFolder, const char* sharedName,
                                         const APath& userFolder, const char* fileName);
    // False when a file of it could not be written (told by its own box).
    virtual bool saveAccount(VqNetInfo* account) = 0;
    // The version texts the account's files write in their header lines: the program's and
    // the reader files'; nothing without the online layer.
    virtual void setVersionTexts(const AString& programVersion, const AString& userFileVersion);
    // The take-over mark of the account's file; 0 without the online layer.
    virtual int16_t recoveredMark(VqNetInfo* account);
    // The previous version's account file read in its layout, unidentified, and written
    // under the name in the folder; nothing without the online layer.
    virtual void importAccount(const APath& previousFolder, const char* previousName, const APath& folder,
                               const char* name);
    // Marks the account not identified by the service; nothing without the online layer.
    virtual void clearIdentified(VqNetInfo* account);
    virtual void deleteAccount(VqNetInfo* account) = 0;
    // Runs the context's proxy settings dialog and answers its outcome (2 confirmed), which
    // the application's fModalResult holds too once no other wait runs around it.
    virtual int16_t showProxyDialog(AHttpContext* context) = 0;
    // The account's parental-control level; 2 without an account.
    virtual int16_t parentalLevel(VqNetInfo* account);
    // Whether the account has online access; none without an account.
    virtual bool onlineAccessAvailable(VqNetInfo* account);
    // Opens the account dialog on a page and returns once it closes; nothing without the
    // dialog.
    virtual void showNetDialog(VqNetInfo* account, int16_t page);
    // Whether the account dialog has the page; none without the dialog.
    virtual bool hasNetDialogPage(int16_t page);
    // --- the preferences window ---
    // Hands a window built from a preferences template the account and the preferences
    // and fills its texts; false when the window is no preferences window.
    virtual bool setUpPreferences(AWindow* window, VqNetInfo* account, AVQSettingsFile* prefs);
    // --- the feedback window ---
    // Gives a window built from the feedback template its context, a document or a web
    // page, and shows its first page; false when the window is no feedback window.
    virtual bool setUpDocumentRemarks(AWindow* window, int32_t docNumber);
    virtual bool setUpSiteRemarks(AWindow* window, const char* url, const char* title);

    // --- calls to the online service: account operations, remarks, update check ---
    // Nothing without the online layer; the flag is set when the service asks for the
    // account dialog.
    virtual void runNetServiceOperation(const ANetServiceSetup& setup, int16_t code,
                                        int16_t* openAccountDialog);
    virtual void postRemark(const ANetServiceSetup& setup, const char* text);
    // The update-check address; empty without the online layer.
    virtual AString checkForUpdates(const ANetServiceSetup& setup);
    // An account operation a page of the service asks for: the password change through the
    // account dialog's page (the reader types both passwords there; the page's answer is
    // empty), the update information (the answer is the account's recorded version). Empty
    // and nothing asked without an account or the online layer.
    virtual AString runPageOperation(const ANetServiceSetup& setup, int16_t code);

    // --- a plain request to a server of the service (the browser's control service) ---
    // Loads the server, the path, "?" and the parameters at once through the given proxy
    // and puts at most size - 1 bytes of the reply and a zero into the buffer (an empty
    // reply leaves it as it was): 1. A failure shows the network box: 0. Without the online
    // layer nothing is asked: 0.
    virtual int16_t fetchServerText(const char* server, const char* path, const char* params,
                                    const char* userAgent, const char* requestName, const char* proxyUrl,
                                    char* buffer, int32_t size);
};

// The installed service, or null.
AOnlineService* onlineService();
// Null takes the service away.
void setOnlineService(AOnlineService* service);
