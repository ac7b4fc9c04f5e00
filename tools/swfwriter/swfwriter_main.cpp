// Writes the sample's Flash movies into the given folder:
//   swfwriter OUTDIR
// "visite.swf": a 320x240 stage that stops on its first frame ("debut"), showing a red band
// and a blue button whose release sends the FSCommand "ouvrir" with the link of article 1;
// its second frame ("fin") shows a green band.
// "pxr.swf": the country chooser's map, 320x240, one button a country whose release sends
// the FSCommand "pays" with the country's link, its number in the statistics' list of
// countries: France (1, blue, in the middle), Allemagne (2, green) and Egypte (3, orange).
// "classif.swf": the classification's home, 320x240, one button a theme of the sample's
// classification whose release sends the FSCommand "classif" with the theme's link,
// "exec:" and its node (1 to 4, from the top of the tree), its name drawn on it, and under
// them a band, the glossary's word "BASTILLE", whose release sends "glossaire" with the
// glossary link "vq10:?ini=BASTILLE".
#include "tools/swfwriter/swfwriter.h"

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

bool writeVisit(const std::string& folder)
{
    Movie movie(320, 240, 12, Rgb{255, 255, 255});
    movie.labelFrame("debut");
    movie.addRectangle(Box{0, 0, 320, 40}, Rgb{200, 0, 0}, 1);
    movie.addFsCommandButton(Box{40, 80, 240, 120}, Rgb{0, 0, 200}, 2, "ouvrir", "vqjq:doc?1");
    movie.stopHere();
    movie.showFrame();
    movie.labelFrame("fin");
    movie.addRectangle(Box{0, 200, 320, 40}, Rgb{0, 160, 0}, 3);
    movie.showFrame();
    return write(folder + "/visite.swf", movie);
}

bool writeCountryMap(const std::string& folder)
{
    Movie movie(320, 240, 12, Rgb{230, 236, 245});
    movie.labelFrame("carte");
    const Box france{120, 100, 80, 80}, germany{220, 150, 40, 70}, egypt{20, 170, 70, 50};
    movie.addFsCommandButton(france, Rgb{0, 0, 200}, 1, "pays", "jq:pxr?pays=1");
    movie.addFsCommandButton(germany, Rgb{0, 150, 60}, 2, "pays", "jq:pxr?pays=2");
    movie.addFsCommandButton(egypt, Rgb{230, 130, 0}, 3, "pays", "jq:pxr?pays=3");
    // Each country's name: on it where it fits, else above it.
    const Rgb white{255, 255, 255};
    movie.addCentredText("France", france, 2, white, 4);
    movie.addCentredText("Allemagne", Box{190, 132, 100, 14}, 1, Rgb{0, 90, 40}, 5);
    movie.addCentredText("\xC9gypte", egypt, 1, white, 6);
    movie.stopHere();
    movie.showFrame();
    return write(folder + "/pxr.swf", movie);
}

bool writeClassification(const std::string& folder)
{
    Movie movie(320, 240, 12, Rgb{245, 240, 225});
    movie.labelFrame("themes");
    const Rgb colours[] = {{60, 110, 170}, {70, 150, 90}, {40, 140, 160}, {170, 90, 50}};
    // The themes' names, as the classification's tree gives them from its top.
    const char* names[] = {"Le monde", "G\xE9ographie", "C\xF4tes", "Histoire"};
    for (uint16_t node = 1; node <= 4; ++node) {
        const Box box{20 + 75 * (node - 1), 90, 60, 60};
        movie.addFsCommandButton(box, colours[node - 1], node, "classif", "exec:" + std::to_string(node));
        movie.addCentredText(names[node - 1], box, 1, Rgb{255, 255, 255}, uint16_t(10 + node));
    }
    // A word of the glossary under the themes: its entry opens.
    const Box word{20, 180, 280, 30};
    movie.addFsCommandButton(word, Rgb{120, 60, 140}, 5, "glossaire", "vq10:?ini=BASTILLE");
    movie.addCentredText("Bastille", word, 2, Rgb{255, 255, 255}, 15);
    movie.stopHere();
    movie.showFrame();
    return write(folder + "/classif.swf", movie);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: swfwriter OUTDIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    return writeVisit(folder) && writeCountryMap(folder) && writeClassification(folder) ? 0 : 1;
}
