// The common record: lookups by id and the release of everything it owns.
#include "base/containers/assoc.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/text/charfilter.h"
#include "document/description/darora.h"
#include "document/description/darora_error.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqhttpcalls.h"
#include "document/model/jqparse.h"
#include "search/engine/mirapi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A description is a file of the disc or the user's: its faults are errors the caller
// handles, never a stop of the program.
void daroraThrow(int32_t line)
{
    // The trace text goes in as an argument, so percent signs in it are not read as a format, and
    // at most 255 characters of it are kept.
    formatErrorMessage("%.255s", traceErrorText());
    ALocalError error;
    error.fFile = "darora";
    // The line field carries the DaRora error number, not a source line: daroraError(12, "x")
    // gives the text "DaRora Error no 12 in x" and fLine 12.
    error.fLine = line;
    throwError(error);
}

void daroraError(int32_t code, const char* step)
{
    traceSetErrorText("DaRora Error no %d in %s", code, step);
    daroraThrow(code);
}

// Empties the trace text first, so that a message left from an earlier error is not reported with
// this one; the number is 0.
void daroraRaise()
{
    traceSetErrorText("%s", "");
    daroraThrow(0);
}

namespace {

template <class T> void freeAndClear(T*& p)
{
    std::free(p);
    p = nullptr;
}

// Takes the caller's pointer by reference and clears it, so a second call does nothing. The values
// go before the table, since they are reached through its entries. A null freeValue leaves the
// values alone and frees only the table.
void freeTable(Assoc*& table, void (*freeValue)(void*))
{
    if (!table)
        return;
    for (int32_t i = 0; i < table->fCount; ++i)
        if (freeValue)
            freeValue(table->fEntries[i].fValue);
    FreeAssoc(table);
    table = nullptr;
}

void freeText(void* text)
{
    std::free(text);
}

void freePathSpec(void* spec)
{
    JQF_FreePathSpec(static_cast<JQF_PathSpec*>(spec));
    std::free(spec);
}

// Accepts null because freeForm and freeLex hand it optional fields directly. The spec must be a
// heap block of its own; for one embedded in another structure, call JQF_FreeFileSpec alone.
void freeFileSpec(void* spec)
{
    if (!spec)
        return;
    JQF_FreeFileSpec(static_cast<JQF_FileSpec*>(spec));
    std::free(spec);
}

void freeFilterRef(void* p)
{
    auto* f = static_cast<JQ_FilterRef*>(p);
    JQF_FreeFileSpec(&f->spec);
    if (f->filter)
        releaseFilter(f->filter);
    std::free(f);
}

void freeThes(void* p)
{
    auto* th = static_cast<JQ_ThesRef*>(p);
    JQF_FreeFileSpec(&th->file.spec);
    JQF_FreeFileSpec(&th->second);
    std::free(th);
}

// Releases what the three specs hold but not the structure itself, because freeDataRef passes
// elements of an array. freeLex, whose entry is a separate block, frees it afterwards.
void freeDbFile(JQ_DbFile* f)
{
    if (!f)
        return;
    JQF_FreeFileSpec(&f->data);
    JQF_FreeFileSpec(&f->catalog);
    JQF_FreeFileSpec(&f->catalog2);
}

void freeLex(void* p)
{
    auto* lex = static_cast<JQ_AbpRef*>(p);
    freeFileSpec(lex->fltkey);
    if (lex->abp) {
        JQF_FreeFileSpec(&lex->abp->spec);
        std::free(lex->abp);
    }
    if (lex->openCount > 0)
        JQ_ReleaseAbpFiles(lex);
    std::free(lex->engineBase);
    if (lex->hdg) {
        freeDbFile(lex->hdg);
        std::free(lex->hdg);
    }
    std::free(lex);
}

// The files array has one element per support, and its length is not stored here: count must be
// the nbSupports of the base that owns the entry.
void freeDataRef(void* p, int count)
{
    auto* d = static_cast<JQ_DataRef*>(p);
    for (int i = 0; d->files && i < count; ++i)
        freeDbFile(&d->files[i]);
    std::free(d->files);
    std::free(d->posit);
    std::free(d);
}

} // namespace

// Outside the unnamed namespace, unlike its neighbours. It serves as the value release for the
// indexes of both forms and bases, and expects a non-null pointer.
void JQ_FreeIndexRef(void* p)
{
    auto* idx = static_cast<JQ_IndexRef*>(p);
    for (int i = 0; idx->files && i < idx->count; ++i)
        JQF_FreeFileSpec(&idx->files[i].spec);
    std::free(idx->files);
    std::free(idx);
}

namespace {

void freeForm(void* p)
{
    auto* form = static_cast<JQ_FormRef*>(p);
    // freeThes reads its argument without a test, hence the check here; freeFileSpec below makes
    // its own.
    if (form->thes)
        freeThes(form->thes);
    freeFileSpec(form->stp);
    freeFileSpec(form->stpflt);
    freeFileSpec(form->keyflt);
    std::free(form->op);
    std::free(form->proxop);
    std::free(form->dateop);
    for (int i = 0; form->requests && i < form->nbReq; ++i) {
        JQ_ReqRef& r = form->requests[i];
        std::free(r.sep);
        std::free(r.hisep);
        std::free(r.lexsec);
        std::free(r.proxdef);
        std::free(r.indlist);
        std::free(r.dirlist);
    }
    std::free(form->requests);
    freeTable(form->indexes, JQ_FreeIndexRef);
    std::free(form);
}

} // namespace

// The buffer must hold at least 260 bytes; a longer path is cut to 259 characters. An unknown id
// returns 0 and leaves the buffer untouched, while a known id with no path returns 1 with an empty
// string.
int32_t JQ_GetPathText(JQ_CommonRef* record, const char* id, char* buffer)
{
    JQF_PathSpec* spec = JQ_FindPathSpec(record, id);
    if (!spec || !buffer)
        return 0;
    std::snprintf(buffer, 260, "%s", spec->fPath ? spec->fPath : "");
    return 1;
}

// The spec returned still belongs to the record's table: callers must not free it or keep it
// beyond JQ_FreeCommonRef.
JQF_PathSpec* JQ_FindPathSpec(JQ_CommonRef* record, const char* id)
{
    if (!record || !record->pathInfo || !record->pathInfo->paths || !id || !*id)
        return nullptr;
    AssocEntry* e = FindAssoc(record->pathInfo->paths, id);
    return e ? static_cast<JQF_PathSpec*>(e->fValue) : nullptr;
}

// Frees what the base holds but not the base itself, nor accessorText and openDbs, which
// JQ_FreeCommonRef handles. Each pointer is cleared once freed, so the function can run again on
// the same base.
void JQ_FreeBaseContent(JQ_BaseRef* base)
{
    if (!base)
        return;
    freeAndClear(base->hdgDb);
    freeAndClear(base->hdgDocDb);
    freeAndClear(base->serverMessage);
    for (int i = 0; base->dbIds && i < base->dbIdCount; ++i)
        std::free(base->dbIds[i]);
    freeAndClear(base->dbIds);
    base->dbIdCount = 0;
    if (base->dataBases) {
        // freeTable does not fit here, as its callback takes only the value and freeDataRef also
        // needs the number of supports.
        for (int32_t i = 0; i < base->dataBases->fCount; ++i)
            freeDataRef(base->dataBases->fEntries[i].fValue, base->nbSupports);
        FreeAssoc(base->dataBases);
        base->dataBases = nullptr;
    }
    freeTable(base->indexes, JQ_FreeIndexRef);
    freeTable(base->forms, freeForm);
    for (int i = 0; base->supports && i < base->nbSupports; ++i) {
        JqHttpConnection* c = base->supports[i].connection;
        if (!c)
            continue;
        // Offline, no connection was ever set up: none is touched.
        if (JQ_OnlineAccess == 1 && base->owner && base->owner->connect)
            JqHttpReset(c);
        // The connection block and its strings are freed online or offline; only the reset above
        // depends on the mode.
        std::free(c->server);
        std::free(c->script);
        std::free(c->user);
        std::free(c->password);
        std::free(c->proxy);
        std::free(c->credentials);
        std::free(c);
    }
    freeAndClear(base->supports);
}

// Empties the record but leaves its own block to the caller, as JQ_OpenDescFile and
// JQ_CloseDescFile do with std::free.
void JQ_FreeCommonRef(JQ_CommonRef* record)
{
    if (!record)
        return;
    JQF_FreePathSpec(&record->tmpFolder);
    freeTable(record->discCache, freeText);
    // Only the table is freed; its values are not released through it. The same holds for the
    // dataBases table of the resources below.
    freeTable(record->linkTable, nullptr);
    if (record->pathInfo) {
        freeTable(record->pathInfo->paths, freePathSpec);
        freeTable(record->pathInfo->subpaths, freeText);
        freeAndClear(record->pathInfo);
    }
    freeAndClear(record->extTable);
    if (JQ_ResInfo* r = record->resources) {
        freeTable(r->filters, freeFilterRef);
        freeTable(r->filterTables, freeFileSpec);
        freeTable(r->thesauri, freeThes);
        freeTable(r->stoplists, freeFileSpec);
        freeTable(r->lexicons, freeLex);
        freeTable(r->dataBases, nullptr);
        freeAndClear(record->resources);
    }
    if (record->bases) {
        for (int32_t i = 0; i < record->bases->fCount; ++i) {
            auto* base = static_cast<JQ_BaseRef*>(record->bases->fEntries[i].fValue);
            // This call reads base->owner->connect, so the owner must still be allocated while the
            // bases are released.
            JQ_FreeBaseContent(base);
            std::free(base->accessorText);
            if (base->openDbs)
                FreeAssoc(base->openDbs);
            std::free(base);
        }
        FreeAssoc(record->bases);
        record->bases = nullptr;
    }
    freeTable(record->userStrings, freeText);
    // The tree is freed last, after the tables; compiledTree is merely cleared, with no release of
    // its own.
    JQ_FreeDescTree(record->tree);
    record->tree = nullptr;
    record->compiledTree = nullptr;
}
