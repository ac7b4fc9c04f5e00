#include "framework/xml/xmlinput.h"

#include "base/errors/berror.h"

#include <cstdlib>
#include <cstring>

namespace XML {

namespace {

const char* const kSourceName = "xmlinput";

static_assert(sizeof(Handler) == sizeof(XmlHandler), "handler tables are read as tokenizer records");

int32_t elementAdapter(XmlContext*, XmlElement* element, const XmlHandler* handler, void* base)
{
    try {
        Element e(element);
        auto callback = reinterpret_cast<Callback>(handler->target);
        callback(e, handler->first ? reinterpret_cast<void*>(handler->first) : base);
    } catch (const ParseException& error) {
        return error.code();
    }
    return 0;
}

int32_t textAdapter(XmlContext*, const char* text, int32_t length, const XmlHandler* handler, void* base)
{
    if (auto fn = reinterpret_cast<void (*)(const char*, int32_t, void*)>(handler->target))
        fn(text, length, base);
    return 0;
}

} // namespace

ParseException::ParseException(const Input& input)
    : fCode(input.errorCode()), fLine(input.line()), fColumn(input.column()), fPosition(input.position())
{
}

ParseException::ParseException(uint8_t code, int32_t line, int32_t column, int32_t position)
    : fCode(code), fLine(line), fColumn(column), fPosition(position)
{
}

const char* ParseException::message() const
{
    return xmlErrorMessage(fCode);
}

Handler::Handler(const char* name, Callback callback, void* value) : XmlHandler{}
{
    if (!name)
        assertFailed(kSourceName, 141);
    if (!callback)
        assertFailed(kSourceName, 142);
    this->name = name;
    kind = kXmlCallback;
    target = reinterpret_cast<void*>(callback);
    first = reinterpret_cast<intptr_t>(value);
}

const Handler& endHandler()
{
    static const Handler end;
    return end;
}

Input::Input(InputStream& stream) : fRecord(new Record{&Input::readStream, &stream, nullptr, 0})
{
    fRecord->context = xmlCreate(fRecord);
    if (!fRecord->context) {
        delete fRecord;
        fRecord = nullptr;
        checkAlloc(static_cast<void*>(nullptr), kSourceName, 60);
    }
    fRecord->context->elementCallback = elementAdapter;
    fRecord->context->textCallback = textAdapter;
    fRecord->context->user = this;
}

Input::~Input()
{
    xmlDestroy(fRecord->context);
    delete fRecord;
}

int32_t Input::readStream(void* record, char* buffer, int32_t size)
{
    auto* r = static_cast<Record*>(record);
    if (!r)
        assertFailed(kSourceName, 68);
    if (!buffer)
        assertFailed(kSourceName, 69);
    return r->stream->read(buffer, size);
}

void Input::process(const Handler* handlers, void* userValue)
{
    if (xmlProcessContent(fRecord->context, handlers, userValue) != kXmlNoError)
        throw ParseException(*this);
}

uint8_t Input::errorCode() const
{
    return xmlError(fRecord->context);
}

int32_t Input::line() const
{
    return xmlLine(fRecord->context);
}

int32_t Input::column() const
{
    return xmlColumn(fRecord->context);
}

int32_t Input::position() const
{
    return xmlPosition(fRecord->context);
}

bool Input::endedInsideAnElement() const
{
    return fRecord->context->depth > 0;
}

Element::Element(XmlElement* element) : fElement(element)
{
    if (!element)
        assertFailed(kSourceName, 369);
}

const char* Element::getName() const
{
    return fElement->name;
}

const char* Element::getAttribute(const char* name, const char* defaultValue) const
{
    XmlAttribute* a = xmlGetAttribute(fElement, name);
    return a ? a->value : defaultValue;
}

void Element::getAttributeInt(const char* name, int32_t& result, int32_t defaultValue) const
{
    result = xmlAttributeInt(xmlGetAttribute(fElement, name), defaultValue);
}

int32_t Element::getText(char* buffer, int32_t capacity)
{
    int32_t count = capacity;
    if (xmlReadText(fElement, buffer, &count) != kXmlNoError)
        throw ParseException(getInput());
    return count;
}

void Element::process(const Handler* handlers, void* userValue)
{
    if (xmlProcessChildren(fElement, handlers, userValue) != kXmlNoError)
        throw ParseException(getInput());
}

Input& Element::getInput() const
{
    void* user = fElement->context->user;
    if (!user)
        assertFailed(kSourceName, 439);
    return *static_cast<Input*>(user);
}

void Readable::readInto(Element& element, void* readable)
{
    static_cast<Readable*>(readable)->read(element);
}

} // namespace XML
