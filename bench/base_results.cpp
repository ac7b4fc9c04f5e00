// What a person reads of a built base, written out line by line so that two builds of the
// same sources can be compared with diff: the reader is started on the base and asked,
// through the objects its panes use, for the documents of searches (the simple form; the
// advanced form's words as typed and with their inflected forms, each word, its other form,
// a prefix, a phrase) and for the articles' texts and titles.
//   vq_base_results <base folder> [words=400] [base id, or id:request: only its forms or that
//   request, and no articles]
// The words are the base's index keys, taken evenly over their order, with their other
// forms (a plural in S, a singular without it) whether the texts hold them or not, and, in
// the advanced form, pairs of them within a proximity.
#include "app/data/records/udataman.h"
#include "bench/sample_reader.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/description/mapping_query.h"
#include "document/docbase/jqdocbase.h"
#include "search/engine/abpcore.h"
#include "support/isolated_home.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The keys of the texts' index, every step-th of them, in plain capitals.
std::vector<std::string> sampledKeys(const std::string& index, size_t wanted)
{
    std::vector<std::string> all;
    AbpBase base{};
    if (AbpOpen(vqtest::windowsPath(index).c_str(), &base, 0, 0) != 0)
        return all;
    AbpEntry e{};
    if (AbpFirstLeaf(&base) == 0)
        while (AbpNext(&base, &e, 0) == 0)
            all.push_back(e.key);
    AbpClose(&base);
    std::vector<std::string> out;
    const size_t step = std::max<size_t>(1, all.size() / std::max<size_t>(1, wanted));
    for (size_t i = 0; i < all.size(); i += step)
        if (all[i].size() >= 3 &&
            std::all_of(all[i].begin(), all[i].end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            out.push_back(all[i]);
    return out;
}

// The documents a query found, by rank, as one line.
std::string documentsOf(JQ_QueryRef* q)
{
    std::string line;
    const int32_t total = JQ_GetQueryTotal(q);
    line += std::to_string(total) + ":";
    for (int32_t rank = 1; rank <= total; ++rank) {
        uint32_t ref = 0;
        int32_t asked = rank;
        if (JQ_GetDocumentAt(q, &ref, &asked) != 0) {
            line += " failed";
            break;
        }
        line += " " + std::to_string(ref & 0xFFFFFF);
    }
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vq_base_results <base folder> [words]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const size_t wanted = argc > 2 ? size_t(std::strtoul(argv[2], nullptr, 10)) : 400;
    const std::string only = argc > 3 ? argv[3] : "";
    const std::vector<std::string> keys = sampledKeys(folder + "/index/texte.abp", wanted);
    if (keys.empty()) {
        std::fprintf(stderr, "vq_base_results: no keys in %s/index/texte.abp\n", folder.c_str());
        return 1;
    }
    vqbench::SampleReader reader(folder);
    if (!reader.started || !gDocBase || !gDataManager) {
        std::fprintf(stderr, "vq_base_results: the reader did not start on %s\n", folder.c_str());
        return 1;
    }
    // Each key, its other forms and a prefix of it.
    std::vector<std::string> words;
    for (const std::string& k : keys) {
        words.push_back(k);
        words.push_back(k + "S");
        if (k.back() == 'S' || k.back() == 'X')
            words.push_back(k.substr(0, k.size() - 1));
        words.push_back(k.substr(0, std::max<size_t>(3, k.size() - 2)) + "*");
        words.push_back(k.substr(0, k.size() - 1) + "?");
        words.push_back(k + "S*");
        words.push_back(k.substr(0, 3) + "*" + k.substr(k.size() - 2));
    }
    for (size_t i = 0; i + 1 < keys.size(); i += 7)
        words.push_back(keys[i] + " " + keys[i + 1]);
    // The advanced search's proximities of two keys, in words (within one sentence, a few
    // sentences, a paragraph's reach) and in paragraphs: they read the words' places.
    std::vector<std::string> near;
    for (size_t i = 0; i + 1 < keys.size(); i += 7)
        for (const char* proximity : {"P/3", "P/600", "P/9999", "PARA/1"})
            near.push_back(keys[i] + " " + proximity + " " + keys[i + 1]);
    int failures = 0;
    // The simple and the illustrated forms; the advanced search's first field (the words as
    // typed) and its thirteenth (with their inflected forms).
    const struct
    {
        const char* base;
        const char* form;
        int16_t request;
    } asked[] = {
        {"VQ", "SIMPLE", 1}, {"VQ", "AVANCEE", 1}, {"EXPERT", "SEARCH", 1}, {"EXPERT", "SEARCH", 13}};
    for (const auto& a : asked) {
        if (!only.empty() && only != a.base && only != std::string(a.base) + ":" + std::to_string(a.request))
            continue;
        JQ_BaseRef* opened = nullptr;
        JQ_QueryRef* q = nullptr;
        if (JQ_OpenBase(gDocBase->fCommon, a.base, &opened) != 0 ||
            JQ_OpenQuery(opened, a.form, &q, nullptr) != 0) {
            std::printf("%s %s %d: does not open\n", a.base, a.form, a.request);
            ++failures;
            continue;
        }
        std::vector<std::string> typed = words;
        if (std::string(a.base) == "EXPERT")
            typed.insert(typed.end(), near.begin(), near.end());
        for (const std::string& w : typed) {
            const int32_t set = JQ_SetRequest(q, a.request, 0, 0, w.c_str(), 0);
            const int32_t ran = set ? set : JQ_RunQuery(q, 0, nullptr, 1);
            std::printf("%s %s %d [%s] %s\n", a.base, a.form, a.request, w.c_str(),
                        ran ? ("code " + std::to_string(ran)).c_str() : documentsOf(q).c_str());
            JQ_SetRequest(q, a.request, 0, 0, "", 0);
        }
        JQ_CloseQuery(&q);
        JQ_CloseBase(opened);
    }
    // The articles' texts and titles, as the article pane and the lists read them.
    if (only.empty()) {
        std::unique_ptr<JQAccessor> texts(gDocBase->makeAccessor("TEXT:DOC,VQ:ART", nullptr));
        std::unique_ptr<JQAccessor> titles(gDocBase->makeAccessor("TEXT:TITLE", nullptr));
        if (!texts || !titles) {
            std::printf("accessors do not open\n");
            ++failures;
        } else {
            const int32_t count = titles->getDocCount(0);
            for (int32_t n = 0; n < count; ++n) {
                AString text, title;
                texts->getDocField(text, 0, n, 0);
                titles->getDocField(title, 0, n, 0);
                std::printf("article %d %zu %zx [%s]\n", n, size_t(text.length()),
                            std::hash<std::string>{}(std::string(text.text(), text.length())),
                            std::string(title.text(), title.length()).c_str());
            }
        }
        // The advanced search's headings, every document of its base, and the figures'
        // titles and legends, as the lists and the media window read them.
        JQ_BaseRef* expert = nullptr;
        const bool opened = JQ_OpenBase(gDocBase->fCommon, "EXPERT", &expert) == 0 && expert->supports;
        const int32_t documents = opened ? expert->supports[0].end - expert->supports[0].firstdoc : 0;
        if (opened)
            JQ_CloseBase(expert);
        std::unique_ptr<JQAccessor> headings(gDocBase->makeAccessor("EXPERT:HDG", nullptr));
        std::unique_ptr<JQAccessor> figures(gDocBase->makeAccessor("FIG:TITLE,FIG:LEG", nullptr));
        if (!opened || !headings || !figures) {
            std::printf("the headings do not open\n");
            ++failures;
        } else {
            std::printf("expert documents %d\n", documents);
            for (int32_t n = 0; n < documents; ++n) {
                AString heading;
                headings->getDocField(heading, 0, n, 0);
                std::printf("expert %d [%s]\n", n, std::string(heading.text(), heading.length()).c_str());
            }
            for (int32_t n = 0; n < figures->getDocCount(0); ++n) {
                AString title, legend;
                figures->getDocField(title, 0, n, 0);
                figures->getDocField(legend, 1, n, 0);
                std::printf("figure %d [%s] [%s]\n", n, std::string(title.text(), title.length()).c_str(),
                            std::string(legend.text(), legend.length()).c_str());
            }
        }
    }
    // The fields a document's line, its authors and a theme's list read, one by one and many
    // at once, as the lists read them.
    if (only.empty())
        for (const char* field :
             {"GLB:AUT", "GLB:HDGTHM", "HDFILES:ICONTYPE", "HDFILES:INFOBASE", "LINKS:HDG"}) {
            std::unique_ptr<JQAccessor> set(gDocBase->makeAccessor(field, nullptr));
            if (!set) {
                std::printf("%s does not open\n", field);
                ++failures;
                continue;
            }
            const int32_t count = set->getDocCount(0);
            std::vector<int32_t> documents(size_t(std::max(count, 0))), ends(documents.size());
            for (int32_t n = 0; n < count; ++n)
                documents[size_t(n)] = n;
            std::string together;
            set->getDocFieldsOf(0, documents.data(), count, together, ends.data());
            for (int32_t n = 0, from = 0; n < count; from = ends[size_t(n++)]) {
                AString one;
                set->getDocField(one, 0, n, 0);
                const std::string text(one.text(), one.length());
                std::printf("%s %d [%s]%s\n", field, n, text.c_str(),
                            together.compare(size_t(from), size_t(ends[size_t(n)] - from), text) == 0
                                ? ""
                                : " read together otherwise");
            }
        }
    return failures ? 1 : 0;
}
