// The sort orders of the feeders: a column list ("NORM" ascending, "INV"
// descending, one per key column), the current column and direction, and the row
// permutation read from the feeder's numeric keys and sorted in place.
#pragma once

#include "base/core/bref.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class AFeeder;
class AProgressMonitor;

using ASortDirection = int16_t;

class ASortOrder : public ARefCounted
{
public:
    // Modes of sortBy.
    enum : int16_t { kSelect = 0, kToggle = 1, kDefault = 2 };

    ASortOrder(const char* columns, int16_t initialColumn);
    ~ASortOrder() override;
    ASortOrder(const ASortOrder&) = delete;
    ASortOrder& operator=(const ASortOrder&) = delete;

    // Selects the key column and direction; a negative column selects none.
    virtual void sortBy(int16_t column, int16_t mode);
    virtual void toggleDirection();

    int16_t fColumnCount = 0;
    int16_t fColumn = 0;
    int16_t fInitialColumn;
    ASortDirection* fDirections = nullptr; // owned, fColumnCount entries
    int16_t fDescending = 0;
    int16_t fColumnChanged = 0;
    int16_t fDirectionChanged = 0;
};

// An order bound to its feeder (not held: the feeder holds the order) and to a progress
// monitor, which it owns and may lack; it keeps the record order.
class AFeederOrder : public ASortOrder
{
public:
    AFeederOrder(AFeeder* feeder, const char* columns, int16_t initialColumn, AProgressMonitor* monitor);
    ~AFeederOrder() override;

    virtual int32_t mapRow(int32_t row) { return row; }
    virtual int32_t rowOfRecord(int32_t record) { return record; }

    void setMonitor(AProgressMonitor* monitor);
    void beginProgress(int16_t phase, int32_t total);
    void showProgressCounter(int16_t flag);
    void reportProgress(int32_t value);
    void endProgress();
    int16_t isRunning() const;

    AFeeder* fFeeder;
    AProgressMonitor* fMonitor = nullptr;
    int16_t fRunning = 1;
};

// The rows sorted by the numbers the feeder gives for its key columns, read once for every
// column; changing column or direction sorts the same table again.
class AFeederSortOrder : public AFeederOrder
{
public:
    AFeederSortOrder(AFeeder* feeder, const char* columns, int16_t initialColumn, AProgressMonitor* monitor);
    // The order of another feeder over the same records, made with the same columns and
    // sorted: its table is copied, not read and sorted again (a list shown again by a step
    // back or forward). The feeder must give as many rows as the one sorted.
    AFeederSortOrder(AFeeder* feeder, const char* columns, int16_t initialColumn,
                     const AFeederSortOrder& sorted);
    // The keys of another order over the same records, read by a feeder that gives the same
    // keys (the same rows shown in another sort): they are taken in record order and sorted
    // as the rows read afresh would be, so that rows of equal keys come in the same order.
    enum TakeKeys { kTakeKeys };
    AFeederSortOrder(AFeeder* feeder, const char* columns, int16_t initialColumn,
                     const AFeederSortOrder& keyed, TakeKeys);
    ~AFeederSortOrder() override;

    void sortBy(int16_t column, int16_t mode) override;
    int32_t mapRow(int32_t row) override;
    int32_t rowOfRecord(int32_t record) override;

    int32_t fRowCount;
    // Entry k: the key row shown at display row k; each row holds the column keys, then
    // the record number. The rows themselves lie in one block.
    uint32_t** fKeys = nullptr;

private:
    // The key rows' block and the pointer table over it, in record order.
    void allocateKeys();
    // The other order's block shared, with the table over it in this order or in record order.
    void copyKeys(const AFeederSortOrder& other, bool recordOrder);
    // Written once, when the keys are read; orders copied from this one read it too.
    std::shared_ptr<uint32_t[]> fKeyBlock;

    void buildKeys();
    void sortKeys();
    void freeKeys();
};

// Sorts count elements of width bytes in place (not stable).
void heapSort(void* base, int32_t count, size_t width, int (*compare)(const void*, const void*));
