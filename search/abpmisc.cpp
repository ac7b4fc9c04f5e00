// The occurrence-stream reader of index bases: a buffered MSB-first bit reader and the
// decoder of document and position deltas. A stream that runs past the end of the file
// or whose running values overflow is reported as damage, never decoded from stale bytes.
#include "search/abpcore.h"

#include "base/jqfile.h"

#include <cstdlib>
#include <cstring>

namespace {

// The byte just before the bit buffer holds its kind: 2 means 5120 bytes, any other value 512. A
// null buffer also gives 512.
int32_t bufferSize(const AbpBase* base)
{
    return base->bitBuffer && base->bitBuffer[-1] == 2 ? 5120 : 512;
}

} // namespace

// With bytesValid at 0 nothing in the buffer counts as loaded, so a bit read before the next
// positioning ends as damage. The buffer and its kind stay as they are.
void AbpResetReader(AbpBase* base)
{
    base->keyLength = 0;
    base->lastDoc = 0;
    base->lastPos = 0;
    base->byteIndex = 0;
    base->docOffset = 0;
    base->bufferOffset = 0;
    base->bitMask = 0;
    base->bytesValid = 0;
}

int32_t abpSetBufferKind(AbpBase* base, uint8_t kind)
{
    if (!base->bitBuffer || base->bitBuffer[-1] == kind)
        return 0;
    int32_t size = kind == 2 ? 5120 : 512;
    // The allocation starts at the kind byte, one before bitBuffer. If it fails, the old block,
    // kind and size remain in force.
    auto* block = static_cast<uint8_t*>(std::realloc(base->bitBuffer - 1, size + 1));
    if (!block)
        return ABP_NO_MEMORY;
    block[0] = kind;
    base->bitBuffer = block + 1;
    if (base->bytesValid > size)
        base->bytesValid = size;
    return 0;
}

// Puts bitCount bits into value, high bit first, and returns how many new bytes it began, not how
// many bits it read. A zero bitMask means the current byte is used up, so the next bit moves on a
// byte, refilling the buffer at its end.
int32_t AbpReadBits(AbpBase* base, uint32_t* value, int8_t bitCount, int32_t* status)
{
    *value = 0;
    int32_t begun = 0;
    int32_t size = bufferSize(base);
    for (int32_t i = 0; i < bitCount; ++i) {
        if (base->bitMask == 0) {
            if (base->byteIndex + 1 == size) {
                base->bufferOffset += size;
                JQF_File* f = base->file;
                int32_t got = -1;
                if (f && base->bufferOffset >= 0 && f->fOps->seek(f, base->bufferOffset, 0) >= 0)
                    got = f->fOps->read(f, base->bitBuffer, size);
                base->bytesValid = got < 0 ? 0 : got;
                base->byteIndex = 0;
            } else {
                base->byteIndex = static_cast<uint16_t>(base->byteIndex + 1);
            }
            base->bitMask = 0x80;
            ++begun;
        }
        // A short read leaves fewer valid bytes and a failed one leaves none, so bytes from an
        // earlier fill are not decoded.
        if (base->byteIndex >= base->bytesValid) {
            *status = ABP_DAMAGED_STREAM;
            return begun;
        }
        *value = *value << 1 | ((base->bitBuffer[base->byteIndex] & base->bitMask) ? 1 : 0);
        base->bitMask >>= 1;
    }
    return begun;
}

int32_t abpNextOccurrence(AbpBase* base, AbpEntry* entry)
{
    if (!base->occurrencesWanted || !base->bitBuffer)
        return ABP_NO_OCCURRENCE;
    if (base->occurrencesLeft <= 0) {
        abpSetBufferKind(base, 1);
        return ABP_NO_OCCURRENCE;
    }
    if (base->needsPositioning) {
        base->needsPositioning = 0;
        base->lastDoc = base->lastPos = 0;
        // Each occurrence takes at least 10 bits (20 with positions): a count that the rest
        // of the file cannot hold is damage, not a long read of whatever follows.
        int64_t minBits = base->hasPositions ? 20 : 10;
        if (base->streamOffset < 0 || base->streamOffset >= base->fileSize ||
            int64_t(base->occurrencesLeft) * minBits > (int64_t(base->fileSize) - base->streamOffset) * 8) {
            base->occurrencesLeft = 0;
            return ABP_DAMAGED_STREAM;
        }
        int32_t size = bufferSize(base);
        int32_t inBuffer = base->streamOffset - base->bufferOffset;
        if (inBuffer >= 0 && inBuffer < size && inBuffer < base->bytesValid) {
            // One byte before the target, because the first bit read steps forward. For inBuffer 0
            // this wraps to 65535 and the step brings it back to 0.
            base->byteIndex = static_cast<uint16_t>(inBuffer - 1);
            base->bitMask = 0;
        } else {
            abpSetBufferKind(base, base->occurrencesLeft > 900 ? 2 : 1);
            // Asked again because the resize may have failed and left the old size.
            size = bufferSize(base);
            // Poses as a buffer just used up, so the first bit read triggers a fill: with
            // streamOffset 1000 and size 512, bufferOffset is 488 and the fill starts at 1000.
            base->bufferOffset = base->streamOffset - size;
            base->byteIndex = static_cast<uint16_t>(size - 1);
            base->bitMask = 0;
            base->bytesValid = 0;
        }
    }
    int32_t status = 0;
    int32_t bytes = 0;
    auto width = static_cast<int8_t>(base->docBits < 0 ? 0 : base->docBits > 32 ? 32 : base->docBits);
    uint32_t flag = 0, delta = 0;
    bytes += AbpReadBits(base, &flag, 1, &status);
    if (status == 0)
        bytes += AbpReadBits(base, &delta, flag ? width : 9, &status);
    int64_t doc = int64_t(base->lastDoc) + delta;
    if (status == 0 && doc > INT32_MAX)
        status = ABP_DAMAGED_STREAM;
    if (status == 0 && base->hasPositions) {
        // Positions are deltas within one document, so a new document counts from 0 again.
        if (doc != base->lastDoc)
            base->lastPos = 0;
        bytes += AbpReadBits(base, &flag, 1, &status);
        if (status == 0)
            bytes += AbpReadBits(base, &delta, flag ? width : 9, &status);
        int64_t pos = int64_t(base->lastPos) + delta;
        if (status == 0 && pos > INT32_MAX)
            status = ABP_DAMAGED_STREAM;
        if (status == 0) {
            base->lastPos = static_cast<int32_t>(pos);
            entry->count = base->lastPos;
        }
    }
    if (status != 0) {
        // Damage ends the list: the next call reports no occurrence instead of decoding on from a
        // broken place.
        base->occurrencesLeft = 0;
        return status;
    }
    base->lastDoc = static_cast<int32_t>(doc);
    entry->value = base->lastDoc;
    // Counts bytes begun: a 10-bit entry from a fresh byte adds 2, and a second one, using the 6
    // bits left over, adds 1.
    base->streamOffset += bytes;
    --base->occurrencesLeft;
    // docOffset goes into the result only; lastDoc stays without it, as the next delta builds on
    // it.
    if (entry->value != -1)
        entry->value = static_cast<int32_t>(uint32_t(entry->value) + uint32_t(base->docOffset));
    return 0;
}
