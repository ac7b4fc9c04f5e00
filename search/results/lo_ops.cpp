// AND (by document or by position window), OR and EXCEPT of two occurrence lists.
#include "search/results/lo.h"
#include "search/results/lo_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

using Writer = int32_t (*)(LoRecord*, int32_t, int32_t);
// Chosen by Lo_BeginOp for the running operation and used until Lo_EndOp has written the end mark.
// It is shared by the whole unit, so two operations cannot be interleaved.
Writer gWriter = Lo_WriteOcc;
int32_t gShift[4] = {24, 16, 8, 0}; // field, paragraph, sentence, word

// Gives the bit offset of the lowest byte in which the mask has a bit: 0x00FF0000 gives 16,
// 0x0000FF00 gives 8. A zero mask gives -1, so callers must test the answer before shifting by it.
int32_t LoMaskShift(uint32_t mask)
{
    for (int32_t s = 0; s < 32; s += 8)
        if (mask & (0xFFu << s))
            return s;
    return -1;
}

bool isCounts(const LoRecord* r)
{
    return countsMode && (r->flags & LO_COUNTS);
}

// Makes the output record and leaves both inputs open on their first entries, which is where the
// merge loops of LoAnd, LoOr and LoExcept start. The kind holds the position bits wanted, plus
// 0x80 for a list of counts.
int32_t Lo_BeginOp(LoRecord* a, LoRecord* b, LoRecord* out, int32_t kind)
{
    int32_t k = kind;
    // Two counts lists give a pure counts list, so position bits asked for besides are dropped:
    // 0x84 becomes 0x80. Otherwise, when no position bits are asked for and an input has neither
    // positions nor counts, the 0x80 is dropped too and the result lists documents only.
    if (countsMode) {
        if (isCounts(a) && isCounts(b) && (kind & 0x80))
            k = 0x80;
        else if ((kind == 0 || kind == 0x80) && !((a->posMask || isCounts(a)) && (b->posMask || isCounts(b))))
            k = kind & ~0x80;
    }
    // The weight stays 0 unless a counts result is asked for and both inputs weigh the same. It is
    // then 1, except that a kind of exactly 0x80 with lastItemFlag 1 takes the inputs' own weight.
    int32_t w = 0;
    if (countsMode && (kind & 0x80) && a->weight == b->weight)
        w = (kind == 0x80 && lastItemFlag == 1) ? b->weight : 1;
    std::memset(out, 0, sizeof *out);
    if (int32_t code = Lo_Init(out, 13, nullptr, k, 0, 0, w))
        return code;
    // In counts mode 0x80 alone does not make a list positional; a bit beside it does. Only
    // positional results go through the write buffer, which is reset before the first entry of the
    // new list.
    bool positional = countsMode ? (k & ~0x80) != 0 : k != 0;
    if (positional && LoWriteBufferExists()) {
        gWriter = Lo_WriteOccBuffered;
        LoResetWriteBuffer();
    } else {
        gWriter = Lo_WriteOcc;
    }
    if (int32_t code = Lo_Open(a))
        return code;
    if (int32_t code = Lo_Open(b))
        return code;
    if (int32_t code = Lo_Open(out))
        return code;
    if (int32_t code = Lo_FirstOcc(b))
        return code;
    if (int32_t code = Lo_FirstOcc(a))
        return code;
    // Coded entries fill a word from its top bit down, and the first document is coded as its
    // difference from 0, hence these start values. A list in memory starts from -1 instead.
    out->bitMask = 0x80000000u;
    out->doc = (out->flags & LO_MEMORY) ? -1 : 0;
    return 0;
}

// Ends the result and moves it into a's record, so a's handle names the result from here on. The
// callers then free only b's handle and answer with a's.
int32_t Lo_EndOp(LoRecord* a, LoRecord* b, LoRecord* out)
{
    Lo_Close(b);
    Lo_Close(a);
    // The pair -1, -1 ends the list and has to be written while out is still open. If it is
    // refused, a keeps its own record, as the copy below has not happened yet.
    if (int32_t code = gWriter(out, -1, -1)) {
        Lo_Close(out);
        return code;
    }
    if (a->weight == b->weight)
        out->weight = b->weight;
    Lo_Close(out);
    // These buffers belong to a's old record; the assignment below overwrites the only pointers to
    // them, so they are freed first.
    std::free(a->readBuffer);
    std::free(a->blockBuffer);
    // Ownership of the vector is held as a record's address. The output is a local of the caller,
    // so when it owns the vector the ownership must pass to a before that local goes out of scope.
    bool owner = loVectorOwner() == out;
    *a = *out;
    a->readBuffer = nullptr;
    a->blockBuffer = nullptr;
    if (owner)
        LoVectorSetOwner(a);
    return 0;
}

// The whole image of a bitmap list (the vector's size) in a buffer of the package, for the
// vector to be combined with it byte by byte; null when the list is no bitmap or its file
// does not hold the whole image (the entry-by-entry paths then meet the damage).
const uint8_t* bitmapImage(const LoRecord* c)
{
    // The buffer is kept between calls: the caller must not free the answer, and the next call
    // overwrites it.
    static std::vector<uint8_t> image;
    int32_t size = LoVectorSize();
    // The list must already be open, since a record without a file handle counts as having no
    // image.
    if (!(c->flags & LO_BITMAP) || (c->flags & LO_MEMORY) || size <= 0 || !c->file)
        return nullptr;
    image.resize(size_t(size));
    return readAt(c->file, c->start, image.data(), size) == size ? image.data() : nullptr;
}

// A coded counts list read a run of entries at a time; the first entry is the one the
// record stands on.
class CountsCursor
{
public:
    explicit CountsCursor(LoRecord* r) : fRecord(r)
    {
        fDocs[0] = r->doc;
        fCounts[0] = r->occCount;
        fFirsts[0] = firstPosMode ? r->firstPos : 0;
        fEnd = r->doc == -1 ? 0 : 1;
    }

    // False at the list's end or its damage (code).
    bool ready(int32_t* code)
    {
        // Reads a new run only when the present one is used up. The record's document of -1 means
        // the list has ended, and then nothing more is read.
        if (fAt < fEnd)
            return true;
        fAt = fEnd = 0;
        if (fRecord->doc != -1)
            fEnd = Lo_NextRun(fRecord, fDocs, fCounts, fFirsts, kRun, code);
        return fEnd > 0;
    }
    // The three readers are valid only after ready() has answered true for the present entry.
    int32_t doc() const { return fDocs[fAt]; }
    int32_t count() const { return fCounts[fAt]; }
    int32_t first() const { return fFirsts[fAt]; }
    void next() { ++fAt; }

private:
    static constexpr int32_t kRun = 512;
    LoRecord* fRecord;
    int32_t fAt = 0, fEnd = 0;
    int32_t fDocs[kRun], fCounts[kRun], fFirsts[kRun];
};

// The OR of two coded counts lists without positions into a counts list, merged a run at a
// time and written a run at a time: the entries, counts and first positions the merge of
// single entries writes (past the end of one list, the other's entries keep position 0 as
// their first, as there).
int32_t orCounts(LoRecord* a, LoRecord* b, LoRecord* out)
{
    CountsCursor x(a), y(b);
    constexpr int32_t kRun = 512;
    int32_t docs[kRun], counts[kRun], firsts[kRun], n = 0;
    // Gathers entries and writes them when 512 are together. The fill count goes back to 0 before
    // the write, so the final flush cannot write the same run again.
    const auto put = [&](int32_t doc, int32_t count, int32_t first) -> int32_t {
        docs[n] = doc;
        counts[n] = count;
        firsts[n] = first;
        if (++n < kRun)
            return 0;
        n = 0;
        return Lo_WriteCounts(out, docs, counts, firsts, kRun);
    };
    int32_t code = 0, failed = 0;
    bool inA = x.ready(&code), inB = !code && y.ready(&code);
    while (!code && inA && inB) {
        // Both lists rise by document, so taking the smaller one each time keeps the output rising
        // as well.
        if (y.doc() < x.doc()) {
            code = put(y.doc(), y.count(), y.first());
            y.next();
            inB = !code && y.ready(&code);
        } else if (x.doc() < y.doc()) {
            code = put(x.doc(), x.count(), x.first());
            x.next();
            inA = !code && x.ready(&code);
        } else {
            // A document in both lists becomes one entry with the counts added and the earlier
            // first position: counts 2 and 3 with firsts 40 and 12 give count 5, first 12.
            code = put(x.doc(), x.count() + y.count(), std::min(x.first(), y.first()));
            y.next();
            x.next();
            inB = !code && y.ready(&code);
            inA = !code && x.ready(&code);
        }
    }
    // The loop above ends when one list does, so at most one of these two still has entries.
    for (CountsCursor* rest : {&y, &x})
        while (!code && rest->ready(&code)) {
            code = put(rest->doc(), rest->count(), 0);
            rest->next();
        }
    // After a failure the entries already gathered are still written, but the first code is the
    // one returned, even if this write fails too.
    if (code)
        failed = code;
    if (n > 0)
        if (int32_t written = Lo_WriteCounts(out, docs, counts, firsts, n))
            return failed ? failed : written;
    out->pos = 0;
    return failed;
}

// The list with a record among the two, freeing the other; -1 when both are missing.
bool missing(int32_t h)
{
    // Tests a handle only; nothing is freed here.
    return LoRecordOf(h) == nullptr;
}

} // namespace

// The masks say which bits of a position hold each unit. LoSetProximity derives its shifts from
// them, so they have to be set before it is called.
void LoSetMasks(const uint32_t masks[4])
{
    fieldMask = masks[0];
    paragraphMask = masks[1];
    sentenceMask = masks[2];
    wordMask = masks[3];
}

// Turns a unit and distance into the limits LoAnd compares position differences with. The low four
// bits choose the unit: 1 word, 2 sentence, 4 paragraph, 8 field. With sentences in bits 8 to 15,
// unit 2 and distance 3 give an upper limit of 0x300 in proxLow. Despite the names, proxLow is the
// largest difference allowed and proxHigh the smallest.
int32_t LoSetProximity(int32_t unit, int32_t distance)
{
    proxLow = proxHigh = 0;
    if (unit & 0xFF) {
        proxLow = distance;
        if (unit & 0x10)
            proxHigh = distance;
        gShift[0] = LoMaskShift(fieldMask);
        gShift[1] = LoMaskShift(paragraphMask);
        gShift[2] = LoMaskShift(sentenceMask);
        gShift[3] = LoMaskShift(wordMask);
        int32_t shift = -1;
        switch (unit & 0x0F) {
        case 1:
            shift = gShift[3];
            break;
        case 2:
            shift = gShift[2];
            break;
        case 4:
            shift = gShift[1];
            break;
        case 8:
            shift = gShift[0];
            break;
        }
        // A shift of -1 (an empty mask or no single unit) must not reach the shift operator, and 0
        // needs no work. The shift is done unsigned because a distance moved into the top byte
        // could overflow a signed value.
        if (shift > 0)
            proxLow = int32_t(uint32_t(proxLow) << shift);
    }
    // LoAnd's differences are never negative, so this lower limit rejects nothing. With 0x10 both
    // limits apply: words with distance 1 then pass only when exactly one apart, in either order.
    if (!(unit & 0x10))
        proxHigh = -proxLow;
    return unit;
}

// On success both handles are used up: the result is one of them and the other is freed. A missing
// list makes the result missing, -1, whatever the other holds.
int32_t LoAnd(int32_t ha, int32_t hb, int32_t* result, int32_t flags)
{
    if (missing(ha) || missing(hb)) {
        if (!missing(ha))
            LoFree(&ha);
        if (!missing(hb))
            LoFree(&hb);
        *result = -1;
        return 0;
    }
    LoRecord* a = LoRecordOf(ha);
    LoRecord* b = LoRecordOf(hb);
    if ((a->flags & LO_MEMORY) || (b->flags & LO_MEMORY)) {
        // The list in memory becomes the result, as its vector can be narrowed in place; the other
        // is only read. When both are marked as in memory, b is the one kept.
        int32_t hv = (b->flags & LO_MEMORY) ? hb : ha;
        int32_t hc = hv == hb ? ha : hb;
        LoRecord* v = LoRecordOf(hv);
        LoRecord* c = LoRecordOf(hc);
        uint8_t* vect = loVector();
        int32_t size = LoVectorSize();
        if (int32_t code = Lo_Open(c))
            return code;
        if (const uint8_t* image = bitmapImage(c)) {
            bool any = false;
            for (int32_t i = 0; i < size; ++i)
                any |= image[i] != 0;
            if (!any) {
                std::memset(vect, 0, size);
                v->doc = -1;
                v->count = 0;
            } else {
                for (int32_t i = 0; i < size; ++i)
                    vect[i] &= image[i];
                Lo_Close(c);
                // Clearing bits does not tell how many were set, so the count is taken afresh from
                // the vector.
                v->count = LoVectorCount();
            }
            LoFree(&hc);
            *result = hv;
            return 0;
        }
        if (int32_t code = Lo_FirstOcc(c))
            return code;
        if (c->doc == -1) {
            std::memset(vect, 0, size);
            v->doc = -1;
            v->count = 0;
        } else {
            // Walks the vector byte by byte, collecting the other list's documents that fall in
            // each byte. Document 19 belongs to byte 2, bit 3, so it adds 0x08 to that byte's
            // mask. A byte without documents gets mask 0 and is cleared. This relies on the
            // documents coming in rising order.
            for (int32_t i = 0; i < size; ++i) {
                uint8_t m = 0;
                while (c->doc != -1 && (c->doc >> 3) <= i) {
                    if ((c->doc >> 3) == i)
                        m |= uint8_t(1u << (c->doc & 7));
                    if (int32_t code = Lo_NextOcc(c))
                        return code;
                }
                vect[i] &= m;
            }
            Lo_Close(c);
            v->count = LoVectorCount();
        }
        LoFree(&hc);
        *result = hv;
        return 0;
    }
    LoRecord out;
    if (int32_t code = Lo_BeginOp(a, b, &out, flags & ~0x100))
        return code;
    // The position bits both lists have. Zero means that sharing a document is enough; counts mode
    // keeps it zero unless the flags hold something besides 0x80.
    uint32_t m = 0;
    if ((flags & ~0x80) != 0 || !countsMode)
        m = a->posMask & b->posMask;
    // An upper limit with an empty low byte comes from a unit coarser than the word. The finer
    // bits leave the comparison and both limits become 0, so two places pass when their remaining
    // bits are equal. The shared limits themselves are overwritten, so LoSetProximity must be
    // called again before a later AND relies on them.
    if (m != 0 && (proxLow & 0xFF) == 0) {
        if (proxLow & 0xFF00) {
            proxLow = proxHigh = 0;
            m &= ~0xFFu;
        } else if (proxLow & 0xFF0000) {
            proxLow = proxHigh = 0;
            m &= ~0xFFFFu;
        }
    }
    while (a->doc != -1 && b->doc != -1) {
        int32_t code = 0;
        if (a->doc < b->doc) {
            code = Lo_NextOcc(a);
        } else if (b->doc < a->doc) {
            code = Lo_NextOcc(b);
        } else if (m == 0) {
            code = gWriter(&out, a->doc, b->pos);
            // The count and first position are set after the write, because they belong to the
            // entry just written.
            if (!code && isCounts(a) && isCounts(b)) {
                out.occCount = a->occCount + b->occCount;
                if (firstPosMode)
                    out.firstPos = a->firstPos < b->firstPos ? a->firstPos : b->firstPos;
            }
            if (!code)
                code = Lo_NextOcc(b);
            if (!code)
                code = Lo_NextOcc(a);
        } else {
            // The comparison is unsigned and the difference 64 bits wide, as a field number in the
            // top byte could otherwise make a position negative.
            LoRecord* early = (uint32_t(a->pos) & m) <= (uint32_t(b->pos) & m) ? a : b;
            LoRecord* late = early == a ? b : a;
            int64_t d = int64_t(uint32_t(late->pos) & m) - int64_t(uint32_t(early->pos) & m);
            // Too far apart: the later place can only move further away, so the earlier one
            // advances. With places 12 and 20 and a limit of 5, the list at 12 moves on. Below the
            // lower limit it is the later list that has to advance.
            if (d > proxLow) {
                code = Lo_NextOcc(early);
            } else if (d < proxHigh) {
                code = Lo_NextOcc(late);
            } else {
                // A shared place is written once; otherwise both places are written, the earlier
                // first, so that the output stays in order.
                if (early->pos == late->pos) {
                    code = gWriter(&out, early->doc, early->pos);
                } else {
                    code = gWriter(&out, early->doc, early->pos);
                    if (!code)
                        code = gWriter(&out, late->doc, late->pos);
                    // The pair is two entries but one occurrence, so one is taken back from the
                    // count.
                    if (!code && countsMode)
                        --out.occCount;
                }
                // Both lists move on, so an entry takes part in one pair at most.
                if (!code)
                    code = Lo_NextOcc(late);
                if (!code)
                    code = Lo_NextOcc(early);
            }
        }
        if (code)
            return code;
    }
    if (int32_t code = Lo_EndOp(a, b, &out))
        return code;
    LoFree(&hb);
    *result = ha;
    return 0;
}

// As with LoAnd, the result reuses one input's handle and the other is freed, but here a missing
// list leaves the other as the answer. Only counts mode with 0x80 in lookupFlags rebuilds that
// lone list under a new handle.
int32_t LoOr(int32_t ha, int32_t hb, int32_t* result)
{
    if (missing(ha) || missing(hb)) {
        if (missing(ha) && missing(hb)) {
            *result = -1;
            return 0;
        }
        int32_t hx = missing(ha) ? hb : ha;
        if (!countsMode || !(lookupFlags & 0x80)) {
            *result = hx;
            return 0;
        }
        // Counts mode: the lone list becomes a counts list.
        LoRecord* x = LoRecordOf(hx);
        int32_t kind = isCounts(x) ? 0x80 : (lastItemFlag == 1 ? 0x80 : x->levels);
        // Stored counts are already weighed, so a counts list is copied with weight 1; its own
        // weight would be applied a second time.
        int32_t weight = isCounts(x) ? 1 : x->weight;
        int32_t hn;
        if (int32_t code = LoCreate(13, nullptr, kind, 0, 0, &hn, weight))
            return code;
        LoRecord* n = LoRecordOf(hn);
        x = LoRecordOf(hx);
        if (int32_t code = Lo_Open(x))
            return code;
        if (int32_t code = Lo_FirstOcc(x))
            return code;
        while (x->doc != -1) {
            if (int32_t code = Lo_WriteOcc(n, x->doc, x->pos))
                return code;
            if (isCounts(x)) {
                n->occCount = x->occCount;
                if (firstPosMode)
                    n->firstPos = x->firstPos;
            }
            if (int32_t code = Lo_NextOcc(x))
                return code;
        }
        Lo_Close(x);
        LoFree(&hx);
        if (int32_t code = Lo_WriteOcc(n, -1, -1))
            return code;
        Lo_Close(n);
        *result = hn;
        return 0;
    }
    LoRecord* a = LoRecordOf(ha);
    LoRecord* b = LoRecordOf(hb);
    if ((a->flags & LO_MEMORY) || (b->flags & LO_MEMORY)) {
        int32_t hv = (b->flags & LO_MEMORY) ? hb : ha;
        int32_t hc = hv == hb ? ha : hb;
        LoRecord* v = LoRecordOf(hv);
        LoRecord* c = LoRecordOf(hc);
        if (int32_t code = Lo_Open(c))
            return code;
        // The bytes are combined directly only while the vector's list is open for writing;
        // otherwise the entries go through Lo_WriteOcc below.
        const uint8_t* image = (v->flags & LO_WRITE) ? bitmapImage(c) : nullptr;
        if (image) {
            uint8_t* vect = loVector();
            int32_t last = -1;
            for (int32_t i = 0, size = LoVectorSize(); i < size; ++i) {
                if (!image[i])
                    continue;
                // Only bits the vector lacks raise the count, so this must come before the bytes
                // are combined: image 0x0F over 0x03 adds 2.
                v->count += __builtin_popcount(image[i] & ~vect[i] & 0xFFu);
                vect[i] |= image[i];
                // The highest document in this byte: for 0x28 in byte 2, clz is 26, giving 16 + 31
                // - 26 = 21. Zero bytes were skipped above, as clz of 0 is undefined.
                last = i * 8 + 31 - __builtin_clz(image[i]);
            }
            if (last != -1)
                v->doc = last;
            Lo_Close(c);
            LoFree(&hc);
            *result = hv;
            return 0;
        }
        if (int32_t code = Lo_FirstOcc(c))
            return code;
        while (c->doc != -1) {
            if (int32_t code = Lo_WriteOcc(v, c->doc, 0))
                return code;
            if (int32_t code = Lo_NextOcc(c))
                return code;
        }
        Lo_Close(c);
        LoFree(&hc);
        *result = hv;
        return 0;
    }
    LoRecord out;
    if (int32_t code = Lo_BeginOp(a, b, &out, lookupFlags))
        return code;
    // orCounts writes runs straight to the list, so it may be used only with the unbuffered
    // writer. All three lists must be counts lists without positions, and neither input a bitmap,
    // since the cursor reads coded entries.
    if (gWriter == Lo_WriteOcc && isCounts(a) && isCounts(b) && isCounts(&out) && a->levels == 0 &&
        b->levels == 0 && out.levels == 0 && !((a->flags | b->flags) & LO_BITMAP)) {
        if (int32_t code = orCounts(a, b, &out))
            return code;
        if (int32_t code = Lo_EndOp(a, b, &out))
            return code;
        LoFree(&hb);
        *result = ha;
        return 0;
    }
    // Without position bits in common this is 0, and two entries of one document then count as the
    // same place.
    uint32_t m = a->posMask & b->posMask;
    // Writes the entry x stands on, carries its count over and moves x on.
    auto take = [&](LoRecord* x) -> int32_t {
        if (int32_t code = gWriter(&out, x->doc, x->pos))
            return code;
        if (isCounts(x)) {
            out.occCount = x->occCount;
            if (firstPosMode)
                out.firstPos = x->firstPos;
        }
        return Lo_NextOcc(x);
    };
    while (a->doc != -1 && b->doc != -1) {
        int32_t code;
        uint32_t pa = uint32_t(a->pos) & m, pb = uint32_t(b->pos) & m;
        if (b->doc < a->doc || (b->doc == a->doc && pb < pa)) {
            code = take(b);
        } else if (a->doc < b->doc || pa < pb) {
            code = take(a);
        } else {
            // The same place in both lists is written once, with a's full position, including any
            // bits outside the common mask.
            code = gWriter(&out, a->doc, a->pos);
            if (!code && isCounts(a) && isCounts(b)) {
                out.occCount = a->occCount + b->occCount;
                if (firstPosMode)
                    out.firstPos = a->firstPos < b->firstPos ? a->firstPos : b->firstPos;
            }
            if (!code)
                code = Lo_NextOcc(b);
            if (!code)
                code = Lo_NextOcc(a);
        }
        if (code)
            return code;
    }
    for (LoRecord* x : {b, a})
        while (x->doc != -1) {
            if (int32_t code = gWriter(&out, x->doc, x->pos))
                return code;
            if (isCounts(x))
                out.occCount = x->occCount;
            if (int32_t code = Lo_NextOcc(x))
                return code;
        }
    if (int32_t code = Lo_EndOp(a, b, &out))
        return code;
    LoFree(&hb);
    *result = ha;
    return 0;
}

// Keeps the entries of the first list whose document is not in the second. The result usually
// stays under ha, but under hb when the second list is the one in memory.
int32_t LoExcept(int32_t ha, int32_t hb, int32_t* result, int32_t flags)
{
    // This may be replaced below by the lowest bit of a's levels: levels 6 give 6 & -6 = 2.
    int32_t kind = (countsMode && (flags & 0x80)) ? 0x80 : 0;
    if (missing(ha)) {
        *result = -1;
        if (!missing(hb))
            LoFree(&hb);
        return 0;
    }
    if (missing(hb)) {
        *result = ha;
        return 0;
    }
    LoRecord* a = LoRecordOf(ha);
    LoRecord* b = LoRecordOf(hb);
    if (b->flags & LO_MEMORY) {
        uint8_t* vect = loVector();
        // The difference becomes an AND with the complement, made in place, so the vector no
        // longer holds b's documents. Bits this sets for documents that are in neither list do no
        // harm, as the AND keeps only a's.
        LoInvertBytes(vect, LoVectorSize());
        return LoAnd(ha, hb, result, 0);
    }
    if (a->flags & LO_MEMORY) {
        uint8_t* vect = loVector();
        if (int32_t code = Lo_Open(b))
            return code;
        if (const uint8_t* image = bitmapImage(b)) {
            for (int32_t i = 0, size = LoVectorSize(); i < size; ++i) {
                // The count drops by the bits about to be cleared, so it is taken before the
                // clearing: 0x0F against 0x05 loses 2.
                a->count -= __builtin_popcount(vect[i] & image[i]);
                vect[i] &= uint8_t(~image[i]);
            }
            Lo_Close(b);
            LoFree(&hb);
            *result = ha;
            return 0;
        }
        if (int32_t code = Lo_FirstOcc(b))
            return code;
        while (b->doc != -1) {
            int32_t d = b->doc;
            // A document beyond the vector, or one whose bit is already clear, such as a repeat in
            // b, must not lower the count.
            if ((d >> 3) < LoVectorSize() && (vect[d >> 3] & (1u << (d & 7)))) {
                vect[d >> 3] &= uint8_t(~(1u << (d & 7)));
                --a->count;
            }
            if (int32_t code = Lo_NextOcc(b))
                return code;
        }
        Lo_Close(b);
        LoFree(&hb);
        *result = ha;
        return 0;
    }
    // Under a proximity (a unit in the flags) the difference keeps the first list's places:
    // the proximity above compares them, and a list of documents only would pass any pair.
    if ((flags & 0x0F) && a->levels)
        kind = a->levels & -a->levels;
    LoRecord out;
    if (int32_t code = Lo_BeginOp(a, b, &out, kind))
        return code;
    auto take = [&]() -> int32_t {
        if (int32_t code = gWriter(&out, a->doc, a->pos))
            return code;
        // A kept document counts at least once, even where its stored count is 0.
        if (isCounts(a))
            out.occCount = a->occCount ? a->occCount : 1;
        return Lo_NextOcc(a);
    };
    // On an equal document only a advances. The second list stays there until every entry a has
    // for that document is passed: 4, 7, 7, 9 without 7 leaves 4, 9.
    while (a->doc != -1 && b->doc != -1) {
        int32_t code;
        if (a->doc < b->doc)
            code = take();
        else if (b->doc < a->doc)
            code = Lo_NextOcc(b);
        else
            code = Lo_NextOcc(a);
        if (code)
            return code;
    }
    // Once b has ended, nothing can exclude what remains of a.
    while (a->doc != -1)
        if (int32_t code = take())
            return code;
    if (int32_t code = Lo_EndOp(a, b, &out))
        return code;
    LoFree(&hb);
    *result = ha;
    return 0;
}
