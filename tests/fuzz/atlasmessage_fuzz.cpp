// The atlas program's messages as the reader's server reads them: one read of at most 256
// bytes, taken as a text up to its first zero, classified by what it asks.
#include "fuzz_support.h"

#include "panes/atlas3d/atlad3d.h"

#include <cstring>
#include <string>

VQ_FUZZ_HARNESS(atlasmessage)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    const std::string bytes(reinterpret_cast<const char*>(data), size < 256 ? size : 256);
    const std::string text(bytes.c_str(), strnlen(bytes.c_str(), AAtlasLink::kMaxMessage));
    int32_t object = -1;
    const AAtlasMessage kind = classifyAtlasMessage(text.c_str(), &object);
    // Only an object message gives a number, and one the link base can be asked for.
    if (kind == AAtlasMessage::kObject && (object < 0 || object > 9999999 || text.compare(0, 3, "id(") != 0))
        __builtin_trap();
    if (kind != AAtlasMessage::kObject && object != -1)
        __builtin_trap();
    return 0;
}
