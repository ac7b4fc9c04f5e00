#include "base/core/handle.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/accessor.h"

#include <cstring>

namespace {

constexpr int32_t kFreeList = -2;
constexpr int32_t kUsedList = -1;

HandleEntry& entry(HandleTable* t, int32_t i)
{
    return t->fEntries[i]; // -2 and -1 are the heads just before entry 0
}

// Moves entry i from the list `from` to the front of the other list.
int32_t moveHandle(HandleTable* t, int32_t i, int32_t from)
{
    if (i >= t->fSize)
        return kNoHandle;
    if (from != kFreeList && from != kUsedList) {
        tracePrintf(2, "Hdl: Unknown Type of list\n");
        return i;
    }
    if (entry(t, from).fNext == from) {
        tracePrintf(2, "Hdl, Nothing to remove\n");
        return kNoHandle;
    }
    if (i < 0)
        return kNoHandle;
    int32_t to = from == kFreeList ? kUsedList : kFreeList;
    HandleEntry& e = entry(t, i);
    entry(t, e.fPrev).fNext = e.fNext;
    entry(t, e.fNext).fPrev = e.fPrev;
    HandleEntry& head = entry(t, to);
    e.fNext = head.fNext;
    entry(t, head.fNext).fPrev = i;
    e.fPrev = to;
    head.fNext = i;
    return i;
}

bool isEntry(const HandleTable* t, int32_t i)
{
    return t && i >= 0 && i < t->fSize;
}

} // namespace

void* zeroAlloc(size_t n)
{
    return memAlloc(n); // the program heap hands out zero-filled blocks
}

HandleTable* newHandleTable(int32_t n)
{
    auto* table = static_cast<HandleTable*>(memAlloc(sizeof(HandleTable)));
    if (!table)
        return nullptr;
    if (initHandleTable(table, n) != 1) {
        memFree(table);
        return nullptr;
    }
    return table;
}

int32_t initHandleTable(HandleTable* table, int32_t n)
{
    if (n < 0)
        n = 0;
    table->fBlock = static_cast<HandleEntry*>(zeroAlloc((static_cast<size_t>(n) + 2) * sizeof(HandleEntry)));
    if (!table->fBlock) {
        std::strncpy(gJQErrorLocation, "Space for handle table", kJQErrorLocationSize - 1);
        return 110;
    }
    table->fEntries = table->fBlock + 2;
    table->fSize = n;
    resetHandleTable(table);
    return 1;
}

void resetHandleTable(HandleTable* table)
{
    int32_t n = table->fSize;
    for (int32_t i = 0; i < n; ++i) {
        HandleEntry& e = entry(table, i);
        memFree(e.fPointer);
        e.fPointer = nullptr;
        e.fPrev = i == 0 ? kFreeList : i - 1;
        e.fNext = i == n - 1 ? kFreeList : i + 1;
    }
    HandleEntry& freeHead = entry(table, kFreeList);
    freeHead.fNext = n > 0 ? 0 : kFreeList;
    freeHead.fPrev = n > 0 ? n - 1 : kFreeList;
    HandleEntry& usedHead = entry(table, kUsedList);
    usedHead.fNext = kUsedList;
    usedHead.fPrev = kUsedList;
}

void freeHandleTable(HandleTable** table)
{
    if (!*table)
        return;
    resetHandleTable(*table);
    memFree((*table)->fBlock);
    memFree(*table);
    *table = nullptr;
}

int32_t allocHandle(HandleTable* table)
{
    return moveHandle(table, entry(table, kFreeList).fNext, kFreeList);
}

int32_t releaseHandle(HandleTable* table, int32_t i)
{
    return moveHandle(table, i, kUsedList);
}

void freeHandleBlock(HandleTable* table, int32_t i)
{
    if (!isEntry(table, i))
        return;
    memFree(entry(table, i).fPointer);
    entry(table, i).fPointer = nullptr;
}

void setHandleEntry(HandleTable* table, int32_t i, void* block)
{
    if (isEntry(table, i))
        entry(table, i).fPointer = block;
}

void* getHandleEntry(HandleTable* table, int32_t i)
{
    return isEntry(table, i) ? entry(table, i).fPointer : nullptr;
}
