// Writes the sample's Flash movies into the given folder:
//   swfwriter OUTDIR
// (tools/swfwriter/samplemovies.h says what each holds).
#include "tools/swfwriter/samplemovies.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace swfwriter;

// Writes the movie's file whole or not at all.
bool write(const std::string& path, Movie& movie)
{
    const std::vector<uint8_t> bytes = movie.finish();
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "swfwriter: cannot write %s\n", path.c_str());
        std::remove(part.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: swfwriter OUTDIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    Movie visit = visitMovie(), map = countryMapMovie(), classification = classificationMovie();
    return write(folder + "/visite.swf", visit) && write(folder + "/pxr.swf", map) &&
                   write(folder + "/classif.swf", classification)
               ? 0
               : 1;
}
