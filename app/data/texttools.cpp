#include "app/data/texttools.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

ATextTools* gTextTools = nullptr;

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

AString ATextTools::escapeToString(const char* text, uint8_t mask)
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

AString ATextTools::dateStamp()
{
    // VQ_TODAY ("DD-MM-YY") stands for the clock, for a run or a test on a chosen day.
    if (const char* today = std::getenv("VQ_TODAY")) {
        int day = 0, month = 0, year = 0;
        char end = 0;
        if (std::sscanf(today, "%2d-%2d-%2d%c", &day, &month, &year, &end) == 3 && day >= 1 && day <= 31 &&
            month >= 1 && month <= 12 && year >= 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%02d-%02d-%02d", day, month, year);
            return AString(text);
        }
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900 - 2000);
    return AString(text);
}
