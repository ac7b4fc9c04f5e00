// vqindex: builds an index base from a plain document file.
//
//   vqindex [--levels N] [--docs COUNT] input output     full-text base
//   vqindex --values input output                        key base (lines "key<TAB>value")
//   vqindex --catalog input output                       catalogue of the documents of input
//   vqindex --filter input output                        compiled filter (lines "byte entry"
//                                                        or "lead trail entry")
//
// A document file holds "#<number>" lines that start documents and "<field>:<text>"
// lines that add text to a field of the current document.
#include "tools/vqindex/corpusindex.h"
#include "tools/vqindex/filterwriter.h"
#include "tools/vqindex/indexwriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

// Reads the options, then takes one of four branches, each of which turns the input file into one
// output file. The branches share the input stream, the line buffer and an error string that stays
// empty on success, so failures after the input is opened are reported in one place at the end. If
// several mode options are given, catalogue wins over filter and filter over values; with none,
// the full-text base is built. The exit status is 0 on success, 2 for wrong usage and 1 for other
// reported failures.
int main(int argc, char** argv)
{
    int levels = 1;
    bool values = false, catalog = false, filter = false;
    uint32_t docCount = 0;
    int i = 1;
    // Stops at the first argument that does not start with two dashes. An unknown option, or one
    // lacking its value, also breaks out and stays uncounted, so the argument count below normally
    // rejects it.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        if (!std::strcmp(argv[i], "--values"))
            values = true;
        else if (!std::strcmp(argv[i], "--catalog"))
            catalog = true;
        else if (!std::strcmp(argv[i], "--filter"))
            filter = true;
        else if (!std::strcmp(argv[i], "--levels") && i + 1 < argc)
            levels = std::atoi(argv[++i]) & 15;
        else if (!std::strcmp(argv[i], "--docs") && i + 1 < argc)
            docCount = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else
            break;
    }
    if (argc - i != 2) {
        std::fprintf(
            stderr,
            "usage: vqindex [--levels N] [--docs COUNT] [--values | --catalog | --filter] input output\n");
        return 2;
    }
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vqindex: cannot read %s\n", argv[i]);
        return 1;
    }
    std::string line, error;
    if (catalog) {
        // Each "#" line starts a document that runs to the next one or the end of the file.
        std::vector<int32_t> starts;
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Moves from line start to line start, so a "#" inside a line does not begin a document. A
        // last line without a newline ends the walk by jumping to the file size.
        for (size_t at = 0; at < all.size();
             at = all.find('\n', at) == std::string::npos ? all.size() : all.find('\n', at) + 1)
            if (all[at] == '#')
                starts.push_back(int32_t(at));
        std::vector<int32_t> lengths;
        // A document's length includes its "#" line. With starts 0 and 12 in a file of 30 bytes,
        // the lengths are 12 and 18.
        for (size_t k = 0; k < starts.size(); ++k)
            lengths.push_back((k + 1 < starts.size() ? starts[k + 1] : int32_t(all.size())) - starts[k]);
        std::string bytes = vqindex::catalogueBytes(lengths, 20, 20, 30, starts.empty() ? 0 : starts[0]);
        // An empty result is taken as failure, so nothing is written then.
        if (bytes.empty())
            error = "a document does not fit the catalogue";
        else if (!vqindex::writeFileAtomically(argv[i + 1], bytes))
            error = std::string("cannot write ") + argv[i + 1];
    } else if (filter) {
        vqindex::FilterImage image;
        // Each byte first maps to itself, so the input need list only the exceptions.
        for (int b = 0; b < 256; ++b)
            image.single[size_t(b)] = int16_t(b);
        while (std::getline(in, line)) {
            long v[3];
            int n = 0;
            // Reads up to three numbers; base 0 accepts decimal, 0x hexadecimal and octal with a
            // leading 0. Parsing stops at the first thing that is no number, so "0x41 66 note"
            // gives two values and the rest is ignored.
            for (const char* p = line.c_str(); n < 3;) {
                char* end;
                v[n] = std::strtol(p, &end, 0);
                if (end == p)
                    break;
                ++n;
                p = end;
            }
            if (n == 2 && v[0] >= 0 && v[0] < 256)
                image.single[size_t(v[0])] = int16_t(v[1]);
            else if (n == 3 && v[0] > 0 && v[0] < 256 && v[1] >= 0 && v[1] < 256) {
                // The test must come before the indexing, which would itself create the row. A new
                // row starts at -1, so trail bytes that no line lists keep that value.
                if (!image.leads.count(int(v[0])))
                    image.leads[int(v[0])].fill(-1);
                image.leads[int(v[0])][size_t(v[1])] = int16_t(v[2]);
            }
        }
        if (!vqindex::writeFileAtomically(argv[i + 1], vqindex::compiledFilterBytes(image)))
            error = std::string("cannot write ") + argv[i + 1];
    } else if (values) {
        // The map gives the base writer what it demands, distinct keys in ascending byte order,
        // whatever the order of the input. When a key is repeated, its last line wins.
        std::map<std::string, int32_t> map;
        while (std::getline(in, line)) {
            auto tab = line.find('\t');
            if (tab == std::string::npos || tab == 0)
                continue;
            map[line.substr(0, tab)] = int32_t(std::strtol(line.c_str() + tab + 1, nullptr, 10));
        }
        std::vector<vqindex::KeyRecord> keys;
        for (auto& [k, v] : map) {
            vqindex::KeyRecord r;
            r.key = k;
            r.value = v;
            keys.push_back(r);
        }
        vqindex::BaseLayout layout;
        layout.streams = layout.positions = false;
        error = vqindex::writeIndexBase(argv[i + 1], keys, layout);
    } else {
        std::vector<vqindex::Document> docs;
        while (std::getline(in, line)) {
            // Drops the carriage return of CRLF files, which would otherwise end up in the field
            // text.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty() && line[0] == '#') {
                docs.push_back({int32_t(std::strtol(line.c_str() + 1, nullptr, 10)), {}});
                continue;
            }
            auto colon = line.find(':');
            if (docs.empty() || colon == std::string::npos)
                continue;
            int field = std::atoi(line.substr(0, colon).c_str());
            auto& fields = docs.back().fields;
            if (fields.empty() || fields.back().number != field)
                fields.push_back({field, ""});
            else
                fields.back().text += '\n';
            fields.back().text += line.substr(colon + 1);
        }
        // Document numbers may start at 0, so the count is the highest number plus one: documents
        // 0 and 4 give 5. A nonzero --docs value replaces it.
        uint32_t top = 0;
        for (auto& d : docs)
            top = std::max(top, uint32_t(d.number) + 1);
        vqindex::BaseLayout layout;
        // Level 0 builds a base without positions. Only the low four bits of --levels are kept, so
        // 16 has the same effect as 0.
        layout.positions = levels != 0;
        layout.documentCount = docCount ? docCount : top;
        vqindex::BaseInfo info;
        error = vqindex::writeIndexBase(argv[i + 1], vqindex::invert(docs, uint8_t(levels)), layout, &info);
        if (error.empty())
            std::printf("%d pages, %d leaves, document width argument %u\n", info.pages, info.leaves,
                        info.widthArgument);
    }
    if (!error.empty()) {
        std::fprintf(stderr, "vqindex: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
