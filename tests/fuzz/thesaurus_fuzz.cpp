// Thesauri: the first bytes are the ".dct" term file, the rest the index base of its keys.
// Headwords of the term file and a few others are looked up under every relation and
// their terms read to the end, twice over, with the same answers each time. A thesaurus
// the index writer makes of entries the input gives (headwords, relations and terms)
// reads back: each headword is found, and each relation gives its terms as written.
#include "fuzz_support.h"

#include "search/engine/thes.h"
#include "tools/vqindex/indexwriter.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The key width the term files of the harness are read with, as they were written.
constexpr int32_t kHarnessKeyWidth = 1 << 16;

void checkWrittenThesaurus(const uint8_t* data, size_t size)
{
    vqfuzz::Bytes in(data, size);
    auto word = [&in] {
        std::string w(1 + in.u8() % 12, 'a');
        for (char& c : w)
            c = static_cast<char>('a' + in.u8() % 26);
        return w;
    };
    std::vector<vqindex::ThesaurusEntry> entries;
    std::map<std::pair<std::string, int>, std::vector<std::string>> want;
    for (int i = 0, count = in.u8() % 8; i < count; ++i) {
        vqindex::ThesaurusEntry e{word(), 1 + in.u8() % 5, {}};
        for (int j = 0, terms = in.u8() % 4; j < terms; ++j)
            e.terms.push_back(word());
        auto& terms = want[{e.headword, e.relation}];
        terms.insert(terms.end(), e.terms.begin(), e.terms.end());
        entries.push_back(std::move(e));
    }
    const std::string path = vqfuzz::scratchFolder() + "/written";
    vqindex::BaseInfo info;
    if (!vqindex::writeThesaurus(path, entries, &info).empty())
        __builtin_trap(); // the writer refused sound entries
    ThesaurusSetKeyWidth(static_cast<int32_t>(info.widthArgument));
    Thesaurus t{};
    ThesaurusInit(&t, vqfuzz::windowsPathOf(path).c_str(), "");
    if (ThesaurusOpen(&t, 1) != 0)
        __builtin_trap();
    char out[140];
    for (const auto& [key, terms] : want) {
        if (ThesaurusFirst(&t, 255, key.first.c_str(), out, 1) != 0 || key.first != out)
            __builtin_trap(); // a headword written is not found
        if (terms.empty())
            continue;
        if (ThesaurusFirst(&t, static_cast<uint8_t>(key.second), key.first.c_str(), out, 1) != 0)
            __builtin_trap();
        std::vector<std::string> got{out};
        while (got.size() <= terms.size() && ThesaurusNext(&t, out) == 0)
            got.emplace_back(out);
        if (got != terms)
            __builtin_trap(); // a relation gives other terms than those written
    }
    ThesaurusClose(&t);
    ThesaurusSetKeyWidth(kHarnessKeyWidth);
}

} // namespace

VQ_FUZZ_HARNESS(thesaurus)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 65536)
        return 0;
    vqfuzz::Bytes in(data, size);
    size_t dctSize = in.u16();
    if (dctSize > in.restSize())
        dctSize = in.restSize();
    std::string terms(reinterpret_cast<const char*>(in.rest()), dctSize);
    vqfuzz::writeScratchFile("thes.dct", in.rest(), dctSize);
    std::string base = vqfuzz::writeScratchFile("thes", in.rest() + dctSize, in.restSize() - dctSize);
    std::vector<std::string> words{"arbre", "", "zz"};
    for (size_t at = 0; at < terms.size() && words.size() < 8;) {
        size_t end = terms.find('\n', at);
        if (end == std::string::npos)
            end = terms.size();
        words.push_back(terms.substr(at, std::min<size_t>(end - at, 100)));
        at = end + 1;
    }
    // Opened again, the thesaurus gives the same terms in the same order: nothing of one
    // walk or one opening leaks into the next.
    std::vector<std::string> walks[2];
    bool opened[2] = {false, false};
    for (int pass = 0; pass < 2; ++pass)
        vqfuzz::guarded([&] {
            Thesaurus t{};
            ThesaurusInit(&t, base.c_str(), "");
            if (ThesaurusOpen(&t, 1) != 0)
                return;
            opened[pass] = true;
            char out[140];
            for (const std::string& word : words)
                for (uint8_t relation = 0; relation <= 6; ++relation) {
                    const int32_t first = ThesaurusFirst(&t, relation, word.c_str(), out, 1);
                    walks[pass].push_back(std::to_string(first));
                    if (first == 0) {
                        walks[pass].emplace_back(out);
                        for (int steps = 0; steps < 2000 && ThesaurusNext(&t, out) == 0; ++steps)
                            walks[pass].emplace_back(out);
                    }
                }
            ThesaurusClose(&t);
        });
    if (opened[0] != opened[1] || walks[0] != walks[1])
        __builtin_trap(); // opened again, another answer
    checkWrittenThesaurus(data, size);
    return 0;
}
