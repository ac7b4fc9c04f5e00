// Streaming reader for the restricted XML of the program's own description files.
// Bytes are pulled through a read callback, cut into tokens and walked against tables of
// handlers keyed by element name. No entity decoding, no end-tag name check, no
// namespaces or encodings: bytes pass through as they are.
#pragma once

#include <cstddef>
#include <cstdint>

struct XmlContext;
struct XmlElement;
struct XmlHandler;

// The reader record's first word is the read function: it places up to size bytes in
// the buffer and answers how many, 0 at the end of the input.
using XmlReadFunction = int32_t (*)(void* reader, char* buffer, int32_t size);
using XmlElementCallback = int32_t (*)(XmlContext* context, XmlElement* element, const XmlHandler* handler,
                                       void* base);
using XmlTextCallback = int32_t (*)(XmlContext* context, const char* text, int32_t length,
                                    const XmlHandler* handler, void* base);

enum : uint8_t {
    kXmlNoError = 0,
    kXmlNotWellFormed = 1,
    kXmlInvalidValue = 2,
    kXmlPrematureEof = 3,
    // Limits of the fixed records: a name or token that does not fit, or more attributes
    // open at once than the pool holds. Refused instead of overrunning.
    kXmlTokenTooLong = 4,
    kXmlTooManyAttributes = 5,
};

enum : uint8_t {
    kXmlEndOfTable = 0,
    kXmlCallback = 1,
    kXmlLong = 2,
    kXmlUnsignedLong = 3,
    kXmlFloat = 4,
    kXmlDouble = 5,
    kXmlBoolean = 6,
    kXmlString = 7,
    kXmlEnum = 8,
    kXmlNested = 9,
    kXmlContentText = 10,
    kXmlCData = 11,
    kXmlComment = 12,
    kXmlIgnore = 13,
};

constexpr int32_t kXmlBufferSize = 2048;
constexpr int32_t kXmlAttributePool = 50;
constexpr int32_t kXmlAttributeNameSize = 24;
constexpr int32_t kXmlElementNameSize = 80;

struct XmlAttribute
{
    XmlAttribute* next;
    char name[kXmlAttributeNameSize];
    char value[kXmlBufferSize];
};

struct XmlElement
{
    XmlContext* context;
    char name[kXmlElementNameSize];
    XmlAttribute* attributes; // in document order
    int32_t depth;            // the context's depth with this element open
    int32_t empty;            // the tag ended with "/>"
};

// One entry of a handler table; a table ends with an entry of kind 0. The words first and
// second carry numbers, float bits or pointers depending on the kind, so they are
// pointer-sized.
struct XmlHandler
{
    const char* name;
    uint8_t kind;
    int32_t offset;
    int32_t width;
    void* target;
    intptr_t first;
    intptr_t second;
};

struct XmlContext
{
    void* reader;
    int32_t depth;
    int32_t column; // 0-based, of the next byte
    int32_t line;   // 0-based, of the next byte
    int32_t position;
    void* user;
    char* buffer;
    int32_t capacity;
    int32_t count;
    char* next;
    uint8_t error;
    XmlAttribute* pool;
    XmlAttribute* freeList;
    int32_t used;
    XmlElementCallback elementCallback;
    XmlTextCallback textCallback;
    // What one xmlUngetChar must restore of the line count.
    int32_t prevLine;
    int32_t prevColumn;
    int32_t afterCr;
    int32_t prevAfterCr;
};

// Float bounds of kind 4 travel as the bits of a 32-bit float.
intptr_t xmlFloatBits(float value);

XmlContext* xmlCreate(void* reader);
void xmlDestroy(XmlContext* context);
uint8_t xmlProcessContent(XmlContext* context, const XmlHandler* handlers, void* base);
uint8_t xmlProcessChildren(XmlElement* element, const XmlHandler* handlers, void* base);
uint8_t xmlReadText(XmlElement* element, char* buffer, int32_t* capacity);
XmlAttribute* xmlGetAttribute(const XmlElement* element, const char* name);
int32_t xmlAttributeInt(const XmlAttribute* attribute, int32_t defaultValue);
int32_t xmlLine(const XmlContext* context);
int32_t xmlColumn(const XmlContext* context);
int32_t xmlPosition(const XmlContext* context);
uint8_t xmlError(const XmlContext* context);
const char* xmlErrorMessage(uint8_t code);
