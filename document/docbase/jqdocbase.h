// The object face of the document base: the one JQDocBase of the program with its
// registry of open bases, the sub-bases (one data base of one base, possibly read through
// correspondence files) and the document accessors built on them.
#pragma once

#include "base/core/bref.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "document/description/mapping.h"
#include "search/engine/abpcore.h"

#include <cstdint>
#include <map>
#include <string>

struct JQ_AbpRef;
struct JQ_BaseRef;
struct JQ_CommonRef;
struct JQ_OpenDataBase;
struct JQF_File;
class JQDocBase;
class JQSubBase;
class JQQuery;

class JQBaseHandle
{
public:
    JQBaseHandle(JQDocBase* owner, const char* id);
    ~JQBaseHandle();
    JQBaseHandle(const JQBaseHandle&) = delete;
    JQBaseHandle& operator=(const JQBaseHandle&) = delete;

    JQ_BaseRef* fBase = nullptr;
    char* fName = nullptr;
    JQDocBase* fDocBase = nullptr;
    int16_t fUseCount = 0;
    int16_t fHasCorrespondence = 0;
    JQSubBase* fHeadingSubBase = nullptr; // cleared by that sub-base when it goes
};

// A read-only file of 4-byte records (low 24 bits a number, high 8 bits a tag), read one
// record at a time with a one-record cache.
class ACatalogFile
{
public:
    ACatalogFile(const JQF_FileSpec* spec, const char* mode);
    ~ACatalogFile();
    ACatalogFile(const ACatalogFile&) = delete;
    ACatalogFile& operator=(const ACatalogFile&) = delete;

    void open(const JQF_FileSpec* spec, const char* mode);
    void close();
    int32_t value(int32_t i);
    int32_t tag(int32_t i);
    int32_t count() const { return fCount; }
    int32_t reads() const { return fReads; }

private:
    void read(int32_t i);

    uint32_t fRecord = 0;
    JQF_File* fFile = nullptr;
    int32_t fIndex = -1;
    int32_t fCount = 0;
    int32_t fReads = 0;
};

// A keyed base of the description (one of its lexicons): a key index over a data file of
// documents. It finds the document whose key is nearest to, or equal to, a text.
class JQAbpBase
{
public:
    JQAbpBase(JQDocBase* docBase, const char* name);
    explicit JQAbpBase(JQ_AbpRef* record);
    // The keyed base of that name, or null when one of its files could not be opened and
    // the broken entry hook told the person which: what lists it shows without it. Without
    // the hook, the constructor's data error.
    static JQAbpBase* openOrTold(JQDocBase* docBase, const char* name);
    virtual ~JQAbpBase();
    JQAbpBase(const JQAbpBase&) = delete;
    JQAbpBase& operator=(const JQAbpBase&) = delete;

    virtual int32_t find(const char* text, int16_t* matchLength);
    virtual int32_t findExact(const char* text, int16_t* matchLength);
    // A document of a damaged catalogue or data file (cut short, emptied, overwritten)
    // reads as empty bounds and no text once the broken entry hook told which file; without
    // the hook, the data error.
    virtual ARange& getDocBounds(ARange& out, int32_t n);
    virtual AString& getDocText(AString& out, int32_t n);
    virtual int32_t getDocCount();
    virtual int32_t reserved1() { return 0; }
    virtual int32_t reserved2() { return 0; }
    virtual int32_t lookup(const char* text, int16_t* matchLength);

    JQ_AbpRef* fAbp = nullptr;

private:
    int32_t search(const char* text, int16_t* matchLength, int32_t exact);
};

// An engine handle on a key index opened directly by its path.
class JQAbpHandle
{
public:
    JQAbpHandle();
    ~JQAbpHandle();
    JQAbpHandle(const JQAbpHandle&) = delete;
    JQAbpHandle& operator=(const JQAbpHandle&) = delete;

    int32_t open(const char* path, int32_t a, int32_t b, uint32_t maximum);
    int32_t close();
    // The key last found by a search of `base`.
    int32_t readDoc(AbpEntry* result);

    AbpBase base{};
    int16_t fOpen = 0;
};

class JQSubBase
{
public:
    JQSubBase(JQBaseHandle* handle, const char* name);
    ~JQSubBase();
    JQSubBase(const JQSubBase&) = delete;
    JQSubBase& operator=(const JQSubBase&) = delete;

    // Turns n into the number on its support and sets the support for the next access.
    void mapDoc(int32_t* n, int16_t mode);
    int16_t docClass(int32_t n, int16_t mode);
    // The record of the document whose key is nearest to the text.
    int32_t lookup(const char* text);

    JQ_OpenDataBase* fDb = nullptr;
    JQBaseHandle* fHandle = nullptr;
    int16_t fHasCorrespondence = 0;
    int16_t fHasKeyedBase = 0;
    int32_t fCount0 = 0;
    ACatalogFile* fInv = nullptr;
    ACatalogFile* fMst = nullptr;
    JQAbpBase* fKeyed = nullptr;   // the keyed base the data base names, owned
    JQ_AbpRef* fAbpCopy = nullptr; // the keyed base re-pointed at the support-1 file, owned
    JQAbpBase* fKeyed1 = nullptr;  // the same over fAbpCopy, owned

private:
    void openSecondKeyedBase(const char* name, const JQF_FileSpec& supportFile);
    void freeSecondKeyedBase();
};

// What the reader does when a screen reads an entry whose file could not be opened: the
// person is told (once, the hook decides), and the read answers an empty entry, so the
// screen shows without what the file held. Null: the read is the data error.
using ABrokenEntryHook = void (*)(const char* file);
void setBrokenEntryHook(ABrokenEntryHook hook);
// The file told through the hook; false when none is installed.
bool tellBrokenFile(const char* file);
// A data file that does not give a document its offsets promise (shorter than they say, or
// bytes that do not decode) told through the same hook: true when it was, and the read then
// answers an empty document; false without the hook, where the read is the data error.
bool tellDamagedDataFile(const char* file);
// What the reader does when the temporary copy of a document could not be written whole
// (its disk refused it, the system's error given): the person is told, in the reader's
// words, and the read answers an empty document. Null: the read raises the copy's code.
using ACopyRefusedHook = void (*)(unsigned long systemError);
void setCopyRefusedHook(ACopyRefusedHook hook);
ACopyRefusedHook copyRefusedHook();
// The path of the file a document's bytes lie in, the open file's when it has one.
const char* dataFilePath(const ADataFileSpec& file);
// Whether the document's data file can be read now, the document's bytes whole; when not
// (its rights taken away, the file gone since the start or cut short) it is named once
// through the same hook, and without the hook this is the data error. A copy of an
// unreadable file would raise the file layer's error, which ends the reader. A spec that
// names no file (a base told as broken reads as empty) is not readable, and told already.
bool dataFileReadableOrTold(const ADataFileSpec& file, const char* unit, int32_t line);

class JQAccessor
{
public:
    static constexpr int16_t kMaxEntries = 70;

    JQAccessor() = default;
    ~JQAccessor();
    JQAccessor(const JQAccessor&) = delete;
    JQAccessor& operator=(const JQAccessor&) = delete;

    int16_t addSubBase(JQSubBase* entry, const char* name);
    // An entry whose file could not be opened: the others stay readable, and a read of
    // this one is the data error that names the file, or, with the broken entry hook
    // installed, told through it and answered as an empty entry.
    int16_t addBrokenSubBase(const char* file);
    // The file of the entry that could not be opened, or null.
    const char* brokenFile(int16_t nBase) const;
    // The data file of the entry that a read found damaged and told, or null.
    const char* damagedFile(int16_t nBase) const;
    // The file of the first entry that could not be opened, or null when all opened.
    const char* firstBrokenFile() const;
    ADataFileSpec& getDocFile(ADataFileSpec& out, int16_t nBase, int32_t n, int16_t mode);
    ARange& getFieldBounds(ARange& out, int16_t nBase, int32_t n, int16_t mode);
    // The lengths of many documents' field (mode 0), as getFieldBounds gives them one by
    // one: those on a support read here are read together, each support found once rather
    // than twice and its availability not asked again (a result list's sort keys read three
    // fields of each of its documents).
    void getFieldLengthsOf(int16_t nBase, const int32_t* documents, int32_t count, int32_t* lengths);
    AString& getDocField(AString& out, int16_t nBase, int32_t n, int16_t mode);
    // The field as a text: one that holds a NUL before its last byte (a zeroed or overwritten
    // file) reads as empty, its file told once.
    AString& getTextField(AString& out, int16_t nBase, int32_t n, int16_t mode);
    // Many documents' field (mode 1), as getDocField gives each: their texts one after the
    // other in text, ends[i] the end of document i's. Those on an uncompressed support read
    // here are read together, each found twice rather than four times.
    void getDocFieldsOf(int16_t nBase, const int32_t* documents, int32_t count, std::string& text,
                        int32_t* ends);
    // A field whose text the caller finds damaged (it does not parse): its data file is told
    // as a failed read's is, or, without the hook, the data error that names it.
    void tellDamagedField(int16_t nBase, int32_t n, int16_t mode);
    int16_t getDocKind(int16_t nBase, int32_t n);
    int32_t getDocCount(int16_t nBase);
    uint32_t toDocRef(int16_t nBase, int32_t n);
    int16_t isSubBase(int16_t nBase);
    int16_t docClass(int16_t nBase, int32_t n, int16_t mode);
    // The path of the entry's data file on a support; empty when that support has none.
    APath& getBaseFileSpec(APath& out, int16_t nBase, int16_t support);
    // The record of the entry's keyed base whose key is nearest to the text.
    int32_t lookup(int16_t nBase, const char* text);
    // 1 when the base of an entry has data on a mountable path (so must go before discs change).
    int16_t hasMountableBase();
    int16_t entryCount() const { return fEntryCount; }
    // The character filter the base's words were indexed through: highlights and excerpts
    // filter the query words the same way. A copy shares the compiled filter.
    ATextFilter getTextFilter() const { return fHighlightFilter; }

    int16_t fKind = 0;
    JQSubBase* fEntries[kMaxEntries] = {};
    int16_t fEntryCount = 0;
    ATextFilter fHighlightFilter;

private:
    JQSubBase* entry(int16_t nBase) const;
    // The same, a base index outside the list asserting at the caller's line.
    JQSubBase* entry(int16_t nBase, int32_t line) const;
    // Whether the entry's file could not be opened and the hook is there: then it is told.
    bool readsAsEmpty(int16_t nBase) const;
    // A read of the entry's document n (on the support chosen) that failed: the damage of
    // its data file is told and kept, and true answers an empty document; any other failure
    // raises.
    bool readDamaged(int16_t nBase, int32_t n, int32_t line, int32_t code);
    // getDocField's read; the field's length in its file.
    int32_t readField(AString& out, int16_t nBase, int32_t n, int16_t mode);

    std::string fBroken[kMaxEntries];
    std::string fDamaged[kMaxEntries];
};

class JQDocBase
{
public:
    JQDocBase() = default;
    virtual ~JQDocBase();
    JQDocBase(const JQDocBase&) = delete;
    JQDocBase& operator=(const JQDocBase&) = delete;

    int32_t open(const char* path, const char* root1, const char* root2);
    // A description loaded by the caller, who keeps and releases it.
    void attach(JQ_CommonRef* loaded);
    AString getErrorText() const { return fErrorText; }
    virtual AString& lookupUserString(AString& out, const char* key);
    AString& userString(AString& out, const char* key) { return lookupUserString(out, key); }
    // A value the user strings name as "%name%", given by the program at start-up where
    // the installation chooses it (the online service's address); null forgets it.
    static void setTextVariable(const char* name, const char* value);
    // The key itself, for callers that show keys rather than their texts.
    AString& keyText(AString& out, const char* key);
    // The file spec of the description's path entry; raises for an unknown name.
    AFileSpec& getPath(AFileSpec& out, const char* name);
    // The compiled filter of the description's path entry; raises for an unknown name.
    ATextFilter& getFilter(ATextFilter& out, const char* name);
    AString& getPathText(AString& out, const char* id);
    static AString& pathDrive(AString& out, const char* id);
    APath& getPathFolder(APath& out, const char* id);
    int32_t remountPaths();
    // The file of a data base on the first fixed support at or after the one asked.
    AFileSpec& getBaseFile(AFileSpec& out, const char* baseId, const char* dbName, uint8_t support);
    // The text through the default filter, which spells the ligatures out.
    AString& filterText(AString& out, const char* text);
    // The same into a string whose room is reused; it ends where the filter gives a NUL.
    void filterText(std::string& out, const char* text);

    void openBase(const char* id);
    JQBaseHandle* findBase(const char* id);
    void forgetBase(const char* id);
    JQAccessor* makeAccessor(const char* accessorText, const char* filterName);
    // A query on a form of the base, the base opened when it is not yet.
    JQQuery* makeQuery(const char* baseId, const char* formId);

    JQ_CommonRef* fCommon = nullptr;
    std::map<std::string, JQBaseHandle*> fBases;
    AString fErrorText;
    ATextFilter fTextFilter;

private:
    bool fOwnsCommon = false;
};

extern JQDocBase* gDocBase;
// The open base's user string for a key; empty while no base is open.
AString docBaseUserString(const char* key);

// A failure of the procedural layer raised as the object layer's error: the pending
// error text and the code, at the given line.
[[noreturn]] void JQ_RaiseCode(int32_t line, int32_t code);
// Raises when the code is not 0.
void JQ_CheckCode(int32_t line, int32_t code);
