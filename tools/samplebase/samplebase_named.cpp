// The five named keyed bases through which the reader looks names up: the room pages by
// name and by room and tab, the classification by theme, the atlas by zone of a map and the
// hotspots by picture legend.
#include "tools/samplebase/samplebase.h"
#include "tools/vqindex/indexwriter.h"

#include <map>

namespace samplebase {

namespace {

// The rooms, in the order of their numbers (1 to 12); each room page has two tabs.
const char* const kRooms[] = {"art",         "biblio",  "cinematheque", "dossier", "geo",     "hist",
                              "mediatheque", "musique", "sciences",     "sport",   "auteurs", "themes"};
constexpr int32_t kTabs = 2;

// Writes one keyed base of the names, each leading to its number; its width goes into
// fills under the base's name.
std::string writeNamed(const std::string& path, const char* name,
                       const std::map<std::string, int32_t>& byName, const unsigned char keyTable[256],
                       uint32_t documentCount, std::map<std::string, int32_t>* fills)
{
    std::map<std::string, int32_t> byKey;
    for (const auto& [text, number] : byName) {
        std::string key = (keyTable ? keyOf(keyTable, text) : text).substr(0, 126);
        if (key.empty() || key.find('@') != std::string::npos)
            return std::string("a name of ") + name + " gives no key: " + text;
        byKey.emplace(key, number);
    }
    std::vector<vqindex::KeyRecord> records;
    for (const auto& [key, number] : byKey)
        records.push_back({key, number, {}});
    vqindex::BaseLayout layout;
    layout.streams = false;
    layout.positions = false;
    layout.documentCount = documentCount;
    vqindex::BaseInfo info;
    std::string error = vqindex::writeIndexBase(path, records, layout, &info);
    if (error.empty())
        (*fills)[name] = int32_t(info.widthArgument);
    return error;
}

} // namespace

std::string roomPageName(int32_t room, int32_t tab)
{
    return "salle_" + std::string(kRooms[room - 1]) + "_" + std::to_string(tab);
}

std::string roomPageKind(int32_t room, int32_t tab)
{
    if ((room == 1 || room == 2) && tab == 2)
        return "sm";
    return room == 3 && tab == 1 ? "web" : "appl";
}

std::string roomPageKey(int32_t room, int32_t tab)
{
    return roomPageKind(room, tab) + "=" + roomPageName(room, tab);
}

std::vector<std::pair<std::string, std::string>> pagesAfterWorldMap()
{
    return {
        {"sm=mus_histoire", "5:SWF:1:sm=mus_histoire:X:::::0::Mus\351e d'histoire"},
        {"sm=mus_genealogie", "5:SWF:1:sm=mus_genealogie:X:::::0::G\351n\351alogie"},
        {"sm=mus_histoire_1", "5::1:sm=mus_histoire_1:X:::::0::Histoire, suite"},
        {"appl=page_liee", "0::2:appl=page_liee:X:::::0:" + roomPageKey(1, 2) + ":Page li\351e"},
        {"classif", "11:SWF:4:classif:X:::::0::Classification"},
    };
}

std::string writeNamedBases(const std::string& sourceDir, const std::vector<Article>& articles,
                            const unsigned char keyTable[256], const std::string& outDir,
                            std::map<std::string, int32_t>* fills)
{
    std::vector<Picture> pictures;
    std::string error = readPictures(sourceDir, &pictures);
    if (!error.empty())
        return error;
    // The page table: one entry a tab of a room page, found by the key text of a link to it.
    std::map<std::string, int32_t> pages, tabs;
    int32_t entry = 0;
    for (int32_t room = 1; room <= 12; ++room)
        for (int32_t tab = 1; tab <= kTabs; ++tab, ++entry) {
            pages[roomPageKey(room, tab)] = entry;
            tabs[std::to_string(room) + "_" + std::to_string(tab)] = entry;
        }
    // The atlas room's world map follows the rooms' tabs in the page table.
    pages[kWorldMapKey] = entry++;
    for (const auto& page : pagesAfterWorldMap())
        pages[page.first] = entry++;
    for (const auto& page : roomHomePages())
        pages[page.first] = entry++;
    // The classification's links name a node of the theme tree, counted from 1 from its
    // top; the base leads to the node's line.
    std::map<std::string, int32_t> themes, hotspots;
    for (int32_t line = 0; line < kThemeTreeLines; ++line)
        themes.emplace(std::to_string(line + 1), line);
    // The atlas table: a zone of a map's preview, "zone_map", leads to its line.
    const int32_t firstAtlasDoc = atlasFirstDocument(articles.size(), pictures.size());
    std::map<std::string, int32_t> zones;
    for (const auto& [key, line] : atlasZoneKeys(firstAtlasDoc))
        zones.emplace(key, line);
    for (size_t n = 0; n < pictures.size(); ++n)
        hotspots.emplace(pictures[n].legend, int32_t(n));
    const std::string folder = outDir + "/index/";
    // The FS keys are looked up as links and page commands write them, "kind=target",
    // through no key table: the base names none.
    const struct
    {
        const char* file;
        const char* name;
        const std::map<std::string, int32_t>& names;
        uint32_t count;
        const unsigned char* table;
    } bases[] = {
        {"fssalle.abp", "FSSALLEABP", pages, uint32_t(entry), nullptr},
        {"fssalleonglet.abp", "FSSALLEONGLETABP", tabs, uint32_t(entry), keyTable},
        {"classif.abp", "CLASSIFABP", themes, uint32_t(themes.size()), nullptr},
        {"fsatlas.abp", "FSATLASABP", zones, uint32_t(atlasTableLines()), nullptr},
        {"fshotspot.abp", "FSHOTSPOTABP", hotspots, uint32_t(pictures.size()), keyTable},
    };
    for (const auto& base : bases)
        if (!(error = writeNamed(folder + base.file, base.name, base.names, base.table, base.count, fills))
                 .empty())
            return error;
    return "";
}

} // namespace samplebase
