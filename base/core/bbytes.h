// A growable run of bytes from the C allocator, for the long byte images a search writes
// (its working file and the result files it keeps in memory). The program heap zeroes every
// block it gives and a vector copies its bytes at each growth; this run is not zeroed where
// it is written, and a long one grows in place, the system moving its pages.
#pragma once

#include <cstddef>
#include <cstdint>

class AByteRun
{
public:
    AByteRun() = default;
    ~AByteRun();
    AByteRun(const AByteRun&) = delete;
    AByteRun& operator=(const AByteRun&) = delete;

    uint8_t* data() { return fBytes; }
    const uint8_t* data() const { return fBytes; }
    size_t size() const { return fSize; }
    bool empty() const { return fSize == 0; }

    // The bytes added at the end.
    void append(const void* bytes, size_t n);
    // The run cut or lengthened to n bytes; the bytes added are zero.
    void resize(size_t n);
    // The bytes written at offset, as into a file: the run grows to hold them, zeros filling
    // any gap.
    void write(size_t offset, const void* bytes, size_t n);
    // Empty, keeping its room for the next bytes.
    void clear() { fSize = 0; }
    // Empty, its room given back.
    void release();

private:
    void makeRoom(size_t n);

    uint8_t* fBytes = nullptr;
    size_t fSize = 0;
    size_t fRoom = 0;
};
