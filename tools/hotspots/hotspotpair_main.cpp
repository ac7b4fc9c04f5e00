// Writes the hotspot pair of a movie from a text of areas (hotspotpair.h):
//   hotspotpair MOVIE AREAS
// MOVIE's ".hsd" and ".hsi" files are replaced whole, or left as they were on an error.
#include "tools/hotspots/hotspotpair.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

bool writeWhole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: hotspotpair MOVIE AREAS\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "hotspotpair: cannot read %s\n", argv[2]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    hotspotpair::Pair pair;
    try {
        pair = hotspotpair::makePair(hotspotpair::readAreas(text.str()));
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "hotspotpair: %s: %s\n", argv[2], e.what());
        return 1;
    }
    const std::string data = hotspotpair::besideMovie(argv[1], "hsd");
    const std::string index = hotspotpair::besideMovie(argv[1], "hsi");
    // The index goes last: a viewer that finds it finds its data beside it.
    if (!writeWhole(data, pair.data) || !writeWhole(index, pair.index)) {
        std::fprintf(stderr, "hotspotpair: cannot write beside %s\n", argv[1]);
        return 1;
    }
    return 0;
}
