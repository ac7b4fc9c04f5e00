// Writes the sample's Flash movies into the given folder:
//   swfwriter OUTDIR
// "visite.swf": a 320x240 stage that stops on its first frame ("debut"), showing a red band
// and a blue button whose release sends the FSCommand "ouvrir" with the link of article 1;
// its second frame ("fin") shows a green band.
#include "tools/swfwriter/swfwriter.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: swfwriter OUTDIR\n");
        return 2;
    }
    using namespace swfwriter;
    Movie movie(320, 240, 12, Rgb{255, 255, 255});
    movie.labelFrame("debut");
    movie.addRectangle(Box{0, 0, 320, 40}, Rgb{200, 0, 0}, 1);
    movie.addFsCommandButton(Box{40, 80, 240, 120}, Rgb{0, 0, 200}, 2, "ouvrir", "vqjq:doc?1");
    movie.stopHere();
    movie.showFrame();
    movie.labelFrame("fin");
    movie.addRectangle(Box{0, 200, 320, 40}, Rgb{0, 160, 0}, 3);
    movie.showFrame();
    const std::vector<uint8_t> bytes = movie.finish();
    const std::string path = std::string(argv[1]) + "/visite.swf";
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "swfwriter: cannot write %s\n", path.c_str());
        std::remove(part.c_str());
        return 1;
    }
    return 0;
}
