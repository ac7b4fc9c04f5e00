// Query texts through the word highlighter over an article, with its hits walked both
// ways; and zone maps of pictures through the hotspot list. The first byte chooses: even,
// a query (up to the first NUL) and an article (the rest), whose hits are the same however
// they are looked for; odd, a zone map followed by nothing else, its points of test taken
// from the map's own bytes.
#include "fuzz_support.h"

#include "document/hits/ghilite.h"
#include "document/hits/ghilite_words.h"
#include "document/hits/ghotspot.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "framework/drawing/fdisplay.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A model of the article with the query's highlighter, found afresh for each walk.
struct HiliteModel
{
    HiliteModel(const std::string& query, const std::string& article, bool folded)
    {
        ATextFilter filter;
        if (folded) {
            unsigned char table[256];
            for (int i = 0; i < 256; ++i)
                table[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
            filter.buildFromTable(table);
        }
        words = new AWordHilite(query.c_str(), " .,;'-\n", filter);
        ARefCounted::addRef(words);
        auto* reader = new AStringReader(article.data(), static_cast<int32_t>(article.size()));
        model = new ADocModel(new ATextParser(reader), new AFragParser('/'), new AHiliteSet(words));
        ARefCounted::addRef(model);
    }
    ~HiliteModel()
    {
        ARefCounted::release(model);
        ARefCounted::release(words);
    }
    HiliteModel(const HiliteModel&) = delete;
    HiliteModel& operator=(const HiliteModel&) = delete;
    AHiliteSet* set() { return model->hiliteSet(); }

    AWordHilite* words;
    ADocModel* model;
};

constexpr int32_t kMostHits = 10000;

// The hits met walking from the first on, or from the last back: false when there are too
// many to walk.
bool walkHits(HiliteModel& m, bool forward, std::vector<int32_t>* hits)
{
    AHiliteSet* set = m.set();
    for (int32_t h = forward ? set->firstHit(m.model) : set->lastHit(m.model); h != -1;
         h = forward ? set->hitAfter(m.model, h) : set->hitBefore(m.model, h)) {
        if (hits->size() >= kMostHits)
            return false;
        hits->push_back(h);
    }
    if (!forward)
        std::reverse(hits->begin(), hits->end());
    return true;
}

// The hits are the text's, in order, whichever way they are looked for: walked forward,
// walked back, or asked from a place in the middle of a text not parsed yet, the hit after
// and the hit before it being the nearest of the whole walk's.
void checkHits(const std::string& query, const std::string& article, bool folded)
{
    std::vector<int32_t> forward, backward;
    int32_t length = 0;
    {
        HiliteModel m(query, article, folded);
        if (!walkHits(m, true, &forward))
            return;
        length = m.model->sourceLength();
    }
    for (size_t i = 0; i < forward.size(); ++i)
        if (forward[i] < 0 || forward[i] >= length || (i > 0 && forward[i] <= forward[i - 1]))
            __builtin_trap(); // a hit outside the text, or out of order
    {
        HiliteModel m(query, article, folded);
        if (walkHits(m, false, &backward) && backward != forward)
            __builtin_trap(); // walked back, other hits
    }
    for (int32_t at : {length / 2, length / 3, forward.empty() ? 0 : forward[forward.size() / 2]}) {
        HiliteModel m(query, article, folded);
        const auto after = std::upper_bound(forward.begin(), forward.end(), at);
        const auto before = std::lower_bound(forward.begin(), forward.end(), at);
        if (m.set()->hitAfter(m.model, at) != (after == forward.end() ? -1 : *after) ||
            m.set()->hitBefore(m.model, at) != (before == forward.begin() ? -1 : *(before - 1)))
            __builtin_trap(); // asked from the middle, not the nearest hit
        m.set()->findAllHits(m.model);
        if (m.set()->hitCount() != static_cast<int32_t>(forward.size()))
            __builtin_trap(); // found whole after a partial parse, another count
    }
}

void queryOverArticle(const std::string& query, const std::string& article, bool folded)
{
    HiliteModel m(query, article, folded);
    vqfuzz::guarded([&] {
        AHiliteSet* set = m.set();
        ADocModel* model = m.model;
        int32_t steps = 0;
        for (int32_t h = set->firstHit(model); h != -1 && steps < 10000; h = set->hitAfter(model, h), ++steps)
            vqfuzz::gSink += h;
        for (int32_t h = set->lastHit(model); h != -1 && steps < 20000; h = set->hitBefore(model, h), ++steps)
            vqfuzz::gSink += h;
        set->findAllHits(model);
        vqfuzz::gSink += set->hitCount();
        // The article's bytes asked directly, as the parser would with a growing phrase.
        int16_t partial = 0;
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(article.size(), 4096));
        vqfuzz::gSink += m.words->matchWord(article.data(), n, &partial) + partial;
        for (int c = 0; c < 256; ++c)
            vqfuzz::gSink += m.words->mayStartWith(c);
    });
    vqfuzz::guarded([&] { checkHits(query, article, folded); });
}

ADisplayComponent* gOwner = nullptr;

void zoneMap(const std::string& map)
{
    if (!gOwner)
        gOwner = initObject(new ADisplayComponent(gApp, 1, gZeroFrame));
    auto* list = new AHotspotList(gOwner);
    ARefCounted::addRef(list);
    vqfuzz::guarded([&] {
        list->setZoneText(map.c_str());
        list->relayout(0);
        for (size_t i = 0; i + 4 <= map.size() && i < 64; i += 4) {
            const int16_t x = static_cast<int16_t>(map[i] | (map[i + 1] << 8));
            const int16_t y = static_cast<int16_t>(map[i + 2] | (map[i + 3] << 8));
            ALineHit hit = list->hitTest(APoint(x, y));
            vqfuzz::gSink += list->cursorKind(hit) + hit.fPlace;
        }
        for (AZoneRun* z = list->zones(); z; z = z->next())
            vqfuzz::gSink += z->zoneRect().right + z->zoneKind();
        list->fSettings |= AHotspotList::kDetached; // no pointer moves
        list->showItem(0, static_cast<int32_t>(map.size() % 7));
    });
    ARefCounted::release(list);
}

} // namespace

VQ_FUZZ_HARNESS(hilite)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (mode & 1) {
        zoneMap(rest);
        return 0;
    }
    const size_t cut = rest.find('\0');
    const std::string query = rest.substr(0, cut);
    const std::string article = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
    queryOverArticle(query, article, (mode & 2) != 0);
    return 0;
}
