// Document lists from outside: the text form of a stored list read as a bit set and as an
// array, list files of every kind read back, and the saved form of a keyed map of lists.
// Whatever is read is walked both ways and filtered, and its rows read as the result lists
// read them must be its walk's. A failed check is the lists' answer to damaged data.
// A text the check of a document's lists keeps reads whole, as an array of its numbers in order.
#include "fuzz_support.h"
#include "lists_common.h"

#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "app/lists/lo_map.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void walkDocuments(ALo& list)
{
    list.ensureOpen();
    int steps = 0;
    for (int32_t d = list.first(); d != -1 && steps < 20000; d = list.next())
        ++steps;
    steps = 0;
    for (int32_t d = list.last(); d != -1 && steps < 20000; d = list.previous())
        ++steps;
    ALoBitSet filter(5000, 2500, 0);
    std::unique_ptr<ALo> both(list.intersect(&filter));
    list.ensureClosed();
    vqfuzz::checkListReads(list);
}

template <class Make> void readAndWalk(Make make)
{
    vqfuzz::guarded([&] {
        std::unique_ptr<ALo> list(make());
        if (list)
            walkDocuments(*list);
    });
}

// A list's text that the check of a document's lists keeps reads as an array of its
// numbers, in their order.
void soundTextReadsWhole(const std::string& text)
{
    std::vector<int32_t> numbers;
    loForEachItem(std::strchr(std::strchr(text.c_str(), ':') + 1, ':') + 1,
                  [&](int32_t n) { numbers.push_back(n); });
    std::unique_ptr<ALoArray> list;
    try {
        list.reset(new ALoArray(text.c_str()));
    } catch (const AError&) {
        std::abort();
    }
    list->ensureOpen();
    std::vector<int32_t> walked;
    for (int32_t d = list->first(); d != -1 && walked.size() <= numbers.size(); d = list->next())
        walked.push_back(d);
    list->ensureClosed();
    if (walked != numbers)
        std::abort();
}

} // namespace

VQ_FUZZ_HARNESS(doclist)
{
    vqfuzz::setUp(vqfuzz::Policy::kOwnResource);
    if (size == 0 || size > 0x10000)
        return 0;
    ALo::rereadTempFolder();
    const uint8_t mode = data[0] % 6;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    // A text form's set is sized from its maximum by design, and walking a set of two
    // billion bits takes a minute: keep the maxima the harness tries within a few millions.
    if (mode <= 1) {
        const size_t colon = text.find(':');
        if (colon != std::string::npos && std::strtoll(text.c_str() + colon + 1, nullptr, 10) > (1 << 22))
            return 0;
    }
    const APath path(vqfuzz::writeScratchFile("list.TMP", data + 1, size - 1).c_str());
    switch (mode) {
    case 0:
        readAndWalk([&] { return new ALoBitSet(text.c_str()); });
        break;
    case 1:
        if (loArrayTextSound(text.c_str()))
            soundTextReadsWhole(text);
        readAndWalk([&] { return new ALoArray(text.c_str()); });
        break;
    case 2:
        readAndWalk([&] { return new ALoFile(path); });
        break;
    case 3:
        readAndWalk([&] { return new ALoResult(path); });
        break;
    case 4:
        readAndWalk([&] {
            ALoArray* list = new ALoArray("0:1:");
            list->fPath = path;
            try {
                list->load();
            } catch (...) {
                delete list;
                throw;
            }
            return list;
        });
        break;
    default:
        vqfuzz::guarded([&] {
            AFile file(AFileSpec(path, 0, nullptr, 0), "rb");
            ALoMap map;
            map.readLoMap(file, 0, APath());
        });
        break;
    }
    return 0;
}
