// Search requests as the reader types them into a search form, run by a search session
// over a small word base and a base of date keys made by the index builder: the first
// bytes choose the criteria's options (default operator and proximity, shortest word, a
// date criterion, words widened through a thesaurus, the operator and parentheses between
// criteria), the rest, cut at each
// NUL, is the criteria's texts and the order of their combination. Whatever was typed,
// the request is evaluated or refused, every document read lies in the base, and the
// session's work folder is left empty when it closes.
#include "fuzz_support.h"

#include "search/engine/engine.h"
#include "search/engine/mirapi.h"
#include "search/queries/addquest.h"
#include "tools/vqindex/corpusindex.h"
#include "tools/vqindex/indexwriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kSearchDocs = 48;
constexpr uint8_t kSearchLevels = 7;
constexpr int kSearchSlots = 3;

const char kSearchOperators[] = "/ET/OU/SAUF/";
const char kSearchComparisons[] = "/dans/avant/jusque/apres/depuis/";
const char kSearchProximities[] = "/W/F/P/";

// Octal escapes: a hexadecimal one would run on into the next letter.
const char* const kSearchWords[] = {"histoire", "france",        "roi",       "guerre", "paix",    "traite",
                                    "empire",   "r\351publique", "\351glise", "ville",  "fleuve",  "montagne",
                                    "ann\351e", "si\350cle",     "peuple",    "art",    "musique", "science"};

struct SearchBases
{
    std::string work;      // the session's work folder (Windows path)
    std::string workLinux; // the same, Linux path
    MirIndex indexes[2] = {};
    std::string stopWords; // a stop-word list and a thesaurus over the words (Windows paths)
    std::string thesaurus;
    uint32_t thesaurusWidth = 0;
};

// A corpus of short documents over the word list, and a date key for every other
// document, written once for the process.
SearchBases* makeSearchBases()
{
    auto* b = new SearchBases;
    const std::string folder = vqfuzz::scratchFolder() + "/search";
    b->workLinux = vqfuzz::scratchSubfolder("search/work", &b->work);

    std::vector<vqindex::Document> docs;
    const size_t wordCount = sizeof kSearchWords / sizeof kSearchWords[0];
    for (int d = 0; d < kSearchDocs; ++d) {
        std::string text;
        for (int w = 0; w < 6 + d % 5; ++w) {
            text += kSearchWords[(d * 7 + w * w + w) % wordCount];
            text += w % 3 == 2 ? ". " : " ";
        }
        docs.push_back({d, {{1 + d % 2, text}, {3, kSearchWords[d % wordCount]}}});
    }
    vqindex::BaseLayout layout;
    layout.documentCount = kSearchDocs;
    vqindex::BaseInfo info;
    if (!vqindex::writeIndexBase(folder + "/words.abp", vqindex::invert(docs, kSearchLevels), layout, &info)
             .empty() ||
        MirSetIndex(b->indexes, 0, vqfuzz::windowsPathOf(folder + "/words.abp").c_str(), info.widthArgument,
                    0) != 0)
        std::abort();

    std::vector<vqindex::KeyRecord> dates;
    for (int d = 0; d < kSearchDocs; d += 2) {
        char key[16];
        std::snprintf(key, sizeof key, "%04d%02d%02d", 1900 + d * 3, 1 + d % 12, 1 + d % 28);
        dates.push_back({key, d, {{d, 0}}});
    }
    vqindex::BaseLayout dateLayout;
    dateLayout.positions = false;
    dateLayout.documentCount = kSearchDocs;
    vqindex::BaseInfo dateInfo;
    if (!vqindex::writeIndexBase(folder + "/dates.abp", dates, dateLayout, &dateInfo).empty() ||
        MirSetIndex(b->indexes, 1, vqfuzz::windowsPathOf(folder + "/dates.abp").c_str(),
                    dateInfo.widthArgument, 0) != 0)
        std::abort();

    if (!vqindex::writeStopWords(folder + "/stop.txt", {"de", "la", "roi"}).empty())
        std::abort();
    b->stopWords = vqfuzz::windowsPathOf(folder + "/stop.txt");
    vqindex::BaseInfo thesaurusInfo;
    if (!vqindex::writeThesaurus(folder + "/thes",
                                 {{"guerre", 2, {"paix", "traite"}},
                                  {"histoire", 3, {kSearchWords[13], "peuple"}},
                                  {"art", 1, {"musique", "absent"}}},
                                 &thesaurusInfo)
             .empty())
        std::abort();
    b->thesaurus = vqfuzz::windowsPathOf(folder + "/thes");
    b->thesaurusWidth = thesaurusInfo.widthArgument;
    return b;
}

} // namespace

VQ_FUZZ_HARNESS(search)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    static SearchBases* bases = makeSearchBases();
    if (size > 2048)
        return 0;
    vqfuzz::Bytes bytes(data, size);
    const uint8_t options = bytes.u8();
    const uint8_t joins = bytes.u8();
    std::vector<std::string> texts = vqfuzz::splitAtNul(data, size, 2);
    texts.resize(kSearchSlots + 1);
    const bool dateCriterion = joins & 0x01;
    // The words widened through the thesaurus, with the base's stop words.
    const bool widened = joins & 0x80;

    // Criterion 1 and 3 on the word base, 2 on the date base when it is a date criterion.
    MirIndexRef words[2] = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef dates[2] = {{1, 0, 0, 2}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[3] = {words, dates, nullptr};
    int8_t pairs[2 * kSearchSlots + 1] = {0, 0, 0, 0, 0, 0, -1};
    if (dateCriterion)
        pairs[2] = pairs[3] = 1;

    MirSession session{};
    session.slots = MirNewSlots(kSearchSlots);
    if (!session.slots)
        std::abort();
    session.indexPairs = pairs;
    session.indexLists = lists;
    session.indexes = bases->indexes;
    session.indexCount = 2;
    for (int16_t j = 0; j <= kSearchSlots; ++j) {
        const bool isDate = dateCriterion && j == 2;
        if (MirSetCriterion(&session, j, isDate ? 1 : 0, isDate ? 0 : (options >> 2) & 1, widened ? 1 : 0,
                            options % 3, 0, 0, " ,;.:!?'()\"", nullptr, 0, (options >> 3) & 3, 0, 0, 0,
                            options >> 5, 0) != 0)
            std::abort();
    }
    if (MirOpen(&session, bases->work.c_str(), kSearchOperators, kSearchComparisons, kSearchProximities, 0, 0,
                nullptr, nullptr, widened ? bases->stopWords.c_str() : nullptr, kSearchDocs,
                widened ? bases->thesaurus.c_str() : nullptr,
                widened ? static_cast<int32_t>(bases->thesaurusWidth) : 0, nullptr, 1, 1) != 0)
        std::abort();
    vqfuzz::guarded([&] {
        for (int16_t j = 1; j <= kSearchSlots; ++j) {
            MirSetQuestion(&session, j, texts[static_cast<size_t>(j) - 1].c_str());
            MirMarkChanged(&session, j);
            if (j > 1)
                MirSetOperator(&session, j, ((joins >> (2 * j - 3)) & 3) % 3);
        }
        if (joins & 0x20) {
            MirSetOpenParen(&session, 2, 1);
            MirSetCloseParen(&session, 3, 1);
        }
        if (joins & 0x40)
            MirSetOrder(&session, texts[kSearchSlots].c_str());
        if (MirEvaluate(&session, 0, 1) == 0) {
            const int32_t count = MirResultCount(&session);
            if (count > kSearchDocs)
                std::abort();
            for (int32_t n = 1; n <= count; ++n) {
                int32_t doc = -1, value = 0, value2 = 0, k = n;
                if (MirGetResult(&session, &doc, &value, &value2, &k) != 0 || k != n || doc < 0 ||
                    doc >= kSearchDocs)
                    std::abort();
                vqfuzz::gSink += value + value2;
            }
            if (char** highlight = MirHighlightWords(&session))
                for (char** w = highlight; *w; ++w)
                    vqfuzz::gSink += static_cast<int64_t>(std::strlen(*w));
        }
    });
    if (MirClose(&session) != 0)
        std::abort();
    std::free(session.slots);
    // What the session wrote for its criteria and dates goes with it.
    if (!vqfuzz::folderEmpty(bases->workLinux))
        std::abort();
    return 0;
}
