// The reader's recent search requests, oldest first, up to a capacity; kept in memory only.
#pragma once

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"

#include <cstdint>

class ASearchRequestList
{
public:
    // A capacity of 0 or less keeps every request.
    explicit ASearchRequestList(int16_t capacity);
    virtual ~ASearchRequestList();
    ASearchRequestList(const ASearchRequestList&) = delete;
    ASearchRequestList& operator=(const ASearchRequestList&) = delete;

    // Appends the text as the newest request; at the capacity the oldest goes.
    void add(const char* text);
    // The request of that index, or the empty text.
    AString get(int16_t index) const;
    // Frees the text at the index and moves the later ones down, leaving the last slot
    // empty for the caller to fill.
    void removeAt(int16_t index);
    int32_t count() const { return fRequests.count(); }

    ALongMap fRequests;
    int16_t fCapacity;
};
