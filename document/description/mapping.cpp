#include "document/description/mapping.h"

uint32_t makeDocRef(uint32_t number, int32_t support, uint32_t* out)
{
    // The number keeps to its 24 bits, so that it never changes the support byte.
    uint32_t ref = (number & 0xFFFFFFu) | (static_cast<uint32_t>(support + 1) << JQ_DocRefShift);
    if (out)
        *out = ref;
    return ref;
}

int16_t splitDocRef(uint32_t* number, int16_t* support, uint32_t ref)
{
    auto s = static_cast<int16_t>(static_cast<int8_t>(ref >> JQ_DocRefShift) - 1);
    if (number)
        *number = ref & 0xFFFFFF;
    if (support)
        *support = s;
    return s;
}
