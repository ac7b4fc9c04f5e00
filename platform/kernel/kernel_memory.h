// Global memory blocks: fixed blocks whose handle is their address, and movable blocks
// reached through a handle and locked for use. Every handle is checked: a freed or
// foreign handle makes the call fail the way the original does, never crash.
#pragma once

#include "platform/win32/windef.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_DDESHARE 0x2000
#define GMEM_SHARE 0x2000
#define GMEM_DISCARDED 0x4000
#define GMEM_INVALID_HANDLE 0x8000
#define GMEM_LOCKCOUNT 0x00FF
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A block of `bytes` bytes; null when it cannot be had. A movable block of 0 bytes is a
// discarded block: its handle is valid but it cannot be locked until it is given memory.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null on success; the handle itself when it is not a live block.
HGLOBAL GlobalFree(HGLOBAL mem);
// The block's address (a movable block's lock count grows); null for a dead handle or a
// discarded block.
LPVOID GlobalLock(HGLOBAL mem);
// TRUE while a movable block stays locked; FALSE once unlocked, for a block that was not
// locked, for fixed blocks and for dead handles.
BOOL GlobalUnlock(HGLOBAL mem);
// Resizes a block. A fixed block moves only with GMEM_MOVEABLE (its handle then changes);
// a movable block keeps its handle and moves when unlocked or with GMEM_MOVEABLE. Size 0
// with GMEM_MOVEABLE discards an unlocked movable block. Null on failure, the old block
// staying valid.
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags);
// Size in bytes, 0 for a dead handle or a discarded block.
SIZE_T GlobalSize(HGLOBAL mem);
// The handle of the block that starts at `address` (an address GlobalLock gave); null when
// no live block starts there.
HGLOBAL GlobalHandle(LPCVOID address);
// Lock count in the low byte, GMEM_DISCARDED and GMEM_DDESHARE when they apply;
// GMEM_INVALID_HANDLE for a dead handle.
UINT GlobalFlags(HGLOBAL mem);
