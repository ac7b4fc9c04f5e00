// Resources: the program's own table and resource libraries, found, loaded and locked.
#include "platform/kernel/resource.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "platform/kernel/module.h"
#include "platform/kernel/resfile.h"
#include "platform/kernel/resource_table.h"

namespace {

// A resource library: the file's bytes and their index.
struct Library
{
    std::string path;
    std::vector<uint8_t> bytes;
    VqResourceTable table;
    int refs = 0;
};

struct Libraries
{
    std::mutex mutex;
    VqResourceTable program;
    bool programParsed = false;
    std::map<std::string, std::unique_ptr<Library>> byPath;
    std::set<const Library*> live;
};

Libraries& libraries()
{
    static Libraries* r = new Libraries; // used from static initialisers and to the very end
    return *r;
}

const VqResourceTable& programTable(Libraries& r)
{
    if (!r.programParsed) {
        r.programParsed = true;
        // The build checks the container; a bad one would leave the program without resources.
        r.program.parse(vq_program_resources, vq_program_resources_size, nullptr);
    }
    return r.program;
}

// The table a module handle stands for, or null for a handle that is neither the program
// nor a live resource library.
const VqResourceTable* tableOf(Libraries& r, HMODULE module)
{
    if (!module || module == GetModuleHandleA(nullptr))
        return &programTable(r);
    auto* lib = reinterpret_cast<const Library*>(module);
    return r.live.count(lib) ? &lib->table : nullptr;
}

// The table that holds an entry, whatever module it was asked through.
const VqResourceTable* ownerOf(Libraries& r, const VqResourceEntry* e)
{
    if (programTable(r).owns(e))
        return &r.program;
    for (const Library* lib : r.live)
        if (lib->table.owns(e))
            return &lib->table;
    return nullptr;
}

// The entry behind a resource handle, when the module asked through holds it.
const VqResourceEntry* entryFor(Libraries& r, HMODULE module, HRSRC resource)
{
    auto* e = reinterpret_cast<const VqResourceEntry*>(resource);
    const VqResourceTable* owner = ownerOf(r, e);
    return owner && tableOf(r, module) == owner ? e : nullptr;
}

HMODULE loadLibrary(const char* linuxPath)
{
    std::ifstream in(linuxPath, std::ios::binary);
    if (!in)
        return nullptr;
    char magic[4] = {};
    if (!in.read(magic, 4) ||
        !VqLooksLikeResourceFile(reinterpret_cast<const uint8_t*>(magic), kVqResHeaderSize))
        return nullptr;
    Libraries& r = libraries();
    std::lock_guard lock(r.mutex);
    auto it = r.byPath.find(linuxPath);
    if (it != r.byPath.end()) {
        ++it->second->refs;
        return reinterpret_cast<HMODULE>(it->second.get());
    }
    auto lib = std::make_unique<Library>();
    lib->path = linuxPath;
    in.seekg(0);
    lib->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!lib->table.parse(lib->bytes.data(), lib->bytes.size(), nullptr))
        return nullptr;
    lib->refs = 1;
    Library* raw = lib.get();
    r.live.insert(raw);
    r.byPath.emplace(linuxPath, std::move(lib));
    return reinterpret_cast<HMODULE>(raw);
}

bool releaseLibrary(HMODULE module)
{
    Libraries& r = libraries();
    std::lock_guard lock(r.mutex);
    auto* lib = reinterpret_cast<const Library*>(module);
    if (!r.live.count(lib))
        return false;
    auto it = r.byPath.find(lib->path);
    if (--it->second->refs == 0) {
        r.live.erase(lib);
        r.byPath.erase(it);
    }
    return true;
}

// Resource libraries load through LoadLibraryA like any other library.
const bool kRegistered = [] {
    VqRegisterModuleLoader(loadLibrary);
    VqRegisterModuleReleaser(releaseLibrary);
    return true;
}();

} // namespace

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    Libraries& r = libraries();
    std::lock_guard lock(r.mutex);
    const VqResourceTable* t = tableOf(r, module);
    if (!t)
        return nullptr;
    return reinterpret_cast<HRSRC>(const_cast<VqResourceEntry*>(t->find(type, name)));
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    Libraries& r = libraries();
    std::lock_guard lock(r.mutex);
    const VqResourceEntry* e = entryFor(r, module, resource);
    return e ? const_cast<uint8_t*>(e->data) : nullptr;
}

LPVOID LockResource(HGLOBAL data)
{
    if (!data)
        return nullptr;
    Libraries& r = libraries();
    std::lock_guard lock(r.mutex);
    auto isData = [data](const VqResourceTable& t) {
        for (const VqResourceEntry& e : t.entries())
            if (e.data == data)
                return true;
        return false;
    };
    if (isData(programTable(r)))
        return data;
    for (const Library* lib : r.live)
        if (isData(lib->table))
            return data;
    return nullptr;
}

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    Libraries& r = libraries();
    std::lock_guard lock(r.mutex);
    const VqResourceEntry* e = entryFor(r, module, resource);
    return e ? e->size : 0;
}

BOOL FreeResource(HGLOBAL)
{
    return FALSE;
}
