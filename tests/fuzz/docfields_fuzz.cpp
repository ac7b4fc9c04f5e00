// A base's data file and its catalogue as the encyclopedia gives them, read through an
// accessor as lists read them: many documents' fields at once, and their lengths, which
// must be what the documents give one by one. The first byte is how many documents are
// asked (up to 64), then their numbers (two bytes each), then the catalogue's size (two
// bytes), the catalogue and the data file. The files come with the encyclopedia's data,
// whose damage the reader meets with its own assertions: a refused read is an answer, but
// a run of reads must not give what the reads one by one do not. A field read as a text is
// the field as it is read, or empty when the field holds a NUL before its last byte.
#include "docbase_common.h"
#include "fuzz_support.h"

#include "base/strings/bstring.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

JQ_CommonRef* description()
{
    static JQ_CommonRef* record = vqfuzz::openOneDataSetDescription("fields");
    return record;
}

template <class T> std::optional<T> attempt(T (*read)(JQAccessor&, int32_t), JQAccessor& accessor, int32_t n)
{
    std::optional<T> got;
    vqfuzz::guarded([&] { got = read(accessor, n); });
    return got;
}

std::string fieldOf(JQAccessor& accessor, int32_t n)
{
    AString text;
    accessor.getDocField(text, 0, n, 1);
    return std::string(text.text(), text.length());
}

std::string textOf(JQAccessor& accessor, int32_t n)
{
    AString text;
    accessor.getTextField(text, 0, n, 1);
    return std::string(text.text(), text.length());
}

int32_t boundsOf(JQAccessor& accessor, int32_t n)
{
    ARange bounds{0, 0};
    accessor.getFieldBounds(bounds, 0, n, 1);
    return bounds.end - bounds.start;
}

int32_t lengthOf(JQAccessor& accessor, int32_t n)
{
    ARange bounds{0, 0};
    accessor.getFieldBounds(bounds, 0, n, 0);
    return bounds.end - bounds.start;
}

} // namespace

VQ_FUZZ_HARNESS(docfields)
{
    vqfuzz::setUp(vqfuzz::Policy::kOwnResource);
    JQ_CommonRef* record = description();
    if (!record || size > 65536)
        return 0;
    vqfuzz::Bytes in(data, size);
    const size_t count = in.u8() % 65;
    std::vector<int32_t> documents;
    for (size_t i = 0; i < count; ++i)
        documents.push_back(static_cast<int16_t>(in.u16()));
    const size_t catalogueSize = std::min<size_t>(in.u16(), in.restSize());
    vqfuzz::writeScratchFile("fields.of7", in.rest(), catalogueSize);
    vqfuzz::writeScratchFile("fields.fmt", in.rest() + catalogueSize, in.restSize() - catalogueSize);

    JQDocBase docBase;
    docBase.attach(record);
    // Each way of reading on an accessor of its own: neither leaves the other a state.
    std::unique_ptr<JQAccessor> alone = vqfuzz::accessorOf(docBase, "B:T");
    if (!alone)
        return 0;
    std::vector<std::optional<std::string>> fields;
    std::vector<std::optional<int32_t>> lengths;
    for (int32_t n : documents) {
        fields.push_back(attempt(fieldOf, *alone, n));
        lengths.push_back(attempt(lengthOf, *alone, n));
    }
    alone.reset();

    // The text reads on an accessor of its own too: a damaged field told leaves the others.
    std::unique_ptr<JQAccessor> texts = vqfuzz::accessorOf(docBase, "B:T");
    if (!texts)
        return 0;
    for (size_t i = 0; i < count; ++i) {
        const std::optional<std::string> text = attempt(textOf, *texts, documents[i]);
        const std::optional<int32_t> stored = attempt(boundsOf, *texts, documents[i]);
        if (!text || !fields[i] || !stored)
            continue;
        const bool whole = static_cast<int64_t>(fields[i]->size()) + 1 >= *stored;
        if (*text != (whole ? *fields[i] : std::string()))
            __builtin_trap(); // a text with a NUL inside given, or a whole text refused
    }
    texts.reset();

    std::unique_ptr<JQAccessor> together = vqfuzz::accessorOf(docBase, "B:T");
    if (!together)
        return 0;
    std::string text;
    std::vector<int32_t> ends(count + 1, -1);
    bool read = false;
    vqfuzz::guarded([&] {
        together->getDocFieldsOf(0, documents.data(), static_cast<int32_t>(count), text, ends.data());
        read = true;
    });
    if (read) {
        int32_t start = 0;
        for (size_t i = 0; i < count; ++i) {
            if (!fields[i] || ends[i] < start || static_cast<size_t>(ends[i]) > text.size() ||
                text.compare(static_cast<size_t>(start), static_cast<size_t>(ends[i] - start), *fields[i]) !=
                    0 ||
                fields[i]->size() != static_cast<size_t>(ends[i] - start))
                __builtin_trap();
            start = ends[i];
        }
        if (static_cast<size_t>(start) != text.size())
            __builtin_trap();
    }
    std::vector<int32_t> counted(count + 1, -1);
    read = false;
    vqfuzz::guarded([&] {
        together->getFieldLengthsOf(0, documents.data(), static_cast<int32_t>(count), counted.data());
        read = true;
    });
    if (read)
        for (size_t i = 0; i < count; ++i)
            if (!lengths[i] || *lengths[i] != counted[i])
                __builtin_trap();
    return 0;
}
