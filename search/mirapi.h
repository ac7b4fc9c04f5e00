// The tables a search session hands to the engine: its index bases and the lists of
// index bases that each criterion searches.
#pragma once

#include "search/abpcore.h"

#include <cstdint>

struct MirIndexRef
{
    uint8_t index;     // 0xFF ends a list
    uint8_t disabled;  // 1: the evaluator skips the entry
    int32_t docOffset; // added to every document number read from the base
    int16_t rangeKind; // how a key range is read from the base
};

struct MirIndex
{
    uint8_t positionLevels; // 1 word, 2 sentence, 4 paragraph, 8 field
    uint8_t noThesaurusExpansion;
    char path[260];
    AbpBase base;
    uint8_t occurrencesWanted;
};
