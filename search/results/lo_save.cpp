// Saved lists: the directory of lists named in the temporary file, saved list files
// with their 320-byte header, and lists generated from ranges and number files.
#include "search/engine/engine.h"
#include "search/results/lo.h"
#include "search/results/lo_held.h"
#include "search/results/lo_internal.h"

#include "platform/kernel/kernel_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct LoNameEntry
{
    char* name;
    int32_t count;
    int32_t offset;
    int32_t levels;
    int32_t flags;
    int16_t weight;
    LoNameEntry* next;
};

LoNameEntry* gNames = nullptr;

int compareNames(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        auto x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z')
            x = uint8_t(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = uint8_t(y + 32);
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}

int32_t loadI32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The 320-byte little-endian image of a record's first fields and path.
void headerImage(const LoRecord& r, uint8_t out[kLoHeaderSize])
{
    std::memset(out, 0, kLoHeaderSize);
    const int32_t fields[15] = {
        r.flags, r.weight,           r.occCount,         r.firstPos, r.count,  r.readIndex,        r.doc,
        r.pos,   int32_t(r.bitWord), int32_t(r.bitMask), r.offset,   r.levels, int32_t(r.posMask), r.start,
        r.file};
    for (int i = 0; i < 15; ++i)
        storeWord(out + 4 * i, uint32_t(fields[i]));
    std::memcpy(out + 60, r.path, std::min<size_t>(std::strlen(r.path), 259));
}

bool isSavedCounts(const LoRecord* r)
{
    return countsMode && (r->flags & LO_COUNTS);
}

// A coded counts list copied a run of entries at a time: an entry a call wrote each through
// a writer of its own, a frequent word's 200,000 of them. The entries, counts and first
// positions written are those of the single copy; a list without positions keeps its
// position at 0.
int32_t copyCounts(LoRecord* from, LoRecord* to)
{
    if (from->doc != -1) {
        if (int32_t code = Lo_WriteOcc(to, from->doc, from->pos))
            return code;
        to->occCount = from->occCount;
        if (firstPosMode)
            to->firstPos = from->firstPos;
    }
    constexpr int32_t kRun = 512;
    int32_t docs[kRun], counted[kRun], firsts[kRun];
    while (from->doc != -1) {
        int32_t code = 0;
        const int32_t n = Lo_NextRun(from, docs, counted, firsts, kRun, &code);
        if (n > 0)
            if (int32_t written = Lo_WriteCounts(to, docs, counted, firsts, n))
                return written;
        if (code)
            return code;
    }
    to->pos = from->pos;
    return Lo_WriteOcc(to, -1, -1);
}

// A coded counts list of the temporary file, written whole, copied word for word into a new
// list's own file: the entry-by-entry copy writes the same words, a frequent word's 200,000
// entries decoded and coded again. 0; LO_SEEK when the file refuses the words, as that copy
// would be refused; -1, nothing written, where that copy would write other words (a weighed target, a
// document given twice or past the largest, a last count of 0) or the list cannot be read whole.
int32_t copyCountWords(const LoRecord* from, LoRecord* to)
{
    const int64_t width = LoCodeWidth();
    const int64_t fields = firstPosMode ? 3 : 2;
    if (from->file == 0 || from->file != loTempHandle() ||
        (from->flags & (LO_OWNFILE | LO_WRITE)) != LO_WRITE || from->posMask != 0 || from->count <= 0 ||
        width < 1 || width > 32 || !(to->flags & LO_OWNFILE) || to->count != 0 || to->offset != to->start ||
        to->bitMask != 0x80000000u || to->weight != 1)
        return -1;
    const int64_t bits = int64_t(from->count) * fields * width;
    const int64_t words = (bits + 31) / 32;
    if (words * 4 > INT32_MAX - int64_t(to->start))
        return -1;
    const auto bytes = int32_t(words * 4);
    // The words where memory holds the temporary file (a second copy of a frequent word's
    // megabytes faulted in their fresh pages), else read into a block of the C allocator (the
    // program heap would zero the megabytes the read fills).
    std::unique_ptr<uint8_t, void (*)(void*)> body(nullptr, std::free);
    const uint8_t* b = loTempBytesAt(from->start, bytes);
    if (!b) {
        body.reset(static_cast<uint8_t*>(std::malloc(size_t(bytes))));
        if (!body || readAt(from->file, from->start, body.get(), bytes) != bytes)
            return -1;
        b = body.get();
    }
    // A field that ends in the last word reads the one after it as zeros.
    auto word = [b, words](int64_t i) {
        if (i >= words)
            return 0u;
        const uint8_t* p = b + 4 * i;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    };
    auto field = [&word, width](int64_t at) {
        const uint64_t pair = uint64_t(word(at >> 5)) << 32 | word((at >> 5) + 1);
        return uint32_t((pair << (at & 31)) >> (64 - width));
    };
    int64_t doc = 0, at = 0;
    uint32_t firstPos = 0;
    for (int32_t i = 0; i < from->count; ++i, at += fields * width) {
        const uint32_t delta = field(at);
        doc += delta;
        if ((delta == 0 && i > 0) || doc > INT32_MAX)
            return -1;
        if (fields == 3)
            firstPos = field(at + 2 * width);
    }
    if (field(at - (fields - 1) * width) == 0)
        return -1;
    // The last word's bits past the fields are the entry copy's zeros, whatever lay there.
    const int64_t tail = bits - 32 * (words - 1);
    uint8_t last[4];
    storeWord(last, tail < 32 ? word(words - 1) & ~(0xFFFFFFFFu >> tail) : word(words - 1));
    if (writeAt(to->file, to->start, b, bytes - 4) != bytes - 4 ||
        writeAt(to->file, to->start + bytes - 4, last, 4) != 4)
        return LO_SEEK;
    // The record as the entry-by-entry copy leaves it.
    to->offset = to->start + bytes;
    to->count = from->count;
    to->doc = -1;
    to->pos = 0;
    to->occCount = 0;
    if (firstPosMode)
        to->firstPos = int32_t(firstPos);
    to->bitWord = 0;
    to->bitMask = 0x80000000u;
    return 0;
}

int32_t copyEntries(LoRecord* from, LoRecord* to)
{
    // A closed list is opened for the copy.
    if (!(from->flags & LO_MEMORY) && from->file == 0)
        if (int32_t code = Lo_Open(from))
            return code;
    if (int32_t code = Lo_FirstOcc(from))
        return code;
    // A counts list's copy is a counts list: each document's stored count, weighed once.
    const bool counts = isSavedCounts(from) && isSavedCounts(to);
    if (counts && from->levels == 0 && !(from->flags & LO_MEMORY) && !(from->flags & LO_BITMAP)) {
        const int32_t copied = copyCountWords(from, to);
        return copied == -1 ? copyCounts(from, to) : copied;
    }
    while (from->doc != -1) {
        if (int32_t code = Lo_WriteOcc(to, from->doc, from->pos))
            return code;
        if (counts) {
            to->occCount = from->occCount;
            if (firstPosMode)
                to->firstPos = from->firstPos;
        }
        if (int32_t code = Lo_NextOcc(from))
            return code;
    }
    return Lo_WriteOcc(to, -1, -1);
}

void replaceRecord(LoRecord* r, const LoRecord& n)
{
    std::free(r->readBuffer);
    std::free(r->blockBuffer);
    *r = n;
    r->readBuffer = nullptr;
    r->blockBuffer = nullptr;
}

// A copy the disk refused part way is dropped with its file: the list keeps the record it
// had, its documents all there, and the vector goes back to the list that held it (a list
// held in memory keeps it, or the next list made in memory would clear its documents).
void dropRefusedCopy(LoRecord& n, const char* path, LoRecord* holder)
{
    Lo_Close(&n);
    std::free(n.readBuffer);
    std::free(n.blockBuffer);
    DeleteFileA(path);
    LoVectorSetOwner(holder);
}

int32_t saveByName(const char* name, LoRecord* r)
{
    LoNameEntry** link = &gNames;
    while (*link && compareNames((*link)->name, name) > 0)
        link = &(*link)->next;
    LoNameEntry* e = *link;
    if (e && compareNames(e->name, name) == 0) {
        std::free(e->name);
        e->name = nullptr;
    } else {
        e = static_cast<LoNameEntry*>(std::calloc(1, sizeof *e));
        if (!e)
            return LO_NO_MEMORY;
        e->next = *link;
        *link = e;
    }
    e->name = strdup(name);
    if (!e->name)
        return LO_NO_MEMORY;
    e->count = r->count;
    e->offset = r->start;
    e->levels = r->levels;
    e->flags = (r->flags & LO_BITMAP) ? 0x40 : 0;
    if (isSavedCounts(r)) {
        e->flags |= 0x80;
        e->weight = int16_t(r->weight);
    }
    if (HFILE held = LoHeldOpen(name, true)) {
        LoHeldClose(held);
        return 0;
    }
    HFILE h = loCreateEmpty(name);
    if (h == HFILE_ERROR)
        return LO_CANT_OPEN;
    _lclose(h);
    h = _lopen(name, OF_READWRITE | OF_SHARE_DENY_NONE);
    if (h == HFILE_ERROR)
        return LO_CANT_OPEN;
    _lclose(h);
    return 0;
}

int32_t saveToFile(const char* name, LoRecord* r)
{
    LoRecord* const holder = loVectorOwner();
    bool inMemory = (r->flags & LO_MEMORY) != 0;
    // A bitmap list goes through the vector when no list holds it.
    if (!inMemory && (r->flags & LO_BITMAP) && !loVectorOwner() && loVector()) {
        bool opened = false;
        if (!r->file) {
            if (Lo_Open(r) != 0)
                return LO_CANT_OPEN;
            opened = true;
        }
        int32_t size = LoVectorSize();
        std::memset(loVector(), 0, size);
        int32_t got = readAt(r->file, r->start, loVector(), size);
        if (opened)
            Lo_Close(r);
        if (got != size)
            return LO_DAMAGED;
        inMemory = true;
        LoVectorSetOwner(r);
    }
    LoRecord n;
    std::memset(&n, 0, sizeof n);
    const bool counts = isSavedCounts(r);
    // A file that cannot be made gives the vector back as well.
    int32_t made = Lo_Init(&n, 14, name, counts ? 0x80 : 0, kLoHeaderSize, 0, counts ? 1 : r->weight);
    if (made == 0)
        made = Lo_Open(&n);
    if (made != 0) {
        LoVectorSetOwner(holder);
        return made;
    }
    LoRecord header = *r;
    std::strncpy(header.path, name, sizeof header.path - 1);
    header.start = kLoHeaderSize;
    header.file = 0;
    header.flags = 6;
    if (isSavedCounts(r))
        header.flags |= LO_COUNTS;
    int32_t code = 0;
    if (inMemory && r->count > 1000) {
        header.flags |= LO_BITMAP;
        uint8_t image[kLoHeaderSize];
        headerImage(header, image);
        if (writeAt(n.file, 0, image, kLoHeaderSize) != kLoHeaderSize) {
            setEngineError(name);
            dropRefusedCopy(n, name, holder);
            return LO_CANT_CREATE;
        }
        int32_t size = LoVectorSize();
        if (writeAt(n.file, kLoHeaderSize, loVector(), size) != size) {
            setEngineError(name);
            dropRefusedCopy(n, name, holder);
            return LO_CANT_CREATE;
        }
        n.flags = LO_FILE | LO_BITMAP;
        n.count = r->count;
        n.start = kLoHeaderSize;
        Lo_Close(&n);
        Lo_Close(r);
        replaceRecord(r, n);
    } else {
        code = copyEntries(r, &n);
        // The header tells what the copy holds: its documents, without positions. Where the
        // list was read from is no part of it (nor a buffer's address).
        header.count = n.count;
        header.levels = n.levels;
        header.posMask = n.posMask;
        header.offset = kLoHeaderSize;
        header.bitWord = 0;
        header.flags = 6 | (isSavedCounts(r) ? LO_COUNTS : 0);
        uint8_t image[kLoHeaderSize];
        headerImage(header, image);
        if (code == 0 && writeAt(n.file, 0, image, kLoHeaderSize) != kLoHeaderSize) {
            setEngineError(name);
            code = LO_CANT_CREATE;
        }
        if (code != 0) {
            dropRefusedCopy(n, name, holder);
            return code;
        }
        n.flags = 6 | (n.flags & LO_COUNTS);
        Lo_Close(&n);
        Lo_Close(r);
        replaceRecord(r, n);
    }
    LoVectorSetOwner(nullptr);
    return code;
}

int32_t saveToTemp(LoRecord* r)
{
    LoRecord n;
    std::memset(&n, 0, sizeof n);
    if (int32_t code = Lo_Init(&n, 12, nullptr, 0, 0, 0, r->weight))
        return code;
    if (int32_t code = Lo_Open(&n))
        return code;
    int32_t code = 0;
    if ((r->flags & LO_MEMORY) && r->count > 1000) {
        int32_t size = LoVectorSize();
        if (writeAt(n.file, n.start, loVector(), size) != size)
            code = LO_SEEK;
        loAdvanceTempEnd(size);
        n.flags |= LO_BITMAP;
        n.count = r->count;
    } else {
        code = copyEntries(r, &n);
    }
    Lo_Close(&n);
    Lo_Close(r);
    replaceRecord(r, n);
    LoVectorSetOwner(nullptr);
    return code;
}

// The documents of a file of 32-bit numbers, saved under a new "DA" name.
int32_t loadNumbers(int32_t* handle, const char* path, char* nameOut)
{
    HFILE in = _lopen(path, OF_READ | OF_SHARE_DENY_NONE);
    if (in == HFILE_ERROR) {
        *handle = -1;
        setEngineError(path);
        return LO_CANT_OPEN;
    }
    if (int32_t code = LoCreate(13, nullptr, 0, 0, 0, handle, 0)) {
        _lclose(in);
        *handle = -1;
        return code;
    }
    LoRecord* r = LoRecordOf(*handle);
    Lo_Open(r);
    Lo_FirstOcc(r);
    r->doc = 0;
    r->bitMask = 0x80000000u;
    r->bitWord = 0;
    uint8_t buf[4];
    while (_lread(in, buf, 4) == 4) {
        int32_t v = loadI32(buf);
        if (v == -1)
            continue;
        if (int32_t code = Lo_WriteOcc(r, v, -1)) {
            _lclose(in);
            Lo_Close(r);
            LoFree(handle);
            DeleteFileA(path);
            return code;
        }
    }
    _lclose(in);
    char folder[262];
    DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder || GetTempFileNameA(folder, "DA", 0, nameOut) == 0) {
        Lo_Close(r);
        LoFree(handle);
        return LO_CANT_CREATE;
    }
    Lo_WriteOcc(r, -1, -1);
    Lo_Close(r);
    Lo_Save(nameOut, r);
    return 0;
}

} // namespace

int32_t Lo_Save(const char* name, LoRecord* r)
{
    if (!r)
        return LO_NULL_SAVE;
    if (name && *name) {
        // A list kept for later requests (saveInTempFile 0) must outlive the temporary file,
        // which goes whenever the engine stops (a suspended session among them): it gets a
        // file of its own.
        // A list of a file without the writing flag has that file to itself (a bitmap saved
        // before): only a list of the temporary file is named at its offset there.
        const bool ownFile = (r->flags & LO_OWNFILE) || ((r->flags & LO_FILE) && !(r->flags & LO_WRITE));
        if (!(r->flags & LO_MEMORY) && !ownFile && saveInTempFile == 1)
            return saveByName(name, r);
        return saveToFile(name, r);
    }
    return saveToTemp(r);
}

int32_t LoSave(const char* name, int32_t handle)
{
    LoRecord* r = LoRecordOf(handle);
    if (!r)
        return LO_NULL_SAVE;
    return Lo_Save(name, r);
}

int32_t LoLoad(const char* name, int32_t* handle)
{
    if (!name || !*name)
        return *handle == -1 ? LO_LOAD : 0;
    LoNameEntry* e = gNames;
    while (e && compareNames(e->name, name) > 0)
        e = e->next;
    if (e && compareNames(e->name, name) == 0) {
        *handle = LoAlloc();
        if (*handle < 0)
            return LO_LOAD;
        LoRecord* r = LoRecordOf(*handle);
        r->start = r->offset = e->offset;
        r->count = e->count;
        r->levels = e->levels;
        r->weight = e->weight;
        r->flags = 12 + e->flags;
        std::strncpy(r->path, name, sizeof r->path - 1);
        r->doc = -1;
        return 0;
    }
    uint8_t image[kLoHeaderSize];
    UINT got = 0;
    if (HFILE held = LoHeldOpen(name, false)) {
        got = UINT(LoHeldRead(held, 0, image, kLoHeaderSize));
        LoHeldClose(held);
    } else {
        HFILE h = _lopen(name, OF_READ | OF_SHARE_DENY_NONE);
        if (h == HFILE_ERROR) {
            setEngineError(name);
            return LO_CANT_OPEN;
        }
        got = _lread(h, image, kLoHeaderSize);
        _lclose(h);
    }
    if (got != UINT(kLoHeaderSize))
        return LO_CANT_CREATE;
    // The header is outside input: only the forms this package writes are taken.
    int32_t flags = loadI32(image), count = loadI32(image + 16), levels = loadI32(image + 44);
    int32_t start = loadI32(image + 52), weight = loadI32(image + 4);
    int32_t form = flags & ~LO_COUNTS;
    if ((form != 6 && form != (6 | LO_BITMAP)) || start != kLoHeaderSize || count < 0 || levels < 0 ||
        levels > 15 || weight < 0)
        return LO_DAMAGED;
    *handle = LoAlloc();
    if (*handle < 0)
        return LO_LOAD;
    LoRecord* r = LoRecordOf(*handle);
    r->flags = flags;
    r->weight = weight;
    r->occCount = loadI32(image + 8);
    r->firstPos = loadI32(image + 12);
    r->count = count;
    r->doc = -1;
    r->levels = levels;
    r->posMask = uint32_t(loadI32(image + 48));
    r->start = r->offset = kLoHeaderSize;
    r->file = 0;
    // The list is read from the file it was loaded from, never from a path its header names.
    std::strncpy(r->path, name, sizeof r->path - 1);
    return 0;
}

int32_t LoMakeRange(int32_t* handle, const char* name, int32_t first, int32_t last)
{
    if (int32_t code = LoCreate(13, nullptr, 0, 0, 0, handle, 0)) {
        *handle = -1;
        return code;
    }
    LoRecord* r = LoRecordOf(*handle);
    if (int32_t code = Lo_Open(r)) {
        LoFree(handle);
        return code;
    }
    Lo_FirstOcc(r);
    r->doc = 0;
    r->bitMask = 0x80000000u;
    r->bitWord = 0;
    int32_t a = first < last ? first : last, b = first < last ? last : first;
    if (a < 0 || int64_t(b) - a >= (int64_t(1) << 26)) {
        // Bounds read from a damaged index: no list of a hundred million documents.
        Lo_Close(r);
        LoFree(handle);
        return LO_DAMAGED;
    }
    for (int64_t d = a; d <= b; ++d)
        if (int32_t code = Lo_WriteOcc(r, int32_t(d), -1)) {
            Lo_Close(r);
            LoFree(handle);
            return code;
        }
    Lo_WriteOcc(r, -1, -1);
    Lo_Close(r);
    Lo_Save(name, r);
    return 0;
}

int32_t LoLoadNumbers(int32_t* handle, const char* path, char* nameOut)
{
    return loadNumbers(handle, path, nameOut);
}

int32_t LoFromDocFile(int32_t* handle, const char* path, char* nameOut)
{
    return loadNumbers(handle, path, nameOut);
}

int32_t LoNamedListCount()
{
    int32_t n = 0;
    for (LoNameEntry* e = gNames; e; e = e->next)
        ++n;
    return n;
}

void LoForgetNames()
{
    while (gNames) {
        LoNameEntry* next = gNames->next;
        std::free(gNames->name);
        std::free(gNames);
        gNames = next;
    }
}

bool LoForgetName(const char* name)
{
    LoNameEntry** link = &gNames;
    while (*link && compareNames((*link)->name, name) > 0)
        link = &(*link)->next;
    if (!*link || compareNames((*link)->name, name) != 0)
        return false;
    LoNameEntry* e = *link;
    *link = e->next;
    std::free(e->name);
    std::free(e);
    return true;
}
