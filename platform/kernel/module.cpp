/*
 * Answers Win32 module calls from one process-wide table that holds the program itself, libraries
 * registered in code and shared objects opened with dlopen. A load looks for a registered library
 * first, then turns the name into existing Linux files and offers each to the registered loaders
 * before trying dlopen. Handles are pointers to table entries and are checked against the live set
 * before use; a handle the table does not know can still be released by a registered releaser.
 * Platform modules take a separate path at the end, with their own lock and cache, and never
 * become handles.
 */
#include "platform/kernel/module.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/paths.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

enum class ModuleKind { Program, Builtin, Shared };

struct VqModule
{
    ModuleKind kind;
    std::string name;      // Windows-1252, as registered or as loaded
    std::string linuxPath; // shared libraries and the program
    void* dl = nullptr;
    // The entries are copied, but their name pointers are not deep copies, so the strings must
    // outlive the module.
    std::vector<VqBuiltinExport> exports;
    // Built-in modules start at 0 and stay registered at 0; a shared one starts at 1 and is closed
    // when it falls back to 0.
    int refs = 0;
};

struct ModuleTable
{
    // Recursive because loaders, releasers and the initialisers dlopen runs are called with it
    // held, and may call back into these functions on the same thread.
    std::recursive_mutex lock;
    std::map<std::string, VqModule*> builtins; // key: folded base name with extension
    std::map<std::string, VqModule*> shared;   // key: Linux path
    // Every handle this table can vouch for. Modules returned by a loader are not entered here.
    std::set<VqModule*> live;
    std::vector<VqModuleLoader> loaders;
    std::vector<VqModuleReleaser> releasers;
    VqModule program{ModuleKind::Program, "", "", nullptr, {}, 1};
};

ModuleTable& moduleTable()
{
    static ModuleTable* t = [] {
        auto* m = new ModuleTable; // lives to the very end: static initialisers register into it
        // Without this entry the handle GetModuleHandleA(nullptr) gives out would be refused by
        // asModule.
        m->live.insert(&m->program);
        return m;
    }();
    return *t;
}

// "C:\WINDOWS\system32\Shell32" -> "shell32.dll"
std::string moduleKey(const std::string& name)
{
    std::string base = name;
    size_t slash = base.find_last_of("\\/");
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    if (base.find('.') == std::string::npos)
        base += ".dll";
    std::string key;
    for (unsigned char c : base)
        key += static_cast<char>(VqAnsiFoldCase(c));
    return key;
}

std::string programLinuxPath()
{
    char buf[PATH_MAX];
    // readlink adds no terminator, so one byte is kept back for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "";
    buf[n] = '\0';
    return buf;
}

std::string programFolder()
{
    std::string p = programLinuxPath();
    size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? "" : p.substr(0, slash);
}

bool isRegularFile(const std::string& p)
{
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The handle is only compared as a pointer, never dereferenced, so a stale or foreign value gives
// null. The caller holds the table's lock.
VqModule* asModule(HMODULE m)
{
    auto* mod = reinterpret_cast<VqModule*>(m);
    ModuleTable& t = moduleTable();
    return t.live.count(mod) ? mod : nullptr;
}

HMODULE asHandle(VqModule* m)
{
    return reinterpret_cast<HMODULE>(m);
}

// The Linux paths where a library name may be found: the name itself (a Windows path
// with a folder, or a name beside the program), then its shared-library twins.
std::vector<std::string> candidatePaths(const std::string& name)
{
    std::vector<std::string> out;
    bool hasFolder = name.find_first_of("\\/") != std::string::npos;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // taken.
    std::string base = name.substr(name.find_last_of("\\/") + 1);
    std::string folderWin;
    if (hasFolder) {
        folderWin = name.substr(0, name.find_last_of("\\/"));
        if (folderWin.empty())
            folderWin.assign(1, '\\');
    } else {
        std::string w;
        if (!VqWindowsPathOf(programFolder(), &w))
            return out;
        folderWin = w;
    }
    // "zlib.dll" is tried as "zlib.dll", "zlib.so" and "libzlib.so", in that order.
    std::string stem = base.substr(0, base.find_last_of('.'));
    std::vector<std::string> names = {base, stem + ".so", "lib" + stem + ".so"};
    for (const std::string& n : names) {
        std::string lp;
        // VqLinuxPathOf also answers paths whose last parts do not exist, so the file check is
        // what drops the misses.
        if (VqLinuxPathOf((folderWin + "\\" + n).c_str(), &lp) && isRegularFile(lp))
            out.push_back(lp);
    }
    return out;
}

} // namespace

void VqRegisterBuiltinModule(const char* name, const VqBuiltinExport* exports, size_t count)
{
    ModuleTable& t = moduleTable();
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    std::string key = moduleKey(name);
    // The slot is a reference into the map: a first registration fills it in place, and "shell32"
    // or "SHELL32.DLL" later reaches the same module, which keeps the first name.
    VqModule*& slot = t.builtins[key];
    if (!slot) {
        slot = new VqModule{ModuleKind::Builtin, name, "", nullptr, {}, 0};
        t.live.insert(slot);
    }
    // A second registration adds exports: several areas may fill one library.
    slot->exports.insert(slot->exports.end(), exports, exports + count);
}

void VqRegisterModuleLoader(VqModuleLoader loader)
{
    ModuleTable& t = moduleTable();
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    t.loaders.push_back(loader);
}

void VqRegisterModuleReleaser(VqModuleReleaser releaser)
{
    ModuleTable& t = moduleTable();
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    t.releasers.push_back(releaser);
}

HMODULE LoadLibraryA(LPCSTR name)
{
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ModuleTable& t = moduleTable();
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    auto b = t.builtins.find(moduleKey(name));
    if (b != t.builtins.end()) {
        ++b->second->refs;
        return asHandle(b->second);
    }
    for (const std::string& lp : candidatePaths(name)) {
        // A loader's module is returned as it is, without a table entry: its counting is the
        // loader's own, and FreeLibrary reaches it only through a releaser.
        for (VqModuleLoader loader : t.loaders)
            if (HMODULE m = loader(lp.c_str()))
                return m;
        // Keyed by the resolved path, so different spellings of one file share a module, and each
        // load needs its own FreeLibrary.
        auto s = t.shared.find(lp);
        if (s != t.shared.end()) {
            ++s->second->refs;
            return asHandle(s->second);
        }
        // RTLD_NOW makes unresolved functions fail here rather than at their first call;
        // RTLD_LOCAL keeps the library's symbols from resolving those of libraries loaded later.
        void* dl = dlopen(lp.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!dl) {
            SetLastError(ERROR_BAD_EXE_FORMAT);
            continue;
        }
        auto* m = new VqModule{ModuleKind::Shared, name, lp, dl, {}, 1};
        t.shared[lp] = m;
        t.live.insert(m);
        return asHandle(m);
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE module)
{
    ModuleTable& t = moduleTable();
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    VqModule* m = asModule(module);
    if (!m) {
        for (VqModuleReleaser releaser : t.releasers)
            if (releaser(module))
                return TRUE;
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (m->kind == ModuleKind::Program)
        return TRUE;
    // Surplus releases of a built-in module stop at 0 instead of going negative.
    if (m->refs > 0)
        --m->refs;
    if (m->kind == ModuleKind::Shared && m->refs == 0) {
        dlclose(m->dl);
        // The path is the map's key and lives in the module, so both tables are cleared before the
        // delete.
        t.shared.erase(m->linuxPath);
        t.live.erase(m);
        delete m;
    }
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    ModuleTable& t = moduleTable();
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    VqModule* m = asModule(module);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // An ordinal arrives as a small number in place of a pointer; strcmp or dlsym would read it as
    // an address.
    if (!procName || IS_INTRESOURCE(procName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (m->kind == ModuleKind::Builtin) {
        // Names match case-sensitively, and of two exports with one name the first registered
        // wins.
        for (const VqBuiltinExport& e : m->exports)
            if (std::strcmp(e.name, procName) == 0)
                return e.proc;
    } else if (m->kind == ModuleKind::Shared) {
        if (void* sym = dlsym(m->dl, procName))
            return reinterpret_cast<FARPROC>(sym);
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR name)
{
    ModuleTable& t = moduleTable();
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    if (!name)
        return asHandle(&t.program);
    auto b = t.builtins.find(moduleKey(name));
    if (b != t.builtins.end())
        return asHandle(b->second);
    // Shared modules are compared by the name they were loaded under, without folder or case. No
    // reference is added, so the handle lasts only as long as the loads behind it.
    std::string key = moduleKey(name);
    for (auto& [path, m] : t.shared)
        if (moduleKey(m->name) == key)
            return asHandle(m);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::string path;
    {
        // The lock covers the lookup only; the copy below works on the local path.
        ModuleTable& t = moduleTable();
        std::lock_guard<std::recursive_mutex> guard(t.lock);
        VqModule* m = module ? asModule(module) : &t.program;
        if (!m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        std::string lp;
        if (m->kind == ModuleKind::Builtin) {
            // Built-in libraries seem to live in the system folder.
            char sys[MAX_PATH];
            UINT n = GetSystemDirectoryA(sys, sizeof sys);
            // A length of sizeof sys or more means the folder did not fit, and the drive root
            // stands in for it.
            path = (n > 0 && n < sizeof sys ? std::string(sys) : std::string("Z:")) + "\\" + m->name;
        } else {
            lp = m->kind == ModuleKind::Program ? programLinuxPath() : m->linuxPath;
            if (!VqWindowsPathOf(lp, &path)) {
                SetLastError(ERROR_INVALID_NAME);
                return 0;
            }
        }
    }
    // Truncated to the buffer and terminated, with ERROR_INSUFFICIENT_BUFFER, as on Windows.
    if (path.size() + 1 > size) {
        // With size 8, "C:\a.exe" (8 characters) becomes "C:\a.ex" and 8 is returned; with size 9
        // it fits and 8 is returned too. A result equal to size therefore marks truncation.
        std::memcpy(buffer, path.c_str(), size - 1);
        buffer[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

std::string VqPlatformModulePath(const char* fileName)
{
    std::string folder = programFolder();
    // From /opt/app/build/tests this looks in tests, build and app. The folder becomes empty after
    // a top-level one, which ends the walk before the root.
    for (int up = 0; up < 3 && !folder.empty(); ++up) {
        const std::string path = folder + "/" + fileName;
        if (isRegularFile(path))
            return path;
        folder = folder.substr(0, folder.find_last_of('/'));
    }
    return "";
}

void* VqPlatformModuleEntry(const char* fileName, const char* entry)
{
    static std::mutex lock;
    static std::map<std::string, void*> loaded;
    std::lock_guard<std::mutex> guard(lock);
    auto it = loaded.find(fileName);
    if (it == loaded.end()) {
        void* dl = nullptr;
        const std::string path = VqPlatformModulePath(fileName);
        if (path.empty())
            std::fprintf(stderr, "vastoria: %s is missing beside the program\n", fileName);
        else if (!(dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)))
            std::fprintf(stderr, "vastoria: cannot load %s: %s\n", path.c_str(), dlerror());
        // A failure is cached as null too, so its message appears once and the file is not tried
        // again in this process.
        it = loaded.emplace(fileName, dl).first;
    }
    // The entry is looked up at each call, so one module can serve several entry names.
    return it->second ? dlsym(it->second, entry) : nullptr;
}
