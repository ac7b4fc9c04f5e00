// The XML reader of the description files: every element walked with a catch-all
// callback that reads attributes, text and children, beside typed entries of every kind,
// fed in chunks of a size the first byte chooses. What is read, and the error met, are the
// same whatever the size of the chunks.
#include "fuzz_support.h"

#include "framework/xml/xmlinput_c.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

// Fields of other widths than the description files use: every width of the typed
// entries is stored somewhere.
struct Record
{
    int32_t inner[2];
    int32_t number;
    char label[4];
    double precise;
    uint32_t unsignedNumber;
    int8_t flag;
    int16_t choice;
    float ratio;
};

struct Reader
{
    XmlReadFunction read;
    const uint8_t* data;
    size_t size;
    size_t at;
    int32_t chunk;
};

int32_t readChunk(void* r, char* buffer, int32_t size)
{
    auto* reader = static_cast<Reader*>(r);
    size_t n =
        std::min({static_cast<size_t>(size), static_cast<size_t>(reader->chunk), reader->size - reader->at});
    std::memcpy(buffer, reader->data + reader->at, n);
    reader->at += n;
    return static_cast<int32_t>(n);
}

void walkText(const char* text, int32_t length, void* base)
{
    if (length > 0)
        static_cast<Record*>(base)->number += text[0] + text[length - 1];
}

void walkElement(XmlElement* e, void* value);

const double kMin = -1.5;
const double kMax = 2.5;
const char* const kNames[] = {"left", "right", "centre"};
const XmlHandler kInner[] = {
    {"a", kXmlLong, 0, 0, nullptr, 0, 0},
    {"b", kXmlLong, 4, 0, nullptr, 0, 0},
    {nullptr, kXmlEndOfTable, 0, 0, nullptr, 0, 0},
};
const XmlHandler kTable[] = {
    {"n", kXmlLong, offsetof(Record, number), 0, nullptr, -10, 10},
    {"u", kXmlUnsignedLong, offsetof(Record, unsignedNumber), 0, nullptr, 5, 100},
    {"f", kXmlFloat, offsetof(Record, ratio), 0, nullptr, 0, 0},
    {"d", kXmlDouble, offsetof(Record, precise), 0, nullptr, reinterpret_cast<intptr_t>(&kMin),
     reinterpret_cast<intptr_t>(&kMax)},
    {"b", kXmlBoolean, offsetof(Record, flag), 1, nullptr, 0, 0},
    {"s", kXmlString, offsetof(Record, label), 0, nullptr, sizeof(Record::label), 0},
    {"e", kXmlEnum, offsetof(Record, choice), 2, nullptr, reinterpret_cast<intptr_t>(kNames), 3},
    {nullptr, kXmlNested, offsetof(Record, inner), 1, const_cast<XmlHandler*>(kInner), 0, 0},
    {nullptr, kXmlContentText, 0, 0, reinterpret_cast<void*>(&walkText), 0, 0},
    {nullptr, kXmlCData, 0, 0, reinterpret_cast<void*>(&walkText), 0, 0},
    {nullptr, kXmlComment, 0, 0, reinterpret_cast<void*>(&walkText), 0, 0},
    {"skip", kXmlIgnore, 0, 0, nullptr, 0, 0},
    {nullptr, kXmlCallback, 0, 0, reinterpret_cast<void*>(&walkElement), 0, 0},
    {nullptr, kXmlEndOfTable, 0, 0, nullptr, 0, 0},
};

void walkElement(XmlElement* e, void* value)
{
    auto* record = static_cast<Record*>(value);
    for (XmlAttribute* a = e->attributes; a; a = a->next)
        // Any attribute values: the sum only keeps them used, so let it wrap.
        record->number = static_cast<int32_t>(static_cast<uint32_t>(record->number) +
                                              static_cast<uint32_t>(xmlAttributeInt(a, 0)));
    xmlGetAttribute(e, "id");
    if (e->empty)
        return;
    if (e->name[0] == 't') {
        char text[64];
        int32_t n = sizeof text;
        xmlReadText(e, text, &n);
        return;
    }
    xmlProcessChildren(e, kTable, record);
}

// The fields read and the error met, as bytes.
std::string readInChunks(const uint8_t* data, size_t size, int32_t chunk)
{
    Reader reader{readChunk, data, size, 0, chunk};
    Record record{};
    XmlContext* context = xmlCreate(&reader);
    if (!context)
        return "no context";
    xmlProcessContent(context, kTable, &record);
    const int32_t error = xmlError(context);
    xmlErrorMessage(error);
    xmlDestroy(context);
    std::string out;
    auto add = [&out](const auto& field) { out.append(reinterpret_cast<const char*>(&field), sizeof field); };
    add(record.inner);
    add(record.number);
    add(record.label);
    add(record.precise);
    add(record.unsignedNumber);
    add(record.flag);
    add(record.choice);
    add(record.ratio);
    add(error);
    return out;
}

} // namespace

VQ_FUZZ_HARNESS(xml)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0)
        return 0;
    if (readInChunks(data + 1, size - 1, 1 + data[0]) != readInChunks(data + 1, size - 1, 4096))
        __builtin_trap();
    return 0;
}
