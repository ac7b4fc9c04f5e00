/*
 * Plays the embedded browser engine for the program: a component registry with factories and
 * cached services, a directory service, profiles kept in a text file, observers, the window
 * watcher, event queues and addresses. Their shared state is one process-wide Runtime record.
 * XPCOMGlueStartup has to succeed before NS_InitXPCOM2, and until that sets the initialised flag
 * the registrar and the profile and observer services are not handed out. Modules then register
 * factories by class id, and callers reach them by contract id, as VqContentPolicyAllows does to
 * find the content policy. NS_ShutdownXPCOM takes it all down in a fixed order, and the engine can
 * then be initialised again.
 */
#include "platform/browser/browser_engine.h"

#include "platform/browser/browser_prefs.h"
#include "platform/browser/browser_view.h"
#include "platform/browser/browser_windows.h"
#include "platform/display/display_module.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"
#include "platform/shell/shell.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

// One class of the registry. The factory is referenced from RegisterFactory on; the service stays
// null until VqGetServiceByContractID first needs it, and then holds the reference CreateInstance
// gave. The contract id is emptied when another class takes it over.
struct Registered
{
    std::string description;
    std::string contractId;
    nsIFactory* factory = nullptr;
    nsISupports* service = nullptr;
};

// One observer on one topic, with one reference held. An observer added for two topics, or twice
// for the same one, has two entries and two references, and each must be removed by itself.
struct Observer
{
    nsIObserver* observer;
    std::string topic;
};

// The flags follow the start: glue is needed by NS_InitXPCOM2, initialised opens the services, and
// appShell is true only after a Spinup. The fault makes one chosen step of the start answer
// failure.
struct Runtime
{
    bool glue = false;
    bool initialised = false;
    bool appShell = false;
    std::string binDirectory;
    // Referenced from NS_InitXPCOM2 until NS_ShutdownXPCOM. It answers the directory keys the
    // engine does not know itself.
    nsIDirectoryServiceProvider* provider = nullptr;
    std::map<std::string, Registered> classes; // by class id
    std::vector<Observer> observers;
    VqEngineFault fault = VqEngineFault::None;

    // A process that ends without the engine's shut-down (a start refused once the engine
    // is up) gives back the factories, services and observers still registered.
    ~Runtime()
    {
        // After releaseAll both containers are empty, so these loops find nothing to give back
        // when the engine was shut down in order.
        for (auto& [cid, c] : classes) {
            if (c.service)
                c.service->Release();
            if (c.factory)
                c.factory->Release();
        }
        for (Observer& o : observers)
            o.observer->Release();
    }
};

// Built on the first call, so it can be used at any moment of the program's start.
Runtime& runtime()
{
    static Runtime r;
    return r;
}

// Kept for the whole process, so the reference VqEngineBlockedScripts returns stays good; its
// contents change with VqEngineBlockScripts and are emptied at shut-down.
std::vector<std::string>& blockedScripts()
{
    static std::vector<std::string> urls;
    return urls;
}

// The engine's context on the real display, from its module.
WebKitWebContext* engineWebContext()
{
    const VqDisplayModule* real = VqRealDisplayModule();
    return real ? real->engineWebContext() : nullptr;
}

// Paths are kept in Windows form here and turned into Linux ones only at the file calls. One
// backslash is put between the parts: "C:\" with "b" gives "C:\b", and "C:\a" with "b" gives
// "C:\a\b".
std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

std::string narrow(const char16_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x100 ? static_cast<char>(*text) : '?';
    return out;
}

// The block comes from calloc, which also zeroes the terminator, and the receiver gives it back
// through VqEngineFree. Null when there is no memory.
char16_t* widenAllocated(const std::string& text)
{
    auto* out = static_cast<char16_t*>(std::calloc(text.size() + 1, sizeof(char16_t)));
    // The cast to unsigned keeps the byte's value: 0xE9 becomes 0x00E9, where a signed char would
    // be extended to 0xFFE9.
    for (size_t i = 0; out && i < text.size(); ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    return out;
}

// Gives back every reference held by the registry and the observer list, a service before the
// factory that made it. The containers are emptied as well, so the destructor of Runtime does not
// release anything twice.
void releaseAll(Runtime& r)
{
    for (auto& [cid, c] : r.classes) {
        if (c.service)
            c.service->Release();
        if (c.factory)
            c.factory->Release();
    }
    r.classes.clear();
    for (Observer& o : r.observers)
        o.observer->Release();
    r.observers.clear();
    // The window watcher goes with the engine, and the creator it held with it.
    VqWindowWatcherSetWindowCreator(nullptr);
    r.appShell = false;
}

// A factory over a component record, as modules hand theirs to the engine.
class GenericFactory : public nsIFactory
{
public:
    // The record is pointed to, not copied, so it must outlive the factory. The count starts at 0:
    // NS_NewGenericFactory takes the first reference.
    explicit GenericFactory(const nsModuleComponentInfo* info) : fInfo(info) {}
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, NS_IFACTORY_IID);
    }
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override { return VqReleaseCounted(this, fRefCount); }
    // The constructor is called without a check because NS_NewGenericFactory refuses a record that
    // has none.
    int32_t CreateInstance(nsISupports* outer, const char* iid, void** result) override
    {
        return fInfo->mConstructor(outer, iid, result);
    }

private:
    uint32_t fRefCount = 0;
    const nsModuleComponentInfo* fInfo;
};

// The engine's directory service: one for the process, never freed.
class DirectoryService : public VqUncounted<nsIProperties>
{
public:
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, NS_IPROPERTIES_IID);
    }
    int32_t Get(const char* key, const char* iid, void** result) override;
};

DirectoryService& directoryService()
{
    static DirectoryService service;
    return service;
}

// The profile list: "current=<name>" then one name a line, in the profiles' root.
struct ProfileList
{
    std::string current;
    std::vector<std::string> names;
};

// This key is not among those DirectoryService::Get answers itself, so the root comes from the
// provider given to NS_InitXPCOM2. Without a provider there is no root, and everything done with
// profiles fails.
bool profilesRoot(std::string* windowsPath)
{
    nsIFile* root = nullptr;
    if (NS_FAILED(directoryService().Get("DefProfRt", NS_IFILE_IID, reinterpret_cast<void**>(&root))) ||
        !root)
        return false;
    *windowsPath = root->path();
    root->Release();
    return true;
}

// One plain name of a folder: a name read from the list or given that could not be one
// (a path, a line break, longer than any file name once written for Linux, where an 8-bit
// character takes two or three bytes) is no profile, nor one holding a NUL (a file of
// zeros), which the engine's names would cut short.
bool validProfileName(const std::string& name)
{
    // The length is measured in UTF-8: 200 accented letters are 200 bytes here but 400 on disk,
    // and are refused. The explicit 5 keeps the NUL in the set of refused characters; a plain C
    // string would end before it.
    return !name.empty() && VqCp1252ToUtf8(name).size() <= 255 &&
           name.find_first_of(std::string_view("\\/:\n\0", 5)) == std::string::npos && name != "." &&
           name != "..";
}

// Returns false only when the profiles' root cannot be found or mapped to a Linux path.
bool readProfiles(ProfileList* list)
{
    std::string root;
    std::string linux;
    if (!profilesRoot(&root) || !VqLinuxPathOf(joinPath(root, "profiles.ini").c_str(), &linux))
        return false;
    std::string text;
    // No list yet means no profiles, not an error: this lets the first CreateNewProfile start from
    // an empty list.
    if (!VqReadWholeFile(linux, &text))
        return true;
    size_t start = 0;
    while (start < text.size()) {
        // A last line without a line break is read too. In "current=a\nb" the break is at 9, so
        // the second line starts at 10, ends at the size, 11, and start becomes 12, which ends the
        // loop.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; 8 is the length of "current=".
        if (line.rfind("current=", 0) == 0)
            list->current = line.substr(8);
        else if (validProfileName(line))
            list->names.push_back(line);
    }
    return true;
}

// The whole list is written again each time. A name has to have passed validProfileName first,
// since a line break inside it would be read back as two lines.
bool writeProfiles(const ProfileList& list)
{
    std::string root;
    std::string linux;
    if (!profilesRoot(&root) || !VqLinuxPathOf(joinPath(root, "profiles.ini").c_str(), &linux))
        return false;
    std::string text = "current=" + list.current + "\n";
    for (const std::string& name : list.names)
        text += name + "\n";
    return VqReplaceFileAtomically(linux, text);
}

} // namespace

void nsISupports::destroy(nsISupports* object)
{
    delete object;
}

// Ids are texts compared by content, with case. Null equals nothing, not even another null, so a
// null alsoOwn in NS_AnswerInterface never matches.
bool NS_IidEquals(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

// The object is stored as an nsISupports pointer and read back by the caller as the interface
// asked for, so both must have the same address, as they do with single inheritance. A class with
// several interface bases could not use this as it is.
int32_t NS_AnswerInterface(nsISupports* self, const char* iid, void** result, const char* own,
                           const char* alsoOwn)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    if (NS_IidEquals(iid, own) || NS_IidEquals(iid, alsoOwn) || NS_IidEquals(iid, NS_ISUPPORTS_IID)) {
        *result = self;
        // The reference belongs to the caller, who must release it.
        self->AddRef();
        return NS_OK;
    }
    *result = nullptr;
    return NS_NOINTERFACE;
}

int32_t nsIFile::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_IFILE_IID, NS_ILOCALFILE_IID);
}

uint32_t nsIFile::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

int32_t nsIFile::AppendNative(const char* name)
{
    // One component: no separator, no step up.
    if (!name || !*name || std::strpbrk(name, "\\/") || std::strcmp(name, "..") == 0 ||
        std::strcmp(name, ".") == 0)
        return NS_ERROR_INVALID_ARG;
    fPath = joinPath(fPath, name);
    return NS_OK;
}

// Takes either separator, and drops empty parts and "." ones: "x//.\y" added to "C:\p" gives
// "C:\p\x\y". An absolute path is refused.
int32_t nsIFile::AppendRelativeNativePath(const char* relative)
{
    if (!relative || !*relative || relative[0] == '\\' || relative[0] == '/')
        return NS_ERROR_INVALID_ARG;
    // The parts are added to a copy, so a ".." met late, as in "a\..\b", leaves the file's own
    // path as it was.
    std::string path = fPath;
    const std::string text = relative;
    size_t start = 0;
    // The start may equal the size: "a\" has a last empty part at 2, where substr is still
    // allowed, and that part is dropped.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part == "..")
            return NS_ERROR_INVALID_ARG;
        if (!part.empty() && part != ".")
            path = joinPath(path, part);
        start = end + 1;
    }
    fPath = path;
    return NS_OK;
}

// A path with no Linux equivalent counts as absent rather than as an error. stat follows links, so
// a link whose target is gone is reported absent as well, although Create will not make a file in
// its place.
int32_t nsIFile::Exists(bool* exists)
{
    if (!exists)
        return NS_ERROR_NULL_POINTER;
    std::string linux;
    struct stat st;
    *exists = VqLinuxPathOf(fPath.c_str(), &linux) && stat(linux.c_str(), &st) == 0;
    return NS_OK;
}

int32_t nsIFile::Create(uint32_t type, uint32_t permissions)
{
    std::string linux;
    if (!VqLinuxPathOf(fPath.c_str(), &linux))
        return NS_ERROR_FILE_NOT_FOUND;
    // The mask keeps the nine permission bits alone: set-id and sticky bits asked for by a caller
    // are dropped, here and for a plain file.
    if (type == DIRECTORY_TYPE)
        return VqMakeFolders(linux, permissions & 0777) ? NS_OK : NS_ERROR_FAILURE;
    if (type != NORMAL_FILE_TYPE)
        return NS_ERROR_INVALID_ARG;
    // Whatever is there stays, also a file that cannot be read or a link: only a missing name
    // is made, in one step, so that nothing made there meanwhile is replaced or followed.
    const int fd =
        open(linux.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions & 0777);
    // A name already taken also ends here, so a caller cannot tell it from another failure by the
    // code alone.
    if (fd < 0)
        return NS_ERROR_FAILURE;
    // The mode asked for, whatever the umask narrowed.
    const bool made = fchmod(fd, permissions & 0777) == 0;
    // The close comes first in the test so that the descriptor is given back even when the mode
    // could not be set. Removing the file is right here because O_EXCL ensured that this call made
    // it.
    if (close(fd) != 0 || !made) {
        unlink(linux.c_str());
        return NS_ERROR_FAILURE;
    }
    return NS_OK;
}

// The copy shares nothing with this file but the text of the path at this moment: appending to one
// does not move the other.
int32_t nsIFile::Clone(nsIFile** result)
{
    return VqNewCounted<nsIFile, nsIFile>(result, fPath);
}

int32_t nsIFile::GetNativePath(std::string* path) const
{
    if (!path)
        return NS_ERROR_NULL_POINTER;
    *path = fPath;
    return NS_OK;
}

// The unnamed flag has no effect. The path is made full before it is stored, and on success the
// result carries one reference for the caller.
int32_t NS_NewNativeLocalFile(const char* path, bool, nsILocalFile** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    std::string full;
    if (!path || !VqFullWindowsPath(path, &full))
        return NS_ERROR_FILE_NOT_FOUND;
    *result = new (std::nothrow) nsIFile(full);
    if (!*result)
        return NS_ERROR_OUT_OF_MEMORY;
    (*result)->AddRef();
    return NS_OK;
}

// The keys named here are answered by the engine and never reach the provider; any other key is
// the provider's. The file returned carries a reference for the caller.
int32_t DirectoryService::Get(const char* key, const char* iid, void** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    Runtime& r = runtime();
    if (!r.initialised || !key)
        return NS_ERROR_NOT_INITIALIZED;
    std::string path;
    // The folder is empty when NS_InitXPCOM2 was given no file; the test for an empty path below
    // then turns this into a failure.
    if (std::strcmp(key, "XCurProcD") == 0 || std::strcmp(key, "CurProcD") == 0) {
        path = r.binDirectory;
    } else if (std::strcmp(key, "AppData") == 0) {
        char folder[MAX_PATH] = {};
        if (SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, folder) != 0)
            return NS_ERROR_FAILURE;
        path = folder;
    } else if (std::strcmp(key, "WinD") == 0) {
        char folder[MAX_PATH] = {};
        if (!GetWindowsDirectoryA(folder, sizeof folder))
            return NS_ERROR_FAILURE;
        path = folder;
    } else {
        if (!r.provider)
            return NS_ERROR_FAILURE;
        // Required by the call but not used: nothing is cached, and the provider is asked again
        // each time.
        bool persistent = false;
        nsIFile* file = nullptr;
        int32_t rc = r.provider->GetFile(key, &persistent, &file);
        // A provider can report success and still give no file; that becomes a failure, so that a
        // caller who checks only the code does not use a null pointer.
        if (NS_FAILED(rc) || !file)
            return NS_FAILED(rc) ? rc : NS_ERROR_FAILURE;
        rc = file->QueryInterface(iid, result);
        file->Release();
        return rc;
    }
    if (path.empty())
        return NS_ERROR_FAILURE;
    nsIFile* file = new (std::nothrow) nsIFile(path);
    if (!file)
        return NS_ERROR_OUT_OF_MEMORY;
    // This reference is held only across QueryInterface. If the id is accepted, the Release below
    // leaves the caller's reference; if it is refused, that Release drops the last one and the
    // file is freed.
    file->AddRef();
    int32_t rc = file->QueryInterface(iid, result);
    file->Release();
    return rc;
}

// Needs the glue but not the initialised engine, so a host can ask for the folder first and pass
// it to NS_InitXPCOM2.
int32_t VqGlueGreDirectory(nsILocalFile** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    Runtime& r = runtime();
    if (!r.glue)
        return NS_ERROR_NOT_INITIALIZED;
    // The built-in module lives in the program's own folder.
    char program[MAX_PATH] = {};
    if (!GetModuleFileNameA(nullptr, program, sizeof program))
        return NS_ERROR_FAILURE;
    std::string folder = program;
    // "C:\App\prog.exe" is cut at its last backslash to "C:\App".
    const size_t slash = folder.find_last_of('\\');
    if (slash != std::string::npos)
        folder.resize(slash);
    return NS_NewNativeLocalFile(folder.c_str(), true, result);
}

int32_t NS_NewGenericFactory(nsIFactory** result, const nsModuleComponentInfo* info)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    if (!info || !info->mConstructor)
        return NS_ERROR_INVALID_ARG;
    *result = new (std::nothrow) GenericFactory(info);
    if (!*result)
        return NS_ERROR_OUT_OF_MEMORY;
    (*result)->AddRef();
    return NS_OK;
}

int32_t nsIComponentRegistrar::IsCIDRegistered(const char* cid, bool* registered)
{
    if (!cid || !registered)
        return NS_ERROR_NULL_POINTER;
    *registered = runtime().classes.count(cid) != 0;
    return NS_OK;
}

int32_t nsIComponentRegistrar::RegisterFactory(const char* cid, const char* description,
                                               const char* contractId, nsIFactory* factory)
{
    if (!cid || !factory)
        return NS_ERROR_NULL_POINTER;
    Runtime& r = runtime();
    // A new class id gets an empty entry here, with null pointers, so the same lines serve a first
    // registration and a replacement.
    Registered& c = r.classes[cid];
    // Referenced before the old one is released: registering the same factory again could
    // otherwise destroy it in between.
    factory->AddRef();
    if (c.factory)
        c.factory->Release();
    // The cached service came from the old factory. Once it is dropped, the next
    // VqGetServiceByContractID makes one from the new factory.
    if (c.service)
        c.service->Release();
    c = Registered{description ? description : "", contractId ? contractId : "", factory, nullptr};
    // A contract id names one class: the last registered.
    for (auto& [other, o] : r.classes)
        if (other != cid && !c.contractId.empty() && o.contractId == c.contractId)
            o.contractId.clear();
    return NS_OK;
}

nsIComponentRegistrar* NS_GetComponentRegistrar()
{
    static nsIComponentRegistrar registrar;
    return runtime().initialised ? &registrar : nullptr;
}

namespace {

// The pointer leads into the map. Registering other classes does not move it, but it is dead once
// releaseAll has cleared the map.
Registered* byContract(const char* contractId)
{
    if (!contractId || !runtime().initialised)
        return nullptr;
    for (auto& [cid, c] : runtime().classes)
        if (c.contractId == contractId)
            return &c;
    return nullptr;
}

} // namespace

// Makes a new object on each call and never touches the cached service. The ids the engine answers
// itself in VqGetServiceByContractID are not known here unless a module registered them.
int32_t VqCreateInstanceByContractID(const char* contractId, const char* iid, void** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    Registered* c = byContract(contractId);
    if (!c)
        return NS_ERROR_FACTORY_NOT_REGISTERED;
    // The factory cannot be null, since RegisterFactory refuses a null one.
    return c->factory->CreateInstance(nullptr, iid, result);
}

// A registered class is looked up first, and the engine's own directory service, printing prompts
// and window watcher answer only when no module has taken their contract id.
int32_t VqGetServiceByContractID(const char* contractId, const char* iid, void** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    Registered* c = byContract(contractId);
    if (!c && contractId && std::strcmp(contractId, NS_DIRECTORY_SERVICE_CONTRACTID) == 0)
        return directoryService().QueryInterface(iid, result);
    if (!c && contractId && std::strcmp(contractId, NS_PRINTINGPROMPTSERVICE_CONTRACTID) == 0)
        return VqPrintingPromptService()->QueryInterface(iid, result);
    if (!c && contractId && std::strcmp(contractId, NS_WINDOWWATCHER_CONTRACTID) == 0) {
        // The engine's own watcher answers its contract id unless a module replaced it.
        nsIWindowWatcher* watcher = VqGetWindowWatcher();
        if (!watcher)
            return NS_ERROR_FACTORY_NOT_REGISTERED;
        const int32_t rc = watcher->QueryInterface(iid, result);
        // VqGetWindowWatcher gave a reference of its own; the caller keeps the one QueryInterface
        // added.
        watcher->Release();
        return rc;
    }
    if (!c)
        return NS_ERROR_FACTORY_NOT_REGISTERED;
    if (!c->service) {
        // Made under the base interface, then asked for the one wanted: later callers can ask the
        // same object for another interface, and an id it refuses leaves the service cached all
        // the same.
        nsISupports* made = nullptr;
        int32_t rc = c->factory->CreateInstance(nullptr, NS_ISUPPORTS_IID, reinterpret_cast<void**>(&made));
        if (NS_FAILED(rc) || !made)
            return NS_FAILED(rc) ? rc : NS_ERROR_FAILURE;
        // The reference from CreateInstance passes to the registry; the caller gets a separate one
        // below.
        c->service = made;
    }
    return c->service->QueryInterface(iid, result);
}

// In the order of the class ids, not of registration. A class whose contract id was taken over, or
// that had none, gives an empty string.
std::vector<std::string> VqRegisteredContracts()
{
    std::vector<std::string> out;
    for (const auto& [cid, c] : runtime().classes)
        out.push_back(c.contractId);
    return out;
}

int32_t nsIObserverService::AddObserver(nsIObserver* observer, const char* topic)
{
    if (!observer || !topic)
        return NS_ERROR_NULL_POINTER;
    observer->AddRef();
    runtime().observers.push_back(Observer{observer, topic});
    return NS_OK;
}

// Removes one entry for each call, the first that matches both observer and topic.
int32_t nsIObserverService::RemoveObserver(nsIObserver* observer, const char* topic)
{
    auto& list = runtime().observers;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->observer == observer && topic && it->topic == topic) {
            // The entry leaves the list before the Release, which may destroy the observer and run
            // code that comes back to this list. The iterator is invalid from here on, hence the
            // immediate return.
            list.erase(it);
            observer->Release();
            return NS_OK;
        }
    return NS_ERROR_FAILURE;
}

int32_t nsIObserverService::NotifyObservers(nsISupports* subject, const char* topic, const char16_t* data)
{
    if (!topic)
        return NS_ERROR_NULL_POINTER;
    // An observer may remove itself or another: each is held while it is told.
    std::vector<nsIObserver*> told;
    // The receivers are fixed before the first is told: an observer added during the round waits
    // for the next notification, and one removed during it is still told this time.
    for (const Observer& o : runtime().observers)
        if (o.topic == topic) {
            o.observer->AddRef();
            told.push_back(o.observer);
        }
    for (nsIObserver* o : told) {
        o->Observe(subject, topic, data);
        o->Release();
    }
    return NS_OK;
}

nsIObserverService* VqObserverService()
{
    static nsIObserverService service;
    return runtime().initialised ? &service : nullptr;
}

int32_t nsIProfile::GetProfileCount(int32_t* count)
{
    if (!count)
        return NS_ERROR_NULL_POINTER;
    ProfileList list;
    if (!readProfiles(&list))
        return NS_ERROR_FAILURE;
    *count = static_cast<int32_t>(list.names.size());
    return NS_OK;
}

// Only the name is used. A name already in the list is a success, with its folder made again if it
// was missing. The current profile is not changed; that is for SetCurrentProfile.
int32_t nsIProfile::CreateNewProfile(const char16_t* name, const char16_t*, const char16_t*, bool)
{
    const std::string text = narrow(name);
    if (!validProfileName(text))
        return NS_ERROR_INVALID_ARG;
    ProfileList list;
    std::string root;
    std::string linux;
    if (!readProfiles(&list) || !profilesRoot(&root) || !VqLinuxPathOf(joinPath(root, text).c_str(), &linux))
        return NS_ERROR_FAILURE;
    // The folder is made before the name is listed, so a failure here leaves no listed profile
    // without a folder.
    if (!VqMakeFolders(linux, 0700))
        return NS_ERROR_FAILURE;
    for (const std::string& n : list.names)
        if (n == text)
            return NS_OK;
    list.names.push_back(text);
    return writeProfiles(list) ? NS_OK : NS_ERROR_FAILURE;
}

// The name is allocated for the caller, who frees it with VqEngineFree.
int32_t nsIProfile::GetCurrentProfile(char16_t** name)
{
    if (!name)
        return NS_ERROR_NULL_POINTER;
    *name = nullptr;
    ProfileList list;
    if (!readProfiles(&list) || list.names.empty())
        return NS_ERROR_FAILURE;
    // The first listed profile is the answer when the list names no current one, or one that is
    // not among its names.
    std::string current = list.names.front();
    for (const std::string& n : list.names)
        if (n == list.current)
            current = n;
    *name = widenAllocated(current);
    return *name ? NS_OK : NS_ERROR_OUT_OF_MEMORY;
}

// Accepts only a name already in the list, so a profile has to be created first.
int32_t nsIProfile::SetCurrentProfile(const char16_t* name)
{
    const std::string text = narrow(name);
    ProfileList list;
    if (!readProfiles(&list))
        return NS_ERROR_FAILURE;
    for (const std::string& n : list.names)
        if (n == text) {
            list.current = text;
            return writeProfiles(list) ? NS_OK : NS_ERROR_FAILURE;
        }
    return NS_ERROR_FAILURE;
}

nsIProfile* VqProfileService()
{
    static nsIProfile service;
    return runtime().initialised ? &service : nullptr;
}

// Unlike GetCurrentProfile, this does not fall back on the first name: with no current profile
// recorded the answer is empty, and VqEngineWebContext then makes no context.
std::string VqCurrentProfileFolder()
{
    ProfileList list;
    std::string root;
    if (!runtime().initialised || !readProfiles(&list) || list.current.empty() || !profilesRoot(&root))
        return "";
    return joinPath(root, list.current);
}

void VqEngineFree(void* block)
{
    std::free(block);
}

int32_t XPCOMGlueStartup(const char* xpcomFile)
{
    Runtime& r = runtime();
    if (r.fault == VqEngineFault::Glue || !xpcomFile)
        return NS_ERROR_FAILURE;
    // Only the last part of the path is compared, without regard to case: "C:\Engine\XPCOM.DLL" is
    // accepted whatever its folder holds.
    std::string name = xpcomFile;
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    // Only the built-in module answers: no library is ever loaded from a folder.
    if (g_ascii_strcasecmp(name.c_str(), "xpcom.dll") != 0)
        return NS_ERROR_FAILURE;
    r.glue = true;
    return NS_OK;
}

// Leaves an initialised engine running; that is ended by NS_ShutdownXPCOM. Without the glue,
// VqGlueGreDirectory and a new NS_InitXPCOM2 refuse.
int32_t XPCOMGlueShutdown()
{
    runtime().glue = false;
    return NS_OK;
}

int32_t NS_InitXPCOM2(void**, nsIFile* binDirectory, nsIDirectoryServiceProvider* provider)
{
    Runtime& r = runtime();
    // A second start without a shut-down is refused; it would overwrite the provider and lose the
    // reference held on it.
    if (!r.glue || r.initialised || r.fault == VqEngineFault::Init)
        return NS_ERROR_FAILURE;
    // Only the path is copied, so the caller may release the file afterwards; the provider is kept
    // and therefore referenced.
    r.binDirectory = binDirectory ? binDirectory->path() : std::string();
    r.provider = provider;
    if (provider)
        provider->AddRef();
    // Set before VqBrowserStart, so that a call back into the engine from there is already
    // answered.
    r.initialised = true;
    VqBrowserStart();
    // The real display's views are made in the engine's context, over its profile.
    VqSetBrowserContextHook(engineWebContext);
    return NS_OK;
}

// The order matters: the hook goes before the context it would hand out, the browser stops before
// the components are released, and the initialised flag falls only after that. The glue and a
// chosen fault stay as they were.
int32_t NS_ShutdownXPCOM(void*)
{
    Runtime& r = runtime();
    if (!r.initialised)
        return NS_ERROR_NOT_INITIALIZED;
    VqSetBrowserContextHook(nullptr);
    if (const VqDisplayModule* real = VqRealDisplayModule())
        real->engineWebContextDrop();
    blockedScripts().clear();
    VqBrowserStop();
    releaseAll(r);
    r.initialised = false;
    if (r.provider) {
        // The member is cleared before the Release, so that code run by the provider's end cannot
        // reach it through the directory service.
        nsIDirectoryServiceProvider* provider = r.provider;
        r.provider = nullptr;
        provider->Release();
    }
    r.binDirectory.clear();
    return NS_OK;
}

// Replaces the whole list. The WebKit context reads it once, when it is made and its filter
// compiled, so a later change takes effect only in the next context.
void VqEngineBlockScripts(const std::vector<std::string>& urls)
{
    blockedScripts() = urls;
}

const std::vector<std::string>& VqEngineBlockedScripts()
{
    return blockedScripts();
}

bool VqEngineInitialised()
{
    return runtime().initialised;
}

uint32_t nsIAppShell::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

int32_t nsIAppShell::Create(int*, char**)
{
    return runtime().initialised ? NS_OK : NS_ERROR_NOT_INITIALIZED;
}

// Starts no loop: it sets the one flag that VqAppShellRunning reports. The flag is shared by all
// shells, so a Spindown on any of them clears it.
int32_t nsIAppShell::Spinup()
{
    Runtime& r = runtime();
    if (!r.initialised)
        return NS_ERROR_NOT_INITIALIZED;
    r.appShell = true;
    return NS_OK;
}

int32_t nsIAppShell::Spindown()
{
    runtime().appShell = false;
    return NS_OK;
}

int32_t VqCreateAppShell(nsIAppShell** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    Runtime& r = runtime();
    if (!r.initialised || r.fault == VqEngineFault::AppShell)
        return NS_ERROR_FACTORY_NOT_REGISTERED;
    *result = new (std::nothrow) nsIAppShell;
    if (!*result)
        return NS_ERROR_OUT_OF_MEMORY;
    (*result)->AddRef();
    return NS_OK;
}

int32_t nsIWindowWatcher::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_IWINDOWWATCHER_IID);
}

// The creator is not kept in this object but by VqWindowWatcherSetWindowCreator, which releaseAll
// calls with null at shut-down.
int32_t nsIWindowWatcher::SetWindowCreator(nsIWindowCreator* creator)
{
    if (!VqEngineInitialised())
        return NS_ERROR_NOT_INITIALIZED;
    VqWindowWatcherSetWindowCreator(creator);
    return NS_OK;
}

nsIWindowWatcher* VqGetWindowWatcher()
{
    static nsIWindowWatcher watcher;
    Runtime& r = runtime();
    if (!r.initialised || r.fault == VqEngineFault::WindowWatcher)
        return nullptr;
    // The object is static, but callers get a reference as for any other interface and are
    // expected to release it.
    watcher.AddRef();
    return &watcher;
}

bool VqAppShellRunning()
{
    return runtime().appShell;
}

uint32_t nsIEventQueue::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

int32_t nsIEventQueue::ProcessPendingEvents()
{
    // GLib gives null here when the thread has pushed no context of its own; the default one is
    // meant then.
    GMainContext* context = g_main_context_get_thread_default();
    if (!context)
        context = g_main_context_default();
    // Runs until nothing is ready, including events that the handlers add meanwhile. FALSE keeps
    // an iteration from waiting, so an idle queue returns at once.
    while (g_main_context_pending(context))
        g_main_context_iteration(context, FALSE);
    return NS_OK;
}

// The one service lives as long as the program; its count only tells who holds it.
uint32_t nsIEventQueueService::Release()
{
    // The count is unsigned: one Release too many would wrap it to its largest value, so it stays
    // at 0.
    return fRefCount > 0 ? --fRefCount : 0;
}

// Only null is taken as the thread. Each call makes a new queue object, but the queues drain the
// GLib context of the calling thread, so two of them on one thread share their events.
int32_t nsIEventQueueService::GetThreadEventQueue(void* thread, nsIEventQueue** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    if (thread)
        return NS_ERROR_INVALID_ARG;
    if (!runtime().initialised)
        return NS_ERROR_NOT_INITIALIZED;
    *result = new (std::nothrow) nsIEventQueue;
    if (!*result)
        return NS_ERROR_OUT_OF_MEMORY;
    (*result)->AddRef();
    return NS_OK;
}

int32_t VqGetEventQueueService(nsIEventQueueService** result)
{
    static nsIEventQueueService service;
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    if (!runtime().initialised)
        return NS_ERROR_NOT_INITIALIZED;
    service.AddRef();
    *result = &service;
    return NS_OK;
}

int32_t nsISocketTransportService::Init()
{
    fRunning = true;
    return NS_OK;
}

int32_t nsISocketTransportService::Shutdown()
{
    fRunning = false;
    return NS_OK;
}

// Hands out the static service without adding a reference, unlike VqGetEventQueueService.
int32_t VqSocketTransportService(nsISocketTransportService** result)
{
    static nsISocketTransportService service;
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = runtime().initialised ? &service : nullptr;
    return *result ? NS_OK : NS_ERROR_NOT_INITIALIZED;
}

int32_t nsIURI::GetSpec(std::string* spec) const
{
    if (!spec)
        return NS_ERROR_NULL_POINTER;
    *spec = fSpec;
    return NS_OK;
}

// The characters are all checked before one is written, so a failure leaves the result empty and
// never half a scheme. "HTTPS:" gives "https".
int32_t nsIURI::GetScheme(std::string* scheme) const
{
    if (!scheme)
        return NS_ERROR_NULL_POINTER;
    scheme->clear();
    const size_t colon = fSpec.find(':');
    if (colon == std::string::npos || colon == 0 || !g_ascii_isalpha(fSpec[0]))
        return NS_ERROR_FAILURE;
    for (size_t i = 0; i < colon; ++i)
        if (!g_ascii_isalnum(fSpec[i]) && fSpec[i] != '+' && fSpec[i] != '-' && fSpec[i] != '.')
            return NS_ERROR_FAILURE;
    // Schemes compare as the engine gives them: in lower case.
    for (size_t i = 0; i < colon; ++i)
        *scheme += static_cast<char>(g_ascii_tolower(fSpec[i]));
    return NS_OK;
}

// The host comes without user, port or brackets, in lower case: the authority "me@Host:81" gives
// "host". An address with "://" and nothing before the path succeeds with an empty host.
int32_t nsIURI::GetHost(std::string* host) const
{
    if (!host)
        return NS_ERROR_NULL_POINTER;
    host->clear();
    const size_t start = fSpec.find("://");
    if (start == std::string::npos)
        return NS_ERROR_FAILURE;
    const size_t from = start + 3;
    const size_t end = fSpec.find_first_of("/?#", from);
    std::string authority = fSpec.substr(from, end == std::string::npos ? std::string::npos : end - from);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority = authority.substr(at + 1);
    if (!authority.empty() && authority[0] == '[') {
        // In "[::1]:81" the bracket closes at 4, so the 3 characters from 1 are taken: "::1".
        const size_t close = authority.find(']');
        *host = authority.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
        *host = authority.substr(0, authority.find(':'));
    }
    for (char& c : *host)
        c = static_cast<char>(g_ascii_tolower(c));
    return NS_OK;
}

int32_t nsIURI::SetSpec(const char* spec)
{
    if (!spec)
        return NS_ERROR_NULL_POINTER;
    fSpec = spec;
    return NS_OK;
}

// The address goes both ways: the policy may rewrite it through the nsIURI it is given, and the
// new text is copied back even when the load is refused. A null address is refused.
bool VqContentPolicyAllows(int32_t contentType, std::string* url, nsISupports* view,
                           const char* requestingPage)
{
    if (!url)
        return false;
    nsIContentPolicy* policy = nullptr;
    // With no policy registered, every load is allowed.
    if (NS_FAILED(VqGetServiceByContractID(NS_CONTENTPOLICY_CONTRACTID, NS_ICONTENTPOLICY_IID,
                                           reinterpret_cast<void**>(&policy))) ||
        !policy)
        return true;
    // Lives on the stack, so a policy must not keep the pointer after ShouldLoad returns.
    nsIURI uri(*url);
    bool accept = false;
    // An exception counts as a refusal, even if the policy had already set accept, and is stopped
    // here so that the policy is still released.
    try {
        if (NS_FAILED(
                policy->ShouldLoad(contentType, &uri, view, requestingPage ? requestingPage : "", &accept)))
            accept = false;
    } catch (...) {
        accept = false;
    }
    policy->Release();
    uri.GetSpec(url);
    return accept;
}

// The authority ends at the path, the query, the fragment or a backslash, which pages'
// engines read as a path separator: "http://evil.test\\@site/" is evil.test's.
std::string VqUrlOrigin(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return "";
    std::string scheme = url.substr(0, colon);
    // A scheme begins with a letter: "0://host" is no address with an origin.
    if (!g_ascii_isalpha(scheme[0]))
        return "";
    for (char& c : scheme) {
        if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.')
            return "";
        c = static_cast<char>(g_ascii_tolower(c));
    }
    // An address without an authority, such as "about:blank", has no origin.
    if (url.compare(colon, 3, "://") != 0)
        return "";
    const size_t from = colon + 3;
    const size_t end = url.find_first_of("/?#\\", from);
    std::string authority = url.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (const size_t at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    std::string host = authority;
    std::string port;
    // A colon is the port's only after the closing bracket: in "[::1]:81" the bracket is at 4 and
    // the last colon at 5, while in "[::1]" the last colon, at 2, belongs to the address. The
    // brackets stay in the host.
    const size_t bracket = authority.rfind(']');
    const size_t portColon = authority.rfind(':');
    if (portColon != std::string::npos && (bracket == std::string::npos || portColon > bracket)) {
        host = authority.substr(0, portColon);
        port = authority.substr(portColon + 1);
    }
    if (host.empty())
        return "";
    for (char& c : host)
        c = static_cast<char>(g_ascii_tolower(c));
    // The usual port is written out so that origins compare as plain text: "Host" and "host:80"
    // under http both end in "host:80". Under a scheme other than http and https, a missing port
    // stays missing.
    if (port.empty())
        port = scheme == "https" ? "443" : scheme == "http" ? "80" : "";
    return scheme + "://" + host + (port.empty() ? "" : ":" + port);
}

// The fault stays until another is set, also across a shut-down; VqEngineFault::None lifts it.
void VqEngineSetFault(VqEngineFault fault)
{
    runtime().fault = fault;
}
