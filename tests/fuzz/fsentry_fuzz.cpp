// A line of the rooms' page descriptions (the FS column of the rooms' data set) as a damaged
// data file may hold it: items apart by ':', the room's number first and the title last,
// itself free to hold ':'. Whatever the line, the entry reads without fault, its page kind
// is one the reader knows, and its title is the line's text from the twelfth item on.
//
// Input: the line, cut at its first line break or NUL.
#include "fuzz_support.h"

#include "app/data/records/appdataVQ_fs.h"

#include <cstring>
#include <string>

VQ_FUZZ_HARNESS(fsentry)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0x10000)
        return 0;
    std::string line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find_first_of(std::string("\r\n\0", 3)));
    vqfuzz::guarded([&] {
        // The empty key reads nothing: the line alone fills the entry.
        AFSEntry entry("");
        entry.readLine(line.c_str());
        if (entry.fDocType != -1 && entry.fDocType != 1 && entry.fDocType != 3)
            __builtin_trap();
        // The title is what follows the eleventh ':'.
        size_t at = 0;
        for (int i = 0; i < 11 && at != std::string::npos; ++i) {
            at = line.find(':', at);
            if (at != std::string::npos)
                ++at;
        }
        const std::string title = at == std::string::npos ? std::string() : line.substr(at);
        if (title != entry.getTitle(0).text())
            __builtin_trap();
        for (int64_t value :
             {int64_t{entry.isEmpty()}, int64_t{entry.fMode}, int64_t{entry.fParam1}, int64_t{entry.fParam2},
              int64_t{entry.fParam3}, int64_t{entry.fFullSize}, int64_t{entry.getKind().length()},
              int64_t{entry.getTarget().length()}, int64_t{entry.getSalleType().length()},
              int64_t{entry.getFileName().length()}, int64_t{entry.getParentKey().length()}})
            vqfuzz::gSink += value;
    });
    return 0;
}
