// The document-base description: its tree records and the parser that builds them from
// a description text (a header of variables, then SGML-like elements).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Assoc;
struct AssocEntry;
struct JQF_File;

// Where the next element text goes.
enum : int32_t {
    kTextNone = -1,
    kTextLexAbp = 100,
    kTextLexHdg = 101,
    kTextPath = 102,
    kTextSubpath = 103,
    kTextFilter = 104,
    kTextFlt = 105,
    kTextThes = 106,
    kTextStp = 107,
    kTextIdx = 108,
    kTextDb = 109,
    kTextMapOp = 110,
    kTextMapProxop = 111,
    kTextMapDateop = 112,
    kTextMapSep = 113,
    kTextMapHisep = 114,
    kTextSubdb = 115,
    kTextSubidx = 116,
    kTextInMapping = 117,
    kTextInForm = 118,
    kTextLinkBits = 120,
    kTextLinkAbp = 121,
    kTextFormOp = 122,
    kTextFormProxop = 123,
    kTextFormDateop = 124,
    kTextFormHisep = 125,
    kTextFormSep = 126,
    kTextStr = 127
};

enum : int32_t { kPathRel = 0, kPathSgn = 1, kPathIni = 2, kPathDbg = 3, kPathSystem = 4 };

constexpr int kExtSlots = 14;
constexpr int kPathVariableCount = 8;
extern const char* const kPathVariables[kPathVariableCount];
extern const char kDefaultExtensions[kExtSlots][4];

struct JQ_DescPath
{
    char* name;
    char* value; // converted path text
    char* root;
    char* key;
    int32_t type;
    int32_t tocreate;
    int32_t mountable;
    int32_t valid; // written by the compiler
};

struct JQ_DescSubpath
{
    char* name;
    char* value;
};

struct JQ_DescExtTable
{
    char slots[kExtSlots][4];
};

struct JQ_DescFileRef
{
    JQ_DescPath* path;
    JQ_DescSubpath* subpath;
    char* name;
    int32_t priority;
    int32_t nbcache;
    int32_t sizecache;
    int32_t iscrypt;
};

struct JQ_DescDataFile
{
    JQ_DescPath* path;
    JQ_DescSubpath* subpath;
    char* name;
    char* realdb;
    int32_t priority;
    int32_t nbcache;
    int32_t sizecache;
    int32_t iscrypt;
    int32_t nodb;
    int32_t compression;
    int32_t medium; // the format code for a lexicon's heading file
    int32_t access;
    int16_t adjust;
    char* filter; // own copy of the filter's name
    int32_t tabcor;
    int32_t clean;
    int32_t exist;
};

struct JQ_DescIndexFile
{
    JQ_DescPath* path;
    JQ_DescSubpath* subpath;
    char* name;
    int32_t priority;
    int32_t nbcache;
    int32_t sizecache;
    int32_t iscrypt;
    int32_t nbdoc;
    int32_t prox;
    int32_t dup;
    int16_t poids;
};

struct JQ_DescFilter;

struct JQ_DescThesFile
{
    JQ_DescPath* path;
    JQ_DescSubpath* subpath;
    char* name;
    int32_t priority;
    int32_t nbcache;
    int32_t sizecache;
    int32_t iscrypt;
    int32_t nbdoc;
    JQ_DescFilter* flt;
};

struct JQ_DescFilter
{
    JQ_DescFileRef file;     // file name unused
    JQ_DescFileRef* current; // latest platform variant
    Assoc* platforms;        // plat -> JQ_DescFileRef
};

struct JQ_DescLex
{
    JQ_DescFileRef file; // no file name
    JQ_DescIndexFile* abp;
    JQ_DescDataFile* hdg;
    char* filterkey;
    JQ_DescFilter* fltkey;
};

enum : int32_t { kItemNone = 0, kItemFilter, kItemFlt, kItemThes, kItemStp, kItemLex };

struct JQ_DescResource
{
    Assoc* filters; // -> JQ_DescFilter
    Assoc* flts;    // -> JQ_DescFilter
    Assoc* thesauri;
    Assoc* stoplists;
    Assoc* lexicons;
    JQ_DescFileRef defaults; // file name unused
    void* current;           // latest filter, flt, thesaurus, stop list or lexicon
    int32_t currentKind;
};

struct JQ_DescLinkSlot
{
    char* base;
    int32_t spare;
};

struct JQ_DescLinkInfo
{
    uint16_t nbbases;
    uint16_t nbbitsDoc;
    uint16_t nbBitsInfo;
    JQ_DescIndexFile abp;
    JQ_DescFileRef bits;
    JQ_DescLinkSlot* slots;
};

struct JQ_DescConnection
{
    char* server;
    char* script;
};

struct JQ_DescSupport
{
    int32_t firstdoc;
    int32_t end;
    int32_t where;
    JQ_DescConnection* connection;
    char* reqfilter;
    int16_t order;
};

struct JQ_DescDb
{
    JQ_DescDataFile* files;
    uint8_t count; // copies: nbSupports once the end tag has come, 1 before
    uint8_t copies;
    int32_t live;
    char* posit;
};

struct JQ_DescIdx
{
    int32_t typeidx;
    JQ_DescIndexFile* files;
    uint8_t count; // files held
    uint8_t copies;
};

struct JQ_DescRequest
{
    int32_t bloc;
    int32_t thes, prox, date;
    int32_t opdef;
    char* sep;
    char* hisep;
    char* indirect;
    char* direct;
    char* lexind;
    char* lexdir;
    char indirectPrefix;
    char directPrefix;
    char* lexsec;
    int32_t minkey;
    int32_t norecup, noscore;
    int16_t poids;
    char* proxdef;
    char* indlist;
    char* dirlist;
    int32_t nosearch;
};

struct JQ_DescForm
{
    JQ_DescThesFile* thes;
    JQ_DescFileRef* stp;
    JQ_DescFilter* stpflt;
    JQ_DescFilter* keyflt;
    char* op;
    char* proxop;
    char* dateop;
    uint16_t nbReq;
    int32_t netlim;
    JQ_DescRequest* requests;
    Assoc* slots;   // index name -> slot number
    Assoc* indexes; // slot number in decimal -> JQ_DescIdx
    uint16_t slotCount;
    uint16_t indexFileCount;
    int32_t value; // copied unchanged by the compiler
};

enum : int32_t { kCurNone = 0, kCurDb, kCurIdx, kCurForm, kCurDataFile, kCurIndexFile };

struct JQ_DescBaseContext
{
    JQ_DescPath* path;
    JQ_DescSubpath* subpath;
    char* support; // support number as written
    void* current;
    int32_t currentKind;
    int32_t priority; // also the current request number inside forms
    int32_t nbcache;
    int32_t sizecache;
    int32_t iscrypt;
    int32_t request;
};

struct JQ_DescBase
{
    uint8_t nbSupports;
    uint8_t nbSuppRech;
    int16_t order;
    int16_t consOrder;
    char* hdgDb;
    char* hdgDocDb;
    JQ_DescForm* mapping;
    char** dbNames;
    int32_t dbNameCount;
    Assoc* dbs;     // -> JQ_DescDb
    Assoc* indexes; // -> JQ_DescIdx
    Assoc* forms;   // -> JQ_DescForm
    JQ_DescBaseContext* context;
    JQ_DescSupport* supports;
    int32_t clean;
};

struct JQ_DescPathInfo
{
    Assoc* paths;    // -> JQ_DescPath (owned by the array)
    Assoc* subpaths; // -> JQ_DescSubpath (owned by the array)
    uint16_t pathCount;
    uint16_t subpathCount;
    JQ_DescPath** pathArray;
    JQ_DescSubpath** subpathArray;
};

enum : int32_t { kRecNone = 0, kRecPath, kRecSubpath, kRecLinkInfo, kRecBase };

struct JQ_DescTree
{
    int32_t connected;
    int32_t rootOpen; // between the root's start and end: still so at the end of a text cut short
    int32_t target;
    JQ_DescPath* defaultPath;
    JQ_DescSubpath* defaultSubpath;
    void* current;
    int32_t currentKind;
    char* currentKey; // inside a str element
    int32_t defaultPriority;
    int32_t defaultNbcache;
    int32_t defaultSizecache;
    int32_t defaultIscrypt;
    JQ_DescPathInfo* pathInfo;
    JQ_DescExtTable* extTable;
    Assoc* linkInfos;
    JQ_DescResource* resource;
    Assoc* bases;
    Assoc* userStrings;
    // Every block and table of the tree: records that a later element replaces stay
    // until the tree goes, since others may still point at them. The byte count is
    // bounded so that a hostile text cannot make the tree grow without end.
    std::vector<void*> blocks;
    std::vector<Assoc*> tables;
    size_t bytes;
};

// What JqParse gives for a description whose text ends before its root does: a copy
// stopped short, its last parts missing.
constexpr int32_t kJqDescriptionCutShort = 1335;

// Called for an ASK variable: its value, or null.
using SgmVarCallbackFn = const char* (*)(const char* name);
extern SgmVarCallbackFn SgmVarCallback;

// Parses the description from the open file (buffered, at its start) into a new tree
// stored in *root at once. 0, or 110, 1006, 1301, 1302; other faults are raised.
int32_t JqParse(JQF_File* file, JQ_DescTree** root);
void JQ_FreeDescTree(JQ_DescTree* tree);

// The values a support tag gives the files of its support in every data base and index:
// a path (null: none), the support, then the encryption and file count (-1: absent), the
// priority and the cache size (negative: absent).
struct ParsSupportValues
{
    JQ_DescPath* path;
    int16_t support;
    int16_t iscrypt;
    int16_t priority;
    int16_t nbcache;
    int32_t sizecache;
};
// Table walks over a base's data bases and over its indexes: the support's file of each
// takes the values given, each absent one leaving the file's own.
void ParsMergeSupport(AssocEntry* entry, void* values);
void ParsMergeSupportEntry(AssocEntry* entry, void* values);

// Field numbering of search requests. The root is the base being compiled (its request
// defaults, the mapping, and the table of every field by name); a base record is a form
// or the mapping: its name table, its number table, its next number and its total width.
// Each gives 0, or 1304 (a request's field unknown to the defaults and the root), 1301 (a
// default field unknown, a table missing, 100 fields or a list over 255 characters) or
// 110; the caller turns a code into its handler's error.
// A request's field: its number in the base, registered when new.
int32_t ParsFieldNumber(const char* name, JQ_DescBase* root, JQ_DescForm* base, std::string& out);
// A default request's field: registered without adding to the total; width gives what to add.
int32_t ParsDefaultFieldNumber(const char* name, JQ_DescBase* root, JQ_DescForm* defaults, std::string& out,
                               uint8_t& width);
// A request that omits its field takes the field the defaults' number text names, numbered
// in the base as a request's field is (null: nothing).
int32_t ParsInheritField(const char* defaultText, JQ_DescBase* root, JQ_DescForm* base, std::string& out);
// The defaults' list of numbers taken over the same way, joined by ':' (null: nothing).
int32_t ParsInheritFieldList(const char* defaultList, JQ_DescBase* root, JQ_DescForm* base, std::string& out);
// Names cut at ", ;:-", numbered as above and joined by ':'.
int32_t ParsFieldList(const char* names, JQ_DescBase* root, JQ_DescForm* base, std::string& out);
int32_t ParsDefaultFieldList(const char* names, JQ_DescBase* root, JQ_DescForm* defaults, std::string& out);

// Appends the path with each segment-ending ':' as '\' (a ':' opening a segment stays),
// then every '|' of the text as ':' (a drive's colon). Always 0.
int32_t ParsColonPath(const char* path, std::string& out);
// The same into a 260-byte buffer; false when the result does not fit (the buffer is
// then left empty).
bool parsConvertPathText(const char* text, char* buffer, int32_t size);
