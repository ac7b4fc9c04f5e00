// The saved form of a keyed map of lists with the list files it names, as a state left on
// disc holds them: the map is read over its own folder (or the program's temporary folder),
// each list it opens is walked, and what was read is saved and read back: the second read
// must walk the same documents under the same keys, or a save would change what the reader
// left. Each list's rows are read as the result lists read them. Whatever the lists' own
// checks refuse is their answer to damaged files.
//
// Input: a byte of flags (1: copy the lists first, 2: the list files lie in the program's
// temporary folder), a byte giving up to four list files, each a 16-bit length and its
// bytes, then the map's text, where a line "@k" names list file k.
#include "fuzz_support.h"
#include "lists_common.h"

#include "app/lists/lo_map.h"
#include "platform/kernel/paths.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Walks = std::map<int32_t, std::vector<int32_t>>;

std::vector<int32_t> documentsOf(ALo& list)
{
    vqfuzz::checkListReads(list);
    list.ensureOpen();
    std::vector<int32_t> documents = vqfuzz::walkedMembers(list);
    list.ensureClosed();
    return documents;
}

// Null lists walk as nothing under -1, apart from a list that walks as empty.
Walks walksOf(ALoMap& map)
{
    Walks walks;
    for (Pix p = map.first(); p; map.next(p)) {
        ALo* list = static_cast<ALo*>(map.contents(p));
        walks[map.key(p)] = list ? documentsOf(*list) : std::vector<int32_t>{-1};
    }
    return walks;
}

int32_t le32(const uint8_t* at)
{
    return static_cast<int32_t>(at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24));
}

std::string mapText(const std::string& text, const std::vector<std::string>& files)
{
    std::string out;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        const std::string bare =
            !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
        if (bare.size() == 2 && bare[0] == '@' && bare[1] >= '0' &&
            bare[1] < '0' + static_cast<int>(files.size()))
            line = files[bare[1] - '0'];
        out += line;
        if (end < text.size())
            out += '\n';
        at = end + 1;
    }
    return out;
}

// The list files of the folder go after each input; the temporary folder's other files (the
// log) stay.
void clearListFiles(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        if (strncasecmp(name.c_str(), "flt", 3) == 0 || strncasecmp(name.c_str(), "lo", 2) == 0 ||
            name == "state.txt" || name == "saved.txt")
            std::filesystem::remove_all(entry.path(), ignored);
    }
}

} // namespace

VQ_FUZZ_HARNESS(lomap)
{
    vqfuzz::setUp(vqfuzz::Policy::kOwnResource);
    if (size < 2 || size > 0x10000)
        return 0;
    ALo::rereadTempFolder();
    std::string folderPath;
    const std::string folderLinux = vqfuzz::scratchSubfolder("maps", &folderPath);
    std::string tempLinux;
    if (!VqLinuxPathOf(ALo::tempFolder().text(), &tempLinux))
        std::abort();
    clearListFiles(folderLinux);
    clearListFiles(tempLinux);

    vqfuzz::Bytes in(data, size);
    const uint8_t flags = in.u8();
    const int16_t copyFirst = flags & 1;
    const std::string filesWindows = flags & 2 ? std::string(ALo::tempFolder().text()) : folderPath;
    const std::string filesLinux = flags & 2 ? tempLinux : folderLinux;
    const int count = in.u8() % 5;
    std::vector<std::string> files;
    for (int k = 0; k < count; ++k) {
        const size_t length = in.u16();
        const size_t taken = length < in.restSize() ? length : in.restSize();
        // A set is copied over its maximum plus its base by design, and walking a copy of two
        // billion bits takes a minute: keep the headers the harness tries within a few millions.
        if (taken >= 30 &&
            static_cast<int64_t>(std::max(le32(in.rest() + 22), 0)) + le32(in.rest() + 26) > (1 << 22))
            return 0;
        const std::string name = std::string(k % 2 ? "lo" : "flt") + std::to_string(k) + ".TMP";
        const std::string path = filesLinux + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || (taken && std::fwrite(in.rest(), 1, taken, f) != taken))
            std::abort();
        std::fclose(f);
        for (size_t i = 0; i < taken; ++i)
            in.u8();
        files.push_back(filesWindows + "\\" + name);
    }
    const std::string text = mapText(in.restText(), files);
    const std::string state = vqfuzz::writeScratchFile(
        "maps/state.txt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const std::string saved = vqfuzz::writeScratchFile("maps/saved.txt", nullptr, 0);
    const APath folder(folderPath.c_str());

    vqfuzz::guarded([&] {
        ALoMap map;
        {
            AFile file(AFileSpec(APath(state.c_str()), 0, nullptr, 0), "rb");
            map.readLoMap(file, copyFirst, folder);
        }
        const Walks first = walksOf(map);
        {
            AFile file(AFileSpec(APath(saved.c_str()), 0, nullptr, 0), "wb+");
            map.writeLoMap(file, folder, 1);
        }
        ALoMap back;
        {
            AFile file(AFileSpec(APath(saved.c_str()), 0, nullptr, 0), "rb");
            back.readLoMap(file, 0, folder);
        }
        if (walksOf(back) != first)
            std::abort(); // a save changed the lists
        map.savedFilesReplaced();
    });
    clearListFiles(folderLinux);
    clearListFiles(tempLinux);
    return 0;
}
