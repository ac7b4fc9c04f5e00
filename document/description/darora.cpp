// The description compiler: a parsed description tree becomes the common record.
#include "document/description/darora.h"

#include "base/containers/assoc.h"
#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "document/description/darora_error.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqhttpcalls.h"
#include "document/model/jqparse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

// Turns a parsed description tree into a JQ_CommonRef whose folders, files and cross references
// are resolved. CpCommon runs its stages in a fixed order, because later ones look up what earlier
// ones stored: paths, extension table, resources, then bases with their data files, indexes, forms
// and supports. Described files go through cpFile, which joins folder, subpath, name and extension
// and tells an absent disc apart from a fault. A base whose data files are on an absent disc is
// emptied but keeps its place in the table, so mountBase can compile it again into the same
// JQ_BaseRef.
int32_t JQ_LocalInstallation = 1;

namespace {

// Result of cpFile when the folder is mountable and not there now: the output spec is left
// untouched. Callers choose whether that is acceptable or a fault.
constexpr int32_t kUnavailable = 1329;
// Result of cpFile when the folder is mountable and present. The spec is complete, so this is a
// success that also tells the caller the file can go away with its disc.
constexpr int32_t kMountedPresent = 1330;

// Copied into a connection when its support is compiled; a later JQ_SetServerCredentials does not
// reach connections that exist already.
std::string gServerUser = "jq";
std::string gServerPassword;

// The file fields that every kind of described file has.
struct FileView
{
    // Points into the description tree, so what cpFile writes to the path entry is seen by later
    // compiles of other files in the same folder.
    JQ_DescPath* path;
    JQ_DescSubpath* subpath;
    const char* name;
    int32_t priority;
    int32_t nbcache;
    int32_t sizecache;
    int32_t iscrypt;
};

template <class T> FileView view(const T& f)
{
    return {f.path, f.subpath, f.name, f.priority, f.nbcache, f.sizecache, f.iscrypt};
}

// Gives zeroed memory, so a struct starts with null pointers and can be released half filled. A
// failed allocation raises, so callers don't test for null.
template <class T> T* alloc(const char* step, size_t count = 1)
{
    // A count of 0 still asks for one element: calloc may return null for a size of 0, and that
    // would be taken for a lack of memory.
    void* p = std::calloc(count ? count : 1, sizeof(T));
    if (!p)
        daroraError(110, step);
    return static_cast<T*>(p);
}

char* dup(const char* text, const char* step)
{
    // A null text stays null, so an absent attribute remains distinct from an empty one.
    if (!text)
        return nullptr;
    char* c = strdup(text);
    if (!c)
        daroraError(110, step);
    return c;
}

Assoc* newTable(const char* step)
{
    Assoc* t = NewAssoc(nullptr, 0);
    if (!t)
        daroraError(110, step);
    return t;
}

// Adds under the key; a value already there stays reachable through `old` for the
// caller to free.
void put(Assoc* table, const char* key, void* value, const char* step, void (*freeOld)(void*) = nullptr)
{
    AssocEntry* e = FindAssoc(table, key);
    if (e) {
        // Storing the pointer that is already there must not free it, or the table would keep a
        // dangling value.
        if (freeOld && e->fValue != value)
            freeOld(e->fValue);
        e->fValue = value;
        return;
    }
    if (!AddAssoc(table, key, value))
        daroraError(110, step);
}

// Gives null for a null table, a null key or an unknown key, so optional references can be looked
// up without tests before the call.
void* lookup(Assoc* table, const char* key)
{
    AssocEntry* e = table && key ? FindAssoc(table, key) : nullptr;
    return e ? e->fValue : nullptr;
}

// Row `slot` of the extension table, four bytes wide: slot 10 begins at byte 40. Null when the
// description gave no table or the slot is out of range, and setExtension then leaves the name as
// it is.
const char* extension(JQ_CommonRef* record, int32_t slot)
{
    if (!record->extTable || slot < 0 || slot >= kExtSlots)
        return nullptr;
    return record->extTable[slot];
}

void setExtension(JQ_CommonRef* record, JQF_PathSpec* spec, int32_t slot)
{
    const char* ext = extension(record, slot);
    if (ext && spec->fPath && JQF_ChangeExtension(ext, spec, false) != 0)
        daroraRaise();
}

// Resolves the folder through cpPath, then adds subpath, name and the extension of `slot`. Returns
// 0 or 1330 with `out` filled, 1329 for an absent disc, or another code when the folder can't be
// had; faults in building the names are raised.
int32_t cpFile(JQ_CommonRef* record, const FileView* desc, const char* name, JQF_FileSpec* out, int32_t slot)
{
    if (!desc)
        return 1325;
    if (!desc->path) {
        // daroraRaise carries no text of its own, so the file name is left as the pending error
        // text.
        JQ_SetLastErrorText("%s", name ? name : "");
        return 1325;
    }
    JQF_PathSpec local{nullptr, 0};
    int32_t rc = cpPath(record, desc->path, &local);
    if (rc) {
        JQF_FreePathSpec(&local);
        return rc;
    }
    int32_t result = 0;
    // cpPath returns 0 for a mountable entry even when its folder is missing, so success there
    // isn't enough and `valid` has to be read. The chain is followed because the mountable mark
    // may sit on a root further up.
    if (isMountableChain(record, desc->path)) {
        desc->path->mountable = 1;
        if (!desc->path->valid) {
            JQF_FreePathSpec(&local);
            return kUnavailable;
        }
        result = kMountedPresent;
    }
    JQF_PathSpec spec{nullptr, 0};
    if (desc->subpath) {
        JQF_PathSpec sub{nullptr, 0};
        rc = JQF_ConcatPathSpec(&local, desc->subpath->value, &sub);
        JQF_FreePathSpec(&local);
        // `local` takes over the memory of `sub` after its own was freed, so a single free further
        // down covers both the case with a subpath and the one without.
        local = sub;
        if (rc) {
            JQF_FreePathSpec(&local);
            daroraRaise();
        }
    }
    rc = JQF_ConcatPathSpec(&local, name, &spec);
    JQF_FreePathSpec(&local);
    if (rc) {
        JQF_FreePathSpec(&spec);
        daroraRaise();
    }
    setExtension(record, &spec, slot);
    // nbcache serves twice: a value above 0 turns caching on, and the value itself is passed as
    // the count.
    rc = JQF_FileSpecFromPath(GetJQFileManager(), &spec, static_cast<int16_t>(desc->priority),
                              desc->nbcache > 0, static_cast<uint32_t>(desc->sizecache),
                              static_cast<int16_t>(desc->nbcache), out);
    JQF_FreePathSpec(&spec);
    if (rc)
        daroraRaise();
    JQF_SetFileSpecFlag2(static_cast<int16_t>(desc->iscrypt != 0), out);
    return result;
}

int32_t cpFileSpec(JQ_CommonRef* record, const FileView& desc, JQF_FileSpec* out, int32_t slot)
{
    return cpFile(record, &desc, desc.name, out, slot);
}

// Results 0 and 1330 fill the numbers beside the spec, 1329 goes back with nothing filled, and
// other codes are raised here. Callers therefore have just these three results to tell apart.
int32_t cpFileInfo(JQ_CommonRef* record, const FileView& desc, JQ_FileInfo* out, int32_t nbdoc, int32_t prox,
                   int32_t dupFlag, int16_t poids)
{
    int32_t rc = cpFile(record, &desc, desc.name, &out->spec, 0);
    if (rc == 0 || rc == kMountedPresent) {
        out->nbdoc = nbdoc;
        out->prox = prox;
        out->dup = dupFlag;
        out->poids = poids;
        return rc;
    }
    if (rc == kUnavailable)
        return rc;
    daroraRaise();
}

int32_t cpIndexFileInfo(JQ_CommonRef* record, const JQ_DescIndexFile& f, JQ_FileInfo* out)
{
    return cpFileInfo(record, view(f), out, f.nbdoc, f.prox, f.dup, f.poids);
}

const JQ_DescFileRef* winVariant(const JQ_DescFilter* filter)
{
    return filter ? static_cast<const JQ_DescFileRef*>(lookup(filter->platforms, "win")) : nullptr;
}

// The id under which a described flt filter is declared.
const char* fltId(JQ_DescTree* tree, const JQ_DescFilter* filter)
{
    Assoc* flts = tree && tree->resource ? tree->resource->flts : nullptr;
    // The thesaurus holds a pointer to its filter and not the id, so the id is found by comparing
    // addresses. A separate filter object with equal contents does not match.
    for (int32_t i = 0; flts && i < flts->fCount; ++i)
        if (flts->fEntries[i].fValue == filter)
            return flts->fEntries[i].fKey;
    return nullptr;
}

int32_t compileThes(JQ_CommonRef* record, const JQ_DescThesFile& th, JQ_ThesRef* out)
{
    int32_t rc = cpFileInfo(record, view(th), &out->file, th.nbdoc, 0, 0, 0);
    if (rc == kUnavailable || rc == kMountedPresent)
        return rc;
    JQF_CopyFileSpec(&out->file.spec, &out->second);
    if (th.flt) {
        const char* id = fltId(record->tree, th.flt);
        // The compiled table is shared, not made again. CpResInfo enters an flt there only if it
        // has a "win" variant, so a thesaurus naming one without that variant raises 1302.
        auto* table = static_cast<JQF_FileSpec*>(id ? lookup(record->resources->filterTables, id) : nullptr);
        if (!table)
            daroraError(1302, "_cpThes");
        out->filterTable = table;
    }
    return rc;
}

// A filter table file compiled from the "win" variant of an flt entry (left empty
// without one).
void compileFlt(JQ_CommonRef* record, const JQ_DescFilter* flt, JQF_FileSpec** out, const char* step)
{
    if (!flt)
        return;
    *out = alloc<JQF_FileSpec>(step);
    // The spec is allocated before this test, so a non-null spec with no path means that the
    // filter was described but has no "win" variant. Results other than 0 are raised, which
    // includes a file in a mountable folder.
    if (const JQ_DescFileRef* win = winVariant(flt))
        if (cpFileSpec(record, view(*win), *out, 10) != 0)
            daroraRaise();
}

// Makes three specs from one description, differing in their extension. For an ordinary data base
// CpData passes slots 1, 2 and 3: the catalog is built with extension 1 and changed to 2, the data
// file is a copy set back to 1, and catalog2 is a copy set to 3. Without an extension table these
// names stay equal.
int32_t cpDbFile(JQ_CommonRef* record, const JQ_DescDataFile& f, JQ_DbFile* out, int32_t dataSlot,
                 int32_t catSlot, int32_t cat2Slot)
{
    out->nodb = f.nodb;
    // A file described as not existing gets no specs at all, and its folder is not looked at, so
    // it can't make the base unavailable.
    if (!f.exist) {
        out->exist = 0;
        return 0;
    }
    out->exist = 1;
    FileView desc = view(f);
    int32_t rc = cpFile(record, &desc, f.name, &out->catalog, dataSlot);
    if (rc == kUnavailable)
        return rc;
    if (rc != 0 && rc != kMountedPresent)
        daroraRaise();
    int32_t result = rc;
    setExtension(record, &out->catalog.fPath, catSlot);
    // realdb names a separate data file while nodb says there is none. The text goes to the trace
    // as well, and the error is raised as one the caller handles.
    if (f.realdb && f.nodb) {
        JQ_SetLastErrorText("'realdb' and 'nodb' are incompatibles ! : %s", f.realdb);
        traceSetErrorText("%s", JQ_LastErrorText);
        daroraThrow(1);
    }
    if (!f.nodb) {
        if (f.realdb) {
            // The real data file is in the same folder with the same cache settings; only its name
            // differs. With nodb this whole step is skipped and the data spec stays zeroed.
            rc = cpFile(record, &desc, f.realdb, &out->data, dataSlot);
            if (rc != 0 && rc != kMountedPresent)
                daroraRaise();
        } else {
            JQF_CopyFileSpec(&out->catalog, &out->data);
            setExtension(record, &out->data.fPath, dataSlot);
        }
    }
    JQF_CopyFileSpec(&out->catalog, &out->catalog2);
    setExtension(record, &out->catalog2.fPath, cat2Slot);
    out->compression = f.compression;
    out->medium = f.medium;
    out->access = f.access;
    out->adjust = f.adjust;
    out->tabcor = f.tabcor;
    out->clean = f.clean;
    // An id without a compiled filter gives null here, not an error.
    if (f.filter)
        out->filter = static_cast<JQ_FilterRef*>(lookup(record->resources->filters, f.filter));
    return result;
}

// ===================================================================== resources

void CpResInfo(JQ_CommonRef* record, JQ_DescResource* r, JQ_ResInfo* out)
{
    // The tables are filled in the order of their use: filter tables before the thesauri that
    // point to them, and filters before the lexicons.
    out->filters = newTable("CpResInfo");
    out->filterTables = newTable("CpResInfo");
    // Filters and filter tables: the variant of this platform only.
    auto compileVariants = [&](Assoc* from, auto makeSpec, int32_t slot) {
        for (int32_t i = 0; from && i < from->fCount; ++i) {
            // An entry without a "win" variant is left out of the compiled table, so a lookup of
            // its id gives null.
            const JQ_DescFileRef* win = winVariant(static_cast<JQ_DescFilter*>(from->fEntries[i].fValue));
            // makeSpec runs as an argument, so the new object is in its table before cpFileSpec
            // can raise. Only 0 is accepted: a filter in a mountable folder raises too.
            if (win && cpFileSpec(record, view(*win), makeSpec(from->fEntries[i].fKey), slot) != 0)
                daroraRaise();
        }
    };
    compileVariants(
        r ? r->filters : nullptr,
        [&](const char* id) {
            auto* ref = alloc<JQ_FilterRef>("cpFilter");
            put(out->filters, id, ref, "cpFilter");
            return &ref->spec;
        },
        11);
    compileVariants(
        r ? r->flts : nullptr,
        [&](const char* id) {
            auto* spec = alloc<JQF_FileSpec>("cpFlt");
            put(out->filterTables, id, spec, "cpFlt");
            return spec;
        },
        10);
    out->thesauri = newTable("CpResInfo");
    out->stoplists = newTable("CpResInfo");
    out->lexicons = newTable("CpResInfo");
    for (int32_t i = 0; r && r->thesauri && i < r->thesauri->fCount; ++i) {
        auto* th = static_cast<JQ_DescThesFile*>(r->thesauri->fEntries[i].fValue);
        auto* ref = alloc<JQ_ThesRef>("cpThes");
        put(out->thesauri, r->thesauri->fEntries[i].fKey, ref, "cpThes");
        int32_t rc = compileThes(record, *th, ref);
        // An absent disc is a fault for a thesaurus of the resources, while CpMapping accepts it
        // for the thesaurus of a form.
        if (rc != 0 && rc != kMountedPresent)
            daroraRaise();
    }
    for (int32_t i = 0; r && r->stoplists && i < r->stoplists->fCount; ++i) {
        auto* stp = static_cast<JQ_DescFileRef*>(r->stoplists->fEntries[i].fValue);
        auto* spec = alloc<JQF_FileSpec>("cpStp");
        int32_t rc = cpFileSpec(record, view(*stp), spec, 12);
        put(out->stoplists, r->stoplists->fEntries[i].fKey, spec, "cpStp");
        if (rc)
            daroraRaise();
    }
    for (int32_t i = 0; r && r->lexicons && i < r->lexicons->fCount; ++i) {
        auto* lex = static_cast<JQ_DescLex*>(r->lexicons->fEntries[i].fValue);
        auto* ref = alloc<JQ_AbpRef>("cpLex");
        put(out->lexicons, r->lexicons->fEntries[i].fKey, ref, "cpLex");
        int32_t rc = 0;
        if (lex->abp) {
            ref->abp = alloc<JQ_FileInfo>("_cpLex");
            rc = cpIndexFileInfo(record, *lex->abp, ref->abp);
        }
        if (rc == 0) {
            if (lex->filterkey)
                ref->filterkey = static_cast<JQ_FilterRef*>(lookup(out->filters, lex->filterkey));
            compileFlt(record, lex->fltkey, &ref->fltkey, "_cpLex");
            if (lex->hdg) {
                ref->hdg = alloc<JQ_DbFile>("_cpLex");
                // Heading files of a lexicon take extension slots 7, 8 and 9, apart from 1 to 3
                // for ordinary data bases and 4 to 6 for the heading data base in CpData.
                rc = cpDbFile(record, *lex->hdg, ref->hdg, 7, 8, 9);
            }
        }
        if (rc != 0 && rc != kUnavailable && rc != kMountedPresent)
            daroraRaise();
    }
}

// ===================================================================== bases

void cpIndex(JQ_CommonRef* record, JQ_BaseRef* base, const JQ_DescIdx* idx, JQ_IndexRef* out,
             uint8_t searched)
{
    out->base = base;
    out->type = idx->typeidx;
    // An index whose end tag never came holds only its first file.
    uint8_t count = idx->count < searched ? idx->count : searched;
    out->files = alloc<JQ_FileInfo>("cpIndex", count);
    out->count = count;
    for (int i = 0; i < count; ++i) {
        // An absent disc leaves this entry's spec zeroed and the loop goes on, unlike in CpData,
        // where it ends the compile of the base.
        int32_t rc = cpIndexFileInfo(record, idx->files[i], &out->files[i]);
        if (rc != 0 && rc != kUnavailable && rc != kMountedPresent)
            daroraRaise();
    }
}

// Compiles one data base, one file per support. On an absent disc it marks the base and returns
// 1329 at once, leaving the remaining files, `live` and `posit` unset; the base is going to be
// emptied anyway.
int32_t CpData(JQ_CommonRef* record, JQ_BaseRef* base, const char* id, const JQ_DescDb* db)
{
    auto* data = alloc<JQ_DataRef>("CpData");
    data->base = base;
    put(base->dataBases, id, data, "CpData");
    // Relies on CpBases having set hdgDb before the data bases are compiled; the match decides
    // which extension slots are used.
    bool heading = base->hdgDb && std::strcmp(base->hdgDb, id) == 0;
    // Sized by the supports, not by the files described: with 4 supports and 2 files, entries 2
    // and 3 stay zeroed and read as not existing.
    data->files = alloc<JQ_DbFile>("CpData", base->nbSupports);
    for (int i = 0; i < base->nbSupports && i < db->count; ++i) {
        int32_t rc = heading ? cpDbFile(record, db->files[i], &data->files[i], 4, 5, 6)
                             : cpDbFile(record, db->files[i], &data->files[i], 1, 2, 3);
        if (rc == kUnavailable) {
            base->mountableData = 1;
            base->unavailable = 1;
            return rc;
        }
        if (rc == kMountedPresent)
            base->mountableData = 1;
        else if (rc)
            daroraRaise();
    }
    data->live = db->live;
    data->posit = dup(db->posit, "CpData");
    return 0;
}

void cpReq(JQ_CommonRef* record, int16_t number, const JQ_DescRequest& q, JQ_ReqRef* out)
{
    out->number = number;
    out->bloc = q.bloc;
    out->thes = q.thes;
    out->prox = q.prox;
    out->date = q.date;
    out->minkey = q.minkey;
    out->norecup = q.norecup;
    out->noscore = q.noscore;
    out->poids = q.poids;
    out->nosearch = q.nosearch;
    out->opdef = static_cast<int8_t>(q.opdef);
    out->sep = dup(q.sep, "cpReq");
    out->hisep = dup(q.hisep, "cpReq");
    out->lexsec = dup(q.lexsec, "cpReq");
    out->proxdef = dup(q.proxdef, "cpReq");
    out->dirlist = dup(q.dirlist, "cpReq");
    out->indlist = dup(q.indlist, "cpReq");
    // The number is kept as text in the description. An absent text gives 0, and so does one that
    // doesn't begin with a number.
    out->indirect = q.indirect ? std::atoi(q.indirect) : 0;
    out->direct = q.direct ? std::atoi(q.direct) : 0;
    out->indirectPrefix = q.indirectPrefix;
    out->directPrefix = q.directPrefix;
    // Both lexicon references follow the same rule: a null or empty name means none, while a name
    // that isn't among the compiled lexicons raises 1311. The resources must therefore be compiled
    // before any base.
    for (auto [name, slot] : {std::pair{q.lexind, &out->lexind}, std::pair{q.lexdir, &out->lexdir}}) {
        if (!name || !*name)
            continue;
        *slot = static_cast<JQ_AbpRef*>(lookup(record->resources->lexicons, name));
        if (!*slot)
            daroraError(1311, "cpReq");
    }
}

void CpMapping(JQ_CommonRef* record, JQ_BaseRef* base, const char* id, const JQ_DescForm* form)
{
    auto* out = alloc<JQ_FormRef>("CpMapping");
    put(base->forms, id, out, "CpMapping");
    out->base = base;
    out->value = form->value;
    if (form->thes) {
        out->thes = alloc<JQ_ThesRef>("CpMapping");
        // The thesaurus is compiled for this form alone and is not entered in the resource table,
        // though its filter table still comes from there.
        int32_t rc = compileThes(record, *form->thes, out->thes);
        if (rc != 0 && rc != kUnavailable && rc != kMountedPresent)
            daroraRaise();
    }
    if (form->stp) {
        out->stp = alloc<JQF_FileSpec>("CpMapping");
        if (cpFileSpec(record, view(*form->stp), out->stp, 12) != 0)
            daroraRaise();
    }
    compileFlt(record, form->stpflt, &out->stpflt, "CpMapping");
    compileFlt(record, form->keyflt, &out->keyflt, "CpMapping");
    out->op = dup(form->op, "CpMapping");
    out->proxop = dup(form->proxop, "CpMapping");
    out->dateop = dup(form->dateop, "CpMapping");
    out->nbReq = form->nbReq;
    out->netlim = form->netlim;
    out->requests = alloc<JQ_ReqRef>("CpMapping", form->nbReq);
    // The request's number is its position, counted from 0.
    for (int i = 0; form->requests && i < form->nbReq; ++i)
        cpReq(record, static_cast<int16_t>(i), form->requests[i], &out->requests[i]);
    // A form without slots has a null `indexes`, not an empty table.
    if (form->slotCount) {
        out->slotCount = form->slotCount;
        out->indexes = newTable("CpIndexMap");
        for (int32_t i = 0; form->indexes && i < form->indexes->fCount; ++i) {
            auto* ref = alloc<JQ_IndexRef>("CpIndexMap");
            // When two entries share a key the later one wins, and the earlier index is freed with
            // its files. The new one is stored before cpIndex fills it, so the form already holds
            // it if that raises.
            put(out->indexes, form->indexes->fEntries[i].fKey, ref, "CpIndexMap", JQ_FreeIndexRef);
            cpIndex(record, base, static_cast<JQ_DescIdx*>(form->indexes->fEntries[i].fValue), ref,
                    base->nbSuppRech);
        }
    }
    out->indexFileCount = form->indexFileCount;
}

void cpSupports(JQ_CommonRef* record, JQ_BaseRef* base, const JQ_DescBase* desc)
{
    base->supports = alloc<JQ_SupportRef>("cpSupports", base->nbSupports);
    for (int i = 0; i < base->nbSupports; ++i) {
        const JQ_DescSupport& s = desc->supports[i];
        JQ_SupportRef& out = base->supports[i];
        out.firstdoc = s.firstdoc;
        out.end = s.end;
        out.where = s.where;
        out.order = s.order;
        if (s.reqfilter)
            out.reqfilter = static_cast<JQ_FilterRef*>(lookup(record->resources->filters, s.reqfilter));
        // No connection means a support read from files; its record ends here.
        if (!s.connection)
            continue;
        // A connection that cannot be made stops the compile instead of leaving a
        // support without its record.
        auto* c = alloc<JqHttpConnection>("cpSupports");
        out.connection = c;
        // Only the server address may hold variables. With "srv" set to "alpha", "%srv%/data"
        // becomes "alpha/data".
        const std::string server = JQ_ExpandTextVariables(s.connection->server);
        // The expansion turns null into "", so the original pointer is tested to keep an absent
        // server null.
        c->server = dup(s.connection->server ? server.c_str() : nullptr, "cpSupports");
        c->script = dup(s.connection->script, "cpSupports");
        c->user = dup(gServerUser.c_str(), "cpSupports");
        c->password = dup(gServerPassword.c_str(), "cpSupports");
    }
}

// Fills a new base or refills one already in the table. The fields are overwritten without
// freeing, so the contents of an existing base must have been released first, as mountBase does.
int32_t CpBases(JQ_CommonRef* record, const char* id, const JQ_DescBase* desc)
{
    auto* base = static_cast<JQ_BaseRef*>(lookup(record->bases, id));
    if (base) {
        // The object itself is kept, so pointers to the base held elsewhere stay good across a
        // remount.
        base->discarded = 0;
    } else {
        base = alloc<JQ_BaseRef>("CpBases");
        put(record->bases, id, base, "CpBases");
    }
    base->unavailable = 0;
    base->hdgDb = dup(desc->hdgDb, "CpBases");
    base->hdgDocDb = dup(desc->hdgDocDb, "CpBases");
    base->owner = record;
    // A longer id is cut to 99 characters here; the table key is the one to use for lookups.
    std::snprintf(base->name, sizeof base->name, "%s", id);
    base->nbSupports = desc->nbSupports;
    base->nbSuppRech = desc->nbSuppRech;
    base->order = desc->order;
    base->consOrder = desc->consOrder;
    base->docCount = -1;
    base->dbIds = alloc<char*>("CpBases", static_cast<size_t>(desc->dbNameCount));
    base->dbIdCount = desc->dbNameCount;
    for (int i = 0; i < desc->dbNameCount; ++i)
        base->dbIds[i] = dup(desc->dbNames[i], "CpBases");
    base->dataBases = newTable("CpBases");
    // Data bases come first because they decide whether the base can be used at all.
    for (int32_t i = 0; desc->dbs && i < desc->dbs->fCount; ++i) {
        int32_t rc = CpData(record, base, desc->dbs->fEntries[i].fKey,
                            static_cast<JQ_DescDb*>(desc->dbs->fEntries[i].fValue));
        // Not a failure: the result is 0 and `unavailable` tells the story. Indexes, forms and
        // supports are not compiled, and the caller must release what was made so far.
        if (rc == kUnavailable)
            return 0;
        if (rc)
            daroraRaise();
    }
    if (desc->indexes) {
        base->indexes = newTable("CpIndexBase");
        for (int32_t i = 0; i < desc->indexes->fCount; ++i) {
            auto* ref = alloc<JQ_IndexRef>("CpIndexBase");
            put(base->indexes, desc->indexes->fEntries[i].fKey, ref, "CpIndexBase");
            cpIndex(record, base, static_cast<JQ_DescIdx*>(desc->indexes->fEntries[i].fValue), ref,
                    desc->nbSuppRech);
        }
    }
    if (desc->forms) {
        base->forms = newTable("CpMapping");
        for (int32_t i = 0; i < desc->forms->fCount; ++i)
            CpMapping(record, base, desc->forms->fEntries[i].fKey,
                      static_cast<JQ_DescForm*>(desc->forms->fEntries[i].fValue));
    }
    if (desc->supports && desc->nbSupports)
        cpSupports(record, base, desc);
    return 0;
}

// Empties the bases that CpData marked, but leaves them in the table as discarded. Later lookups
// by id still find them, and CpBases clears the mark when it fills one again.
void releaseUnavailable(JQ_CommonRef* record)
{
    for (int32_t i = 0; record->bases && i < record->bases->fCount; ++i) {
        auto* base = static_cast<JQ_BaseRef*>(record->bases->fEntries[i].fValue);
        if (base->unavailable) {
            JQ_FreeBaseContent(base);
            base->discarded = 1;
        }
    }
}

} // namespace

namespace {

// Built at the first call, so a variable can be set even while other units are still initialising
// their globals.
std::map<std::string, std::string>& textVariables()
{
    static std::map<std::string, std::string> variables;
    return variables;
}

} // namespace

// Takes effect at the next expansion; server addresses already compiled into connections are not
// redone.
void JQ_SetTextVariable(const char* name, const char* value)
{
    if (!name)
        return;
    if (value)
        textVariables()[name] = value;
    else
        textVariables().erase(name);
}

std::string JQ_ExpandTextVariables(const char* text)
{
    std::string expanded = text ? text : "";
    // Names are taken in sorted order, each in one pass. With a = "%b%" and b = "x", "%a%" ends as
    // "x"; with b = "%a%" and a = "x", "%b%" ends as "%a%", since a's turn is over.
    for (const auto& [name, value] : textVariables()) {
        const std::string mark = "%" + name + "%";
        for (size_t at = expanded.find(mark); at != std::string::npos;
             at = expanded.find(mark, at + value.size()))
            expanded.replace(at, mark.size(), value);
    }
    return expanded;
}

void JQ_SetServerCredentials(const char* user, const char* password)
{
    gServerUser = user ? user : "";
    gServerPassword = password ? password : "";
}

// Expects a zeroed record, or one whose overrides and tree alone are set. When a folder isn't
// found the contents are released and the code returned; other faults are raised and leave the
// record as far as it got.
int32_t CpCommon(JQ_DescTree* tree, JQ_CommonRef* record)
{
    if (!tree || !record)
        daroraError(1301, "CpCommon");
    // Lives until the function returns, so paths, resources and bases share the same answers about
    // folders.
    JQ_CompileFolders folders;
    if (!record->tree)
        record->tree = tree;
    record->compiledTree = tree;
    record->connect = tree->connected;
    record->localInstallation = JQ_LocalInstallation;
    // Must exist before the paths are resolved: without this table, disc roots and settings values
    // found would not be remembered.
    record->discCache = NewAssoc(nullptr, 0);
    if (!record->discCache)
        daroraError(110, "CpCommon");
    if (tree->linkInfos)
        record->linkTable = newTable("CpCommon");
    record->pathInfo = alloc<JQ_PathInfo>("CpCommon");
    int32_t rc = CpPathInfo(record, tree->pathInfo, record->pathInfo);
    if (rc == JQF_ERRNOTFOUND) {
        JQ_FreeCommonRef(record);
        return rc;
    }
    if (rc)
        daroraRaise();
    if (tree->extTable) {
        record->extTable = static_cast<char(*)[4]>(std::calloc(kExtSlots, 4));
        if (!record->extTable)
            daroraError(110, "CpCommon");
        // Copied before the resources are compiled, because setExtension reads it from the record
        // for the first file.
        std::memcpy(record->extTable, tree->extTable->slots, kExtSlots * 4);
    }
    record->resources = alloc<JQ_ResInfo>("CpCommon");
    CpResInfo(record, tree->resource, record->resources);
    record->bases = newTable("CpCommon");
    for (int32_t i = 0; tree->bases && i < tree->bases->fCount; ++i) {
        rc = CpBases(record, tree->bases->fEntries[i].fKey,
                     static_cast<JQ_DescBase*>(tree->bases->fEntries[i].fValue));
        if (rc == JQF_ERRNOTFOUND) {
            JQ_FreeCommonRef(record);
            return rc;
        }
        if (rc)
            daroraRaise();
    }
    // Runs after the loop, when no further compile step refers to the bases being emptied.
    releaseUnavailable(record);
    if (tree->userStrings) {
        record->userStrings = newTable("CpUserStr");
        for (int32_t i = 0; i < tree->userStrings->fCount; ++i) {
            // Kept as written: "%name%" marks are not replaced at this point.
            char* text = dup(static_cast<const char*>(tree->userStrings->fEntries[i].fValue), "CpUserStr");
            put(record->userStrings, tree->userStrings->fEntries[i].fKey, text, "CpUserStr", std::free);
        }
    }
    JQF_CreateTmpPathSpec(&record->tmpFolder);
    return 0;
}

// Compiles one base again, for instance after its disc was put in. CpCommon must have filled the
// record before, since paths and resources are reused as they are.
int32_t mountBase(JQ_CommonRef* record, const char* baseId)
{
    JQ_DescTree* tree = record ? record->tree : nullptr;
    auto* desc = static_cast<JQ_DescBase*>(tree ? lookup(tree->bases, baseId) : nullptr);
    if (!desc)
        daroraError(1302, "mountBase");
    if (!record->bases || !record->resources || !record->pathInfo)
        daroraError(1301, "mountBase");
    auto* base = static_cast<JQ_BaseRef*>(lookup(record->bases, baseId));
    // The content of a base compiled before goes first: the compile below remakes it.
    if (base)
        JQ_FreeBaseContent(base);
    // A fresh set of answers, so folders that were missing in an earlier compile are asked about
    // again.
    JQ_CompileFolders folders;
    int32_t rc = CpBases(record, baseId, desc);
    base = static_cast<JQ_BaseRef*>(lookup(record->bases, baseId));
    if (!base)
        daroraError(1302, "mountBase");
    // The result is still 0 when the disc is absent, so a caller has to look at `discarded` to
    // know whether the base is usable.
    if (base->unavailable) {
        JQ_FreeBaseContent(base);
        base->discarded = 1;
    }
    return rc;
}

int32_t JQ_DiscardBase(JQ_BaseRef* base)
{
    // Bases that don't depend on a disc are kept, and the discarded mark stops a second release of
    // the same contents.
    if (base && base->mountableData && !base->discarded) {
        JQ_FreeBaseContent(base);
        base->discarded = 1;
    }
    return 0;
}

void JQ_DiscardMountableBases(JQ_CommonRef* record)
{
    for (int32_t i = 0; record && record->bases && i < record->bases->fCount; ++i)
        JQ_DiscardBase(static_cast<JQ_BaseRef*>(record->bases->fEntries[i].fValue));
}
