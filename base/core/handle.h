// Handle tables: small integer handles, each standing for a block of memory the table
// owns, handed out from a fixed number of entries kept on two doubly linked lists (free
// and used) threaded through the entries by index. The two list heads sit just before
// entry 0 and are addressed as entries -2 (free) and -1 (used).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kNoHandle = -3;

struct HandleEntry
{
    void* fPointer; // the block the handle stands for, or null
    int32_t fNext;
    int32_t fPrev;
};

struct HandleTable
{
    int32_t fSize;
    HandleEntry* fBlock;   // the two heads, then the entries
    HandleEntry* fEntries; // entry 0, inside fBlock
};

void* zeroAlloc(size_t n);
// A table of n entries, all free; null when memory runs out.
HandleTable* newHandleTable(int32_t n);
// 1, or 110 (with "Space for handle table" in gJQErrorLocation) when the entries cannot be had.
int32_t initHandleTable(HandleTable* table, int32_t n);
// Frees every entry's block and puts every entry back on the free list, in index order.
void resetHandleTable(HandleTable* table);
void freeHandleTable(HandleTable** table);
// The first free entry, now the first used one; kNoHandle when none is free.
int32_t allocHandle(HandleTable* table);
// Puts the entry back at the front of the free list (its block is not freed); kNoHandle
// when i is no entry or no handle is in use.
int32_t releaseHandle(HandleTable* table, int32_t i);
void freeHandleBlock(HandleTable* table, int32_t i);
void setHandleEntry(HandleTable* table, int32_t i, void* block);
void* getHandleEntry(HandleTable* table, int32_t i);
