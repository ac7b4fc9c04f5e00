#include "base/core/bbytes.h"

#include "base/errors/berror.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

AByteRun::~AByteRun()
{
    std::free(fBytes);
}

void AByteRun::makeRoom(size_t n)
{
    if (n <= fRoom)
        return;
    // Doubling keeps the appends' cost linear; the first room spares the small runs'
    // repeated growth.
    const size_t room = std::max({n, fRoom * 2, size_t(4096)});
    // A refused growth keeps the bytes there are: the failure is reported as any other.
    auto* grown = static_cast<uint8_t*>(checkAlloc(std::realloc(fBytes, room), "bbytes", __LINE__));
    fBytes = grown;
    fRoom = room;
}

void AByteRun::append(const void* bytes, size_t n)
{
    if (n == 0)
        return;
    makeRoom(fSize + n);
    std::memcpy(fBytes + fSize, bytes, n);
    fSize += n;
}

void AByteRun::resize(size_t n)
{
    if (n > fSize) {
        makeRoom(n);
        std::memset(fBytes + fSize, 0, n - fSize);
    }
    fSize = n;
}

void AByteRun::write(size_t offset, const void* bytes, size_t n)
{
    // Most writes add to the end.
    if (offset == fSize) {
        append(bytes, n);
        return;
    }
    // Only a gap before the bytes is zeroed: a long run written past the room of a header to
    // come was zeroed whole, then copied over.
    if (offset + n > fSize) {
        makeRoom(offset + n);
        if (offset > fSize)
            std::memset(fBytes + fSize, 0, offset - fSize);
        fSize = offset + n;
    }
    if (n)
        std::memcpy(fBytes + offset, bytes, n);
}

void AByteRun::release()
{
    std::free(fBytes);
    fBytes = nullptr;
    fSize = 0;
    fRoom = 0;
}
