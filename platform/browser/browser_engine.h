// The browser engine's runtime as the program's browser layer reaches it: its component
// system (reference-counted objects answering interfaces by name, a registrar of
// factories, services by contract id), its directory service and file objects, its
// observer service, its profile list, the start and stop of the runtime, the URIs its
// loads carry and the UI thread's event queue. The engine's pages run in WebKitGTK on the
// real display and in the recording engine on the headless one; what is here is the same
// on both.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Result codes of the engine: 0 is success, a failure has bit 31 set.
constexpr int32_t NS_OK = 0;
constexpr int32_t NS_ERROR_NOT_IMPLEMENTED = static_cast<int32_t>(0x80004001u);
constexpr int32_t NS_NOINTERFACE = static_cast<int32_t>(0x80004002u);
constexpr int32_t NS_ERROR_NULL_POINTER = static_cast<int32_t>(0x80004003u);
constexpr int32_t NS_ERROR_FAILURE = static_cast<int32_t>(0x80004005u);
constexpr int32_t NS_ERROR_NO_AGGREGATION = static_cast<int32_t>(0x80040110u);
constexpr int32_t NS_ERROR_FACTORY_NOT_REGISTERED = static_cast<int32_t>(0x80040154u);
constexpr int32_t NS_ERROR_OUT_OF_MEMORY = static_cast<int32_t>(0x8007000Eu);
constexpr int32_t NS_ERROR_INVALID_ARG = static_cast<int32_t>(0x80070057u);
constexpr int32_t NS_ERROR_NOT_INITIALIZED = static_cast<int32_t>(0xC1F30001u);
constexpr int32_t NS_ERROR_FILE_NOT_FOUND = static_cast<int32_t>(0x80520012u);

inline bool NS_FAILED(int32_t code)
{
    return (static_cast<uint32_t>(code) & 0x80000000u) != 0;
}

// Interfaces are named by their text; these are the names the engine and the program use.
#define NS_ISUPPORTS_IID "nsISupports"
#define NS_IFACTORY_IID "nsIFactory"
#define NS_IFILE_IID "nsIFile"
#define NS_ILOCALFILE_IID "nsILocalFile"
#define NS_IDIRECTORYSERVICEPROVIDER_IID "nsIDirectoryServiceProvider"
#define NS_IOBSERVER_IID "nsIObserver"
#define NS_ICONTENTPOLICY_IID "nsIContentPolicy"
#define NS_IPROMPTSERVICE_IID "nsIPromptService"
#define NS_ISERVERSOCKETLISTENER_IID "nsIServerSocketListener"
#define NS_IPROPERTIES_IID "nsIProperties"

// The engine's own contract ids.
#define NS_PROMPTSERVICE_CONTRACTID "@mozilla.org/embedcomp/prompt-service;1"
#define NS_CONTENTPOLICY_CONTRACTID "@mozilla.org/layout/content-policy;1"
#define NS_DIRECTORY_SERVICE_CONTRACTID "@mozilla.org/file/directory_service;1"

bool NS_IidEquals(const char* a, const char* b);

class nsISupports
{
public:
    virtual int32_t QueryInterface(const char* iid, void** result) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    virtual ~nsISupports() = default;

private:
    // The counted release deletes through here: the interfaces keep their destructors
    // protected, so nothing but the last release frees them. Out of line on purpose: the
    // virtual destructor is then called where no caller's allocation is in sight, and an
    // optimiser's guess at another class's destructor is not taken for an access.
    static void destroy(nsISupports* object);
    template <class T> friend uint32_t VqReleaseCounted(T* object, uint32_t& count);
};

// The engine's release of a plainly counted object: at 0 the count is set to 1 before the
// object deletes itself, so a reference taken in its destructor cannot free it twice.
template <class T> uint32_t VqReleaseCounted(T* object, uint32_t& count)
{
    if (--count != 0)
        return count;
    count = 1;
    if constexpr (std::is_convertible_v<T*, nsISupports*>)
        nsISupports::destroy(object);
    else
        delete object;
    return 0;
}

// An object whose life is not its references' (one report's, on its maker's stack, or the
// process's): its count means nothing.
template <class Face> class VqUncounted : public Face
{
public:
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
};

// A new counted object for the caller, with one reference: NS_ERROR_NULL_POINTER without a
// place for it, NS_ERROR_OUT_OF_MEMORY when none could be made.
template <class T, class Made, class... Args> int32_t VqNewCounted(T** result, Args&&... args)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    Made* made = new (std::nothrow) Made(std::forward<Args>(args)...);
    *result = made;
    if (!made)
        return NS_ERROR_OUT_OF_MEMORY;
    made->AddRef();
    return NS_OK;
}

// The usual answer of an object that is its own interfaces: itself, one reference added,
// for nsISupports and the names given; null and NS_NOINTERFACE otherwise.
int32_t NS_AnswerInterface(nsISupports* self, const char* iid, void** result, const char* own,
                           const char* alsoOwn = nullptr);

// A folder or file of the engine, named by its Windows path. One object answers both the
// plain and the local file interface.
class nsIFile : public nsISupports
{
public:
    explicit nsIFile(const std::string& windowsPath) : fPath(windowsPath) {}
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;

    int32_t AppendNative(const char* name);
    int32_t AppendRelativeNativePath(const char* relative);
    int32_t Exists(bool* exists);
    // Makes the folder (type 1) or an empty file (type 0) with the permissions given.
    int32_t Create(uint32_t type, uint32_t permissions);
    int32_t Clone(nsIFile** result);
    int32_t GetNativePath(std::string* path) const;
    const std::string& path() const { return fPath; }

    static constexpr uint32_t DIRECTORY_TYPE = 1;
    static constexpr uint32_t NORMAL_FILE_TYPE = 0;

private:
    uint32_t fRefCount = 0;
    std::string fPath;
};
using nsILocalFile = nsIFile;

int32_t NS_NewNativeLocalFile(const char* path, bool followLinks, nsILocalFile** result);

class nsIDirectoryServiceProvider : public nsISupports
{
public:
    virtual int32_t GetFile(const char* key, bool* persistent, nsIFile** result) = 0;
};

// Values by key, as the face asked for.
class nsIProperties : public nsISupports
{
public:
    virtual int32_t Get(const char* key, const char* iid, void** result) = 0;
};
// The engine's directory service, by its contract id, is the nsIProperties of the
// runtime's folder ("XCurProcD", "CurProcD"), the user's data folder ("AppData": the XDG
// data folder) and the Windows folder ("WinD"); any other key is asked of the registered
// provider. Its keys answer while the runtime is initialised.
// The runtime (GRE) folder as the glue finds it: the built-in module's folder.
int32_t VqGlueGreDirectory(nsILocalFile** result);

class nsIFactory : public nsISupports
{
public:
    virtual int32_t CreateInstance(nsISupports* outer, const char* iid, void** result) = 0;
};

using NSConstructorProcPtr = int32_t (*)(nsISupports* outer, const char* iid, void** result);

// A component record as a module hands it to the engine; the fields after the
// constructor are kept for their layout and stay null.
struct nsModuleComponentInfo
{
    const char* mDescription;
    const char* mCID;
    const char* mContractID;
    NSConstructorProcPtr mConstructor;
    void* mRegisterSelfProc = nullptr;
    void* mUnregisterSelfProc = nullptr;
    void* mFactoryDestructor = nullptr;
    void* mGetInterfacesProc = nullptr;
    void* mGetLanguageHelperProc = nullptr;
    void** mClassInfoGlobal = nullptr;
    uint32_t mFlags = 0;
};

int32_t NS_NewGenericFactory(nsIFactory** result, const nsModuleComponentInfo* info);

// The component registrar, while the runtime is initialised.
class nsIComponentRegistrar
{
public:
    int32_t IsCIDRegistered(const char* cid, bool* registered);
    int32_t RegisterFactory(const char* cid, const char* description, const char* contractId,
                            nsIFactory* factory);
};
// Null before the runtime's initialisation and after its shut-down.
nsIComponentRegistrar* NS_GetComponentRegistrar();
// A new instance, or the one service, of the component registered under a contract id.
int32_t VqCreateInstanceByContractID(const char* contractId, const char* iid, void** result);
int32_t VqGetServiceByContractID(const char* contractId, const char* iid, void** result);
// What the registrar holds, for the start-up's report.
std::vector<std::string> VqRegisteredContracts();

class nsIObserver : public nsISupports
{
public:
    virtual int32_t Observe(nsISupports* subject, const char* topic, const char16_t* data) = 0;
};

// The observer service; an observer is held (one reference) while registered.
class nsIObserverService
{
public:
    int32_t AddObserver(nsIObserver* observer, const char* topic);
    int32_t RemoveObserver(nsIObserver* observer, const char* topic);
    int32_t NotifyObservers(nsISupports* subject, const char* topic, const char16_t* data);
};
nsIObserverService* VqObserverService();

// The profile list, kept in the profiles' root folder that the directory provider names
// ("DefProfRt"), one folder a profile; the current profile is remembered for the next run.
class nsIProfile
{
public:
    int32_t GetProfileCount(int32_t* count);
    // The profile gets a folder of its own under the root, made private.
    int32_t CreateNewProfile(const char16_t* name, const char16_t* nativeDir, const char16_t* langCode,
                             bool useExistingDir);
    // The name is the engine's allocation: the caller frees it with VqEngineFree.
    int32_t GetCurrentProfile(char16_t** name);
    int32_t SetCurrentProfile(const char16_t* name);
};
nsIProfile* VqProfileService();
// The Windows path of the current profile's folder, "" without one.
std::string VqCurrentProfileFolder();
void VqEngineFree(void* block);

// The runtime. The glue starts only with the built-in module: the path's folder names
// where the original kept its runtime, but nothing is loaded from it.
int32_t XPCOMGlueStartup(const char* xpcomFile);
int32_t XPCOMGlueShutdown();
int32_t NS_InitXPCOM2(void** serviceManager, nsIFile* binDirectory, nsIDirectoryServiceProvider* provider);
int32_t NS_ShutdownXPCOM(void* serviceManager);
bool VqEngineInitialised();
// The engine's application shell: made by the start-up, spun up and down by the start-up
// and shut-down. It runs while spun up.
class nsIAppShell
{
public:
    uint32_t AddRef() { return ++fRefCount; }
    uint32_t Release();
    int32_t Create(int* argc, char** argv);
    int32_t Spinup();
    int32_t Spindown();

private:
    uint32_t fRefCount = 0;
};
// A new application shell (one reference for the caller); null while the runtime is not
// initialised or refuses one.
int32_t VqCreateAppShell(nsIAppShell** result);
bool VqAppShellRunning();

// The UI thread's event queue (the GLib main context of that thread).
class nsIEventQueue
{
public:
    uint32_t AddRef() { return ++fRefCount; }
    uint32_t Release();
    // Runs what is ready without waiting.
    int32_t ProcessPendingEvents();

private:
    uint32_t fRefCount = 0;
};

// The event-queue service: it hands the queue of a thread (null: the calling one, the only
// one that has a queue here).
class nsIEventQueueService
{
public:
    uint32_t AddRef() { return ++fRefCount; }
    uint32_t Release();
    int32_t GetThreadEventQueue(void* thread, nsIEventQueue** result);

private:
    uint32_t fRefCount = 0;
};
// The service with one reference for the caller, while the runtime is initialised.
int32_t VqGetEventQueueService(nsIEventQueueService** result);

// The engine's socket service, which the local transports need running.
class nsISocketTransportService
{
public:
    int32_t Init();
    int32_t Shutdown();
    bool isRunning() const { return fRunning; }

private:
    bool fRunning = false;
};
// Not counted: the engine keeps the service while it runs. The engine's failure code, and
// null, while the runtime is not initialised.
int32_t VqSocketTransportService(nsISocketTransportService** result);

// The address of a load, as the engine hands it to the content policy.
class nsIURI
{
public:
    explicit nsIURI(const std::string& spec) : fSpec(spec) {}
    int32_t GetSpec(std::string* spec) const;
    int32_t GetScheme(std::string* scheme) const;
    int32_t GetHost(std::string* host) const;
    int32_t SetSpec(const char* spec);

private:
    std::string fSpec;
};

// The engine's content types as the policy sees them.
enum : int32_t {
    TYPE_OTHER = 0,
    TYPE_SCRIPT = 1,
    TYPE_IMAGE = 2,
    TYPE_STYLESHEET = 3,
    TYPE_OBJECT = 4,
    TYPE_SUBDOCUMENT = 5,
    TYPE_CONTROL_TAG = 6,
    TYPE_RAW_URL = 7,
    TYPE_DOCUMENT = 8
};

class nsIContentPolicy : public nsISupports
{
public:
    // context: the view that loads (the subject of a notification); requestingPage: the
    // address of the page that asked for the load, "" for the reader's own request.
    virtual int32_t ShouldLoad(int32_t contentType, nsIURI* location, nsISupports* context,
                               const char* requestingPage, bool* accept) = 0;
    virtual int32_t ShouldProcess(int32_t contentType, nsIURI* location, nsISupports* context,
                                  const char* requestingPage, bool* accept) = 0;
};

// What a view's load asks of the content policy the program registered, on either back
// end: true when the load goes on, with the address to load (a rewrite changes it; the
// view then loads the new address once). Without a policy the load goes on; a policy that
// fails refuses it, and nothing it raises leaves here.
bool VqContentPolicyAllows(int32_t contentType, std::string* url, nsISupports* view,
                           const char* requestingPage);

// Scripts the program's content policy refuses. The real display's pages load their
// scripts without asking the policy, so the engine's content filter blocks these (the
// exact addresses); set before the first view is made, forgotten at the shut-down.
void VqEngineBlockScripts(const std::vector<std::string>& urls);
const std::vector<std::string>& VqEngineBlockedScripts();

// The origin of an address: its scheme and host in lower case and its port, the default
// one of http and https written out ("http://host:80"); "" when it has none (a file, a
// script, an internal page, no absolute address). Every origin test of the program uses it.
std::string VqUrlOrigin(const std::string& url);

// Failures the tests ask of the runtime: the glue, the initialisation or the application
// shell refuse to start. The runtime reports its own failures the same way.
enum class VqEngineFault : uint8_t { None, Glue, Init, WindowWatcher, AppShell };
void VqEngineSetFault(VqEngineFault fault);
