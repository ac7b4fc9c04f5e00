#include "app/lists/sfeeders_order.h"

#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_progress.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const char* const kDirectionWords[] = {"NORM", "INV", nullptr};

// The heap sort's steps over elements numbered from 1, whatever they are: the order of equal
// elements is this sequence's, which the keyed rows' sort below keeps too.
template <class Less, class Swap> void heapSortSteps(int32_t count, Less less, Swap swap)
{
    if (count < 2)
        return;
    int32_t l = count / 2 + 1;
    int32_t r = count;
    for (;;) {
        int32_t j;
        if (l > 1) {
            j = --l;
        } else {
            swap(1, r);
            if (--r == 1)
                return;
            j = 1;
        }
        while (2 * j <= r) {
            const int32_t i = j;
            j = 2 * j;
            if (j < r && less(j, j + 1))
                ++j;
            if (less(i, j))
                swap(i, j);
            else
                break;
        }
    }
}

// A row of the keyed sort: its key and its place in the key table.
struct KeyedRow
{
    uint32_t key;
    uint32_t row;
};
static_assert(sizeof(KeyedRow) == 2 * sizeof(uint32_t));

// The heap sort's keys and rows side by side, each numbered from 1 (keys[k] is row k's),
// keys[0] on a cache line's start: a row's two children share a line, and the sixteen keys
// four levels down fill one. The descent reads the keys alone, half the bytes of keys kept
// beside their rows: a list of 200,000 rows keeps its keys within the second-level cache.
struct HeapRows
{
    uint32_t* keys;
    uint32_t* rows;
};

// The keyed rows' room the heap's layout takes beyond `count` keyed rows: its keys start on
// a line and fill whole lines.
constexpr size_t kHeapRoomExtra = 16;

// The heap of `count` rows laid out in room of at least count + kHeapRoomExtra keyed rows.
HeapRows heapRoom(KeyedRow* room, size_t count)
{
    constexpr uintptr_t kLine = 64;
    auto* words = reinterpret_cast<uint32_t*>(room);
    const uintptr_t at = reinterpret_cast<uintptr_t>(words);
    uint32_t* keys = words + ((kLine - at % kLine) % kLine) / sizeof(uint32_t);
    const size_t keyWords = (count + 1 + 15) / 16 * 16;
    return HeapRows{keys, keys + keyWords};
}

// x (key xk, row xr) sifted down from j into the heap of rows 1 to r whose subtrees under j
// are heaps, leaving what heapSortSteps' sift leaves: the path of the larger children (the
// left one of two equal) is followed to its end first, then x climbs back to below the last
// key greater than its own. The path's keys only fall, so this is where the step-by-step
// sift stops, with half its comparisons and none of its unpredictable branches. The keys
// four levels down are fetched ahead: a long list's lower levels lie outside the caches.
inline void siftToLeaf(HeapRows heap, uint32_t j, uint32_t r, uint32_t xk, uint32_t xr)
{
    uint32_t* const keys = heap.keys;
    uint32_t k = j;
    while (2 * k < r) {
        if (16 * static_cast<size_t>(k) <= r)
            __builtin_prefetch(&keys[16 * k]);
        const uint32_t child = 2 * k;
        k = child + (keys[child] < keys[child + 1] ? 1 : 0);
    }
    if (2 * k == r)
        k = r;
    while (k != j && !(xk < keys[k]))
        k /= 2;
    // The path's rows above x move up a level each.
    while (k != j) {
        std::swap(xk, keys[k]);
        std::swap(xr, heap.rows[k]);
        k /= 2;
    }
    keys[j] = xk;
    heap.rows[j] = xr;
}

// heapSortSteps over rows 1 to count compared by key (ascending), in the same order for
// equal keys.
void heapSortRows(HeapRows heap, int32_t count)
{
    if (count < 2)
        return;
    const auto n = static_cast<uint32_t>(count);
    for (uint32_t l = n / 2; l >= 1; --l)
        siftToLeaf(heap, l, n, heap.keys[l], heap.rows[l]);
    for (uint32_t r = n; r > 1; --r) {
        const uint32_t lastKey = heap.keys[r], lastRow = heap.rows[r];
        heap.keys[r] = heap.keys[1];
        heap.rows[r] = heap.rows[1];
        siftToLeaf(heap, 1, r - 1, lastKey, lastRow);
    }
}

// Whether rows spread over a long list share a key: a list of many equal keys (a relevance
// key whose title part is cut) shows it in a few thousand rows, and goes to the heap sort
// without the radix sort that would find it out at its end. A shorter list, or one whose
// rows looked at all differ, says nothing.
bool spreadRowsShareAKey(uint32_t* const* keys, int16_t column, size_t count)
{
    constexpr size_t kLooked = 2048;
    if (count < 4 * kLooked)
        return false;
    std::vector<uint32_t> looked(kLooked);
    const size_t step = count / kLooked;
    for (size_t i = 0; i < kLooked; ++i)
        looked[i] = keys[i * step][column];
    std::sort(looked.begin(), looked.end());
    return std::adjacent_find(looked.begin(), looked.end()) != looked.end();
}

// The table of keys sorted by keys all different that lie close together (at most two
// values a row, as the titles' keys of most of a base's documents): each row placed at its
// key's slot, then the slots read in order, one pass over the rows where the radix sort
// makes two or three. False, the table untouched, when two keys are equal.
bool placeCloseKeys(uint32_t** keys, const uint32_t* block, size_t width, int16_t column, size_t n,
                    uint32_t lowest, size_t range, bool descending, uint32_t* slots)
{
    constexpr uint32_t kEmpty = UINT32_MAX;
    std::fill(slots, slots + range, kEmpty);
    const uint32_t* key = block + column;
    for (size_t i = 0; i < n; ++i, key += width) {
        uint32_t& slot = slots[*key - lowest];
        if (slot != kEmpty)
            return false;
        slot = static_cast<uint32_t>(i);
    }
    size_t at = descending ? n : 0;
    for (size_t r = 0; r < range; ++r)
        if (const uint32_t row = slots[r]; row != kEmpty)
            keys[descending ? --at : at++] = const_cast<uint32_t*>(block) + width * row;
    return true;
}

// The table of keys sorted by a column whose keys are all different, placed at their slots
// when they lie close together, else in three passes of a radix sort; false, the table
// untouched, when two keys are equal. Each row of the table
// lies in the block, width keys from the one before. Keys all different have one order,
// whatever the table's: the block is read in its own order, without the table's pointers
// and a division per row to find each row's number.
bool sortDistinctKeys(uint32_t** keys, const uint32_t* block, size_t width, int16_t column, size_t n,
                      bool descending, KeyedRow* quick, KeyedRow* spare, uint32_t* slots)
{
    constexpr int kDigitBits = 11;
    constexpr uint32_t kDigits = 1u << kDigitBits;
    // The keys' spread first: close keys go to their slots straight from the block.
    uint32_t lowest = UINT32_MAX, highest = 0;
    const uint32_t* key = block + column;
    for (size_t i = 0; i < n; ++i, key += width) {
        lowest = std::min(lowest, *key);
        highest = std::max(highest, *key);
    }
    if (n > 0 && static_cast<uint64_t>(highest - lowest) < 2 * static_cast<uint64_t>(n))
        return placeCloseKeys(keys, block, width, column, n, lowest, size_t{highest - lowest} + 1, descending,
                              slots);
    uint32_t counts[3 * kDigits] = {};
    key = block + column;
    for (size_t i = 0; i < n; ++i, key += width) {
        const uint32_t k = *key;
        quick[i] = KeyedRow{k, static_cast<uint32_t>(i)};
        ++counts[k & (kDigits - 1)];
        ++counts[kDigits + ((k >> kDigitBits) & (kDigits - 1))];
        ++counts[2 * kDigits + (k >> (2 * kDigitBits))];
    }
    // Eleven bits of the key at a time, from the lowest: three passes. The three parts are
    // counted in one pass; a part that all the keys share moves no row, and its pass is left
    // out (a title's group, the high bits of its key).
    for (int pass = 0; pass < 3; ++pass) {
        const int shift = kDigitBits * pass;
        uint32_t* starts = counts + kDigits * static_cast<uint32_t>(pass);
        if (n == 0 || starts[(quick[0].key >> shift) & (kDigits - 1)] == n)
            continue;
        // Each part's first place, in the counts' own room.
        uint32_t total = 0;
        for (uint32_t d = 0; d < kDigits; ++d) {
            const uint32_t c = starts[d];
            starts[d] = total;
            total += c;
        }
        for (size_t i = 0; i < n; ++i)
            spare[starts[(quick[i].key >> shift) & (kDigits - 1)]++] = quick[i];
        std::swap(quick, spare);
    }
    for (size_t i = 1; i < n; ++i)
        if (quick[i - 1].key == quick[i].key)
            return false;
    for (size_t i = 0; i < n; ++i)
        keys[i] = const_cast<uint32_t*>(block) + width * quick[descending ? n - 1 - i : i].row;
    return true;
}

// Room for the sorts' rows, kept from one sort to the next: the two tables of a list of
// 200,000 rows, 1.6 MB each, taken afresh at each sort came as zeroed new pages, which
// cost more than the sort itself. Beside them, the slots of close keys, two a row.
struct SortRoom
{
    KeyedRow* rows;
    uint32_t* slots;
};

SortRoom sortRoom(size_t rows)
{
    static std::unique_ptr<KeyedRow[]> room;
    static std::unique_ptr<uint32_t[]> slots;
    static size_t held = 0;
    if (2 * rows > held) {
        room.reset();
        slots.reset();
        held = 2 * rows;
        room.reset(checkAlloc(new KeyedRow[held], kSfeedersUnit, __LINE__));
        slots.reset(checkAlloc(new uint32_t[held], kSfeedersUnit, __LINE__));
    }
    return SortRoom{room.get(), slots.get()};
}

// One long list's table freed, kept for the next order: a table taken afresh came as new
// pages, whose faults were a sixth of a sort of 200,000 rows (a step back frees the table
// of the order it replaces, and a sort then takes one). Held: one table, of at most the
// longest list's rows, 8 bytes a row.
struct SpareTable
{
    SpareTable() = default;
    SpareTable(const SpareTable&) = delete;
    SpareTable& operator=(const SpareTable&) = delete;
    ~SpareTable() { std::free(table); }

    uint32_t** table = nullptr;
    size_t rows = 0;
};
constexpr size_t kSpareFromRows = 16384;

SpareTable& spareTable()
{
    static SpareTable spare;
    return spare;
}

// A table of row pointers from the C allocator: every entry is written before it is read,
// and the program heap zeroes each block, 1.6 MB at each sort of 200,000 rows. The spare
// serves a list of up to its rows and at least half of them.
uint32_t** newRowTable(int32_t rows)
{
    const auto n = static_cast<size_t>(rows);
    SpareTable& spare = spareTable();
    if (spare.table && n <= spare.rows && 2 * n >= spare.rows) {
        uint32_t** table = spare.table;
        spare.table = nullptr;
        spare.rows = 0;
        return table;
    }
    return static_cast<uint32_t**>(checkAlloc(std::malloc(sizeof(uint32_t*) * n), kSfeedersUnit, __LINE__));
}

// The longer of the table and the spare is kept.
void freeRowTable(uint32_t** table, int32_t rows)
{
    const auto n = static_cast<size_t>(rows);
    SpareTable& spare = spareTable();
    if (!table || n < kSpareFromRows || n <= spare.rows) {
        std::free(table);
        return;
    }
    std::free(spare.table);
    spare.table = table;
    spare.rows = n;
}

} // namespace

void heapSort(void* base, int32_t count, size_t width, int (*compare)(const void*, const void*))
{
    auto* bytes = static_cast<unsigned char*>(base);
    auto element = [&](int32_t n) { return bytes + static_cast<size_t>(n - 1) * width; };
    heapSortSteps(
        count, [&](int32_t a, int32_t b) { return compare(element(a), element(b)) < 0; },
        [&](int32_t a, int32_t b) {
            unsigned char* p = element(a);
            unsigned char* q = element(b);
            for (size_t i = 0; i < width; ++i) {
                const unsigned char t = p[i];
                p[i] = q[i];
                q[i] = t;
            }
        });
}

// ---- ASortOrder -------------------------------------------------------------------------

ASortOrder::ASortOrder(const char* columns, int16_t initialColumn) : fInitialColumn(initialColumn)
{
    ASplitString items(columns ? columns : "", ',');
    fColumnCount = items.count() > 0 ? items.count() : 1;
    fDirections =
        checkAlloc(new ASortDirection[static_cast<size_t>(fColumnCount)](), kSfeedersUnit, __LINE__);
    for (int16_t i = 0; i < items.count(); ++i) {
        const char* item = items.item(i);
        if (!*item)
            continue;
        const int32_t direction = indexInList(kDirectionWords, item);
        if (direction < 0) {
            delete[] fDirections;
            fDirections = nullptr;
            assertFailed(kSfeedersUnit, __LINE__);
        }
        fDirections[i] = static_cast<ASortDirection>(direction);
    }
}

ASortOrder::~ASortOrder()
{
    delete[] fDirections;
}

void ASortOrder::toggleDirection()
{
    fDescending = static_cast<int16_t>(1 - fDescending);
    fDirectionChanged = 1;
}

void ASortOrder::sortBy(int16_t column, int16_t mode)
{
    if (column < 0) {
        fColumn = column;
        fColumnChanged = 1;
        return;
    }
    if (column >= fColumnCount)
        assertFailed(kSfeedersUnit, __LINE__);
    fColumnChanged = 0;
    fDirectionChanged = 0;
    auto applyDefault = [&] {
        fDescending = fDirections[column];
        fDirectionChanged = 1;
    };
    if (column == fColumn) {
        if (mode == kToggle)
            toggleDirection();
        else if (mode == kDefault)
            applyDefault();
        return;
    }
    fColumn = column;
    if (column == fInitialColumn) {
        if (mode == kToggle)
            toggleDirection();
        else if (mode == kDefault)
            applyDefault();
        return;
    }
    fColumnChanged = 1;
    if (mode != kToggle)
        applyDefault();
}

// ---- AFeederOrder -----------------------------------------------------------------------

AFeederOrder::AFeederOrder(AFeeder* feeder, const char* columns, int16_t initialColumn,
                           AProgressMonitor* monitor)
    : ASortOrder(columns, initialColumn), fFeeder(feeder)
{
    setMonitor(monitor);
}

AFeederOrder::~AFeederOrder()
{
    setMonitor(nullptr);
}

void AFeederOrder::setMonitor(AProgressMonitor* monitor)
{
    if (monitor == fMonitor)
        return;
    AProgressMonitor* previous = fMonitor;
    fMonitor = monitor;
    delete previous;
}

void AFeederOrder::beginProgress(int16_t phase, int32_t total)
{
    if (!fMonitor)
        return;
    fRunning = 1;
    fMonitor->begin(phase, total);
}

void AFeederOrder::showProgressCounter(int16_t flag)
{
    if (fMonitor)
        fMonitor->fShowCounter = flag;
}

void AFeederOrder::reportProgress(int32_t value)
{
    if (!fMonitor)
        return;
    fMonitor->step(value);
    if (fMonitor->fCancelled)
        fRunning = 0;
}

void AFeederOrder::endProgress()
{
    if (fMonitor)
        fMonitor->end();
}

int16_t AFeederOrder::isRunning() const
{
    return fMonitor ? fRunning : 1;
}

// ---- AFeederSortOrder -------------------------------------------------------------------

AFeederSortOrder::AFeederSortOrder(AFeeder* feeder, const char* columns, int16_t initialColumn,
                                   AProgressMonitor* monitor)
    : AFeederOrder(feeder, columns, initialColumn, monitor), fRowCount(feeder ? feeder->count() : 0)
{
    // A list without rows keeps no table and maps rows to themselves: an empty result
    // list is shown empty.
    fRunning = 1;
    if (fRowCount <= 0)
        return;
    if (initialColumn == -1)
        buildKeys();
    sortBy(initialColumn, kDefault);
}

AFeederSortOrder::AFeederSortOrder(AFeeder* feeder, const char* columns, int16_t initialColumn,
                                   const AFeederSortOrder& sorted)
    : AFeederOrder(feeder, columns, initialColumn, nullptr), fRowCount(feeder ? feeder->count() : 0)
{
    if (fRowCount != sorted.fRowCount || fColumnCount != sorted.fColumnCount)
        assertFailed(kSfeedersUnit, __LINE__);
    fColumn = sorted.fColumn;
    fDescending = sorted.fDescending;
    if (fRowCount <= 0 || !sorted.fKeys)
        return;
    copyKeys(sorted, false);
}

AFeederSortOrder::AFeederSortOrder(AFeeder* feeder, const char* columns, int16_t initialColumn,
                                   const AFeederSortOrder& keyed, TakeKeys)
    : AFeederOrder(feeder, columns, initialColumn, nullptr), fRowCount(feeder ? feeder->count() : 0)
{
    if (fRowCount != keyed.fRowCount || fColumnCount != keyed.fColumnCount)
        assertFailed(kSfeedersUnit, __LINE__);
    // As the order that reads its rows, with the keys at hand: without them, they are read.
    fRunning = 1;
    if (fRowCount <= 0)
        return;
    if (keyed.fKeys)
        copyKeys(keyed, true);
    else if (initialColumn == -1)
        buildKeys();
    sortBy(initialColumn, kDefault);
}

void AFeederSortOrder::copyKeys(const AFeederSortOrder& other, bool recordOrder)
{
    // The rows are never written once read: the table points into the other order's block,
    // at the same rows, or at each record's own row as a fresh read leaves it.
    fKeyBlock = other.fKeyBlock;
    fKeys = newRowTable(fRowCount);
    const size_t width = static_cast<size_t>(fColumnCount) + 1;
    if (recordOrder)
        for (int32_t i = 0; i < fRowCount; ++i)
            fKeys[i] = fKeyBlock.get() + width * static_cast<size_t>(i);
    else
        std::copy(other.fKeys, other.fKeys + fRowCount, fKeys);
}

AFeederSortOrder::~AFeederSortOrder()
{
    freeKeys();
}

void AFeederSortOrder::freeKeys()
{
    freeRowTable(fKeys, fRowCount);
    fKeys = nullptr;
    fKeyBlock.reset();
}

void AFeederSortOrder::allocateKeys()
{
    // One block for all the rows: a list of 50,000 documents made 50,000 allocations at
    // each sort and each step back or forward, and as many frees. From the C allocator, as
    // the row table: buildKeys writes every entry before one is read, and the program heap
    // would zero the block first (3.3 MB at each opening of a list of 200,000 rows).
    const size_t width = static_cast<size_t>(fColumnCount) + 1;
    auto* block = static_cast<uint32_t*>(checkAlloc(
        std::malloc(sizeof(uint32_t) * width * static_cast<size_t>(fRowCount)), kSfeedersUnit, __LINE__));
    fKeyBlock.reset(block, [](uint32_t* p) { std::free(p); });
    fKeys = newRowTable(fRowCount);
}

void AFeederSortOrder::buildKeys()
{
    if (!fFeeder)
        assertFailed(kSfeedersUnit, __LINE__);
    beginProgress(1, fRowCount);
    allocateKeys();
    const size_t width = static_cast<size_t>(fColumnCount) + 1;
    // The feeder reads the keys of a run of records at a time.
    constexpr int32_t kKeysAhead = 500;
    // Whether the feeder gave the run's keys at once.
    bool wholeRun = false;
    int32_t i = 0;
    try {
        for (; i < fRowCount; ++i) {
            if (i % 100 == 0) {
                reportProgress(i);
                if (!isRunning())
                    break;
            }
            uint32_t* row = fKeyBlock.get() + width * static_cast<size_t>(i);
            if (i % kKeysAhead == 0) {
                fFeeder->readKeysAhead(i, std::min(kKeysAhead, fRowCount - i));
                wholeRun = fFeeder->keysAhead(fColumnCount, row, width);
            }
            if (!wholeRun) {
                fFeeder->loadRecord(i, 1);
                for (int16_t c = 0; c < fColumnCount; ++c)
                    row[c] = static_cast<uint32_t>(fFeeder->keyNumber(c));
            }
            row[fColumnCount] = static_cast<uint32_t>(i);
            fKeys[i] = row;
        }
    } catch (...) {
        // A read error leaves no partial table: rows not read would map to nothing, and the
        // constructor that reads at once would lose it.
        fFeeder->readKeysAhead(0, 0);
        freeKeys();
        throw;
    }
    fFeeder->readKeysAhead(0, 0);
    endProgress();
    // Cancelled while reading: the partial table goes and the record order stays.
    if (i < fRowCount)
        freeKeys();
}

void AFeederSortOrder::sortKeys()
{
    if (!fKeys) {
        buildKeys();
        if (!fKeys)
            return;
        beginProgress(2, fRowCount);
    }
    // The sorted column's keys in the heap's own table beside their rows, without a call
    // through a pointer and a byte-wise swap per step: a 50,000-row list makes some 1.5 million
    // comparisons, each of which read its rows through the table. The same steps over the
    // same keys leave the rows of equal keys in the same order.
    const size_t width = static_cast<size_t>(fColumnCount) + 1;
    uint32_t* const block = fKeyBlock.get();
    const auto n = static_cast<size_t>(fRowCount);
    // Keys all different have one order, whichever sort finds it: a quicker sort serves
    // them. Equal keys keep the heap sort's order of them.
    const SortRoom room = sortRoom(n + kHeapRoomExtra);
    if (!spreadRowsShareAKey(fKeys, fColumn, n) &&
        sortDistinctKeys(fKeys, block, width, fColumn, n, fDescending != 0, room.rows, room.rows + n,
                         room.slots)) {
        endProgress();
        return;
    }
    // The heap sort starts from the table's order. A descending sort is the ascending one
    // of the keys' complements, which compare the other way round, equal where the keys are.
    const HeapRows heap = heapRoom(room.rows, n);
    const uint32_t flip = fDescending ? UINT32_MAX : 0;
    for (size_t i = 0; i < n; ++i) {
        heap.keys[i + 1] = fKeys[i][fColumn] ^ flip;
        heap.rows[i + 1] = static_cast<uint32_t>((fKeys[i] - block) / width);
    }
    heapSortRows(heap, fRowCount);
    for (size_t i = 0; i < n; ++i)
        fKeys[i] = block + width * heap.rows[i + 1];
    endProgress();
}

void AFeederSortOrder::sortBy(int16_t column, int16_t mode)
{
    ASortOrder::sortBy(column, mode);
    if (fRowCount <= 0 || fColumn < 0)
        return;
    if (fColumnChanged) {
        if (!fKeys)
            buildKeys();
        if (!fKeys)
            return;
        showProgressCounter(0);
        beginProgress(2, fRowCount);
        sortKeys();
    } else if (fDirectionChanged) {
        beginProgress(2, fRowCount);
        sortKeys();
    }
}

int32_t AFeederSortOrder::mapRow(int32_t row)
{
    if (!fKeys)
        return row;
    if (row < 0 || row >= fRowCount)
        return 0;
    return static_cast<int32_t>(fKeys[row][fColumnCount]);
}

int32_t AFeederSortOrder::rowOfRecord(int32_t record)
{
    if (!fKeys)
        return record;
    for (int32_t row = 0; row < fRowCount; ++row)
        if (static_cast<int32_t>(fKeys[row][fColumnCount]) == record)
            return row;
    return 0;
}
