// The application's handle on the phonetic transcriber: the last word and its distinct
// transcriptions as the keys of a map, in ascending byte order.
#pragma once

#include "base/containers/cstrdic.h"
#include "base/strings/bstring.h"

#include <cstdint>

class APhonetizer
{
public:
    APhonetizer();
    virtual ~APhonetizer();
    APhonetizer(const APhonetizer&) = delete;
    APhonetizer& operator=(const APhonetizer&) = delete;

    // Replaces the word and the results; answers the number of distinct transcriptions.
    virtual uint16_t transcribe(const char* word);
    virtual uint16_t count();
    virtual AStringKeyMap& results();
    virtual AString word();

protected:
    AString fWord;
    AStringKeyMap fResults;
};
