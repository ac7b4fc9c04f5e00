// The relevance of result-list entries: the description's four field labels and its
// relevance filter (a filter source, compiled as the base's filter files are), the words
// typed and the entries the index gives. Whatever they hold, every entry gets a class from
// 1 to 7, and a ranker that has moved on to its table of bytes ranks each entry as a fresh
// ranker of its own does (an entry holding a NUL as its text before it).
//
// Input: a byte (bit 0: a relevance filter, bit 1: the base's filter spells its text
// through it too, bit 2: a byte 1 of an entry stands for a NUL), the filter source's size
// (two bytes) and the source, then NUL-separated texts: the labels RM, PC, RG and IT, the
// query, and the entries.
#include "fuzz_support.h"

#include "base/text/textfilter.h"
#include "search/filters/rkfilter.h"
#include "search/filters/xkfilter.h"
#include "search/results/relevance.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> gLabels(4);
const ATextFilter* gBaseFilter = nullptr;

void inputLabels(AString labels[4])
{
    for (int i = 0; i < 4; ++i)
        labels[i] = gLabels[static_cast<size_t>(i)].c_str();
}

void filterInPlace(const ATextFilter* filter, std::string& text)
{
    filter->filterInPlace(text);
}

// As the document base's filter: a copy, so a byte may be spelt as two.
void baseFilter(std::string& text)
{
    if (!gBaseFilter)
        return;
    AString out;
    gBaseFilter->filterText(out, text.c_str(), -1);
    text.assign(out.text(), out.length());
}

// As the application's rule: the relevance filter goes byte by byte unless it has leads.
bool bytewise(const ATextFilter* filter)
{
    const CharFilter* compiled = filter ? filter->compiledFilter() : nullptr;
    return !compiled || compiled->lastLead < compiled->firstLead;
}

void quiet(const char*, int32_t length, int32_t code)
{
    vqfuzz::gSink += length + code;
}

void checkClass(int32_t rank)
{
    if (rank < 1 || rank > 7)
        __builtin_trap();
}

} // namespace

VQ_FUZZ_HARNESS(relevance)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 16384)
        return 0;
    vqfuzz::Bytes in(data, size);
    const uint8_t flags = in.u8();
    const size_t sourceSize = std::min<size_t>(in.u16(), in.restSize());
    const std::string source(reinterpret_cast<const char*>(in.rest()), sourceSize);
    in.skip(sourceSize);
    std::vector<std::string> texts = vqfuzz::splitAtNul(in.rest(), in.restSize(), 0);
    texts.resize(std::max<size_t>(texts.size(), 6));
    for (size_t i = 0; i < 4; ++i)
        gLabels[i] = texts[i];
    const std::string& query = texts[4];
    std::vector<std::string> entries(texts.begin() + 5, texts.end());
    // A stored text ends at its first NUL: with bit 2, a byte 1 of an entry is one.
    if (flags & 4)
        for (std::string& entry : entries)
            std::replace(entry.begin(), entry.end(), '\x01', '\0');

    CharFilter* compiled = nullptr;
    if (flags & 1) {
        JQF_FileSpec spec{};
        if (!vqfuzz::fileSpecOf(vqfuzz::writeScratchFile("relevance.flt",
                                                         reinterpret_cast<const uint8_t*>(source.data()),
                                                         source.size()),
                                &spec))
            return 0;
        vqfuzz::guarded([&] { compiled = CompileFilter(&spec); });
        JQF_FreeFileSpec(&spec);
        if (!compiled)
            return 0;
        compiled->warn = quiet;
    }
    const ATextFilter filter(compiled);
    if (compiled)
        releaseFilter(compiled);
    gRelevanceLabels = inputLabels;
    gRelevanceFilterInPlace = filterInPlace;
    gRelevanceFiltersBytewise = bytewise;
    gBaseFilter = compiled && (flags & 2) ? &filter : nullptr;
    gRelevanceBaseFilter = baseFilter;
    const ATextFilter* relevanceFilter = compiled ? &filter : nullptr;

    vqfuzz::guarded([&] {
        const AEntryRanker ranker(query.c_str(), relevanceFilter);
        // Past the entries it filters one by one, the ranker ranks through its table.
        const size_t rounds =
            entries.empty() ? 0 : 2 * AEntryRanker::kEntriesBeforeTable / entries.size() + 1;
        for (size_t round = 0; round < rounds; ++round)
            for (const std::string& entry : entries) {
                const int32_t rank = ranker.rank(std::string_view(entry));
                checkClass(rank);
                if (round == 0 || round + 1 == rounds) {
                    const int32_t fresh =
                        rankEntryMatch(query.c_str(), AString(entry.c_str()), relevanceFilter);
                    if (rank != fresh)
                        __builtin_trap();
                }
            }
    });
    gBaseFilter = nullptr;
    return 0;
}
