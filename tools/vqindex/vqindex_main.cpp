// vqindex: builds an index base from a plain document file.
//
//   vqindex [--levels N] [--docs COUNT] input output     full-text base
//   vqindex --values input output                        key base (lines "key<TAB>value")
//
// A document file holds "#<number>" lines that start documents and "<field>:<text>"
// lines that add text to a field of the current document.
#include "tools/vqindex/corpusindex.h"
#include "tools/vqindex/indexwriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    int levels = 1;
    bool values = false;
    uint32_t docCount = 0;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
        if (!std::strcmp(argv[i], "--values"))
            values = true;
        else if (!std::strcmp(argv[i], "--levels") && i + 1 < argc)
            levels = std::atoi(argv[++i]) & 15;
        else if (!std::strcmp(argv[i], "--docs") && i + 1 < argc)
            docCount = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else
            break;
    }
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: vqindex [--levels N] [--docs COUNT] [--values] input output\n");
        return 2;
    }
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "vqindex: cannot read %s\n", argv[i]);
        return 1;
    }
    std::string line, error;
    if (values) {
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
        uint32_t top = 0;
        for (auto& d : docs)
            top = std::max(top, uint32_t(d.number) + 1);
        vqindex::BaseLayout layout;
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
