// The browser feature object: the program's one point of contact with the browser engine
// as a whole. It starts the engine's runtime with the program's directory provider and
// components and stops it again, keeps the application's callbacks that the engine-side
// objects consult and the engine's own user agent, makes the local transports of the
// atlas link and hands the loaders the UI thread's event queue. Beside it: the table of
// components the program gives the engine, and the content policy among them.
#pragma once

#include <cstdint>

#include "app/application/online/app_browserprefs.h"
#include "base/strings/bstring.h"
#include "browser/jqMozillaCallBacks.h"
#include "browser/jqMozillaView.h"
#include "platform/browser/browser_engine.h"

// The unit its sources' errors name.
inline constexpr char kJqMozillaFeatureUnit[] = "jqMozillaFeature";

class AApp;
class AMozillaServer;
class AMozillaServerCallback;
class AMozillaTransport;
class AMozillaWindowCreator;

class AMozillaFeature : public AAppFeature
{
public:
    AMozillaFeature();
    ~AMozillaFeature() override;
    AMozillaFeature(const AMozillaFeature&) = delete;
    AMozillaFeature& operator=(const AMozillaFeature&) = delete;

    // Starts the runtime, then the socket transport service and the user agent: 1 when
    // the socket service was had, else the engine's failure code.
    int32_t init(AApp* app) override;
    // Stops the socket service and the runtime; 1.
    int16_t term() override;

    // The runtime folder the registry names, "" without one.
    static AString readGreHome();
    int32_t startRuntime();
    void stopRuntime();

    // Makers of the atlas link's local transports; the caller owns what they make.
    AMozillaTransport* newTransport(const char* host, int32_t port);
    AMozillaServer* newServer(const char* host, int32_t port, AMozillaServerCallback* callback);

    // Each takes the callback over and deletes the one it replaces; the same pointer again
    // changes nothing.
    void setWindowCreatorCallBack(AMozillaWindowCreatorCallBack* callBack);
    void setContentPolicyCallBack(AContentPolicyCallBack* callBack);
    void setAlertCallBack(AAlertCallBack* callBack);
    void setJSAppFunCallBack(AJSAppFunCallBack* callBack);
    AAlertCallBack* getRemarkHandler() const { return fAlertCallBack; }
    AJSAppFunCallBack* getScriptListener() const { return fJSAppFunCallBack; }
    void getUserAgent(AString& out) const { out = fUserAgent; }

    AMozillaWindowCreatorCallBack* fWindowCreatorCallBack = nullptr;
    AContentPolicyCallBack* fContentPolicyCallBack = nullptr;
    AAlertCallBack* fAlertCallBack = nullptr;
    AJSAppFunCallBack* fJSAppFunCallBack = nullptr;
    AString fUserAgent;
};

// The browser layer's answer to the application: it makes this feature.
ABrowserService* mozillaBrowserService();

// The one feature object, from its construction to its destruction.
extern AMozillaFeature* gMozillaFeature;
// The observe prefix of the product's site: pages send messages by loading it.
extern const char kObservePrefix[];
// The engine's socket service, once the start-up had it; never cleared.
extern nsISocketTransportService* gSocketTransportService;
// Set once the application shell was started; never cleared.
extern int16_t gRuntimeStarted;
// The running application shell (one reference), from the start-up to the shut-down.
extern nsIAppShell* gAppShell;
// The window creator the start-up gave the window watcher; the watcher holds it, and the
// pointer is kept but not used after the shut-down.
extern AMozillaWindowCreator* gWindowCreator;

// Makes the program's components known to the engine (the code of the last record) and
// selects the engine profile, making "default" on a first run.
int32_t registerComponents();
int32_t selectProfile();

// The program's components, in the order prompt service, content policy, sample service.
const nsModuleComponentInfo* getComponents(int32_t* count);
int32_t createPromptService(nsISupports* outer, const char* iid, void** result);
int32_t createContentPolicy(nsISupports* outer, const char* iid, void** result);
int32_t createJqService(nsISupports* outer, const char* iid, void** result);

// The UI thread's event queue into gEventQueue (one reference, which the caller releases
// and clears); 0 or the failure code.
extern nsIEventQueue* gEventQueue;
// The event-queue service, taken by the first JqGetEventQueue and held until the runtime
// stops.
extern nsIEventQueueService* gEventQueueService;
int32_t JqGetEventQueue();

class AMozillaContentPolicy : public nsIContentPolicy
{
public:
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;
    int32_t ShouldLoad(int32_t contentType, nsIURI* location, nsISupports* context,
                       const char* requestingPage, bool* accept) override;
    int32_t ShouldProcess(int32_t contentType, nsIURI* location, nsISupports* context,
                          const char* requestingPage, bool* accept) override;

    // The outside advertising service's display script, never loaded.
    static const char kAdScriptUrl[];

protected:
    // Only the last release deletes it.
    ~AMozillaContentPolicy() override = default;

private:
    uint32_t fRefCount = 0;
};

// A page may send the application a message only from the reader's own files or from the
// product's site, the origin of the observe prefix.
bool mayNotify(const char* requestingPage, const AString& observePrefix);

#define IJQSERVICE_IID "IJqService"
#define JQSERVICE_CONTRACTID "@vastoria.example/jqservice;1"

// --- the views' hooks into the engine ---
// While the runtime runs, the browser views observe through the engine's observer service
// and their pages' loads are decided by the content policy registered with the engine; a
// notification a page's load raises names that view and its page's origin. The start-up
// installs them and the shut-down withdraws them.
void installMozillaViewHooks();
void removeMozillaViewHooks();

#define VQIMOZILLAPAGESUBJECT_IID "vqIMozillaPageSubject"

// The page a load comes from, as the content policy and the observers see it.
class AMozillaPageSubject : public nsISupports
{
public:
    AMozillaPageSubject(AMozillaView* view, const std::string& origin);
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;
    const AMozillaObserveSubject& subject() const { return fSubject; }

protected:
    // Only the last release deletes it.
    ~AMozillaPageSubject() override = default;

private:
    uint32_t fRefCount = 0;
    AMozillaObserveSubject fSubject;
};
// --- end of the views' hooks ---

// The maker's sample service: page scripts call the application's functions by name.
class JqService : public nsISupports
{
public:
    int32_t QueryInterface(const char* iid, void** result) override;
    // A page script's call of an application function, with the origin of the calling
    // page as the engine names it: the feature's script listener answers; the first drops
    // the answer (not implemented without a listener), the second hands a copy back in
    // *result, which the caller frees with VqEngineFree.
    int32_t callAppFunction(const char* origin, const char* name, int16_t number, const char* text);
    int32_t callAppFunctionResult(const char* origin, const char* name, int16_t number, const char* text,
                                  char** result);
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;

protected:
    // Only the last release deletes it.
    ~JqService() override = default;

private:
    uint32_t fRefCount = 0;
};
