/*
 * Builds a JQ_DescTree from a tagged description file. JqParse first reads the leading entity
 * lines into a table of variables, then runs a table-driven parser that calls one handler for a
 * tag's start and end, and processContent for text. A start handler makes a record, enters it in a
 * table by name and marks it as current; the target it sets tells processContent where the text
 * goes. References are looked up at once, so what they name must come earlier in the file. Memory
 * belongs to the tree, while the parser and its variables are shared globals, so parses cannot
 * overlap.
 */
#include "document/model/jqparse.h"

#include "base/containers/assoc.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfile.h"
#include "base/text/parselib.h"
#include "document/description/mapping_desc.h"
#include "search/queries/parsfree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// pathinfoTagFun enters these names as the first paths of the description, so a path element can
// name one of them as its root.
const char* const kPathVariables[kPathVariableCount] = {
    "_APPLIPATH_",         "_APPPREFPATH_",        "_PREFPATH_",         "_TMPPATH_",
    "_LOCAL_APPDATAPATH_", "_COMMON_APPDATAPATH_", "_BUNDLE_APPLIPATH_", "_EXE_APPLIPATH_"};

// Indexed by extension slot, in the order of the extTagFun numbers in the tag table: extabp writes
// slot 0, exttabcor slot 13. Each slot holds three characters and the terminating zero.
const char kDefaultExtensions[kExtSlots][4] = {"abp", "fmt", "of7", "uf7", "hdg", "hd7", "uh7",
                                               "hdg", "hd7", "uh7", "flt", "rck", "stp", "cor"};

// Asked for the value of a header variable whose value is ASK. While it is null, a header with
// such a variable ends the parse with code 1006.
SgmVarCallbackFn SgmVarCallback = nullptr;

namespace {

// A tree may not hold more than this: far above any real description.
constexpr size_t kTreeBudget = 64u << 20;
// Limit on the distinct fields numbered in one form: numbers run from 0 to 99, and registerField
// answers 1301 for the next new name.
constexpr int kMaxSlots = 100;

// ===================================================================== helpers

// A description is a file of the disc or the user's: its faults are errors the caller
// handles, never a stop of the program.
[[noreturn]] void fail(int32_t code, const char* where)
{
    // The message is formatted once, then handed on as an argument of "%.255s", so that a percent
    // sign inside it is not read as a format and its length stays bounded.
    traceSetErrorText("JqParse Error no %d in %s", code, where);
    formatErrorMessage("%.255s", traceErrorText());
    ALocalError error;
    error.fFile = "jqparse";
    // The line field carries the error code, not a position in the source.
    error.fLine = code;
    throwError(error);
}

// The parser passes its user pointer through untyped; JqParse gives it the tree, so every handler
// gets its state from here.
JQ_DescTree* treeOf(void* user)
{
    return static_cast<JQ_DescTree*>(user);
}

// Gives a zero-filled block that the tree owns until JQ_FreeDescTree. It does not return null: a
// spent budget or failed allocation leaves through fail with 110, so callers use the result
// unchecked.
void* arenaAlloc(JQ_DescTree* t, size_t size, const char* where)
{
    // Each block costs its bookkeeping too, so that many small copies count.
    size += 32;
    // The size is compared with the whole budget first, so that the subtraction cannot wrap below
    // zero. With 60 MiB in use, a block of 5 MiB is refused, since 64 - 5 = 59 is less than 60.
    if (size > kTreeBudget || t->bytes > kTreeBudget - size)
        fail(110, where);
    // A request for nothing still takes one byte, because calloc may answer null for zero and that
    // would be read as out of memory. A linkinfo with nbbases 0 asks for such an empty array.
    void* block = std::calloc(1, size - 32 ? size - 32 : 1);
    if (!block)
        fail(110, where);
    // Growing the list can itself run out of memory. The block is not yet owned by the tree at
    // that point, so it is released here before the error is thrown.
    try {
        t->blocks.push_back(block);
    } catch (...) {
        std::free(block);
        fail(110, where);
    }
    // Counted only once the tree owns the block, so a failed request leaves the total as it was.
    t->bytes += size;
    return block;
}

// No constructor runs and none is undone later: the record starts as zero bytes and ends with a
// plain free. T must therefore be a plain type for which all zero is a proper start, with null
// pointers and zero counts.
template <class T> T* make(JQ_DescTree* t, const char* where, size_t count = 1)
{
    return static_cast<T*>(arenaAlloc(t, sizeof(T) * count, where));
}

// Null in gives null out, so an absent attribute can be passed straight through. The copy lasts as
// long as the tree, and it costs its length, the terminator and 32 bytes of the budget: "abc"
// counts for 36.
char* copy(JQ_DescTree* t, const char* text, const char* where)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text);
    char* c = static_cast<char*>(arenaAlloc(t, n + 1, where));
    std::memcpy(c, text, n + 1);
    return c;
}

// Tables are listed apart from the blocks because FreeAssoc has to release them, not free. They do
// not count in the tree's byte total.
Assoc* newTable(JQ_DescTree* t, const char* where)
{
    Assoc* table = NewAssoc(nullptr, 0);
    if (!table)
        fail(110, where);
    // As in arenaAlloc, a table that could not be listed is released here, since the tree would
    // not know of it.
    try {
        t->tables.push_back(table);
    } catch (...) {
        FreeAssoc(table);
        fail(110, where);
    }
    return table;
}

// A refused entry is reported as out of memory, 110, so a caller that returns from here can rely
// on the entry being there.
void add(Assoc* table, const char* key, void* value, const char* where)
{
    if (!AddAssoc(table, key, value))
        fail(110, where);
}

// A null table, a null key and an unknown name all give null. An entry whose value is null looks
// the same as a missing one, so tables that store plain numbers must be read through entryOf.
void* find(Assoc* table, const char* key)
{
    AssocEntry* e = table && key ? FindAssoc(table, key) : nullptr;
    return e ? e->fValue : nullptr;
}

// Lets a handler ask for a position beyond what the parser delivered and get null, the same answer
// as for an attribute without a value.
const char* arg(const char* const* values, int count, int i)
{
    return values && i < count ? values[i] : nullptr;
}

// Tells a value given in the tag from one that is absent or comes from outside the tag's line.
// Handlers fall back on inherited settings when this is false. An empty string can still count as
// written, which subdbTagFun uses to remove a filter.
bool written(const char* v)
{
    return v && !sgmlIsOutsideLine(v);
}

// Reads leading blanks, one sign and digits, and stops at the first other character: " -12x" gives
// -12, while null, "" and "x" give 0. Callers that must tell 0 from nothing test written or
// hasText first.
int32_t fieldNumber(const char* v)
{
    if (!v)
        return 0;
    while (*v == ' ' || *v == '\t')
        ++v;
    bool negative = *v == '-';
    if (*v == '-' || *v == '+')
        ++v;
    int64_t n = 0;
    while (*v >= '0' && *v <= '9') {
        n = n * 10 + (*v++ - '0');
        // Cutting after each digit keeps the 64-bit sum small however long the text is. The result
        // stays between -2147483647 and 2147483647, so the final negation and cast cannot
        // overflow.
        if (n > INT32_MAX)
            n = INT32_MAX; // cut, not wrapped
    }
    return static_cast<int32_t>(negative ? -n : n);
}

// Only the first character decides, so "Y" and "Yes" both give 1; null, an empty text and anything
// else give 0.
int32_t yes(const char* v)
{
    return v && *v && yesNoUpper(*v) == 'Y';
}

// The name reference: null and the parse stopped when the table or the name is missing.
void* lookupByName(Assoc* table, const char* name, const char* handler)
{
    // Code 1301 means that the table was not there, 1302 below that it lacks the name. Unlike
    // fail, this returns, so a caller has to test the result and leave its handler at once.
    if (!table) {
        JQ_SetLastErrorText("%s", handler);
        sgmlSetResult(1301);
        return nullptr;
    }
    void* value = find(table, name);
    if (!value) {
        JQ_SetLastErrorText("%s", handler);
        sgmlSetResult(1302);
    }
    return value;
}

// ===================================================================== records

JQ_DescBase* currentBase(JQ_DescTree* t, const char* where)
{
    // The current record is held untyped, so its kind is checked before the cast. An element of a
    // base met while another kind of record is current stops with 1301 instead of reading that
    // record as a base.
    if (t->currentKind != kRecBase || !t->current)
        fail(1301, where);
    return static_cast<JQ_DescBase*>(t->current);
}

// Path and subpath by lookup, for an attribute written; false when the parse stops.
bool lookupPath(JQ_DescTree* t, const char* v, JQ_DescPath** out, const char* where)
{
    // An attribute not written is a success that leaves *out alone. Callers put the inherited path
    // there beforehand and let a written one replace it.
    if (!written(v))
        return true;
    // Only a written name needs the path tables, so a description without pathinfo gets this far
    // as long as it names no path.
    if (!t->pathInfo)
        fail(1301, where);
    *out = static_cast<JQ_DescPath*>(lookupByName(t->pathInfo->paths, v, where));
    return *out != nullptr;
}

// Follows the same contract as lookupPath, with the table of subpaths: the caller's preset value
// stays unless a name is written, and false means that the handler must return.
bool lookupSubpath(JQ_DescTree* t, const char* v, JQ_DescSubpath** out, const char* where)
{
    if (!written(v))
        return true;
    if (!t->pathInfo)
        fail(1301, where);
    *out = static_cast<JQ_DescSubpath*>(lookupByName(t->pathInfo->subpaths, v, where));
    return *out != nullptr;
}

// Adds one path to the ordered array and to the table by name; path->name must be set before the
// call, because it is the key. The array is made anew with one more place each time, and the
// former one stays in the tree's memory until the end.
void appendPath(JQ_DescTree* t, JQ_DescPathInfo* info, JQ_DescPath* path, const char* where)
{
    // The count is a 16-bit number: one more than 65535 would wrap to 0 and lose the paths already
    // listed.
    if (info->pathCount == UINT16_MAX)
        fail(1301, where);
    auto** array = make<JQ_DescPath*>(t, where, info->pathCount + 1u);
    // The first path has no former array to copy from.
    if (info->pathCount)
        std::memcpy(array, info->pathArray, info->pathCount * sizeof(JQ_DescPath*));
    array[info->pathCount++] = path;
    info->pathArray = array;
    add(info->paths, path->name, path, where);
}

// ===================================================================== handlers: document, paths

void jqdescTagFun(void* u, int start, const char* const* v, int n)
{
    if (start)
        treeOf(u)->connected = yes(arg(v, n, 1));
    // Set between the root's start and end tags. JqParse looks at it after the parse: still 1
    // there means that the file ended before the root was closed.
    treeOf(u)->rootOpen = start ? 1 : 0;
}

// Creates both lookup tables before any path or subpath element needs them. At the end tag the
// target is cleared, so that text after it is dropped instead of going to the last path.
void pathinfoTagFun(void* u, int start, const char* const*, int)
{
    JQ_DescTree* t = treeOf(u);
    if (!start) {
        t->target = kTextNone;
        return;
    }
    auto* info = make<JQ_DescPathInfo>(t, "pathinfoTagFun");
    info->paths = newTable(t, "pathinfoTagFun");
    info->subpaths = newTable(t, "pathinfoTagFun");
    t->pathInfo = info;
    // The eight predefined names take places 0 to 7 of the path array and carry no value of their
    // own; the description's paths follow from place 8.
    for (const char* name : kPathVariables) {
        auto* path = make<JQ_DescPath>(t, "addJQPath");
        path->name = copy(t, name, "addJQPath");
        path->type = kPathSystem;
        appendPath(t, info, path, "addJQPath");
    }
}

// Attribute positions are those of aPath: id 0, type 1, key 2, root 3, tocreate 4, mountable 5.
// The element's text arrives later and becomes the path's value.
void pathTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    const char* id = arg(v, n, 0);
    if (!t->pathInfo || !id)
        fail(1301, "pathTagFun");
    auto* path = make<JQ_DescPath>(t, "pathTagFun");
    t->target = kTextPath;
    path->name = copy(t, id, "pathTagFun");
    appendPath(t, t->pathInfo, path, "pathTagFun");
    int32_t rootMountable = 0;
    if (written(arg(v, n, 3))) {
        path->root = copy(t, arg(v, n, 3), "pathTagFun");
        // The root is looked up by name among the paths entered so far, so it has to be a
        // predefined name or a path declared earlier. An unknown one ends the parse with 110.
        auto* root = static_cast<JQ_DescPath*>(find(t->pathInfo->paths, path->root));
        if (!root)
            fail(110, "pathTagFun");
        rootMountable = root->mountable;
    }
    if (written(arg(v, n, 2)))
        path->key = copy(t, arg(v, n, 2), "pathTagFun");
    path->tocreate = yes(arg(v, n, 4));
    // A mountable root makes everything below it mountable, whatever the attribute says; the
    // path's own value counts only under another root or without one. Since roots come first, the
    // property passes down a chain of paths.
    path->mountable = rootMountable ? 1 : yes(arg(v, n, 5));
    path->type = ParsPathType(arg(v, n, 1));
    // Set together with the kind: processContent checks both before it stores the text as this
    // path's value.
    t->current = path;
    t->currentKind = kRecPath;
}

// Keeps subpaths like paths, in an ordered array and in a table by name, but with no root or type.
// The text that follows becomes the value.
void subpathTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    const char* id = arg(v, n, 0);
    if (!t->pathInfo || !id)
        fail(1301, "subpathTagFun");
    JQ_DescPathInfo* info = t->pathInfo;
    auto* sub = make<JQ_DescSubpath>(t, "subpathTagFun");
    t->target = kTextSubpath;
    // Same bound as for paths: the 16-bit count must not wrap to 0.
    if (info->subpathCount == UINT16_MAX)
        fail(1301, "subpathTagFun");
    auto** array = make<JQ_DescSubpath*>(t, "subpathTagFun", info->subpathCount + 1u);
    if (info->subpathCount)
        std::memcpy(array, info->subpathArray, info->subpathCount * sizeof(JQ_DescSubpath*));
    array[info->subpathCount++] = sub;
    info->subpathArray = array;
    sub->name = copy(t, id, "subpathTagFun");
    add(info->subpaths, id, sub, "subpathTagFun");
    t->current = sub;
    t->currentKind = kRecSubpath;
}

// Starts from a full set of default extensions, so the ext elements inside need to name only the
// ones that differ.
void extinfoTagFun(void* u, int start, const char* const*, int)
{
    JQ_DescTree* t = treeOf(u);
    if (!start) {
        t->target = kTextNone;
        return;
    }
    auto* ext = make<JQ_DescExtTable>(t, "extinfoTagFun");
    std::memcpy(ext->slots, kDefaultExtensions, sizeof ext->slots);
    t->extTable = ext;
}

// The slot number itself is the text target: processContent takes any target from 0 to kExtSlots -
// 1 as an extension to overwrite. The other target codes must stay outside that range.
template <int Slot> void extTagFun(void* u, int start, const char* const*, int)
{
    if (start)
        treeOf(u)->target = Slot;
}

// ===================================================================== handlers: resources

void fileSettings(JQ_DescFileRef* f, const char* const* v, int n, int first)
{
    // Reads four attributes in a row, in the order of FILE_ATTRS. It does not ask whether they
    // were written, so values that come from the tag table's defaults are taken too; writtenOr is
    // the variant that inherits.
    f->priority = fieldNumber(arg(v, n, first));
    f->iscrypt = yes(arg(v, n, first + 1));
    f->nbcache = fieldNumber(arg(v, n, first + 2));
    f->sizecache = fieldNumber(arg(v, n, first + 3));
}

// Holds the file defaults that the filters, thesauri, stoplists and lexicons below it start from,
// and the five tables in which those are found by id. It needs pathinfo to have come first.
void resourceTagFun(void* u, int start, const char* const* v, int n)
{
    JQ_DescTree* t = treeOf(u);
    if (!start) {
        t->target = kTextNone;
        return;
    }
    if (!t->pathInfo)
        fail(1301, "resourceTagFun");
    auto* r = make<JQ_DescResource>(t, "resourceTagFun");
    t->resource = r;
    // A failed lookup has already set the parse's result, so the handler leaves with its tables
    // still null; the handlers that follow test for that.
    if (!lookupPath(t, arg(v, n, 4), &r->defaults.path, "resourceTagFun") ||
        !lookupSubpath(t, arg(v, n, 5), &r->defaults.subpath, "resourceTagFun"))
        return;
    fileSettings(&r->defaults, v, n, 0);
    r->filters = newTable(t, "resourceTagFun");
    r->flts = newTable(t, "resourceTagFun");
    r->thesauri = newTable(t, "resourceTagFun");
    r->stoplists = newTable(t, "resourceTagFun");
    r->lexicons = newTable(t, "resourceTagFun");
}

// Serves both the filter and the flt element. They differ in the table, the text target, the item
// kind and the name shown in errors, but share one record type.
void filterEntry(void* u, int start, const char* const* v, int n, bool flt)
{
    if (!start)
        return;
    const char* where = flt ? "fltTagFun" : "filterTagFun";
    JQ_DescTree* t = treeOf(u);
    const char* id = arg(v, n, 0);
    JQ_DescResource* r = t->resource;
    if (!id || !t->pathInfo || !r || !(flt ? r->flts : r->filters))
        fail(1301, where);
    auto* f = make<JQ_DescFilter>(t, where);
    t->target = flt ? kTextFlt : kTextFilter;
    // Path, subpath and cache settings come from the resource; the name is cleared, because the
    // file names are given by the platform elements inside.
    f->file = r->defaults;
    f->file.name = nullptr;
    if (!lookupPath(t, arg(v, n, 1), &f->file.path, where) ||
        !lookupSubpath(t, arg(v, n, 2), &f->file.subpath, where))
        return;
    f->platforms = newTable(t, where);
    add(flt ? r->flts : r->filters, id, f, where);
    // The platform elements that follow find their filter through this pair, so they must be
    // nested after it and before another item of the resource begins.
    r->current = f;
    r->currentKind = flt ? kItemFlt : kItemFilter;
}

void filterTagFun(void* u, int start, const char* const* v, int n)
{
    filterEntry(u, start, v, n, false);
}

void fltTagFun(void* u, int start, const char* const* v, int n)
{
    filterEntry(u, start, v, n, true);
}

// Adds one file per platform to the filter. No text target is set here: the one set by the
// enclosing filter or flt still holds, and processContent writes the name into f->current.
void platformTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    const char* plat = arg(v, n, 0);
    JQ_DescResource* r = t->resource;
    if (!plat || !r || (r->currentKind != kItemFilter && r->currentKind != kItemFlt) || !r->current)
        fail(1301, "platformTagFun");
    auto* f = static_cast<JQ_DescFilter*>(r->current);
    // Starts as a copy of the filter's own file, so a platform needs to write only the path or
    // subpath in which it differs.
    auto* variant = make<JQ_DescFileRef>(t, "platformTagFun");
    *variant = f->file;
    variant->name = nullptr;
    add(f->platforms, plat, variant, "platformTagFun");
    // From here on the filter has a file to receive text; before its first platform, text in a
    // filter has nowhere to go and is refused.
    f->current = variant;
    if (!lookupPath(t, arg(v, n, 1), &variant->path, "platformTagFun"))
        return;
    lookupSubpath(t, arg(v, n, 2), &variant->subpath, "platformTagFun");
}

// Priority, iscrypt, nbcache, sizecache: each written, else the given file's.
void writtenOr(JQ_DescFileRef* out, const JQ_DescFileRef& from, const char* const* v, int n, int first)
{
    // A value counts as written even when it is 0 or N, so a tag can switch off what it would
    // inherit. Example: from nbcache 4, a written "0" gives 0 and an absent attribute gives 4.
    const char* p = arg(v, n, first);
    const char* c = arg(v, n, first + 1);
    const char* nb = arg(v, n, first + 2);
    const char* sz = arg(v, n, first + 3);
    out->priority = written(p) ? fieldNumber(p) : from.priority;
    out->iscrypt = written(c) ? yes(c) : from.iscrypt;
    out->nbcache = written(nb) ? fieldNumber(nb) : from.nbcache;
    out->sizecache = written(sz) ? fieldNumber(sz) : from.sizecache;
}

// Positions follow aThes: id 0, nbdoc 1, flt 2, the four file settings from 3, path 7, subpath 8.
// Settings not written come from the resource.
void thesTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    const char* id = arg(v, n, 0);
    JQ_DescResource* r = t->resource;
    if (!id || !r || !r->thesauri)
        fail(1301, "thesTagFun");
    auto* th = make<JQ_DescThesFile>(t, "thesTagFun");
    t->target = kTextThes;
    add(r->thesauri, id, th, "thesTagFun");
    r->current = th;
    r->currentKind = kItemThes;
    th->nbdoc = fieldNumber(arg(v, n, 1));
    if (written(arg(v, n, 2))) {
        // The filter is kept as a pointer to the record, so the flt element must precede the
        // thesaurus in the resource.
        th->flt = static_cast<JQ_DescFilter*>(lookupByName(r->flts, arg(v, n, 2), "thesTagFun"));
        if (!th->flt)
            return;
    }
    // The settings are worked out in a temporary file record and copied over, because writtenOr
    // fills a JQ_DescFileRef and the thesaurus record is of another type. The index and heading
    // files of a lexicon do the same.
    JQ_DescFileRef f{};
    writtenOr(&f, r->defaults, v, n, 3);
    th->priority = f.priority;
    th->iscrypt = f.iscrypt;
    th->nbcache = f.nbcache;
    th->sizecache = f.sizecache;
    th->path = r->defaults.path;
    th->subpath = r->defaults.subpath;
    if (!lookupPath(t, arg(v, n, 7), &th->path, "thesTagFun"))
        return;
    lookupSubpath(t, arg(v, n, 8), &th->subpath, "thesTagFun");
}

// The stoplist is a plain file record: path, subpath and settings come from the resource first,
// then whatever the tag writes replaces them. Its text becomes the file name.
void stpTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    const char* id = arg(v, n, 0);
    JQ_DescResource* r = t->resource;
    if (!id || !r || !r->stoplists)
        fail(1301, "stpTagFun");
    auto* f = make<JQ_DescFileRef>(t, "stpTagFun");
    t->target = kTextStp;
    r->current = f;
    r->currentKind = kItemStp;
    f->path = r->defaults.path;
    f->subpath = r->defaults.subpath;
    writtenOr(f, r->defaults, v, n, 1);
    add(r->stoplists, id, f, "stpTagFun");
    if (!lookupPath(t, arg(v, n, 5), &f->path, "stpTagFun"))
        return;
    lookupSubpath(t, arg(v, n, 6), &f->subpath, "stpTagFun");
}

// Sets up the lexicon that lexabp and lexhdg then complete. Its own file record holds no name from
// here; it serves as the layer of defaults for those two elements.
void lexTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    const char* id = arg(v, n, 0);
    JQ_DescResource* r = t->resource;
    if (!id || !r || !r->lexicons)
        fail(1301, "lexTagFun");
    auto* lex = make<JQ_DescLex>(t, "lexTagFun");
    add(r->lexicons, id, lex, "lexTagFun");
    r->current = lex;
    r->currentKind = kItemLex;
    lex->file.path = r->defaults.path;
    lex->file.subpath = r->defaults.subpath;
    writtenOr(&lex->file, r->defaults, v, n, 1);
    if (!lookupPath(t, arg(v, n, 5), &lex->file.path, "lexTagFun") ||
        !lookupSubpath(t, arg(v, n, 6), &lex->file.subpath, "lexTagFun"))
        return;
    if (written(arg(v, n, 7))) {
        // The filter is looked up for its entry, not its value, because the lexicon keeps the key
        // text. The flt below is kept as a pointer to its record instead, and the two names are
        // searched in different tables.
        AssocEntry* e = r->filters ? FindAssoc(r->filters, arg(v, n, 7)) : nullptr;
        if (!e)
            fail(1301, "lexTagFun");
        lex->filterkey = copy(t, e->fKey, "lexTagFun");
    }
    if (written(arg(v, n, 8)))
        lex->fltkey = static_cast<JQ_DescFilter*>(lookupByName(r->flts, arg(v, n, 8), "lexTagFun"));
}

// Returns the lexicon opened last, and refuses when another item of the resource has become
// current since then.
JQ_DescLex* currentLex(JQ_DescTree* t, const char* where)
{
    if (!t->resource || t->resource->currentKind != kItemLex || !t->resource->current)
        fail(1301, where);
    return static_cast<JQ_DescLex*>(t->resource->current);
}

// Describes the lexicon's index file. Settings pass down two steps: what this tag writes, else the
// lexicon's, which were themselves written there or taken from the resource. With nbcache 4 on the
// resource only, the index file gets 4.
void lexabpTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    JQ_DescLex* lex = currentLex(t, "lexabpTagFun");
    t->target = kTextLexAbp;
    auto* abp = make<JQ_DescIndexFile>(t, "lexabpTagFun");
    lex->abp = abp;
    abp->prox = ParsProximity(arg(v, n, 0));
    abp->dup = yes(arg(v, n, 1));
    abp->nbdoc = fieldNumber(arg(v, n, 2));
    JQ_DescFileRef f{};
    writtenOr(&f, lex->file, v, n, 3);
    abp->priority = f.priority;
    abp->iscrypt = f.iscrypt;
    abp->nbcache = f.nbcache;
    abp->sizecache = f.sizecache;
    // The inherited places go in first; the lookups below replace them only for attributes written
    // in this tag.
    abp->path = lex->file.path;
    abp->subpath = lex->file.subpath;
    if (!lookupPath(t, arg(v, n, 7), &abp->path, "lexabpTagFun"))
        return;
    lookupSubpath(t, arg(v, n, 8), &abp->subpath, "lexabpTagFun");
}

// Describes the lexicon's heading file, inheriting from the lexicon as lexabpTagFun does.
// Positions follow aLexhdg, where the file settings start at 4.
void lexhdgTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    JQ_DescLex* lex = currentLex(t, "lexhdgTagFun");
    t->target = kTextLexHdg;
    auto* hdg = make<JQ_DescDataFile>(t, "lexhdgTagFun");
    lex->hdg = hdg;
    hdg->exist = 1;
    hdg->compression = ParsCompression(arg(v, n, 0));
    hdg->medium = ParsFormat(arg(v, n, 1));
    if (written(arg(v, n, 2))) {
        // Keeps the filter by its key in the resource's filter table, so the filter must have been
        // declared earlier; an unknown name ends the parse with 1301.
        AssocEntry* e = t->resource->filters ? FindAssoc(t->resource->filters, arg(v, n, 2)) : nullptr;
        if (!e)
            fail(1301, "lexhdgTagFun");
        hdg->filter = copy(t, e->fKey, "lexhdgTagFun");
    }
    hdg->adjust = static_cast<int16_t>(fieldNumber(arg(v, n, 3)));
    JQ_DescFileRef f{};
    writtenOr(&f, lex->file, v, n, 4);
    hdg->priority = f.priority;
    hdg->iscrypt = f.iscrypt;
    hdg->nbcache = f.nbcache;
    hdg->sizecache = f.sizecache;
    hdg->path = lex->file.path;
    hdg->subpath = lex->file.subpath;
    if (!lookupPath(t, arg(v, n, 8), &hdg->path, "lexhdgTagFun"))
        return;
    lookupSubpath(t, arg(v, n, 9), &hdg->subpath, "lexhdgTagFun");
}

// Checks that the element has its id and keeps nothing of it.
void userdataTagFun(void*, int start, const char* const* v, int n)
{
    if (start && !arg(v, n, 0))
        fail(1301, "userdataTagFun");
}

// Accepts the element without keeping anything; the entry in the tag table needs a handler to
// point to.
void thesabpTagFun(void*, int, const char* const*, int) {}

// ===================================================================== handlers: message texts

void userstrTagFun(void* u, int start, const char* const*, int)
{
    // The table is made at the start tag, so str elements have to be nested inside; strTagFun
    // refuses one that comes before it.
    JQ_DescTree* t = treeOf(u);
    if (start)
        t->userStrings = newTable(t, "userstrTagFun");
    else
        t->target = kTextNone;
}

void strTagFun(void* u, int start, const char* const* v, int n)
{
    JQ_DescTree* t = treeOf(u);
    // Clearing both the key and the target at the end tag keeps later text from being filed under
    // this string.
    if (!start) {
        t->currentKey = nullptr;
        t->target = kTextNone;
        return;
    }
    if (!arg(v, n, 0) || !t->userStrings)
        fail(1301, "strTagFun");
    t->target = kTextStr;
    // The key has to be copied because it is needed later, when processContent receives the text
    // and makes the entry.
    t->currentKey = copy(t, arg(v, n, 0), "strTagFun");
}

// ===================================================================== handlers: links

void commonTagFun(void* u, int start, const char* const*, int)
{
    // Creates the table of bases as well as that of links, so this element must come before the
    // first base, which stops with 1301 otherwise.
    JQ_DescTree* t = treeOf(u);
    if (!start) {
        t->target = kTextNone;
        return;
    }
    t->linkInfos = newTable(t, "commonTagFun");
    // Bases already declared are kept if the element occurs again, whereas the links start with a
    // new table.
    if (!t->bases)
        t->bases = newTable(t, "commonTagFun");
}

void linkinfoTagFun(void* u, int start, const char* const* v, int n)
{
    // The id, the number of bases and the number of document bits are required. One record
    // describes two files, bits and abp, and the settings written here serve both.
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    const char* id = arg(v, n, 0);
    if (!id || !arg(v, n, 1) || !arg(v, n, 2))
        fail(1301, "linkinfoTagFun");
    if (!t->linkInfos)
        t->linkInfos = newTable(t, "linkinfoTagFun");
    auto* link = make<JQ_DescLinkInfo>(t, "linkinfoTagFun");
    add(t->linkInfos, id, link, "linkinfoTagFun");
    t->current = link;
    t->currentKind = kRecLinkInfo;
    link->nbbases = static_cast<uint16_t>(fieldNumber(arg(v, n, 1)));
    link->nbbitsDoc = static_cast<uint16_t>(fieldNumber(arg(v, n, 2)));
    link->nbBitsInfo = static_cast<uint16_t>(fieldNumber(arg(v, n, 3)));
    // The array is sized once from nbbases and starts with null names. linkbase elements fill it
    // by number, and places not filled stay null.
    link->slots = make<JQ_DescLinkSlot>(t, "linkinfoTagFun", link->nbbases);
    // The four values read for the bits file are repeated for the abp file. linkabp and linkbits
    // later change only the ones they write, each in its own file.
    fileSettings(&link->bits, v, n, 4);
    link->abp.priority = link->bits.priority;
    link->abp.iscrypt = link->bits.iscrypt;
    link->abp.nbcache = link->bits.nbcache;
    link->abp.sizecache = link->bits.sizecache;
    if (!lookupPath(t, arg(v, n, 8), &link->bits.path, "linkinfoTagFun") ||
        !lookupSubpath(t, arg(v, n, 9), &link->bits.subpath, "linkinfoTagFun"))
        return;
    // Copied after the lookups, so that the abp file gets the resolved path and subpath.
    link->abp.path = link->bits.path;
    link->abp.subpath = link->bits.subpath;
}

// Gives the three elements nested in a linkinfo their record; any other current kind is refused
// before the cast.
JQ_DescLinkInfo* currentLink(JQ_DescTree* t, const char* where)
{
    if (t->currentKind != kRecLinkInfo || !t->current)
        fail(1301, where);
    return static_cast<JQ_DescLinkInfo*>(t->current);
}

// Cache settings and path only where written.
bool onlyWritten(JQ_DescTree* t, const char* const* v, int n, int first, int32_t* priority, int32_t* iscrypt,
                 int32_t* nbcache, int32_t* sizecache, JQ_DescPath** path, JQ_DescSubpath** subpath,
                 const char* where)
{
    // Unlike writtenOr, which picks between two records, this changes fields that already hold
    // their inherited values and leaves alone what the tag does not write. False means that a
    // lookup stopped the parse.
    if (written(arg(v, n, first)))
        *priority = fieldNumber(arg(v, n, first));
    if (written(arg(v, n, first + 1)))
        *iscrypt = yes(arg(v, n, first + 1));
    if (written(arg(v, n, first + 2)))
        *nbcache = fieldNumber(arg(v, n, first + 2));
    if (written(arg(v, n, first + 3)))
        *sizecache = fieldNumber(arg(v, n, first + 3));
    return lookupPath(t, arg(v, n, first + 4), path, where) &&
           lookupSubpath(t, arg(v, n, first + 5), subpath, where);
}

void linkabpTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    JQ_DescLinkInfo* link = currentLink(t, "linkabpTagFun");
    t->target = kTextLinkAbp;
    JQ_DescIndexFile& f = link->abp;
    // prox, dup and nbdoc are taken even when not written, because the linkinfo has no such values
    // to inherit. The cache settings and the places already hold the linkinfo's, so they change
    // only where written.
    f.prox = ParsProximity(arg(v, n, 0));
    f.dup = yes(arg(v, n, 1));
    f.nbdoc = fieldNumber(arg(v, n, 2));
    onlyWritten(t, v, n, 3, &f.priority, &f.iscrypt, &f.nbcache, &f.sizecache, &f.path, &f.subpath,
                "linkabpTagFun");
}

void linkbitsTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    JQ_DescLinkInfo* link = currentLink(t, "linkbitsTagFun");
    t->target = kTextLinkBits;
    // The file already holds what linkinfo gave it, so this element overrides parts of it and its
    // text supplies the name.
    JQ_DescFileRef& f = link->bits;
    onlyWritten(t, v, n, 0, &f.priority, &f.iscrypt, &f.nbcache, &f.sizecache, &f.path, &f.subpath,
                "linkbitsTagFun");
}

void linkbaseTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    const char* base = arg(v, n, 0);
    const char* num = arg(v, n, 1);
    if (!base || !num)
        fail(1301, "linkbaseTagFun");
    JQ_DescLinkInfo* link = currentLink(t, "linkbaseTagFun");
    // The number is an index into the array sized by linkinfo: with nbbases 3, only 0 to 2 are
    // accepted.
    int32_t slot = fieldNumber(num);
    if (slot < 0 || slot >= link->nbbases)
        fail(1301, "linkbaseTagFun");
    // Only the name is kept and nothing is looked up, so the link can name a base that is declared
    // later in the file.
    link->slots[slot].base = copy(t, base, "linkbaseTagFun");
}

// ===================================================================== handlers: bases

void baseTagFun(void* u, int start, const char* const* v, int n)
{
    // Opens a base and the context record that its nested elements use to pass settings to one
    // another. Data, index, mapping and support elements find the base through the tree's current
    // record, which stays set after the end tag.
    JQ_DescTree* t = treeOf(u);
    if (!start) {
        t->target = kTextNone;
        return;
    }
    const char* id = arg(v, n, 0);
    if (!id || !t->bases)
        fail(1301, "baseTagFun");
    auto* b = make<JQ_DescBase>(t, "baseTagFun");
    add(t->bases, id, b, "baseTagFun");
    b->nbSupports = static_cast<uint8_t>(fieldNumber(arg(v, n, 1)));
    // Without a written value all supports are searched. With nbSupports 3, an absent nbSuppRech
    // gives 3, a written 2 gives 2, and a written 5 is cut to 3 below.
    b->nbSuppRech = written(arg(v, n, 2)) ? static_cast<uint8_t>(fieldNumber(arg(v, n, 2))) : b->nbSupports;
    // More searched supports than supports would reach past the files of each support.
    if (b->nbSuppRech > b->nbSupports)
        b->nbSuppRech = b->nbSupports;
    b->supports = make<JQ_DescSupport>(t, "baseTagFun", b->nbSupports);
    // Filling with 0xFF bytes gives every signed number in the records the value -1, which marks
    // it as not set. The two pointers must then be put back to null one by one, since 0xFF bytes
    // are not a null pointer.
    std::memset(b->supports, 0xFF, sizeof(JQ_DescSupport) * b->nbSupports);
    for (int i = 0; i < b->nbSupports; ++i) {
        b->supports[i].connection = nullptr;
        b->supports[i].reqfilter = nullptr;
    }
    b->order = static_cast<int16_t>(ParsOrder(arg(v, n, 3)));
    b->clean = ParsClean(arg(v, n, 5));
    // The second order follows the first unless it is written; order is therefore read before it.
    b->consOrder = written(arg(v, n, 4)) ? static_cast<int16_t>(ParsOrder(arg(v, n, 4))) : b->order;
    b->context = make<JQ_DescBaseContext>(t, "baseTagFun");
    t->current = b;
    t->currentKind = kRecBase;
}

// Puts its settings in the base's context for the elements nested in it and takes them away at its
// end tag. A data or index element outside it finds zeros and null places there.
void generalTagFun(void* u, int start, const char* const* v, int n)
{
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "generalTagFun");
    JQ_DescBaseContext* c = b->context;
    if (!start) {
        t->target = kTextNone;
        c->path = nullptr;
        c->subpath = nullptr;
        c->priority = c->nbcache = c->sizecache = c->iscrypt = 0;
        return;
    }
    // Read without asking whether they are written, so the defaults of the tag table apply at this
    // level; from here down, absent attributes inherit instead.
    c->priority = fieldNumber(arg(v, n, 0));
    c->iscrypt = yes(arg(v, n, 1));
    c->nbcache = fieldNumber(arg(v, n, 2));
    c->sizecache = fieldNumber(arg(v, n, 3));
    if (!lookupPath(t, arg(v, n, 4), &c->path, "generalTagFun"))
        return;
    lookupSubpath(t, arg(v, n, 5), &c->subpath, "generalTagFun");
}

// The support's file of a data base or an index takes the values a support tag wrote; the
// absent ones (negative, or -1 for the file count and the encryption) leave its own.
template <class Table> void mergeSupportFile(AssocEntry* entry, void* values)
{
    auto* table = static_cast<Table*>(entry->fValue);
    const auto& w = *static_cast<const ParsSupportValues*>(values);
    // This runs over every entry of a table, so an entry without a file for this support is passed
    // over, not refused. An entry with one file can take values for support 0 only.
    if (!table || w.support < 0 || w.support >= table->count)
        return;
    auto& f = table->files[w.support];
    if (w.path)
        f.path = w.path;
    if (w.priority >= 0)
        f.priority = w.priority;
    if (w.nbcache != -1)
        f.nbcache = w.nbcache;
    if (w.sizecache >= 0)
        f.sizecache = w.sizecache;
    if (w.iscrypt != -1)
        f.iscrypt = w.iscrypt;
}

} // namespace

// Callback for ForEachAssoc over a base's table of data bases. The entry's value is cast without a
// check, so the function must not be run over the index table, whose records are of another type.
void ParsMergeSupport(AssocEntry* entry, void* values)
{
    mergeSupportFile<JQ_DescDb>(entry, values);
}

// The same callback for a base's index table, whose values are JQ_DescIdx records.
void ParsMergeSupportEntry(AssocEntry* entry, void* values)
{
    mergeSupportFile<JQ_DescIdx>(entry, values);
}

namespace {

void supportTagFun(void* u, int start, const char* const* v, int n)
{
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "supportTagFun");
    JQ_DescBaseContext* c = b->context;
    // The whole context is reset at the end tag: the support's number, its settings and the
    // current item. A connect, subdb or subidx element after it finds no support and stops with
    // 1301.
    if (!start) {
        t->target = kTextNone;
        *c = JQ_DescBaseContext{};
        return;
    }
    const char* num = arg(v, n, 0);
    if (!num)
        fail(1301, "supportTagFun");
    int32_t s = static_cast<uint8_t>(fieldNumber(num));
    if (s + 1 > b->nbSupports)
        fail(1301, "supportTagFun");
    // The number is kept as text because null then means that no support is open, while 0 is a
    // proper support number. connect, subdb and subidx turn it back into a number.
    c->support = copy(t, num, "supportTagFun");
    JQ_DescSupport& sup = b->supports[s];
    sup.reqfilter = nullptr;
    const char* p = arg(v, n, 1);
    const char* cr = arg(v, n, 2);
    const char* nb = arg(v, n, 3);
    const char* sz = arg(v, n, 4);
    // What the tag writes goes to this support's file of every data base and index; what
    // it leaves out keeps each file's own value.
    ParsSupportValues values{nullptr, static_cast<int16_t>(s), -1, -1, -1, -1};
    // Each written value goes both to the context and to the set merged below; the ones left at -1
    // are skipped by the merge.
    if (written(p))
        values.priority = static_cast<int16_t>(c->priority = fieldNumber(p));
    if (written(cr))
        values.iscrypt = static_cast<int16_t>(c->iscrypt = yes(cr));
    if (written(nb)) {
        int32_t value = fieldNumber(nb);
        // A count below -1 also asks for encryption: "-8" gives a cache count of 8 and iscrypt 1.
        // An iscrypt written in the same tag takes precedence, so "-8" with "N" gives 8 and 0. The
        // value -1 is left alone, as it means absent in the merge.
        if (value < -1) {
            value = -value;
            if (!written(cr))
                values.iscrypt = static_cast<int16_t>(c->iscrypt = 1);
        }
        values.nbcache = static_cast<int16_t>(c->nbcache = value);
    }
    if (written(sz))
        values.sizecache = c->sizecache = fieldNumber(sz);
    if (written(arg(v, n, 5))) {
        if (!lookupPath(t, arg(v, n, 5), &c->path, "supportTagFun"))
            return;
        values.path = c->path;
    }
    // The data bases must be closed by now: dbTagFun gives them one file per support only at their
    // end tag, and until then they would take values for support 0 alone.
    if (b->dbs)
        ForEachAssoc(b->dbs, ParsMergeSupport, &values);
    // Only the searched supports have index files.
    if (s < b->nbSuppRech && b->indexes)
        ForEachAssoc(b->indexes, ParsMergeSupportEntry, &values);
    // Both must be written, or the pair keeps the -1 set by baseTagFun. firstdoc 100 with nbdoc 50
    // gives end 150. The sum is made in 64 bits, so two large numbers do not overflow while being
    // added.
    if (written(arg(v, n, 6)) && written(arg(v, n, 7))) {
        sup.firstdoc = fieldNumber(arg(v, n, 6));
        sup.end = static_cast<int32_t>(static_cast<int64_t>(fieldNumber(arg(v, n, 7))) + sup.firstdoc);
    }
    if (written(arg(v, n, 9))) {
        AssocEntry* e =
            t->resource && t->resource->filters ? FindAssoc(t->resource->filters, arg(v, n, 9)) : nullptr;
        if (!e)
            fail(1301, "supportTagFun");
        sup.reqfilter = copy(t, e->fKey, "supportTagFun");
    }
    sup.where = ParsWhere(arg(v, n, 8));
    // Without an order of its own the support takes the base's, which baseTagFun has already set.
    sup.order = written(arg(v, n, 10)) ? static_cast<int16_t>(ParsOrder(arg(v, n, 10))) : b->order;
}

void connectTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    // Belongs inside a support element, whose number it reads from the context. Server and script
    // stay null when they are not written.
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "supportTagFun");
    if (!b->context->support)
        fail(1301, "supportTagFun");
    int32_t s = static_cast<uint8_t>(fieldNumber(b->context->support));
    // A support takes one connection; the second one is refused, not put in place of the first.
    if (s >= b->nbSupports || b->supports[s].connection)
        fail(1301, "supportTagFun");
    auto* con = make<JQ_DescConnection>(t, "supportTagFun");
    if (written(arg(v, n, 0)))
        con->server = copy(t, arg(v, n, 0), "supportTagFun");
    if (written(arg(v, n, 1)))
        con->script = copy(t, arg(v, n, 1), "supportTagFun");
    b->supports[s].connection = con;
}

// Serves data and index, which differ only in the table they create. The defaults kept in the tree
// hold from the start tag to the end tag, and dbTagFun and idxTagFun read them for attributes not
// written.
void groupDefaults(void* u, int start, const char* const* v, int n, bool index)
{
    const char* where = index ? "indexTagFun" : "dataTagFun";
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, where);
    // Clearing at the end tag keeps the values of a data element from reaching the index element
    // after it, and the other way round.
    if (!start) {
        t->target = kTextNone;
        t->defaultPath = nullptr;
        t->defaultSubpath = nullptr;
        t->defaultPriority = t->defaultNbcache = t->defaultSizecache = t->defaultIscrypt = 0;
        return;
    }
    JQ_DescBaseContext* c = b->context;
    (index ? b->indexes : b->dbs) = newTable(t, where);
    // Takes the tag's value when written, else the one from general. With nbcache 10 in general
    // and nothing here, each db starts from 10; a written 0 gives 0.
    auto pick = [&](int i, int32_t fromContext, bool yesNo) {
        const char* value = arg(v, n, i);
        return written(value) ? (yesNo ? yes(value) : fieldNumber(value)) : fromContext;
    };
    t->defaultPriority = pick(0, c->priority, false);
    t->defaultIscrypt = pick(1, c->iscrypt, true);
    t->defaultNbcache = pick(2, c->nbcache, false);
    t->defaultSizecache = pick(3, c->sizecache, false);
    // The context's places are put in first, as lookupPath leaves them alone when the attribute is
    // absent.
    t->defaultPath = c->path;
    t->defaultSubpath = c->subpath;
    if (!lookupPath(t, arg(v, n, 4), &t->defaultPath, where))
        return;
    lookupSubpath(t, arg(v, n, 5), &t->defaultSubpath, where);
}

void dataTagFun(void* u, int start, const char* const* v, int n)
{
    groupDefaults(u, start, v, n, false);
}

void indexTagFun(void* u, int start, const char* const* v, int n)
{
    groupDefaults(u, start, v, n, true);
}

// Works in two steps. The start tag makes one file with all its settings, and the text gives it a
// name; only the end tag knows the complete file and repeats it for the other supports.
void dbTagFun(void* u, int start, const char* const* v, int n)
{
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "dbTagFun");
    if (!start) {
        t->target = kTextNone;
        JQ_DescBaseContext* c = b->context;
        // The current item may have changed since the start tag, so its kind is checked before the
        // cast. A data base that already has several files, or a base with one support, needs no
        // repeating.
        if (c->currentKind != kCurDb || !c->current)
            return;
        auto* db = static_cast<JQ_DescDb*>(c->current);
        if (db->count != 1 || b->nbSupports <= 1)
            return;
        auto* files = make<JQ_DescDataFile>(t, "dbTagFun", b->nbSupports);
        files[0] = db->files[0];
        for (int i = 1; i < b->nbSupports; ++i) {
            // Each file copies the one before, and then gets its own copy of the name. With three
            // supports, files 0 to 2 start out equal, and a later support or subdb element changes
            // only its own.
            files[i] = files[i - 1];
            files[i].name = copy(t, files[0].name, "dbTagFun");
        }
        db->files = files;
        db->count = b->nbSupports;
        return;
    }
    const char* id = arg(v, n, 0);
    if (!id)
        fail(1301, "dbTagFun");
    if (!b->dbs)
        fail(110, "dbTagFun");
    t->target = kTextDb;
    auto* db = make<JQ_DescDb>(t, "dbTagFun");
    add(b->dbs, id, db, "dbTagFun");
    // The key is read back from the table's entry, which confirms that the entry can be found and
    // gives the spelling that the list of names below will hold.
    AssocEntry* e = FindAssoc(b->dbs, id);
    if (!e)
        fail(110, "dbTagFun");
    auto** names = make<char*>(t, "dbTagFun", static_cast<size_t>(b->dbs->fCount));
    // The array has one place per entry of the table, and the last one used is for the new name.
    // With 3 names and 4 entries, 3 are kept and the new one goes to place 3; if the table did not
    // grow, one fewer is kept, so the write stays inside the array.
    int32_t kept = b->dbNameCount < b->dbs->fCount ? b->dbNameCount : b->dbs->fCount - 1;
    for (int32_t i = 0; i < kept; ++i)
        names[i] = b->dbNames[i];
    names[kept] = copy(t, e->fKey, "dbTagFun");
    b->dbNames = names;
    b->dbNameCount = kept + 1;
    b->context->current = db;
    b->context->currentKind = kCurDb;
    // Records how many files the data base will have after its end tag; until then count is 1.
    db->copies = b->nbSupports;
    db->files = make<JQ_DescDataFile>(t, "dbTagFun");
    db->count = 1;
    JQ_DescDataFile& f = db->files[0];
    f.compression = ParsCompression(arg(v, n, 1));
    f.medium = ParsMedium(arg(v, n, 2));
    f.access = ParsAccess(arg(v, n, 5));
    db->live = yes(arg(v, n, 15));
    if (arg(v, n, 16) && *arg(v, n, 16))
        db->posit = copy(t, arg(v, n, 16), "dbTagFun");
    f.adjust = static_cast<int16_t>(fieldNumber(arg(v, n, 4)));
    if (written(arg(v, n, 3))) {
        AssocEntry* fe =
            t->resource && t->resource->filters ? FindAssoc(t->resource->filters, arg(v, n, 3)) : nullptr;
        if (!fe)
            fail(1301, "dbTagFun");
        f.filter = copy(t, fe->fKey, "dbTagFun");
    }
    const char* p = arg(v, n, 6);
    const char* cr = arg(v, n, 7);
    const char* nb = arg(v, n, 8);
    const char* sz = arg(v, n, 9);
    // From here a setting is the tag's if written, else the one from the enclosing data element,
    // which may have come from general.
    f.priority = written(p) ? fieldNumber(p) : t->defaultPriority;
    f.nbcache = written(nb) ? fieldNumber(nb) : t->defaultNbcache;
    // For medium 6 an absent sizecache becomes 30720, and the data element's default is passed
    // over; a written value still wins.
    f.sizecache = written(sz) ? fieldNumber(sz) : (f.medium == 6 ? 30720 : t->defaultSizecache);
    f.iscrypt = written(cr) ? yes(cr) : t->defaultIscrypt;
    f.path = t->defaultPath;
    f.subpath = t->defaultSubpath;
    f.clean = written(arg(v, n, 12)) ? ParsClean(arg(v, n, 12)) : b->clean;
    f.exist = 1;
    if (written(arg(v, n, 13)))
        f.realdb = copy(t, arg(v, n, 13), "dbTagFun");
    f.nodb = yes(arg(v, n, 14));
    // In aDb the subpath stands before the path, the reverse of aFiles, hence position 10 for the
    // subpath and 11 for the path.
    if (!lookupSubpath(t, arg(v, n, 10), &f.subpath, "dbTagFun"))
        return;
    lookupPath(t, arg(v, n, 11), &f.path, "dbTagFun");
}

// Records which of the base's data bases is used here, by key, and optionally a second one. Both
// must have been declared by a db element before this one.
void hdgTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "hdgTagFun");
    const char* db = arg(v, n, 0);
    if (!db || !*db)
        fail(1301, "hdgTagFun");
    AssocEntry* e = b->dbs ? FindAssoc(b->dbs, db) : nullptr;
    if (!e)
        fail(110, "hdgTagFun");
    b->hdgDb = copy(t, e->fKey, "hdgTagFun");
    const char* doc = arg(v, n, 1);
    if (doc && *doc) {
        e = FindAssoc(b->dbs, doc);
        if (!e)
            fail(110, "hdgTagFun");
        b->hdgDocDb = copy(t, e->fKey, "hdgTagFun");
    }
}

// Built like dbTagFun, with one file at the start tag and the rest at the end tag. The number of
// files is that of the searched supports, not of all supports.
void idxTagFun(void* u, int start, const char* const* v, int n)
{
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "idxTagFun");
    if (!start) {
        JQ_DescBaseContext* c = b->context;
        // With no searched support there is nothing to repeat, and with one the single file is
        // already complete.
        if (c->currentKind != kCurIdx || !c->current || b->nbSuppRech == 0)
            return;
        auto* idx = static_cast<JQ_DescIdx*>(c->current);
        if (idx->count != 1 || b->nbSuppRech <= 1)
            return;
        auto* files = make<JQ_DescIndexFile>(t, "idxTagFun", b->nbSuppRech);
        files[0] = idx->files[0];
        // With nbSuppRech 2, files 0 and 1 end up alike, each with its own name text; subidx and
        // support elements can then change one without touching the other.
        for (int i = 1; i < b->nbSuppRech; ++i) {
            files[i] = files[i - 1];
            files[i].name = copy(t, files[0].name, "idxTagFun");
        }
        idx->files = files;
        idx->count = b->nbSuppRech;
        return;
    }
    const char* id = arg(v, n, 0);
    if (!id)
        fail(1301, "idxTagFun");
    if (!b->indexes)
        fail(110, "idxTagFun");
    auto* idx = make<JQ_DescIdx>(t, "idxTagFun");
    add(b->indexes, id, idx, "idxTagFun");
    idx->files = make<JQ_DescIndexFile>(t, "idxTagFun");
    idx->count = 1;
    t->target = kTextIdx;
    b->context->current = idx;
    b->context->currentKind = kCurIdx;
    idx->typeidx = ParsIndexType(arg(v, n, 1));
    // Forms add this number to their total of index files when they first use the field, so it has
    // to be set even though the files themselves come at the end tag.
    idx->copies = b->nbSuppRech;
    JQ_DescIndexFile& f = idx->files[0];
    f.prox = ParsProximity(arg(v, n, 2));
    f.dup = yes(arg(v, n, 3));
    f.nbdoc = fieldNumber(arg(v, n, 4));
    f.poids = static_cast<int16_t>(fieldNumber(arg(v, n, 11)));
    const char* p = arg(v, n, 5);
    const char* cr = arg(v, n, 6);
    const char* nb = arg(v, n, 7);
    const char* sz = arg(v, n, 8);
    f.priority = written(p) ? fieldNumber(p) : t->defaultPriority;
    f.iscrypt = written(cr) ? yes(cr) : t->defaultIscrypt;
    f.nbcache = written(nb) ? fieldNumber(nb) : t->defaultNbcache;
    f.sizecache = written(sz) ? fieldNumber(sz) : t->defaultSizecache;
    f.path = t->defaultPath;
    f.subpath = t->defaultSubpath;
    // As in aDb, the subpath comes first: position 9, with the path at 10.
    if (!lookupSubpath(t, arg(v, n, 9), &f.subpath, "idxTagFun"))
        return;
    lookupPath(t, arg(v, n, 10), &f.path, "idxTagFun");
}

// Changes one data base for the support that is open. The file was given its values by the db
// element and by the support's merge, so most attributes act only where written.
void subdbTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "subdbTagFun");
    if (!arg(v, n, 0) || !b->dbs || !b->context->support)
        fail(1301, "subdbTagFun");
    int32_t s = static_cast<uint16_t>(fieldNumber(b->context->support));
    t->target = kTextSubdb;
    auto* db = static_cast<JQ_DescDb*>(lookupByName(b->dbs, arg(v, n, 0), "subdbTagFun"));
    if (!db)
        return;
    // Before its end tag a data base holds only its first copy.
    if (s >= db->count)
        fail(1301, "subdbTagFun");
    JQ_DescDataFile& f = db->files[s];
    // The file itself becomes the current item, so the element's text replaces the name of this
    // support's file and no other.
    b->context->current = &f;
    b->context->currentKind = kCurDataFile;
    if (written(arg(v, n, 1)))
        f.compression = ParsCompression(arg(v, n, 1));
    if (written(arg(v, n, 2)))
        f.medium = ParsMedium(arg(v, n, 2));
    if (written(arg(v, n, 5)))
        f.access = ParsAccess(arg(v, n, 5));
    if (written(arg(v, n, 4)))
        f.adjust = static_cast<int16_t>(fieldNumber(arg(v, n, 4)));
    if (written(arg(v, n, 3))) {
        // An empty filter that was written removes the inherited one, while an absent attribute
        // keeps it.
        if (!*arg(v, n, 3)) {
            f.filter = nullptr;
        } else {
            AssocEntry* e =
                t->resource && t->resource->filters ? FindAssoc(t->resource->filters, arg(v, n, 3)) : nullptr;
            if (!e)
                fail(1301, "subdbTagFun");
            f.filter = copy(t, e->fKey, "subdbTagFun");
        }
    }
    if (written(arg(v, n, 6)))
        f.priority = fieldNumber(arg(v, n, 6));
    if (written(arg(v, n, 8))) {
        int32_t nb = fieldNumber(arg(v, n, 8));
        // A count below -1 means encryption, as in supportTagFun. The written iscrypt is applied
        // after it and so wins: "-8" with "N" ends as nbcache 8 and iscrypt 0.
        if (nb < -1) {
            nb = -nb;
            f.iscrypt = 1;
        }
        f.nbcache = nb;
    }
    if (written(arg(v, n, 9)))
        f.sizecache = fieldNumber(arg(v, n, 9));
    if (written(arg(v, n, 7)))
        f.iscrypt = yes(arg(v, n, 7));
    if (written(arg(v, n, 13)))
        f.clean = ParsClean(arg(v, n, 13));
    // tabcor and exist are read whether written or not, so they take the tag table's defaults N
    // and Y; they do not inherit from the db element.
    f.tabcor = yes(arg(v, n, 12));
    f.exist = yes(arg(v, n, 14));
    if (!lookupPath(t, arg(v, n, 11), &f.path, "subdbTagFun"))
        return;
    lookupSubpath(t, arg(v, n, 10), &f.subpath, "subdbTagFun");
}

// The counterpart of subdb for an index. It needs an open support and an index that is closed,
// since only the end tag gives an index its files beyond the first.
void subidxTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "subidxTagFun");
    if (!arg(v, n, 0) || !b->indexes || !b->context->support)
        fail(1301, "subidxTagFun");
    t->target = kTextSubidx;
    auto* idx = static_cast<JQ_DescIdx*>(lookupByName(b->indexes, arg(v, n, 0), "subidxTagFun"));
    if (!idx)
        return;
    // The file of the support being described, not always the first one.
    int32_t s = static_cast<uint16_t>(fieldNumber(b->context->support));
    if (s >= idx->count)
        fail(1301, "subidxTagFun");
    JQ_DescIndexFile& f = idx->files[s];
    b->context->current = &f;
    b->context->currentKind = kCurIndexFile;
    if (written(arg(v, n, 1)))
        f.nbdoc = fieldNumber(arg(v, n, 1));
    if (written(arg(v, n, 8)))
        f.poids = static_cast<int16_t>(fieldNumber(arg(v, n, 8)));
    onlyWritten(t, v, n, 2, &f.priority, &f.iscrypt, &f.nbcache, &f.sizecache, &f.path, &f.subpath,
                "subidxTagFun");
}

// ===================================================================== search forms

std::string decimalText(int32_t n)
{
    return std::to_string(n);
}

// The callers' side of field numbering: a code stops the parse with the handler's name.
char* fieldText(JQ_DescTree* t, int32_t code, const std::string& text, const char* where)
{
    if (code)
        fail(code, where);
    return copy(t, text.c_str(), where);
}

// A default request's field: the width handed back still counts in the record's total,
// since the total sizes the index array of every search made with the form.
char* defaultFieldText(JQ_DescTree* t, JQ_DescBase* b, JQ_DescForm* defaults, const char* name,
                       const char* where)
{
    std::string text;
    uint8_t width = 0;
    int32_t code = ParsDefaultFieldNumber(name, b, defaults, text, width);
    // The width is 0 for a name that already has a number, so a field used twice adds its index
    // files once.
    if (!code)
        defaults->indexFileCount = static_cast<uint16_t>(defaults->indexFileCount + width);
    return fieldText(t, code, text, where);
}

char* requestFieldText(JQ_DescTree* t, JQ_DescBase* b, JQ_DescForm* form, const char* name, const char* where)
{
    // The total of index files is not touched here: ParsFieldNumber adds to it itself, unlike the
    // default variant above.
    std::string text;
    return fieldText(t, ParsFieldNumber(name, b, form, text), text, where);
}

char* fieldListText(JQ_DescTree* t, JQ_DescBase* b, JQ_DescForm* form, const char* names, bool defaults,
                    const char* where)
{
    // Both variants add the widths of newly numbered fields to the record's total, so the caller
    // only has to copy the joined text.
    std::string text;
    int32_t code =
        defaults ? ParsDefaultFieldList(names, b, form, text) : ParsFieldList(names, b, form, text);
    return fieldText(t, code, text, where);
}

// A form keeps two tables for its fields: slots gives the number for a name, indexes gives the
// descriptor for the number written as text. The requests start zeroed.
JQ_DescForm* newForm(JQ_DescTree* t, uint16_t nbReq, const char* where)
{
    auto* form = make<JQ_DescForm>(t, where);
    form->nbReq = nbReq;
    form->requests = make<JQ_DescRequest>(t, where, nbReq);
    form->slots = newTable(t, where);
    form->indexes = newTable(t, where);
    return form;
}

JQ_DescForm* currentForm(JQ_DescBase* b)
{
    // Answers null when the current item is not a form; the callers decide whether that is an
    // error.
    JQ_DescBaseContext* c = b->context;
    return c->currentKind == kCurForm ? static_cast<JQ_DescForm*>(c->current) : nullptr;
}

void mappingTagFun(void* u, int start, const char* const*, int)
{
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "mappingTagFun");
    if (!start) {
        t->target = kTextNone;
        // Once the names are gone, fields can no longer be looked up in the mapping by name. Its
        // numbers and descriptors stay, and inheritedName finds the names again through the base's
        // index table.
        if (b->mapping)
            b->mapping->slots = nullptr; // the table itself goes with the tree
        return;
    }
    // The mapping is itself a form with one request, which holds the defaults that the real forms
    // inherit. The forms' table is made here too, so a form has to come after the mapping's start
    // tag.
    b->mapping = newForm(t, 1, "mappingTagFun");
    b->forms = newTable(t, "mappingTagFun");
    t->target = kTextInMapping;
    // An empty reqDefaults element is run through the parser, so that the default request is
    // filled from the tag table even if the description writes none. The target must be set first,
    // as it is what sends reqdefaultsTagFun to the mapping.
    sgmlParseString("<reqDefaults>", u);
    sgmlParseString("</reqDefaults>", u);
}

void formTagFun(void* u, int start, const char* const* v, int n)
{
    // The id and the number of requests are required, since the request array is sized here and
    // does not grow later.
    JQ_DescTree* t = treeOf(u);
    if (!start) {
        t->target = kTextNone;
        return;
    }
    JQ_DescBase* b = currentBase(t, "formTagFun");
    const char* id = arg(v, n, 0);
    if (!id || !arg(v, n, 1))
        fail(1301, "formTagFun");
    auto* form = newForm(t, static_cast<uint16_t>(fieldNumber(arg(v, n, 1))), "formTagFun");
    // While this target holds, the nested elements know that they belong to a form and not to the
    // mapping.
    t->target = kTextInForm;
    if (arg(v, n, 2) && *arg(v, n, 2))
        form->netlim = fieldNumber(arg(v, n, 2));
    if (!b->forms)
        fail(110, "formTagFun");
    add(b->forms, id, form, "formTagFun");
    b->context->current = form;
    b->context->currentKind = kCurForm;
    // Until a request of its own is named, separators and prefixes go to every request of
    // the new form, not to the request an earlier form named last.
    b->context->request = -1;
}

// Gives the mapping or the current form its thesaurus, stoplist and two filters. Which record is
// meant depends on the text target, so it relies on mappingTagFun and formTagFun having set it.
void formdefaultsTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "formdefaultsTagFun");
    bool inMapping = t->target == kTextInMapping;
    JQ_DescForm* form = inMapping ? b->mapping : currentForm(b);
    if (!form)
        fail(1301, "formdefaultsTagFun");
    if (inMapping) {
        b->context->current = form;
        b->context->currentKind = kCurForm;
    }
    // A written name is looked up in the resource's tables, so a resource must exist as soon as
    // one of the four is written. When none is, r may be null and is not used.
    bool any = false;
    for (int i = 0; i < 4; ++i)
        any = any || written(arg(v, n, i));
    if (any && !t->resource)
        fail(1301, "formdefaultsTagFun");
    // A form that leaves one out needs the mapping to take it from; if it writes all four, it can
    // do without.
    bool all = true;
    for (int i = 0; i < 4; ++i)
        all = all && written(arg(v, n, i));
    if (!inMapping && !all && !b->mapping)
        fail(1301, "formdefaultsTagFun");
    JQ_DescResource* r = t->resource;
    // The same rule for each of the four: a written name must be found or the parse stops, an
    // absent one comes from the mapping, and in the mapping itself an absent one is left as it is.
    if (written(arg(v, n, 0))) {
        if (!(form->thes = static_cast<JQ_DescThesFile*>(
                  lookupByName(r->thesauri, arg(v, n, 0), "formdefaultsTagFun"))))
            return;
    } else if (!inMapping) {
        form->thes = b->mapping->thes;
    }
    if (written(arg(v, n, 1))) {
        if (!(form->stp = static_cast<JQ_DescFileRef*>(
                  lookupByName(r->stoplists, arg(v, n, 1), "formdefaultsTagFun"))))
            return;
    } else if (!inMapping) {
        form->stp = b->mapping->stp;
    }
    if (written(arg(v, n, 2))) {
        if (!(form->stpflt =
                  static_cast<JQ_DescFilter*>(lookupByName(r->flts, arg(v, n, 2), "formdefaultsTagFun"))))
            return;
    } else if (!inMapping) {
        form->stpflt = b->mapping->stpflt;
    }
    if (written(arg(v, n, 3))) {
        form->keyflt = static_cast<JQ_DescFilter*>(lookupByName(r->flts, arg(v, n, 3), "formdefaultsTagFun"));
    } else if (!inMapping) {
        form->keyflt = b->mapping->keyflt;
    }
}

// Attribute positions of reqDefaults; req has num first, so they move by one.
enum {
    // The order is that of REQ_ATTRS. An attribute added or moved there must move here as well, or
    // the handlers read their neighbours' values.
    kRqDirect,
    kRqIndirect,
    kRqLexdir,
    kRqLexind,
    kRqBloc,
    kRqDate,
    kRqProx,
    kRqThes,
    kRqOpdef,
    kRqLexsec,
    kRqMinkey,
    kRqNorecup,
    kRqNoscore,
    kRqPoids,
    kRqProxdef,
    kRqDirlist,
    kRqIndlist,
    kRqNosearch
};

// Unlike written, this takes a value from the tag table as well; it asks only whether there is
// something to read.
bool hasText(const char* v)
{
    return v && *v;
}

void checkLexicons(JQ_DescTree* t, const char* const* v, int n, int shift, const char* where)
{
    // Checks only that a resource exists when a lexicon is named; the names are stored as text and
    // not looked up. The shift is 0 for reqDefaults and 1 for req, whose first attribute is num.
    if ((written(arg(v, n, kRqLexdir + shift)) || written(arg(v, n, kRqLexind + shift)) ||
         written(arg(v, n, kRqLexsec + shift))) &&
        !t->resource)
        fail(1301, where);
}

char* takenOverField(JQ_DescTree* t, JQ_DescBase* b, JQ_DescForm* form, const char* number, const char* where)
{
    // The number is the mapping's text for the field, and the result is the form's own. With
    // nothing in the mapping there is nothing to take over, and null is returned without an error.
    if (!number)
        return nullptr;
    std::string own;
    return fieldText(t, ParsInheritField(number, b, form, own), own, where);
}

char* takenOverList(JQ_DescTree* t, JQ_DescBase* b, JQ_DescForm* form, const char* numbers, const char* where)
{
    if (!numbers)
        return nullptr;
    std::string own;
    return fieldText(t, ParsInheritFieldList(numbers, b, form, own), own, where);
}

// Fills the default request of the mapping, or every request of the current form. The two branches
// differ in where absent attributes come from: the tag table for the mapping, the mapping for a
// form.
void reqdefaultsTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    const char* where = "reqdefaultsTagFun";
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, where);
    // From here on separators and prefixes go to all requests, until a req element names one.
    b->context->request = -1;
    checkLexicons(t, v, n, 0, where);
    auto a = [&](int i) { return arg(v, n, i); };
    if (t->target == kTextInMapping) {
        JQ_DescForm* m = b->mapping;
        if (!m || !m->requests)
            fail(1301, where);
        m->nbReq = 1;
        b->context->current = m;
        b->context->currentKind = kCurForm;
        // The record may already hold values from the empty element that mappingTagFun runs.
        // Fields, lexicon names and lists are replaced only where written, while bloc, opdef and
        // the yes/no settings are set again each time.
        JQ_DescRequest& r = m->requests[0];
        if (written(a(kRqDirect)))
            r.direct = defaultFieldText(t, b, m, a(kRqDirect), where);
        if (written(a(kRqIndirect)))
            r.indirect = defaultFieldText(t, b, m, a(kRqIndirect), where);
        if (written(a(kRqLexdir)))
            r.lexdir = copy(t, a(kRqLexdir), where);
        if (written(a(kRqLexind)))
            r.lexind = copy(t, a(kRqLexind), where);
        if (written(a(kRqLexsec)))
            r.lexsec = copy(t, a(kRqLexsec), where);
        if (written(a(kRqProxdef)))
            r.proxdef = copy(t, a(kRqProxdef), where);
        r.bloc = ParsBloc(a(kRqBloc));
        r.opdef = ParsDefaultOperator(a(kRqOpdef));
        r.date = yes(a(kRqDate));
        r.prox = yes(a(kRqProx));
        r.thes = yes(a(kRqThes));
        r.norecup = yes(a(kRqNorecup));
        r.noscore = yes(a(kRqNoscore));
        r.nosearch = yes(a(kRqNosearch));
        if (hasText(a(kRqMinkey)))
            r.minkey = fieldNumber(a(kRqMinkey));
        if (hasText(a(kRqPoids)))
            r.poids = static_cast<int16_t>(fieldNumber(a(kRqPoids)));
        if (written(a(kRqDirlist)))
            r.dirlist = fieldListText(t, b, m, a(kRqDirlist), true, where);
        if (written(a(kRqIndlist)))
            r.indlist = fieldListText(t, b, m, a(kRqIndlist), true, where);
        return;
    }
    JQ_DescForm* form = currentForm(b);
    if (!form)
        fail(1301, where);
    const JQ_DescRequest* md = b->mapping && b->mapping->requests ? &b->mapping->requests[0] : nullptr;
    // These five have no neutral value to fall back on, so a form must write them or have a
    // mapping to supply them.
    for (int i : {kRqBloc, kRqDate, kRqProx, kRqThes, kRqOpdef})
        if (!written(a(i)) && !md)
            fail(1301, where);
    // The request is worked out once and then given to all requests of the form, so each field
    // gets its number a single time. The empty one stands in for a missing mapping, which makes
    // the fallbacks null or 0.
    JQ_DescRequest built{};
    JQ_DescRequest none{};
    const JQ_DescRequest& m = md ? *md : none;
    // What the form takes over from the mapping is numbered in the form's own sequence.
    built.direct = written(a(kRqDirect)) ? defaultFieldText(t, b, form, a(kRqDirect), where)
                                         : takenOverField(t, b, form, m.direct, where);
    built.indirect = written(a(kRqIndirect)) ? defaultFieldText(t, b, form, a(kRqIndirect), where)
                                             : takenOverField(t, b, form, m.indirect, where);
    built.lexdir = copy(t, written(a(kRqLexdir)) ? a(kRqLexdir) : m.lexdir, where);
    built.lexind = copy(t, written(a(kRqLexind)) ? a(kRqLexind) : m.lexind, where);
    built.lexsec = copy(t, written(a(kRqLexsec)) ? a(kRqLexsec) : m.lexsec, where);
    built.proxdef = copy(t, written(a(kRqProxdef)) ? a(kRqProxdef) : m.proxdef, where);
    built.bloc = written(a(kRqBloc)) ? ParsBloc(a(kRqBloc)) : m.bloc;
    built.opdef = written(a(kRqOpdef)) ? ParsDefaultOperator(a(kRqOpdef)) : m.opdef;
    built.date = written(a(kRqDate)) ? yes(a(kRqDate)) : m.date;
    built.prox = written(a(kRqProx)) ? yes(a(kRqProx)) : m.prox;
    built.thes = written(a(kRqThes)) ? yes(a(kRqThes)) : m.thes;
    built.norecup = written(a(kRqNorecup)) ? yes(a(kRqNorecup)) : m.norecup;
    built.noscore = written(a(kRqNoscore)) ? yes(a(kRqNoscore)) : m.noscore;
    built.nosearch = written(a(kRqNosearch)) ? yes(a(kRqNosearch)) : m.nosearch;
    // Minkey and poids must be written and not empty to count; an empty one would read as 0 and
    // hide the mapping's value.
    built.minkey = written(a(kRqMinkey)) && hasText(a(kRqMinkey)) ? fieldNumber(a(kRqMinkey)) : m.minkey;
    built.poids = written(a(kRqPoids)) && hasText(a(kRqPoids))
                      ? static_cast<int16_t>(fieldNumber(a(kRqPoids)))
                      : m.poids;
    built.dirlist = written(a(kRqDirlist)) ? fieldListText(t, b, form, a(kRqDirlist), true, where)
                                           : takenOverList(t, b, form, m.dirlist, where);
    built.indlist = written(a(kRqIndlist)) ? fieldListText(t, b, form, a(kRqIndlist), true, where)
                                           : takenOverList(t, b, form, m.indlist, where);
    // There is no attribute for the prefixes in this element; they come from the mapping here, and
    // a prefix element may change them afterwards.
    built.directPrefix = m.directPrefix;
    built.indirectPrefix = m.indirectPrefix;
    // Everything in a request but its separators is overwritten, so what an earlier req element
    // set is lost: reqDefaults has to come before the req elements of its form.
    for (int i = 0; i < form->nbReq; ++i) {
        JQ_DescRequest& r = form->requests[i];
        // Separators come from elements of their own and are not part of the built request. They
        // are set aside because the assignment would replace them with null.
        char* sep = r.sep;
        char* hisep = r.hisep;
        r = built;
        r.sep = sep;
        r.hisep = hisep;
        // The assignment shares the text pointers; each request then gets copies of its own.
        r.direct = copy(t, built.direct, where);
        r.indirect = copy(t, built.indirect, where);
        r.lexdir = copy(t, built.lexdir, where);
        r.lexind = copy(t, built.lexind, where);
        r.lexsec = copy(t, built.lexsec, where);
        r.proxdef = copy(t, built.proxdef, where);
        r.dirlist = copy(t, built.dirlist, where);
        r.indlist = copy(t, built.indlist, where);
    }
}

// A request's field taken over from the mapping's default request; the request needs one.
char* inheritedFieldText(JQ_DescTree* t, JQ_DescBase* b, JQ_DescForm* form, const char* text,
                         const char* where)
{
    if (!text)
        fail(1301, where);
    return takenOverField(t, b, form, text, where);
}

// Changes one request of the current form. What the tag leaves out mostly stays as reqDefaults set
// it, and a field or lexicon that is still empty is taken from the mapping.
void reqTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    const char* where = "reqTagFun";
    JQ_DescTree* t = treeOf(u);
    const char* num = arg(v, n, 0);
    if (!num)
        fail(1301, where);
    JQ_DescBase* b = currentBase(t, where);
    JQ_DescForm* form = currentForm(b);
    if (!form)
        fail(1301, where);
    // The attribute codes are those of reqDefaults; adding 1 steps over num.
    auto a = [&](int i) { return arg(v, n, i + 1); };
    checkLexicons(t, v, n, 1, where);
    // A written field needs the mapping's table of names, which goes at the mapping's end tag;
    // such a req therefore has to stand inside the mapping element.
    if ((written(a(kRqDirect)) || written(a(kRqIndirect))) && !(b->mapping && b->mapping->slots))
        fail(1301, where);
    const JQ_DescRequest* md = b->mapping && b->mapping->requests ? &b->mapping->requests[0] : nullptr;
    bool noLex = !written(a(kRqLexdir)) && !written(a(kRqLexind)) && !written(a(kRqLexsec));
    if ((noLex || !written(a(kRqBloc))) && !md)
        fail(1301, where);
    // Requests are numbered from 0: with nbReq 4, only 0 to 3 are accepted.
    int32_t r = fieldNumber(num);
    if (r < 0 || r >= form->nbReq)
        fail(1301, where);
    // Makes this the request that later separators and prefixes go to.
    b->context->request = r;
    JQ_DescRequest& q = form->requests[r];
    // Three sources in turn: the name in the tag, then the text already in the request, then the
    // mapping's field renumbered for this form. If all three are missing the parse stops with
    // 1301, as a request must have both fields.
    if (written(a(kRqDirect)))
        q.direct = requestFieldText(t, b, form, a(kRqDirect), where);
    else if (!hasText(q.direct))
        q.direct = inheritedFieldText(t, b, form, md ? md->direct : nullptr, where);
    if (written(a(kRqIndirect)))
        q.indirect = requestFieldText(t, b, form, a(kRqIndirect), where);
    else if (!hasText(q.indirect))
        q.indirect = inheritedFieldText(t, b, form, md ? md->indirect : nullptr, where);
    // The three lexicon names follow one rule, so the loop goes over pairs of the request's field
    // and the same member of the mapping's request.
    struct
    {
        int attr;
        char** field;
        char* JQ_DescRequest::*mapped;
    } texts[] = {{kRqLexdir, &q.lexdir, &JQ_DescRequest::lexdir},
                 {kRqLexind, &q.lexind, &JQ_DescRequest::lexind},
                 {kRqLexsec, &q.lexsec, &JQ_DescRequest::lexsec}};
    for (auto& e : texts) {
        if (written(a(e.attr)))
            *e.field = copy(t, a(e.attr), where);
        else if (!hasText(*e.field) && md)
            *e.field = copy(t, md->*e.mapped, where);
    }
    // The mapping is certain to exist when bloc is not written: the check above has already
    // refused the other case.
    q.bloc = written(a(kRqBloc)) ? ParsBloc(a(kRqBloc)) : md->bloc;
    // An absent value leaves the request's own in place, so no mapping is needed from here on.
    if (written(a(kRqDate)))
        q.date = yes(a(kRqDate));
    if (written(a(kRqProx)))
        q.prox = yes(a(kRqProx));
    if (written(a(kRqThes)))
        q.thes = yes(a(kRqThes));
    if (written(a(kRqNorecup)))
        q.norecup = yes(a(kRqNorecup));
    if (written(a(kRqNoscore)))
        q.noscore = yes(a(kRqNoscore));
    if (written(a(kRqNosearch)))
        q.nosearch = yes(a(kRqNosearch));
    if (written(a(kRqOpdef)))
        q.opdef = ParsDefaultOperator(a(kRqOpdef));
    if (written(a(kRqMinkey)) && hasText(a(kRqMinkey)))
        q.minkey = fieldNumber(a(kRqMinkey));
    if (written(a(kRqPoids)) && hasText(a(kRqPoids)))
        q.poids = static_cast<int16_t>(fieldNumber(a(kRqPoids)));
    if (written(a(kRqProxdef)) && hasText(a(kRqProxdef)))
        q.proxdef = copy(t, a(kRqProxdef), where);
    if (written(a(kRqDirlist)))
        q.dirlist = fieldListText(t, b, form, a(kRqDirlist), false, where);
    if (written(a(kRqIndlist)))
        q.indlist = fieldListText(t, b, form, a(kRqIndlist), false, where);
}

// The element's text goes to the mapping's or the current form's field of its kind.
void formTextTarget(void* u, int start, int mapCode, int formCode)
{
    // The target also records which container is open. Going from kTextInMapping to a map code and
    // back again keeps that knowledge, so the next nested element still finds the right record;
    // anything but the map code returns to the form.
    JQ_DescTree* t = treeOf(u);
    if (start)
        t->target = t->target == kTextInMapping ? mapCode : formCode;
    else
        t->target = t->target == mapCode ? kTextInMapping : kTextInForm;
}

void opTagFun(void* u, int start, const char* const*, int)
{
    formTextTarget(u, start, kTextMapOp, kTextFormOp);
}

void proxopTagFun(void* u, int start, const char* const*, int)
{
    formTextTarget(u, start, kTextMapProxop, kTextFormProxop);
}

void dateopTagFun(void* u, int start, const char* const*, int)
{
    formTextTarget(u, start, kTextMapDateop, kTextFormDateop);
}

void sepTagFun(void* u, int start, const char* const*, int)
{
    formTextTarget(u, start, kTextMapSep, kTextFormSep);
}

void hisepTagFun(void* u, int start, const char* const*, int)
{
    formTextTarget(u, start, kTextMapHisep, kTextFormHisep);
}

void prefixTagFun(void* u, int start, const char* const* v, int n)
{
    if (!start)
        return;
    JQ_DescTree* t = treeOf(u);
    JQ_DescBase* b = currentBase(t, "prefixTagFun");
    JQ_DescForm* form = currentForm(b);
    if (!form || !form->requests || !form->nbReq)
        fail(1301, "prefixTagFun");
    // -1 stands for all requests. With nbReq 3 it gives the range 0 to 2, and with request 1 it
    // gives 1 to 1, so one loop serves both cases.
    int32_t r = b->context->request;
    if (r >= form->nbReq)
        fail(1301, "prefixTagFun");
    int32_t first = r < 0 ? 0 : r;
    int32_t last = r < 0 ? form->nbReq - 1 : r;
    for (int32_t i = first; i <= last; ++i) {
        // A prefix is one character and the rest of the text is ignored. A written empty text
        // gives the zero character, which takes away an inherited prefix.
        if (written(arg(v, n, 0)))
            form->requests[i].directPrefix = arg(v, n, 0)[0];
        if (written(arg(v, n, 1)))
            form->requests[i].indirectPrefix = arg(v, n, 1)[0];
    }
}

// ===================================================================== element text

const char* suffixOf(int32_t target)
{
    // Gives the place name that fail shows when an element's text cannot be stored, so that the
    // message tells which kind of element it was. Related kinds share one name.
    switch (target) {
    case kTextLexAbp:
        return "processContent-LEXABP";
    case kTextLexHdg:
        return "processContent-LEXHDG";
    case kTextPath:
        return "processContent-PATH";
    case kTextSubpath:
        return "processContent-SUBPATH";
    case kTextFilter:
    case kTextFlt:
        return "processContent-FLT";
    case kTextThes:
        return "processContent-THES";
    case kTextStp:
        return "processContent-STP";
    case kTextIdx:
        return "processContent-IDX";
    case kTextDb:
        return "processContent-DB";
    case kTextMapOp:
    case kTextFormOp:
        return "processContent-OP";
    case kTextMapProxop:
    case kTextMapDateop:
    case kTextFormProxop:
    case kTextFormDateop:
        return "processContent-PROXOP";
    case kTextMapSep:
    case kTextFormSep:
        return "processContent-SEP";
    case kTextMapHisep:
    case kTextFormHisep:
        return "processContent-HISEP";
    case kTextSubdb:
        return "processContent-SUBDB";
    case kTextSubidx:
        return "processContent-SUBIDX";
    case kTextLinkBits:
        return "processContent-LINKBITS";
    case kTextLinkAbp:
        return "processContent-LINKABP";
    default:
        return "processContent";
    }
}

[[noreturn]] void missingTarget()
{
    // Used when the target says that text is expected but the record for it was not opened or is
    // of another kind.
    fail(1301, "processContent");
}

// Stores the text of an element in the record that the last start handler left as current. The
// target chooses the field, and each case first checks that the current record is of the matching
// kind, because the pointers are untyped.
void processContent(void* u, const char* text)
{
    JQ_DescTree* t = treeOf(u);
    int32_t target = t->target;
    const char* where = suffixOf(target);
    // Targets from 0 up to kExtSlots are extension slots, set by extTagFun, and need no case of
    // their own below.
    if (target >= 0 && target < kExtSlots) {
        if (!t->extTable)
            missingTarget();
        // An extension has three characters at most: a longer text is cut.
        std::snprintf(t->extTable->slots[target], 4, "%s", text);
        return;
    }
    JQ_DescResource* r = t->resource;
    // Null unless a base is current, so the cases for data bases, indexes and forms can refuse
    // with one test.
    JQ_DescBase* b = t->currentKind == kRecBase ? static_cast<JQ_DescBase*>(t->current) : nullptr;
    switch (target) {
    case kTextLexAbp:
    case kTextLexHdg: {
        if (!r || r->currentKind != kItemLex || !r->current)
            missingTarget();
        auto* lex = static_cast<JQ_DescLex*>(r->current);
        if (target == kTextLexAbp ? !lex->abp : !lex->hdg)
            missingTarget();
        (target == kTextLexAbp ? lex->abp->name : lex->hdg->name) = copy(t, text, where);
        return;
    }
    case kTextPath:
    case kTextSubpath: {
        if (!t->current || t->currentKind != (target == kTextPath ? kRecPath : kRecSubpath))
            missingTarget();
        // The converted path and its terminating zero must fit in 260 bytes: 259 characters pass,
        // and 260 end the parse with 1301.
        char converted[260];
        if (!parsConvertPathText(text, converted, sizeof converted))
            fail(1301, where);
        char* value = copy(t, converted, where);
        if (target == kTextPath)
            static_cast<JQ_DescPath*>(t->current)->value = value;
        else
            static_cast<JQ_DescSubpath*>(t->current)->value = value;
        return;
    }
    case kTextFilter:
    case kTextFlt: {
        if (!r || (r->currentKind != kItemFilter && r->currentKind != kItemFlt) || !r->current)
            missingTarget();
        auto* f = static_cast<JQ_DescFilter*>(r->current);
        // The name goes to the platform's file, not to the filter, so text before the first
        // platform element is refused.
        if (!f->current)
            missingTarget();
        f->current->name = copy(t, text, where);
        return;
    }
    case kTextThes:
    case kTextStp: {
        if (!r || r->currentKind != (target == kTextThes ? kItemThes : kItemStp) || !r->current)
            missingTarget();
        if (target == kTextThes)
            static_cast<JQ_DescThesFile*>(r->current)->name = copy(t, text, where);
        else
            static_cast<JQ_DescFileRef*>(r->current)->name = copy(t, text, where);
        return;
    }
    case kTextIdx:
    case kTextDb:
    case kTextSubdb:
    case kTextSubidx: {
        if (!b)
            missingTarget();
        JQ_DescBaseContext* c = b->context;
        // Each target has exactly one kind of current item that fits it. The comparison below
        // keeps text from being written through a pointer to another type.
        int32_t kind = target == kTextIdx     ? kCurIdx
                       : target == kTextDb    ? kCurDb
                       : target == kTextSubdb ? kCurDataFile
                                              : kCurIndexFile;
        if (c->currentKind != kind || !c->current)
            missingTarget();
        char* value = copy(t, text, where);
        // Before the end tag an index or data base has only file 0, and the end tag copies this
        // name to the other supports. For subdb and subidx the current item is the support's file
        // itself.
        if (kind == kCurIdx)
            static_cast<JQ_DescIdx*>(c->current)->files[0].name = value;
        else if (kind == kCurDb)
            static_cast<JQ_DescDb*>(c->current)->files[0].name = value;
        else if (kind == kCurDataFile)
            static_cast<JQ_DescDataFile*>(c->current)->name = value;
        else
            static_cast<JQ_DescIndexFile*>(c->current)->name = value;
        return;
    }
    case kTextMapOp:
    case kTextMapProxop:
    case kTextMapDateop:
    case kTextFormOp:
    case kTextFormProxop:
    case kTextFormDateop:
    case kTextMapSep:
    case kTextMapHisep:
    case kTextFormSep:
    case kTextFormHisep: {
        if (!b)
            missingTarget();
        // This depends on the order of the target codes: among those of this case, the ones for
        // the mapping must not be greater than kTextMapHisep, and the ones for a form must be
        // greater.
        JQ_DescForm* form = target <= kTextMapHisep ? b->mapping : currentForm(b);
        if (!form)
            missingTarget();
        if (target == kTextMapOp || target == kTextFormOp)
            form->op = copy(t, text, where);
        else if (target == kTextMapProxop || target == kTextFormProxop)
            form->proxop = copy(t, text, where);
        else if (target == kTextMapDateop || target == kTextFormDateop)
            form->dateop = copy(t, text, where);
        else {
            bool sep = target == kTextMapSep || target == kTextFormSep;
            int32_t n = b->context->request;
            // The request remembered in the context must exist in this form; -1 passes, because it
            // means all of them.
            if (!form->requests || n >= form->nbReq)
                missingTarget();
            int32_t first = n < 0 ? 0 : n;
            int32_t last = n < 0 ? form->nbReq - 1 : n;
            // Each request gets its own copy of the separator, even when one element sets it for
            // all.
            for (int32_t i = first; i <= last; ++i)
                (sep ? form->requests[i].sep : form->requests[i].hisep) = copy(t, text, where);
        }
        return;
    }
    case kTextLinkBits:
    case kTextLinkAbp: {
        if (t->currentKind != kRecLinkInfo || !t->current)
            missingTarget();
        auto* link = static_cast<JQ_DescLinkInfo*>(t->current);
        (target == kTextLinkBits ? link->bits.name : link->abp.name) = copy(t, text, where);
        return;
    }
    case kTextStr:
        if (!t->userStrings || !t->currentKey)
            missingTarget();
        // The entry is made when the text arrives, so a str element without text leaves no entry
        // in the table.
        add(t->userStrings, t->currentKey, copy(t, text, where), "processContent");
        return;
    default:
        return; // no target: the text is dropped
    }
}

// ===================================================================== tag table

#define FILE_ATTRS                                                                                           \
    {"priority", "1"}, {"iscrypt", "N"}, {"nbcache", "1"},                                                   \
    {                                                                                                        \
        "sizecache", "2048"                                                                                  \
    }
// A null default means that the attribute has no value unless written. Used alone in aReqDefaults
// and after num in aReq, which is why reqTagFun reads each position one further on.
#define REQ_ATTRS                                                                                            \
    {"direct", nullptr}, {"indirect", nullptr}, {"lexdir", nullptr}, {"lexind", nullptr}, {"bloc", "norm"},  \
        {"date", "N"}, {"prox", "N"}, {"thes", "N"}, {"opdef", "AND"}, {"lexsec", nullptr}, {"minkey", "0"}, \
        {"norecup", "N"}, {"noscore", "Y"}, {"poids", "0"}, {"proxdef", nullptr}, {"dirlist", nullptr},      \
        {"indlist", nullptr},                                                                                \
    {                                                                                                        \
        "nosearch", "N"                                                                                      \
    }

// Handlers read attributes by position, so the order within each of these arrays is part of the
// handlers' code: inserting an attribute moves all the later ones. FILE_ATTRS takes four positions
// wherever it stands.
SgmlAttr aJQDesc[] = {{"name", nullptr}, {"connect", "N"}};
SgmlAttr aPath[] = {{"id", nullptr},   {"type", "rel"},   {"key", nullptr},
                    {"root", nullptr}, {"tocreate", "N"}, {"mountable", "N"}};
SgmlAttr aId[] = {{"id", nullptr}};
// Settings at 0 to 3, path at 4, subpath at 5; shared by resource, linkbits, general, data and
// index.
SgmlAttr aFiles[] = {FILE_ATTRS, {"path", nullptr}, {"subpath", nullptr}};
SgmlAttr aFilter[] = {{"id", nullptr}, {"path", nullptr}, {"subpath", nullptr}};
SgmlAttr aPlatform[] = {{"plat", nullptr}, {"path", nullptr}, {"subpath", nullptr}};
SgmlAttr aThes[] = {{"id", nullptr}, {"nbdoc", "140000"}, {"flt", nullptr},
                    FILE_ATTRS,      {"path", nullptr},   {"subpath", nullptr}};
// Shared by stp, lex and userdata, so a change for one of them moves positions for the others.
// lexTagFun reads the last two, at 7 and 8.
SgmlAttr aStp[] = {{"id", nullptr},        FILE_ATTRS,         {"path", nullptr}, {"subpath", nullptr},
                   {"filterkey", nullptr}, {"fltkey", nullptr}};
// Shared by lexabp and linkabp: three values of its own, the file settings from 3, then path at 7
// and subpath at 8.
SgmlAttr aAbp[] = {{"prox", "NOPROX"}, {"dup", "Y"},      {"nbdoc", "140000"},
                   FILE_ATTRS,         {"path", nullptr}, {"subpath", nullptr}};
SgmlAttr aLexhdg[] = {{"compression", "NONE"}, {"format", "TXT"}, {"filter", nullptr},
                      {"adjust", "0"},         FILE_ATTRS,        {"path", nullptr},
                      {"subpath", nullptr}};
SgmlAttr aLinkinfo[] = {{"id", nullptr}, {"nbbases", nullptr}, {"nbbitsDoc", nullptr}, {"nbBitsInfo", "0"},
                        FILE_ATTRS,      {"path", nullptr},    {"subpath", nullptr}};
SgmlAttr aLinkbase[] = {{"base", nullptr}, {"num", nullptr}};
SgmlAttr aBase[] = {{"id", nullptr},   {"nbSupports", "1"}, {"nbSuppRech", "1"},
                    {"order", "norm"}, {"consOrder", ""},   {"clean", "usr"}};
// After num and the file settings come path 5, firstdoc 6, nbdoc 7, where 8, reqfilter 9 and order
// 10.
SgmlAttr aSupport[] = {{"num", nullptr}, FILE_ATTRS,       {"path", nullptr},      {"firstdoc", "-1"},
                       {"nbdoc", "-1"},  {"where", "off"}, {"reqfilter", nullptr}, {"order", nullptr}};
SgmlAttr aConnect[] = {{"serveur", nullptr}, {"script", nullptr}};
// The file settings start at 6, then come subpath 10, path 11, clean 12, realdb 13, nodb 14, live
// 15 and posit 16.
SgmlAttr aDb[] = {{"id", nullptr},   {"compression", "NONE"}, {"medium", "TXT"},   {"filter", nullptr},
                  {"adjust", "0"},   {"access", "norm"},      FILE_ATTRS,          {"subpath", nullptr},
                  {"path", nullptr}, {"clean", "usr"},        {"realdb", nullptr}, {"nodb", "N"},
                  {"live", "N"},     {"posit", nullptr}};
SgmlAttr aHdg[] = {{"db", "NONE"}, {"docdb", nullptr}};
SgmlAttr aIdx[] = {{"id", nullptr},      {"typeidx", "direct"}, {"prox", "NOPROX"},
                   {"dup", "Y"},         {"nbdoc", "140000"},   FILE_ATTRS,
                   {"subpath", nullptr}, {"path", nullptr},     {"poids", "0"}};
// Matches aDb up to position 11 and differs from there on: tabcor 12, clean 13, exist 14.
SgmlAttr aSubdb[] = {{"db", nullptr},   {"compression", "NONE"}, {"medium", "TXT"}, {"filter", nullptr},
                     {"adjust", "0"},   {"access", "norm"},      FILE_ATTRS,        {"subpath", nullptr},
                     {"path", nullptr}, {"tabcor", "N"},         {"clean", "usr"},  {"exist", "Y"}};
SgmlAttr aSubidx[] = {{"idx", nullptr},     {"nbdoc", "140000"}, FILE_ATTRS,
                      {"subpath", nullptr}, {"path", nullptr},   {"poids", "0"}};
SgmlAttr aForm[] = {{"id", nullptr}, {"nbReq", nullptr}, {"netlim", "10000"}, {"live", "N"}};
SgmlAttr aFormDefaults[] = {{"thes", nullptr}, {"stp", nullptr}, {"stpflt", nullptr}, {"keyflt", nullptr}};
SgmlAttr aReqDefaults[] = {REQ_ATTRS};
SgmlAttr aReq[] = {{"num", nullptr}, REQ_ATTRS};
SgmlAttr aPrefix[] = {{"direct", nullptr}, {"indirect", nullptr}};

// The count comes from the size of the array, so attrs must be the array itself; a pointer would
// give a wrong number.
#define TAG(name, fn, attrs)                                                                                 \
    {                                                                                                        \
        name, fn, attrs, static_cast<int16_t>(sizeof attrs / sizeof attrs[0]), nullptr                       \
    }
#define BARE(name, fn)                                                                                       \
    {                                                                                                        \
        name, fn, nullptr, 0, nullptr                                                                        \
    }

// Connects each element name with its handler and its attributes. The numbers given to extTagFun
// are slots of kDefaultExtensions, so the two lists must keep the same order.
SgmlTag gTags[] = {
    TAG("JQDesc", jqdescTagFun, aJQDesc),
    BARE("pathinfo", pathinfoTagFun),
    TAG("path", pathTagFun, aPath),
    TAG("subpath", subpathTagFun, aId),
    BARE("extinfo", extinfoTagFun),
    BARE("extabp", extTagFun<0>),
    BARE("extfmt", extTagFun<1>),
    BARE("extfmtcat", extTagFun<2>),
    BARE("extfmtucat", extTagFun<3>),
    BARE("exthdg", extTagFun<4>),
    BARE("exthdgcat", extTagFun<5>),
    BARE("exthdgucat", extTagFun<6>),
    BARE("extlex", extTagFun<7>),
    BARE("extlexcat", extTagFun<8>),
    BARE("extlexucat", extTagFun<9>),
    BARE("extflt", extTagFun<10>),
    BARE("extfilter", extTagFun<11>),
    BARE("extstp", extTagFun<12>),
    BARE("exttabcor", extTagFun<13>),
    TAG("resource", resourceTagFun, aFiles),
    TAG("filter", filterTagFun, aFilter),
    TAG("flt", fltTagFun, aFilter),
    TAG("platform", platformTagFun, aPlatform),
    TAG("thes", thesTagFun, aThes),
    TAG("stp", stpTagFun, aStp),
    TAG("lex", lexTagFun, aStp),
    TAG("lexabp", lexabpTagFun, aAbp),
    TAG("lexhdg", lexhdgTagFun, aLexhdg),
    TAG("userdata", userdataTagFun, aStp),
    BARE("thesabp", thesabpTagFun),
    BARE("userstr", userstrTagFun),
    TAG("str", strTagFun, aId),
    BARE("common", commonTagFun),
    TAG("linkinfo", linkinfoTagFun, aLinkinfo),
    TAG("linkabp", linkabpTagFun, aAbp),
    TAG("linkbits", linkbitsTagFun, aFiles),
    {"linkbase", linkbaseTagFun, aLinkbase, 2, "EMPTY"},
    TAG("base", baseTagFun, aBase),
    TAG("general", generalTagFun, aFiles),
    TAG("support", supportTagFun, aSupport),
    TAG("connect", connectTagFun, aConnect),
    TAG("data", dataTagFun, aFiles),
    TAG("db", dbTagFun, aDb),
    TAG("hdg", hdgTagFun, aHdg),
    TAG("index", indexTagFun, aFiles),
    TAG("idx", idxTagFun, aIdx),
    TAG("subdb", subdbTagFun, aSubdb),
    TAG("subidx", subidxTagFun, aSubidx),
    BARE("mapping", mappingTagFun),
    TAG("form", formTagFun, aForm),
    TAG("formDefaults", formdefaultsTagFun, aFormDefaults),
    TAG("reqDefaults", reqdefaultsTagFun, aReqDefaults),
    TAG("req", reqTagFun, aReq),
    BARE("op", opTagFun),
    BARE("proxop", proxopTagFun),
    BARE("dateop", dateopTagFun),
    BARE("sep", sepTagFun),
    BARE("hisep", hisepTagFun),
    {"prefix", prefixTagFun, aPrefix, 2, "EMPTY"},
};

#undef FILE_ATTRS
#undef REQ_ATTRS
#undef TAG
#undef BARE

// Makes the build fail when an element is added or lost without this number being changed too.
static_assert(sizeof gTags / sizeof gTags[0] == 59);

// ===================================================================== header

struct SgmVar
{
    // Owns the text of one header variable; the entity table given to the parser only points at
    // these two strings.
    std::string name;
    std::string value;
};

// Names that a description can use without declaring them, mostly for characters that the markup
// would otherwise take for itself. They go into the table ahead of the file's own.
const SgmVar kBuiltIns[] = {{"sup", ">"}, {"inf", "<"},  {"ampersand", "&"}, {"semicolon", ";"}, {"nl", "\n"},
                            {"cr", "\r"}, {"tab", "\t"}, {"bs", "\b"},       {"binsec", "\xA0"}};

// Three layers that must last together: the strings here, the array of pointers to them, and the
// table that points at the array. They hold from readSgmVarHeader until freeSgmVars.
std::vector<SgmVar> gVars;
std::vector<SgmlEntity> gEntityArray;
SgmlEntityTable gEntities{nullptr, 0, SGML_ENTITIES_CASE};

// The next line that is not blank or inside a comment; false at the end of the file.
bool nextHeaderLine(JQF_File* file, char* line, int32_t size)
{
    bool comment = false;
    for (;;) {
        // Clearing the buffer first means that an empty first byte shows that nothing was read,
        // which ends the header.
        std::memset(line, 0, static_cast<size_t>(size));
        if (!file->fOps->getLine(line, size, file) || !*line)
            return false;
        if (line[0] == '\r' || line[0] == '\n')
            continue;
        // A comment over several lines ends only at a line that begins with "-->". Whatever
        // follows on that line is dropped with it.
        if (comment) {
            if (std::strncmp(line, "-->", 3) == 0)
                comment = false;
            continue;
        }
        if (std::strncmp(line, "<!--", 4) == 0) {
            // A comment that closes on its own line leaves the state unchanged, and the whole line
            // is skipped.
            comment = std::strstr(line, "-->") == nullptr;
            continue;
        }
        return true;
    }
}

// Reads the entity lines at the top of the file and leaves the file just after the last one, ready
// for the parser. It returns 0 or an error code; the variables gathered up to an error are cleared
// by JqParse.
int32_t readSgmVarHeader(JQF_File* file)
{
    char line[128];
    // Position after the last entity line. It stays 0 when there is none, and the file is then
    // read again from its beginning.
    int32_t saved = 0;
    gVars.clear();
    for (const SgmVar& v : kBuiltIns)
        gVars.push_back(v);
    bool more = nextHeaderLine(file, line, sizeof line);
    while (more && std::strncmp(line, "<!ENTITY", 8) == 0) {
        // Splits the line at blanks: "<!ENTITY lang fr >" gives the name "lang" and the value
        // "fr". Without the blank, the value is first read as "fr>" and loses the '>' below. A
        // value cannot contain a blank.
        const char* p = line + 8;
        p += std::strspn(p, " \t");
        size_t nameLength = std::strcspn(p, " \t\r\n");
        std::string name(p, nameLength);
        p += nameLength;
        p += std::strspn(p, " \t");
        size_t valueLength = std::strcspn(p, " \t\r\n");
        std::string value(p, valueLength);
        // A value that runs into the closing '>' without a blank.
        if (p[valueLength] != ' ' && p[valueLength] != '\t' && !value.empty() && value.back() == '>')
            value.pop_back();
        // These two names bracket the list and are not variables, so nothing is stored for them.
        if (strcasecmp(name.c_str(), "START") == 0 || strcasecmp(name.c_str(), "END") == 0) {
            // The list grows as needed, so the announced count is only a hint.
        } else if (!name.empty()) {
            // A pair of quotes stands for an empty value.
            if (value.compare(0, 2, "\"\"") == 0) {
                value.clear();
            } else if (strcasecmp(value.c_str(), "ASK") == 0) {
                // The value ASK is replaced by the program's answer. With no callback or no answer
                // the parse ends with 1006, since the description could not be completed.
                if (!SgmVarCallback) {
                    JQ_SetLastErrorText("Missing SgmVar callBack");
                    return 1006;
                }
                const char* answer = SgmVarCallback(name.c_str());
                if (!answer) {
                    JQ_SetLastErrorText("No Value for Sgm Var: %s", name.c_str());
                    return 1006;
                }
                // The answer is copied into the string, so the callback's own text is not needed
                // after this.
                value = answer;
            }
            // Bounds the table, built-in names included, so that a header without end cannot fill
            // the memory.
            if (gVars.size() >= 100000) {
                JQ_SetLastErrorText("JqParse");
                return 110;
            }
            gVars.push_back({name, value});
        }
        // Taken before the next line is read, so the line that turns out not to be an entity can
        // be given back to the parser.
        saved = file->fOps->tell(file);
        more = nextHeaderLine(file, line, sizeof line);
    }
    // The pointers are gathered only when the list is complete: adding to gVars may move its
    // strings, and pointers taken earlier would then be stale.
    gEntityArray.clear();
    for (const SgmVar& v : gVars)
        gEntityArray.push_back({v.name.c_str(), v.value.c_str(), 0});
    gEntities =
        SgmlEntityTable{gEntityArray.data(), static_cast<int32_t>(gEntityArray.size()), SGML_ENTITIES_CASE};
    // Goes back over the lines read ahead, including blank ones and comments after the last
    // entity, so the parser meets the first element from its start.
    file->fOps->seek(file, saved, 0);
    return 0;
}

// The table is emptied first, then the array it pointed to, then the strings behind the array, so
// no layer points at something already gone.
void freeSgmVars()
{
    gEntities = SgmlEntityTable{nullptr, 0, SGML_ENTITIES_CASE};
    gEntityArray.clear();
    gVars.clear();
}

// One parser object serves every call of JqParse. Its entity pointer is filled in just before a
// parse, when the header has been read.
SgmlParser gParser{gTags,
                   static_cast<int32_t>(sizeof gTags / sizeof gTags[0]),
                   processContent,
                   1000,
                   SGML_SORTED | SGML_DROP_BLANKS,
                   nullptr,
                   nullptr,
                   nullptr};

} // namespace

// ===================================================================== field numbering

namespace {

// Returns the entry itself, so that a name whose stored number is 0 can be told from a name that
// is missing.
AssocEntry* entryOf(Assoc* table, const char* key)
{
    return table && key ? FindAssoc(table, key) : nullptr;
}

// The slots table keeps the number in the pointer itself, with no memory behind it. Number 0 is
// thus a null pointer, and the value must not be followed.
int32_t numberOf(const AssocEntry* e)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(e->fValue));
}

// Numbers stay below 100: they are written in at most two digits.
int32_t registerField(JQ_DescForm* record, const char* name, JQ_DescIdx* field, int32_t* number)
{
    // Gives a new name the next number. The caller must have made sure that the name has none yet,
    // or it would be numbered twice.
    if (record->slotCount >= kMaxSlots)
        return 1301;
    int32_t n = record->slotCount;
    // The two entries belong together. The third field of a form gets 2: its name leads to 2 in
    // slots, and the text "2" leads to its descriptor in indexes.
    if (!AddAssoc(record->slots, name, reinterpret_cast<void*>(static_cast<intptr_t>(n))) ||
        !AddAssoc(record->indexes, decimalText(n).c_str(), field))
        return 110;
    // Raised only after both tables have taken the field, so a failed attempt does not use up a
    // number.
    ++record->slotCount;
    *number = n;
    return 0;
}

// The defaults' descriptor under the name when the defaults number it, else the root's.
JQ_DescIdx* fieldDescriptor(JQ_DescBase* root, const char* name)
{
    // While the mapping is open its names come first. After its end tag slots is null, and the
    // search goes straight to the base's index table.
    JQ_DescForm* defaults = root->mapping;
    if (defaults && defaults->slots)
        if (AssocEntry* e = entryOf(defaults->slots, name))
            return static_cast<JQ_DescIdx*>(find(defaults->indexes, decimalText(numberOf(e)).c_str()));
    return static_cast<JQ_DescIdx*>(find(root->indexes, name));
}

// The name of the field that the defaults number so: from the defaults' own names while
// they have them, else (their names go at the mapping's end) from the base's table of
// every field, by the same descriptor.
const char* inheritedName(JQ_DescBase* root, const char* number)
{
    JQ_DescForm* defaults = root->mapping;
    void* field = defaults ? find(defaults->indexes, number) : nullptr;
    if (!field)
        return nullptr;
    // The descriptor was found by the text of the number; the search by name compares the stored
    // numbers, so the text is turned into one.
    int32_t wanted = std::atoi(number);
    AssocEntry* named = FindFirstAssoc(
        defaults->slots,
        [](AssocEntry* e, void* n) -> intptr_t { return numberOf(e) == *static_cast<int32_t*>(n); }, &wanted);
    if (!named)
        named = FindFirstAssoc(
            root->indexes, [](AssocEntry* e, void* f) -> intptr_t { return e->fValue == f; }, field);
    return named ? named->fKey : nullptr;
}

// One field of a request or a list of them: its number in the form, given the next one when
// new (the form's index files grow by the field's copies).
int32_t reqListItem(const char* name, JQ_DescBase* root, JQ_DescForm* base, int32_t* number)
{
    // The field is looked up before the form's own table, so a name unknown to the base gives 1304
    // whatever the form holds.
    JQ_DescIdx* field = fieldDescriptor(root, name);
    if (!field)
        return 1304;
    if (!base->slots)
        return 1301;
    // A name met before keeps its number, and the total is left alone, so repeating a field costs
    // nothing.
    if (AssocEntry* e = entryOf(base->slots, name)) {
        *number = numberOf(e);
        return 0;
    }
    int32_t code = registerField(base, name, field, number);
    // Only a new field adds its files. Two fields in a base with 3 searched supports bring the
    // total to 6.
    if (!code)
        base->indexFileCount = static_cast<uint16_t>(base->indexFileCount + field->copies);
    return code;
}

// The same for the defaults, whose total the caller grows by the width given back.
int32_t reqDefaultsListItem(const char* name, JQ_DescBase* root, JQ_DescForm* defaults, int32_t* number,
                            uint8_t* width)
{
    *width = 0;
    // Fields of the defaults are looked up in the base's index table alone, since this is the
    // record that the other lookups consult first.
    if (!defaults->slots)
        return 1301;
    if (AssocEntry* e = entryOf(defaults->slots, name)) {
        *number = numberOf(e);
        return 0;
    }
    auto* field = static_cast<JQ_DescIdx*>(find(root->indexes, name));
    if (!field)
        return 1301;
    int32_t code = registerField(defaults, name, field, number);
    // Set only for a newly numbered field. The caller adds it to the total, as defaultFieldText
    // and ParsDefaultFieldList do.
    if (!code)
        *width = field->copies;
    return code;
}

// Numbers of the names cut at ", ;:-", joined by ':'.
template <class Number> int32_t fieldList(const char* names, std::string& out, Number numberOfName)
{
    // For a form without fields, "title, author;title" gives "0:1:0": a repeated name keeps its
    // number. A run of separators gives empty pieces, which are skipped. Since ':' is a separator
    // too, the joined result can be split again by this same function, which ParsInheritFieldList
    // relies on.
    constexpr size_t kListLimit = 255;
    std::string joined;
    const std::string items(names ? names : "");
    size_t pos = 0;
    while (pos < items.size()) {
        size_t end = items.find_first_of(", ;:-", pos);
        if (end == std::string::npos)
            end = items.size();
        std::string name = items.substr(pos, end - pos);
        pos = end + 1;
        if (name.empty())
            continue;
        int32_t n = -1;
        // The first name that fails ends the list and leaves out unchanged; fields numbered before
        // it stay numbered in the form.
        if (int32_t code = numberOfName(name.c_str(), &n))
            return code;
        if (!joined.empty())
            joined += ':';
        joined += decimalText(n);
        // The joined text may have 255 characters at most; a longer list is refused as a whole,
        // not cut.
        if (joined.size() > kListLimit)
            return 1301;
    }
    out = joined;
    return 0;
}

// The functions below answer with codes, so running out of memory while building a string is
// turned into 110 here instead of leaving as an exception.
template <class F> int32_t noMemoryAs110(F f)
{
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return 110;
    }
}

} // namespace

// Numbers one field in a form and gives the number as text. The form may change: a new field is
// added to its tables and its total grows. out is written only when the code is 0.
int32_t ParsFieldNumber(const char* name, JQ_DescBase* root, JQ_DescForm* base, std::string& out)
{
    return noMemoryAs110([&] {
        int32_t n = -1;
        int32_t code = reqListItem(name, root, base, &n);
        if (!code)
            out = decimalText(n);
        return code;
    });
}

// As ParsFieldNumber, but for the record of defaults, and the total is left to the caller, who
// must add the width handed back.
int32_t ParsDefaultFieldNumber(const char* name, JQ_DescBase* root, JQ_DescForm* defaults, std::string& out,
                               uint8_t& width)
{
    return noMemoryAs110([&] {
        int32_t n = -1;
        int32_t code = reqDefaultsListItem(name, root, defaults, &n, &width);
        if (!code)
            out = decimalText(n);
        return code;
    });
}

// The defaults' number is theirs, not the base's: the field it names is numbered in the
// base's own sequence. Taken as it stands, it could name another field of the base, and
// the base would count a number no field holds, a gap in its index lists that leaves every
// request on a later list without an index.
int32_t ParsInheritField(const char* defaultText, JQ_DescBase* root, JQ_DescForm* base, std::string& out)
{
    // Nothing to inherit is a success that leaves out as it is. Example: the mapping has "title"
    // as number 3 and the form has no field yet; the text "3" leads to the name, the form numbers
    // it afresh, and out becomes "0".
    if (!defaultText)
        return 0;
    return noMemoryAs110([&] {
        const char* name = inheritedName(root, defaultText);
        if (!name)
            return 1301;
        int32_t n = -1;
        const int32_t code = reqListItem(name, root, base, &n);
        if (!code)
            out = decimalText(n);
        return code;
    });
}

// Each number of the defaults' list taken over as one field is.
int32_t ParsInheritFieldList(const char* defaultList, JQ_DescBase* root, JQ_DescForm* base, std::string& out)
{
    if (!defaultList)
        return 0;
    return noMemoryAs110([&] {
        // The list of the defaults is numbers joined by ':', which fieldList cuts like names. Each
        // piece is turned back into a name and then numbered in the form.
        return fieldList(defaultList, out, [&](const char* number, int32_t* n) {
            const char* name = inheritedName(root, number);
            return name ? reqListItem(name, root, base, n) : 1301;
        });
    });
}

int32_t ParsFieldList(const char* names, JQ_DescBase* root, JQ_DescForm* base, std::string& out)
{
    return noMemoryAs110([&] {
        return fieldList(names, out,
                         [&](const char* name, int32_t* n) { return reqListItem(name, root, base, n); });
    });
}

int32_t ParsDefaultFieldList(const char* names, JQ_DescBase* root, JQ_DescForm* defaults, std::string& out)
{
    return noMemoryAs110([&] {
        return fieldList(names, out, [&](const char* name, int32_t* n) {
            uint8_t width = 0;
            int32_t code = reqDefaultsListItem(name, root, defaults, n, &width);
            // No caller takes the widths of a list: they count here.
            defaults->indexFileCount = static_cast<uint16_t>(defaults->indexFileCount + width);
            return code;
        });
    });
}

// Turns ':' separators into backslashes and adds the result to out. ":data:fr" becomes "\data\fr",
// and "C|:data" becomes "C:\data", as the bar is changed to a colon only at the end. A null path
// adds nothing.
int32_t ParsColonPath(const char* path, std::string& out)
{
    if (!path)
        return 0;
    const std::string source(path);
    size_t start = 0;
    if (!source.empty() && source[0] == ':') {
        out += '\\';
        start = 1;
    }
    while (start < source.size()) {
        // A ':' right at a segment's start belongs to the segment.
        size_t colon = source.find(':', start + 1);
        // No further separator: the rest is the last segment. In "a::b" the second colon opens a
        // segment and is kept, which gives "a\:b"; a colon at the very end leaves a closing
        // backslash.
        if (colon == std::string::npos) {
            out.append(source, start, std::string::npos);
            break;
        }
        out.append(source, start, colon - start);
        out += '\\';
        start = colon + 1;
    }
    // "|" stands for a drive's colon wherever the text holds it.
    for (char& c : out)
        if (c == '|')
            c = ':';
    return 0;
}

// Converts into a buffer of the caller's. False means that the result with its terminating zero
// does not fit, and the buffer then holds an empty string, not a cut path.
bool parsConvertPathText(const char* text, char* buffer, int32_t size)
{
    if (size <= 0)
        return false;
    buffer[0] = '\0';
    std::string converted;
    ParsColonPath(text, converted);
    if (converted.size() >= static_cast<size_t>(size))
        return false;
    std::memcpy(buffer, converted.c_str(), converted.size() + 1);
    return true;
}

// Reads the header, then the elements, and returns 0 or an error code. The tree is handed over
// through root, and releasing it with JQ_FreeDescTree is up to the caller.
int32_t JqParse(JQF_File* file, JQ_DescTree** root)
{
    if (!root)
        return 1301;
    // Given to the caller before anything is read, so that a tree left half built by an error can
    // still be released.
    JQ_DescTree* tree = new (std::nothrow) JQ_DescTree{};
    *root = tree;
    if (!tree) {
        JQ_SetLastErrorText("JqParse");
        return 110;
    }
    // A new tree is all zero, and 0 is the target of the first extension slot, so the mark for no
    // target has to be put in before any text can arrive.
    tree->target = kTextNone;
    // Clears the shared header variables on every way out, an exception included. The parser needs
    // them until the last element, so this cannot happen sooner.
    struct Clear
    {
        ~Clear() { freeSgmVars(); }
    } clear;
    int32_t code;
    try {
        code = readSgmVarHeader(file);
    } catch (const std::bad_alloc&) {
        // Building the list of variables can run out of memory; it is reported as a code, like the
        // other failures at this level.
        JQ_SetLastErrorText("JqParse");
        return 110;
    }
    if (code)
        return code;
    gParser.fEntities = &gEntities;
    if (parseSgmlFile(file, &gParser, tree) != 0) {
        JQ_SetLastErrorText("JqParse");
        return 110;
    }
    // The parser met no error, but the root element was not closed: the file stops too early, and
    // what was read must not pass for a whole description.
    if (gParser.fResult == 0 && tree->rootOpen) {
        JQ_SetLastErrorText("JqParse");
        return kJqDescriptionCutShort;
    }
    return gParser.fResult;
}

// Releases everything the parse made: records, texts and tables. Pointers taken out of the tree
// end with it. Records need no release one by one, as each is a block on the list; null is
// accepted.
void JQ_FreeDescTree(JQ_DescTree* tree)
{
    if (!tree)
        return;
    // The tables go through FreeAssoc and the blocks through free, which is why the tree lists
    // them apart.
    for (Assoc* table : tree->tables)
        FreeAssoc(table);
    for (void* block : tree->blocks)
        std::free(block);
    delete tree;
}
