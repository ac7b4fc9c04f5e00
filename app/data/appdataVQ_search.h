// The search kept with the application states that showed its results: shared by those
// states, entered under its key in the application's registry of search states.
#pragma once

#include "base/bref.h"
#include "base/bstring.h"

#include <cstdint>

class AVQLoSearchState : public ARefCounted
{
public:
    // A fresh key: positive and held by no other live search state.
    AVQLoSearchState();
    explicit AVQLoSearchState(int32_t key);
    ~AVQLoSearchState() override;

    void setQuery(const char* query) { fQuery = query; }
    int32_t getKey() const { return fKey; }

    int16_t fSaved = 0;
    AString fQuery;
    AString fIndexQuery;
    int32_t fKey;
};
