// Stop-word and character-table files: the first bytes are a character table file, the
// rest a stop-word list read through it; words of the list are then looked up.
#include "fuzz_support.h"

#include "search/filters/stopword.h"

#include <algorithm>
#include <string>

VQ_FUZZ_HARNESS(stopword)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 70000)
        return 0;
    vqfuzz::Bytes in(data, size);
    size_t tableSize = in.u16() % 600;
    if (tableSize > in.restSize())
        tableSize = in.restSize();
    std::string table = vqfuzz::writeScratchFile("stop.tbl", in.rest(), tableSize);
    const uint8_t* words = in.rest() + tableSize;
    size_t wordsSize = in.restSize() - tableSize;
    std::string list = vqfuzz::writeScratchFile("stop.lst", words, wordsSize);
    vqfuzz::guarded([&] {
        unsigned char chars[256];
        if (!LoadCharTable(chars, table.c_str()))
            return;
        if (LoadStopwords(list.c_str(), chars) == 1) {
            std::string text(reinterpret_cast<const char*>(words), std::min<size_t>(wordsSize, 4096));
            size_t at = 0;
            while (at < text.size()) {
                size_t end = text.find_first_of("\r\n", at);
                if (end == std::string::npos)
                    end = text.size();
                std::string word = text.substr(at, end - at);
                IsStopword(word.c_str(), chars);
                at = end + 1;
            }
        }
        FreeStopwords();
    });
    return 0;
}
