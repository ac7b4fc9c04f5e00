// Thesauri: the first bytes are the ".dct" term file, the rest the index base of its keys.
// Headwords of the term file and a few others are looked up under every relation and
// their terms read to the end, twice over, with the same answers each time.
#include "fuzz_support.h"

#include "search/engine/thes.h"

#include <algorithm>
#include <string>
#include <vector>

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
    return 0;
}
