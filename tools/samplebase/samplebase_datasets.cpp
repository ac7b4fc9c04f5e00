// The data sets the reader opens by number beside the main base: the document table
// ("HDFILES") over the articles and the pictures, the articles' headings ("GLB"), their
// texts ("TEXT"), the pictures and media ("FIG", "CARTES", "SONS", "MEDIA", "VIDEOS"), the
// rooms' pages ("SALLES") with their keyed bases, the days' events ("EPHEMERIDE"), the
// country statistics ("PXR") and the small sets the screens read; the keyed bases of the
// reference numbers.
#include "tools/samplebase/samplebase.h"

#include "tools/vqindex/filterwriter.h"
#include "tools/vqindex/indexwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace samplebase {

namespace {

using Docs = std::vector<std::string>;

// The articles' headings are searched through the form "SEARCH" over the main base's
// indexes of the texts and titles: their documents are the articles.
const char kSearchIndex[] = "<hdg db=\"HDG\" docdb=\"HDG\">\r\n<index><idx id=\"TEXTE\" prox=\"PROXW\" "
                            "nbdoc=\"@TEXTE@\">texte</idx><idx id=\"TITRES\" prox=\"PROXW\" "
                            "nbdoc=\"@TITRES@\">titres</idx></index>";
// Its operator words, the first byte their separator: and, or, except. A form's requests
// start empty: the form's own defaults give them their operator and word separators, without
// which a query of two words finds nothing.
const char kSearchForm[] =
    "<mapping>\r\n<formDefaults thes=\"THES\" stp=\"VIDES\" stpflt=\"CLES\" keyflt=\"CLES\">\r\n"
    "<sep> ,;.:!?'()\"-</sep>\r\n<reqDefaults direct=\"TEXTE\" indirect=\"TITRES\" opdef=\"and\">\r\n"
    "<op> ET OU SAUF </op><proxop>PRES</proxop><dateop>DATE</dateop><hisep>|</hisep>\r\n"
    "<form id=\"SEARCH\" nbReq=\"1\">\r\n<formDefaults>\r\n"
    "<op> ET OU SAUF </op><proxop>PRES</proxop><dateop>DATE</dateop><sep> ,;.:!?'()\"-</sep>\r\n"
    "<req num=\"0\" direct=\"TEXTE\" prox=\"Y\" opdef=\"ET\">\r\n</form>\r\n</mapping>\r\n";

// A base with illustrations (a generated corpus) searches their captions with the texts: each
// half of the form, the words as typed and as the thesaurus widens them, asks the texts and
// the media's titles, which the search joins.
const char kIllustratedSearchIndex[] =
    "<hdg db=\"HDG\" docdb=\"HDG\">\r\n<index><idx id=\"TEXTE\" prox=\"PROXW\" "
    "nbdoc=\"@TEXTE@\">texte</idx><idx id=\"TITRES\" prox=\"PROXW\" "
    "nbdoc=\"@TITRES@\">titres</idx><idx id=\"MEDIAS\" prox=\"PROXW\" "
    "nbdoc=\"@MEDIAS@\">medias</idx></index>";
const char kIllustratedSearchForm[] =
    "<mapping>\r\n<formDefaults thes=\"THES\" stp=\"VIDES\" stpflt=\"CLES\" keyflt=\"CLES\">\r\n"
    "<sep> ,;.:!?'()\"-</sep>\r\n<reqDefaults direct=\"TEXTE\" indirect=\"TITRES\" opdef=\"and\">\r\n"
    "<op> ET OU SAUF </op><proxop>PRES</proxop><dateop>DATE</dateop><hisep>|</hisep>\r\n"
    "<form id=\"SEARCH\" nbReq=\"4\">\r\n<formDefaults>\r\n"
    "<op> ET OU SAUF </op><proxop>PRES</proxop><dateop>DATE</dateop><sep> ,;.:!?'()\"-</sep>\r\n"
    "<req num=\"0\" direct=\"TEXTE\" prox=\"Y\" opdef=\"ET\">\r\n"
    "<req num=\"1\" direct=\"MEDIAS\" prox=\"Y\" opdef=\"ET\">\r\n"
    "<req num=\"2\" direct=\"TEXTE\" prox=\"Y\" opdef=\"ET\">\r\n"
    "<req num=\"3\" direct=\"MEDIAS\" prox=\"Y\" opdef=\"ET\">\r\n</form>\r\n</mapping>\r\n";

// The country statistics are searched by words, date and country, a request per field of
// the form, each on its own index.
const char kPxrSearchIndex[] = "<hdg db=\"HDG\" docdb=\"HDG\">\r\n<index><idx id=\"TEXTE\" "
                               "nbdoc=\"@PXRMOTS@\">pxrmots</idx><idx id=\"DATE\" nbdoc=\"@PXRDATE@\">pxrdate"
                               "</idx><idx id=\"PAYS\" nbdoc=\"@PXRPAYS@\">pxrpays</idx></index>";
const char kPxrSearchForm[] =
    "<mapping>\r\n<formDefaults thes=\"THES\" stp=\"VIDES\" stpflt=\"CLES\" keyflt=\"CLES\">\r\n"
    "<sep> ,;.:!?'()\"-</sep>\r\n<reqDefaults direct=\"TEXTE\" indirect=\"TEXTE\" opdef=\"and\">\r\n"
    "<op> ET OU SAUF </op><proxop>PRES</proxop><dateop>DATE</dateop><hisep>|</hisep>\r\n"
    "<form id=\"SEARCH\" nbReq=\"3\">\r\n<formDefaults>\r\n"
    "<op> ET OU SAUF </op><proxop>PRES</proxop><dateop>DATE</dateop><sep> ,;.:!?'()\"-</sep>\r\n"
    "<req num=\"0\" direct=\"TEXTE\" opdef=\"ET\">\r\n<req num=\"1\" direct=\"DATE\" opdef=\"ET\">\r\n"
    "<req num=\"2\" direct=\"PAYS\" opdef=\"ET\">\r\n</form>\r\n</mapping>\r\n";

// The index searches of the headings ("VQX") and of the list panes' filter words
// ("EDITFILTER") run the form "SEARCH" over the articles' titles; the phonetic headwords
// ("PHONEM") over the index of their pronunciations.
// The form names both indexes, one file serves both.
const char kTitleSearchIndex[] = "<hdg db=\"HDG\" docdb=\"HDG\">\r\n<index><idx id=\"TEXTE\" "
                                 "nbdoc=\"@TITRES@\">titres</idx><idx id=\"TITRES\" "
                                 "nbdoc=\"@TITRES@\">titres</idx></index>";
const char kPhoneticSearchIndex[] = "<hdg db=\"HDG\" docdb=\"HDG\">\r\n<index><idx id=\"TEXTE\" "
                                    "nbdoc=\"@PHONEM@\">phonem</idx><idx id=\"TITRES\" "
                                    "nbdoc=\"@PHONEM@\">phonem</idx></index>";

// The advanced search runs the form "SEARCH" of its own base over the texts and titles:
// fields 1 to 12 search the words as typed, 13 to 24 with their inflected forms. In each
// half the first five take the query (text, titles), the sixth the theme's word (in the
// articles' themes, so that a theme narrows to its articles), the tenth the query in the
// titles alone; the fifth and the twelfth search the titles of the pictures and media.
// Its proximity words (in words, fields, paragraphs) are the form's " P/" and its like: a
// phrase is searched as its words one apart. The inflected forms are the texts' own index
// widened by the forms' thesaurus: "FLEXIONS" names the file of "TEXTE".
const char kExpertSearchIndex[] =
    "<hdg db=\"HDG\" docdb=\"HDG\">\r\n<index><idx id=\"TEXTE\" prox=\"PROXW\" nbdoc=\"@TEXTE@\">texte</idx>"
    "<idx id=\"TITRES\" prox=\"PROXW\" nbdoc=\"@TITRES@\">titres</idx>"
    "<idx id=\"THEMES\" nbdoc=\"@THEMES@\">themes</idx>"
    "<idx id=\"DATES\" nbdoc=\"@DATES@\">dates</idx>"
    "<idx id=\"MEDIAS\" prox=\"PROXW\" nbdoc=\"@MEDIAS@\">medias</idx>"
    "<idx id=\"FLEXIONS\" prox=\"PROXW\" nbdoc=\"@TEXTE@\">texte</idx></index>";

// The words of a date's period, in the engine's order: within, before, up to, after, from.
const char kDateWords[] = " EN AVANT JUSQUE APRES DEPUIS ";

std::string expertSearchForm()
{
    static const char* const kHalf[12] = {"TEXTE", "TITRES", "TEXTE", "TEXTE",  "MEDIAS", "THEMES",
                                          "TEXTE", "TEXTE",  "TEXTE", "TITRES", "TEXTE",  "MEDIAS"};
    // Its thesaurus is the inflected forms': the second half widens a word to them alone.
    std::string form =
        "<mapping>\r\n<formDefaults thes=\"FORMES\" stp=\"VIDES\" stpflt=\"CLES\" keyflt=\"CLES\">\r\n"
        "<sep> ,;.:!?'()\"-</sep>\r\n<reqDefaults direct=\"TEXTE\" indirect=\"TITRES\" opdef=\"and\">\r\n"
        "<op> ET OU SAUF </op><proxop> P/ CHAMP/ PARA/ </proxop><dateop>DATE</dateop><hisep>|</hisep>\r\n"
        "<form id=\"SEARCH\" nbReq=\"25\">\r\n<formDefaults>\r\n"
        "<op> ET OU SAUF </op><proxop> P/ CHAMP/ PARA/ </proxop><dateop>" +
        std::string(kDateWords) + "</dateop><sep> ,;.:!?'()\"-</sep>\r\n";
    // The second half searches the inflected forms of the texts' words, the other indexes
    // as they are.
    for (int n = 0; n < 24; ++n) {
        const std::string direct = kHalf[n % 12];
        const std::string other = direct == "TEXTE" ? "FLEXIONS" : direct;
        // The themes' index keeps no word places: no proximity there.
        const std::string prox = direct == "THEMES" ? "" : " prox=\"Y\"";
        form += "<req num=\"" + std::to_string(n) + "\" direct=\"" + direct + "\"" + prox +
                (n >= 12 ? " indirect=\"" + other + "\" thes=\"Y\"" : "") + " opdef=\"ET\">\r\n";
    }
    // After the two halves, the date: the articles' date keys between the bounds of the
    // period typed. Both its lists are the dates': an index takes its position levels from
    // the last request naming it, and the default second list would open the titles without
    // the word places a phrase needs.
    form += "<req num=\"24\" direct=\"DATES\" indirect=\"DATES\" date=\"Y\" opdef=\"ET\">\r\n";
    return form + "</form>\r\n</mapping>\r\n";
}

// The glossary that the pages' "ini" links look words up in: the file of the data base
// "D10" of "GLB" (under the description's extension of data files), an index of words in
// capitals, each leading to the first document whose title holds it; a word that no title
// holds is left out.
const char kGlossaryFile[] = "glossaire";
const char* const kGlossaryWords[] = {"Bastille", "Seine", "merle"};

template <typename DocList> std::string writeGlossary(const DocList& docs, const std::string& outDir)
{
    std::vector<vqindex::KeyRecord> records;
    for (const char* word : kGlossaryWords) {
        const auto at = std::find_if(docs.begin(), docs.end(), [&](const auto& doc) {
            return doc.title.find(word) != std::string::npos;
        });
        // A base of other articles (a generated corpus) has fewer of the words.
        if (at == docs.end())
            continue;
        std::string key = word;
        for (char& c : key)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        records.push_back({key, int32_t(at - docs.begin()), {}});
    }
    std::sort(records.begin(), records.end(),
              [](const vqindex::KeyRecord& x, const vqindex::KeyRecord& y) { return x.key < y.key; });
    vqindex::BaseLayout layout;
    layout.streams = false;
    layout.positions = false;
    layout.documentCount = uint32_t(docs.size());
    return vqindex::writeIndexBase(outDir + "/index/" + kGlossaryFile + ".fmt", records, layout);
}

// Documents held by the caller, written from where they are: a large base's data sets are
// not copied into the description of the bases.
class Shared
{
public:
    explicit Shared(const Docs& docs) : fDocs(&docs) {}
    const Docs* fDocs;
};

// Documents made one at a time while they are written, for the data sets as large as the
// articles' texts: document n is made(n), valid until the next is made.
class Made
{
public:
    Made(size_t count, std::function<const std::string&(size_t)> made) : fCount(count), fMade(std::move(made))
    {
    }
    size_t fCount;
    std::function<const std::string&(size_t)> fMade;
};

// A column numbered by entries of its own (one a theme), not by the base's documents: it
// keeps its own length. The reader reads the whole column of the themes' titles at every
// start, which must not grow with the articles.
class Unpadded
{
public:
    explicit Unpadded(Docs docs) : fDocs(std::move(docs)) {}
    Docs fDocs;
};

// Numbers held as their documents' extents (writeNumberCatalogue).
class Extents
{
public:
    explicit Extents(std::vector<int32_t> values) : fValues(std::move(values)) {}
    std::vector<int32_t> fValues;
};

// Ranges of another data file (its stem), named by the description as the field's data: the
// field's file is its catalogue alone.
class Ranges
{
public:
    Ranges(const char* file, std::string catalogue, size_t count)
        : fFile(file), fCatalogue(std::move(catalogue)), fCount(count)
    {
    }
    const char* fFile;
    std::string fCatalogue;
    size_t fCount;
};

struct Field
{
    Field(const char* name, Docs docs) : id(name), own(std::move(docs)) {}
    Field(const char* name, Shared docs) : id(name), shared(docs.fDocs) {}
    Field(const char* name, Made docs) : id(name), count(docs.fCount), made(std::move(docs.fMade)) {}
    // Compressed by the description's method ("TEXT" or "SON"), read back by the reader's decoder.
    Field(const char* name, Made docs, const char* method)
        : id(name), count(docs.fCount), made(std::move(docs.fMade)), compression(method)
    {
    }
    Field(const char* name, Unpadded docs) : id(name), own(std::move(docs.fDocs)), padded(false) {}
    Field(const char* name, Extents values) : id(name), extents(std::move(values.fValues)), numeric(true) {}
    Field(const char* name, Ranges ranges)
        : id(name), count(ranges.fCount), realFile(ranges.fFile), catalogue(std::move(ranges.fCatalogue))
    {
    }
    size_t size() const
    {
        return numeric ? extents.size() : made || realFile ? count : shared ? shared->size() : own.size();
    }
    // Document n; a field shorter than its base reads empty documents to the base's end.
    const std::string& doc(size_t n) const
    {
        static const std::string kNone;
        if (n >= size())
            return kNone;
        return made ? made(n) : shared ? (*shared)[n] : realFile ? kNone : own[n];
    }

    const char* id;
    Docs own;
    const Docs* shared = nullptr;
    size_t count = 0;
    std::function<const std::string&(size_t)> made;
    bool padded = true; // as many documents as the base, the missing ones empty
    std::vector<int32_t> extents;
    bool numeric = false;
    const char* compression = nullptr;
    // Pictures the panes open as files: kept as they are drawn.
    bool picture = false;
    // The stem of a data file already written with the same documents, named instead.
    const char* sameFile = nullptr;
    // The stem of the data file whose ranges the catalogue gives.
    const char* realFile = nullptr;
    std::string catalogue;
};

// A base of the description: its data bases, each as many documents as the base.
struct Base
{
    std::string id;
    std::vector<Field> fields;
    std::string extra; // what the description adds inside the base (its index and forms)
    std::string form = kSearchForm;
    std::string dbs = ""; // data bases beside the fields', whose files are written elsewhere
    // The field a base that is not searched reads as its headings ("hdg"), under the heading
    // extensions, so that it can name a heading file of another base.
    const char* heading = nullptr;
};

std::string number(long value)
{
    return std::to_string(value);
}

// The authors' table and each article's authors field ("name TAB number" lines). Two
// authors sign a few articles; every other article is signed by the editorial staff of its
// theme, an entry of the table too, so that each name drawn as a link opens its page.
struct Authors
{
    Docs texts, names, works, fields;
};

std::string worksList(const std::vector<size_t>& docs)
{
    std::string list;
    for (size_t d : docs)
        list += (list.empty() ? "" : ",") + number(long(d));
    return number(long(docs.size())) + ":" + number(long(docs.empty() ? 0 : docs.back())) + ":" + list;
}

Authors articleAuthors(const std::vector<Article>& articles)
{
    Authors authors;
    authors.texts = {
        "/CJeanne Martin/A\r\nHistorienne du paysage, Jeanne Martin \xE9tudie les villages et les "
        "b\xE2timents ruraux du Midi de la France.\r\n",
        "/CLouis Bernard/A\r\nIng\xE9nieur de formation, Louis Bernard raconte l'histoire des "
        "sciences et des techniques.\r\n"};
    authors.names = {"Jeanne Martin", "Louis Bernard"};
    std::vector<std::vector<size_t>> signs(2);
    std::map<std::string, size_t> staff;
    for (size_t n = 0; n < articles.size(); ++n) {
        size_t author;
        if (n == 44 || n == 46) {
            author = 0;
        } else if (n == 43) {
            author = 1;
        } else {
            const std::string& theme = articles[n].theme;
            auto [it, added] = staff.emplace(theme, authors.names.size());
            if (added) {
                const std::string name = "R\xE9"
                                         "daction " +
                                         theme;
                authors.names.push_back(name);
                authors.texts.push_back("/C" + name +
                                        "/A\r\nLes r\xE9"
                                        "dacteurs de l'encyclop\xE9"
                                        "die pour le th\xE8me \xAB " +
                                        theme + " \xBB.\r\n");
                signs.emplace_back();
            }
            author = it->second;
        }
        signs[author].push_back(n);
        authors.fields.push_back(authors.names[author] + "\t" + number(long(author)));
    }
    for (const std::vector<size_t>& docs : signs)
        authors.works.push_back(worksList(docs));
    return authors;
}

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The files of each field ("<base>_<field>.fmt" and ".of7") and the base's description.
// methods: the compression of each data file written so far, by its stem; a field that names
// one reads it with the same.
std::string writeBase(const std::string& folder, const Base& base, std::string* description,
                      std::map<std::string, int>* methods)
{
    size_t count = 0;
    for (const Field& f : base.fields)
        count = std::max(count, f.size());
    std::string dbs;
    for (const Field& f : base.fields) {
        const auto doc = [&f](size_t n) -> const std::string& { return f.doc(n); };
        const size_t docs = f.padded ? count : f.size();
        const bool reused = f.sameFile && docs == f.size();
        const std::string file = reused ? f.sameFile : lower(base.id) + "_" + lower(f.id);
        std::vector<int32_t> extents;
        if (f.numeric) {
            extents = f.extents;
            extents.resize(count);
        }
        // The headings of a searched base, and those a base names, are opened as a heading
        // file alone: nothing reads them under the data extension.
        const bool heading = (!base.extra.empty() && std::string(f.id) == "HDG") ||
                             (base.heading && std::string(f.id) == base.heading);
        // The reader reads every data set through its decoders: a field is stored the way
        // that makes it smallest, unless it names the file of another.
        const auto named = reused ? methods->find(file) : methods->end();
        if (reused && named == methods->end())
            return "the data base " + base.id + ":" + f.id + " names a file not written: " + file;
        // A searched base's headings are read one for every document a search finds:
        // compressed, each decoded alone, the search of a frequent word took 22 times as long.
        const bool smallest =
            !reused && !f.realFile && !f.compression && !f.numeric && !heading && !f.picture;
        int method = reused          ? named->second
                     : f.realFile    ? 0
                     : f.compression ? (std::string(f.compression) == "TEXT" ? 1 : 2)
                                     : 0;
        const std::string stem = folder + file;
        const std::string data = stem + (heading ? ".hdg" : ".fmt"),
                          catalogue = stem + (heading ? ".hd7" : ".of7");
        std::string error =
            reused ? ""
            : f.realFile
                ? (vqindex::writeFileAtomically(catalogue, f.catalogue) ? "" : "cannot write " + catalogue)
            : f.numeric ? writeNumberCatalogue(stem + ".of7", extents)
            : smallest ? writeSmallestDataFile(data, catalogue, stem + (heading ? ".uh7" : ".uf7"), docs, doc,
                                               &method)
            : method ? writeCompressedDataFile(data, catalogue, stem + (heading ? ".uh7" : ".uf7"), docs, doc,
                                               method)
                     : writeDataFile(data, catalogue, docs, doc);
        if (!error.empty())
            return error;
        if (!reused)
            (*methods)[file] = method;
        // A number's field is its catalogue alone: nothing reads its data.
        const std::string attributes =
            f.numeric    ? "\" nodb=\"Y\">"
            : f.realFile ? "\" realdb=\"" + std::string(f.realFile) + "\">"
            : method     ? std::string("\" compression=\"") + (method == 1 ? "TEXT" : "SON") + "\">"
                         : "\">";
        dbs += std::string("<db id=\"") + f.id + attributes + file + "</db>";
    }
    const std::string data = "<data path=\"DATA\">" + dbs + base.dbs + "</data>";
    const std::string support =
        "<support num=\"0\" firstdoc=\"0\" nbdoc=\"" + number(long(count)) + "\"></support>";
    // The documents of a searched base follow no date order: a date range is read from the
    // keys of its date index, not from document numbers.
    const std::string searched = "<support num=\"0\" firstdoc=\"0\" nbdoc=\"" + number(long(count)) +
                                 "\" order=\"noorder\"></support>";
    const std::string headings = base.heading ? "<hdg db=\"" + std::string(base.heading) + "\">\r\n" : "";
    if (base.extra.empty())
        *description +=
            "<base id=\"" + base.id + "\">\r\n" + data + "\r\n" + headings + support + "\r\n</base>\r\n";
    else
        *description += "<base id=\"" + base.id + "\" order=\"norm\">\r\n<general path=\"INDEX\">\r\n" +
                        data + "\r\n" + base.extra + "\r\n</general>\r\n" + searched + "\r\n" + base.form +
                        "</base>\r\n";
    return "";
}

} // namespace

std::vector<std::string> phoneticHeadwords(const std::vector<Article>& articles)
{
    std::vector<std::string> words = {"siege", "canal", "seine", "scene", "Seine", "sene", "seine"};
    const size_t fixed = words.size();
    for (const Article& a : articles)
        for (const vqindex::Token& t :
             vqindex::tokenize(vqindex::Document{0, {vqindex::Field{1, a.title}}}, 0))
            if (t.word.size() >= 4 &&
                std::find(words.begin() + long(fixed), words.end(), t.word) == words.end())
                words.push_back(t.word);
    return words;
}

const std::vector<std::string>& pxrHeadings()
{
    static const Docs headings = {
        "0\t1\t2003\t03\tFrance\tPopulation\t59,6 millions\tFrance, population en 2003",
        "1\t2\t2003\t07\tAllemagne\tPopulation\t82,5 millions\tAllemagne, population en 2003",
        "2\t3\t2004\t01\t\xC9gypte\tPopulation\t71,9 millions\t\xC9gypte, population en 2004",
        "3\t1,2\t2004\t05\tFrance, Allemagne\t\xC9"
        "changes\t150 milliards d'euros\t"
        "\xC9"
        "changes franco-allemands en 2004",
        "4\t3\t2003,2004\t11\t\xC9gypte\tTourisme\t6 millions de visiteurs\tLe tourisme en "
        "\xC9gypte"};
    return headings;
}

// The statistics documents of the entries, in the article markup: a title, a running
// text and a table of figures each (written for the project; the figures are rounded). Their
// table's rows and cells are parted by '#', as in the articles the reader stores.
// A slash before a letter is a style code of the markup: the one of a unit is escaped.
const Docs& pxrDocuments()
{
    static const Docs docs = {
        "/CFrance : population en 2003/A\r\n"
        "La population de la France m\xE9tropolitaine et d'outre-mer atteint 59,6 millions "
        "d'habitants au 1er janvier 2003.\r\n"
        "/&TABLE:100%:B2:[[0,0,2,0,0|Population]#[0,0,0,0,0|habitants#0,0,0,0,0|59,6 millions]#"
        "[0,0,0,0,0|densit\xE9#0,0,0,0,0|108 hab.\\/km\xB2]#[0,0,0,0,0|moins de 20 ans#0,0,0,0,0|25 %]]&/\r\n"
        "La croissance tient surtout \xE0 l'exc\xE9"
        "dent des naissances sur les d\xE9"
        "c\xE8s.\r\n",
        "/CAllemagne : population en 2003/A\r\n"
        "L'Allemagne compte 82,5 millions d'habitants en 2003, la plus forte population de "
        "l'Union europ\xE9"
        "enne.\r\n"
        "/&TABLE:100%:B2:[[0,0,2,0,0|Population]#[0,0,0,0,0|habitants#0,0,0,0,0|82,5 millions]#"
        "[0,0,0,0,0|densit\xE9#0,0,0,0,0|231 hab.\\/km\xB2]]&/\r\n"
        "Le nombre des naissances reste inf\xE9rieur \xE0 celui des d\xE9"
        "c\xE8s.\r\n",
        "/C\xC9gypte : population en 2004/A\r\n"
        "Avec 71,9 millions d'habitants en 2004, l'\xC9gypte est le pays le plus peupl\xE9 du "
        "monde arabe ; la population se serre le long du Nil.\r\n"
        "/&TABLE:100%:B2:[[0,0,2,0,0|Population]#[0,0,0,0,0|habitants#0,0,0,0,0|71,9 millions]#"
        "[0,0,0,0,0|moins de 15 ans#0,0,0,0,0|33 %]]&/\r\n",
        "/C\xC9"
        "changes franco-allemands en 2004/A\r\n"
        "La France et l'Allemagne sont l'une pour l'autre le premier partenaire commercial : "
        "leurs \xE9"
        "changes atteignent 150 milliards d'euros en 2004.\r\n"
        "/&TABLE:100%:B2:[[0,0,2,0,0|\xC9"
        "changes]#[0,0,0,0,0|exportations fran\xE7"
        "aises#0,0,0,0,0|"
        "65 milliards]#[0,0,0,0,0|exportations allemandes#0,0,0,0,0|85 milliards]]&/\r\n",
        "/CLe tourisme en \xC9gypte/A\r\n"
        "Les visiteurs \xE9trangers viennent voir les pyramides, les temples de Louxor et la "
        "mer Rouge : environ 6 millions en 2003, davantage en 2004.\r\n"
        "/&TABLE:100%:B2:[[0,0,2,0,0|Tourisme]#[0,0,0,0,0|visiteurs#0,0,0,0,0|6 millions]#"
        "[0,0,0,0,0|recettes#0,0,0,0,0|4,6 milliards de dollars]]&/\r\n"};
    return docs;
}

std::string withDataSets(std::string text, const DataSetDescription& d)
{
    for (const auto& [close, added] :
         {std::pair<std::string, const std::string*>{"</resource>", &d.resources},
          {"</userstr>", &d.strings},
          {"</common>", &d.bases}}) {
        const size_t at = text.find(close);
        if (at != std::string::npos)
            text.insert(at, *added);
    }
    return text;
}

// The sample's copyright texts: a picture's field "COPYRIGHT" is as long as the number of
// its text here.
const char* const kCopyrights[] = {"\xA9 Vastoria", "\xA9 Phototh\xE8que d'exemple",
                                   "\xA9 Atelier de cartographie"};

namespace {

// The letter base of the disc edition's picture set on its third disc.
constexpr const char* kDiscPictureCode = "FIG3";

// The third disc of the disc edition (outDir/disc3, its marker "vq3.sgn" at its root): the
// picture set "MEDIABMP" holding the first picture, whose base only that edition's
// description names.
std::string writeDiscPictures(const std::string& outDir, const Docs& doc, const Docs& legend, const Docs& dim,
                              const Docs& copyright, const Docs& par, std::map<std::string, int>* methods,
                              DataSetDescription* description)
{
    const std::string disc = outDir + "/disc3";
    const Base pictures{"MEDIABMP",
                        {{"DOC", Docs{doc[0]}},
                         {"EXT", Docs{"bmp"}},
                         {"TITLE", Docs{legend[0]}},
                         {"LEG", Docs{legend[0]}},
                         {"DIM", Docs{dim[0]}},
                         {"COPYRIGHT", Docs{copyright[0]}},
                         {"PAR", Docs{par[0]}},
                         {"SWFSTOP", Docs{""}}},
                        ""};
    std::error_code ec;
    std::filesystem::create_directories(disc + "/data", ec);
    std::string base;
    if (ec || !vqindex::writeFileAtomically(disc + "/vq3.sgn", "CD3VQV13\r\n"))
        return "cannot write the third disc's folder";
    if (std::string error = writeBase(disc + "/data/", pictures, &base, methods); !error.empty())
        return error;
    const std::string data = "<data path=\"DATA\">";
    if (const size_t at = base.find(data); at != std::string::npos)
        base.replace(at, data.size(), "<data path=\"CD3DATA\">");
    description->discBases = base;
    description->discPaths = "<path id=\"CD3\" type=\"sgn\" mountable=\"Y\">CD3VQV13:vq3.sgn</path>\r\n"
                             "<path id=\"CD3DATA\" type=\"rel\" root=\"CD3\">:data</path>\r\n";
    return "";
}

} // namespace

std::string writeDataSets(const std::vector<Article>& articles, const std::vector<Picture>& pictures,
                          const std::vector<std::string>& bitmaps, const std::string& outDir,
                          DataSetDescription* description)
{
    const std::string folder = outDir + "/data/";
    const size_t a = articles.size(), p = pictures.size();
    if (p < 2 || bitmaps.size() != p)
        return "too few pictures for the data sets";
    const bool illustrated = std::any_of(pictures.begin(), pictures.end(),
                                         [](const Picture& picture) { return picture.article >= 0; });
    std::vector<std::string> themes;
    for (const Article& art : articles)
        if (std::find(themes.begin(), themes.end(), art.theme) == themes.end())
            themes.push_back(art.theme);

    // The document table: the articles, then the pictures, then one map, sound, media and
    // video. A line names its entry in its content data set, then that data set and the
    // base that holds the document there (the first, "DOC").
    // The type is the length of the document's "ICONTYPE" (0: one digit, type 1). The
    // media take media types, so that they open in a media window: a picture 5, a sound 6,
    // a video with its Director movie 9, a Flash movie 11. The map of France is a map (13).
    struct Doc
    {
        std::string title, code;
        int32_t entry, kind, type = 0;
    };
    std::vector<Doc> docs;
    for (size_t n = 0; n < a; ++n)
        docs.push_back({articles[n].title, "TEXT", int32_t(n), 0});
    for (size_t n = 0; n < p; ++n)
        docs.push_back({pictures[n].legend, "FIG", int32_t(n), 1, 5});
    docs.push_back({"La carte de France", "CARTES", 0, 2, 13});
    if (int32_t(docs.size()) != soundDocument(a, p))
        return "the sound is not where the articles' links put it";
    docs.push_back({"Le chant du merle", "SONS", 0, 4, 6});
    docs.push_back({"Le vol des grues", "MEDIA", 0, 3, 11});
    docs.push_back({"La fus\xE9"
                    "e Ariane",
                    "VIDEOS", 0, 4, 9});
    const auto firstAtlasDoc = int32_t(docs.size());
    if (firstAtlasDoc != atlasFirstDocument(a, p))
        return "the atlas's documents are not where the named bases put them";
    // The pictures' and media's titles, searched by the advanced search; its base lists
    // every document up to them, so that it answers their numbers.
    Docs expertHdg;
    for (int32_t d = 0; d < firstAtlasDoc; ++d) {
        expertHdg.push_back(docs[size_t(d)].title);
        if (docs[size_t(d)].kind != 0)
            description->mediaTitles.emplace_back(d, docs[size_t(d)].title);
    }
    for (const AtlasDocument& d : atlasDocuments())
        docs.push_back({d.title, d.code, d.entry, d.kind, d.type});
    // The media's second movie, whose two frames the media window's toggle shows in turn.
    docs.push_back({kDayAndNightTitle, "MEDIA", 1, 3, 16});
    // Each document's place in the chronology, looked up once per document.
    std::vector<int32_t> eventOf;
    {
        const std::vector<int32_t> events = eventOrder(articles);
        eventOf.assign(docs.size(), -1);
        for (size_t e = 0; e < events.size(); ++e)
            if (size_t(events[e]) < eventOf.size())
                eventOf[size_t(events[e])] = int32_t(e);
    }
    // The articles with sections have their summary (flag 9) and its places. The texts are
    // as large as the articles: each is made again when the text data set is written.
    const std::unordered_map<long, size_t> documents = articleDocuments(articles);
    const ArticleNumbers numbers = articleNumbers(articles);
    std::string text;
    const auto textOf = [&](size_t n) -> const std::string& {
        return text = articleText(articles[n], documents);
    };
    Docs outlines, sectionPlaces;
    for (size_t n = 0; n < a; ++n) {
        const ArticleSummary summary = articleSummary(textOf(n));
        outlines.push_back(summary.outline);
        sectionPlaces.push_back(summary.positions);
    }
    Docs hdgLib, hdgInfo, icon, nref, nref10, infoBase;
    std::vector<int32_t> alpha, words;
    // The document table's numbers that sort and weigh the result lists, each written as a
    // field as long as the number: a document's rank in the alphabetical order of the
    // titles, and its length in words.
    std::vector<size_t> alphabetical(docs.size());
    for (size_t d = 0; d < docs.size(); ++d)
        alphabetical[d] = d;
    // French order: letters first, accents and case folded; ties then go by the accented
    // capitals and the title as written.
    std::stable_sort(alphabetical.begin(), alphabetical.end(), [&](size_t x, size_t y) {
        const auto order = [&](size_t d) {
            return std::tuple(alphabeticalKey(docs[d].title), capitals(docs[d].title), docs[d].title);
        };
        return order(x) < order(y);
    });
    std::vector<size_t> alphabeticalRank(docs.size());
    for (size_t r = 0; r < alphabetical.size(); ++r)
        alphabeticalRank[alphabetical[r]] = r;
    const auto wordCount = [&](size_t d) {
        const std::string& text = d < a ? articles[d].text : docs[d].title;
        size_t count = 0;
        bool inWord = false;
        for (char c : text) {
            const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
            count += !blank && !inWord ? 1 : 0;
            inWord = !blank;
        }
        return count;
    };
    std::vector<std::pair<std::string, int32_t>> refKeys, ref10Keys;
    for (size_t d = 0; d < docs.size(); ++d) {
        const Doc& doc = docs[d];
        std::string flags(16, '0');
        std::string related = "\t-1\t-1\t";
        if (doc.kind == 0 && d == 0) {
            // The first article lies in the first thematic room; it has its dossier and
            // themes (entry 0 of each), linked documents, online links and a media strip.
            for (size_t f : {0, 1, 2, 3, 4, 11})
                flags[f] = '1';
            related = "\t0\t0\t";
        }
        // An article with a summary lists its linked documents beside it as well: the right
        // dock opens only for a document with relations.
        if (doc.kind == 0 && d < sectionPlaces.size() && !sectionPlaces[d].empty()) {
            flags[9] = '1';
            if (!seeAlso(articles, d, numbers).empty())
                flags[1] = '1';
        }
        // The last picture shows its legend beside it in the media viewer; the video, which
        // fills its viewer, shows it when the reader asks for its extensions.
        if ((doc.kind == 1 && d + 1 == a + p) || doc.code == "VIDEOS")
            flags[12] = '1';
        const std::string iconType = doc.type ? std::string(size_t(doc.type), '1')
                                     : d < a  ? std::string(size_t(articleTypeCode(articles[d])), '0')
                                              : number(doc.kind);
        hdgLib.push_back(documentLine(int32_t(d), int32_t(iconType.size()), doc.title));
        hdgInfo.push_back(flags + "\t" + number(doc.kind) + "\t" + number(doc.entry) + related + doc.code +
                          ":0\t-1\t");
        alpha.push_back(int32_t(alphabeticalRank[d] + 1));
        words.push_back(int32_t(std::max<size_t>(wordCount(d), 1)));
        icon.push_back(iconType);
        char label[32];
        std::snprintf(label, sizeof label, "R%05ld", long(d) * 10 + 3);
        nref.push_back(label);
        refKeys.emplace_back(label, int32_t(d));
        std::snprintf(label, sizeof label, "V%05ld", long(d) * 10 + 5);
        nref10.push_back(label);
        ref10Keys.emplace_back(label, int32_t(d));
        // The disc edition reads a document's data set by this letter base code; there the
        // first picture lies on the third disc, in a picture set of its own.
        infoBase.push_back(doc.kind == 1 && doc.code == "FIG" && doc.entry == 0 ? kDiscPictureCode
                                                                                : doc.code);
    }

    // The extent of a document's field is one more than its event in the chronology, 0 for
    // an undated document.
    std::vector<int32_t> chrHdg(docs.size());
    for (size_t d = 0; d < docs.size(); ++d)
        chrHdg[d] = docs[d].kind == 0 && eventOf[d] >= 0 ? eventOf[d] + 1 : 0;

    if (std::string error = writeGlossary(docs, outDir); !error.empty())
        return error;

    // The articles' headings, their group lists and the shared texts.
    Authors authors = articleAuthors(articles);
    Docs hdg, glbHdg, docThemes, vqx, vect(a), aut = authors.fields, copyright, docvig, themeInfo,
                                               themeTitles, empty;
    for (size_t n = 0; n < a; ++n) {
        hdg.push_back(articles[n].title);
        // An index entry: its title, its number of documents, the stored list of its
        // documents (kind, then line a + n of the links) and its words.
        vqx.push_back(articles[n].title + "\t1\t4\t" + number(long(a + n)) + "\t" + articles[n].title);
    }
    // The document kinds the result lists filter by, each a group of documents by type: 1
    // the texts, 2 every medium, 3 the figures, 4 the maps, 5 the videos and animations,
    // 6 the sounds.
    const auto inKind = [](size_t g, const Doc& doc) {
        switch (g) {
        case 1:
            return doc.kind == 0;
        case 2:
            return doc.kind != 0;
        case 3:
            return doc.type == 5;
        case 4:
            return doc.type == 13 || doc.type == 14 || doc.type == 69 || doc.type == 71;
        case 5:
            return doc.type == 9 || doc.type == 11 || doc.type == 16;
        default:
            return doc.type == 6;
        }
    };
    for (size_t g = 1; g <= 6 && g < a; ++g) {
        std::vector<int32_t> members;
        for (size_t d = 0; d < docs.size(); ++d)
            if (inKind(g, docs[d]))
                members.push_back(int32_t(d));
        std::string list =
            number(long(members.size())) + ":" + number(members.empty() ? -1 : members.back()) + ":";
        for (size_t i = 0; i < members.size(); ++i)
            list += (i ? "," : "") + number(members[i]);
        vect[g] = list;
    }
    for (const char* c : kCopyrights)
        copyright.push_back(c);
    // The headings' entries are keyed by document, media included, as the lists that show
    // any document read their theme and thumbnail there. Entries 0 to p-1 are also the
    // pictures the articles' texts name; a picture's own entry is its picture, the map's the
    // first picture, which it is drawn as.
    for (const Doc& doc : docs)
        glbHdg.push_back(doc.title);
    // Each article's themes, by their numbers in the theme titles: the lists sorted by
    // theme file it under them.
    docThemes.resize(docs.size());
    for (size_t n = 0; n < a; ++n)
        docThemes[n] =
            number(long(std::find(themes.begin(), themes.end(), articles[n].theme) - themes.begin()) + 1);
    // No text names an illustration: its picture is its document's thumbnail alone (a
    // generated base has thousands).
    docvig.resize(docs.size());
    for (size_t n = 0; n < p; ++n)
        if (pictures[n].article < 0)
            docvig[n] = bitmaps[n];
    for (size_t n = 0; n < p; ++n)
        docvig[a + n] = bitmaps[n];
    docvig[a + p] = bitmaps[0];
    // With illustrations the thumbnails are ranges of the pictures' file, which holds the
    // map's after the pictures (buildSampleBase): each picture is stored once. The articles'
    // entries and the media's must fall in sub-blocks of their own for that (more articles
    // than a sub-block holds); a copy otherwise.
    std::string vigCatalogue;
    if (illustrated) {
        std::vector<int32_t> starts(docvig.size()), lengths(docvig.size()), at(p + 1);
        for (size_t n = 0; n < p; ++n)
            at[n + 1] = at[n] + int32_t(bitmaps[n].size());
        for (size_t d = 0; d < docvig.size(); ++d) {
            const size_t n = d >= a ? d - a : d;
            if (docvig[d].empty())
                continue;
            starts[d] = d == a + p ? at[p] : at[n];
            lengths[d] = int32_t(docvig[d].size());
        }
        vigCatalogue = vqindex::rangeCatalogueBytes(starts, lengths);
    }
    // The media strips: the first article's pictures, each with its place in the text; the
    // other articles have none.
    Docs frise(a);
    if (a > 0 && bitmaps.size() >= 3)
        frise[0] = "0:0,1:120,2:400";
    for (size_t t = 0; t < themes.size(); ++t) {
        themeInfo.push_back("/CTh\xE8me : " + themes[t] + "/A\r\nLes articles du th\xE8me " + themes[t] +
                            ".\r\n");
        // A title line: the theme's number, then its label.
        themeTitles.push_back(number(long(t + 1)) + "\t" + themes[t]);
    }

    // The advanced search's trees: the sources, then the themes (a theme's label is the
    // word its field holds; -1 is every theme).
    const Docs sources = {"Dans toute l'encyclop\xE9"
                          "die#0\nDans les titres#1\nDans les m\xE9"
                          "dias#3"};
    std::string themeEntries = "Dans tous les th\xE8mes#-1";
    for (size_t t = 0; t < themes.size(); ++t)
        themeEntries += "\n" + themes[t] + "#" + number(long(t + 1));
    const Docs themeTree = {themeEntries};

    // The classification's themes: one line per theme, its level the number of leading
    // TABs, its code after "#" naming a stored document list of the links ("0:N"); the
    // last theme has no list; "Histoire" lists a picture among its articles. Its lines are
    // kThemeTreeLines.
    const std::string an = number(long(a));
    const Docs themeList = {"Le monde#0:0\n\tG\xE9ographie#0:1\n\t\tLes c\xF4tes\tet les mers#0:" + an +
                            "\nHistoire#0:" + number(long(historyThemeList(a))) + "\n\tSans liste\n"};
    // The classification's keywords: two identifying fields, then the headings from the top.
    Docs themeKeywords = {"MC1\tA\tArts\tPeinture\tFresques", "MC2\tB\tSciences\tG\xE9ographie",
                          "HX\tC|*\tHistoire\tGuerres & [paix]",
                          // Keywords whose identifying fields name a stored list of the
                          // links and its caption, as the classification reads them.
                          "0:0\tMonde\tG\xE9ographie\tLittoral",
                          "0:" + number(long(a)) +
                              "\tMar\xE9"
                              "es\tG\xE9ographie\tMar\xE9"
                              "es"};
    // --- the keyword "Romantisme": a reader typing "roman" finds it, and its stored list
    // holds the article on romanticism alone.
    for (size_t n = 0; n < a; ++n)
        if (articles[n].title == "Le romantisme")
            themeKeywords.push_back("0:" + number(long(a + n)) +
                                    "\tRomantisme\tArts\tLitt\xE9rature\tRomantisme");
    // --- end of the keyword "Romantisme".
    // The dossier of the first article: a heading, the lighthouses and the tides (the
    // first indented, an empty line between them), and a heading that links nowhere.
    Docs dossiers;
    if (a > 40)
        dossiers.push_back("Le littoral\r\n\t" + articles[39].title + "#39\r\n\r\n" + articles[40].title +
                           "#40\r\nSur les cartes#-1\r\n");

    // The first article's extensions ("EXT" cut at "#"): its linked documents (item 1), its
    // online reference (item 3) and the documents of its room (item 4); its themes name
    // stored lists of the links: its own links, then those of the lighthouses. An article
    // with a summary has its linked documents.
    Docs extensions(a), articleThemes(a);
    auto linkList = [&](size_t n) {
        const std::vector<int32_t> also = seeAlso(articles, n, numbers);
        if (also.empty())
            return std::string();
        std::string links = number(long(also.size())) + ":" + number(long(a - 1)) + ":";
        for (size_t i = 0; i < also.size(); ++i)
            links += (i ? "," : "") + number(also[i]);
        return links;
    };
    for (size_t n = 1; n < a && n < sectionPlaces.size(); ++n)
        if (!sectionPlaces[n].empty())
            extensions[n] = "#" + linkList(n);
    if (a > 40) {
        extensions[0] = "#" + linkList(0) + "##R00003#3:" + number(long(a - 1)) + ":1,2,3";
        articleThemes[0] = articles[0].theme + "#0:0\nLe littoral#0:39";
    }

    // Pictures and media, with the texts their articles include ("PAR").
    Docs figDoc, figExt, figTitle, figLeg, figDim, figCopy, figPar, figStop;
    for (size_t n = 0; n < p; ++n) {
        figDoc.push_back(bitmaps[n]);
        figExt.push_back("bmp");
        figTitle.push_back(pictures[n].legend);
        figLeg.push_back(pictures[n].legend);
        figDim.push_back(number(pictures[n].width) + ":" + number(pictures[n].height));
        figCopy.push_back(std::string(n % 3, '*'));
        figPar.push_back("/I" + pictures[n].legend + "/A\r\n");
        figStop.push_back("");
    }

    // The rooms' pages, one a tab of the twelve rooms' two tabs, in the order of the named
    // bases' entries: "room:type:mode:kind=target:room type:p1:p2:p3:file:full size:parent:
    // title" (the room counted from 0). A few pages show the forms the reader meets: a
    // movie named in small letters, a title with a colon, a page that takes its parent's
    // title, and two pages each the other's parent.
    Docs fs, roomUrl;
    for (int32_t room = 1; room <= 12; ++room)
        for (int32_t tab = 1; tab <= 2; ++tab) {
            const std::string name = roomPageName(room, tab);
            // Each tab that a movie leads to shows its own page ("X"): the HTML pane shows a
            // numbered document ("P") only as an applet's or an INI page, and the sample has
            // neither. The classification's room, which no movie leads to, keeps the form.
            const std::string type = room == 12 && tab == 1 ? ":P:" + number(room) + ":-1:-1:" : ":X::::";
            fs.push_back(number(room - 1) + ":HTML:1:" + roomPageKey(room, tab) + type + "salles/" + name +
                         ".htm:0::Salle " + number(room) + ", onglet " + number(tab));
            roomUrl.push_back("");
        }
    // The parents are named by their keys in "FSSALLEABP".
    fs[1] = "0:swf:2:" + roomPageKey(1, 2) + ":A:1:2:3:salles/frise.swf:1:" + roomPageKey(1, 1) +
            ":Frise : de -52 \xE0 1903";
    fs[2] = "1:Html:1:" + roomPageKey(2, 1) + ":I:4:::salles/biblio.htm:0:" + roomPageKey(2, 2);
    fs[3] = "1:SWF:3:" + roomPageKey(2, 2) + ":X:::::0:" + roomPageKey(2, 1);
    fs[4] = "2:HTML:1:" + roomPageKey(3, 1) + ":A:5:6:7:salles/cinema.htm:0:" + roomPageKey(1, 1);
    roomUrl[2] = "http://www.vastoria.example/salles/biblio.htm";
    // The atlas room's world map, after the rooms' tabs.
    fs.push_back(worldMapPage(firstAtlasDoc));
    roomUrl.push_back("");
    for (const auto& page : pagesAfterWorldMap()) {
        fs.push_back(page.second);
        roomUrl.push_back("");
    }
    for (const auto& page : roomHomePages()) {
        fs.push_back(page.second);
        roomUrl.push_back("");
    }
    // The levels of the cinema room's tree (record 5, which its page names): a level's depth
    // is its leading TABs, its key a stored list of the links ("0:N"); the last has none.
    Docs roomLevels(fs.size());
    roomLevels[5] = "Le cin\xE9ma muet#0:0\n\tLes pionniers#0:1\n\tLes burlesques#0:" + an +
                    "\nLe cin\xE9ma parlant#0:" + number(long(a + 1)) +
                    "\n\tLes com\xE9"
                    "dies musicales#0:0\n\tLes films noirs#0:1\n\t\tLes d\xE9tectives#0:" +
                    an + "\nLe cin\xE9ma d'animation\n";
    // The rooms of a theme: their first tab's page names its own record's tree, whose first
    // level lists the theme's articles and whose next levels each one of them alone; the
    // second tab's tree, the next record, has its own levels for the articles after those.
    for (size_t k = 0; k < roomThemes().size(); ++k) {
        const RoomTheme& room = roomThemes()[k];
        const std::vector<int32_t> docs = roomThemeDocuments(articles, room.theme);
        for (int32_t tab = 1; tab <= 2; ++tab) {
            const size_t record = size_t(room.room - 1) * 2 + size_t(tab - 1);
            const std::string name = roomPageName(room.room, tab);
            // The pane finds "salles/x.htm" in the folder salles/x/.
            fs[record] = number(room.room - 1) + ":HTML:1:" + roomPageKey(room.room, tab) +
                         ":A:" + number(long(record)) + ":0:-1:salles/" + name + ".htm:0::Salle " +
                         number(room.room) + ", onglet " + number(tab);
            std::string tree = std::string(room.label) + (tab == 1 ? "" : ", suite") +
                               "#0:" + number(long(roomThemeList(a, k))) + "\n";
            const size_t first = tab == 1 || docs.size() <= 3 ? 0 : 3;
            for (size_t d = first; d < docs.size() && d < first + 3; ++d)
                tree +=
                    "\t" + articles[size_t(docs[d])].title + "#0:" + number(long(a + size_t(docs[d]))) + "\n";
            roomLevels[record] = tree;
        }
    }

    // The maps: France, then the atlas's; the atlas table's lines after them.
    const AtlasMapFields atlas = atlasMapFields(firstAtlasDoc);
    const Docs mapDoc = mapDocuments(bitmaps[0]);
    Docs mapExt = {"bmp"}, mapTitle = {"La carte de France"}, mapLeg = {"Les r\xE9gions de France"},
         mapDim = {"160:200"}, mapPreview = {""}, mapPlaces = {""};
    for (size_t m = 0; m < atlas.doc.size(); ++m) {
        mapExt.push_back("swf");
        mapTitle.push_back(atlas.title[m]);
        mapLeg.push_back(atlas.legend[m]);
        mapDim.push_back(atlas.dim[m]);
        mapPreview.push_back(atlas.preview[m]);
        mapPlaces.push_back(atlas.places[m]);
    }
    // With illustrations the maps' documents, the map of France first, are the bytes after the
    // last picture in the pictures' file (buildSampleBase), whose map the last thumbnail reads
    // too: they need no file of their own.
    std::string mapCatalogue;
    if (illustrated) {
        std::vector<int32_t> starts, lengths;
        int32_t at = 0;
        for (const std::string& b : bitmaps)
            at += int32_t(b.size());
        for (const std::string& d : mapDoc) {
            starts.push_back(at);
            lengths.push_back(int32_t(d.size()));
            at += lengths.back();
        }
        mapCatalogue = vqindex::rangeCatalogueBytes(starts, lengths);
    }
    Docs mapFs(mapDoc.size());
    mapFs.insert(mapFs.end(), atlas.fs.begin(), atlas.fs.end());

    // The days' events: entry 31 x (month - 1) + (day - 1); items "year:text:article:picture:
    // related documents...". Every day of the year has three events of the dated articles,
    // 14 July five, the taking of the Bastille first; 1 January begins with an event of too
    // few numbers. Text t is the event of the t-th dated article; its related documents are
    // the article and the next two dated ones.
    Docs dayItems(31 * 12), dayTexts;
    std::vector<size_t> dated;
    for (size_t n = 0; n < a; ++n)
        if (!articles[n].date.empty())
            dated.push_back(n);
    if (dated.size() < 5)
        return "too few dated articles for the days' events";
    auto dayEvent = [&](size_t t) {
        const size_t n = dated[t];
        std::string item =
            articles[n].date + ":" + number(long(t)) + ":" + number(long(n)) + ":" + number(long(n % p));
        for (size_t k = 0; k < 3; ++k)
            item += ":" + number(long(dated[(t + k) % dated.size()]));
        return item;
    };
    for (size_t t = 0; t < dated.size(); ++t) {
        const Article& art = articles[dated[t]];
        dayTexts.push_back("/A" + art.date + " : " + art.title + ". Un \xE9v\xE9nement de " +
                           (art.place.empty() ? std::string("l'histoire") : art.place) + ".\r\n");
    }
    static const int32_t kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    size_t bastille = 0;
    for (size_t t = 0; t < dated.size(); ++t)
        if (articles[dated[t]].date == "1789")
            bastille = t;
    for (int32_t month = 0; month < 12; ++month)
        for (int32_t day = 0; day < kDays[month]; ++day) {
            const size_t slot = size_t(month * 31 + day);
            const bool july14 = month == 6 && day == 13;
            std::string items = slot == 0 ? "12:13" : "";
            for (size_t k = 0; k < (july14 ? 5u : 3u); ++k) {
                const size_t t = july14 ? (bastille + k) % dated.size() : (slot + 7 * k) % dated.size();
                items += (items.empty() ? "" : ",") + dayEvent(t);
            }
            dayItems[slot] = items;
        }

    // Country statistics: "document TAB six texts TAB title".
    // The country statistics: each entry "number TAB countries TAB years TAB month TAB three
    // texts TAB title", the countries and years being the numbers of the groups it is filed
    // under; the labels of the years and of the countries ("number TAB label"); the pop-up
    // texts of the years and months ("label#key" lines, the first for none); the countries'
    // names by number.
    const Docs& pxr = pxrHeadings();
    const Docs pxrPopups = {"Toutes#\n2003#2003\n2004#2004",
                            "Tous#\nJanvier#01\nF\xE9vrier#02\nMars#03\nAvril#04\nMai#05\nJuin#06\n"
                            "Juillet#07\nAo\xFBt#08\nSeptembre#09\nOctobre#10\nNovembre#11\nD\xE9"
                            "cembre#12"};
    const Docs pxrYears = {"2003\t2003", "2004\t2004"};
    const Docs pxrCountries = {"1\tFrance", "2\tAllemagne", "3\t\xC9gypte"};
    const Docs pxrNames = {"1\tFrance\n", "2\tAllemagne\n", "3\t\xC9gypte\n"};

    // A small lexicon: words (one with its domain after ":") and categories, each a row
    // ">first:count" over the documents of the base that it gathers.
    const Docs lexicon = {"abside#abside",
                          "Architecture#>4:3",
                          "fresque:peinture#fresque:peinture",
                          "Styles#>7:2",
                          "arc-boutant#arc-boutant",
                          "vo\xFBte#vo\xFBte",
                          "Tout le lexique#>0:0",
                          "roman#roman",
                          "gothique:architecture#gothique:architecture"};

    // The tool bar's pop-ups, one entry per button: the search modes, the rooms, the tools,
    // the online options and the document's actions. One line per entry, its label, "#",
    // then the tool group and item it runs. The search pop-up runs modes 1 to 5 only: the
    // statistics by country are reached by the home page's link.
    const Docs toolMenus = {
        "Recherche simple#0:1\nRecherche avanc\xE9"
        "e#0:2\nIndex de A \xE0 Z#0:3\nClassification#0:4\nChronologie#0:5",
        roomHomeMenu() + "Compl\xE9ments en ligne#1:12",
        "Aide#2:1\nAssistance technique#2:2\nDictionnaire#2:3\nExporter le document#2:4\n"
        "Enregistrer la liste#2:5\nImprimer#2:6\nDossiers#2:7\nPr\xE9"
        "f\xE9rences#2:8\n"
        "Rechercher dans le texte#2:9\nSauvegarder mon travail#2:10\nRestaurer mon travail#2:11\n"
        "Atlas en relief#2:12\nGlossaire#2:13",
        "Mon compte#3:1\nMon abonnement#3:2\nContr\xF4le parental#3:3\nChanger de mot de passe#3:4\n"
        "Pr\xE9"
        "f\xE9rences#3:5\nAnnuaire Internet#3:6\nMises \xE0 jour#3:7",
        "Dossiers#4:1\nAnnoter le document#4:2\nVos remarques#4:3"};

    // The main headings are the articles' titles, then the other documents' headings, and
    // the advanced search's are their first part: the titles' heading file holds the others
    // after its own documents, where its catalogue does not reach, and both searched bases'
    // headings are catalogues of it.
    bool headingsFollowTitles = glbHdg.size() >= a && expertHdg.size() <= glbHdg.size() &&
                                std::equal(expertHdg.begin(), expertHdg.end(), glbHdg.begin());
    for (size_t n = 0; n < a && headingsFollowTitles; ++n)
        headingsFollowTitles = glbHdg[n] == articles[n].title;
    std::string otherHeadings;
    std::vector<int32_t> glbLengths, expertLengths;
    for (size_t n = 0; n < glbHdg.size() && headingsFollowTitles; ++n) {
        if (n >= a)
            otherHeadings += glbHdg[n];
        glbLengths.push_back(int32_t(glbHdg[n].size()));
        if (n < expertHdg.size())
            expertLengths.push_back(int32_t(glbHdg[n].size()));
    }
    const std::string glbCatalogue = vqindex::smallestCatalogueBytes(glbLengths),
                      expertCatalogue = vqindex::smallestCatalogueBytes(expertLengths);
    headingsFollowTitles = headingsFollowTitles && !glbCatalogue.empty() && !expertCatalogue.empty();
    if (std::string error = writeDataFile(
            folder + "titres.hdg", folder + "titres.hd7", a,
            [&](size_t n) -> const std::string& { return articles[n].title; },
            headingsFollowTitles ? otherHeadings : "");
        !error.empty())
        return error;
    const auto headingsOf = [&](const Docs& docs, const std::string& catalogue) {
        return headingsFollowTitles ? Field("HDG", Ranges("titres", catalogue, docs.size()))
                                    : Field("HDG", Shared(docs));
    };

    std::vector<Base> bases = {
        {"COM", {{"AIDE", {"aide"}}, {"POPS", toolMenus}, {"AVSRC", sources}, {"TYPESEARCH", {""}}}, ""},
        {"GLB",
         {headingsOf(glbHdg, glbCatalogue),
          {"HDGTHM", Shared(docThemes)},
          {"HDGVECT", Shared(vect)},
          {"THMLST", Shared(themeList)},
          {"TITTHM", Unpadded(themeTitles)},
          {"THMHDG", themeKeywords},
          {"ESSLST", dossiers},
          {"THMEXT", Shared(articleThemes)},
          {"FRISE", Shared(frise)},
          vigCatalogue.empty() ? Field("DOCVIG", Shared(docvig))
                               : Field("DOCVIG", Ranges("images", vigCatalogue, docvig.size())),
          {"THEMES", themeTree},
          {"COPYRIGHT", Shared(copyright)},
          {"URL", empty},
          {"HS", empty},
          {"AUT", Shared(aut)},
          {"THMINFO", themeInfo}},
         illustrated ? kIllustratedSearchIndex : kSearchIndex,
         illustrated ? kIllustratedSearchForm : kSearchForm,
         "<db id=\"D10\" path=\"INDEX\">" + std::string(kGlossaryFile) + "</db>"},
        {"EXPERT",
         {{"HDGLIB", {"Expert"}}, headingsOf(expertHdg, expertCatalogue)},
         kExpertSearchIndex,
         expertSearchForm()},
        {"VQX", {{"HDG", Shared(vqx)}}, kTitleSearchIndex},
        {"TEXT",
         {{"DOC", Made(a, textOf), "SON"},
          {"EXT", Shared(extensions)},
          {"TITLE", Shared(hdg)},
          {"STRUCT", Shared(outlines)},
          {"STRUCTPOS", Shared(sectionPlaces)},
          {"FORMULE", {}},
          {"DECOUPE", {}}},
         ""},
        {"CARTES",
         {mapCatalogue.empty() ? Field("DOC", mapDoc)
                               : Field("DOC", Ranges("images", mapCatalogue, mapDoc.size())),
          {"EXT", mapExt},
          {"TITLE", mapTitle},
          {"LEG", mapLeg},
          {"DIM", mapDim},
          {"PREVIEW", mapPreview},
          {"FS", mapFs},
          {"VECTEUR", mapPlaces},
          {"COPYRIGHT", {"**"}},
          {"PAR", {"/ILes r\xE9gions de France/A\r\n"}}},
         ""},
        {"AUTEURS",
         // Each entry's text, its name and the list of its articles (count, largest document,
         // documents).
         {{"DOC", std::move(authors.texts)},
          {"NOMS", std::move(authors.names)},
          {"DOCLIST", std::move(authors.works)}},
         ""},
        {"SALLES", {{"NIV", roomLevels}, {"LST", {}}, {"FS", fs}, {"URL", roomUrl}}, ""},
        {"EPHEMERIDE", {{"HDG", Shared(dayItems)}, {"BASE", Shared(dayTexts)}}, ""},
        {"PHONEM", {{"HDG", phoneticHeadwords(articles)}}, kPhoneticSearchIndex},
        // The guide of each search screen, by the left dock's mode less one: the simple
        // search's, none for the advanced search, the A-to-Z and the classification, then
        // the chronology's, shown when its step holds no article.
        {"AIDE", {{"GUIDE", {"guide.htm", "", "", "", "chronologie.htm"}}}, ""},
        {"HDFILES",
         {{"HDGLIB", Shared(hdgLib)},
          {"HDGINFO", Shared(hdgInfo)},
          {"ALPHATRI", Extents(std::move(alpha))},
          {"NBMOTS", Extents(std::move(words))},
          {"ICONTYPE", Shared(icon)},
          {"CHRHDG", Extents(std::move(chrHdg))},
          {"NREF", Shared(nref)},
          {"NREFV10", Shared(nref10)},
          {"INFOBASE", Shared(infoBase)}},
         ""},
        {"FIG",
         {{"DOC", figDoc},
          {"EXT", figExt},
          {"TITLE", figTitle},
          {"LEG", figLeg},
          {"DIM", figDim},
          {"COPYRIGHT", figCopy},
          {"PAR", figPar},
          {"SWFSTOP", figStop}},
         ""},
        {"SONS",
         {{"DOC", {birdCallWav()}},
          {"EXT", {"wav"}},
          {"TITLE", {"Le chant du merle"}},
          {"LEG", {"Un merle au printemps"}},
          {"TEXT", {""}},
          {"COPYRIGHT", {"*"}},
          {"PAR", {"/IUn merle au printemps/A\r\n"}}},
         ""},
        {"MEDIA",
         {{"DOC", {craneFlightMovie(), dayAndNightMovie()}},
          {"EXT", {"swf", "swf"}},
          {"TITLE", {"Le vol des grues", kDayAndNightTitle}},
          {"LEG",
           {"Les grues en migration", "Le phare allum\xE9 \xE0 la nuit tomb\xE9"
                                      "e"}},
          {"DIM", {"320:240", "240:240"}},
          {"APPNAME", {"", ""}},
          {"COPYRIGHT", {"", "*"}},
          {"VIDNAME", {"", ""}},
          {"DCRNAME", {"", ""}},
          {"ININAME", {"", ""}},
          {"PAR", {"/ILes grues en migration/A\r\n", "/ILe phare de jour et de nuit/A\r\n"}},
          {"SWFSTOP", {"", ""}}},
         ""},
        {"VIDEOS",
         {{"DOC", {""}},
          {"EXT", {"mpg"}},
          {"TITLE",
           {"La fus\xE9"
            "e Ariane"}},
          {"LEG",
           {"Un d\xE9"
            "collage"}},
          {"VIDNAME", {"ariane.mov"}},
          {"DCRNAME", {"ariane.dcr"}},
          {"COPYRIGHT", {"**"}},
          {"PAR",
           {"/IUn d\xE9"
            "collage/A\r\n"}},
          {"SWFSTOP", {""}}},
         ""},
        {"EDITFILTER", {{"HDG", Shared(hdg)}}, kTitleSearchIndex},
        {"GLOSSAIRE",
         {{"BASE",
           {"/APartie d'une \xE9glise, en demi-cercle, derri\xE8re le ch\x9Cur.",
            "/AVille neuve fortifi\xE9"
            "e du Moyen \xC2ge, au plan en damier.",
            "/APi\xE8"
            "ce de tissu aux couleurs d'un pays, hiss\xE9"
            "e \xE0 un m\xE2t."}}},
         ""},
        {"LEXIQUE", {{"MOTS", lexicon}}, ""},
        {"PXR",
         {{"HDG", pxr},
          {"DOC", pxrDocuments()},
          {"POPS", pxrPopups},
          {"ANN", pxrYears},
          {"PAYS", pxrCountries},
          {"PNOM", pxrNames},
          {"GRF", {}}},
         kPxrSearchIndex,
         kPxrSearchForm},
    };
    // Texts that hold no link the reader resolves are the articles' as the main base stores
    // them (a generated corpus's): the text data set names that file rather than a copy.
    bool sameTexts = true;
    for (size_t n = 0; n < a && sameTexts; ++n)
        sameTexts = textOf(n) == articles[n].text;
    // The articles' titles are the main base's heading file ("titres"), the pictures its
    // data base of images: the data sets that hold the same documents name those files.
    // The text data set reads its titles as its headings, under the heading file's
    // extension; the document table its references likewise, the keyed base's headings
    // (written below). A base has one field of headings: the other references stay a copy.
    const struct
    {
        const char *base, *field, *file;
        bool same;
    } kNamed[] = {{"TEXT", "DOC", "articles", sameTexts},          {"TEXT", "TITLE", "titres", true},
                  {"EDITFILTER", "HDG", "titres", true},           {"FIG", "DOC", "images", true},
                  {"FIG", "LEG", "fig_title", figLeg == figTitle}, {"HDFILES", "NREF", "nrefabp", true}};
    for (Base& base : bases) {
        if (base.id == "TEXT")
            base.heading = "TITLE";
        if (base.id == "HDFILES")
            base.heading = "NREF";
        for (Field& f : base.fields) {
            for (const auto& named : kNamed)
                if (named.same && base.id == named.base && std::string(f.id) == named.field)
                    f.sameFile = named.file;
            // The pictures stay as they are drawn: the thumbnails of a large base are ranges
            // of the pictures' stored bytes, and compressed, each would be decoded into a
            // file of its own at every opening.
            f.picture = (base.id == "GLB" && std::string(f.id) == "DOCVIG") ||
                        (base.id == "CARTES" && std::string(f.id) == "DOC");
        }
    }
    // The files the data sets name: the main base's, written before them (buildSampleBase),
    // and the references' keyed base's headings, written just after.
    std::map<std::string, int> methods = {{"articles", 2}, {"titres", 0}, {"images", 0}, {"nrefabp", 0}};
    for (const Base& base : bases) {
        std::string error = writeBase(folder, base, &description->bases, &methods);
        if (!error.empty())
            return error;
    }
    for (const auto& [id, keys] : {std::pair{"NREFABP", refKeys}, std::pair{"NREFABPV10", ref10Keys}}) {
        std::string error = writeKeyedBase(outDir, id, keys, &description->resources);
        if (!error.empty())
            return error;
    }
    // The atlas program's objects: each leads to references of documents ("R" and ten
    // times the document plus 3), the first that resolves opening; object 13 has none.
    const std::vector<std::pair<std::string, int32_t>> geoKeys{
        {"0000007", 0}, {"0000013", 1}, {"0000042", 2}};
    const std::vector<std::string> geoTexts{"R00053", "", "X99999,R00033"};
    const std::vector<std::pair<std::string, int32_t>> linkKeys{{"vastoria", 0}};
    const std::vector<std::string> linkTexts{"atlas"};
    std::string linkError = writeKeyedBase(outDir, "GEOLINKABP", geoKeys, &description->resources, &geoTexts);
    if (linkError.empty())
        linkError = writeKeyedBase(outDir, "VQLINKABP", linkKeys, &description->resources, &linkTexts);
    if (!linkError.empty())
        return linkError;
    if (std::string roomError = writeRoomHomes(outDir, &description->strings); !roomError.empty())
        return roomError;
    description->strings +=
        "<str id=\"ATLAS3D_WINDOWCLASS\">KztAtlas</str><str id=\"ATLAS3D_WINDOWNAME\">Atlas "
        "3D</str><str id=\"ATLAS3D_NOATLAS\">L'atlas en trois dimensions n'est pas "
        "install\xE9 sur cet ordinateur.</str>";
    // The capitals filter of the product's lookups: a-z and the accented small letters of
    // Windows-1252 to their capitals.
    vqindex::FilterImage capitals;
    for (int b = 0; b < 256; ++b)
        capitals.single[size_t(b)] =
            int16_t((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7) ? b - 0x20 : b);
    if (!vqindex::writeFileAtomically(outDir + "/res/maj.rck", vqindex::compiledFilterBytes(capitals)))
        return "cannot write the capitals filter";
    // The alphabetical index's filter folds accents too, as its keys are filed; so does the
    // highlight filter, since the words a search hands back are index keys, which the key
    // table writes without accents.
    vqindex::FilterImage folding;
    for (int b = 0; b < 256; ++b)
        folding.single[size_t(b)] = int16_t(frenchFold(static_cast<unsigned char>(b)));
    if (!vqindex::writeFileAtomically(outDir + "/res/tri.rck", vqindex::compiledFilterBytes(folding)))
        return "cannot write the folding filter";
    // The texts' indexes spell a ligature as its two letters: so does the highlight filter,
    // for the words of a text to meet the keys a search hands back.
    vqindex::FilterImage highlight = folding;
    for (const Ligature& l : kLigatures)
        highlight.single[l.byte] = int16_t(frenchFold(static_cast<unsigned char>(l.letters[0])) << 8 |
                                           frenchFold(static_cast<unsigned char>(l.letters[1])));
    if (!vqindex::writeFileAtomically(outDir + "/res/surligne.rck", vqindex::compiledFilterBytes(highlight)))
        return "cannot write the highlight filter";
    description->resources +=
        "<filter id=\"MAJ\"><platform plat=\"win\">maj</platform></filter>\r\n"
        "<filter id=\"TRI\"><platform plat=\"win\">tri</platform></filter>\r\n"
        "<filter id=\"HILITEMAJ\"><platform plat=\"win\">surligne</platform></filter>\r\n";
    // The glossary's words, "word:number" apart by '|', number the definition's document.
    description->strings += "<str id=\"GLOSSAIRE_MOTS\">Abside:0|Bastide:1|Drapeau:2</str>";
    description->strings +=
        "<str id=\"MAXSIREQ\">5</str><str id=\"LETTERBASE\">TEXT,FIG,CARTES,SONS,MEDIA,VIDEOS</str>";
    // The disc edition's letter bases name the same data sets: installed on the hard disk
    // with the rest, they ask for no disc.
    description->strings += std::string("<str id=\"LETTERBASECD\">TEXT,FIG,CARTES,SONS,MEDIA,VIDEOS,") +
                            kDiscPictureCode + "</str><str id=\"LETTERBASECD_" + kDiscPictureCode +
                            "\">MEDIABMP</str>";
    // The request for the third disc names it as its label does.
    description->strings +=
        "<str id=\"LIBELCD_3\"> : \xAB CD3VQV13 \xBB</str><str id=\"LIBELCD\">Ins\xE9rez "
        "ce disque ou montez-le ; la demande se ferme d'elle-m\xEAme quand il est l\xE0.</str>";
    for (const char* code : {"TEXT", "FIG", "CARTES", "SONS", "MEDIA", "VIDEOS"})
        for (const char* key : {"LETTERBASE_", "LETTERBASECD_"})
            description->strings += std::string("<str id=\"") + key + code + "\">" + code + "</str>";
    return writeDiscPictures(outDir, figDoc, figLeg, figDim, figCopy, figPar, &methods, description);
}

std::string writeKeyedBase(const std::string& outDir, const std::string& id,
                           const std::vector<std::pair<std::string, int32_t>>& keys, std::string* resources,
                           const std::vector<std::string>* headingTexts)
{
    std::map<std::string, int32_t> byKey;
    Docs headings;
    for (const auto& [key, value] : keys) {
        const std::string& k = key;
        if (k.empty() || k.size() > 126 || k.find('@') != std::string::npos ||
            !byKey.emplace(k, value).second)
            return "a key the keyed base " + id + " cannot hold: " + key;
        headings.push_back(headingTexts ? headingTexts->at(headings.size()) : key);
    }
    std::vector<vqindex::KeyRecord> records;
    for (const auto& [key, value] : byKey)
        records.push_back(vqindex::KeyRecord{key, value, {}});
    vqindex::BaseLayout layout;
    layout.streams = false;
    layout.positions = false;
    layout.documentCount = uint32_t(std::max<size_t>(headings.size(), 1));
    vqindex::BaseInfo info;
    const std::string file = lower(id);
    std::string error = vqindex::writeIndexBase(outDir + "/index/" + file + ".abp", records, layout, &info);
    if (error.empty())
        error = writeDataFile(outDir + "/data/" + file + ".hdg", outDir + "/data/" + file + ".hd7", headings);
    if (!error.empty())
        return error;
    *resources += "<lex id=\"" + id + "\"><lexabp prox=\"noprox\" dup=\"N\" nbdoc=\"" +
                  number(long(info.widthArgument)) + "\" path=\"INDEX\">" + file +
                  "</lexabp><lexhdg path=\"DATA\">" + file + "</lexhdg></lex>\r\n";
    return "";
}

std::string birdCallWav()
{
    // 8-bit mono at 8 kHz: three calls of two rising notes of 0.3 s, each note followed by
    // a rest of 0.1 s.
    constexpr uint32_t kRate = 8000;
    std::string samples;
    for (int note = 0; note < 6; ++note) {
        double phase = 0;
        for (uint32_t i = 0; i < kRate * 3 / 10; ++i) {
            const double pitch = 1800.0 + 1200.0 * i / (kRate * 3 / 10) + 400.0 * (note % 2);
            phase += 2 * 3.14159265358979 * pitch / kRate;
            const double fade = std::min(1.0, std::min(i, kRate * 3 / 10 - i) / 200.0);
            samples += char(uint8_t(128 + 90 * fade * std::sin(phase)));
        }
        samples.append(kRate / 10, char(128));
    }
    auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int b = 0; b < bytes; ++b)
            out += char((v >> (8 * b)) & 0xFF);
        return out;
    };
    const auto size = uint32_t(samples.size());
    return "RIFF" + le(36 + size, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(kRate, 4) +
           le(kRate, 4) + le(1, 2) + le(8, 2) + "data" + le(size, 4) + samples;
}

} // namespace samplebase
