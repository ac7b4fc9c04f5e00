// Operand lookups: a word, a pattern or a related word becomes an occurrence list read
// from the occurrence streams of one index base.
#include "search/queries/oper.h"

#include "search/engine/engine.h"
#include "search/results/lo.h"

#include "base/strings/bstrutil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

int32_t prefixFlag = 0;
const std::vector<int32_t>* lookupWithin = nullptr;
int32_t limitedLookups = 0;

int32_t lastFoundDoc = -1;

namespace {

constexpr uint32_t kByte[4] = {0x7F000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu}; // field .. word

// Byte b of a position (0 field .. 3 word) belongs to its unit when the levels keep it,
// else to the nearest finer unit kept, else to the nearest coarser one.
constexpr uint32_t maskOf(uint8_t levels, int unit)
{
    constexpr uint8_t bit[4] = {8, 4, 2, 1};
    uint32_t mask = 0;
    for (int b = 0; b < 4; ++b) {
        int owner = -1;
        for (int u = b; u < 4 && owner < 0; ++u)
            if (levels & bit[u])
                owner = u;
        for (int u = b - 1; u >= 0 && owner < 0; --u)
            if (levels & bit[u])
                owner = u;
        if (owner == unit)
            mask |= kByte[b];
    }
    return mask;
}

struct MaskTable
{
    uint32_t rows[16][4];
    constexpr MaskTable() : rows()
    {
        for (int r = 0; r < 16; ++r)
            for (int u = 0; u < 4; ++u)
                rows[r][u] = maskOf(uint8_t(r), u);
    }
};

constexpr MaskTable kMasks;

bool copyWord(AbpEntry* e, const char* word)
{
    std::memset(e, 0, sizeof *e);
    if (!word || std::strlen(word) > 127)
        return false;
    std::strcpy(e->key, word);
    return true;
}

void notFound(const char* word)
{
    char text[128];
    std::strncpy(text, word ? word : "", 127);
    text[127] = 0;
    setEngineError(text);
}

// Marks a document met in a whole read (as the reader gives it, offset included).
void holdDocument(std::vector<uint64_t>* held, int32_t doc, int32_t offset)
{
    const uint32_t raw = uint32_t(doc) - uint32_t(offset);
    if (raw / 64 >= held->size())
        held->resize(raw / 64 + 1);
    (*held)[raw / 64] |= uint64_t(1) << (raw % 64);
}

// The end of the run of at[k]'s document in occurrences read in document order: a frequent
// word's document passes its occurrences in a few steps, a lone occurrence in one.
int32_t documentRunEnd(const int32_t* at, int32_t k, int32_t n)
{
    const int32_t doc = at[k];
    int32_t last = k, step = 1;
    while (step < n - last && at[last + step] == doc) {
        last += step;
        step *= 2;
    }
    // at[last] is the document's; what lies step further is not, or lies past the end.
    return int32_t(std::upper_bound(at + last + 1, at + std::min(last + step, n), doc) - at);
}

// Writes the documents of a bit set into a list of documents only: all of them, or those
// of within.
int32_t writeDocuments(LoRecord* list, const std::vector<uint64_t>& documents, uint32_t offset,
                       const std::vector<int32_t>* within)
{
    constexpr int32_t kRun = 512;
    int32_t docs[kRun], n = 0;
    auto put = [&](int32_t doc) {
        docs[n++] = doc;
        if (n < kRun)
            return 0;
        n = 0;
        return Lo_WriteRun(list, docs, docs, kRun, false);
    };
    if (within) {
        for (const int32_t doc : *within) {
            const uint32_t raw = uint32_t(doc) - offset;
            if (raw / 64 < documents.size() && (documents[raw / 64] >> (raw % 64) & 1))
                if (int32_t code = put(doc))
                    return code;
        }
    } else {
        for (size_t w = 0; w < documents.size(); ++w)
            for (uint64_t bits = documents[w]; bits; bits &= bits - 1)
                if (int32_t code = put(int32_t(uint32_t(w * 64 + size_t(__builtin_ctzll(bits))) + offset)))
                    return code;
    }
    return Lo_WriteRun(list, docs, docs, n, false);
}

// The rest of a stream read whole into a counts list of whole documents, a document's run
// of occurrences at a time; the points and documents of its table kept as the reader passes
// them (null when it keeps none). *read as the reader ends; the code of a write that failed.
int32_t writeCounted(AbpBase* base, LoRecord* list, std::vector<AbpSkipPoint>* points,
                     std::vector<uint64_t>* documentsMet, int32_t* read)
{
    constexpr int32_t kRuns = 512;
    int32_t docs[kRuns], counts[kRuns], firsts[kRuns];
    AbpPointsWanted wanted{points, base->occurrencesLeft, kSkipEvery};
    while (*read == 0) {
        const int32_t n = AbpNextCounts(base, docs, counts, firsts, kRuns, points ? &wanted : nullptr, read);
        if (documentsMet)
            for (int32_t k = 0; k < n; ++k)
                holdDocument(documentsMet, docs[k], base->docOffset);
        if (int32_t code = Lo_WriteCounts(list, docs, counts, firsts, n))
            return code;
    }
    return 0;
}

} // namespace

const uint32_t unitMaskTable[16][4] = {
#define VQ_ROW(r)                                                                                            \
    {                                                                                                        \
        kMasks.rows[r][0], kMasks.rows[r][1], kMasks.rows[r][2], kMasks.rows[r][3]                           \
    }
    VQ_ROW(0), VQ_ROW(1), VQ_ROW(2),  VQ_ROW(3),  VQ_ROW(4),  VQ_ROW(5),  VQ_ROW(6),  VQ_ROW(7),
    VQ_ROW(8), VQ_ROW(9), VQ_ROW(10), VQ_ROW(11), VQ_ROW(12), VQ_ROW(13), VQ_ROW(14), VQ_ROW(15),
#undef VQ_ROW
};

void loadUnitMasks(uint8_t levels)
{
    LoSetMasks(unitMaskTable[levels & 15]);
}

namespace {

// The current key's occurrences written to the list *out, open for writing.
int32_t fillKeyList(int32_t kind, AbpBase* base, int32_t* out, const std::vector<int32_t>* within)
{
    AbpEntry e{};
    int32_t read;
    // A whole stream read from its start leaves its skip table; a read limited to some
    // documents uses it.
    const int32_t streamStart = base->streamOffset, streamCount = base->occurrencesLeft;
    const AbpSkips* table = base->occurrencesWanted && base->needsPositioning && streamCount >= kSkipTableFrom
                                ? AbpSkipTable(base, streamStart, streamCount)
                                : nullptr;
    const std::vector<AbpSkipPoint>* skips = table ? &table->points : nullptr;
    if (!skips || skips->empty())
        within = nullptr;
    else if (within)
        ++limitedLookups;
    std::vector<AbpSkipPoint> points;
    std::vector<uint64_t> documentsMet; // for the table
    // A count the file cannot hold is refused at the stream's first read: no table is made
    // for it, whose room would be reserved from that count.
    const bool tabled = !table && base->occurrencesWanted && base->needsPositioning &&
                        streamCount >= kSkipTableFrom && AbpStreamFits(base, streamStart, streamCount);
    if (tabled) {
        // One point every kSkipEvery occurrences: grown by doubling, the table of a frequent
        // word was allocated (and cleared) again and again.
        points.reserve(size_t(streamCount) / kSkipEvery + 2);
        points.push_back({int64_t(streamStart) * 8, 0, 0, streamCount});
    }
    // A key read whole before is decoded from its bytes in memory (read once, here the
    // first time); a stream that cannot be kept is read from the file.
    struct KeptBytes
    {
        AbpBase* base;
        ~KeptBytes() { AbpDropKeptBytes(base); }
    } kept{base};
    if (table)
        AbpUseSkipBytes(base, table, !within);
    bool positional = countsMode ? (kind & 0x80) == 0 && kind != 0 : kind != 0;
    LoRecord* list = LoRecordOf(*out);
    auto write = Lo_WriteOcc;
    if (positional && LoWriteBufferExists()) {
        write = Lo_WriteOccBuffered;
        LoResetWriteBuffer();
    }
    // The vector keeps documents only: a document's further occurrences change nothing.
    const bool docsOnly = (list->flags & LO_MEMORY) != 0;
    // A stream read whole into counts of whole documents is read a document's run at a time.
    const bool countedRuns =
        !within && !docsOnly && base->hasPositions && write == Lo_WriteOcc && Lo_CountsDocuments(list);
    // The documents a key read whole held, for a list of documents only; else each
    // document's occurrences decoded from the kept bytes, from the point before it.
    bool fromKept = false;
    if (table && docsOnly && base->occurrencesWanted && !table->documents.empty()) {
        fromKept = true;
        read = ABP_NO_OCCURRENCE;
        if (int32_t code = writeDocuments(list, table->documents, uint32_t(base->docOffset), within))
            return code;
    } else if (within && base->occurrencesWanted && base->hasPositions && base->keptBytes) {
        std::vector<int32_t> docs, positions;
        const int32_t got = AbpReadWithin(base, table, *within, &docs, &positions);
        fromKept = got != ABP_NO_OCCURRENCE;
        if (fromKept)
            if (int32_t code = Lo_WriteRun(list, docs.data(), positions.data(), int32_t(docs.size()),
                                           write == Lo_WriteOccBuffered))
                return code;
        read = got == 0 ? ABP_NO_OCCURRENCE : got;
    }
    if (fromKept) {
        // Nothing more to read.
    } else if (base->occurrencesWanted) {
        base->lastDoc = base->lastPos = 0;
        read = AbpNext(base, &e, 1);
    } else {
        e.value = lastFoundDoc;
        e.count = -1;
        read = 0;
    }
    if (read == 0) {
        if (tabled)
            holdDocument(&documentsMet, e.value, base->docOffset);
        if (!within || std::binary_search(within->begin(), within->end(), e.value))
            if (int32_t code = write(list, e.value, e.count))
                return code;
        if (base->occurrencesWanted && countedRuns) {
            if (int32_t code = writeCounted(base, list, tabled ? &points : nullptr,
                                            tabled ? &documentsMet : nullptr, &read))
                return code;
        } else if (base->occurrencesWanted) {
            // The rest in runs; without positions every entry keeps the key's count.
            constexpr int32_t kRun = 512;
            int32_t docs[kRun], positions[kRun];
            if (!base->hasPositions)
                std::fill(positions, positions + kRun, e.count);
            bool buffered = write == Lo_WriteOccBuffered;
            size_t next = 0; // the first document of within not passed yet
            // The short reads of a stream read whole (a skip point each) are gathered into
            // the arrays before they are written: the writer's every call ends on a write to
            // the file. A limited read writes what each read kept.
            int32_t held = 0;
            while (read == 0) {
                int32_t run = kRun;
                if (within) {
                    const int32_t offset = base->docOffset;
                    while (next < within->size() && (*within)[next] < base->lastDoc + offset)
                        ++next;
                    if (next == within->size())
                        break;
                    // The last point before the next document's first occurrence, when it
                    // lies ahead of the reader.
                    const int32_t target = (*within)[next];
                    auto after =
                        std::partition_point(skips->begin(), skips->end(), [&](const AbpSkipPoint& p) {
                            return p.lastDoc + offset < target;
                        });
                    if (after != skips->begin() && std::prev(after)->bit > AbpSkipPointHere(base).bit) {
                        read = AbpSeekSkipPoint(base, *std::prev(after));
                        if (read)
                            break;
                    }
                    run = kSkipEvery;
                } else if (tabled) {
                    points.push_back(AbpSkipPointHere(base));
                    run = kSkipEvery;
                }
                if (held > 0 && (held + run > kRun || within)) {
                    if (int32_t code = Lo_WriteRun(list, docs, positions, held, buffered))
                        return code;
                    held = 0;
                }
                int32_t* const at = docs + held;
                int32_t* const atPositions = positions + held;
                int32_t n = AbpNextOccurrences(base, at, docsOnly ? nullptr : atPositions, run, &read);
                // Each document met once: the occurrences come in its order.
                if (tabled)
                    for (int32_t k = 0; k < n; k = documentRunEnd(at, k, n))
                        holdDocument(&documentsMet, at[k], base->docOffset);
                if (within) {
                    // Only the occurrences of the documents asked for.
                    int32_t kept = 0;
                    for (int32_t k = 0; k < n; ++k) {
                        while (next < within->size() && (*within)[next] < at[k])
                            ++next;
                        if (next < within->size() && (*within)[next] == at[k]) {
                            if (!docsOnly)
                                atPositions[kept] = atPositions[k];
                            at[kept++] = at[k];
                        }
                    }
                    n = kept;
                }
                held += n;
            }
            if (int32_t code = Lo_WriteRun(list, docs, positions, held, buffered))
                return code;
            if (within && read == 0)
                read = ABP_NO_OCCURRENCE;
        } else {
            read = AbpNext(base, &e, 1);
        }
    }
    const int64_t endBit = AbpSkipPointHere(base).bit;
    if (int32_t code = write(list, -1, -1))
        return code;
    LoClose(*out);
    if (tabled && (read == ABP_END || read == ABP_NO_OCCURRENCE))
        AbpKeepSkipTable(base, streamStart, streamCount, std::move(points), endBit, std::move(documentsMet));
    // A damaged stream ends the list with what was read and is reported.
    return read == ABP_END || read == ABP_NO_OCCURRENCE ? 0 : read;
}

} // namespace

int32_t BuildKeyList(int32_t kind, uint8_t levels, AbpBase* base, int32_t* out, int32_t createFlags,
                     const std::vector<int32_t>* within)
{
    loadUnitMasks(levels);
    if (int32_t code = LoCreate(createFlags, nullptr, kind, 0, 0, out, base->weight))
        return code;
    return fillKeyList(kind, base, out, within);
}

int32_t AddKeyDocuments(uint8_t levels, AbpBase* base, int32_t list)
{
    const LoRecord* r = LoRecordOf(list);
    if (!r || (r->flags & (LO_MEMORY | LO_WRITE)) != (LO_MEMORY | LO_WRITE))
        return LO_NOT_IN_MEMORY;
    loadUnitMasks(levels);
    return fillKeyList(0, base, &list, nullptr);
}

bool LimitingDocuments(MirIndex* index, const char* word, const char* partner, std::vector<int32_t>* docs)
{
    AbpBase* base = &index->base;
    AbpEntry own{}, other{};
    if (!base->occurrencesWanted || !copyWord(&own, word) || !copyWord(&other, partner) ||
        AbpFind(&own, base, 1) != 0 || !AbpSkipTable(base, own.streamOffset, own.count) ||
        AbpFind(&other, base, 1) != 0 || int64_t(other.count) * kLimitingShare > own.count)
        return false;
    docs->clear();
    AbpEntry e{};
    base->lastDoc = base->lastPos = 0;
    int32_t read = AbpNext(base, &e, 1);
    if (read == 0)
        docs->push_back(e.value);
    constexpr int32_t kRun = 512;
    int32_t found[kRun];
    while (read == 0) {
        const int32_t n = AbpNextOccurrences(base, found, nullptr, kRun, &read);
        for (int32_t k = 0; k < n; ++k)
            if (docs->empty() || found[k] > docs->back())
                docs->push_back(found[k]);
    }
    return read == ABP_END || read == ABP_NO_OCCURRENCE;
}

int32_t lookupKey(int32_t kind, MirIndex* index, const char* word, int32_t* out, int32_t createFlags)
{
    AbpEntry e;
    const int32_t found = copyWord(&e, word) ? AbpFind(&e, &index->base, 1) : ABP_NOT_FOUND;
    // An index cut short or damaged on the key's way is reported as a damaged stream is,
    // not taken for a word no document holds; the engine's words name the index.
    if (found == ABP_PAGE_READ || found == ABP_DAMAGED_PAGE) {
        *out = -1;
        setEngineError(index->path);
        return found;
    }
    if (found != 0) {
        *out = -1;
        notFound(word);
        return ENGINE_NO_DOCUMENT;
    }
    lastFoundDoc = e.value;
    if (int32_t code =
            BuildKeyList(kind, index->positionLevels, &index->base, out, createFlags, lookupWithin)) {
        if (code == ABP_DAMAGED_STREAM || code == ABP_PAGE_READ)
            setEngineError(index->path);
        return code;
    }
    if (countsMode && kind == 0x80) {
        lookupFlags = 0x80;
        // The lone operand's copy that LoOr makes of a counts list holds the same entries
        // (their counts weighed already) under weight 1: the list itself serves, weight 1.
        LoRecord* list = LoRecordOf(*out);
        if (list && (list->flags & LO_COUNTS) && !(list->flags & (LO_MEMORY | LO_BITMAP))) {
            list->weight = 1;
            return 0;
        }
        return LoOr(*out, -1, out);
    }
    return 0;
}

int32_t LookupWord(MirIndex* index, const char* word, int32_t* out, int32_t createFlags, int32_t kind)
{
    int32_t code = lookupKey(kind, index, word, out, createFlags);
    if (code == 0)
        code = EnterWord(word, 4, (index->base.flags & 0x10) ? 1 : 0);
    return code;
}

namespace {

// The OR of many lists, merged in pairs of equal size as a binary counter carries: each
// occurrence is read about log2(lists) times, where merging each list into the union so far
// read the whole union again for every list. The handles are few: with none left for the
// next list, the last two parts are merged whatever their sizes.
class ListUnion
{
public:
    int32_t add(int32_t handle)
    {
        parts_.push_back({handle, 0});
        while (parts_.size() >= 2 &&
               (parts_[parts_.size() - 2].rank == parts_.back().rank || LoFreeHandles() == 0))
            if (int32_t code = mergeLastTwo())
                return code;
        return 0;
    }

    // The union of every list added (-1 for none), merged from the smallest parts up.
    int32_t take(int32_t* out)
    {
        while (parts_.size() >= 2)
            if (int32_t code = mergeLastTwo())
                return code;
        *out = parts_.empty() ? -1 : parts_.back().handle;
        parts_.clear();
        return 0;
    }

    // The list holding the union so far when it is one list (-1 otherwise).
    int32_t sole() const { return parts_.size() == 1 ? parts_[0].handle : -1; }

private:
    struct Part
    {
        int32_t handle, rank;
    };

    int32_t mergeLastTwo()
    {
        const Part b = parts_.back();
        parts_.pop_back();
        Part& a = parts_.back();
        int32_t merged = -1;
        if (int32_t code = LoOr(a.handle, b.handle, &merged))
            return code;
        a = {merged, std::max(a.rank, b.rank) + 1};
        return 0;
    }

    std::vector<Part> parts_;
};

} // namespace

int32_t expandPattern(MirIndex* index, const char* pattern, int32_t* out)
{
    int32_t savedLast = lastItemFlag;
    lastItemFlag = 0;
    *out = -1;
    if (countsMode && (lookupFlags & 0x80))
        lookupFlags |= index->positionLevels;
    AbpBase* base = &index->base;
    auto finish = [&](int32_t code) {
        lastItemFlag = savedLast;
        return code;
    };
    if (!pattern || std::strlen(pattern) > 127) {
        notFound(pattern);
        return finish(ENGINE_NO_DOCUMENT);
    }
    char prefix[132] = {};
    int32_t p = 0;
    wildcardPrefix(pattern, prefix, &p);
    const char* rest = pattern + p;
    AbpEntry e{};
    std::strcpy(e.key, prefix);
    if (AbpFind(&e, base, 0) != 0)
        return finish(0);
    ListUnion keys;
    bool done = false;
    while (!done && e.key[0]) {
        int c = compareStrings(e.key, prefix, p);
        if (c > 0)
            break;
        if (c < 0) {
            if (AbpNextAfterCurrent(&e, base) != 0)
                break;
            continue;
        }
        int16_t m = wildcardCompare(rest, e.key + p);
        if (m == 1) {
            lastFoundDoc = e.value;
            // Documents only, held in the vector: each further key adds its documents there.
            const LoRecord* sofar = LoRecordOf(keys.sole());
            const bool intoVector = !countsMode && (lookupFlags & 0xFF) == 0 && sofar &&
                                    (sofar->flags & (LO_MEMORY | LO_WRITE)) == (LO_MEMORY | LO_WRITE);
            int32_t list = -1;
            if (intoVector) {
                if (int32_t code = AddKeyDocuments(index->positionLevels, base, keys.sole()))
                    return finish(code);
            } else if (int32_t code =
                           BuildKeyList(lookupFlags & 0xFF, index->positionLevels, base, &list, 13)) {
                return finish(code);
            }
            if (int32_t code = EnterWord(e.key, 4, (base->flags & 0x10) ? 1 : 0))
                return finish(code);
            if (AbpNextAfterCurrent(&e, base) != 0)
                e.key[0] = 0;
            if (countsMode)
                lookupFlags &= ~0x80;
            if (!intoVector)
                if (int32_t code = keys.add(list))
                    return finish(code);
        } else if (m == 0) {
            if (AbpNextAfterCurrent(&e, base) != 0)
                done = true;
        } else {
            done = true;
        }
    }
    if (int32_t code = keys.take(out))
        return finish(code);
    lastItemFlag = savedLast;
    if (countsMode) {
        lookupFlags |= 0x80;
        if (int32_t code = LoOr(*out, -1, out))
            return code;
    }
    if (*out == -1) {
        notFound(pattern);
        return ENGINE_NO_DOCUMENT;
    }
    return 0;
}

int32_t LookupPattern(MirIndex* index, const char* pattern, int32_t* out)
{
    return expandPattern(index, pattern, out);
}

int32_t expandRelated(MirIndex* index, Thesaurus* thesaurus, const char* word, int32_t relation,
                      int32_t depth, int32_t* out)
{
    int32_t savedLast = lastItemFlag;
    if (countsMode && (lookupFlags & 0x80))
        lookupFlags |= index->positionLevels;
    lastItemFlag = 0;
    auto restore = [&](int32_t code) {
        lastItemFlag = savedLast;
        return code;
    };
    int32_t s = lookupKey(lookupFlags & 0xFF, index, word, out, 13);
    char star[132];
    std::snprintf(star, sizeof star, "*%s", word);
    int32_t starList = -1;
    if (lookupKey(lookupFlags & 0xFF, index, star, &starList, 13) == 0) {
        if (countsMode)
            lookupFlags &= ~0x80;
        s = LoOr(*out, starList, out);
        if (s != 0)
            return restore(s);
    }
    if (s != 0 && s != ENGINE_NO_DOCUMENT)
        return restore(s);
    bool skip = (index->base.flags & 0x10) != 0;
    if (s == 0)
        if (int32_t code = EnterWord(word, 4, skip ? 1 : 0))
            return restore(code);
    if (depth == 0)
        return restore(0);
    const char* probe = prefixFlag && *word ? word + 1 : word;
    char related[132], term[136];
    auto withPrefix = [&](const char* t) {
        if (prefixFlag && *word)
            std::snprintf(term, sizeof term, "%c%s", word[0], t);
        else
            std::snprintf(term, sizeof term, "%s", t);
    };
    int32_t code = ThesaurusFirst(thesaurus, uint8_t(relation), probe, related, 1);
    if (code == THES_NO_KEY) {
        if (s != 0)
            return restore(s);
        if (int32_t c = EnterWord(word, 6, skip ? 1 : 0))
            return restore(c);
        if (countsMode) {
            lastItemFlag = savedLast;
            if (lookupFlags & 0x80)
                if (int32_t c = LoOr(*out, -1, out))
                    return restore(c);
        }
        return restore(0);
    }
    if (code != 0)
        return restore(code);
    if (int32_t c = EnterWord(word, 4, skip ? 1 : 0))
        return restore(c);
    do {
        withPrefix(related);
        char starTerm[140];
        std::snprintf(starTerm, sizeof starTerm, "*%s", term);
        int32_t s3 = -1;
        if (lookupKey(lookupFlags & 0xFF, index, starTerm, &s3, 13) == 0) {
            if (countsMode)
                lookupFlags &= ~0x80;
            if (int32_t c = LoOr(*out, s3, out))
                return restore(c);
        }
        int32_t s2 = -1;
        if (int32_t c = lookupKey(lookupFlags & 0xFF, index, term, &s2, 13))
            return restore(c);
        if (int32_t c = EnterWord(term, 6, skip ? 1 : 0))
            return restore(c);
        if (countsMode)
            lookupFlags &= ~0x80;
        if (int32_t c = LoOr(*out, s2, out))
            return restore(c);
    } while (ThesaurusNext(thesaurus, related) == 0);
    if (countsMode) {
        lastItemFlag = savedLast;
        lookupFlags |= 0x80;
        if (int32_t c = LoOr(*out, -1, out))
            return restore(c);
    }
    return restore(0);
}

int32_t LookupRelated(MirIndex* index, const char* word, int32_t relation, int32_t depth, int32_t* out)
{
    return expandRelated(index, &engineThesaurus, word, relation, depth, out);
}

int32_t FilterListByDoc(int32_t list, int32_t* out, int (*test)(int32_t doc))
{
    LoOpen(list);
    int32_t count = 0, doc = -1, third = 0, fourth = 0;
    int32_t code = LoFirst(list, &count, &doc, &third, &fourth);
    if (code == 0)
        code = LoCreate(13, nullptr, 0, 0, 0, out, 0);
    while (code == 0 && doc != -1) {
        if (test(doc))
            code = LoWriteOcc(*out, doc, 0);
        if (code == 0)
            code = LoNext(list, &doc, &third, &fourth);
    }
    LoClose(list);
    if (code == 0)
        code = LoWriteOcc(*out, -1, -1);
    LoClose(*out);
    return code;
}
