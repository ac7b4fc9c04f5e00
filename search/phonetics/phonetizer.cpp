/*
 * Runs a word through phonetize and keeps its transcriptions as the keys of a map, replacing those
 * of the word before.
 */
#include "search/phonetics/phonetizer.h"

#include "search/phonetics/phonetic.h"

APhonetizer::APhonetizer() = default;

APhonetizer::~APhonetizer()
{
    fResults.clear();
}

uint16_t APhonetizer::transcribe(const char* word)
{
    fWord = AString(word);
    fResults.clear();
    PhonStringList* list = nullptr;
    // A null list, as for an empty word, leaves the map empty and the count at 0.
    if (phonetize(word, &list) == 0 && list) {
        for (int32_t i = 0; i < list->count; ++i) {
            AString key(list->items[i]);
            if (!fResults.contains(key))
                fResults[key] = 0;
        }
    }
    freeStringList(list);
    return count();
}

uint16_t APhonetizer::count()
{
    return static_cast<uint16_t>(fResults.count());
}

AStringKeyMap& APhonetizer::results()
{
    return fResults;
}

AString APhonetizer::word()
{
    return fWord;
}
