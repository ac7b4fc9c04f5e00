// Key lookups and key walks over an index base. Every page is checked before its
// entries are used: a damaged page gives ABP_DAMAGED_PAGE, never a read past it.
#include "search/engine/abpcore.h"

#include <cstdlib>
#include <cstring>

namespace {

uint32_t searchReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t readI32(const uint8_t* p)
{
    return static_cast<int32_t>(searchReadU32(p));
}

bool isLeaf(const uint8_t* page)
{
    return (searchReadU32(page + 2) & 0x80000000u) != 0;
}

int32_t usedBytes(const uint8_t* page)
{
    return static_cast<int16_t>(uint16_t(page[0]) | uint16_t(page[1]) << 8);
}

// A branch entry: its child and its separator (NUL-terminated, zero-padded).
struct Slot
{
    int32_t child = 0;
    char key[256] = {};
};

struct LookupState
{
    char searched[256] = {};
    char prefix[256] = {};
    int32_t prefixLength = 0;
    Slot lower, chosen;
    // The nearest separator above the searched key on the way down, whole (-1: none).
    char upper[256];
    int32_t upperLength = -1;
};

// How a separator of a branch page (up to its '@', read as if zero-padded) compares with
// the searched key's n bytes, its NUL the last; the separator's length to *len, or -1 when
// no '@' ends it within room bytes. Compared while its end is looked for: the library's
// calls cost more than the few bytes a separator has.
int compareSeparator(const uint8_t* key, int32_t room, const char* s, int32_t n, int32_t* len)
{
    const auto* searched = reinterpret_cast<const uint8_t*>(s);
    int32_t j = 0;
    while (j < room && j < n && key[j] != '@' && key[j] == searched[j])
        ++j;
    int c;
    if (j < room && key[j] == '@')
        c = j < n - 1 ? -1 : 0;
    else if (j < room && j < n)
        c = key[j] < searched[j] ? -1 : 1;
    else
        c = 0;
    while (j < room && key[j] != '@')
        ++j;
    *len = j < room ? j : -1;
    return c;
}

// Whether the searched key (n bytes, its NUL the last) sorts below a separator of len bytes
// read as if zero-padded, as the descent chooses the first separator above it.
bool keyBelowBound(const char* bound, int32_t len, const char* s, int32_t n)
{
    if (int c = std::memcmp(bound, s, size_t(len < n ? len : n)))
        return c > 0;
    return false;
}

void setSlot(Slot* slot, int32_t child, const uint8_t* key, int32_t len)
{
    slot->child = child;
    std::memcpy(slot->key, key, size_t(len));
    std::memset(slot->key + len, 0, sizeof slot->key - size_t(len));
}

// One descent step on a branch page: the child that holds the searched key. The entries
// stepped over stay in the page: only the chosen one and the one before are copied out.
int32_t descend(AbpBase* base, const uint8_t* page, LookupState* st, int32_t* child)
{
    const char* s = st->searched;
    int32_t i = 0;
    while (i < st->prefixLength && s[0] && *s == st->prefix[i]) {
        ++s;
        ++i;
    }
    int32_t n = static_cast<int32_t>(std::strlen(s)) + 1;
    const uint8_t* area = page + 6;
    int32_t pos = 0;
    int32_t before = -1, beforeLength = 0, beforeChild = 0; // the entry before, on this page
    int32_t at = 0, len = 0, entryChild = 0;
    for (;;) {
        if (pos + 4 >= kAbpEntryArea)
            return ABP_DAMAGED_PAGE;
        entryChild = readI32(area + pos);
        pos += 4;
        const int c = compareSeparator(area + pos, kAbpEntryArea - pos, s, n, &len);
        if (len < 0 || len > kAbpMaxKey)
            return ABP_DAMAGED_PAGE;
        at = pos;
        pos += len + 1;
        if (len == 0 || c > 0)
            break;
        before = at;
        beforeLength = len;
        beforeChild = entryChild;
    }
    // The first entry chosen: the one before is the separator chosen a level up.
    if (before >= 0)
        setSlot(&st->lower, beforeChild, area + before, beforeLength);
    else
        st->lower = st->chosen;
    setSlot(&st->chosen, entryChild, area + at, len);
    if (len > 0) {
        std::memcpy(st->upper, st->prefix, size_t(st->prefixLength));
        std::memcpy(st->upper + st->prefixLength, area + at, size_t(len));
        st->upperLength = st->prefixLength + len;
    }
    int32_t common = 0;
    while (st->lower.key[common] && st->lower.key[common] == st->chosen.key[common])
        ++common;
    if (st->prefixLength + common > kAbpMaxKey)
        return ABP_DAMAGED_PAGE;
    std::memcpy(st->prefix + st->prefixLength, st->chosen.key, common);
    st->prefixLength += common;
    if (st->chosen.child <= 0 || st->chosen.child >= base->pageCount)
        return ABP_DAMAGED_PAGE;
    *child = st->chosen.child;
    return 0;
}

// Decodes the entry at leafPos into entry and keyBuffer; 7 at the end of the leaf.
int32_t decodeEntry(AbpBase* base, AbpEntry* entry)
{
    const uint8_t* page = base->leafPage;
    int32_t used = usedBytes(page);
    if (used < 0 || used > kAbpEntryArea || !isLeaf(page))
        return ABP_DAMAGED_PAGE;
    if (base->leafPos >= used)
        return ABP_END;
    const uint8_t* area = page + 6;
    int32_t pos = base->leafPos;
    if (pos < 0 || pos + 2 > used)
        return ABP_DAMAGED_PAGE;
    int32_t total = static_cast<int8_t>(area[pos]);
    int32_t shared = static_cast<int8_t>(area[pos + 1]);
    int32_t previous = static_cast<int32_t>(strnlen(base->keyBuffer, 127));
    int32_t dataSize = (base->flags & 1) ? 12 : 4;
    if (total < 1 || total > kAbpMaxKey + 1 || shared < 0 || shared > total - 1 || shared > previous)
        return ABP_DAMAGED_PAGE;
    int32_t rest = total - shared - 1;
    if (pos + 2 + rest + dataSize > used)
        return ABP_DAMAGED_PAGE;
    std::memcpy(base->keyBuffer + shared, area + pos + 2, rest);
    base->keyBuffer[total - 1] = 0;
    base->keyLength = total;
    const uint8_t* data = area + pos + 2 + rest;
    std::memset(entry->key, 0, sizeof entry->key);
    std::memcpy(entry->key, base->keyBuffer, total);
    entry->value = readI32(data);
    if (dataSize == 12) {
        entry->count = readI32(data + 4);
        entry->streamOffset = readI32(data + 8);
    }
    base->leafPos = pos + 2 + rest + dataSize;
    std::memcpy(base->currentKey, base->keyBuffer, total);
    return 0;
}

// Where the first NUL lies among the n bytes at p (n when none), eight bytes a load: the
// bytes up to seven past p + n must be readable.
int32_t firstNul(const char* p, int32_t n)
{
    for (int32_t k = 0; k < n; k += 8) {
        uint64_t v;
        std::memcpy(&v, p + k, 8);
        // The lowest byte flagged is the first zero: a borrow only flags bytes above one.
        if (uint64_t zero = (v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) {
            const int32_t at = k + __builtin_ctzll(zero) / 8;
            return at < n ? at : n;
        }
    }
    return n;
}

// Marks the leaf in leafPage (see AbpLeafMarks): walks its entries as skipLesser steps
// over them and keeps, at even spaces, where an entry starts and the key before it. Only
// entries that skipLesser would step over count: before the leaf's last, each holding
// together, without a NUL inside, its key above the one before (so that every entry
// before a mark sorts before any key the mark's key sorts before).
void markLeaf(const AbpBase* base, AbpLeafMarks* marks)
{
    marks->state = 3;
    marks->count = 0;
    const uint8_t* page = base->leafPage;
    const int32_t used = usedBytes(page);
    if (used < 0 || used > kAbpEntryArea || !isLeaf(page))
        return;
    const uint8_t* area = page + 6;
    const int32_t dataSize = (base->flags & 1) ? 12 : 4;
    int16_t starts[kAbpEntryArea / 6 + 1];
    char keys[2][kAbpMaxKey + 2] = {};
    int32_t entries = 0, length = 0;
    for (int32_t pos = 0; pos + 2 <= used;) {
        const int32_t total = static_cast<int8_t>(area[pos]);
        const int32_t shared = static_cast<int8_t>(area[pos + 1]);
        if (total < 1 || total > kAbpMaxKey + 1 || shared < 0 || shared > total - 1 || shared > length)
            break;
        const int32_t rest = total - shared - 1;
        const int32_t next = pos + 2 + rest + dataSize;
        if (next >= used)
            break;
        const char* stored = reinterpret_cast<const char*>(area + pos + 2);
        if (firstNul(stored, rest) < rest)
            break;
        const char* before = keys[entries & 1];
        char* key = keys[(entries + 1) & 1];
        std::memcpy(key, before, size_t(shared));
        std::memcpy(key + shared, stored, size_t(rest));
        key[total - 1] = 0;
        if (entries > 0 && std::strcmp(key, before) <= 0)
            break;
        starts[entries++] = static_cast<int16_t>(pos);
        length = total - 1;
        pos = next;
    }
    // A mark at entry m needs entries 0 to m - 1 stepped over; marks at entries
    // entries × k / (kAbpLeafMarks + 1), k from 1 on. A short leaf is walked about as fast
    // as marks are searched.
    if (entries < 2 * kAbpLeafMarks)
        return;
    char key[kAbpMaxKey + 2] = {};
    for (int32_t j = 0, k = 1; j + 1 < entries && k <= kAbpLeafMarks; ++j) {
        const int32_t pos = starts[j];
        const int32_t total = static_cast<int8_t>(area[pos]);
        const int32_t shared = static_cast<int8_t>(area[pos + 1]);
        std::memcpy(key + shared, area + pos + 2, size_t(total - shared - 1));
        key[total - 1] = 0;
        if (j + 1 == k * entries / (kAbpLeafMarks + 1)) {
            marks->pos[marks->count] = starts[j + 1];
            marks->length[marks->count] = static_cast<uint8_t>(total - 1);
            std::memcpy(marks->keys[marks->count], key, size_t(total));
            ++marks->count;
            ++k;
        }
    }
    marks->state = 2;
}

// Steps over the current leaf's entries whose keys sort before key, doing to keyBuffer
// and leafPos what decoding them would; stops before the first entry that does not sort
// before it, before the leaf's last entry and before an entry that does not hold together,
// all left to decodeEntry. Answers the stored length of the last key stepped over, or 0.
int32_t skipLesser(AbpBase* base, const char* key)
{
    const uint8_t* page = base->leafPage;
    int32_t used = usedBytes(page);
    if (used < 0 || used > kAbpEntryArea || !isLeaf(page))
        return 0;
    const uint8_t* area = page + 6;
    const int32_t dataSize = (base->flags & 1) ? 12 : 4;
    int32_t last = 0;
    // From the leaf's start, a leaf walked before starts at its last mark below the key:
    // every entry before it sorts below the key and would be stepped over.
    if (AbpLeafMarks* marks = base->leafPos == 0 ? abpLeafMarks(base) : nullptr) {
        // Marked on its second walk: a leaf looked into once costs no more than before.
        if (marks->state == 1)
            markLeaf(base, marks);
        else if (marks->state == 0)
            marks->state = 1;
        int32_t lo = 0, hi = marks->state == 2 ? marks->count : 0;
        while (lo < hi) {
            const int32_t mid = (lo + hi) / 2;
            if (compareKeys(marks->keys[mid], key, marks->length[mid] + 1) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo > 0) {
            const int32_t k = lo - 1;
            std::memcpy(base->keyBuffer, marks->keys[k], size_t(marks->length[k]) + 1);
            base->leafPos = marks->pos[k];
            last = marks->length[k] + 1;
        }
    }
    int32_t previous = static_cast<int32_t>(strnlen(base->keyBuffer, 127));
    // Where the key before first differs from the searched one, its byte there below the
    // searched one's (-1: not compared yet). An entry sharing more than that with the key
    // before it sorts before the searched key too, whatever it stores; one sharing no more
    // shares only the searched key's bytes, so that its key is known without the ones before.
    int32_t differs = -1;
    const auto firstDifference = [](const char* a, const char* b, int32_t n) {
        int32_t i = 0;
        while (i < n && a[i] == b[i])
            ++i;
        return i;
    };
    // The entries stepped over since keyBuffer last held a key: only the last one's key is
    // put together, from its own rest back (most entries are stepped over uncompared).
    int16_t pending[kAbpEntryArea / 6 + 1];
    int32_t held = 0;
    for (int32_t pos = base->leafPos; pos >= 0 && pos + 2 <= used;) {
        int32_t total = static_cast<int8_t>(area[pos]);
        int32_t shared = static_cast<int8_t>(area[pos + 1]);
        if (total < 1 || total > kAbpMaxKey + 1 || shared < 0 || shared > total - 1 || shared > previous)
            break;
        int32_t rest = total - shared - 1;
        int32_t next = pos + 2 + rest + dataSize;
        if (next >= used)
            break;
        // The key is the shared part of the one before, the stored rest and a NUL.
        const char* stored = reinterpret_cast<const char*>(area + pos + 2);
        if (differs < 0 || shared <= differs) {
            const bool first = differs < 0;
            const int32_t at = first ? firstDifference(base->keyBuffer, key, shared) : shared;
            int c;
            if (at < shared) {
                c = compareKeys(base->keyBuffer + at, key + at, 1);
                differs = at;
            } else {
                const int32_t j = firstDifference(stored, key + shared, rest);
                if (j < rest) {
                    c = compareKeys(stored + j, key + shared + j, 1);
                    differs = shared + j;
                } else {
                    c = key[total - 1] == 0 ? 0 : -1;
                    differs = total - 1;
                }
            }
            if (c >= 0)
                break;
            // keyBuffer holds the key before only until an entry is stepped over.
            if (!first)
                std::memcpy(base->keyBuffer, key, size_t(shared));
            std::memcpy(base->keyBuffer + shared, stored, size_t(rest));
            base->keyBuffer[total - 1] = 0;
            held = 0;
        } else {
            pending[held++] = static_cast<int16_t>(pos);
        }
        // A NUL stored inside the rest (damage) ends the key there.
        const int32_t nul = firstNul(stored, rest);
        previous = nul < rest ? shared + nul : total - 1;
        base->leafPos = pos = next;
        last = total;
    }
    // Each key's bytes from its shared length on are its rest; those before, the key's before.
    for (int32_t k = held - 1, need = kAbpMaxKey + 1; k >= 0 && need > 0; --k) {
        const int32_t pos = pending[k];
        const int32_t total = static_cast<int8_t>(area[pos]);
        const int32_t shared = static_cast<int8_t>(area[pos + 1]);
        if (k == held - 1) {
            std::memcpy(base->keyBuffer + shared, area + pos + 2, size_t(total - shared - 1));
            base->keyBuffer[total - 1] = 0;
            need = shared;
        } else if (shared < need) {
            std::memcpy(base->keyBuffer + shared, area + pos + 2, size_t(need - shared));
            need = shared;
        }
    }
    return last;
}

// Steps to the next leaf once the current one is used up.
int32_t advanceLeaf(AbpBase* base)
{
    if (base->leafPos < usedBytes(base->leafPage))
        return 0;
    uint32_t link = searchReadU32(base->leafPage + 2);
    if (link == 0xFFFFFFFFu) {
        base->leafNumber = -1;
        base->leafPos = -1;
        return 0;
    }
    auto next = static_cast<int32_t>(link & 0x7FFFFFFFu);
    if (next <= 0 || ++base->leafHops > base->pageCount)
        return ABP_DAMAGED_PAGE;
    base->leafNumber = next;
    if (int32_t code = abpReadPage(base, next, base->leafPage)) {
        base->leafNumber = -1;
        return code;
    }
    if (!isLeaf(base->leafPage))
        return ABP_DAMAGED_PAGE;
    base->leafPos = 0;
    return 0;
}

void takeStream(AbpBase* base, const AbpEntry* entry)
{
    base->streamOffset = entry->streamOffset;
    base->occurrencesLeft = entry->count;
    base->needsPositioning = 1;
    base->bitMask = 0;
}

int32_t leafSeek(AbpEntry* entry, AbpBase* base, int32_t exactOnly, const char* searchedKey)
{
    char searched[256] = {};
    std::strncpy(searched, searchedKey, kAbpMaxKey);
    char previous[256] = {};
    entry->value = -1;
    entry->streamOffset = -1;
    entry->count = 0;
    int c;
    int32_t entryLeaf = base->leafNumber; // the leaf the last entry read lies in
    for (;;) {
        if (int32_t skipped = skipLesser(base, searched)) {
            std::memset(previous, 0, sizeof previous);
            std::memcpy(previous, base->keyBuffer, skipped);
        }
        entryLeaf = base->leafNumber;
        if (int32_t code = AbpNext(base, entry, 0))
            return code;
        c = compareKeys(entry->key, searched, base->keyLength);
        if (c >= 0)
            break;
        std::memcpy(previous, entry->key, kAbpMaxKey + 1);
    }
    base->lastDoc = base->lastPos = 0;
    if (c == 0)
        return 0;
    if (exactOnly)
        return ABP_NOT_FOUND;
    if (std::strncmp(entry->key, searched, std::strlen(searched)) == 0)
        return 0;
    // Not prefixed: back to the nearest key before it when it lies in this leaf. The last
    // key of the last leaf ends the chain, but its page is still the one in hand.
    if (base->leafNumber < 0)
        base->leafNumber = entryLeaf;
    base->leafPos = 0;
    leafSeek(entry, base, 1, previous);
    return 0;
}

} // namespace

int32_t AbpNext(AbpBase* base, AbpEntry* entry, int32_t occurrenceFlag)
{
    if (!base || !entry)
        return ABP_END;
    if (occurrenceFlag)
        return abpNextOccurrence(base, entry);
    if (!base->headerPage)
        return ABP_END;
    if (base->leafNumber == -1 && base->leafPos == -1)
        return ABP_END;
    if (!base->leafPage) {
        if (base->leafNumber < 0)
            return ABP_END;
        base->leafPage = static_cast<uint8_t*>(std::calloc(1, kAbpPageSize + 4));
        if (!base->leafPage)
            return ABP_NO_MEMORY;
        if (int32_t code = abpReadPage(base, base->leafNumber, base->leafPage))
            return code;
    }
    if (base->leafNumber < 0)
        return ABP_END;
    if (int32_t code = decodeEntry(base, entry))
        return code;
    if (int32_t code = advanceLeaf(base))
        return code;
    if (base->occurrencesWanted)
        takeStream(base, entry);
    if (entry->value != -1)
        entry->value = static_cast<int32_t>(uint32_t(entry->value) + uint32_t(base->docOffset));
    return 0;
}

int32_t AbpNextAfterCurrent(AbpEntry* entry, AbpBase* base)
{
    std::memset(entry->key, 0, sizeof entry->key);
    std::memcpy(entry->key, base->currentKey, sizeof base->currentKey);
    return AbpNext(base, entry, 0);
}

namespace {

int32_t findKey(AbpEntry* entry, AbpBase* base, int32_t exactOnly)
{
    entry->key[sizeof entry->key - 1] = 0;
    int32_t k = static_cast<int32_t>(std::strlen(entry->key)) + 1;
    if (k == 1)
        return ABP_EMPTY_KEY;
    if (k > kAbpMaxKey + 1)
        return ABP_KEY_TOO_LONG;
    // The descent's state (a kilobyte and more, zero-filled) is made only when it descends.
    char searched[sizeof entry->key] = {};
    std::memcpy(searched, entry->key, size_t(k));
    base->leafPos = 0;

    // Near the previous lookup: the current leaf may hold the key already. Not when the
    // descent to it passed a separator not above the key: the walk of the whole leaf would
    // find nothing.
    const bool below = base->boundLeaf != base->leafNumber || base->boundLength < 0 ||
                       keyBelowBound(base->bound, base->boundLength, searched, k);
    if (below && base->leafNumber != -1 && base->leafPage && isLeaf(base->leafPage)) {
        AbpEntry probe{};
        std::memset(base->keyBuffer, 0, 128);
        if (decodeEntry(base, &probe) == 0 && compareKeys(searched, probe.key, k) >= 0) {
            // The nearest key from the leaf's first key up to the separator its descent
            // left it by: the descent would come back to this very leaf (the type-ahead's
            // case, a letter more each time), so its walk starts here as it would there.
            if (!exactOnly && base->boundLeaf == base->leafNumber) {
                base->leafPos = 0;
                base->leafHops = 0;
                std::memset(base->keyBuffer, 0, 128);
                return leafSeek(entry, base, exactOnly, searched);
            }
            base->leafPos = 0;
            for (;;) {
                skipLesser(base, searched);
                if (decodeEntry(base, &probe) != 0)
                    break;
                int c = compareKeys(probe.key, searched, k);
                if (c > 0)
                    break;
                if (c == 0) {
                    *entry = probe;
                    takeStream(base, &probe);
                    if (int32_t code = advanceLeaf(base))
                        return code;
                    // The document offset applies here as on every other path.
                    if (entry->value != -1)
                        entry->value =
                            static_cast<int32_t>(uint32_t(entry->value) + uint32_t(base->docOffset));
                    return 0;
                }
            }
        }
        std::memset(entry->key, 0, sizeof entry->key);
        std::memcpy(entry->key, searched, k);
    }

    LookupState st;
    std::memcpy(st.searched, searched, size_t(k));
    base->leafPos = 0;
    base->leafNumber = 0;
    if (!base->leafPage) {
        base->leafPage = static_cast<uint8_t*>(std::calloc(1, kAbpPageSize + 4));
        if (!base->leafPage)
            return ABP_NO_MEMORY;
    }
    int32_t page = 0;
    if (int32_t code = descend(base, base->headerPage, &st, &page)) {
        base->leafNumber = -1;
        return code;
    }
    for (int32_t depth = 0;; ++depth) {
        base->leafNumber = page;
        if (int32_t code = abpReadPage(base, page, base->leafPage)) {
            base->leafNumber = -1;
            return code;
        }
        if (isLeaf(base->leafPage)) {
            base->boundLeaf = page;
            base->boundLength = st.upperLength;
            if (st.upperLength > 0)
                std::memcpy(base->bound, st.upper, size_t(st.upperLength));
            break;
        }
        if (depth > 32) {
            base->leafNumber = -1;
            return ABP_DAMAGED_PAGE;
        }
        if (int32_t code = descend(base, base->leafPage, &st, &page)) {
            base->leafNumber = -1;
            return code;
        }
    }
    base->leafHops = 0;
    std::memset(base->keyBuffer, 0, 128);
    return leafSeek(entry, base, exactOnly, st.searched);
}

// The place a lookup of the last key found leaves the reader in, taken back: 0, or -1 when
// that key is not the one searched (or its leaf cannot be read again).
int32_t takeFound(AbpEntry* entry, AbpBase* base, const char* searched)
{
    const AbpFound& f = base->found;
    if (!f.held || !base->occurrencesWanted || f.docOffset != base->docOffset ||
        std::strcmp(f.entry.key, searched) != 0)
        return -1;
    if (f.leafNumber >= 0 && (base->leafNumber != f.leafNumber || !base->leafPage)) {
        if (!base->leafPage)
            base->leafPage = static_cast<uint8_t*>(std::calloc(1, kAbpPageSize + 4));
        base->leafNumber = -1;
        if (!base->leafPage || abpReadPage(base, f.leafNumber, base->leafPage) != 0)
            return -1;
    }
    base->leafNumber = f.leafNumber;
    base->leafPos = f.leafPos;
    base->keyLength = f.keyLength;
    base->leafHops = f.leafHops;
    std::memcpy(base->keyBuffer, f.keyBuffer, sizeof f.keyBuffer);
    std::memcpy(base->currentKey, f.currentKey, sizeof f.currentKey);
    *entry = f.entry;
    takeStream(base, entry);
    base->lastDoc = base->lastPos = 0;
    return 0;
}

} // namespace

int32_t AbpFind(AbpEntry* entry, AbpBase* base, int32_t exactOnly)
{
    if (!base || !entry || !base->headerPage)
        return ABP_NOT_OPEN;
    entry->key[sizeof entry->key - 1] = 0;
    // An AND looks up each of its words twice (once to choose how to read the frequent
    // one): the same key again is taken back without the descent and the leaf's walk.
    char searched[sizeof entry->key];
    std::memcpy(searched, entry->key, sizeof searched);
    if (takeFound(entry, base, searched) == 0)
        return 0;
    const int32_t code = findKey(entry, base, exactOnly);
    if (code == 0 && base->occurrencesWanted && std::strcmp(entry->key, searched) == 0) {
        AbpFound& f = base->found;
        f.held = true;
        f.leafNumber = base->leafNumber;
        f.leafPos = base->leafPos;
        f.keyLength = base->keyLength;
        f.leafHops = base->leafHops;
        f.docOffset = base->docOffset;
        f.entry = *entry;
        std::memcpy(f.keyBuffer, base->keyBuffer, sizeof f.keyBuffer);
        std::memcpy(f.currentKey, base->currentKey, sizeof f.currentKey);
    }
    return code;
}
