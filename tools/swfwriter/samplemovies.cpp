#include "tools/swfwriter/samplemovies.h"

#include <string>

namespace swfwriter {

Movie visitMovie()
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
    return movie;
}

Movie countryMapMovie()
{
    Movie movie(320, 240, 12, Rgb{230, 236, 245});
    movie.labelFrame("carte");
    const Box france{120, 100, 80, 80}, germany{220, 150, 40, 70}, egypt{20, 170, 70, 50};
    movie.addFsCommandButton(france, Rgb{0, 0, 200}, 1, "pays", "jq:pxr?pays=1");
    movie.addFsCommandButton(germany, Rgb{0, 150, 60}, 2, "pays", "jq:pxr?pays=2");
    movie.addFsCommandButton(egypt, Rgb{230, 130, 0}, 3, "pays", "jq:pxr?pays=3");
    // Each country's name: on it where it fits, else above it. The chooser shows the map on
    // black, whatever the movie's own ground, so a name beside its country is white too.
    const Rgb white{255, 255, 255};
    movie.addCentredText("France", france, 2, white, 4);
    movie.addCentredText("Allemagne", Box{190, 132, 100, 14}, 1, white, 5);
    movie.addCentredText("\xC9gypte", egypt, 1, white, 6);
    movie.stopHere();
    movie.showFrame();
    return movie;
}

Movie classificationMovie()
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
    return movie;
}

} // namespace swfwriter
