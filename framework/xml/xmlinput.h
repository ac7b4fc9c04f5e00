// Object layer over the XML tokenizer: a reader over an input stream, handler records
// that bind an element name to a callback, the element handed to callbacks, and the
// exception that carries a syntax error with its place.
#pragma once

#include "framework/xml/xmlfile.h"
#include "framework/xml/xmlinput_c.h"

namespace XML {

class Element;
class Input;

// value is the handler's value when it has one, else the user value of the running process.
using Callback = void (*)(Element& element, void* value);

class ParseException
{
public:
    explicit ParseException(const Input& input);
    ParseException(uint8_t code, int32_t line, int32_t column, int32_t position);
    virtual ~ParseException() = default;
    virtual const char* message() const;

    uint8_t code() const { return fCode; }
    int32_t line() const { return fLine; }
    int32_t column() const { return fColumn; }
    int32_t position() const { return fPosition; }

private:
    uint8_t fCode;
    int32_t fLine;
    int32_t fColumn;
    int32_t fPosition;
};

// An element callback entry of a handler table (the tokenizer's record, kind 1).
struct Handler : XmlHandler
{
    Handler(const char* name, Callback callback, void* value = nullptr);

protected:
    Handler() : XmlHandler{} {}
    friend const Handler& endHandler();
};

// The entry that closes every handler table.
const Handler& endHandler();

class Input
{
public:
    explicit Input(InputStream& stream);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void process(const Handler* handlers, void* userValue);

    uint8_t errorCode() const;
    int32_t line() const;
    int32_t column() const;
    int32_t position() const;
    // Whether the input ended with an element still open: a document cut inside a handled
    // element ends without an error, and a reader that needs it whole asks here.
    bool endedInsideAnElement() const;

private:
    struct Record
    {
        XmlReadFunction read;
        InputStream* stream;
        XmlContext* context;
        intptr_t spare;
    };
    static int32_t readStream(void* record, char* buffer, int32_t size);

    Record* fRecord;
};

class Element
{
public:
    explicit Element(XmlElement* element);

    const char* getName() const;
    const char* getAttribute(const char* name, const char* defaultValue) const;
    void getAttributeInt(const char* name, int32_t& result, int32_t defaultValue) const;
    // At most capacity - 1 bytes, not terminated: the caller puts the zero at the count.
    int32_t getText(char* buffer, int32_t capacity);
    void process(const Handler* handlers, void* userValue);
    Input& getInput() const;

private:
    XmlElement* fElement;
};

// Base of the objects read from one element.
class Readable
{
public:
    virtual ~Readable() = default;
    virtual const char* elementName() const = 0;
    virtual void prepare() {}
    virtual void prepare(void*) {}
    virtual void read(Element& element) = 0;

    // A callback for handler tables whose value is a Readable: reads the element into it.
    static void readInto(Element& element, void* readable);
};

} // namespace XML
