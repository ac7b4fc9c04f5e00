// The tag parser over a buffered file: the first two bytes choose the parse flags and
// callbacks, the rest is the text. A local error is the parser's answer to bad text.
#include "fuzz_support.h"

#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "base/text/parselib.h"

#include <cstring>

namespace {

void onText(void*, const char* text)
{
    vqfuzz::gSink += static_cast<int>(std::strlen(text));
}
void onTag(void*, int isStart, const char* name, const char* attributes)
{
    vqfuzz::gSink += isStart + static_cast<int>(std::strlen(name)) + (attributes ? 1 : 0);
}
void onUnknown(void*, const char* name)
{
    vqfuzz::gSink += static_cast<int>(std::strlen(name));
}
void onHandler(void*, int isStart, const char* const* values, int count)
{
    for (int i = 0; isStart && i < count; ++i)
        if (values[i])
            vqfuzz::gSink += static_cast<int>(std::strlen(values[i]));
}
void onMissingEntity(void*, const char* name, char* buffer, int32_t size)
{
    std::strncpy(buffer, name, static_cast<size_t>(size) - 1);
    buffer[size - 1] = 0;
}

} // namespace

VQ_FUZZ_HARNESS(tags)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::Bytes in(data, size);
    uint32_t flags = in.u8() | (static_cast<uint32_t>(in.u8() & 3) << 8);
    std::string path = vqfuzz::writeScratchFile("text.sgm", in.rest(), in.restSize());

    // Tables as the document parsers give them: sorted by name, attributes declared.
    SgmlAttr linkAttrs[] = {{"href", nullptr}, {"title", "none"}};
    SgmlAttr pictureAttrs[] = {{"src", nullptr}, {"w", "0"}, {"h", "0"}};
    SgmlTag tags[] = {
        {"a", onHandler, linkAttrs, 2, nullptr}, {"b", onHandler, nullptr, 0, nullptr},
        {"br", onHandler, nullptr, 0, "EMPTY"},  {"img", onHandler, pictureAttrs, 3, "EMPTY"},
        {"p", onHandler, nullptr, 0, nullptr},   {"t", nullptr, nullptr, 0, nullptr},
    };
    SgmlEntity entities[] = {{"amp", "&"}, {"eacute", "\xE9"}, {"keep", nullptr}, {"lt", "<"}};
    SgmlEntityTable entityTable{entities, 4, SGML_ENTITIES_SORTED, nullptr,
                                (flags & 0x100) ? onMissingEntity : nullptr};
    SgmlParser parser{};
    parser.fTags = tags;
    parser.fTagCount = 6;
    parser.fTextProc = onText;
    parser.fLineSize = 64;
    parser.fFlags = (flags & 0xFE) | SGML_SORTED | (flags & 1 ? SGML_QUIET : 0);
    parser.fEntities = &entityTable;
    parser.fTagProc = onTag;
    parser.fUnknownTagProc = (flags & 0x200) ? onUnknown : nullptr;

    JQF_PathSpec spec{nullptr, 0};
    JQF_MakePathSpec(path.c_str(), &spec);
    JQF_FileSpec fileSpec{};
    JQF_FileSpecFromPath(GetJQFileManager(), &spec, 1, true, 64, 2, &fileSpec);
    JQF_FreePathSpec(&spec);
    JQF_File* file = JQF_Open(&fileSpec, "rb");
    JQF_FreeFileSpec(&fileSpec);
    if (!file)
        return 0;
    vqfuzz::guarded([&] { parseSgmlFile(file, &parser, nullptr); });
    JQF_ReleaseFile(file);
    return 0;
}
