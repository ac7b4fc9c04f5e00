#include "tools/samplebase/samplebase.h"
#include "tools/encoders/encoders.h"

#include "document/description/mapping_desc.h"
#include "platform/kernel/paths.h"
#include "search/filters/stopword.h"
#include "search/phonetics/phonetic.h"
#include "tools/encoders/encoders.h"
#include "tools/vqindex/corpusindex.h"
#include "tools/vqindex/filterwriter.h"
#include "tools/vqindex/indexwriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <unordered_map>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace samplebase {

namespace {

namespace fs = std::filesystem;

bool readFile(const std::string& path, std::string* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The lines of a source list, comments (";") and blank lines left out.
std::vector<std::string> listLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] != ';')
            lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> split(const std::string& line, char by)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = line.find(by, from)) != std::string::npos; from = at + 1)
        parts.push_back(line.substr(from, at - from));
    parts.push_back(line.substr(from));
    return parts;
}

// Index keys are written as the engine looks them up: through the key table.
struct KeyTable
{
    unsigned char bytes[256];
    std::string translated(const std::string& word) const { return keyOf(bytes, word); }
};

std::string loadKeyTable(const std::string& path, KeyTable* table)
{
    std::string windows;
    if (!VqWindowsPathOf(path, &windows))
        return "cannot name " + path;
    if (!fs::exists(path) || !LoadCharTable(table->bytes, windows.c_str()))
        return "bad key table " + path;
    return "";
}

struct IndexSpec
{
    const char* id;
    uint8_t levels; // 0: no positions
    std::vector<int> fields;
};

// The fields of a document as the indexes see them: 1 title, 2 text, 3 theme, 4 place.
// The key the engine's date ranges read: "YYYYMMDD". An article dated by its year alone
// stands at the year's first day; a date before year 1 has no key.
std::string dateKeyOf(const std::string& date)
{
    if (date.empty() || date.size() > 4 || date.find_first_not_of("0123456789") != std::string::npos)
        return "";
    const int year = std::atoi(date.c_str());
    if (year < 1)
        return "";
    char key[16];
    std::snprintf(key, sizeof key, "%04d0101", year);
    return key;
}

vqindex::Document documentOf(const Article& a, int32_t number, const std::vector<int>& fields)
{
    vqindex::Document d{number, {}};
    for (int f : fields) {
        const std::string text = f == 1   ? a.title
                                 : f == 2 ? plainText(a.text)
                                 : f == 3 ? a.theme
                                 : f == 5 ? dateKeyOf(a.date)
                                          : a.place;
        d.fields.push_back({f, text});
    }
    return d;
}

// A document as the full-text indexes key it: the ligatures spelt as their two letters, as
// the document base spells them in the words searched ("oeuvre" and "\x9Cuvre" alike).
vqindex::Document keyedDocumentOf(const Article& a, int32_t number, const std::vector<int>& fields)
{
    vqindex::Document d = documentOf(a, number, fields);
    for (vqindex::Field& f : d.fields) {
        std::string spelt;
        spelt.reserve(f.text.size());
        for (const char c : f.text) {
            const Ligature* ligature = nullptr;
            for (const Ligature& l : kLigatures)
                if (l.byte == static_cast<unsigned char>(c))
                    ligature = &l;
            if (ligature)
                spelt += ligature->letters;
            else
                spelt += c;
        }
        f.text = std::move(spelt);
    }
    return d;
}

// The singular of a French word's key (its final S or X dropped), or "" for a word that
// does not end so.
std::string singularOf(const std::string& key)
{
    if (key.size() <= 3)
        return "";
    const char last = key.back();
    return last == 'S' || last == 's' || last == 'X' || last == 'x' ? key.substr(0, key.size() - 1) : "";
}

// A thesaurus base and its terms. The description names the base with the index extension,
// and a search form hands that name to the engine, which opens the ".dct" file that takes
// its extension's place: the base is kept under that name alone, no copy under its stem.
std::string writeThesaurusBase(const std::string& path, const std::vector<vqindex::ThesaurusEntry>& entries,
                               uint32_t* width)
{
    vqindex::BaseInfo info;
    std::string error = vqindex::writeThesaurus(path, entries, &info);
    if (!error.empty())
        return error;
    std::error_code ec;
    fs::rename(path, path + ".abp", ec);
    if (ec)
        return "cannot name the thesaurus base " + path + ".abp";
    *width = info.widthArgument;
    return "";
}

// The inflected forms searched when the reader asks for them. A word is looked up in the
// texts' own index and widened through the forms' thesaurus (its TG relation) to every word
// of the texts that it stands for: itself, the words whose singular it is, for a word with no
// singular its plural in S, and what its other form in the texts stands for. A word the texts
// hold only under its other form ("PEINTRE" where they say "PEINTRES") is a headword too, so
// that it still finds them. The words given are the texts' index keys, in key order.
std::vector<vqindex::ThesaurusEntry> inflectedForms(const std::vector<std::string>& words)
{
    std::map<std::string, std::set<std::string>> sources;
    const std::set<std::string> present(words.begin(), words.end());
    std::map<std::string, std::vector<std::string>> otherForms;
    for (const std::string& word : words) {
        sources[word].insert(word);
        const std::string singular = singularOf(word);
        if (!singular.empty())
            sources[singular].insert(word);
        else if (word.size() + 1 <= 126)
            sources[word + "S"].insert(word);
        if (!singular.empty() && present.count(singular)) {
            otherForms[word].push_back(singular);
            otherForms[singular].push_back(word);
        }
    }
    std::vector<vqindex::ThesaurusEntry> forms;
    for (const auto& [key, from] : sources) {
        std::set<std::string> related = from;
        if (const auto other = otherForms.find(key); other != otherForms.end())
            for (const std::string& form : other->second)
                related.insert(sources[form].begin(), sources[form].end());
        related.erase(key);
        if (!related.empty())
            forms.push_back({key, 2, {related.begin(), related.end()}});
    }
    return forms;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The lines of a list of five fields apart by "|".
std::string readList(const std::string& path, const char* what, std::vector<std::vector<std::string>>* rows)
{
    std::string list;
    if (!readFile(path, &list))
        return "cannot read " + path;
    for (const std::string& line : listLines(list)) {
        rows->push_back(split(line, '|'));
        if (rows->back().size() != 5)
            return std::string("bad ") + what + " line: " + line;
    }
    return "";
}

// A base built again into the same folder would keep what an earlier builder wrote and this
// one no longer does (a heading file now read from another, an index no longer built): the
// base's own files go first. The pages, movies and templates put beside them stay.
std::string clearEarlierBase(const std::string& outDir)
{
    static const std::set<std::string> kOwn = {".fmt", ".of7", ".uf7", ".hdg", ".hd7",
                                               ".uh7", ".abp", ".dct", ".inv", ".mst"};
    std::vector<fs::path> earlier;
    std::error_code ec;
    for (const char* sub : {"/data", "/index", "/res"}) {
        if (!fs::is_directory(outDir + sub, ec))
            continue;
        for (fs::recursive_directory_iterator at(outDir + sub, ec), end; !ec && at != end; at.increment(ec))
            if (at->is_regular_file(ec) && kOwn.count(at->path().extension().string()))
                earlier.push_back(at->path());
        if (ec)
            return "cannot read " + outDir + sub;
    }
    for (const fs::path& file : earlier)
        if (!fs::remove(file, ec) && ec)
            return "cannot remove " + file.string();
    return "";
}

} // namespace

namespace {

void putLittleEndian(std::string* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        *out += char((value >> (8 * i)) & 0xFF);
}

// A bitmap's two headers: its signature ("BM", or "JQ" for the reader's own, whose rows are
// a PNG), the file's size, where its rows start, and the information header, uncompressed,
// rows from the bottom up; imageBytes is the rows' size once decoded.
void putBitmapHeaders(std::string* out, const char* signature, uint32_t fileSize, uint32_t rowsAt,
                      int32_t width, int32_t height, int depth, uint32_t imageBytes, uint32_t colours)
{
    *out += signature;
    putLittleEndian(out, fileSize, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, rowsAt, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, uint32_t(width), 4);
    putLittleEndian(out, uint32_t(height), 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, uint32_t(depth), 2);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, imageBytes, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, colours, 4);
    putLittleEndian(out, 0, 4);
}

} // namespace

std::string bitmapFile(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& rgb)
{
    const auto rowBytes = uint32_t((width * 3 + 3) / 4 * 4);
    const uint32_t pixels = rowBytes * uint32_t(height), size = 54 + pixels;
    std::string out;
    out.reserve(size);
    putBitmapHeaders(&out, "BM", size, 54, width, height, 24, pixels, 0);
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x)
            putLittleEndian(&out, rgb(x, y) & 0xFFFFFF, 3);
        out.append(rowBytes - uint32_t(width) * 3, '\0');
    }
    return out;
}

namespace {

// A picture of at most 256 colours as rows of indexes to its colours (those in the order
// the rows meet them), 1, 4 or 8 bits a pixel, each row padded to four bytes; false past
// 256 colours.
struct IndexedPicture
{
    std::vector<uint32_t> colours;
    int depth = 8;
    size_t rowBytes = 0;
    std::vector<uint8_t> rows;
};

bool indexedPicture(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& rgb,
                    bool bottomUp, IndexedPicture* out)
{
    std::vector<uint8_t> indexes(size_t(width) * size_t(height));
    for (int32_t row = 0; row < height; ++row)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = rgb(x, bottomUp ? height - 1 - row : row) & 0xFFFFFF;
            auto at = std::find(out->colours.begin(), out->colours.end(), c);
            if (at == out->colours.end()) {
                if (out->colours.size() == 256)
                    return false;
                at = out->colours.insert(out->colours.end(), c);
            }
            indexes[size_t(row) * size_t(width) + size_t(x)] = uint8_t(at - out->colours.begin());
        }
    const int depth = out->colours.size() <= 2 ? 1 : out->colours.size() <= 16 ? 4 : 8;
    out->depth = depth;
    out->rowBytes = size_t((width * depth + 31) / 32 * 4);
    out->rows.assign(out->rowBytes * size_t(height), 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const int bit = x * depth;
            out->rows[size_t(y) * out->rowBytes + size_t(bit / 8)] |=
                uint8_t(indexes[size_t(y) * size_t(width) + size_t(x)] << (8 - depth - bit % 8));
        }
    return true;
}

} // namespace

std::string pngFile(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& rgb)
{
    IndexedPicture picture;
    if (!indexedPicture(width, height, rgb, false, &picture))
        return "";
    const std::vector<uint8_t> png =
        vqenc::encodePngRows(picture.rows.data(), uint32_t(width), uint32_t(height), picture.depth,
                             picture.rowBytes, &picture.colours);
    return std::string(png.begin(), png.end());
}

std::string ownBitmapFile(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& rgb)
{
    // The rows from the bottom up, as a bitmap stores them.
    IndexedPicture picture;
    if (!indexedPicture(width, height, rgb, true, &picture))
        return "";
    const std::vector<uint8_t> png = vqenc::encodePngRows(picture.rows.data(), uint32_t(width),
                                                          uint32_t(height), picture.depth, picture.rowBytes);
    if (png.empty())
        return "";
    const auto table = uint32_t(4 * picture.colours.size()), offset = 54 + table;
    std::string out;
    // The information header gives the rows' size once decoded, and only the colours used.
    putBitmapHeaders(&out, "JQ", offset + uint32_t(png.size()), offset, width, height, picture.depth,
                     uint32_t(picture.rowBytes) * uint32_t(height), uint32_t(picture.colours.size()));
    for (uint32_t c : picture.colours)
        putLittleEndian(&out, c, 4); // blue, green, red, 0
    out.append(png.begin(), png.end());
    return out;
}

std::string runLengthBitmapFile(int32_t width, int32_t height,
                                const std::function<uint32_t(int32_t, int32_t)>& rgb)
{
    IndexedPicture picture;
    if (!indexedPicture(width, height, rgb, true, &picture))
        return "";
    const auto indexAt = [&picture](int32_t x, int32_t row) {
        const int bit = x * picture.depth;
        const uint8_t byte = picture.rows[size_t(row) * picture.rowBytes + size_t(bit / 8)];
        return uint8_t((byte >> (8 - picture.depth - bit % 8)) & ((1 << picture.depth) - 1));
    };
    // Each row as runs of one index and, between them, spans of three or more different
    // ones written as they are (padded to a whole word); an end of row after each.
    std::string runs;
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t x = 0; x < width;) {
            const uint8_t index = indexAt(x, row);
            int32_t run = 1;
            while (x + run < width && run < 255 && indexAt(x + run, row) == index)
                ++run;
            if (run > 1) {
                runs += char(run);
                runs += char(index);
                x += run;
                continue;
            }
            int32_t end = x + 1;
            while (end < width && end - x < 255 &&
                   !(end + 1 < width && indexAt(end + 1, row) == indexAt(end, row)))
                ++end;
            if (end - x < 3) {
                for (; x < end; ++x)
                    runs += {char(1), char(indexAt(x, row))};
                continue;
            }
            runs += {char(0), char(end - x)};
            for (; x < end; ++x)
                runs += char(indexAt(x, row));
            if (runs.size() % 2)
                runs += char(0);
        }
        runs += {char(0), char(0)};
    }
    runs += {char(0), char(1)};
    const auto table = uint32_t(4 * picture.colours.size()), offset = 54 + table;
    std::string out;
    putBitmapHeaders(&out, "BM", offset + uint32_t(runs.size()), offset, width, height, 8,
                     uint32_t(runs.size()), uint32_t(picture.colours.size()));
    out[30] = 1; // BI_RLE8
    for (uint32_t c : picture.colours)
        putLittleEndian(&out, c, 4);
    return out + runs;
}

std::string runLengthCoded(const std::string& bmp)
{
    const auto u32 = [&bmp](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(bmp[at + i])) << (8 * i);
        return v;
    };
    if (bmp.size() < 54 || bmp.compare(0, 2, "BM") != 0 || u32(14) != 40 || (u32(26) >> 16) != 24 ||
        u32(30) != 0)
        return bmp;
    const auto width = int32_t(u32(18)), height = int32_t(u32(22));
    const size_t rowBytes = size_t((int64_t(width) * 3 + 3) / 4 * 4), offset = u32(10);
    if (width <= 0 || height <= 0 || offset + rowBytes * size_t(height) > bmp.size())
        return bmp;
    const auto rgb = [&](int32_t x, int32_t y) {
        const size_t at = offset + rowBytes * size_t(height - 1 - y) + 3 * size_t(x);
        return uint32_t(uint8_t(bmp[at])) | uint32_t(uint8_t(bmp[at + 1])) << 8 |
               uint32_t(uint8_t(bmp[at + 2])) << 16;
    };
    const std::string coded = runLengthBitmapFile(width, height, rgb);
    return !coded.empty() && coded.size() < bmp.size() ? coded : bmp;
}

std::function<uint32_t(int32_t, int32_t)> illustrationScene(const Picture& p)
{
    // The article's number gives the scene its sky, its hills and where its sun stands, so
    // that neighbouring tiles differ.
    const auto seed = uint32_t(p.article) * 2654435761u;
    const int32_t w = p.width, h = p.height;
    const uint32_t sky = 0x4080C0 + ((seed >> 8) & 0x3F3F3F), hill = 0x305010 + ((seed >> 16) & 0x4F4F1F);
    const int32_t sunX = int32_t(seed % uint32_t(w)),
                  sunY = h / 5 + int32_t((seed >> 4) % uint32_t(h / 4 + 1));
    const int32_t sunR = 3 + int32_t((seed >> 12) % 4), phase = int32_t((seed >> 20) % 64);
    return [=](int32_t x, int32_t y) -> uint32_t {
        const int32_t dx = x - sunX, dy = y - sunY;
        // The hills: a wave of a period of 32 pixels around two thirds of the height.
        const int32_t wave = ((x + phase) % 32) - 16;
        const int32_t ground = h * 2 / 3 + (wave * wave) / 32 - 4;
        if (y >= ground)
            return hill;
        if (dx * dx + dy * dy <= sunR * sunR)
            return 0xF0D040;
        return sky;
    };
}

std::string illustrationBitmap(const Picture& p)
{
    return ownBitmapFile(p.width, p.height, illustrationScene(p));
}

std::string drawPicture(const Picture& p, const std::string& scratch, std::string* bmp)
{
    if (p.article >= 0) {
        *bmp = illustrationBitmap(p);
        return bmp->empty() ? "cannot draw picture " + std::to_string(p.number) : "";
    }
    std::vector<std::string> args = {"convert", "-size",
                                     std::to_string(p.width) + "x" + std::to_string(p.height), "xc:white"};
    args.insert(args.end(), p.drawing.begin(), p.drawing.end());
    args.push_back("BMP3:" + scratch);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    std::string why =
        "cannot draw picture " + std::to_string(p.number) + " (is ImageMagick's convert installed?)";
    if (posix_spawnp(&pid, "convert", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return why;
    bool read = readFile(scratch, bmp);
    std::error_code ec;
    fs::remove(scratch, ec);
    return read && bmp->size() > 54 ? "" : why;
}

namespace {

// A plain data file put in place, then its catalogue's bytes (none: a document did not fit).
std::string commitPlain(VqFileReplacement& data, const std::string& path, const std::string& catalogue,
                        const std::string& bytes)
{
    if (bytes.empty())
        return "a document does not fit the catalogue of " + path;
    if (!data.commit())
        return "cannot write " + path;
    if (!vqindex::writeFileAtomically(catalogue, bytes))
        return "cannot write " + catalogue;
    return "";
}

} // namespace

std::string writeDataFile(const std::string& path, const std::string& catalogue,
                          const std::vector<std::string>& docs, const std::string& trailer)
{
    return writeDataFile(
        path, catalogue, docs.size(), [&docs](size_t n) -> const std::string& { return docs[n]; }, trailer);
}

std::string writeDataFile(const std::string& path, const std::string& catalogue, size_t count,
                          const std::function<const std::string&(size_t)>& doc, const std::string& trailer)
{
    // The documents go straight to the file: a large base's data is never held twice.
    VqFileReplacement data(path, 0644);
    if (!data.ready())
        return "cannot write " + path;
    std::vector<int32_t> lengths;
    lengths.reserve(count);
    for (size_t n = 0; n < count; ++n) {
        const std::string& d = doc(n);
        if (d.size() > size_t(INT32_MAX))
            return "a document does not fit the catalogue of " + path;
        if (!data.write(d))
            return "cannot write " + path;
        lengths.push_back(int32_t(d.size()));
    }
    if (!data.write(trailer))
        return "cannot write " + path;
    // At the widths its lengths need: a title's take a byte where the default takes 21
    // bits, and a list of every document more than the default holds.
    return commitPlain(data, path, catalogue, vqindex::smallestCatalogueBytes(lengths));
}

namespace {

// A document alone, as the reader decodes it from its own start; an empty one too, as its
// method's end: no bytes is no stream (the arithmetic decoder starts by reading 16 bits).
std::string encodedAlone(int method, const std::string& d)
{
    const auto bytes = reinterpret_cast<const uint8_t*>(d.data());
    const std::vector<uint8_t> packed =
        method == 1 ? vqenc::encodeLzw(bytes, d.size()) : vqenc::encodeArith(bytes, d.size());
    return std::string(packed.begin(), packed.end());
}

// The compressed documents' file put in place with its catalogues: the documents' own
// lengths, then their stored ones.
std::string commitCompressed(VqFileReplacement& data, const std::string& path, const std::string& catalogue,
                             const std::string& storedCatalogue, const std::vector<int32_t>& plain,
                             const std::vector<int32_t>& stored)
{
    const std::string cat = vqindex::smallestCatalogueBytes(plain),
                      cat2 = vqindex::smallestCatalogueBytes(stored);
    if (cat.empty() || cat2.empty())
        return "a document does not fit the catalogue of " + path;
    if (!data.commit())
        return "cannot write " + path;
    if (!vqindex::writeFileAtomically(catalogue, cat) || !vqindex::writeFileAtomically(storedCatalogue, cat2))
        return "cannot write " + catalogue;
    return "";
}

} // namespace

std::string writeCompressedDataFile(const std::string& path, const std::string& catalogue,
                                    const std::string& storedCatalogue, size_t count,
                                    const std::function<const std::string&(size_t)>& doc, int method)
{
    if (method != 1 && method != 2)
        return "no encoder for the compression of " + path;
    VqFileReplacement data(path, 0644);
    if (!data.ready())
        return "cannot write " + path;
    std::vector<int32_t> plain, stored;
    plain.reserve(count);
    stored.reserve(count);
    for (size_t n = 0; n < count; ++n) {
        const std::string& d = doc(n);
        if (d.size() > size_t(INT32_MAX))
            return "a document does not fit the catalogue of " + path;
        const std::string packed = encodedAlone(method, d);
        if (!data.write(packed))
            return "cannot write " + path;
        plain.push_back(int32_t(d.size()));
        stored.push_back(int32_t(packed.size()));
    }
    return commitCompressed(data, path, catalogue, storedCatalogue, plain, stored);
}

namespace {

// A plain data file whose sub-blocks of the same bytes as an earlier one start where those
// are: the catalogue's lengths, each sub-block's start and the bytes the file holds; per is
// 0 when a document does not fit the catalogue.
struct SharedLayout
{
    std::vector<int32_t> lengths;
    std::vector<int64_t> starts;
    vqindex::CatalogueWidths widths;
    size_t per = 0;
    int64_t size = 0;
};

// The run of sub-block `first` (per documents from it).
std::string subBlockRun(size_t first, size_t per, size_t count,
                        const std::function<const std::string&(size_t)>& doc)
{
    std::string run;
    for (size_t n = first; n < std::min(count, first + per); ++n)
        run += doc(n);
    return run;
}

SharedLayout sharedLayout(size_t count, const std::function<const std::string&(size_t)>& doc)
{
    SharedLayout layout;
    layout.lengths.reserve(count);
    for (size_t n = 0; n < count; ++n) {
        const size_t size = doc(n).size();
        if (size > size_t(INT32_MAX))
            return layout;
        layout.lengths.push_back(int32_t(size));
    }
    // Sub-blocks filled to their last bit hold longer runs, which repeat less: the widths'
    // own count of entries first, the fuller sub-blocks where the file and its catalogue
    // then come out smaller.
    const vqindex::CatalogueWidths own = vqindex::smallestCatalogueWidths(layout.lengths, false, false),
                                   full = vqindex::smallestCatalogueWidths(layout.lengths);
    SharedLayout best;
    for (const vqindex::CatalogueWidths& w : {own, full}) {
        SharedLayout tried;
        tried.widths = w;
        tried.per = vqindex::subBlockEntries(w);
        if (tried.per == 0 || (best.per != 0 && tried.per == best.per))
            continue;
        std::unordered_map<std::string, int64_t> written;
        for (size_t first = 0; first < count; first += tried.per) {
            std::string run = subBlockRun(first, tried.per, count, doc);
            const int64_t length = int64_t(run.size());
            const auto [at, fresh] = written.try_emplace(std::move(run), tried.size);
            tried.starts.push_back(at->second);
            if (fresh)
                tried.size += length;
        }
        const auto total = [count](const SharedLayout& l) {
            return l.size + int64_t(std::max<size_t>(1, (count + 4 * l.per - 1) / (4 * l.per))) * 2048;
        };
        if (best.per == 0 || total(tried) < total(best))
            best = std::move(tried);
    }
    best.lengths = std::move(layout.lengths);
    return best;
}

} // namespace

std::string writeSharedDataFile(const std::string& path, const std::string& catalogue, size_t count,
                                const std::function<const std::string&(size_t)>& doc)
{
    const SharedLayout layout = sharedLayout(count, doc);
    if (layout.per == 0)
        return "a document does not fit the catalogue of " + path;
    VqFileReplacement data(path, 0644);
    if (!data.ready())
        return "cannot write " + path;
    // Each sub-block's documents together, written once: a later sub-block of the same bytes
    // starts where they are.
    int64_t end = 0;
    for (size_t b = 0; b < layout.starts.size(); ++b) {
        if (layout.starts[b] != end)
            continue;
        const std::string run = subBlockRun(b * layout.per, layout.per, count, doc);
        if (!data.write(run))
            return "cannot write " + path;
        end += int64_t(run.size());
    }
    return commitPlain(data, path, catalogue,
                       vqindex::startedCatalogueBytes(layout.lengths, layout.starts, layout.widths));
}

std::string writeSmallestDataFile(const std::string& path, const std::string& catalogue,
                                  const std::string& storedCatalogue, size_t count,
                                  const std::function<const std::string&(size_t)>& doc, int* method)
{
    constexpr int64_t kLeastSaving = 8;
    // Each method's trial goes to a file of its own as it is made: the one kept is not
    // encoded a second time, and no document is held twice.
    VqFileReplacement lzw(path, 0644), arith(path, 0644);
    VqFileReplacement* const candidate[3] = {nullptr, &lzw, &arith};
    if (!lzw.ready() || !arith.ready())
        return "cannot write " + path;
    int64_t plainSize = 0;
    int64_t size[3] = {0, 0, 0};
    std::vector<int32_t> plain, stored[3];
    plain.reserve(count);
    for (size_t n = 0; n < count; ++n) {
        const std::string& d = doc(n);
        if (d.size() > size_t(INT32_MAX))
            return "a document does not fit the catalogue of " + path;
        plainSize += int64_t(d.size());
        plain.push_back(int32_t(d.size()));
        for (int m : {1, 2}) {
            const std::string packed = encodedAlone(m, d);
            if (!candidate[m]->write(packed))
                return "cannot write " + path;
            size[m] += int64_t(packed.size());
            stored[m].push_back(int32_t(std::min<size_t>(packed.size(), INT32_MAX)));
        }
    }
    // Plain, the file holds each repeated run once.
    const int64_t plainStored = std::min(plainSize, sharedLayout(count, doc).size);
    int best = 0;
    int64_t smallest = plainStored - plainStored / kLeastSaving;
    for (int m : {1, 2}) {
        const std::string second = vqindex::smallestCatalogueBytes(stored[m]);
        if (!second.empty() && size[m] + int64_t(second.size()) < smallest) {
            smallest = size[m] + int64_t(second.size());
            best = m;
        }
    }
    *method = best;
    if (!best) {
        lzw.abandon();
        arith.abandon();
        return writeSharedDataFile(path, catalogue, count, doc);
    }
    return commitCompressed(*candidate[best], path, catalogue, storedCatalogue, plain, stored[best]);
}

std::string writeNumberCatalogue(const std::string& catalogue, const std::vector<int32_t>& numbers)
{
    for (int32_t n : numbers)
        if (n < 0)
            return "a negative number cannot be held as a document's extent in " + catalogue;
    const std::string cat = vqindex::numberCatalogueBytes(numbers);
    if (cat.empty())
        return "the numbers of one sub-block add up past 31 bits in " + catalogue;
    if (!vqindex::writeFileAtomically(catalogue, cat))
        return "cannot write " + catalogue;
    return "";
}

std::string keyOf(const unsigned char table[256], const std::string& word)
{
    std::string out;
    for (unsigned char c : word)
        if (table[c] && table[c] != 0xFF)
            out += char(table[c]);
    return out;
}

std::string readPictures(const std::string& sourceDir, std::vector<Picture>* out)
{
    std::string error = readPictureList(sourceDir + "/images.lst", out);
    const std::string illustrations = sourceDir + "/" + kIllustrationList;
    if (!error.empty() || !fs::exists(illustrations))
        return error;
    std::vector<Picture> more;
    error = readIllustrations(illustrations, &more);
    out->insert(out->end(), more.begin(), more.end());
    return error;
}

std::string readIllustrations(const std::string& listPath, std::vector<Picture>* out)
{
    std::string list;
    if (!readFile(listPath, &list))
        return "cannot read " + listPath;
    out->clear();
    for (const std::string& line : listLines(list)) {
        const std::vector<std::string> p = split(line, '|');
        char* end = nullptr;
        const long article = p.size() == 3 ? std::strtol(p[1].c_str(), &end, 10) : -1;
        if (p.size() != 3 || end == p[1].c_str() || *end || article < 1 || article > INT32_MAX ||
            p[2].empty())
            return "bad illustration line: " + line;
        out->push_back(Picture{int32_t(std::strtol(p[0].c_str(), nullptr, 10)),
                               kIllustrationWidth,
                               kIllustrationHeight,
                               p[2],
                               {},
                               int32_t(article)});
    }
    return "";
}

std::string readPictureList(const std::string& listPath, std::vector<Picture>* out)
{
    std::vector<std::vector<std::string>> rows;
    std::string error = readList(listPath, "picture", &rows);
    out->clear();
    for (size_t i = 0; i < rows.size() && error.empty(); ++i) {
        const std::vector<std::string>& p = rows[i];
        Picture pic{int32_t(std::strtol(p[0].c_str(), nullptr, 10)),
                    int32_t(std::strtol(p[1].c_str(), nullptr, 10)),
                    int32_t(std::strtol(p[2].c_str(), nullptr, 10)), p[3], split(p[4], ';')};
        if (pic.width < 1 || pic.width > 2000 || pic.height < 1 || pic.height > 2000)
            error = "bad picture size: " + p[0];
        out->push_back(pic);
    }
    return error;
}

std::string readArticles(const std::string& sourceDir, std::vector<Article>* out)
{
    std::vector<std::vector<std::string>> rows;
    std::string error = readList(sourceDir + "/articles.lst", "article", &rows);
    out->clear();
    for (size_t i = 0; i < rows.size() && error.empty(); ++i) {
        const std::vector<std::string>& p = rows[i];
        Article a{int32_t(std::strtol(p[0].c_str(), nullptr, 10)), p[1], p[2], p[3], p[4], {}};
        char name[32];
        std::snprintf(name, sizeof name, "/articles/%04d.txt", int(a.number));
        if (!readFile(sourceDir + name, &a.text))
            error = "cannot read " + sourceDir + name;
        out->push_back(a);
    }
    return !error.empty() ? error : out->empty() ? "no article" : "";
}

std::string tableText(const std::string& table)
{
    if (table.rfind("TABLE:", 0) != 0)
        return "";
    std::string out;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i] == '\\') {
            ++i;
            continue;
        }
        if (table[i] != '|')
            continue;
        std::string cell;
        for (++i; i < table.size() && table[i] != '*' && table[i] != ']'; ++i) {
            if (table[i] == '\\' && i + 1 < table.size()) {
                char next = table[++i];
                cell += next == 'n' ? '\n' : next;
            } else {
                cell += table[i];
            }
        }
        out += plainText(cell) + '\n';
    }
    return out;
}

std::string plainText(const std::string& markup)
{
    std::string out;
    bool inTarget = false;
    for (size_t i = 0; i < markup.size(); ++i) {
        char c = markup[i];
        if (inTarget) {
            inTarget = c != '}';
            continue;
        }
        if (c == '/' && i + 1 < markup.size()) {
            char code = markup[++i];
            if (code == '$') {
                out += '\n';
            } else if (code == '!') {
                // A picture: "/!number!reference/" shows no words.
                size_t bang = markup.find('!', i + 1);
                size_t end = bang == std::string::npos ? bang : markup.find('/', bang + 1);
                i = end == std::string::npos ? markup.size() : end;
            } else if (code == '&') {
                size_t end = markup.find("&/", i + 1);
                out += tableText(markup.substr(i + 1, end == std::string::npos ? end : end - i - 1));
                i = end == std::string::npos ? markup.size() : end + 1;
            }
            continue;
        }
        if (c == '{') {
            ++i; // the group's letter
            continue;
        }
        if (c == '#') {
            inTarget = true;
            continue;
        }
        if (c == '}' || c == '\r')
            continue;
        out += c;
    }
    return out;
}

std::string withSoundLinks(std::string text, int32_t soundDoc)
{
    return withLinkMark(std::move(text), kSoundLinkMark, soundDoc);
}

std::string buildSampleBase(const std::string& sourceDir, const std::string& outDir)
{
    std::error_code ec;
    for (const char* sub : {"", "/data", "/index", "/index/fiches", "/res"})
        fs::create_directories(outDir + sub, ec);
    if (ec)
        return "cannot create " + outDir;
    std::vector<Article> articles;
    std::string error = readArticles(sourceDir, &articles);
    if (!error.empty())
        return error;
    if (!(error = clearEarlierBase(outDir)).empty())
        return error;
    KeyTable keys;
    if (!(error = loadKeyTable(sourceDir + "/res/cles.tab", &keys)).empty())
        return error;

    std::vector<Picture> pictures;
    std::vector<std::string> bitmaps;
    if (!(error = readPictures(sourceDir, &pictures)).empty())
        return error;
    // A sound's link names its document, which follows the articles and the pictures.
    const int32_t sound = soundDocument(articles.size(), pictures.size());
    for (auto& a : articles)
        a.text = withMediaLinks(withSoundLinks(a.text, sound), articles.size(), pictures.size());

    // Data: articles, document n being the n-th article of the list; their headings, with
    // the other documents' after them, are written with the data sets.
    for (const Picture& p : pictures) {
        bitmaps.emplace_back();
        if (!(error = drawPicture(p, outDir + "/data/picture.tmp", &bitmaps.back())).empty())
            return error;
        // Drawn in few colours, a picture is stored run-length coded, as the reader reads it.
        bitmaps.back() = runLengthCoded(bitmaps.back());
    }
    // With illustrations the thumbnails are ranges of the pictures' file (writeDataSets): the
    // map's, the first picture, follows the last one there, and the maps' documents, which
    // begin with it, are the ranges from there.
    const bool illustrated =
        std::any_of(pictures.begin(), pictures.end(), [](const Picture& p) { return p.article >= 0; });
    std::string trailer;
    if (illustrated && !bitmaps.empty())
        for (const std::string& map : mapDocuments(bitmaps[0]))
            trailer += map;
    if (!(error = writeDataFile(outDir + "/data/images.fmt", outDir + "/data/images.of7", bitmaps, trailer))
             .empty() ||
        // Compressed as the description says ("SON"): the reader decodes them.
        !(error = writeCompressedDataFile(
              outDir + "/data/articles.fmt", outDir + "/data/articles.of7", outDir + "/data/articles.uf7",
              articles.size(), [&](size_t n) -> const std::string& { return articles[n].text; }, 2))
             .empty())
        return error;

    // The chronology, the links between articles and the biographies' sub-base.
    std::map<std::string, int32_t> fills;
    std::map<std::string, int> compressed;
    if (!(error = writeSideBases(articles, keys.bytes, outDir, &fills, &compressed)).empty())
        return error;
    if (!(error = writeNamedBases(sourceDir, articles, keys.bytes, outDir, &fills)).empty())
        return error;
    DataSetDescription dataSets;
    if (!(error = writeDataSets(articles, pictures, bitmaps, outDir, &dataSets)).empty() ||
        !(error = writeDictionaryWords(sourceDir, outDir, &dataSets.resources)).empty())
        return error;
    // The alphabetical index of the left dock's A-to-Z search.
    if (!(error = writeAlphabeticalIndex(articles, outDir, &dataSets.resources)).empty())
        return error;
    // The places of the atlas's lists.
    if (!(error = writeAtlasPlaces(atlasFirstDocument(articles.size(), pictures.size()), outDir,
                                   &dataSets.resources))
             .empty())
        return error;

    // Full-text indexes of the fields the search forms name.
    std::map<std::string, uint32_t> widths;
    std::vector<std::string> textWords;
    const IndexSpec indexes[] = {
        {"texte", 7, {1, 2}}, {"titres", 7, {1}}, {"themes", 0, {3}}, {"lieux", 0, {4}}, {"dates", 0, {5}},
    };
    // The biographies' cards have the text and title indexes of their own support, their
    // documents numbered from 0 there, as wide as the articles' (the files share a width).
    std::vector<Article> cards;
    for (const Article& a : articles)
        if (a.theme == "biographies")
            cards.push_back(cardOf(a));
    for (const IndexSpec& ix : indexes)
        for (const std::vector<Article>* set : {&articles, &cards}) {
            if (set == &cards && std::string(ix.id) != "texte" && std::string(ix.id) != "titres")
                continue;
            // The documents are inverted one at a time: the texts' occurrences are kept packed.
            vqindex::PackedInverter inverter(ix.levels, keys.bytes);
            for (size_t n = 0; n < set->size(); ++n)
                inverter.add(keyedDocumentOf((*set)[n], int32_t(n), ix.fields));
            vqindex::BaseLayout layout;
            layout.positions = ix.levels != 0;
            // The cards' file is read with the width the description gives the articles'.
            layout.documentCount = set == &cards ? widths[ix.id] : uint32_t(articles.size());
            vqindex::BaseInfo info;
            std::string path = outDir + (set == &cards ? "/index/fiches/" : "/index/") + ix.id + ".abp";
            std::vector<vqindex::PackedKeyRecord> records = inverter.take();
            if (set == &articles && std::string(ix.id) == "texte")
                for (const vqindex::PackedKeyRecord& r : records)
                    textWords.push_back(r.key);
            if (!(error = vqindex::writeIndexBase(path, std::move(records), layout, &info)).empty())
                return error;
            if (set == &articles)
                widths[ix.id] = info.widthArgument;
            else if (info.widthArgument != widths[ix.id])
                return "the cards' index " + path + " is wider than the articles'";
        }

    // The inflected forms searched when the reader asks for them: each word of the titles
    // and texts is found under itself, its singular and its plural ("PEINTRE" and
    // "PEINTRES" lead to the same places) through the texts' index and the forms' thesaurus.
    const std::vector<vqindex::ThesaurusEntry> inflections = inflectedForms(textWords);

    // The titles of the pictures and media, by document number, with the words' places so
    // that phrases and proximity find them as in the texts.
    {
        std::vector<vqindex::Document> docs;
        for (const auto& [number, title] : dataSets.mediaTitles)
            docs.push_back(vqindex::Document{number, {vqindex::Field{1, title}}});
        vqindex::BaseLayout layout;
        layout.documentCount = docs.empty() ? 1 : uint32_t(docs.back().number + 1);
        vqindex::BaseInfo info;
        if (!(error = vqindex::writeIndexBase(outDir + "/index/medias.abp",
                                              vqindex::invert(docs, 7, keys.bytes), layout, &info))
                 .empty())
            return error;
        widths["medias"] = info.widthArgument;
    }

    // A keyed base of the titles: each whole title, through the key table, leads to its
    // article; its documents are the titles' own data file.
    {
        std::map<std::string, int32_t> byKey;
        for (size_t n = 0; n < articles.size(); ++n)
            byKey.emplace(keys.translated(articles[n].title).substr(0, 126), int32_t(n));
        std::vector<vqindex::KeyRecord> records;
        for (const auto& [key, n] : byKey)
            if (!key.empty() && key.find('@') == std::string::npos)
                records.push_back(vqindex::KeyRecord{key, n, {}});
        vqindex::BaseLayout layout;
        layout.streams = false;
        layout.positions = false;
        layout.documentCount = uint32_t(articles.size());
        vqindex::BaseInfo info;
        if (!(error = vqindex::writeIndexBase(outDir + "/index/titresabp.abp", records, layout, &info))
                 .empty())
            return error;
        widths["titresabp"] = info.widthArgument;
    }

    // The phonetic headwords' index: a headword's document holds its pronunciations, so
    // that each pronunciation leads to the headwords pronounced so. A pronunciation is one
    // key, its nasal marks ("~") and other signs kept: the query asks for it whole.
    {
        std::map<std::string, std::vector<vqindex::Occurrence>> heardAs;
        const std::vector<std::string> headwords = phoneticHeadwords(articles);
        for (size_t n = 0; n < headwords.size(); ++n) {
            PhonStringList* list = nullptr;
            if (phonetize(headwords[n].c_str(), &list) != 0 || !list)
                continue;
            for (int32_t i = 0; i < list->count; ++i) {
                std::string sound;
                for (const char* c = list->items[i]; *c; ++c)
                    if (const unsigned char m = keys.bytes[static_cast<unsigned char>(*c)]; m && m != 0xFF)
                        sound += char(m);
                std::vector<vqindex::Occurrence>& at = heardAs[sound.substr(0, 126)];
                if (!sound.empty() && (at.empty() || at.back().doc != int32_t(n)))
                    at.push_back({int32_t(n), vqindex::packPosition(7, 1, 0, 0, i)});
            }
            freeStringList(list);
        }
        std::vector<vqindex::KeyRecord> records;
        for (auto& [sound, occurrences] : heardAs)
            if (!occurrences.empty())
                records.push_back(vqindex::KeyRecord{sound, occurrences.front().doc, std::move(occurrences)});
        vqindex::BaseLayout layout;
        layout.documentCount = uint32_t(headwords.size());
        vqindex::BaseInfo info;
        if (!(error = vqindex::writeIndexBase(outDir + "/index/phonem.abp", records, layout, &info)).empty())
            return error;
        widths["phonem"] = info.widthArgument;
    }

    // The country statistics' three indexes: the words of an entry's texts and title; its
    // dates, each year alone, with the entry's month and the month alone; its countries.
    {
        const std::vector<std::string>& headings = pxrHeadings();
        std::vector<vqindex::Document> words, dates, countries;
        for (size_t n = 0; n < headings.size(); ++n) {
            std::vector<std::string> items;
            std::string item;
            for (char c : headings[n] + "\t") {
                if (c == '\t') {
                    items.push_back(item);
                    item.clear();
                } else {
                    item += c;
                }
            }
            items.resize(8);
            std::string years = items[2], dateWords;
            std::replace(years.begin(), years.end(), ',', ' ');
            for (size_t at = 0; at < years.size();) {
                const size_t end = std::min(years.find(' ', at), years.size());
                const std::string year = years.substr(at, end - at);
                if (!year.empty())
                    dateWords += year + " " + year + items[3] + " ";
                at = end + 1;
            }
            dateWords += items[3];
            std::string countryWords = items[1];
            std::replace(countryWords.begin(), countryWords.end(), ',', ' ');
            const auto number = int32_t(n);
            words.push_back({number, {{1, items[4] + " " + items[5] + " " + items[6] + " " + items[7]}}});
            dates.push_back({number, {{1, dateWords}}});
            countries.push_back({number, {{1, countryWords}}});
        }
        for (const auto& [id, docs] :
             {std::pair{"pxrmots", &words}, std::pair{"pxrdate", &dates}, std::pair{"pxrpays", &countries}}) {
            vqindex::BaseLayout layout;
            layout.positions = false;
            layout.documentCount = uint32_t(headings.size());
            vqindex::BaseInfo info;
            if (!(error = vqindex::writeIndexBase(outDir + "/index/" + id + ".abp",
                                                  vqindex::invert(*docs, 0, keys.bytes), layout, &info))
                     .empty())
                return error;
            widths[id] = info.widthArgument;
        }
    }

    // Resources: key table, stop words, thesaurus, compiled filter of the article texts.
    std::string text;
    if (!readFile(sourceDir + "/res/cles.tab", &text) ||
        !vqindex::writeFileAtomically(outDir + "/res/cles.flt", text))
        return "cannot copy the key table";
    // The substitute texts the reader draws after the texts they key.
    if (!readFile(sourceDir + "/res/substituts.txt", &text) ||
        !vqindex::writeFileAtomically(outDir + "/res/substituts.txt", text))
        return "cannot copy the substitute texts";
    if (!readFile(sourceDir + "/res/vides.txt", &text))
        return "cannot read the stop words";
    if (!(error = vqindex::writeStopWords(outDir + "/res/vides.stp", listLines(text))).empty())
        return error;
    if (!readFile(sourceDir + "/res/thesaurus.txt", &text))
        return "cannot read the thesaurus";
    std::vector<vqindex::ThesaurusEntry> entries;
    static const std::map<std::string, int> kRelations = {
        {"TS", 1}, {"TG", 2}, {"SYN", 3}, {"UT", 4}, {"TA", 5}};
    for (const std::string& line : listLines(text)) {
        std::vector<std::string> p = split(line, '|');
        if (p.size() != 3 || !kRelations.count(p[1]))
            return "bad thesaurus line: " + line;
        entries.push_back({keys.translated(p[0]), kRelations.at(p[1]), split(p[2], ',')});
    }
    if (!(error = writeThesaurusBase(outDir + "/res/thesaurus", entries, &widths["thes"])).empty() ||
        !(error = writeThesaurusBase(outDir + "/res/formes", inflections, &widths["formes"])).empty())
        return error;
    if (!readFile(sourceDir + "/res/texte.txt", &text))
        return "cannot read the text filter";
    vqindex::FilterImage filter;
    for (int b = 0; b < 256; ++b)
        filter.single[size_t(b)] = int16_t(b);
    for (const std::string& line : listLines(text)) {
        std::vector<std::string> p = split(line, ' ');
        long from = p.size() == 2 ? std::strtol(p[0].c_str(), nullptr, 0) : -1;
        if (from < 0 || from > 255)
            return "bad filter line: " + line;
        filter.single[size_t(from)] = int16_t(std::strtol(p[1].c_str(), nullptr, 0));
    }
    if (!vqindex::writeFileAtomically(outDir + "/res/texte.rck", vqindex::compiledFilterBytes(filter)))
        return "cannot write the compiled filter";

    // Styles as they are; the description with the width counts of the indexes just
    // built, and its coded twin.
    if (!readFile(sourceDir + "/vqstyles.xml", &text) ||
        !vqindex::writeFileAtomically(outDir + "/vqstyles.xml", text))
        return "cannot copy the styles";
    if (!readFile(sourceDir + "/vastoria.sgm", &text))
        return "cannot read the description";
    text = withDataSets(text, dataSets);
    text = replaceAll(text, "@DOCS@", std::to_string(articles.size()));
    for (const auto& [name, count] : fills)
        text = replaceAll(text, "@" + name + "@", std::to_string(count));
    for (const auto& [file, method] : compressed)
        text = replaceAll(text, ">" + file + "</db>",
                          std::string(" compression=\"") + (method == 1 ? "TEXT" : "SON") + "\">" + file +
                              "</db>");
    text = replaceAll(text, "@THES@", std::to_string(widths["thes"]));
    text = replaceAll(text, "@FORMES@", std::to_string(widths["formes"]));
    text = replaceAll(text, "@TITRESABP@", std::to_string(widths["titresabp"]));
    text = replaceAll(text, "@PHONEM@", std::to_string(widths["phonem"]));
    text = replaceAll(text, "@MEDIAS@", std::to_string(widths["medias"]));
    for (const char* id : {"pxrmots", "pxrdate", "pxrpays"}) {
        std::string upper = id;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        text = replaceAll(text, "@" + upper + "@", std::to_string(widths[id]));
    }
    for (const IndexSpec& ix : indexes) {
        std::string id = ix.id;
        for (char& c : id)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        text = replaceAll(text, "@" + id + "@", std::to_string(widths[ix.id]));
    }
    std::string coded = text;
    const unsigned char* table = JQ_GetDescTranslationTable();
    for (char& c : coded)
        c = char(table[static_cast<unsigned char>(c)]);
    if (!vqindex::writeFileAtomically(outDir + "/vastoria.gen", coded) ||
        !vqindex::writeFileAtomically(outDir + "/vastoria.sgm", text))
        return "cannot write the description";
    if (!(error = writeDictionary(sourceDir, outDir)).empty())
        return error;
    return writeInstallation(sourceDir, outDir, text, dataSets.discPaths, dataSets.discBases);
}

namespace {

bool isWordByte(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0xC0;
}

// The words of five letters or more of a text (the shorter ones are mostly stop words).
std::set<std::string> longWords(const std::string& text)
{
    std::set<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (isWordByte(c)) {
            word += c;
            continue;
        }
        if (word.size() >= 5)
            words.insert(word);
        word.clear();
    }
    return words;
}

// A generated article's title: the first three words of its text.
std::string corpusTitle(const std::string& text)
{
    size_t cut = 0;
    for (int w = 0; w < 3 && cut != std::string::npos; ++w)
        cut = text.find(' ', cut + 1);
    return text.substr(0, std::min(cut, text.find('.')));
}

// The illustrations of one article in kArticlesPerIllustration. A caption is the article's
// title and the first place in its text of the word most articles hold (of the words of five
// letters or more, the greatest in byte order among equals) with its neighbours in its
// sentence, so that a search of the base's commonest word lists pictures among its articles.
std::string writeIllustrationList(const std::string& path, const std::vector<vqindex::Document>& docs)
{
    std::unordered_map<std::string, int32_t> holding;
    for (const auto& d : docs)
        for (const std::string& w : longWords(d.fields.front().text))
            ++holding[w];
    std::string common;
    int32_t most = 0;
    for (const auto& [w, n] : holding)
        if (n > most || (n == most && w > common))
            common = w, most = n;
    holding.clear();
    std::string lines = "; num\xE9ro|article|l\xE9gende (illustrations du corpus g\xE9n\xE9r\xE9)\r\n";
    int32_t count = 0;
    std::vector<std::string> words;
    std::vector<size_t> sentenceOf;
    for (const auto& d : docs) {
        const int32_t number = d.number + 1;
        if (number % kArticlesPerIllustration != 0)
            continue;
        const std::string& text = d.fields.front().text;
        words.clear();
        sentenceOf.clear();
        size_t sentence = 0;
        std::string word;
        for (char c : text + ".") {
            if (c != ' ' && c != '.' && c != '\n' && c != '\r' && c != '|') {
                word += c;
                continue;
            }
            if (!word.empty()) {
                words.push_back(word);
                sentenceOf.push_back(sentence);
            }
            word.clear();
            sentence += c == '.' ? 1 : 0;
        }
        const auto at = std::find(words.begin(), words.end(), common);
        const size_t middle = at == words.end() ? 0 : size_t(at - words.begin());
        std::string caption = words.empty() ? "" : words[middle];
        if (middle > 0 && sentenceOf[middle - 1] == sentenceOf[middle])
            caption = words[middle - 1] + " " + caption;
        if (middle + 1 < words.size() && sentenceOf[middle + 1] == sentenceOf[middle])
            caption += " " + words[middle + 1];
        lines += std::to_string(++count) + "|" + std::to_string(number) + "|" + corpusTitle(text) + " : " +
                 caption + "\r\n";
    }
    if (!vqindex::writeFileAtomically(path, lines))
        return "cannot write " + path;
    return "";
}

} // namespace

std::string writeCorpusSources(const std::string& sourceDir, const std::string& outDir,
                               const std::vector<vqindex::Document>& docs)
{
    std::error_code ec;
    fs::create_directories(outDir + "/articles", ec);
    fs::create_directories(outDir + "/res", ec);
    for (const char* f :
         {"/vastoria.sgm", "/vqstyles.xml", "/res/cles.tab", "/res/vides.txt", "/res/substituts.txt",
          "/res/thesaurus.txt", "/res/texte.txt", "/images.lst", "/installation.lst", "/dictionnaire.txt"})
        if (!ec)
            fs::copy_file(sourceDir + f, outDir + f, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return "cannot copy the sample's description and resources into " + outDir;
    static const char* themes[] = {"histoire", "g\xE9ographie", "sciences", "arts", "biographies"};
    std::string lines = "; num\xE9ro|th\xE8me|date|lieu|titre (corpus g\xE9n\xE9r\xE9)\r\n";
    for (const auto& d : docs) {
        if (d.fields.empty())
            return "a document without text";
        const std::string& text = d.fields.front().text;
        // The title is the first three words of the text, the place its last word.
        const std::string title = corpusTitle(text);
        size_t end = text.find_last_not_of(". \n"), start = text.find_last_of(' ', end);
        std::string place =
            end == std::string::npos ? "" : text.substr(start + 1, end - start); // npos + 1 is 0
        const int32_t number = d.number + 1;
        // One article in four is dated, as in an encyclopedia: a dated article's place in
        // the chronology is the extent of a field, so the chronology's data grow with the
        // square of the dated articles.
        const std::string date = number % 4 == 0 ? std::to_string(1000 + number % 1000) : "";
        lines += std::to_string(number) + "|" + themes[number % 5] + "|" + date + "|" + place + "|" + title +
                 "\r\n";
        std::string markup = "/C" + title + "/A\r\n";
        for (char c : text)
            markup += c == '\n' ? std::string("\r\n") : std::string(1, c);
        markup += "\r\n";
        char name[32];
        std::snprintf(name, sizeof name, "/articles/%04d.txt", int(number));
        if (!vqindex::writeFileAtomically(outDir + name, markup))
            return "cannot write " + outDir + name;
    }
    if (!vqindex::writeFileAtomically(outDir + "/articles.lst", lines))
        return "cannot write " + outDir + "/articles.lst";
    return writeIllustrationList(outDir + "/" + kIllustrationList, docs);
}

} // namespace samplebase
