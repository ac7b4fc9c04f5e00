#include "base/strings/htescape.h"

namespace {

// The classes of the printable ASCII bytes, one bit each: 1 the characters of a query
// value, 2 those with "+", 4 those of a path with "/".
const unsigned char kAcceptable[96] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 6, 0, 7, 7, 4, // 2x   !"#$%&'()*+,-./
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, // 3x  0123456789:;<=>?
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, // 4x  @ABCDEFGHIJKLMNO
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 7, // 5x  PQRSTUVWXYZ[\]^_
    0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, // 6x  `abcdefghijklmno
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, // 7x  pqrstuvwxyz{|}~ DEL
};

} // namespace

AString HTEscape(const char* text, uint8_t mask)
{
    static const char kHex[] = "0123456789ABCDEF";
    AString out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        if (*p >= 32 && *p < 128 && (kAcceptable[*p - 32] & mask)) {
            out.append(reinterpret_cast<const char*>(p), 1);
        } else {
            const char code[3] = {'%', kHex[*p >> 4], kHex[*p & 15]};
            out.append(code, 3);
        }
    }
    return out;
}
