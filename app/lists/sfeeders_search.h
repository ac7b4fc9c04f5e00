// The feeders of the search forms: the recent search requests of the search box's pop-up,
// the newest first.
#pragma once

#include <cstdint>

#include "app/lists/sfeeders.h"

class ASearchRequestList;

class ARechTopLeftFeeder : public AFeeder
{
public:
    // The list is the application's and outlives the feeder.
    explicit ARechTopLeftFeeder(ASearchRequestList* requests) : fRequests(requests) {}

    int32_t count() override;
    // " text#key" where key is the request's place in the list: record 0 is the newest.
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    ASearchRequestList* fRequests; // not owned
};
