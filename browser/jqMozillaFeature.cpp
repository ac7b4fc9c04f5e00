/*
 * Starts and stops the embedded Mozilla engine and lets the application judge what pages load and
 * call. init runs startRuntime, which loads the engine, registers the components in kComponents,
 * installs the views' hooks and opens an application shell; term undoes this through stopRuntime.
 * In between, a view's load goes from viewPagePolicy to AMozillaContentPolicy, which accepts,
 * refuses or rewrites it or turns it into a notification, and answerPageFunction carries a page's
 * function call through JqService to the script listener. Objects the engine constructs reach the
 * application through gMozillaFeature and test it for null.
 */
#include "browser/jqMozillaFeature.h"

#include "app/application/object/app.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/bstream.h"
#include "base/strings/bstrutil.h"
#include "browser/AMozillaFileLocationProvider.h"
#include "browser/appmoz_observer.h"
#include "browser/jqMozillaPrompt.h"
#include "browser/jqMozillaSave.h"
#include "browser/jqMozillaTransport.h"
#include "browser/jqMozillaWindowCreator.h"
#include "framework/application/fappli.h"
#include "framework/application/fappmain.h"
#include "platform/browser/browser_persist.h"
#include "platform/browser/browser_prefs.h"
#include "platform/browser/browser_scheme.h"
#include "platform/net/httpfetch.h"
#include "platform/shell/registry.h"
#include "platform/win32/win32.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Set by the constructor and cleared by the destructor. The content policy and JqService are
// constructed by the engine with no arguments, so this is their way to the callbacks; null means
// there is no application to ask.
AMozillaFeature* gMozillaFeature = nullptr;
const char kObservePrefix[] = "http://www.vastoria.example/observe?topic=";
// Becomes 1 in startRuntime once the application shell runs; while it is 0, stopRuntime returns
// without touching the engine.
int16_t gRuntimeStarted = 0;
// Holds one reference to the queue last fetched by JqGetEventQueue, dropped when the next one
// replaces it or in stopRuntime.
nsIEventQueue* gEventQueue = nullptr;
nsIEventQueueService* gEventQueueService = nullptr;
nsIAppShell* gAppShell = nullptr;
// After startRuntime this pointer owns no reference: the window watcher's reference keeps the
// creator alive, and the pointer is null if no watcher took it.
AMozillaWindowCreator* gWindowCreator = nullptr;
nsISocketTransportService* gSocketTransportService = nullptr;

const char AMozillaContentPolicy::kAdScriptUrl[] = "http://ads.adserver.example/display/show_ads.js";

namespace {

// Where the original kept its engine: the vendor's key, then the engine's own sub-path.
const char kGreKey[] = "Software\\mozilla.org\\GRE\\wxMozilla\\1.3";

// Puts a new owned object in a member and deletes the old one; a null given just empties the
// member.
template <class T> void replaceOwned(T*& member, T* given)
{
    // Setting the same object again must change nothing, as the delete below would otherwise leave
    // the member pointing at freed memory.
    if (given == member)
        return;
    T* old = member;
    // The member changes before the delete, so code run by the old object's destructor already
    // sees the new value.
    member = given;
    delete old;
}

// Each row gives description, class ID, contract ID and constructor. registerComponents walks the
// table, so a new component needs a row here and a create function that fits the last column.
const nsModuleComponentInfo kComponents[] = {
    {"Prompt Service", "a2112d6a-0e28-421f-b46a-25c0b308cbd0", NS_PROMPTSERVICE_CONTRACTID,
     createPromptService},
    {"content-policy", "0e3afd3d-eb60-4c2b-963b-56d7c439f124", NS_CONTENTPOLICY_CONTRACTID,
     createContentPolicy},
    {"A tessarune XPCOM Sample", "597a60b0-5272-4284-90f6-e96c242d7406", JQSERVICE_CONTRACTID,
     createJqService},
};

// The engine's constructors: no aggregation, no exception, the object's own answer.
template <class T> int32_t construct(nsISupports* outer, const char* iid, void** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    if (outer)
        return NS_ERROR_NO_AGGREGATION;
    // The nothrow form turns a failed allocation into a result code, as no exception may cross
    // into the engine.
    T* object = new (std::nothrow) T;
    if (!object)
        return NS_ERROR_OUT_OF_MEMORY;
    // The object is held by a temporary reference during the query. If the query succeeds, the
    // caller's reference remains after the Release; if it fails, that Release drops the last one
    // and the object goes.
    object->AddRef();
    const int32_t rc = object->QueryInterface(iid, result);
    object->Release();
    return rc;
}

// Eight upper-case hexadecimal digits, as the trace writes a pointer.
const void* hexCode(int32_t code)
{
    // The step through uint32_t stops sign extension where pointers have 64 bits: the code -1
    // becomes 0xFFFFFFFF and not sixteen F digits.
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(static_cast<uint32_t>(code)));
}

std::u16string widen(const AString& text)
{
    // Each byte becomes the unit of the same value. Without the cast to unsigned char, a byte such
    // as 0xE9 would be sign-extended to 0xFFE9 where char is signed, instead of 0x00E9.
    std::u16string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(text.text()[i]));
    return out;
}

class AMozillaBrowserService : public ABrowserService
{
public:
    AAppFeature* makeFeature() override { return new AMozillaFeature(); }
    void getUserAgent(AAppFeature* feature, AString& out) override
    {
        // The static cast holds because makeFeature builds an AMozillaFeature; a feature of
        // another class must not be passed to this service.
        static_cast<AMozillaFeature*>(feature)->getUserAgent(out);
    }
    void installAppHooks(AAppFeature* feature) override
    {
        installAppBrowserHooks(static_cast<AMozillaFeature*>(feature), gTheAppObject);
    }
    void releaseAppHooks() override { releaseAppBrowserHooks(gTheAppObject); }
};

} // namespace

ABrowserService* mozillaBrowserService()
{
    // Built at the first call and kept until the process ends; callers get a borrowed pointer and
    // must not delete it.
    static AMozillaBrowserService service;
    return &service;
}

AMozillaFeature::AMozillaFeature()
{
    gMozillaFeature = this;
    // The feature owns both of these defaults. The setters below delete them when the application
    // supplies its own.
    fContentPolicyCallBack =
        checkAlloc(new AContentPolicyCallBack(AString(kObservePrefix)), kJqMozillaFeatureUnit, __LINE__);
    fJSAppFunCallBack = checkAlloc(new AJSAppFunCallBack(), kJqMozillaFeatureUnit, __LINE__);
}

AMozillaFeature::~AMozillaFeature()
{
    // Cleared before the callbacks are deleted, so a policy or script call arriving from here on
    // finds no feature instead of a half-destroyed one.
    gMozillaFeature = nullptr;
    replaceOwned<AMozillaWindowCreatorCallBack>(fWindowCreatorCallBack, nullptr);
    replaceOwned<AContentPolicyCallBack>(fContentPolicyCallBack, nullptr);
    replaceOwned<AAlertCallBack>(fAlertCallBack, nullptr);
    replaceOwned<AJSAppFunCallBack>(fJSAppFunCallBack, nullptr);
}

// Returns 1 when the socket service was obtained and otherwise the engine's failure code, which is
// negative, so a caller can tell the two by sign.
int32_t AMozillaFeature::init(AApp*)
{
    startRuntime();
    nsISocketTransportService* sockets = nullptr;
    const int32_t rc = VqSocketTransportService(&sockets);
    if (NS_FAILED(rc))
        return rc;
    gSocketTransportService = sockets;
    sockets->Init();
    // The user agent is read only from an engine that came up; otherwise fUserAgent keeps the
    // value it had.
    if (VqEngineInitialised())
        fUserAgent = VqBrowserUserAgent().c_str();
    return 1;
}

int16_t AMozillaFeature::term()
{
    // The socket service is shut down while the engine still runs, since stopRuntime ends XPCOM
    // and its services with it.
    if (gSocketTransportService)
        gSocketTransportService->Shutdown();
    stopRuntime();
    return 1;
}

// Gives the engine's folder from the registry, or an empty text when the key or value is absent;
// startRuntime then falls back to the current folder.
AString AMozillaFeature::readGreHome()
{
    AString result;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kGreKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return result;
    char buffer[1024] = {};
    DWORD size = sizeof buffer;
    // A value longer than the 1024-byte buffer makes the call fail with ERROR_MORE_DATA, so the
    // result stays empty and no cut-off path is used.
    if (RegQueryValueExA(key, "GreHome", nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &size) ==
        ERROR_SUCCESS) {
        const DWORD read = size < sizeof buffer ? size : sizeof buffer;
        // Registry text need not end in a zero byte, so the scan is bounded by the bytes read and
        // stops at a zero if there is one.
        result = AString(buffer, static_cast<uint32_t>(strnlen(buffer, read)));
    }
    RegCloseKey(key);
    return result;
}

// The steps depend on each other: the glue must load xpcom.dll before any other engine call, and
// XPCOM must be initialised before components, the window watcher and the shell can be asked for.
int32_t AMozillaFeature::startRuntime()
{
    AString folder = readGreHome();
    if (folder.length() == 0)
        folder = ACurrentFolder().path();
    std::string xpcom = folder.text();
    // Adds a separator only where the folder lacks one: "C:\gre" and "C:\gre\" both give
    // "C:\gre\xpcom.dll".
    if (xpcom.empty() || xpcom.back() != '\\')
        xpcom += '\\';
    xpcom += "xpcom.dll";
    if (NS_FAILED(XPCOMGlueStartup(xpcom.c_str()))) {
        MessageBoxA(nullptr,
                    "Could not initialize XPCOM. Perhaps the GRE\nis not installed or could not be found?",
                    "MFCEmbed", MB_ICONERROR | MB_OK);
        return NS_ERROR_FAILURE;
    }
    nsILocalFile* binDirectory = nullptr;
    if (NS_FAILED(NS_NewNativeLocalFile(folder.text(), true, &binDirectory))) {
        errorStream(5) << "Did not create local file!"
                       << "\n";
        return NS_ERROR_FAILURE;
    }
    AApp* app = theApp();
    // The qualified call takes AApp's own getAppTitle even where a derived application overrides
    // it; without an application the name is empty.
    const AString appName = app ? app->AApp::getAppTitle() : AString();
    auto* provider = checkAlloc(new AMozillaFileLocationProvider(appName.text(), "JQMozilla"),
                                kJqMozillaFeatureUnit, __LINE__);
    const int32_t rc = NS_InitXPCOM2(nullptr, binDirectory, provider);
    binDirectory->Release();
    if (NS_FAILED(rc)) {
        // The engine never took the provider.
        provider->AddRef();
        provider->Release();
        errorStream(5) << "NS_InitXPCOM2 failed!"
                       << "\n";
        return NS_ERROR_FAILURE;
    }
    registerComponents();
    installMozillaViewHooks();
    // The windows pages open: the watcher keeps the creator until the runtime stops. The
    // start-up's own reference frees a creator that no watcher took.
    gWindowCreator = checkAlloc(new AMozillaWindowCreator(this, 1), kJqMozillaFeatureUnit, __LINE__);
    // With this reference the count is 1. A watcher that accepts the creator adds its own, so the
    // Release below leaves it alive; with no watcher, or a refusal, the Release returns 0, the
    // creator is gone and the pointer must be cleared.
    gWindowCreator->AddRef();
    nsIWindowWatcher* watcher = VqGetWindowWatcher();
    const int32_t installed = watcher ? watcher->SetWindowCreator(gWindowCreator) : NS_ERROR_FAILURE;
    if (watcher)
        watcher->Release();
    if (gWindowCreator->Release() == 0)
        gWindowCreator = nullptr;
    if (!watcher) {
        errorStream(5) << "do_GetService(NS_WINDOWWATCHER_CONTRACTID) Failed!"
                       << "\n";
        return NS_ERROR_FAILURE;
    }
    if (NS_FAILED(installed)) {
        errorStream(5) << "SetWindowCreator Failed!"
                       << "\n";
        return NS_ERROR_FAILURE;
    }
    nsIAppShell* shell = nullptr;
    if (NS_FAILED(VqCreateAppShell(&shell)) || !shell) {
        errorStream(5) << "Failed to create appshell!"
                       << "\n";
        return NS_ERROR_FAILURE;
    }
    gAppShell = shell;
    // gAppShell takes its own reference and the local one is dropped at the end, so exactly one
    // remains for stopRuntime to release.
    gAppShell->AddRef();
    gAppShell->Create(nullptr, nullptr);
    gAppShell->Spinup();
    // Set before the profile is chosen, so a failure in selectProfile still leaves a runtime that
    // stopRuntime will close.
    gRuntimeStarted = 1;
    shell->Release();
    return selectProfile();
}

void AMozillaFeature::stopRuntime()
{
    if (!gRuntimeStarted)
        return;
    if (gAppShell) {
        gAppShell->Spindown();
        gAppShell->Release();
        gAppShell = nullptr;
    }
    // Takes the window creator off the watcher, which until now held the reference that keeps it
    // alive.
    if (nsIWindowWatcher* watcher = VqGetWindowWatcher()) {
        watcher->SetWindowCreator(nullptr);
        watcher->Release();
    }
    if (gEventQueue) {
        gEventQueue->Release();
        gEventQueue = nullptr;
    }
    // The engine's library goes with the shut-down: no reference to its services may stay.
    if (gEventQueueService) {
        gEventQueueService->Release();
        gEventQueueService = nullptr;
    }
    // Must come before NS_ShutdownXPCOM, because removing the views' observers still calls the
    // engine's observer service.
    removeMozillaViewHooks();
    NS_ShutdownXPCOM(nullptr);
    // The glue goes last: it lets go of the engine library, after which no engine function may be
    // called.
    XPCOMGlueShutdown();
}

AMozillaTransport* AMozillaFeature::newTransport(const char* host, int32_t port)
{
    return checkAlloc(new AMozillaTransport(host, port), kJqMozillaFeatureUnit, __LINE__);
}

AMozillaServer* AMozillaFeature::newServer(const char* host, int32_t port, AMozillaServerCallback* callback)
{
    return checkAlloc(new AMozillaServer(host, port, callback), kJqMozillaFeatureUnit, __LINE__);
}

// This setter and the three below take ownership of the callback: the former one is deleted at
// once, so the caller must keep no pointer to it.
void AMozillaFeature::setWindowCreatorCallBack(AMozillaWindowCreatorCallBack* callBack)
{
    replaceOwned(fWindowCreatorCallBack, callBack);
}

void AMozillaFeature::setContentPolicyCallBack(AContentPolicyCallBack* callBack)
{
    replaceOwned(fContentPolicyCallBack, callBack);
}

void AMozillaFeature::setAlertCallBack(AAlertCallBack* callBack)
{
    replaceOwned(fAlertCallBack, callBack);
}

void AMozillaFeature::setJSAppFunCallBack(AJSAppFunCallBack* callBack)
{
    replaceOwned(fJSAppFunCallBack, callBack);
}

const nsModuleComponentInfo* getComponents(int32_t* count)
{
    if (count)
        *count = static_cast<int32_t>(std::size(kComponents));
    // The table is static, so the caller never frees it; count may be null.
    return kComponents;
}

int32_t createPromptService(nsISupports* outer, const char* iid, void** result)
{
    return construct<AMozillaPromptService>(outer, iid, result);
}

int32_t createContentPolicy(nsISupports* outer, const char* iid, void** result)
{
    return construct<AMozillaContentPolicy>(outer, iid, result);
}

int32_t createJqService(nsISupports* outer, const char* iid, void** result)
{
    return construct<JqService>(outer, iid, result);
}

// Needs an initialised XPCOM, as the registrar comes from it. answerPageFunction later creates
// JqService by the contract ID registered here.
int32_t registerComponents()
{
    nsIComponentRegistrar* registrar = NS_GetComponentRegistrar();
    if (!registrar)
        return NS_ERROR_FAILURE;
    int32_t count = 0;
    const nsModuleComponentInfo* components = getComponents(&count);
    int32_t rc = NS_OK;
    for (int32_t i = 0; i < count; ++i) {
        nsIFactory* factory = nullptr;
        const int32_t made = NS_NewGenericFactory(&factory, &components[i]);
        // A row whose factory can't be made is skipped, and the remaining components are still
        // registered.
        if (NS_FAILED(made)) {
            rc = made;
            continue;
        }
        bool registered = false;
        registrar->IsCIDRegistered(components[i].mCID, &registered);
        rc = registrar->RegisterFactory(components[i].mCID, components[i].mDescription,
                                        components[i].mContractID, factory);
        // Drops the reference received from NS_NewGenericFactory; the registrar keeps its own for
        // as long as the class is registered.
        factory->Release();
    }
    return rc;
}

int32_t selectProfile()
{
    nsIProfile* profiles = VqProfileService();
    if (!profiles)
        return NS_ERROR_FAILURE;
    int32_t count = 0;
    const int32_t rc = profiles->GetProfileCount(&count);
    if (NS_FAILED(rc))
        return rc;
    // A first run has no profile, so one named "default" is created and made current. With one or
    // more, the current profile is selected again by its name.
    if (count == 0) {
        const std::u16string name = u"default";
        if (NS_FAILED(profiles->CreateNewProfile(name.c_str(), nullptr, nullptr, false)) ||
            NS_FAILED(profiles->SetCurrentProfile(name.c_str())))
            return NS_ERROR_FAILURE;
        return NS_OK;
    }
    char16_t* current = nullptr;
    if (NS_FAILED(profiles->GetCurrentProfile(&current)))
        return NS_ERROR_FAILURE;
    const int32_t set = profiles->SetCurrentProfile(current);
    // The name was allocated by the engine, so it goes back to the engine's own free, and only
    // after SetCurrentProfile has used it.
    VqEngineFree(current);
    return NS_FAILED(set) ? NS_ERROR_FAILURE : NS_OK;
}

// Fetches the calling thread's event queue into gEventQueue. The service is looked up once and
// kept, while the queue is asked for at each call, as it may differ between threads.
int32_t JqGetEventQueue()
{
    if (!gEventQueueService) {
        const int32_t rc = VqGetEventQueueService(&gEventQueueService);
        if (NS_FAILED(rc)) {
            errorStream(5) << "do_GetService(EventQueueService)"
                           << ": failed - " << hexCode(rc) << "\n";
            return rc;
        }
    }
    nsIEventQueue* queue = nullptr;
    const int32_t rc = gEventQueueService->GetThreadEventQueue(nullptr, &queue);
    if (NS_FAILED(rc)) {
        errorStream(5) << "GetThreadEventQueue"
                       << ": failed - " << hexCode(rc) << "\n";
        return rc;
    }
    // The old queue is released only after the new one has arrived; a failed call leaves the
    // former queue in place.
    if (gEventQueue)
        gEventQueue->Release();
    gEventQueue = queue;
    return NS_OK;
}

// Decides whether an observe address may become a notification. A null page is treated as the
// empty origin, which stands for the reader's own load.
bool mayNotify(const char* requestingPage, const AString& observePrefix)
{
    // The reader's own load, one of its own pages, or the site the notifications belong to.
    return VqPageStandingOf(requestingPage ? requestingPage : "", observePrefix.text()) !=
           VqPageStanding::kWeb;
}

int32_t AMozillaContentPolicy::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_ICONTENTPOLICY_IID);
}

uint32_t AMozillaContentPolicy::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

// Judges one load and answers through accept, which starts as true so that each early return means
// "load it". The return value reports only whether the question could be answered, so a refusal
// also returns NS_OK.
int32_t AMozillaContentPolicy::ShouldLoad(int32_t contentType, nsIURI* location, nsISupports* context,
                                          const char* requestingPage, bool* accept)
{
    if (!accept)
        return NS_ERROR_NULL_POINTER;
    *accept = true;
    if (!location)
        return NS_OK;
    // Images, style sheets and objects are settled here and scripts by the one blocked address, so
    // the steps below see only documents, frames and the types not named.
    switch (contentType) {
    case TYPE_IMAGE:
    case TYPE_STYLESHEET:
    case TYPE_OBJECT:
        return NS_OK;
    case TYPE_SCRIPT: {
        std::string spec;
        location->GetSpec(&spec);
        *accept = spec != kAdScriptUrl;
        return NS_OK;
    }
    default:
        break;
    }
    std::string scheme;
    location->GetScheme(&scheme);
    // Addresses in the page scheme are settled here by the requesting page and never reach the
    // application's callback.
    if (scheme == kVqPageScheme) {
        std::string spec;
        location->GetSpec(&spec);
        if (!VqPageMayNavigate(requestingPage ? requestingPage : "", spec)) {
            *accept = false;
            errorStream(5) << "#page address refused from "
                           << logLineText(VqUrlOrigin(requestingPage).c_str()).text() << "\n";
        }
        return NS_OK;
    }
    // Only http, https and ftp addresses go on to the application's callback; other schemes keep
    // the acceptance set above.
    if (scheme != "http" && scheme != "https" && scheme != "ftp")
        return NS_OK;
    AContentPolicyCallBack* callBack = gMozillaFeature ? gMozillaFeature->fContentPolicyCallBack : nullptr;
    if (!callBack)
        return NS_OK;
    std::string host;
    std::string spec;
    location->GetHost(&host);
    location->GetSpec(&spec);
    AString topic;
    AString data;
    AString newUrl;
    // A frame is loaded, whatever its address: only a page's own load speaks for the reader.
    // Its address still passes the application's control below, as the page's would.
    const bool frame = contentType == TYPE_SUBDOCUMENT;
    const bool observeUrl = !frame && callBack->parseObserveUrl(spec.c_str(), topic, data) != 0;
    // The extra form is tried only when the observe form did not match, so topic and data come
    // from the parser that recognised the address. Such an address is a message and not a page,
    // hence the refusal of the load even when nothing is sent.
    if (observeUrl || (!frame && callBack->parseExtraUrl(spec.c_str(), topic, data))) {
        *accept = false;
        // A page's own observe address speaks for the reader only from its own pages or the
        // site's. A link the person followed over the complement is no page's message: the
        // pane that hears it judges the page it came from.
        if (observeUrl && !mayNotify(requestingPage, callBack->fObservePrefix)) {
            errorStream(5) << "#observe address refused from " << logLineText(requestingPage).text() << "\n";
            return NS_OK;
        }
        nsIObserverService* observers = VqObserverService();
        // The context goes along as the notification's subject: for a view's load it is the
        // AMozillaPageSubject from viewPagePolicy, from which the observer bridge recovers the
        // sender. An empty topic or empty data sends nothing.
        if (observers && topic.length() && data.length())
            observers->NotifyObservers(context, topic.text(), widen(data).c_str());
        return NS_OK;
    }
    // No address to load in place of one is a refusal: a control that could not decide.
    if (callBack->rewriteUrl(host.c_str(), spec.c_str(), newUrl)) {
        // The new address is written into the URI itself; viewPagePolicy notices the change by
        // comparing texts.
        if (newUrl.length() == 0)
            *accept = false;
        else
            location->SetSpec(newUrl.text());
    }
    return NS_OK;
}

int32_t AMozillaContentPolicy::ShouldProcess(int32_t, nsIURI*, nsISupports*, const char*, bool* accept)
{
    if (!accept)
        return NS_ERROR_NULL_POINTER;
    *accept = true;
    return NS_OK;
}

int32_t JqService::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, IJQSERVICE_IID);
}

uint32_t JqService::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

// Passes a call to the script listener and drops its answer. Null texts become empty ones, so the
// listener never receives a null.
int32_t JqService::callAppFunction(const char* origin, const char* name, int16_t number, const char* text)
{
    AJSAppFunCallBack* listener = gMozillaFeature ? gMozillaFeature->getScriptListener() : nullptr;
    if (!listener)
        return NS_ERROR_NOT_IMPLEMENTED;
    listener->callFrom(origin ? origin : "", name ? name : "", number, text ? text : "");
    return NS_OK;
}

int32_t JqService::callAppFunctionResult(const char* origin, const char* name, int16_t number,
                                         const char* text, char** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    AJSAppFunCallBack* listener = gMozillaFeature ? gMozillaFeature->getScriptListener() : nullptr;
    if (!listener)
        return NS_ERROR_NOT_IMPLEMENTED;
    const AString answer =
        listener->callFrom(origin ? origin : "", name ? name : "", number, text ? text : "");
    // One byte more than the length carries the final zero: the answer "yes" takes 4 bytes. An
    // empty answer is still a non-null text of 1 byte, which lets answerPageFunction tell it from
    // no result. The caller frees the copy.
    auto* copy = static_cast<char*>(std::malloc(answer.length() + 1));
    if (!copy)
        return NS_ERROR_OUT_OF_MEMORY;
    std::memcpy(copy, answer.text(), answer.length() + 1);
    *result = copy;
    return NS_OK;
}

// ---------------------------------------------------------------------------
// The views' hooks into the engine

AMozillaPageSubject::AMozillaPageSubject(AMozillaView* view, const std::string& origin)
{
    fSubject.fSender = view;
    fSubject.fOrigin = origin;
}

int32_t AMozillaPageSubject::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, VQIMOZILLAPAGESUBJECT_IID);
}

uint32_t AMozillaPageSubject::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

namespace {

// A view's observer as the engine's observer service takes it: the notification's subject
// becomes the page that sent it, when it names one.
class AMozillaObserverBridge : public nsIObserver
{
public:
    explicit AMozillaObserverBridge(AMozillaObserver* observer) : fObserver(observer) {}
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, NS_IOBSERVER_IID);
    }
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override { return VqReleaseCounted(this, fRefCount); }
    int32_t Observe(nsISupports* subject, const char* topic, const char16_t* data) override
    {
        // The query succeeds only for a subject that answers to the page-subject interface. For
        // any other subject page stays null, and the observer is told of no sender.
        AMozillaPageSubject* page = nullptr;
        if (subject &&
            NS_FAILED(subject->QueryInterface(VQIMOZILLAPAGESUBJECT_IID, reinterpret_cast<void**>(&page))))
            page = nullptr;
        const int32_t rc = fObserver->Observe(page ? &page->subject() : nullptr, topic, data);
        // The successful query added a reference, dropped only after the observer has finished
        // with the subject.
        if (page)
            page->Release();
        return rc;
    }

    // A plain pointer without a reference, so the observer must be removed from the service before
    // it is destroyed.
    AMozillaObserver* fObserver;
    ~AMozillaObserverBridge() override = default;

private:
    uint32_t fRefCount = 0;
};

// The views' observer service over the engine's: each registered view is held by its
// bridge, which the engine's service holds while it is registered.
class AMozillaEngineObservers : public AMozillaObserverService
{
public:
    // A process ended before the shut-down (a refused start) lets the bridges go too; the
    // engine's own references go with its records.
    ~AMozillaEngineObservers()
    {
        for (Entry& e : fEntries)
            e.bridge->Release();
    }
    // Adds one bridge per call, so the same observer and topic added twice are notified twice and
    // need two removals. The last argument is ignored.
    int32_t AddObserver(AMozillaObserver* observer, const char* topic, bool) override
    {
        nsIObserverService* service = VqObserverService();
        if (!service || !observer || !topic)
            return NS_ERROR_FAILURE;
        auto* bridge = new (std::nothrow) AMozillaObserverBridge(observer);
        if (!bridge)
            return NS_ERROR_OUT_OF_MEMORY;
        // This reference belongs to the entry. If the engine refuses the bridge, the Release below
        // frees it and no entry is made.
        bridge->AddRef();
        const int32_t rc = service->AddObserver(bridge, topic);
        if (NS_FAILED(rc)) {
            bridge->Release();
            return rc;
        }
        fEntries.push_back(Entry{observer, topic, bridge});
        return NS_OK;
    }
    int32_t RemoveObserver(AMozillaObserver* observer, const char* topic) override
    {
        nsIObserverService* service = VqObserverService();
        for (auto it = fEntries.begin(); it != fEntries.end(); ++it)
            if (it->observer == observer && topic && it->topic == topic) {
                // The pointer is copied out because erase invalidates the iterator; returning
                // right after also keeps the loop from using it. The entry's reference is dropped
                // last, so the bridge exists throughout the engine's removal.
                AMozillaObserverBridge* bridge = it->bridge;
                fEntries.erase(it);
                const int32_t rc = service ? service->RemoveObserver(bridge, topic) : NS_ERROR_FAILURE;
                bridge->Release();
                return rc;
            }
        return NS_ERROR_FAILURE;
    }
    // At the shut-down the engine lets its observers go; the bridges are let go here.
    void clear()
    {
        nsIObserverService* service = VqObserverService();
        for (Entry& e : fEntries) {
            if (service)
                service->RemoveObserver(e.bridge, e.topic.c_str());
            e.bridge->Release();
        }
        // Emptying the list keeps the destructor, which runs at the end of the process, from
        // releasing the same bridges again.
        fEntries.clear();
    }

private:
    struct Entry
    {
        AMozillaObserver* observer;
        std::string topic;
        AMozillaObserverBridge* bridge;
    };
    std::vector<Entry> fEntries;
};

AMozillaEngineObservers& engineObservers()
{
    static AMozillaEngineObservers observers;
    return observers;
}

AMozillaObserverService* viewObserverService()
{
    // Null while the engine has no observer service, so a view isn't handed a service that could
    // not register it.
    return VqObserverService() ? &engineObservers() : nullptr;
}

// A view's load, as the engine asks its content policy: a page's own navigations are
// documents or frames, the requesting page is the origin of the view's page ("" for the
// reader's own load), and the notification the load may raise names the view.
VqBrowserDecision viewPagePolicy(AMozillaView* view, const VqBrowserNavigation& navigation,
                                 std::string* newUrl)
{
    auto* subject = new (std::nothrow) AMozillaPageSubject(view, navigation.origin);
    if (!subject)
        return VqBrowserDecision::Refuse;
    subject->AddRef();
    // The policy works on a copy and may change it, so comparing it with navigation.url afterwards
    // tells a plain acceptance from a rewrite.
    std::string url = navigation.url;
    const bool accept = VqContentPolicyAllows(navigation.mainFrame ? TYPE_DOCUMENT : TYPE_SUBDOCUMENT, &url,
                                              subject, navigation.origin.c_str());
    subject->Release();
    if (!accept)
        return VqBrowserDecision::Refuse;
    if (url == navigation.url)
        return VqBrowserDecision::Accept;
    if (newUrl)
        *newUrl = url;
    return VqBrowserDecision::Rewrite;
}

} // namespace

// A frame's call of the program's functions, judged by the frame's own address: answered
// for the reader's own pages and the pages of the site the script listener trusts (its
// online service, over TLS); any other frame is refused and traced.
static bool answerPageFunction(const std::string& page, const std::string& name, int16_t number,
                               const std::string& argument, std::string* answer)
{
    AJSAppFunCallBack* listener = gMozillaFeature ? gMozillaFeature->getScriptListener() : nullptr;
    const AString site = listener ? listener->trustedSite() : AString();
    // An empty page address is refused outright here, whereas mayNotify takes it for the reader's
    // own load: a function call must come from a page that can be named.
    if (page.empty() || VqPageStandingOf(page, site.text()) == VqPageStanding::kWeb) {
        errorStream(5) << "#JqService call refused from " << logLineText(VqUrlOrigin(page).c_str()).text()
                       << "\n";
        return false;
    }
    JqService* service = nullptr;
    if (NS_FAILED(VqCreateInstanceByContractID(JQSERVICE_CONTRACTID, IJQSERVICE_IID,
                                               reinterpret_cast<void**>(&service))) ||
        !service)
        return false;
    char* result = nullptr;
    // The listener gets the page's origin and not its full address. answer is written only on
    // success, so a false return leaves the caller's text untouched.
    const int32_t rc = service->callAppFunctionResult(VqUrlOrigin(page).c_str(), name.c_str(), number,
                                                      argument.c_str(), &result);
    service->Release();
    if (NS_FAILED(rc) || !result)
        return false;
    *answer = result;
    VqEngineFree(result);
    return true;
}

// Called once XPCOM is up and before any window can open, so the first view already finds its
// observer service, policy and function handler.
void installMozillaViewHooks()
{
    setMozillaObserverServiceHook(viewObserverService);
    setMozillaPagePolicy(viewPagePolicy);
    VqSetPageFunctionHandler(answerPageFunction);
    VqSetPersistFetchHook(fetchPageResource);
    VqEngineBlockScripts({AMozillaContentPolicy::kAdScriptUrl});
}

void removeMozillaViewHooks()
{
    setMozillaObserverServiceHook(nullptr);
    setMozillaPagePolicy(nullptr);
    VqSetPageFunctionHandler(nullptr);
    VqSetPersistFetchHook(nullptr);
    // The observers are cleared after the hook is gone, so no view can obtain the service through
    // it and register again.
    engineObservers().clear();
}
