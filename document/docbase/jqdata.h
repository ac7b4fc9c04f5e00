// Document data of a base: the open data bases (one set of open files per support: data
// file, catalogue, second catalogue of compressed supports, correspondence table),
// document numbers located on their support, byte ranges and plain data read by number,
// and the documents of online supports fetched and stored locally.
#pragma once

#include "base/codecs/codec.h"
#include "base/files/jqfile.h"
#include "search/engine/cat.h"

#include <cstdint>
#include <functional>

struct CharFilter;
struct JQ_AbpRef;
struct JQ_BaseRef;
struct JQ_CommonRef;
struct JQ_FilterRef;
struct JQ_DataRef;
struct JQ_DbFile;
struct JQ_SupportRef;

// The open files of one support.
struct JQ_OpenSupport
{
    JQ_DbFile* db;
    JQF_File* data;
    Catalogue index;
    Catalogue index2; // compressed supports
    JQF_File* tabcor; // correspondence table
    CodecContext codec;
};

// An open data base, shared by name with a use count (the record of a data base whose
// supports' files are open).
struct JQ_OpenDataBase
{
    JQ_DataRef* data;
    JQ_OpenSupport* supports;
    int16_t useCount;
    const char* name; // the registration's key
};

// Codes of document access.
enum : int32_t {
    kJqNoTabcorFile = 103,
    // The temporary copy of a document could not be made or written whole: its folder or its
    // disk refused it.
    kJqTmpWrite = 104,
    kJqTmpOpen = 105,
    kJqReadFailed = 106,
    kJqNoMemory = 110,
    kJqNoSupports = 1301,
    kJqNoSuchData = 1302,
    kJqNoBaseRecord = 1306,
    kJqNoOpenBase = 1307,
    kJqNoTable = 1303,
    kJqNoSupport = 1308,
    kJqEmptyData = 1309,
    kJqNoKeyedBase = 1311,
    kJqNoNamedText = 1312,
    kJqNoSuchPath = 1313,
    kJqSupportAbsent = 1316,
    kJqOffline = 1317,
    kJqNoDb = 1318,
    kJqNoSupportForDoc = 1320,
    kJqBadNumField = 1322,
    kJqSupportIndex = 1324,
    kJqNotCompressed = 1326,
};

// Document numbers of open-ended supports run up to this bound.
constexpr int32_t kJqOpenEnd = 500000;
// The correspondence table of an online support holds at most this many entries: a
// server number beyond it is refused rather than growing the table without bound.
constexpr int32_t kJqMaxCorrespondence = 1 << 22;
constexpr int32_t kJqTabcorBlock = 8192;
// A reply from the server larger than this is refused while it arrives.
constexpr int64_t kJqMaxReply = 256 * 1024 * 1024;

void JQ_SetForcedSupport(int32_t on, JQ_OpenDataBase* base, int32_t support);

int32_t JQ_FindSupport(JQ_OpenDataBase* base, int32_t number, int32_t* local, int32_t* support);
int32_t JQ_LocateDoc(JQ_OpenDataBase* base, int32_t ref, int32_t* local, JQ_OpenSupport** record,
                     int32_t* support);
int32_t GetDataRange(JQ_OpenDataBase* base, int32_t ref, JQ_OpenSupport** record, JQ_DbFile** db,
                     int32_t* offset, int32_t* length, int32_t second);
int32_t JQ_GetDocRange(JQ_OpenDataBase* base, int32_t ref, int32_t* offset, int32_t* length);
// The ranges of a run of documents, as JQ_GetDocRange gives them one by one, as long as each
// lies on a support read here whose numbers are its own (no correspondence table): answers
// how many it gave, stopping at the first document that is not such or cannot be read.
// Without offsets, the lengths alone, which the catalogues keep once decoded.
int32_t JQ_GetLocalDocRanges(JQ_OpenDataBase* base, const int32_t* refs, int32_t count, int32_t* offsets,
                             int32_t* lengths);
// The bytes of a run of documents as JQ_ReadDocData reads each, given their ranges from
// JQ_GetLocalDocRanges: each document's after the one before it in buffer, ends[i] the end
// of document i's there. Stops at the first document whose support is compressed or not
// read here, whose read fails, or whose bytes would not fit: answers how many it read.
int32_t JQ_ReadLocalDocsData(JQ_OpenDataBase* base, const int32_t* refs, int32_t count,
                             const int32_t* offsets, const int32_t* lengths, char* buffer, int32_t capacity,
                             int32_t* ends);
int32_t JQ_GetCompression(JQ_OpenDataBase* base, int32_t ref, int32_t* method);
int32_t JQ_GetDocFile(JQ_OpenDataBase* base, int32_t ref, JQF_File** file);
// Whether a plain document's bytes lie within its data file (0), else kJqReadFailed with the
// file named as a failed read names it: a damaged catalogue can give a range of gigabytes in
// a file of kilobytes, which nothing should take a buffer for. A compressed document's
// plain length is bounded by its decoding, not by its file.
int32_t JQ_CheckDocDataRange(JQ_OpenDataBase* base, int32_t ref);
int32_t JQ_ReadDocData(JQ_OpenDataBase* base, int32_t ref, void* buffer, int32_t size);
// The path of the data file that holds the document; null where the document is not found.
const char* JQ_GetDocDataPath(JQ_OpenDataBase* base, int32_t ref);
int32_t JQ_GetDataFile(JQ_OpenDataBase* base, int32_t ref, JQF_FileSpec* spec, int32_t* offset,
                       int32_t* length, int32_t* temporary, int32_t forceTemporary);
int32_t JQ_GetDocAvailability(JQ_OpenDataBase* base, int32_t ref, int32_t* kind, int32_t* present);
int32_t JQ_GetDocCount(JQ_OpenDataBase* base, int32_t support, int32_t* count);
int32_t JQ_GetCorrespondence(JQF_File* table, int32_t n, int32_t* entry);
// A copy of the support's data file spec, read as stored (not scrambled); the caller frees it.
int32_t JQ_GetDataFileSpec(JQ_OpenDataBase* base, int32_t support, JQF_FileSpec* spec);
// The path of the support's open data file into a buffer of 260 bytes; 1 when it has none.
int32_t JQ_GetDataFilePath(JQ_OpenDataBase* base, int32_t support, char* buffer);
int32_t JQ_GetLiveFlag(JQ_OpenDataBase* base, int32_t* word);
int32_t JQ_GetPositText(JQ_OpenDataBase* base, const char** text);
int32_t JQ_GetBaseRecord(JQ_OpenDataBase* base, JQ_BaseRef** record);
// The keyed base that the data base's entry attaches (its position text); null when it
// names none.
const char* JQ_GetSubBaseAbpName(JQ_OpenDataBase* base);
// The entry's correspondence value (its live word); 0: no correspondence files.
int32_t JQ_GetSubBaseCorrespondence(JQ_OpenDataBase* base);
// The first present support among the searched ones (at least one).
int32_t JQ_GetFirstOpenSupport(JQ_OpenDataBase* base, int32_t* support);
int32_t JQ_SetCorrespondence(JQF_File* table, int32_t n, int32_t value);

// Support files.
int32_t JQ_OpenPathFile(const JQF_FileSpec* entry, JQF_File** file, int32_t access, const char* extension);
int32_t JQ_OpenIndex(JQF_FileSpec* spec, Catalogue* index, int32_t access);
int32_t JQ_OpenSupportFiles(JQ_DbFile* db, JQ_OpenSupport* record, const char* tabcorExt, int32_t withTabcor,
                            int32_t access);
int32_t JQ_ReopenIndexes(JQ_DbFile* db, JQ_OpenSupport* record, int32_t access);
int32_t JQ_CloseSupportFiles(JQ_OpenSupport* record, int32_t withTabcor);
// Opens again the files of one support of an open data base (after its cached files went).
int32_t JQ_OpenSupportRecord(JQ_OpenSupport* record, int32_t support, JQ_BaseRef* base);
// The path text of a path entry into a buffer of 260 bytes (empty for an entry without one).
int32_t JQ_CopyEntryPath(const JQF_FileSpec* entry, char* buffer);

// Open data bases.
int32_t JQ_FindData(JQ_BaseRef* base, const char* name, JQ_DataRef** data);
int32_t JQ_FindDbEntry(JQ_BaseRef* base, const char* name, int32_t support, JQ_DbFile** entry);
int32_t JQ_FindOpenBase(JQ_BaseRef* base, const char* name, JQ_OpenDataBase** out);
int32_t JQ_FindOpenSupport(JQ_BaseRef* base, const char* name, int32_t support, JQ_OpenSupport** out);
// The name of the base's main (heading) data; null when it has none.
const char* JQ_GetMainDataName(JQ_BaseRef* base);
// Opens every support of the named data and registers the open data base under the name.
int32_t JQ_OpenBaseByName(JQ_BaseRef* base, const char* name, JQ_OpenDataBase** out, int32_t noHighest,
                          int32_t fillRanges);
int32_t JQ_GetOpenBase(JQ_BaseRef* base, const char* name, JQ_OpenDataBase** out);
int32_t JQ_GetOpenBaseEx(JQ_BaseRef* base, const char* name, JQ_OpenDataBase** out, int32_t noHighest,
                         int32_t fillRanges);
int32_t JQ_CloseBase(JQ_OpenDataBase** holder);
int32_t JQ_FreeOpenBase(JQ_OpenDataBase** holder);
int32_t JQ_CloseAllBases(JQ_BaseRef* base);

// Online supports.
// Runs a request whose reply goes to a new temporary file of the program's private
// folder, then hands the reply, opened afresh for reading, to the reader; the file is
// deleted in every case. The request's failure is returned without reading.
int32_t JQ_WithReplyFile(const char* prefix, const std::function<int32_t(JQF_File*)>& request,
                         const std::function<int32_t(JQF_File*)>& read);
int32_t JQ_FetchDocRange(JQ_OpenDataBase* base, int32_t ref, int32_t* offset, int32_t* length);
int32_t JQ_FetchDocument(JQ_BaseRef* base, int32_t support, int32_t local);
int32_t JQ_StoreReply(JQ_BaseRef* base, JQF_File* reply, int32_t local, int32_t support);
int32_t JQ_SetServerMessage(JQ_BaseRef* base, const char* text);
const char* JQ_GetServerMessage(JQ_BaseRef* base);

// Supports and data files of a base, for the search forms and the document base object.
int32_t JQ_GetSupportCount(JQ_BaseRef* base, uint8_t* count);
int32_t JQ_GetSupportKind(JQ_BaseRef* base, int32_t support, int32_t* kind);
int32_t JQ_GetDbFileSpec(JQ_BaseRef* base, const char* name, int32_t support, JQF_FileSpec* out);

// Installs the open data bases as the calls the opening of a base makes.
void JQ_InstallDataAccess();

// Filters and lookups in the description.
CharFilter* JQ_LoadFilter(JQ_FilterRef* entry);
// The text through the entry's filter (a plain copy without one, or when it cannot be
// loaded) in a new block the caller frees with std::free; an empty text gives null.
int32_t JQ_FilterText(const char* text, char** out, JQ_FilterRef* entry);
// A copy of the named path entry's file spec; the caller frees it.
int32_t JQ_FindPathByName(JQ_CommonRef* record, const char* name, JQF_FileSpec* spec);
// The compiled filter of the named path entry, loaded on first use and kept in the entry.
int32_t JQ_GetFilterByName(JQ_CommonRef* record, const char* name, CharFilter** filter);
// The compiled filter of the open data base's first support.
int32_t JQ_GetBaseFilter(JQ_OpenDataBase* base, CharFilter** filter);
int32_t JQ_FindAbpBaseByName(JQ_CommonRef* record, const char* name, JQ_AbpRef** out);
int32_t JQ_FindNamedText(JQ_CommonRef* record, const char* name, const char** out);

// Keyed bases, opened once for all their users.
int32_t JQ_OpenAbpBase(JQ_AbpRef* abp);
int32_t JQ_CloseAbpBase(JQ_AbpRef* abp);
// Closes the engine base and the files whatever the use count (the description is going).
void JQ_ReleaseAbpFiles(JQ_AbpRef* abp);
// The entry of the key nearest to (or equal to) the text, and how many leading characters
// the two share.
int32_t JQ_AbpLookup(JQ_AbpRef* abp, const char* key, int32_t* number, int32_t* matchLength, int32_t exact);
int32_t JQ_GetAbpDocRange(JQ_AbpRef* abp, int32_t n, int32_t* offset, int32_t* length);
// Reads at most size bytes of document n into the buffer, from the blocks the keyed base
// keeps.
int32_t JQ_ReadAbpDoc(JQ_AbpRef* abp, int32_t n, void* buffer, int32_t size);
// The length bytes at offset of a range JQ_GetAbpDocRange gave, the same way: a reader that
// has the range already does not look it up again.
int32_t JQ_ReadAbpRange(JQ_AbpRef* abp, int32_t offset, int32_t length, void* buffer);
int32_t JQ_GetAbpDocCount(JQ_AbpRef* abp, int32_t* count);
