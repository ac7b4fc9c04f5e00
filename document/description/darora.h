// The compiled description (the common record) and the compiler that makes it from a
// description tree: paths resolved to folders, disc roots, settings values and system
// folders; resource files, bases, data bases, indexes, forms and supports as file specs.
#pragma once

#include "base/files/jqfile.h"

#include <cstdint>
#include <map>
#include <string>

struct Assoc;
struct CharFilter;
struct JqHttpConnection;
struct JQ_DescTree;
struct JQ_DescPath;
struct JQ_DescPathInfo;
struct JQ_OpenSupport;
class JQHeadingCache;

struct JQ_PathInfo
{
    Assoc* paths;    // id -> JQF_PathSpec
    Assoc* subpaths; // id -> text
};

struct JQ_FilterRef
{
    JQF_FileSpec spec;
    CharFilter* filter; // loaded on first use
};

struct JQ_FileInfo
{
    JQF_FileSpec spec;
    int32_t nbdoc;
    int32_t prox;
    int32_t dup;
    int16_t poids;
};

struct JQ_ThesRef
{
    JQ_FileInfo file;
    JQF_FileSpec second;
    JQF_FileSpec* filterTable; // owned by the resource info
};

struct JQ_DbFile
{
    JQF_FileSpec data;
    JQF_FileSpec catalog;
    JQF_FileSpec catalog2;
    int32_t compression;
    int32_t medium;
    int32_t access;
    int16_t adjust;
    JQ_FilterRef* filter;
    int32_t tabcor;
    int32_t clean;
    int32_t exist;
    int32_t nodb;
};

struct JQ_AbpRef
{
    JQ_FileInfo* abp;
    JQ_DbFile* hdg;
    void* engineBase;
    int32_t openCount;
    JQ_FilterRef* filterkey;
    JQF_FileSpec* fltkey;
    JQ_OpenSupport* files; // the data file and document index while open
    int32_t docCount;
    JQHeadingCache* headings; // over files, made at the first heading read, owned
};

struct JQ_ResInfo
{
    Assoc* filters;      // -> JQ_FilterRef
    Assoc* filterTables; // -> JQF_FileSpec
    Assoc* thesauri;     // -> JQ_ThesRef
    Assoc* stoplists;    // -> JQF_FileSpec
    Assoc* lexicons;     // -> JQ_AbpRef
    Assoc* dataBases;    // never filled at this level
};

struct JQ_BaseRef;

struct JQ_DataRef
{
    JQ_BaseRef* base;
    JQ_DbFile* files; // one per support
    int32_t live;     // the correspondence value: not 0 when read through "inv" and "mst" files
    char* posit;
};

struct JQ_IndexRef
{
    JQ_BaseRef* base;
    int32_t type;
    JQ_FileInfo* files;
    uint8_t count;
};

struct JQ_ReqRef
{
    int16_t number;
    int32_t bloc;
    int32_t thes, prox, date;
    char* sep;
    char* hisep;
    int32_t indirect;
    int32_t direct;
    JQ_AbpRef* lexind;
    JQ_AbpRef* lexdir;
    char indirectPrefix;
    char directPrefix;
    char* lexsec;
    int8_t opdef;
    int32_t minkey;
    int32_t norecup, noscore;
    int16_t poids;
    char* proxdef;
    char* indlist;
    char* dirlist;
    int32_t nosearch;
};

struct JQ_FormRef
{
    JQ_BaseRef* base;
    void* query; // run time
    JQ_ThesRef* thes;
    JQF_FileSpec* stp;
    JQF_FileSpec* stpflt;
    JQF_FileSpec* keyflt;
    char* op;
    char* proxop;
    char* dateop;
    uint16_t nbReq;
    int32_t netlim;
    JQ_ReqRef* requests;
    int32_t slotCount;
    uint16_t indexFileCount;
    Assoc* indexes; // slot in decimal -> JQ_IndexRef
    int32_t value;
};

struct JQ_SupportRef
{
    int32_t excluded;
    int32_t changed;
    int32_t firstdoc;
    int32_t end;
    int32_t where;
    JqHttpConnection* connection;
    JQ_FilterRef* reqfilter;
    int16_t order;
};

struct JQ_CommonRef;

struct JQ_BaseRef
{
    JQ_CommonRef* owner;
    char name[100];
    JQ_ResInfo* resources;
    uint8_t nbSupports;
    uint8_t nbSuppRech;
    int32_t docCount;
    JQ_SupportRef* supports;
    int16_t order;
    int16_t consOrder;
    char* hdgDb;
    char* hdgDocDb;
    char** dbIds;
    int32_t dbIdCount;
    Assoc* dataBases; // -> JQ_DataRef
    Assoc* openDbs;   // run time
    Assoc* indexes;   // -> JQ_IndexRef
    Assoc* forms;     // -> JQ_FormRef
    int32_t openCount;
    char* accessorText;
    int32_t mountableData;
    int32_t discarded;
    int32_t unavailable; // a data file's disc is absent
    char* serverMessage; // the last message an online reply carried
};

struct JQ_CommonRef
{
    int32_t connect;
    Assoc* discCache; // "sgn" + marker -> root, "pref" + file + key -> folder
    JQ_PathInfo* pathInfo;
    char (*extTable)[4];
    Assoc* linkTable;
    JQ_ResInfo* resources;
    int32_t localInstallation;
    JQF_PathSpec tmpFolder;
    Assoc* bases; // -> JQ_BaseRef
    Assoc* userStrings;
    JQ_DescTree* compiledTree;
    char discOverride[260];
    char appOverride[260];
    JQ_DescTree* tree;
};

extern int32_t JQ_LocalInstallation;

// The user name and password of online supports: a setting of the deployment, never
// written to the trace.
void JQ_SetServerCredentials(const char* user, const char* password);

// Values that the description's texts name as "%name%", given by the program where the
// installation chooses them (the online service's address); null forgets one. The user
// strings and the server address of an online support read them.
void JQ_SetTextVariable(const char* name, const char* value);
// A copy of the text with every "%name%" of a value set replaced by it; null gives "".
std::string JQ_ExpandTextVariables(const char* text);

// Compiler. 0, or 2013 (the record's contents then released); other faults are raised.
int32_t CpCommon(JQ_DescTree* tree, JQ_CommonRef* record);
int32_t mountBase(JQ_CommonRef* record, const char* baseId);
int32_t JQ_DiscardBase(JQ_BaseRef* base);
void JQ_DiscardMountableBases(JQ_CommonRef* record);

// While one lives, a compile asks the disk once whether each folder it resolves is there:
// a folder's many files are compiled against one answer. A folder the compile makes
// drops the answers; the next compile (a disc put in), or one started while a box of this
// one is up, asks again.
class JQ_CompileFolders
{
public:
    JQ_CompileFolders();
    ~JQ_CompileFolders();
    JQ_CompileFolders(const JQ_CompileFolders&) = delete;
    JQ_CompileFolders& operator=(const JQ_CompileFolders&) = delete;

private:
    std::map<std::string, bool> fFolders;
    std::map<std::string, bool>* fOuter;
};

// Path resolution.
int32_t CpPathInfo(JQ_CommonRef* record, JQ_DescPathInfo* info, JQ_PathInfo* out);
int32_t cpPath(JQ_CommonRef* record, JQ_DescPath* entry, JQF_PathSpec* out);
int32_t isMountableChain(JQ_CommonRef* record, JQ_DescPath* entry);
int32_t JQ_ResolvePathInfo(JQ_CommonRef* record);

// Common record.
int32_t JQ_GetPathText(JQ_CommonRef* record, const char* id, char* buffer);
JQF_PathSpec* JQ_FindPathSpec(JQ_CommonRef* record, const char* id);
void JQ_FreeCommonRef(JQ_CommonRef* record);
void JQ_FreeBaseContent(JQ_BaseRef* base);
// Frees one JQ_IndexRef with its files.
void JQ_FreeIndexRef(void* index);
// Closes an open engine base of a lexicon; installed by the search engine.
