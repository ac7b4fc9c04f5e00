#include "framework/xml/xmlinput_c.h"

#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kEnd = -1; // end of the input; every data byte, 0xFF included, is 0..255

enum Token {
    kTokEnd = 0,
    kTokBad = 1,
    kTokStartTag = 2,
    kTokEndTag = 3,
    kTokEmptyEnd = 4,
    kTokAttribute = 5,
    kTokTagEnd = 6,
    kTokText = 7,
    kTokLineBreak = 8,
    kTokBlanks = 9,
    kTokDeclStart = 10,
    kTokDeclEnd = 11,
    kTokComment = 12,
    kTokCData = 14,
    kTokDoctype = 16,
    kTokTooLong = 17, // a name or token that does not fit its buffer
};

const char* const kSourceName = "xmlinput_c";

void xmlAssert(bool ok, int32_t line)
{
    if (!ok) {
        traceSetErrorText("#xml reader: broken invariant\n");
        traceThrowError(kSourceName, line);
    }
}

bool xmlIsSpace(int b)
{
    return b == '\t' || b == '\n' || b == '\r' || b == ' ';
}

bool xmlIsBlank(int b)
{
    return b == ' ' || b == '\t';
}

bool xmlStrEqual(const char* a, const char* b)
{
    xmlAssert(a != nullptr, 55);
    xmlAssert(b != nullptr, 56);
    return std::strcmp(a, b) == 0;
}

bool xmlFill(XmlContext* c)
{
    auto read = *static_cast<XmlReadFunction*>(c->reader);
    int32_t n = read(c->reader, c->buffer, c->capacity);
    if (n <= 0)
        return false;
    if (n > c->capacity)
        n = c->capacity;
    c->count = n;
    c->next = c->buffer;
    return true;
}

// Takes the next byte, or kEnd. Lines are counted here, byte by byte, so that line and
// column always name the real place in the input.
int xmlGetChar(XmlContext* c)
{
    if (c->next >= c->buffer + c->count && !xmlFill(c))
        return kEnd;
    int b = static_cast<unsigned char>(*c->next++);
    c->position++;
    c->prevLine = c->line;
    c->prevColumn = c->column;
    c->prevAfterCr = c->afterCr;
    if (b == '\r') {
        c->line++;
        c->column = 0;
        c->afterCr = 1;
    } else if (b == '\n') {
        if (!c->afterCr)
            c->line++;
        c->column = 0;
        c->afterCr = 0;
    } else {
        c->column++;
        c->afterCr = 0;
    }
    return b;
}

int xmlPeekChar(XmlContext* c)
{
    if (c->next >= c->buffer + c->count && !xmlFill(c))
        return kEnd;
    return static_cast<unsigned char>(*c->next);
}

// Steps back over the byte just taken (one step only).
void xmlUngetChar(XmlContext* c, int b)
{
    if (b == kEnd)
        return;
    xmlAssert(c->next > c->buffer, 104);
    xmlAssert(static_cast<unsigned char>(c->next[-1]) == b, 106);
    c->next--;
    c->position--;
    c->line = c->prevLine;
    c->column = c->prevColumn;
    c->afterCr = c->prevAfterCr;
}

// Cuts the next token into buf (zero-terminated except for text, which may fill it).
// *len holds the buffer size on entry and the token's length on return.
int xmlNextToken(XmlContext* c, char* buf, int32_t* len, bool inTag)
{
    const int32_t cap = *len;
    int32_t n = 0;
    *len = 0;
    auto finish = [&](int kind) {
        if (n < cap)
            buf[n] = 0;
        *len = n;
        return kind;
    };
    // Appends to a terminated token; false when it would not fit.
    auto put = [&](int b) {
        if (n >= cap - 1)
            return false;
        buf[n++] = static_cast<char>(b);
        return true;
    };

    int c0 = xmlGetChar(c);
    if (c0 == kEnd)
        return kTokEnd;

    if (xmlIsBlank(c0)) {
        put(c0);
        for (;;) {
            int b = xmlGetChar(c);
            if (!xmlIsBlank(b) || !put(b)) {
                xmlUngetChar(c, b);
                break;
            }
        }
        return finish(kTokBlanks);
    }

    if (c0 == '\r' || c0 == '\n') {
        put(c0);
        int b = xmlGetChar(c);
        if ((c0 == '\r' && b == '\n') || (c0 == '\n' && b == '\r'))
            put(b);
        else
            xmlUngetChar(c, b);
        return finish(kTokLineBreak);
    }

    if (inTag) {
        if (c0 == '/' || c0 == '?') {
            int b = xmlGetChar(c);
            if (b == kEnd)
                return kTokEnd;
            if (b != '>')
                return kTokBad;
            put(c0);
            put(b);
            return finish(c0 == '/' ? kTokEmptyEnd : kTokDeclEnd);
        }
        if (c0 == '>') {
            put(c0);
            return finish(kTokTagEnd);
        }
        // An attribute: name, "=", quote, value, the same quote.
        put(c0);
        int b = c0;
        while (b != '=') {
            b = xmlGetChar(c);
            if (b == kEnd)
                return kTokEnd;
            if (!put(b))
                return kTokTooLong;
        }
        int quote = xmlGetChar(c);
        if (quote == kEnd)
            return kTokEnd;
        if (quote != '"' && quote != '\'')
            return kTokBad;
        if (!put(quote))
            return kTokTooLong;
        do {
            b = xmlGetChar(c);
            if (b == kEnd)
                return kTokEnd;
            if (!put(b))
                return kTokTooLong;
        } while (b != quote);
        return finish(kTokAttribute);
    }

    if (c0 != '<') {
        // Text runs to the next "<" or fills the buffer; it is not terminated.
        buf[n++] = static_cast<char>(c0);
        while (n < cap) {
            int b = xmlGetChar(c);
            if (b == kEnd)
                return kTokEnd;
            if (b == '<') {
                xmlUngetChar(c, b);
                break;
            }
            buf[n++] = static_cast<char>(b);
        }
        *len = n;
        return kTokText;
    }

    put(c0);
    int p = xmlPeekChar(c);
    if (p == '/') {
        put(xmlGetChar(c));
        for (;;) {
            int b = xmlGetChar(c);
            if (b == kEnd)
                return kTokEnd;
            if (xmlIsSpace(b))
                return kTokBad;
            if (!put(b))
                return kTokTooLong;
            if (b == '>')
                return finish(kTokEndTag);
        }
    }
    if (p == '?') {
        put(xmlGetChar(c));
        for (;;) {
            int b = xmlGetChar(c);
            if (b == kEnd)
                return kTokEnd;
            if (xmlIsSpace(b)) {
                xmlUngetChar(c, b);
                return finish(kTokDeclStart);
            }
            if (!put(b))
                return kTokTooLong;
        }
    }
    if (p == '!') {
        put(xmlGetChar(c));
        int b = xmlGetChar(c);
        if (b == kEnd)
            return kTokEnd;
        int more;
        int kind;
        if (b == '-') {
            more = 1;
            kind = kTokComment;
        } else if (b == '[') {
            more = 6;
            kind = kTokCData;
        } else if (b == 'D') {
            more = 6;
            kind = kTokDoctype;
        } else {
            return kTokBad;
        }
        put(b);
        for (int i = 0; i < more; ++i) {
            b = xmlGetChar(c);
            if (b == kEnd)
                return kTokEnd;
            put(b);
        }
        return finish(kind);
    }
    for (;;) {
        int b = xmlGetChar(c);
        if (b == kEnd)
            return kTokEnd;
        if (xmlIsSpace(b) || b == '/' || b == '>') {
            xmlUngetChar(c, b);
            return finish(kTokStartTag);
        }
        if (!put(b))
            return kTokTooLong;
    }
}

void* nestedBase(const XmlHandler* h, void* base)
{
    if (h->width != 0)
        return static_cast<char*>(base) + h->offset;
    if (h->first != 0)
        return reinterpret_cast<void*>(h->first);
    return base;
}

bool isNamedKind(uint8_t kind)
{
    return (kind >= kXmlCallback && kind <= kXmlEnum) || kind == kXmlIgnore;
}

template <typename Match>
const XmlHandler* findHandler(const XmlHandler* table, void* base, void** outBase, const Match& match)
{
    for (const XmlHandler* h = table; h->kind != kXmlEndOfTable; ++h) {
        if (h->kind == kXmlNested) {
            if (h->target) {
                const auto* nested = static_cast<const XmlHandler*>(h->target);
                if (const XmlHandler* found = findHandler(nested, nestedBase(h, base), outBase, match))
                    return found;
            }
            continue;
        }
        if (match(h)) {
            *outBase = base;
            return h;
        }
    }
    return nullptr;
}

const XmlHandler* findByName(const XmlHandler* table, const char* name, void* base, void** outBase)
{
    const XmlHandler* found = findHandler(table, base, outBase, [name](const XmlHandler* h) {
        return h->name && isNamedKind(h->kind) && xmlStrEqual(h->name, name);
    });
    if (!found)
        found = findHandler(table, base, outBase,
                            [](const XmlHandler* h) { return !h->name && h->kind == kXmlCallback; });
    return found;
}

const XmlHandler* findByKind(const XmlHandler* table, uint8_t kind, void* base, void** outBase)
{
    return findHandler(table, base, outBase, [kind](const XmlHandler* h) { return h->kind == kind; });
}

XmlAttribute* takeAttribute(XmlContext* c)
{
    XmlAttribute* a = c->freeList;
    if (!a)
        return nullptr;
    c->freeList = a->next;
    a->next = nullptr;
    c->used++;
    return a;
}

void releaseAttribute(XmlContext* c, XmlAttribute* a)
{
    xmlAssert(c != nullptr, 861);
    xmlAssert(a != nullptr, 862);
    xmlAssert(a->next == nullptr, 863);
    xmlAssert(c->used > 0, 865);
    a->next = c->freeList;
    c->freeList = a;
    c->used--;
}

// Gives an element's attribute records back to the pool however the element ends.
struct AttributeRelease
{
    XmlContext* context;
    XmlAttribute** list;
    ~AttributeRelease()
    {
        XmlAttribute* a = *list;
        *list = nullptr;
        while (a) {
            XmlAttribute* next = a->next;
            a->next = nullptr;
            releaseAttribute(context, a);
            a = next;
        }
    }
};

// Splits an attribute token (name, "=", quote, value, quote) into a record.
uint8_t splitAttribute(const char* token, int32_t length, XmlAttribute* a)
{
    const char* eq = static_cast<const char*>(std::memchr(token, '=', static_cast<size_t>(length)));
    xmlAssert(eq != nullptr, 1016);
    size_t nameLength = static_cast<size_t>(eq - token);
    if (nameLength >= sizeof a->name)
        return kXmlTokenTooLong;
    std::memcpy(a->name, token, nameLength);
    a->name[nameLength] = 0;
    const char* q = eq + 1;
    const char* end = token + length;
    xmlAssert(q < end && (*q == '"' || *q == '\''), 1019);
    const char* v = q + 1;
    const char* close = static_cast<const char*>(std::memchr(v, *q, static_cast<size_t>(end - v)));
    size_t valueLength = static_cast<size_t>((close ? close : end) - v);
    xmlAssert(valueLength < sizeof a->value, 1023);
    std::memcpy(a->value, v, valueLength);
    a->value[valueLength] = 0;
    return kXmlNoError;
}

void appendAttribute(XmlAttribute** list, XmlAttribute* a)
{
    XmlAttribute** tail = list;
    int guard = 0;
    while (*tail) {
        xmlAssert(++guard <= kXmlAttributePool, 1189);
        tail = &(*tail)->next;
    }
    xmlAssert(a->next == nullptr, 1193);
    *tail = a;
}

// Finds an end mark ("-->", "]]>", "]>") in a byte stream. Bytes that might begin the
// mark wait until they prove not to, then go to the emit function in order.
class MarkMatcher
{
public:
    explicit MarkMatcher(const char* mark) : fMark(mark), fLength(std::strlen(mark)) {}

    // True when b completes the mark; a non-zero answer of emit stops and is kept.
    template <typename Emit> bool feed(int b, const Emit& emit, int32_t* result)
    {
        fPending[fMatched++] = static_cast<char>(b);
        while (fMatched > 0 && std::memcmp(fPending, fMark, fMatched) != 0) {
            if (int32_t r = emit(static_cast<unsigned char>(fPending[0]))) {
                *result = r;
                return false;
            }
            std::memmove(fPending, fPending + 1, --fMatched);
        }
        return fMatched == fLength;
    }

private:
    const char* fMark;
    size_t fLength;
    char fPending[4] = {};
    size_t fMatched = 0;
};

// Skips bytes up to and including the mark; false at the end of the input.
bool skipPast(XmlContext* c, const char* mark)
{
    MarkMatcher matcher(mark);
    int32_t unused = 0;
    for (;;) {
        int b = xmlGetChar(c);
        if (b == kEnd)
            return false;
        if (matcher.feed(
                b, [](int) { return 0; }, &unused))
            return true;
    }
}

uint8_t xmlSkipToDepth(XmlContext* c, int32_t depth, bool inContent)
{
    char token[kXmlBufferSize];
    while (c->depth > depth) {
        if (inContent) {
            int b = xmlGetChar(c);
            if (b == kEnd)
                return kXmlPrematureEof;
            if (b == '<') {
                xmlUngetChar(c, b);
                inContent = false;
            }
            continue;
        }
        int32_t len = sizeof token;
        switch (xmlNextToken(c, token, &len, false)) {
        case kTokEnd:
            return kXmlPrematureEof;
        case kTokBad:
            return kXmlNotWellFormed;
        case kTokTooLong:
            return kXmlTokenTooLong;
        case kTokStartTag:
            c->depth++;
            for (bool inTag = true; inTag;) {
                len = sizeof token;
                switch (xmlNextToken(c, token, &len, true)) {
                case kTokEnd:
                    return kXmlPrematureEof;
                case kTokTooLong:
                    return kXmlTokenTooLong;
                case kTokEmptyEnd:
                    c->depth--;
                    inTag = false;
                    break;
                case kTokTagEnd:
                    inTag = false;
                    break;
                default:
                    break;
                }
            }
            inContent = true;
            break;
        case kTokEndTag:
            c->depth--;
            inContent = true;
            break;
        case kTokComment:
            if (!skipPast(c, "-->"))
                return kXmlPrematureEof;
            break;
        case kTokCData:
            if (!skipPast(c, "]]>"))
                return kXmlPrematureEof;
            break;
        default:
            break;
        }
    }
    return kXmlNoError;
}

enum class Mark { Text, Comment, CData };

// Hands a run of text, a comment or a CDATA section to its handler in chunks of at most
// one buffer, then once with length 0. Without a handler the bytes are only read.
uint8_t deliverXml(XmlContext* c, const XmlHandler* h, void* base, Mark mark, const char* initial,
                   int32_t initialLength)
{
    static const char* const kMarks[] = {"", "-->", "]]>"};
    const char* endMark = kMarks[static_cast<int>(mark)];
    char buf[kXmlBufferSize];
    int32_t n = 0;
    if (h) {
        uint8_t expected = mark == Mark::Text      ? kXmlContentText
                           : mark == Mark::Comment ? kXmlComment
                                                   : kXmlCData;
        xmlAssert(h->kind == expected, mark == Mark::Text ? 1039 : mark == Mark::Comment ? 1076 : 1125);
    }
    auto push = [&](int b) -> int32_t {
        if (n == kXmlBufferSize) {
            if (h) {
                int32_t r = c->textCallback(c, buf, n, h, base);
                if (r)
                    return r;
            }
            n = 0;
        }
        buf[n++] = static_cast<char>(b);
        return 0;
    };
    for (int32_t i = 0; i < initialLength; ++i)
        if (int32_t r = push(static_cast<unsigned char>(initial[i])))
            return static_cast<uint8_t>(r);

    MarkMatcher matcher(endMark);
    for (;;) {
        int b = xmlGetChar(c);
        if (b == kEnd)
            return kXmlPrematureEof;
        if (mark == Mark::Text) {
            if (b == '<') {
                xmlUngetChar(c, b);
                break;
            }
            if (int32_t r = push(b))
                return static_cast<uint8_t>(r);
            continue;
        }
        int32_t r = 0;
        if (matcher.feed(b, push, &r))
            break;
        if (r)
            return static_cast<uint8_t>(r);
    }
    if (h) {
        if (n > 0)
            if (int32_t r = c->textCallback(c, buf, n, h, base))
                return static_cast<uint8_t>(r);
        return static_cast<uint8_t>(c->textCallback(c, buf, 0, h, base));
    }
    return kXmlNoError;
}

uint8_t readDeclaration(XmlContext* c)
{
    char token[kXmlBufferSize];
    for (;;) {
        int32_t len = sizeof token;
        switch (xmlNextToken(c, token, &len, true)) {
        case kTokBlanks:
        case kTokAttribute:
            break;
        case kTokDeclEnd:
            return kXmlNoError;
        case kTokTooLong:
            return kXmlTokenTooLong;
        default:
            return kXmlNotWellFormed;
        }
    }
}

void storeWidth(void* field, int32_t width, int32_t value)
{
    switch (width) {
    case 1: {
        int8_t v = static_cast<int8_t>(value);
        std::memcpy(field, &v, 1);
        break;
    }
    case 2: {
        int16_t v = static_cast<int16_t>(value);
        std::memcpy(field, &v, 2);
        break;
    }
    case 4:
        std::memcpy(field, &value, 4);
        break;
    default:
        break;
    }
}

// Stores a number, kept within [lo, hi] when either bound is set.
template <typename T> void storeClamped(void* field, T value, T lo, T hi, bool bounded)
{
    if (bounded) {
        if (value < lo)
            value = lo;
        if (value > hi)
            value = hi;
    }
    std::memcpy(field, &value, sizeof value);
}

float floatFromBits(intptr_t bits)
{
    uint32_t b = static_cast<uint32_t>(bits);
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// Reads at most size - 1 bytes of the element's text into a terminated buffer.
uint8_t readValue(XmlElement* e, char* buffer, int32_t size)
{
    int32_t n = size;
    uint8_t r = xmlReadText(e, buffer, &n);
    buffer[r ? 0 : n] = 0;
    return r;
}

uint8_t dispatch(XmlContext* c, XmlElement* e, const XmlHandler* h, void* base)
{
    void* field = h->target ? h->target : static_cast<char*>(base) + h->offset;
    char text[80];
    uint8_t r = kXmlNoError;
    switch (h->kind) {
    case kXmlCallback:
        r = static_cast<uint8_t>(c->elementCallback(c, e, h, base));
        break;
    case kXmlLong: {
        if ((r = readValue(e, text, 40)))
            break;
        storeClamped(field, atol32(text), static_cast<int32_t>(h->first), static_cast<int32_t>(h->second),
                     h->first || h->second);
        break;
    }
    case kXmlUnsignedLong: {
        if ((r = readValue(e, text, 40)))
            break;
        storeClamped(field, static_cast<uint32_t>(atol32(text)), static_cast<uint32_t>(h->first),
                     static_cast<uint32_t>(h->second), h->first || h->second);
        break;
    }
    case kXmlFloat: {
        if ((r = readValue(e, text, 40)))
            break;
        storeClamped(field, static_cast<float>(atofC(text)), floatFromBits(h->first),
                     floatFromBits(h->second), h->first || h->second);
        break;
    }
    case kXmlDouble: {
        if ((r = readValue(e, text, 80)))
            break;
        double v = atofC(text);
        if (h->first && v < *reinterpret_cast<const double*>(h->first))
            v = *reinterpret_cast<const double*>(h->first);
        if (h->second && v > *reinterpret_cast<const double*>(h->second))
            v = *reinterpret_cast<const double*>(h->second);
        std::memcpy(field, &v, sizeof v);
        break;
    }
    case kXmlBoolean:
        if ((r = readValue(e, text, 40)))
            break;
        storeWidth(field, h->width, std::strcmp(text, "True") == 0 || std::strcmp(text, "true") == 0);
        break;
    case kXmlString: {
        int32_t capacity = static_cast<int32_t>(h->first);
        if (capacity <= 0)
            break;
        r = readValue(e, static_cast<char*>(field), capacity);
        break;
    }
    case kXmlEnum: {
        if ((r = readValue(e, text, 80)))
            break;
        const auto* names = reinterpret_cast<const char* const*>(h->first);
        for (int32_t i = 0; names && i < static_cast<int32_t>(h->second); ++i)
            if (names[i] && std::strcmp(names[i], text) == 0) {
                storeWidth(field, h->width, i);
                break;
            }
        break;
    }
    default:
        break;
    }
    return r;
}

uint8_t xmlStartElement(XmlContext* c, const char* name, const XmlHandler* handlers, void* base)
{
    if (std::strlen(name) >= kXmlElementNameSize)
        return kXmlTokenTooLong;
    XmlElement element{};
    element.context = c;
    std::strcpy(element.name, name);
    AttributeRelease release{c, &element.attributes};

    char token[kXmlBufferSize];
    for (bool inTag = true; inTag;) {
        int32_t len = sizeof token;
        switch (xmlNextToken(c, token, &len, true)) {
        case kTokAttribute: {
            XmlAttribute* a = takeAttribute(c);
            if (!a)
                return kXmlTooManyAttributes;
            uint8_t r = splitAttribute(token, len, a);
            appendAttribute(&element.attributes, a);
            if (r)
                return r;
            break;
        }
        case kTokBlanks:
            break;
        case kTokEmptyEnd:
            element.empty = 1;
            inTag = false;
            break;
        case kTokTagEnd:
            inTag = false;
            break;
        case kTokTooLong:
            return kXmlTokenTooLong;
        default:
            return kXmlNotWellFormed;
        }
    }

    void* handlerBase = base;
    const XmlHandler* h = findByName(handlers, element.name, base, &handlerBase);
    if (!h) {
        if (element.empty)
            return kXmlNoError;
        c->depth++;
        return xmlSkipToDepth(c, c->depth - 1, true);
    }
    c->depth++;
    element.depth = c->depth;
    int32_t before = c->position;
    uint8_t r = dispatch(c, &element, h, handlerBase);
    if (element.empty)
        c->depth--;
    else if (r == kXmlNoError && c->position == before)
        r = xmlSkipToDepth(c, element.depth - 1, true);
    return r;
}

int32_t defaultElementCallback(XmlContext*, XmlElement* element, const XmlHandler* h, void* base)
{
    void* value = base;
    if (h->width != 0 && h->first == 0)
        value = static_cast<char*>(base) + h->offset;
    else if (h->first != 0)
        value = reinterpret_cast<void*>(h->first);
    if (auto fn = reinterpret_cast<void (*)(XmlElement*, void*)>(h->target))
        fn(element, value);
    return 0;
}

int32_t defaultTextCallback(XmlContext*, const char* text, int32_t length, const XmlHandler* h, void* base)
{
    if (auto fn = reinterpret_cast<void (*)(const char*, int32_t, void*)>(h->target))
        fn(text, length, base);
    return 0;
}

} // namespace

intptr_t xmlFloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return static_cast<intptr_t>(bits);
}

XmlContext* xmlCreate(void* reader)
{
    xmlAssert(reader != nullptr, 783);
    auto* c = new (std::nothrow) XmlContext{};
    if (!c)
        return nullptr;
    c->buffer = new (std::nothrow) char[kXmlBufferSize];
    c->pool = new (std::nothrow) XmlAttribute[kXmlAttributePool];
    if (!c->buffer || !c->pool) {
        xmlDestroy(c);
        return nullptr;
    }
    c->reader = reader;
    c->capacity = kXmlBufferSize;
    c->next = c->buffer;
    for (int32_t i = 0; i < kXmlAttributePool; ++i)
        c->pool[i].next = i + 1 < kXmlAttributePool ? &c->pool[i + 1] : nullptr;
    c->freeList = c->pool;
    c->elementCallback = defaultElementCallback;
    c->textCallback = defaultTextCallback;
    return c;
}

void xmlDestroy(XmlContext* context)
{
    if (!context)
        return;
    delete[] context->pool;
    delete[] context->buffer;
    delete context;
}

uint8_t xmlProcessContent(XmlContext* c, const XmlHandler* handlers, void* base)
{
    xmlAssert(c != nullptr, 1263);
    xmlAssert(handlers != nullptr, 1264);
    void* textBase = base;
    const XmlHandler* textHandler = findByKind(handlers, kXmlContentText, base, &textBase);
    const int32_t startDepth = c->depth;
    char token[kXmlBufferSize];
    for (bool done = false; c->error == kXmlNoError && !done;) {
        int32_t len = sizeof token;
        uint8_t r = kXmlNoError;
        switch (xmlNextToken(c, token, &len, false)) {
        case kTokEnd:
            done = true;
            break;
        case kTokStartTag:
            r = xmlStartElement(c, token + 1, handlers, base);
            break;
        case kTokEndTag:
            if (--c->depth < startDepth)
                done = true;
            break;
        case kTokText:
            r = deliverXml(c, textHandler, textBase, Mark::Text, token, len);
            break;
        case kTokLineBreak:
        case kTokBlanks:
            if (textHandler)
                r = static_cast<uint8_t>(c->textCallback(c, token, len, textHandler, textBase));
            break;
        case kTokDeclStart:
            r = readDeclaration(c);
            break;
        case kTokComment: {
            void* b = base;
            const XmlHandler* h = findByKind(handlers, kXmlComment, base, &b);
            r = deliverXml(c, h, b, Mark::Comment, nullptr, 0);
            break;
        }
        case kTokCData: {
            void* b = base;
            const XmlHandler* h = findByKind(handlers, kXmlCData, base, &b);
            r = deliverXml(c, h, b, Mark::CData, nullptr, 0);
            break;
        }
        case kTokDoctype:
            if (!skipPast(c, "]>"))
                r = kXmlPrematureEof;
            break;
        case kTokTooLong:
            r = kXmlTokenTooLong;
            break;
        default:
            r = kXmlNotWellFormed;
            break;
        }
        if (r != kXmlNoError)
            c->error = r;
    }
    return c->error;
}

uint8_t xmlProcessChildren(XmlElement* element, const XmlHandler* handlers, void* base)
{
    xmlAssert(element != nullptr, 1349);
    if (element->empty)
        return kXmlNoError;
    return xmlProcessContent(element->context, handlers, base);
}

uint8_t xmlReadText(XmlElement* element, char* buffer, int32_t* capacity)
{
    xmlAssert(capacity != nullptr, 1364);
    xmlAssert(element != nullptr, 1365);
    xmlAssert(buffer != nullptr, 1366);
    XmlContext* c = element->context;
    const int32_t max = *capacity - 1;
    int32_t n = 0;
    while (n < max) {
        int b = xmlGetChar(c);
        if (b == kEnd) {
            c->error = kXmlPrematureEof;
            *capacity = n;
            return kXmlPrematureEof;
        }
        if (b == '<') {
            xmlUngetChar(c, b);
            break;
        }
        if (b == '\r') {
            int b2 = xmlGetChar(c);
            if (b2 != '\n')
                xmlUngetChar(c, b2);
            b = '\n';
        }
        buffer[n++] = static_cast<char>(b);
    }
    *capacity = n < 0 ? 0 : n;
    return kXmlNoError;
}

XmlAttribute* xmlGetAttribute(const XmlElement* element, const char* name)
{
    if (!element || !name)
        return nullptr;
    for (XmlAttribute* a = element->attributes; a; a = a->next)
        if (std::strcmp(a->name, name) == 0)
            return a;
    return nullptr;
}

int32_t xmlAttributeInt(const XmlAttribute* attribute, int32_t defaultValue)
{
    return attribute ? std::atoi(attribute->value) : defaultValue;
}

int32_t xmlLine(const XmlContext* context)
{
    xmlAssert(context != nullptr, 889);
    return context->line + 1;
}

int32_t xmlColumn(const XmlContext* context)
{
    xmlAssert(context != nullptr, 896);
    return context->column + 1;
}

int32_t xmlPosition(const XmlContext* context)
{
    xmlAssert(context != nullptr, 903);
    return context->position;
}

uint8_t xmlError(const XmlContext* context)
{
    xmlAssert(context != nullptr, 532);
    return context->error;
}

const char* xmlErrorMessage(uint8_t code)
{
    switch (code) {
    case kXmlNoError:
        return "no error";
    case kXmlNotWellFormed:
        return "not well-formed";
    case kXmlInvalidValue:
        return "invalid value";
    case kXmlPrematureEof:
        return "premature eof";
    case kXmlTokenTooLong:
        return "name or token too long";
    case kXmlTooManyAttributes:
        return "too many attributes";
    default:
        return "unknown error";
    }
}
