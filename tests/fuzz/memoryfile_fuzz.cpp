// A file held in memory against a file on disk opened as the reader's files are written
// ("w+"): the same writes, lines, bytes and moves answer the same and leave the same bytes,
// so that what a writer gives in memory is what it would have put in the file.
#include "fuzz_support.h"

#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// One operation of the input on a file; its answer, or its new position for a move.
int64_t apply(JQF_File* file, uint8_t op, const std::string& chunk, int8_t offset)
{
    switch (op % 4) {
    case 0:
        return jqfWrite(file, chunk.data(), static_cast<int32_t>(chunk.size()));
    case 1:
        return JQF_PutLine(chunk.c_str(), file);
    case 2:
        return file->fOps->putChar(static_cast<unsigned char>(chunk[0]), file);
    default:
        // From the start or from where it is: a file written through its cache answers its
        // end as the size its handle has so far, not what it was given.
        if (!jqfSeek(file, offset, op / 4 % 2))
            return -1;
        return file->fOps->tell(file);
    }
}

} // namespace

VQ_FUZZ_HARNESS(memoryfile)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    const std::string path = vqfuzz::writeScratchFile("memory.out", nullptr, 0);
    vqfuzz::Bytes in(data, size);
    AMemoryFile memory;
    {
        AFile disk(AFileSpec(APath(path.c_str()), 0, nullptr, 0), "w+");
        for (int steps = 0; in.restSize() > 0 && steps < 64; ++steps) {
            const uint8_t op = in.u8();
            const auto offset = static_cast<int8_t>(in.u8());
            // Bytes to write each time: a write of none ends a file of the layer where it
            // stands, but its cache writes its blocks back past that, and a line has no NUL.
            const size_t length = 1 + in.u8() % 40;
            std::string chunk(reinterpret_cast<const char*>(in.rest()), std::min(length, in.restSize()));
            in.skip(length);
            if (chunk.empty())
                break;
            std::replace(chunk.begin(), chunk.end(), '\0', ' ');
            if (apply(memory.file(), op, chunk, offset) != apply(disk.file(), op, chunk, offset))
                std::abort();
        }
    }
    const std::string linux = vqfuzz::scratchFolder() + "/memory.out";
    if (vqfuzz::fileBytes(linux) != memory.bytes())
        std::abort();
    return 0;
}
