/*
 * Escapes a text through HTEscape and formats a day, taken from the environment or the local
 * clock, as a stamp.
 */
#include "app/data/records/texttools.h"

#include "base/strings/htescape.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

ATextTools* gWebHelper = nullptr;

AString ATextTools::escapeToString(const char* text, uint8_t mask)
{
    return HTEscape(text, mask);
}

AString ATextTools::dateStamp()
{
    // VQ_TODAY ("DD-MM-YY") stands for the clock, for a run or a test on a chosen day.
    if (const char* today = std::getenv("VQ_TODAY")) {
        int day = 0, month = 0, year = 0;
        char end = 0;
        // The trailing %c catches leftover text: "05-03-07" converts three items and is accepted,
        // "05-03-07x" converts four and falls through to the clock.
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
    // tm_mon counts from 0 and tm_year from 1900, so a tm_year of 107 gives 07.
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900 - 2000);
    return AString(text);
}
