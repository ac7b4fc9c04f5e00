// The reader's own files as they are found on disc: settings files and string maps, plain
// or scrambled (bit 1 of the first byte: read as the reader reads a scrambled one, which
// a plain one's first byte still tells apart). What loads is saved as a copy and loaded
// again: it must read back the same, or a save would change the user's settings.
#include "fuzz_support.h"

#include "framework/files/fextras.h"

#include <cstdlib>
#include <map>
#include <string>

namespace {

// A string map kept in a file of its own, scrambled or not.
class MapFile : public APersistentFile
{
public:
    MapFile(const APath& folder, const char* name, int16_t coding) : APersistentFile(folder, name, coding, 0)
    {
    }
    void read(AFile& file) override { map.read(file); }
    void write(AFile& file) override { map.write(file); }
    void writeAs(AFile& file, const APath&) override { map.write(file); }
    AStringMap map;
};

std::map<int32_t, std::string> textsOf(const AStringMap& map)
{
    std::map<int32_t, std::string> out;
    for (int32_t n = 0; n < map.count(); ++n)
        out[map.indexOfNth(n)] = map.getNth(n).text();
    return out;
}

std::map<int32_t, std::string> settingsOf(ASettingsFile& file)
{
    std::map<int32_t, std::string> out;
    for (Pix p = file.first(); p; file.next(p))
        out[file.key(p)] = std::to_string(file.get(file.key(p)));
    for (Pix p = file.fTexts.first(); p; file.fTexts.next(p))
        out[file.fTexts.key(p)] += "|" + std::string(file.fTexts.getText(file.fTexts.key(p)).text());
    return out;
}

} // namespace

VQ_FUZZ_HARNESS(settings)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 0x10000)
        return 0;
    const bool asMap = data[0] & 1;
    const int16_t coding = (data[0] >> 1) & 1;
    const char* name = asMap ? "fuzz.dat" : "fuzz.ini";
    std::string path = vqfuzz::writeScratchFile(name, data + 1, size - 1);
    APath folder(path.substr(0, path.rfind('\\')).c_str());
    vqfuzz::guarded([&] {
        if (asMap) {
            MapFile file(folder, name, coding);
            file.load();
            file.saveAs(folder, "copy.dat");
            MapFile copy(folder, "copy.dat", coding);
            copy.load();
            if (textsOf(copy.map) != textsOf(file.map))
                std::abort(); // a saved string map reads back other than it was
        } else {
            ASettingsFile file(folder, name, 0);
            file.fCoding = coding;
            file.load();
            file.saveAs(folder, "copy.ini");
            ASettingsFile copy(folder, "copy.ini", 0);
            copy.fCoding = file.fCoding;
            copy.load();
            if (settingsOf(copy) != settingsOf(file))
                std::abort(); // saved settings read back other than they were
        }
    });
    return 0;
}
