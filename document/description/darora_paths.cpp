// Path resolution: the path entries of a description become path specs of folders, disc
// roots, settings values and system folders.
#include "base/containers/assoc.h"
#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "document/description/darora.h"
#include "document/description/darora_error.h"
#include "document/description/mapping_desc.h"
#include "document/model/jqparse.h"
#include "platform/kernel/module.h"
#include "search/queries/parsfree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Levels in a chain of roots, the entry itself included: ten pass, and an eleventh makes
// cpPathChain raise 1301.
constexpr int kMaxChain = 10;

// The folders the compile under way found there or not, by their path; none outside one.
std::map<std::string, bool>* gCompileFolders = nullptr;

// The disk is asked the first time a path is seen, and later calls get the stored answer. With no
// JQ_CompileFolders alive, or no path in the spec, the question goes straight to JQF_Exists.
bool folderExists(const JQF_PathSpec* spec)
{
    if (!gCompileFolders || !spec->fPath)
        return JQF_Exists(spec);
    const auto [known, added] = gCompileFolders->try_emplace(spec->fPath, false);
    if (added)
        known->second = JQF_Exists(spec);
    return known->second;
}

// The buffer must hold 260 bytes. Longer text is cut to 259 characters, and null gives an empty
// string.
void copyText(char* buffer, const char* text)
{
    std::snprintf(buffer, 260, "%s", text ? text : "");
}

// The text still belongs to the table and goes away when the key is replaced or removed, so
// callers copy it at once.
const char* cached(JQ_CommonRef* record, const std::string& key)
{
    AssocEntry* e = record->discCache ? FindAssoc(record->discCache, key.c_str()) : nullptr;
    return e ? static_cast<const char*>(e->fValue) : nullptr;
}

void cache(JQ_CommonRef* record, const std::string& key, const char* text)
{
    if (!record->discCache)
        return;
    // Copied before the old value is freed, so `text` may point to that old value.
    char* copy = strdup(text);
    if (!copy)
        daroraError(110, "cpPath");
    AssocEntry* old = FindAssoc(record->discCache, key.c_str());
    if (old) {
        std::free(old->fValue);
        old->fValue = copy;
        return;
    }
    if (!AddAssoc(record->discCache, key.c_str(), copy)) {
        std::free(copy);
        daroraError(110, "cpPath");
    }
}

JQ_DescPath* treePath(JQ_CommonRef* record, const char* name)
{
    JQ_DescTree* tree = record->tree;
    if (!tree || !tree->pathInfo || !name)
        return nullptr;
    AssocEntry* e = FindAssoc(tree->pathInfo->paths, name);
    return e ? static_cast<JQ_DescPath*>(e->fValue) : nullptr;
}

// Unknown codes fall to the program's own folder. cpPath ignores the result and judges by whether
// the folder in `out` exists.
int32_t makeSystemPath(int32_t code, JQF_PathSpec* out)
{
    switch (code) {
    case 0:
    case 1:
        return JQF_GetCurrentDirSpec(out);
    case 2:
        return JQF_GetPrefsDirSpec(out);
    case 3:
        return JQF_CreateTmpPathSpec(out);
    case 4:
        return JQF_GetLocalAppDataSpec(out);
    case 5:
        return JQF_GetCommonAppDataSpec(out);
    case 6:
        return JQF_GetBundleDirSpec(out);
    default:
        return JQF_GetExeDirSpec(out);
    }
}

int32_t makePath(const char* text, bool create, JQF_PathSpec* out)
{
    return create ? newPathSpec(text, out) : JQF_MakePathSpec(text, out);
}

// The installation's folder: the application override, else the program's own folder.
bool installFolder(JQ_CommonRef* record, JQF_PathSpec* out)
{
    if (record->appOverride[0])
        return JQF_MakePathSpec(record->appOverride, out) == 0;
    char module[260];
    DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
    // A length equal to the buffer means the path was cut, and a cut path would name the wrong
    // folder.
    if (n == 0 || n >= sizeof module)
        return false;
    char* cut = std::strrchr(module, '\\');
    if (!cut)
        return false;
    *cut = '\0';
    return JQF_MakePathSpec(module, out) == 0;
}

// The settings file is read from the installation's folder and then from the user's
// configuration folder; never from the current folder, which anyone may have chosen.
int32_t readIniKey(JQ_CommonRef* record, const char* file, const char* key, char* out)
{
    // Stays the answer when neither folder can be determined; otherwise the code of the last
    // attempt is returned.
    int32_t rc = JQF_ERRNOTFOUND;
    for (int i = 0; i < 2; ++i) {
        JQF_PathSpec folder{nullptr, 0};
        bool have = i == 0 ? installFolder(record, &folder) : JQF_GetPrefsDirSpec(&folder) == 0;
        if (!have) {
            JQF_FreePathSpec(&folder);
            continue;
        }
        JQF_PathSpec path{nullptr, 0};
        rc = JQF_ConcatPathSpec(&folder, file, &path);
        JQF_FreePathSpec(&folder);
        if (rc == 0) {
            int32_t position = 0;
            char value[260] = {};
            rc = GetKeyFromfile(&path, 0, key, value, &position, sizeof value);
            // `out` is written on success alone, so a failed read leaves the caller's text as it
            // was.
            if (rc == 0)
                copyText(out, value);
        }
        JQF_FreePathSpec(&path);
        if (rc == 0)
            return 0;
    }
    return rc;
}

} // namespace

// Finds the drive that holds a marker file and writes its root, such as "D:\" for drive 3. When no
// drive has it, `out` is not touched, so callers pass an empty buffer and test it afterwards.
static void findDiscRoot(JQ_CommonRef* record, const char* value, char* out)
{
    if (!value)
        return;
    std::string key = std::string("sgn") + value;
    const char* hit = cached(record, key);
    if (hit && *hit) {
        copyText(out, hit);
        return;
    }
    const char* slash = std::strchr(value, '\\');
    // The part up to the first backslash is dropped: "DISC\data\x.dat" is searched as
    // "data\x.dat". A value with no backslash, or with nothing after it, is searched whole.
    const char* relative = slash && slash[1] ? slash + 1 : value;
    int32_t drive = findDriveWithFile(relative, 2, 25);
    if (drive < 0)
        return;
    std::snprintf(out, 260, "%c%s%s", 'A' + drive, ":", "\\");
    // Only a root that was found is remembered, so an absent disc is searched for again on the
    // next call.
    if (*out)
        cache(record, key, out);
}

namespace {

// Reads a folder from a settings file and checks that it is still the right one. If the file also
// has an "SGN" value, that marker must be in the folder; otherwise the drives are searched for it.
// A setting of "D:\" gives "E:\" when the marker is now found on E.
int32_t findIniPath(JQ_CommonRef* record, const char* file, const char* key, char* out)
{
    if (!file || !key)
        return JQF_ERREMPTYKEY;
    std::string cacheKey = std::string("pref") + file + key;
    if (const char* hit = cached(record, cacheKey)) {
        copyText(out, hit);
        return 0;
    }
    int32_t rc = readIniKey(record, file, key, out);
    if (rc)
        return rc;
    char marker[260] = {};
    if (readIniKey(record, file, "SGN", marker) == 0 && marker[0]) {
        JQF_PathSpec folder{nullptr, 0}, test{nullptr, 0};
        rc = JQF_MakePathSpec(out, &folder);
        if (rc == 0)
            rc = JQF_ConcatPathSpec(&folder, marker, &test);
        bool present = rc == 0 && JQF_Exists(&test);
        JQF_FreePathSpec(&folder);
        JQF_FreePathSpec(&test);
        if (rc)
            return rc;
        // If no drive has the marker either, `out` keeps the folder read from the settings, and
        // cpPath decides whether it exists.
        if (!present)
            findDiscRoot(record, marker, out);
    }
    // Stored even when the marker was not found, so later calls get this text without reading the
    // file again.
    cache(record, cacheKey, out);
    return 0;
}

void trace(JQ_DescPath* entry)
{
    tracePrintf(5, "CpPath: %s , %s , %s====", entry->key ? entry->key : " No KEY ",
                entry->root ? entry->root : " No ROOT ", entry->value ? entry->value : " No Value ");
}

// Rebuilds the path of an entry below a mountable or unresolved root from the top of
// its chain of roots.
void cpPathChain(JQ_CommonRef* record, JQ_DescPath* entry, JQF_PathSpec* out)
{
    // Holds the entry at 0 and the top of its chain last. For "img" below "data" below a disc root
    // "E:\", specs[2] is "E:\", specs[1] "E:\data" and specs[0] "E:\data\img".
    JQ_DescPath* chain[kMaxChain];
    int count = 0;
    JQ_DescPath* level = entry;
    for (;;) {
        if (count == kMaxChain)
            daroraError(1301, "cpPath"); // too deep, or a loop of roots
        chain[count++] = level;
        // The walk ends at an entry that isn't relative, so the cpPath call below can't come back
        // into this function for it.
        if (level->type != kPathRel || !level->root)
            break;
        JQ_DescPath* up = treePath(record, level->root);
        if (!up)
            daroraError(1302, "cpPath");
        level = up;
    }
    JQF_PathSpec specs[kMaxChain] = {};
    // Resolves the top anew instead of using the stored spec, which may date from when the disc
    // was absent. If it gives no path, the lower levels stay empty and so does `out`.
    if (count > 1)
        cpPath(record, chain[count - 1], &specs[count - 1]);
    for (int i = count - 2; i >= 0; --i)
        if (specs[i + 1].fPath)
            JQF_ConcatPathSpec(&specs[i + 1], chain[i]->value, &specs[i]);
    JQF_CopyPathSpec(&specs[0], out);
    for (int i = 0; i < count; ++i)
        JQF_FreePathSpec(&specs[i]);
}

} // namespace

// Resolves one entry and records in `valid` whether its folder exists. A mountable entry, or one
// below a root without a path, returns 0 even when missing, so callers must read `valid`; others
// return JQF_ERRNOTFOUND. Unknown roots and broken chains are raised.
int32_t cpPath(JQ_CommonRef* record, JQ_DescPath* entry, JQF_PathSpec* out)
{
    // With a disc override, neither the drives nor the settings files are consulted for these two
    // kinds.
    if (record->discOverride[0] && (entry->type == kPathSgn || entry->type == kPathIni)) {
        if (JQF_MakePathSpec(record->discOverride, out) == 0)
            return 0;
        JQ_SetLastErrorText("%s", record->discOverride);
        return JQF_ERRNOTFOUND;
    }
    int32_t rc = 0;
    bool unresolved = false;
    bool create = entry->tocreate != 0;
    char buffer[260] = {};
    switch (entry->type) {
    case kPathRel: {
        if (!record->pathInfo || !entry->root)
            daroraError(1301, "cpPath");
        // Roots are looked up among the paths compiled so far, so in the description a root must
        // come before the entries below it, or 1302 is raised.
        AssocEntry* e = FindAssoc(record->pathInfo->paths, entry->root);
        if (!e)
            daroraError(1302, "cpPath");
        auto* root = static_cast<JQF_PathSpec*>(e->fValue);
        if (create) {
            rc = newConcatPathSpec(root, entry->value, out);
            // Cleared once done, because cpPath runs again for the files in this folder; `create`
            // keeps the old value for the rest of this call.
            entry->tocreate = 0;
        } else {
            // fExtra is set on the spec of a mountable disc root, and the mark passes from there
            // to the entries below it.
            if (root->fExtra)
                entry->mountable = 1;
            if (root->fPath && !entry->mountable) {
                rc = JQF_ConcatPathSpec(root, entry->value, out);
            } else {
                if (!root->fPath)
                    unresolved = true;
                cpPathChain(record, entry, out);
            }
        }
        break;
    }
    case kPathSgn:
        findDiscRoot(record, entry->value, buffer);
        if (create) {
            rc = newPathSpec(buffer, out);
            entry->tocreate = 0;
        } else if (!entry->mountable) {
            // With no disc found the buffer is empty and the entry ends as not found, whereas a
            // mountable one skips this and merely becomes not valid.
            rc = JQF_MakePathSpec(buffer, out);
        } else if (buffer[0]) {
            rc = JQF_MakePathSpec(buffer, out);
            out->fExtra = 1;
        }
        break;
    case kPathIni:
        rc = findIniPath(record, entry->value, entry->key, buffer);
        if (rc == 0) {
            rc = makePath(buffer, create, out);
            if (create)
                entry->tocreate = 0;
        }
        break;
    case kPathDbg:
        if (entry->value && *entry->value) {
            rc = makePath(entry->value, create, out);
            if (create)
                entry->tocreate = 0;
        }
        break;
    case kPathSystem: {
        if (!record->pathInfo)
            daroraError(1301, "cpPath");
        int32_t code = ParsPathVariable(entry->name ? entry->name : "");
        if (code == 0 && record->appOverride[0]) {
            // The application override replaces just system code 0. A bad override is raised and
            // not passed over in favour of the default folder.
            rc = JQF_MakePathSpec(record->appOverride, out);
            if (rc)
                daroraError(rc, "cpPath");
        } else {
            makeSystemPath(code, out);
        }
        break;
    }
    default:
        break;
    }
    // A folder made here, or a system folder made on demand, may be one asked about before.
    if (gCompileFolders && (create || entry->type == kPathSystem))
        gCompileFolders->clear();
    trace(entry);
    if (entry->mountable || unresolved) {
        // `rc` is not looked at here: for these entries a missing folder is a normal state that
        // may change when a disc is put in.
        entry->valid = out->fPath && folderExists(out);
        tracePrintf(5, " mountable valid = %d=> MR_OK\n", entry->valid);
        return 0;
    }
    if (rc == 0 && out->fPath && folderExists(out)) {
        entry->valid = 1;
        tracePrintf(5, "%s valid = 1=> MR_OK\n", out->fPath);
        return 0;
    }
    // Leaves the folder as the pending error text without a closing backslash: "E:\data\" is
    // reported as "E:\data". With no path, the earlier text is kept.
    if (out->fPath) {
        JQ_SetLastErrorText("%s", out->fPath);
        size_t n = std::strlen(JQ_LastErrorText);
        if (n && JQ_LastErrorText[n - 1] == '\\')
            JQ_LastErrorText[n - 1] = '\0';
    }
    entry->valid = 0;
    tracePrintf(1, "%s valid = 0=> JQF_ERRNOTFOUND\n", JQ_LastErrorText);
    return JQF_ERRNOTFOUND;
}

// A nested box starts empty and hides the outer one, whose answers come back in the destructor.
// Boxes must therefore end in the reverse order of their making, as locals do.
JQ_CompileFolders::JQ_CompileFolders() : fOuter(gCompileFolders)
{
    gCompileFolders = &fFolders;
}

JQ_CompileFolders::~JQ_CompileFolders()
{
    gCompileFolders = fOuter;
}

// Looks for the mountable mark on the entry and then on its roots. An unknown root, or a loop,
// ends in 0 after at most ten steps and is not raised here.
int32_t isMountableChain(JQ_CommonRef* record, JQ_DescPath* entry)
{
    for (int i = 0; entry && i < kMaxChain; ++i) {
        if (entry->mountable)
            return 1;
        if (!entry->root)
            return 0;
        entry = treePath(record, entry->root);
    }
    return 0;
}

int32_t CpPathInfo(JQ_CommonRef* record, JQ_DescPathInfo* info, JQ_PathInfo* out)
{
    // Both tables are made even when the description has no paths, so later lookups find an empty
    // table instead of null.
    out->paths = NewAssoc(nullptr, 0);
    out->subpaths = NewAssoc(nullptr, 0);
    if (!out->paths || !out->subpaths)
        daroraError(110, "CpPathInfo");
    if (!info)
        return 0;
    // The order of the description is kept, because a relative path needs its root's spec in the
    // table already.
    for (int i = 0; i < info->pathCount; ++i) {
        JQ_DescPath* entry = info->pathArray[i];
        auto* spec = static_cast<JQF_PathSpec*>(std::calloc(1, sizeof(JQF_PathSpec)));
        if (!spec)
            daroraError(110, "cpPathes");
        AssocEntry* old = FindAssoc(out->paths, entry->name);
        if (old) {
            // A later path of the same id wins; the earlier spec goes now.
            JQF_FreePathSpec(static_cast<JQF_PathSpec*>(old->fValue));
            std::free(old->fValue);
            old->fValue = spec;
        } else if (!AddAssoc(out->paths, entry->name, spec)) {
            std::free(spec);
            daroraError(110, "cpPathes");
        }
        // The spec is in the table before it is resolved, so the record releases it if this fails.
        // A missing folder goes back to CpCommon as a code, and other results are raised.
        int32_t rc = cpPath(record, entry, spec);
        if (rc == JQF_ERRNOTFOUND)
            return rc;
        if (rc)
            daroraRaise();
    }
    for (int i = 0; i < info->subpathCount; ++i) {
        JQ_DescSubpath* sub = info->subpathArray[i];
        // A subpath without text is stored as "", so a stored value is never null.
        char* text = strdup(sub->value ? sub->value : "");
        if (!text)
            daroraError(110, "cpSubPathes");
        AssocEntry* old = FindAssoc(out->subpaths, sub->name);
        if (old) {
            std::free(old->fValue);
            old->fValue = text;
        } else if (!AddAssoc(out->subpaths, sub->name, text)) {
            std::free(text);
            daroraError(110, "cpSubPathes");
        }
    }
    return 0;
}

// Makes the record forget the disc roots of mountable entries. The next cpPath then searches the
// drives again and finds a disc that has moved to another drive.
int32_t JQ_ResolvePathInfo(JQ_CommonRef* record)
{
    JQ_DescTree* tree = record ? record->tree : nullptr;
    if (!tree || !tree->pathInfo || !tree->pathInfo->paths)
        daroraRaise();
    for (int i = 0; i < tree->pathInfo->pathCount; ++i) {
        JQ_DescPath* entry = tree->pathInfo->pathArray[i];
        if (!entry->mountable || entry->type != kPathSgn || !entry->value)
            continue;
        char buffer[260] = {};
        // May answer from the cache or store a new root; either way the entry is removed below.
        findDiscRoot(record, entry->value, buffer);
        if (buffer[0] && record->discCache) {
            std::string key = std::string("sgn") + entry->value;
            AssocEntry* e = FindAssoc(record->discCache, key.c_str());
            if (e) {
                std::free(e->fValue);
                RemoveAssoc(record->discCache, key.c_str());
            }
        }
    }
    return 0;
}
