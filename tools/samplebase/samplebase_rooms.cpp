// The thematic rooms' home pages: one movie a room, reached by the room's command
// ("FSCMD_SALLE" and the room's number) that the tool bar's rooms pop-up sends as a room
// page link ("ssp"). Each movie shows the room's colours, its title and a button a tab of
// the room, each named; the geography room's also leads to the atlas's world map.
#include "tools/samplebase/samplebase.h"
#include "tools/swfwriter/swfwriter.h"
#include "tools/vqindex/filterwriter.h"

#include <cstdio>
#include <filesystem>

namespace samplebase {

namespace {

struct Room
{
    const char* name;  // the target of its command
    const char* title; // as the rooms pop-up lists it
    swfwriter::Rgb colour;
};
// Rooms 1 to 11, in the order of their numbers; room 12 is the classification's.
const Room kRoomHomes[] = {
    {"salle_art", "La salle des arts", {140, 45, 70}},
    {"salle_biblio", "La biblioth\xE8que", {120, 80, 40}},
    {"salle_cinematheque", "La cin\xE9math\xE8que", {40, 40, 60}},
    {"salle_dossier", "Les dossiers", {60, 90, 130}},
    {"salle_geo", "La g\xE9ographie et l'atlas", {40, 120, 90}},
    {"salle_hist", "L'histoire", {150, 100, 30}},
    {"salle_mediatheque", "La m\xE9\x64iath\xE8que", {100, 60, 130}},
    {"salle_musique", "La musique", {170, 60, 40}},
    {"salle_sciences", "Les sciences", {30, 110, 150}},
    {"salle_sport", "Le sport", {60, 140, 50}},
    {"salle_auteurs", "Les auteurs", {110, 110, 110}},
};
constexpr int32_t kGeoRoom = 5;

std::string movieFile(const Room& room)
{
    return std::string("salles/") + room.name + ".swf";
}

// The movie's buttons send their links in the form that carries any kind's target,
// "vqjq:kind?kind=target" (the short form drops a museum link's).
std::string linkOf(const std::string& key)
{
    return "vqjq:" + key.substr(0, key.find('=')) + "?" + key;
}

std::string roomMovie(int32_t number, const Room& room)
{
    const swfwriter::Rgb pale{uint8_t(room.colour.r / 4 + 190), uint8_t(room.colour.g / 4 + 190),
                              uint8_t(room.colour.b / 4 + 190)};
    swfwriter::Movie movie(480, 320, 12, pale);
    movie.labelFrame("accueil");
    movie.addRectangle(swfwriter::Box{0, 0, 480, 320}, pale, 1);
    movie.addRectangle(swfwriter::Box{0, 0, 480, 70}, room.colour, 2);
    movie.addRectangle(swfwriter::Box{0, 300, 480, 20}, room.colour, 3);
    // The room's title on its band and each button's section, drawn in white.
    const swfwriter::Rgb white{255, 255, 255};
    uint16_t depth = 4;
    movie.addCentredText(room.title, swfwriter::Box{0, 0, 480, 70}, 3, white, depth++);
    for (int32_t tab = 1; tab <= 2; ++tab) {
        const swfwriter::Box button{40 + 210 * (tab - 1), 110, 190, 70};
        movie.addFsCommandButton(button, room.colour, depth++, "salle", linkOf(roomPageKey(number, tab)));
        movie.addCentredText("Onglet " + std::to_string(tab), button, 3, white, depth++);
    }
    if (number == kGeoRoom) {
        const swfwriter::Box atlas{40, 200, 400, 80};
        movie.addFsCommandButton(atlas, swfwriter::Rgb{40, 80, 160}, depth++, "atlas", linkOf(kWorldMapKey));
        movie.addCentredText("Atlas du monde", atlas, 3, white, depth++);
    }
    movie.stopHere();
    movie.showFrame();
    const std::vector<uint8_t> bytes = movie.finish();
    return std::string(bytes.begin(), bytes.end());
}

// Whether the room lists a theme's articles in its dock beside its tabs' pages.
bool listsArticles(int32_t number)
{
    for (const RoomTheme& theme : roomThemes())
        if (theme.room == number)
            return true;
    return false;
}

// A tab's page, in a folder of its own as the room pages lie: its room's title and colour.
std::string tabPage(const Room& room, int32_t tab, bool listed)
{
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", room.colour.r, room.colour.g, room.colour.b);
    const std::string title = std::string(room.title) + ", onglet " + std::to_string(tab);
    return "<!DOCTYPE html>\r\n<html><head><meta charset=\"windows-1252\"><title>" + title +
           "</title></head>\r\n<body style=\"margin:0;font-family:sans-serif\"><h1 style=\"margin:0;"
           "padding:16px;color:#FFFFFF;background:" +
           colour + "\">" + title + "</h1>\r\n<p style=\"padding:16px\">" +
           (listed ? std::string("Les documents de la salle sont dans la liste de gauche.")
                   : std::string("Les autres onglets de la salle s'ouvrent depuis son film d'accueil.")) +
           "</p></body></html>\r\n";
}

// The arts room's frieze: a band a period, from the Gauls to the turn of the century.
std::string friezeMovie()
{
    swfwriter::Movie movie(640, 160, 12, swfwriter::Rgb{245, 240, 225});
    const swfwriter::Rgb periods[] = {{150, 100, 30}, {140, 45, 70}, {60, 90, 130}, {40, 120, 90}};
    for (uint16_t p = 0; p < 4; ++p)
        movie.addRectangle(swfwriter::Box{20 + 150 * p, 40, 140, 80}, periods[p], uint16_t(p + 1));
    movie.stopHere();
    movie.showFrame();
    const std::vector<uint8_t> bytes = movie.finish();
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::vector<std::pair<std::string, std::string>> roomHomePages()
{
    std::vector<std::pair<std::string, std::string>> pages;
    int32_t number = 1;
    for (const Room& room : kRoomHomes) {
        const std::string key = std::string("ssp=") + room.name;
        pages.emplace_back(key, std::to_string(number - 1) + ":SWF:0:" + key + ":X::::" + movieFile(room) +
                                    ":0::" + room.title);
        ++number;
    }
    return pages;
}

std::string roomHomeMenu()
{
    std::string lines;
    int32_t number = 1;
    for (const Room& room : kRoomHomes)
        lines += std::string(room.title) + "#1:" + std::to_string(number++) + "\n";
    return lines;
}

std::string writeRoomHomes(const std::string& outDir, std::string* strings)
{
    std::error_code ec;
    std::filesystem::create_directories(outDir + "/data/salles", ec);
    if (ec)
        return "cannot create " + outDir + "/data/salles";
    int32_t number = 1;
    for (const Room& room : kRoomHomes) {
        if (!vqindex::writeFileAtomically(outDir + "/data/" + movieFile(room), roomMovie(number, room)))
            return "cannot write the movie of " + std::string(room.name);
        *strings += "<str id=\"FSCMD_SALLE" + std::to_string(number) + "\">" + room.name + "</str>";
        // The pages of the room's tabs, and the two pages that the table names otherwise.
        for (int32_t tab = 1; tab <= 2; ++tab) {
            std::string page = roomPageName(number, tab);
            if (number == 2 && tab == 1)
                page = "biblio";
            else if (number == 3 && tab == 1)
                page = "cinema";
            std::filesystem::create_directories(outDir + "/data/salles/" + page, ec);
            if (ec || !vqindex::writeFileAtomically(outDir + "/data/salles/" + page + "/" + page + ".htm",
                                                    tabPage(room, tab, listsArticles(number))))
                return "cannot write the page " + page;
        }
        ++number;
    }
    if (!vqindex::writeFileAtomically(outDir + "/data/salles/frise.swf", friezeMovie()))
        return "cannot write the frieze";
    return "";
}

} // namespace samplebase
