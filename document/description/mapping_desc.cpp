/*
 * Opens a description file, turns it into a common record, and opens and closes the bases that
 * record holds. JQ_OpenDescFile tests the file for a marker to decide on character translation,
 * parses it into a tree and fills the record from that tree; JQ_OpenBase and JQ_CloseBase then
 * work on bases found by id. Temporary database files are cleaned at each of these stages, at
 * level 1 for the whole description and level 2 for a single base. Database work goes through a
 * replaceable table of calls. Functions that can fail mostly answer 0 for success or an error
 * number, with some detail left in a shared text buffer.
 */
#include "document/description/mapping_desc.h"

#include "base/containers/assoc.h"
#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "base/strings/strlib.h"
#include "document/description/darora.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqhttpcalls.h"
#include "document/model/jqparse.h"
#include "platform/kernel/paths.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// One buffer for the whole program: each new message replaces the last, and text beyond 259
// characters is cut.
char JQ_LastErrorText[260];
// Network code runs only when this is exactly 1 and the record also has its connect field set.
int32_t JQ_OnlineAccess = 0;

void JQ_SetLastErrorText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(JQ_LastErrorText, sizeof JQ_LastErrorText, format, args);
    va_end(args);
}

namespace {

const char* const kMappingUnit = "mapping";

int32_t noAcquire(JQ_BaseRef*, const char*, int16_t, int32_t)
{
    return 0;
}
int32_t noRelease(JQ_BaseRef*)
{
    return 0;
}
void* noOpenSupport(JQ_BaseRef*, const char*, int32_t)
{
    return nullptr;
}
int32_t noCloseSupport(void*, int32_t)
{
    return 0;
}
int32_t noReopenSupport(void*, int32_t, JQ_BaseRef*)
{
    return 0;
}

const JQ_BaseDbCalls kNoDbCalls = {noAcquire,      noRelease,       noOpenSupport,
                                   noCloseSupport, noReopenSupport, noRelease};
const JQ_BaseDbCalls* gDbCalls = &kNoDbCalls;

// The slash is added before comparing so that a folder does not match a longer name: "/tmp/a"
// becomes "/tmp/a/", which accepts "/tmp/a/x" and refuses "/tmp/ab/x". An empty folder matches
// nothing.
bool sameOrInside(const std::string& folder, const std::string& path)
{
    if (folder.empty())
        return false;
    std::string f = folder.back() == '/' ? folder : folder + "/";
    return path.compare(0, f.size(), f) == 0;
}

// Answers the folder with its links resolved, or an empty string when any step fails. Through
// sameOrInside, that empty string forbids deletion rather than allowing it.
std::string realFolder(int32_t (*getter)(JQF_PathSpec*))
{
    JQF_PathSpec spec{nullptr, 0};
    std::string out;
    if (getter(&spec) == 0 && spec.fPath) {
        std::string linux;
        char resolved[PATH_MAX];
        if (VqLinuxPathOf(spec.fPath, &linux) && realpath(linux.c_str(), resolved))
            out = resolved;
    }
    JQF_FreePathSpec(&spec);
    return out;
}

// Only a regular file, reached without a link, inside the program's temporary or cache
// folder: a description cannot name any other file for deletion.
bool deletable(const JQF_PathSpec* spec)
{
    std::string linux;
    if (!spec->fPath || !VqLinuxPathOf(spec->fPath, &linux))
        return false;
    struct stat st;
    if (lstat(linux.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // Only the parent is resolved and the last name is put back unchanged: for "/x/link/a.dat"
    // with link leading to "/y", the path compared is "/y/a.dat". A link among the folders
    // therefore cannot make an outside file look like an inside one.
    size_t cut = linux.find_last_of('/');
    if (cut == std::string::npos)
        return false;
    char parent[PATH_MAX];
    if (!realpath(cut ? linux.substr(0, cut).c_str() : "/", parent))
        return false;
    std::string real = std::string(parent) + linux.substr(cut);
    return sameOrInside(realFolder(JQF_CreateTmpPathSpec), real) ||
           sameOrInside(realFolder(JQF_GetLocalAppDataSpec), real);
}

// Answers 0 when there is no path, no file or a refused deletion, so callers carry on; only a
// failure of JQF_Delete itself is an error.
int32_t deleteIfPresent(const JQF_PathSpec* spec)
{
    if (!spec->fPath || !JQF_Exists(spec))
        return 0;
    if (!deletable(spec)) {
        tracePrintf(1, "#Not deleting %s: outside the program's folders\n", spec->fPath);
        return 0;
    }
    return JQF_Delete(spec);
}

int32_t deleteEntryTempFiles(JQ_BaseRef* base, JQ_DbFile* entry)
{
    if (!entry->exist)
        return 0;
    int32_t rc = deleteIfPresent(&entry->data.fPath);
    if (rc)
        return rc;
    if (entry->catalog.fPath.fPath) {
        if (entry->tabcor) {
            // The extension is changed on a copy, because the entry's own catalog path is still
            // needed for the deletion below. The copy is released before the result is tested, so
            // that failures free it too.
            JQF_FileSpec table{};
            rc = JQF_CopyFileSpec(&entry->catalog, &table);
            const char* ext = base->owner && base->owner->extTable ? base->owner->extTable[13] : nullptr;
            if (rc == 0 && ext)
                rc = JQF_ChangeExtension(ext, &table.fPath, false);
            if (rc == 0)
                rc = deleteIfPresent(&table.fPath);
            JQF_FreeFileSpec(&table);
            if (rc) {
                JQ_SetLastErrorText("%s", entry->catalog.fPath.fPath);
                return rc;
            }
        }
        rc = deleteIfPresent(&entry->catalog.fPath);
        if (rc) {
            JQ_SetLastErrorText("%s", entry->catalog.fPath.fPath);
            return rc;
        }
    }
    if (entry->compression != 0) {
        rc = deleteIfPresent(&entry->catalog2.fPath);
        if (rc) {
            JQ_SetLastErrorText("%s", entry->catalog.fPath.fPath ? entry->catalog.fPath.fPath : "");
            return rc;
        }
    }
    return 0;
}

int32_t cleanSupportTempFiles(JQ_BaseRef* base, int32_t support, int32_t level)
{
    if (!base->dataBases)
        return 1302;
    for (int32_t i = 0; i < base->dbIdCount; ++i) {
        const char* name = JQ_GetBaseDbName(base, i);
        JQ_DbFile* entry = nullptr;
        if (int32_t rc = JQ_FindDbEntry(base, name, support, &entry))
            return rc;
        // An entry is cleaned when its clean value reaches the level asked. With clean 1 it goes
        // at level 1, when the description opens or closes, but not at level 2, when one base
        // does; with clean 2 it goes at both.
        if (!entry->exist || !entry->tabcor || entry->clean < level)
            continue;
        // A support that is already open has its files closed before they are deleted and is
        // reopened afterwards, so that it does not keep using deleted files.
        void* open = gDbCalls->openSupport(base, name, support);
        int32_t rc;
        if (open && (rc = gDbCalls->closeSupportFiles(open, 1)) != 0)
            return rc;
        if ((rc = deleteEntryTempFiles(base, entry)) != 0)
            return rc;
        if (open && (rc = gDbCalls->reopenSupportFiles(open, support, base)) != 0)
            return rc;
    }
    return 0;
}

bool online(JQ_BaseRef* base)
{
    return JQ_OnlineAccess == 1 && base->owner && base->owner->connect;
}

// Opening resets then sets up every connection of the base; closing resets them. The
// first failure is answered.
int32_t eachConnection(JQ_BaseRef* base, bool open)
{
    if (!online(base))
        return 0;
    for (int32_t s = 0; base->supports && s < base->nbSupports; ++s) {
        JqHttpConnection* c = base->supports[s].connection;
        if (!c)
            continue;
        // When opening, the result of the reset is overwritten by that of JqHttpInit: the reset is
        // only preparation. When closing, it is the answer.
        int32_t rc = JqHttpReset(c);
        if (open)
            rc = JqHttpInit(c);
        if (rc)
            return rc;
    }
    return 0;
}

int32_t cleanAllBases(JQ_CommonRef* record, int32_t level)
{
    for (int32_t i = 0; record->bases && i < record->bases->fCount; ++i) {
        int32_t rc =
            JQ_CleanBaseTempFiles(static_cast<JQ_BaseRef*>(record->bases->fEntries[i].fValue), level);
        if (rc)
            return rc;
    }
    return 0;
}

} // namespace

int32_t JQ_CleanBaseTempFiles(JQ_BaseRef* base, int32_t level)
{
    // A discarded base is passed over and counts as success, so cleaning the whole record still
    // works after some bases were closed.
    if (base->discarded)
        return 0;
    for (int32_t s = 0; base->supports && s < base->nbSupports; ++s) {
        if (base->supports[s].where != 1)
            continue;
        int32_t rc = cleanSupportTempFiles(base, s, level);
        if (rc)
            return rc;
    }
    return 0;
}

// Keeps the pointer without copying the table, so the table must stay valid while installed. Null
// brings back the do-nothing calls.
void JQ_SetBaseDbCalls(const JQ_BaseDbCalls* calls)
{
    gDbCalls = calls ? calls : &kNoDbCalls;
}

const unsigned char* JQ_GetDescTranslationTable()
{
    return JQF_CodedTextTable();
}

// Sets *translate to 0 when the marker is found in the first 259 bytes and to 1 otherwise, or when
// no marker is given. The spec stays the caller's to free.
int32_t JQ_TestDescMarker(JQF_FileSpec spec, const char* marker, int32_t* translate)
{
    *translate = 0;
    if (!marker || !*marker) {
        *translate = 1;
        return 0;
    }
    // The file layer opens lazily: a missing file is found here, not at the first read.
    JQF_File* file = JQF_Exists(&spec.fPath) ? JQF_Open(&spec, "rb") : nullptr;
    if (!file) {
        JQ_SetLastErrorText("Error %d, File %s, Line %d", 105, kMappingUnit, __LINE__);
        return 105;
    }
    char buffer[260] = {};
    // One byte less than the buffer is read, leaving room for the terminator even when n is 259.
    int32_t n = file->fOps->read(file, buffer, 259);
    if (n < 0) {
        JQF_ReleaseFile(file);
        JQ_SetLastErrorText("Error %d, File %s, Line %d", 106, kMappingUnit, __LINE__);
        return 106;
    }
    buffer[n] = '\0';
    JQF_ReleaseFile(file);
    // Only the file's text is raised to upper case, so the marker must be passed in upper case to
    // be found.
    for (char* p = buffer; *p; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    *translate = std::strstr(buffer, marker) ? 0 : 1;
    return 0;
}

int32_t JQ_OpenDescFile(const char* path, JQ_CommonRef** record, const char* discRoot, const char* appRoot)
{
    if (!record)
        return 1303;
    if (!JQ_StringInit(0)) {
        JQ_SetLastErrorText("JQ_StringInitialize");
        return 110;
    }
    // Declared right after JQ_StringInit succeeds, so every later exit, exceptions included, calls
    // JQ_StringExit once and releases the file if it is still open.
    struct Source
    {
        JQF_File* file = nullptr;
        ~Source()
        {
            if (file)
                JQF_ReleaseFile(file);
            JQ_StringExit();
        }
    } source;
    if (!path || !*path) {
        JQ_SetLastErrorText("descFile");
        return 105;
    }
    JQF_FileSpec spec{};
    JQF_MakeFileSpec(GetJQFileManager(), path, nullptr, 1, true, 0x4000, 1, &spec);
    int32_t translate = 0;
    int32_t rc = JQ_TestDescMarker(spec, kDescMarker, &translate);
    if (rc) {
        JQF_FreeFileSpec(&spec);
        return rc;
    }
    // Opened afresh, since the marker test used and released its own handle; parsing starts at the
    // beginning of the file.
    source.file = JQF_Open(&spec, "rb");
    JQF_FreeFileSpec(&spec);
    if (!source.file) {
        JQ_SetLastErrorText("Can t open descfile : %s", path);
        return 105;
    }
    if (translate)
        JQF_SetTranslationTable(source.file, JQ_GetDescTranslationTable());
    JQ_DescTree* tree = nullptr;
    // The parser may throw as well as return an error. The tree belongs to no record yet, so both
    // paths must free it here.
    try {
        rc = JqParse(source.file, &tree);
    } catch (...) {
        JQ_FreeDescTree(tree);
        throw;
    }
    if (rc) {
        JQ_FreeDescTree(tree);
        return rc;
    }
    // An earlier record is released only after the new file has parsed, so a missing or faulty
    // description leaves the caller's record as it was. *record must therefore be null or a valid
    // record on entry.
    if (*record) {
        JQ_FreeCommonRef(*record);
        std::free(*record);
        *record = nullptr;
    }
    *record = static_cast<JQ_CommonRef*>(std::calloc(1, sizeof(JQ_CommonRef)));
    if (!*record) {
        JQ_FreeDescTree(tree);
        JQ_SetLastErrorText("JQ_CommonRef");
        return 110;
    }
    if (discRoot)
        std::snprintf((*record)->discOverride, sizeof(*record)->discOverride, "%s", discRoot);
    if (appRoot)
        std::snprintf((*record)->appOverride, sizeof(*record)->appOverride, "%s", appRoot);
    (*record)->tree = tree;
    // The record now owns the tree. From here on an error returns with *record set, and the tree
    // is no longer freed separately.
    rc = CpCommon(tree, *record);
    JQF_ReleaseFile(source.file);
    // Cleared so that the destructor of Source does not release the file a second time.
    source.file = nullptr;
    if (rc)
        return rc;
    if ((rc = cleanAllBases(*record, 1)) != 0)
        return rc;
    if (JQ_OnlineAccess == 1 && (*record)->connect)
        JqHttpStartup();
    return 0;
}

int32_t JQ_CloseDescFile(JQ_CommonRef** record)
{
    if (!record || !*record)
        return 1303;
    JQ_CommonRef* r = *record;
    if (JQ_OnlineAccess == 1 && r->connect)
        JqHttpCleanup();
    // If cleaning fails, the function returns before freeing anything and *record stays set.
    int32_t rc = cleanAllBases(r, 1);
    if (rc)
        return rc;
    // Results are ignored on purpose of the loop: a base that was not opened answers 1306, which
    // must not stop the others from closing.
    for (int32_t i = 0; r->bases && i < r->bases->fCount; ++i)
        JQ_CloseBase(static_cast<JQ_BaseRef*>(r->bases->fEntries[i].fValue));
    JQ_FreeCommonRef(r);
    std::free(r);
    *record = nullptr;
    return 0;
}

int32_t JQ_OpenBase(JQ_CommonRef* record, const char* baseId, JQ_BaseRef** out)
{
    if (!record || !record->bases)
        return 1303;
    AssocEntry* e = baseId ? FindAssoc(record->bases, baseId) : nullptr;
    if (!e)
        return 1306;
    auto* base = static_cast<JQ_BaseRef*>(e->fValue);
    // Set before the open test, so the caller receives the base even when the answer is 1327,
    // already open.
    if (out)
        *out = base;
    if (base->openCount > 0)
        return 1327;
    int32_t rc = JQ_CleanBaseTempFiles(base, 2);
    if (rc)
        return rc;
    if ((rc = eachConnection(base, true)) != 0)
        return rc;
    // Counted as open before its databases are acquired, so that JQ_CloseBase, which refuses a
    // count of 0, accepts the base after a failed acquire.
    base->openCount += 1;
    if (!base->openDbs) {
        base->openDbs = NewAssoc(nullptr, 0);
        if (!base->openDbs)
            return 110;
    }
    // The last argument is 1 only for the final database acquired: with both present, hdgDb gets 0
    // and hdgDocDb gets 1; with hdgDb alone, it gets 1.
    if (base->hdgDb && (rc = gDbCalls->acquire(base, base->hdgDb, base->order, base->hdgDocDb ? 0 : 1)) != 0)
        return rc;
    if (base->hdgDocDb && (rc = gDbCalls->acquire(base, base->hdgDocDb, base->order, 1)) != 0)
        return rc;
    return 0;
}

int32_t JQ_CloseBase(JQ_BaseRef* base)
{
    if (!base || base->openCount == 0)
        return 1306;
    base->openCount = 0;
    int32_t rc;
    if ((rc = eachConnection(base, false)) != 0)
        return rc;
    // Queries are closed before the databases are released, and the openDbs table is freed only
    // after both calls.
    if ((rc = gDbCalls->closeQueries(base)) != 0)
        return rc;
    if ((rc = gDbCalls->releaseAll(base)) != 0)
        return rc;
    if (base->openDbs) {
        FreeAssoc(base->openDbs);
        base->openDbs = nullptr;
    }
    // Must come before JQ_DiscardBase, because the cleaning skips discarded bases.
    if ((rc = JQ_CleanBaseTempFiles(base, 2)) != 0)
        return rc;
    std::free(base->accessorText);
    base->accessorText = nullptr;
    JQ_DiscardBase(base);
    return 0;
}

// Answers 1 while the base is not discarded and 0 afterwards. Errors 1303 and 1306 come back
// through the same value, so test for 1 rather than for non-zero.
int32_t JQ_IsBaseCompiled(JQ_CommonRef* record, const char* baseId)
{
    if (!record || !record->bases)
        return 1303;
    AssocEntry* e = baseId ? FindAssoc(record->bases, baseId) : nullptr;
    if (!e)
        return 1306;
    return static_cast<JQ_BaseRef*>(e->fValue)->discarded ? 0 : 1;
}

// Answers null for a null base or an index outside 0 to dbIdCount - 1. The name remains the
// property of the base and goes with JQ_FreeBaseContent.
const char* JQ_GetBaseDbName(JQ_BaseRef* base, int32_t n)
{
    if (!base || !base->dbIds || n < 0 || n > base->dbIdCount - 1)
        return nullptr;
    return base->dbIds[n];
}
