// The sample's atlas: a world map and two countries in "CARTES" after the map of France,
// each with its size, a stand-in preview movie, its places and the zones of its preview;
// a place that is a picture; the keyed base of the places "TOPO"; the atlas table's keys of
// the zones ("zone_map"); and the world map's room page.
#include "tools/samplebase/samplebase.h"
#include "tools/swfwriter/swfwriter.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace samplebase {

namespace {

struct AtlasMap
{
    const char* title;
    const char* legend;
    int32_t type; // the document's type: 71 the world map, 13 a map, 69 a map of two frames a place
    int32_t width, height;
    int32_t frames;
    const char* places; // the entries of its places in "TOPO"
};
const AtlasMap kMaps[] = {
    // The world map: its countries in its first frame, its relief in the second.
    {"Le planisph\xE8re", "Les continents", 71, 800, 400, 2, "0,2"},
    {"La carte de l'Italie", "Les villes d'Italie", 13, 300, 400, 3, "4,6,7,8"},
    {"La carte de l'\xC9gypte", "Les villes d'\xC9gypte", 69, 400, 400, 3, "1:3:5"},
};
constexpr int32_t kFirstMapEntry = 1; // "CARTES" entry 0 is the map of France
constexpr int32_t kPlacePicture = 3;  // the place that is a picture, after the maps

// The places, in the order of their keys; the map is an index of kMaps, or kPlacePicture.
struct AtlasPlace
{
    const char* name;
    int32_t map;
    int32_t frame;
    const char* coordinates; // "x:y", or empty
};
const AtlasPlace kPlaces[] = {
    {"Afrique", 0, 1, "410:260"},
    {"Alexandrie", 2, 2, ""},
    {"Europe", 0, 1, "420:110"},
    {"Le Caire", 2, 2, "230:140"},
    {"Le V\xE9suve", kPlacePicture, 0, ""},
    {"Louxor", 2, 3, "260:330"},
    {"Naples", 1, 2, "0:150"},
    {"Rome", 1, 2, "12.5:40"},
    {"Venise", 1, 3, ""},
};

// The zones of the previews: a zone of a map leads to a document at a frame (the world
// map's zone 6 to itself), and is named under its button for what it opens.
struct AtlasZone
{
    int32_t id, map, target, frame;
    const char* label;
};
const AtlasZone kZones[] = {
    {1, 0, 1, 1, "Italie"}, {2, 0, 2, 1, "\xC9gypte"}, {3, 1, kPlacePicture, 0, "V\xE9suve"},
    {4, 1, 0, 1, "Monde"},  {5, 2, 0, 1, "Monde"},     {6, 0, 0, 2, "Relief"},
};

std::string bytesOf(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The names of a map's places, each at its place (a mark, the name right of it, kept inside
// the map), over every frame.
void addPlaceNames(swfwriter::Movie& movie, int32_t mapIndex, const AtlasMap& map, uint16_t* depth)
{
    constexpr int32_t kDot = 2, kMark = 6;
    const swfwriter::Rgb ink{20, 40, 80};
    for (const AtlasPlace& p : kPlaces) {
        double px = 0, py = 0;
        if (p.map != mapIndex || std::sscanf(p.coordinates, "%lf:%lf", &px, &py) != 2)
            continue;
        const int32_t x = int32_t(px), y = int32_t(py);
        const int32_t markLeft = std::max(0, std::min(x - kMark / 2, map.width - kMark));
        const int32_t markTop = std::max(0, std::min(y - kMark / 2, map.height - kMark));
        movie.addRectangle(swfwriter::Box{markLeft, markTop, kMark, kMark}, ink, (*depth)++);
        const int32_t width = swfwriter::Movie::textWidth(p.name, kDot);
        const int32_t height = swfwriter::Movie::textHeight(kDot);
        const int32_t left = std::max(0, std::min(markLeft + kMark + 1, map.width - width));
        const int32_t top = std::max(0, std::min(y - height / 2, map.height - height));
        movie.addText(p.name, left, top, kDot, ink, (*depth)++);
    }
}

// A map's movie: one coloured band a frame, the frame's place shown, the places named.
std::string mapMovie(int32_t mapIndex, const AtlasMap& map)
{
    swfwriter::Movie movie(map.width, map.height, 12, swfwriter::Rgb{230, 240, 250});
    // The bands take the depths of their frames; the names lie over all of them.
    uint16_t depth = uint16_t(map.frames + 1);
    for (int32_t f = 0; f < map.frames; ++f) {
        movie.addRectangle(swfwriter::Box{0, f * map.height / map.frames, map.width, map.height / map.frames},
                           swfwriter::Rgb{uint8_t(90 + 40 * f), 150, 90}, uint16_t(f + 1));
        // The map's page names the frame of a place in this variable.
        if (f == 0) {
            addPlaceNames(movie, mapIndex, map, &depth);
            movie.stopHere();
            movie.goToFrameNamedBy("gotoframe");
        }
        movie.showFrame();
    }
    return bytesOf(movie.finish());
}

// A map's preview: the land, and a button a zone whose release sends the zone's atlas link,
// its name under it, resting on its only frame.
std::string previewMovie(int32_t mapIndex)
{
    swfwriter::Movie movie(200, 140, 12, swfwriter::Rgb{255, 255, 255});
    movie.addRectangle(swfwriter::Box{10, 10, 180, 120}, swfwriter::Rgb{150, 190, 120}, 1);
    uint16_t depth = 2;
    int32_t slot = 0;
    for (const AtlasZone& z : kZones) {
        if (z.map != mapIndex)
            continue;
        const int32_t left = 20 + 50 * slot++;
        movie.addFsCommandButton(swfwriter::Box{left, 40, 40, 40}, swfwriter::Rgb{40, 80, 160}, depth++,
                                 "atlas", "vq:atl?atl=" + std::to_string(z.id));
        movie.addCentredText(z.label, swfwriter::Box{left - 5, 84, 50, 7}, 1, swfwriter::Rgb{20, 40, 80},
                             depth++);
    }
    movie.stopHere();
    movie.showFrame();
    return bytesOf(movie.finish());
}

} // namespace

int32_t atlasFirstDocument(size_t articles, size_t pictures)
{
    return int32_t(articles + pictures + 4);
}

int32_t soundDocument(size_t articles, size_t pictures)
{
    return int32_t(articles + pictures + 1);
}

std::vector<AtlasDocument> atlasDocuments()
{
    std::vector<AtlasDocument> docs;
    for (int32_t m = 0; m < int32_t(std::size(kMaps)); ++m)
        docs.push_back({kMaps[m].title, "CARTES", kFirstMapEntry + m, 2, kMaps[m].type});
    // The picture of a volcano: the first picture, as a media document.
    docs.push_back({"Le V\xE9suve", "FIG", 0, 1, 5});
    return docs;
}

AtlasMapFields atlasMapFields(int32_t firstDoc)
{
    AtlasMapFields f;
    for (int32_t index = 0; index < int32_t(std::size(kMaps)); ++index) {
        const AtlasMap& m = kMaps[index];
        f.doc.push_back(mapMovie(index, m));
        f.title.push_back(m.title);
        f.legend.push_back(m.legend);
        f.dim.push_back(std::to_string(m.width) + ":" + std::to_string(m.height));
        f.preview.push_back(previewMovie(index));
        f.places.push_back(m.places);
    }
    // The atlas table's lines follow the maps: "zone:document:frame".
    for (const AtlasZone& z : kZones)
        f.fs.push_back(std::to_string(z.id) + ":" + std::to_string(firstDoc + z.target) + ":" +
                       std::to_string(z.frame));
    return f;
}

std::vector<std::string> mapDocuments(const std::string& franceMap)
{
    std::vector<std::string> docs = atlasMapFields(0).doc;
    docs.insert(docs.begin(), franceMap);
    return docs;
}

std::vector<std::pair<std::string, int32_t>> atlasZoneKeys(int32_t firstDoc)
{
    std::vector<std::pair<std::string, int32_t>> keys;
    const int32_t firstLine = kFirstMapEntry + int32_t(std::size(kMaps));
    for (size_t z = 0; z < std::size(kZones); ++z)
        keys.emplace_back(std::to_string(kZones[z].id) + "_" + std::to_string(firstDoc + kZones[z].map),
                          firstLine + int32_t(z));
    return keys;
}

int32_t atlasTableLines()
{
    return kFirstMapEntry + int32_t(std::size(kMaps) + std::size(kZones));
}

std::string worldMapPage(int32_t firstDoc)
{
    return "4:swf:0:" + std::string(kWorldMapKey) + ":P:" + std::to_string(firstDoc) +
           ":::cartes/planisphere.swf:0::Atlas du monde";
}

std::string writeAtlasPlaces(int32_t firstDoc, const std::string& outDir, std::string* resources)
{
    std::vector<std::pair<std::string, int32_t>> keys;
    std::vector<std::string> headings;
    for (const AtlasPlace& p : kPlaces) {
        std::string link = "0:" + std::to_string(firstDoc + p.map) + ":" + std::to_string(p.frame);
        if (*p.coordinates)
            link += std::string(":") + p.coordinates;
        keys.emplace_back(capitals(p.name), int32_t(keys.size()));
        headings.push_back(std::string(p.name) + "#" + link);
    }
    return writeCapitalsKeyedBase(outDir, "TOPO", keys, headings, resources);
}

} // namespace samplebase
