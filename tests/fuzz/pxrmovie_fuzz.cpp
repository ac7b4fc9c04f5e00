// The country map's movie as the chooser checks it before it shows the map: a movie it
// accepts carries a Flash movie's signature and, uncompressed, a length within the file;
// every such movie is accepted, and one cut short of its length is refused.
#include "fuzz_support.h"

#include "panes/country/PXRPays_movie.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The file's length as the header's 32-bit little-endian field gives it.
uint32_t statedLength(std::string_view bytes)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[4])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[5])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[6])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[7])) << 24;
}

} // namespace

VQ_FUZZ_HARNESS(pxrmovie)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool accepted = isFlashMovieBytes(bytes);
    const std::string_view signature = bytes.substr(0, 3);
    const bool compressed = signature == "CWS" || signature == "ZWS";
    const bool whole =
        bytes.size() >= 8 && (compressed || (signature == "FWS" && statedLength(bytes) <= size));
    if (accepted != whole)
        std::abort();
    if (accepted && !compressed && statedLength(bytes) > 8 &&
        isFlashMovieBytes(bytes.substr(0, statedLength(bytes) - 1)))
        std::abort();
    return 0;
}
