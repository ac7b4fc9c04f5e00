// The online service's replies as the document base reads them into a small base of its
// own: an online search's result (count, highlight words, records) or a fetch of documents
// for an online support; the first byte chooses which, the score mode and the compression
// of the supports, the second the limit or the local number. Whatever the reply, every
// number the supports map names a document of its own, and what is stored reads back.
#include "fuzz_support.h"

#include "base/files/jqfile.h"
#include "document/description/darora.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqonline.h"
#include "jqdata_support.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string replyFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every document the online support of the data base now holds, read whole.
void readStoredDocuments(JQ_BaseRef* base, const char* name)
{
    JQ_OpenDataBase* open = nullptr;
    if (JQ_GetOpenBase(base, name, &open) != 0)
        return;
    int32_t count = 0;
    if (JQ_GetDocCount(open, 1, &count) == 0)
        for (int32_t local = 0; local < 300; ++local) {
            int32_t offset = 0, length = 0;
            const int32_t ref = (2 << 24) | local;
            if (JQ_GetDocRange(open, ref, &offset, &length) != 0 || length < 0 || length > 1 << 20)
                continue;
            std::string bytes(static_cast<size_t>(length), '\0');
            if (JQ_ReadDocData(open, ref, bytes.data(), length) == 0)
                vqfuzz::gSink += static_cast<int64_t>(bytes.size());
        }
    JQ_CloseBase(&open);
}

// The correspondence table of the data base's online support maps each number it holds
// to a document of the support's index, no two numbers to one document.
void checkMapping(vqtest::SmallDocBase& small, const char* name)
{
    const std::string table = replyFileBytes(small.file(std::string(name) + "1.cor"));
    JQ_OpenDataBase* open = nullptr;
    int32_t count = 0;
    if (JQ_GetOpenBase(&small.base, name, &open) != 0)
        return;
    const int32_t rc = JQ_GetDocCount(open, 1, &count);
    JQ_CloseBase(&open);
    if (rc != 0 || table.size() > (1u << 20))
        return;
    std::vector<bool> named(static_cast<size_t>(count), false);
    for (size_t at = 0; at + 4 <= table.size(); at += 4) {
        const auto* b = reinterpret_cast<const uint8_t*>(table.data() + at);
        const auto local =
            static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
        if (local < 0)
            continue;
        if (local >= count || named[static_cast<size_t>(local)])
            __builtin_trap();
        named[static_cast<size_t>(local)] = true;
    }
}

} // namespace

VQ_FUZZ_HARNESS(onlinereply)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size < 2 || size > 4096)
        return 0;
    const uint8_t mode = data[0];
    const uint8_t number = data[1];
    // A base of its own for each reply: what a reply stores stays out of the next one.
    const std::string folder = vqfuzz::scratchFolder() + "/c/online";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    auto small = std::make_unique<vqtest::SmallDocBase>(folder);
    // Binary records are read from a base whose cached headings are compressed; a fetch
    // gives the texts' plain lengths when theirs are.
    if (mode & 4)
        small->compressOnline(1);
    if (mode & 8)
        small->compressOnline(0);
    small->base.hdgDb = const_cast<char*>("HDG");
    const std::string reply = folder + "/reply.txt";
    {
        std::ofstream out(reply, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data + 2), static_cast<std::streamsize>(size - 2));
    }
    JQF_File* file = vqtest::openFile(reply, "rb");
    if (!file)
        __builtin_trap();
    int32_t rc = 0;
    vqfuzz::guarded([&] {
        if (mode & 1) {
            rc = JQ_StoreReply(&small->base, file, number, 1);
        } else {
            JQ_OnlineState state{};
            rc = readOnlineReply(file, &small->base, 1, number, (mode & 2) ? 1 : 0, &state);
            int32_t value = 0;
            for (int32_t rank = 1; rank < 300 && onlineDocumentAt(&state, rank, &value) == 0; ++rank) {
                vqfuzz::gSink += value;
                if (onlineScoreAt(&state, rank, &value) == 0)
                    vqfuzz::gSink += value;
            }
            for (char** word = state.highlight; word && *word; ++word)
                vqfuzz::gSink += static_cast<int64_t>(std::strlen(*word));
            resetOnlineState(&state);
        }
    });
    JQF_ReleaseFile(file);
    vqfuzz::gSink += rc;
    for (const char* name : {"TEXT", "HDG"}) {
        checkMapping(*small, name);
        readStoredDocuments(&small->base, name);
    }
    return 0;
}
