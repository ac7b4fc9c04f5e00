#include "app/data/texttools.h"

#include <cstdio>
#include <ctime>

ATextTools* gTextTools = nullptr;

AString ATextTools::dateStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900 - 2000);
    return AString(text);
}
