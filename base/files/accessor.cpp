#include "base/files/accessor.h"

#include <cstdio>

char gJQErrorLocation[kJQErrorLocationSize];

void JQ_SetErrorLocation(const char* text)
{
    std::snprintf(gJQErrorLocation, sizeof gJQErrorLocation, "%s", text ? text : "");
}
