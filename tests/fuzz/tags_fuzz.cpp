// The tag parser over a buffered file: the first two bytes choose the parse flags and
// callbacks, the rest is the text. A local error is the parser's answer to bad text. Read
// through small buffers or large ones, the text gives the same tags, with the same text
// between them.
#include "fuzz_support.h"

#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "base/text/parselib.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the callbacks were told, in order: each run of text joined, then each tag.
struct Heard
{
    std::vector<std::string> events;
    std::string text;
    void flush()
    {
        if (!text.empty())
            events.push_back("T" + text);
        text.clear();
    }
    void add(std::string event)
    {
        flush();
        events.push_back(std::move(event));
    }
};

Heard& heard(void* user)
{
    return *static_cast<Heard*>(user);
}

void onText(void* user, const char* text)
{
    heard(user).text += text;
}
void onTag(void* user, int isStart, const char* name, const char* attributes)
{
    heard(user).add(std::string(isStart ? "<" : "</") + name +
                    (attributes ? std::string(" ") + attributes : ""));
}
void onUnknown(void* user, const char* name)
{
    heard(user).add(std::string("?") + name);
}
void onHandler(void* user, int isStart, const char* const* values, int count)
{
    std::string event = isStart ? "H<" : "H</";
    for (int i = 0; isStart && i < count; ++i)
        event += values[i] ? std::string("|") + values[i] : std::string("|-");
    heard(user).add(event);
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
    Heard runs[2];
    for (int run = 0; run < 2; ++run) {
        SgmlParser parser{};
        parser.fTags = tags;
        parser.fTagCount = 6;
        parser.fTextProc = onText;
        parser.fLineSize = run ? 5000 : 64;
        parser.fFlags = (flags & 0xFE) | SGML_SORTED | (flags & 1 ? SGML_QUIET : 0);
        parser.fEntities = &entityTable;
        parser.fTagProc = onTag;
        parser.fUnknownTagProc = (flags & 0x200) ? onUnknown : nullptr;

        JQF_PathSpec spec{nullptr, 0};
        JQF_MakePathSpec(path.c_str(), &spec);
        JQF_FileSpec fileSpec{};
        JQF_FileSpecFromPath(GetJQFileManager(), &spec, 1, true, run ? 4096 : 64, 2, &fileSpec);
        JQF_FreePathSpec(&spec);
        JQF_File* file = JQF_Open(&fileSpec, "rb");
        JQF_FreeFileSpec(&fileSpec);
        if (!file)
            return 0;
        int result = 0;
        bool refused = true;
        vqfuzz::guarded([&] {
            result = parseSgmlFile(file, &parser, &runs[run]);
            refused = false;
        });
        JQF_ReleaseFile(file);
        runs[run].add(refused ? "refused" : "=" + std::to_string(result));
        vqfuzz::gSink += static_cast<int64_t>(runs[run].events.size());
    }
    if (runs[0].events != runs[1].events)
        __builtin_trap(); // the buffers' sizes changed what the text says
    return 0;
}
