// The sample-base builder: turns the sources of the sample encyclopedia (article list,
// article texts, description, styles, key table, stop words, thesaurus, filter) into the
// document base the reader opens: the description and its coded twin, the article,
// heading and picture data files with their catalogues (the sample's pictures drawn by
// ImageMagick's convert as Windows bitmaps, a generated corpus's illustrations by the
// builder itself in the reader's own bitmap format), the full-text indexes the search forms
// name, a phonetic index, the thesaurus base and the compiled filter; beside the main
// base, the chronology of the articles' dates, the links between articles and the
// biographies as a sub-base read through correspondence files.
#pragma once

#include "tools/vqindex/corpusindex.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace samplebase {

struct Article
{
    int32_t number; // as written in the list; the document is its rank in the list
    std::string theme, date, place, title;
    std::string text; // the article's markup, Windows-1252
};

// The articles of samples/articles.lst with their texts; "" or the reason it failed.
std::string readArticles(const std::string& sourceDir, std::vector<Article>* out);

// The words of an article's markup: style codes and link targets left out, "/$" as a
// paragraph end, the text of links kept.
std::string plainText(const std::string& markup);

// The words of a table's markup (from "TABLE:" on): each cell's text, a line each.
std::string tableText(const std::string& table);

struct Picture
{
    int32_t number; // as written in the list; the document is its rank in the list
    int32_t width, height;
    std::string legend;
    std::vector<std::string> drawing; // ImageMagick's drawing arguments
    // An illustration's article number (the builder draws it itself); -1 for a drawing.
    int32_t article = -1;
};

// The pictures of samples/images.lst, then the illustrations of illustrations.lst when the
// sources have one (a generated corpus); and the pictures of another list in the first form.
std::string readPictures(const std::string& sourceDir, std::vector<Picture>* out);
std::string readPictureList(const std::string& listPath, std::vector<Picture>* out);

// The illustrations of a generated corpus, "number|article number|caption" a line: a
// picture each, drawn by the builder (a generated base holds thousands: no process a
// picture), its caption searched by the simple search with the texts.
inline constexpr char kIllustrationList[] = "illustrations.lst";
inline constexpr int32_t kIllustrationWidth = 64, kIllustrationHeight = 48;
std::string readIllustrations(const std::string& listPath, std::vector<Picture>* out);
// One article in this many has an illustration in a generated corpus.
inline constexpr int32_t kArticlesPerIllustration = 25;

// Draws a picture as a Windows bitmap: a drawing on a white canvas with ImageMagick's
// convert (the arguments go to the program as they are, no shell between), through a
// scratch file; an illustration by the builder itself, in the reader's own format.
std::string drawPicture(const Picture& p, const std::string& scratch, std::string* bmp);
// An illustration's scene: a landscape of its article's own colours (0xRRGGBB at x, y from
// the top), and its picture, that scene as the reader's own bitmap (ownBitmapFile).
std::function<uint32_t(int32_t, int32_t)> illustrationScene(const Picture& p);
std::string illustrationBitmap(const Picture& p);
// A 24-bit Windows bitmap of width x height pixels, rgb(x, y) being 0xRRGGBB with y from
// the top.
std::string bitmapFile(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& rgb);
// The same picture as the smallest bitmap the reader reads of it: its own format ("JQ"), the
// rows of 1, 4 or 8 bits a pixel as one PNG datastream, with only the colours it uses in
// its table; "" past 256 colours.
std::string ownBitmapFile(int32_t width, int32_t height,
                          const std::function<uint32_t(int32_t, int32_t)>& rgb);
// The same picture as a Windows bitmap of 8 bits a pixel, run-length coded (BI_RLE8), its
// table only the colours it uses; "" past 256 colours.
std::string runLengthBitmapFile(int32_t width, int32_t height,
                                const std::function<uint32_t(int32_t, int32_t)>& rgb);
// A 24-bit bitmap as convert draws it made that, where that is smaller; else as it is.
std::string runLengthCoded(const std::string& bmp);
// The same picture as a PNG file of its own colours' palette, as a web page shows it; "" past
// 256 colours.
std::string pngFile(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& rgb);

// A data file and its catalogue holding the documents in order, the trailer's bytes after
// them in none (another catalogue's range); "" or the reason it failed.
std::string writeDataFile(const std::string& path, const std::string& catalogue,
                          const std::vector<std::string>& docs, const std::string& trailer = "");
// The same for count documents, document n given by doc(n) while it is written.
std::string writeDataFile(const std::string& path, const std::string& catalogue, size_t count,
                          const std::function<const std::string&(size_t)>& doc,
                          const std::string& trailer = "");
// The same, but where the documents of a sub-block of the catalogue are byte for byte those
// of an earlier one, the sub-block names their bytes instead of a copy (each sub-block of a
// catalogue gives where its documents start).
std::string writeSharedDataFile(const std::string& path, const std::string& catalogue, size_t count,
                                const std::function<const std::string&(size_t)>& doc);
// A data file of documents each compressed alone by the method the description names
// ("TEXT", 1: LZW; "SON", 2: the arithmetic coder), its catalogue of their plain lengths
// and its second catalogue of their stored ones; "" or the reason it failed.
std::string writeCompressedDataFile(const std::string& path, const std::string& catalogue,
                                    const std::string& storedCatalogue, size_t count,
                                    const std::function<const std::string&(size_t)>& doc, int method);
// The documents stored by the method that makes them smallest, each compressed alone as the
// reader decodes it, with the second catalogue a compressed file adds: *method is 0 (stored
// plain, as writeSharedDataFile writes them), 1 (LZW) or 2 (the arithmetic coder, as
// writeCompressedDataFile writes them). A title or a line of a table comes out longer than
// it went in. A method that saves less than an eighth of what the plain file holds (each
// repeated run once) is not taken: every
// reading of a document would pay its decoding for little room (a theme's list of 20,000
// documents read whole, say), at every size of base alike. "" or the reason it failed.
std::string writeSmallestDataFile(const std::string& path, const std::string& catalogue,
                                  const std::string& storedCatalogue, size_t count,
                                  const std::function<const std::string&(size_t)>& doc, int* method);
// The catalogue of numbers each held as its document's extent, as the document table's
// sort keys and word counts are, with no data file (the description says "nodb"): the
// ranges overlap, each sub-block starting again at 0, so that it grows with the documents
// and not with the numbers' sum (the ranks of 200,000 titles add up to 20 billion).
std::string writeNumberCatalogue(const std::string& catalogue, const std::vector<int32_t>& numbers);

// The document of each article number (the first article of a number), which the links of
// the texts in the text data set name.
std::unordered_map<long, size_t> articleDocuments(const std::vector<Article>& articles);
// An article's text as its document of the text data set: the result lists read it for the
// excerpts of their rows.
std::string articleText(const Article& article, const std::unordered_map<long, size_t>& documents);

// An article's summary: the outline, a line per section (the article's top, then each
// heading) linking to the section's place in the text, and the places, "count" then
// ",place:line" per section, the line being where its row starts in the outline. Both
// empty for an article with fewer than two sections.
struct ArticleSummary
{
    std::string outline, positions;
};
ArticleSummary articleSummary(const std::string& text);

// The documents an article links to, in the order of their first link: link targets are
// article numbers; a number no article has is left out, and so is the article itself.
std::vector<int32_t> seeAlso(const std::vector<Article>& articles, size_t n);
// The documents of each article number, in the list's order: the links of every article
// are found through it, each in a constant time instead of a search of the list.
using ArticleNumbers = std::unordered_map<int32_t, std::vector<int32_t>>;
ArticleNumbers articleNumbers(const std::vector<Article>& articles);
std::vector<int32_t> seeAlso(const std::vector<Article>& articles, size_t n, const ArticleNumbers& numbers);

// A biography's card: the article with its text made of its title, date and place.
Article cardOf(const Article& a);

// The chronology ("CHRONO"), link ("LINKS") and biography ("BIO") bases, written into
// outDir/data (the cards' titles keyed through the key table); the document counts the
// description needs go into fills under their names ("CHRONO", "FICHES"), the files the
// description must name compressed into compressed with their method. "" or the reason it
// failed.
std::string writeSideBases(const std::vector<Article>& articles, const unsigned char keyTable[256],
                           const std::string& outDir, std::map<std::string, int32_t>* fills,
                           std::map<std::string, int>* compressed);

// The five named keyed bases of the reader's look-ups ("FSSALLEABP", "FSSALLEONGLETABP",
// "CLASSIFABP", "FSATLASABP", "FSHOTSPOTABP"), written into outDir/index; their widths go
// into fills under their names. "" or the reason it failed.
// The name of a room's tab page (room 1 to 12, tab 1 or 2), the target of its links.
std::string roomPageName(int32_t room, int32_t tab);
// The kind of the page's links ("appl", "sm" for a movie, "web" for a page of the site).
std::string roomPageKind(int32_t room, int32_t tab);
// The page's key in "FSSALLEABP": the key text of a link to it, kind "=" name.
std::string roomPageKey(int32_t room, int32_t tab);
std::string writeNamedBases(const std::string& sourceDir, const std::vector<Article>& articles,
                            const unsigned char keyTable[256], const std::string& outDir,
                            std::map<std::string, int32_t>* fills);

// The dated articles in the order of the chronology's events (by year, then by rank).
std::vector<int32_t> eventOrder(const std::vector<Article>& articles);

// The data sets of the reader's table beside the main base ("GLB", "HDFILES", "TEXT",
// "FIG", "SALLES", "EPHEMERIDE", "PXR" ...), written into outDir/data, the reference-number
// and room-page keyed bases into outDir/index; the description's additions (bases, keyed
// bases, filter, keyed texts) go into *description. "" or the reason it failed.
struct DataSetDescription
{
    std::string resources, bases, strings;
    // The disc edition's own: its bases on the third disc and the paths that find it.
    std::string discBases, discPaths;
    // The titles of the documents other than articles (pictures, map, sound, media), by
    // document number, which the advanced search finds through the index "medias".
    std::vector<std::pair<int32_t, std::string>> mediaTitles;
};
std::string writeDataSets(const std::vector<Article>& articles, const std::vector<Picture>& pictures,
                          const std::vector<std::string>& bitmaps, const std::string& outDir,
                          DataSetDescription* description);
// The headwords of the phonetic data set "PHONEM", document n the n-th; its index
// ("phonem") leads each pronunciation of a headword to it. Beside a few fixed words, the
// words of the articles' titles, so that a title word misspelt is offered by its sound.
std::vector<std::string> phoneticHeadwords(const std::vector<Article>& articles);
// The country statistics' entries: "number TAB countries TAB years TAB month TAB three texts
// TAB title".
const std::vector<std::string>& pxrHeadings();
// Their documents, in the articles' markup, in the order of their entries.
const std::vector<std::string>& pxrDocuments();
// Keyed base "id" (file lower(id).abp in index, headings lower(id).hdg in data): each key,
// as it stands, leads to its number; the reader looks these keys up as they are written.
// Heading n is the n-th key, or the n-th of the heading texts when given.
std::string writeKeyedBase(const std::string& outDir, const std::string& id,
                           const std::vector<std::pair<std::string, int32_t>>& keys, std::string* resources,
                           const std::vector<std::string>* headingTexts = nullptr);
// The description with those additions.
std::string withDataSets(std::string text, const DataSetDescription& description);

// A text as the keys of an index hold it: through the key table, dropped bytes left out.
std::string keyOf(const unsigned char table[256], const std::string& word);

// An article's type code, as the document table gives it: the length of its ICONTYPE
// field. A dated article is of type 1, which has its historical context; an undated one of
// type 0, whose row the summary display shows with an excerpt.
inline int32_t articleTypeCode(const Article& article)
{
    return article.date.empty() ? 0 : 1;
}
// The type code of the alphabetical index's rows: a dated article's, the one with an icon.
inline constexpr int32_t kIndexTypeCode = 1;
// A document-table line as the list formatters read it: "number TAB type code TAB title".
std::string documentLine(int32_t document, int32_t typeCode, const std::string& title);

// The bytes of a folded key that a keyed base of words or titles keeps, room left for the
// mark of distinctKeys.
inline constexpr size_t kDistinctKeyBytes = 126 - 7;
// Keys in key order, each of at most kDistinctKeyBytes, made one of its own each: the second and later of
// equal keys take a low byte and their rank after them, which sorts after the key and before any longer key
// it begins, so that every entry keeps its row (entry n is the n-th key).
std::vector<std::pair<std::string, int32_t>> distinctKeys(const std::vector<std::string>& sortedKeys);

// The alphabetical index: the keyed base "IDXAZ" of the articles' titles in capitals, in
// key order, heading n "document TAB type code TAB title"; its lookups go through the
// capitals filter.
std::string writeAlphabeticalIndex(const std::vector<Article>& articles, const std::string& outDir,
                                   std::string* resources);

// a-z and the accented small letters of Windows-1252 to their capitals, as the filter
// "MAJ" maps them.
std::string capitals(const std::string& text);
// A byte as French order files it: a letter's capital without its accent, any other byte
// as it is; the folding filter "TRI" of the alphabetical index maps bytes the same way.
unsigned char frenchFold(unsigned char b);
std::string frenchFolded(const std::string& text);
// The character set's ligatures and the two letters the texts' indexes spell each with.
struct Ligature
{
    unsigned char byte;
    char letters[3];
};
inline constexpr Ligature kLigatures[] = {{0x9C, "oe"}, {0x8C, "OE"}, {0xE6, "ae"}, {0xC6, "AE"}};
// Where a title is filed in alphabetical order: its capitals without accents and without
// the leading article ("L'IMPRIMERIE" under I, "LE NIL" under N, "ÉMILIE" under E).
std::string alphabeticalKey(const std::string& title);
// Whether alphabeticalKey of the title's n bytes begins with the key, folded in place.
bool alphabeticalKeyBegins(const char* title, size_t n, const std::string& key);
// A keyed base whose keys are in capitals, in key order, heading n the n-th of the
// headings; its lookups go through the filter named (the capitals filter by default).
std::string writeCapitalsKeyedBase(const std::string& outDir, const std::string& id,
                                   const std::vector<std::pair<std::string, int32_t>>& keys,
                                   const std::vector<std::string>& headings, std::string* resources,
                                   const char* filter = "MAJ");

// The atlas: a world map and two countries in "CARTES" (entries 1 to 3, after the map of
// France) and a place that is a picture, numbered in the document table from firstDoc on
// (after the articles, the pictures and the four media); the keyed base of the places
// "TOPO" (heading "place#0:map:frame[:x:y]"); the zones of the maps' previews in the atlas
// table; and the world map's room page, found under kWorldMapKey.
struct AtlasDocument
{
    std::string title, code;
    int32_t entry, kind, type;
};
std::vector<AtlasDocument> atlasDocuments();
int32_t atlasFirstDocument(size_t articles, size_t pictures);
// The Flash media of "MEDIA": entry 0 the flight of cranes (a movie that plays, type 11),
// entry 1 the lighthouse by day and by night (two frames, type 16), which follows the
// atlas's documents in the document table.
std::string craneFlightMovie();
std::string dayAndNightMovie();
inline constexpr char kDayAndNightTitle[] = "Le phare, de jour et de nuit";
// The links of the articles to the movie, the video and the lighthouse, documents ("G:")
// opened in the media window, given their numbers; a link mark (its kind, then its mark)
// replaced by the kind and a document's number.
inline constexpr char kCranesLinkMark[] = "G:@GRUES@";
inline constexpr char kArianeLinkMark[] = "G:@ARIANE@";
inline constexpr char kLighthouseLinkMark[] = "G:@PHARE@";
std::string withMediaLinks(std::string text, size_t articles, size_t pictures);
// A picture of an article that opens in the media window: the picture's code inside a link
// whose mark is this one, the picture's entry (as in its code) and "@" ("G:@IMAGE5@"); the
// builder gives it the picture's document.
inline constexpr char kPictureLinkMark[] = "G:@IMAGE";
std::string withPictureLinks(std::string text, size_t articles);
std::string withLinkMark(std::string text, const char* mark, int32_t doc);

// The sound's document, after the articles, the pictures and the map; an article's link
// "S:@SON@" is given its number. The sound is a short WAV file: a bird's two-note call.
int32_t soundDocument(size_t articles, size_t pictures);
// The classification's theme "Histoire" lists the first two history articles and the plan
// of a bastide (the third picture, a media document among its rows). Its list is the link
// base's document after the articles' own lists (historyThemeList). Articles that link to
// none (a generated corpus) have no chosen pair: the theme lists every history article.
std::vector<int32_t> historyThemeDocuments(const std::vector<Article>& articles, bool everyArticle);
int32_t historyThemeList(size_t articles);
// The thematic rooms whose first tab lists a theme's articles in the room's dock: the room's
// number and the theme. Each theme's list is a document of the link base after the
// classification's "Histoire" (roomThemeList), its articles in the order of the base.
struct RoomTheme
{
    int32_t room;
    const char* theme;
    const char* label;
};
const std::vector<RoomTheme>& roomThemes();
std::vector<int32_t> roomThemeDocuments(const std::vector<Article>& articles, const char* theme);
int32_t roomThemeList(size_t articles, size_t index);
inline constexpr char kSoundLinkMark[] = "S:@SON@";
// The article's text with its sound links given that number.
std::string withSoundLinks(std::string text, int32_t soundDoc);
std::string birdCallWav();
// The fields of the maps' entries of "CARTES" (1 to 3), and the atlas table's lines ("fs"),
// which "FS" holds from entry 4 on.
struct AtlasMapFields
{
    std::vector<std::string> doc, title, legend, dim, preview, fs, places;
};
AtlasMapFields atlasMapFields(int32_t firstDoc);
// The documents of "CARTES": the map of France (the first picture), then the atlas's maps.
std::vector<std::string> mapDocuments(const std::string& franceMap);
// "zone_map" keys and the entries of "CARTES" whose "FS" holds their lines; the entries
// the table needs.
std::vector<std::pair<std::string, int32_t>> atlasZoneKeys(int32_t firstDoc);
int32_t atlasTableLines();
inline constexpr char kWorldMapKey[] = "sm=PLANISPHERE";
std::string worldMapPage(int32_t firstDoc);
// The pages of the page table after the world map's, each its key and its line: the two
// museums whose commands mark their states, a page whose key only begins like a museum's,
// a page without a kind of its own that takes its parent's, and the classification's home,
// whose movie gives the themes.
std::vector<std::pair<std::string, std::string>> pagesAfterWorldMap();
// The rooms' home pages (rooms 1 to 11), each its key ("ssp=" and the room's command) and
// its line of the page table, after the pages above; the rooms pop-up's lines, one a room
// ("title#1:room"); and their movies, written into outDir/data/salles, with the rooms'
// commands added to the keyed texts.
std::vector<std::pair<std::string, std::string>> roomHomePages();
std::string roomHomeMenu();
std::string writeRoomHomes(const std::string& outDir, std::string* strings);
// The 3D atlas program of the installation, below the sample's folder (the build copies
// it there, near enough to the program's folder for it to find the display's module); the
// install key file names it.
inline constexpr char kAtlasProgram[] = "atlas3D\\Atlas_App.exe";
// The lines of the classification's theme tree ("GLB:THMLST").
constexpr int32_t kThemeTreeLines = 5;
std::string writeAtlasPlaces(int32_t firstDoc, const std::string& outDir, std::string* resources);

// Builds the base into outDir (created); "" or the reason it failed.
std::string buildSampleBase(const std::string& sourceDir, const std::string& outDir);

// The dictionary of samples/dictionnaire.txt (headword, tab, definition markup, a line
// each) and its lexicon of headwords, written into outDir/dico. "" or the reason it failed.
std::string writeDictionary(const std::string& sourceDir, const std::string& outDir);
// The word list of the dictionary window: the keyed base "DICO" of the headwords in key
// order, each heading "headword#headword". "" or the reason it failed.
std::string writeDictionaryWords(const std::string& sourceDir, const std::string& outDir,
                                 std::string* resources);

// Makes the built base a hard-disk installation: the description's template "vq.gen"
// (its paths below the installation's path block), the install key file naming outDir as
// the data folder, the folder "MAJ" and the pictures beside it (samples/installation.lst,
// the legend naming the file). "" or the reason it failed.
// The disc edition's template "vqcd.gen" adds the disc's paths and bases given.
std::string writeInstallation(const std::string& sourceDir, const std::string& outDir,
                              const std::string& description, const std::string& discPaths = "",
                              const std::string& discBases = "");
// The description with its paths below the path block of an installation ("%PATHINFO%"
// and the entry "MAJ"); empty when it has no path block.
std::string installationTemplate(const std::string& description);

// Writes generated documents (their first field the text) as the sources of a base in
// the sample's formats: the article list and texts, the illustrations' list (one article in
// kArticlesPerIllustration), with the description, styles, pictures and resources of the
// sample in sourceDir; "" or the reason it failed.
std::string writeCorpusSources(const std::string& sourceDir, const std::string& outDir,
                               const std::vector<vqindex::Document>& docs);

} // namespace samplebase
