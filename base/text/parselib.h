// A callback-driven reader of the system's SGML-like text files: it cuts a buffered file
// into items (a run of text, or one tag from "<" to ">"), expands entity references
// ("&name;"), looks tags up in a sorted table, checks counts and nesting when asked, pulls
// declared attribute values out of the tag and hands everything to the caller's
// callbacks. It keeps no document tree.
//
// Errors in the text raise a local error (source "parselib") after a trace line and a
// warning that names the file and the line.
#pragma once

#include <cstdint>

struct JQF_File;
struct JQ_String;
struct RegExp;

// The handler of a tag: the declared attribute values in declaration order (null for an
// end tag, the default for a missing attribute), count of them.
using SgmlHandler = void (*)(void* user, int isStart, const char* const* values, int count);
using SgmlTextProc = void (*)(void* user, const char* text);
using SgmlTagProc = void (*)(void* user, int isStart, const char* name, const char* attributes);
using SgmlUnknownTagProc = void (*)(void* user, const char* name);
// Writes a value for an entity missing from the table into the buffer (size bytes).
using SgmlEntityFallback = void (*)(void* user, const char* name, char* buffer, int32_t size);
using SgmlCompare = int (*)(const char* a, const char* b);

struct SgmlAttr
{
    const char* fName;
    const char* fDefault;      // the value when the attribute is absent, or null
    RegExp* fRegExp = nullptr; // run time: the expression that finds this attribute
};

struct SgmlTag
{
    const char* fName;
    SgmlHandler fHandler; // may be null
    SgmlAttr* fAttrs;
    int16_t fAttrCount;       // at most 19 usable
    const char* fContent;     // non-null ("EMPTY"): no end tag, no nesting check
    uint32_t fStartCount = 0; // run time
    uint32_t fEndCount = 0;   // run time
    int32_t fBytes = 0;       // run time: file bytes of this tag's occurrences
};

struct SgmlEntity
{
    const char* fName;
    const char* fValue; // null leaves the entity as written
    int32_t fUses = 0;  // run time
};

enum : uint32_t { SGML_ENTITIES_SORTED = 0x1, SGML_ENTITIES_CASE = 0x2 };

struct SgmlEntityTable
{
    SgmlEntity* fEntries;
    int32_t fCount;
    uint32_t fFlags;
    SgmlCompare fCompare = nullptr;         // run time
    SgmlEntityFallback fFallback = nullptr; // may be null
};

enum : uint32_t {
    SGML_SORTED = 0x1,         // the tag table is sorted
    SGML_CASE = 0x2,           // tag names compare with case
    SGML_NEWLINE_SPACE = 0x4,  // a newline in text becomes a space (else it is dropped)
    SGML_COUNT = 0x8,          // check start and end counts of each tag
    SGML_NESTING = 0x10,       // check nesting
    SGML_KEEP_SPACES = 0x20,   // keep runs of spaces in text
    SGML_DROP_BLANKS = 0x40,   // drop text of blanks only when a tag follows
    SGML_SINGLE_QUOTES = 0x80, // attribute values may be quoted with ' too
    SGML_QUIET = 0x100         // no traces; a stray ">" is a space; unknown tags go to fTagProc only
};

struct SgmlParser
{
    SgmlTag* fTags;
    int32_t fTagCount;
    SgmlTextProc fTextProc;
    uint32_t fLineSize; // size step of the item buffer; below 1000 counts as 1000
    uint32_t fFlags;
    SgmlEntityTable* fEntities;
    SgmlTagProc fTagProc;
    SgmlUnknownTagProc fUnknownTagProc;
    // Run time.
    JQ_String* fLine = nullptr;
    SgmlCompare fCompare = nullptr;
    int32_t fTextCount = 0;
    int32_t fTextBytes = 0;
    SgmlTag** fStack = nullptr;
    int32_t fStackSize = 0;
    int32_t fStackDepth = 0;
    SgmlTag* fLastStart = nullptr;
    int32_t fResult = 0;
    RegExp* fAttrRegExp = nullptr;
};

int sgmlInit();
void sgmlExit();
RegExp* makeDelimitedRegExp(char open, char close);

// Prepares, parses and releases; 110 when the set-up fails, else 0 (the stop code stays
// in fResult).
// Reads the next item (a tag or a run of text) of the file into the parser's line; its
// text, or null when nothing is left.
const char* SgmlGetLine(SgmlParser* parser, JQF_File* file);
int parseSgmlFile(JQF_File* file, SgmlParser* parser, void* user);
int sgmlStart(SgmlParser* parser);
int sgmlPrepareParser(SgmlParser* parser, int32_t stackSize);
int sgmlStop(SgmlParser* parser);
// The read loop; the file must be buffered and the parser prepared. Callbacks may parse
// other files meanwhile.
int parseSgml(JQF_File* file, SgmlParser* parser, void* user);
void sgmlSetResult(int32_t code);
void sgmlParseString(const char* text, void* user);
bool sgmlIsOutsideLine(const char* pointer);
int sgmlGetItemPos(int32_t* start, int32_t* end);
int sgmlGetLineNumber();
void sgmlWarning(int32_t level);
uint32_t sgmlSortTagsBy(SgmlParser* parser, uint32_t flags);
SgmlEntityTable* sgmlSetEntities(SgmlParser* parser, SgmlEntityTable* table);
int sgmlSortEntities(SgmlEntityTable* table);
uint32_t sgmlSortEntitiesBy(SgmlEntityTable* table, uint32_t flags);
bool sgmlFindEntity(SgmlEntityTable* table, const char* name, const char** value);
bool sgmlFindEntityFor(SgmlEntityTable* table, const char* name, const char** value, void* user);
void sgmlExpandEntities(JQ_String* text, SgmlEntityTable* table, void* user);
void sgmlExpandEntitiesWith(JQ_String* text, RegExp* expression, SgmlEntityTable* table);
bool sgmlCompileAttributes(SgmlTag* tag, bool singleQuotes);
void sgmlSkipComment(JQF_File* file);
