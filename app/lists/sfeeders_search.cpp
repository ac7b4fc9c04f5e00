#include "app/lists/sfeeders_search.h"

#include <cstdio>

#include "app/data/readerfiles/appdataVQ_requests.h"

int32_t ARechTopLeftFeeder::count()
{
    return fRequests ? static_cast<int16_t>(fRequests->count()) : 0;
}

AString& ARechTopLeftFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    const int32_t key = count() - 1 - record;
    out = " ";
    out += fRequests ? fRequests->get(static_cast<int16_t>(key)) : AString();
    char number[24];
    std::snprintf(number, sizeof number, "#%ld", static_cast<long>(key));
    out += number;
    return out;
}
