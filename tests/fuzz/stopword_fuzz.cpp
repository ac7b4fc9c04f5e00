// Stop-word and character-table files: the first bytes are a character table file, the
// rest a stop-word list read through it; words of the list are then looked up. Over a list
// of short lines, a word is a stop word exactly when, made a key through the table, it is
// one of the list's lines made keys: the answer of a plain scan of the file.
#include "fuzz_support.h"

#include "search/filters/stopword.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// A text made a key: each byte through the table, 0xFF dropped, a zero ending it.
std::string keyOf(const std::string& text, const unsigned char* table)
{
    std::string out;
    for (unsigned char c : text.substr(0, 128)) {
        const unsigned char b = table[c];
        if (b == 0)
            break;
        if (b != 0xFF)
            out += static_cast<char>(b);
    }
    return out;
}

std::vector<std::string> listLines(const std::string& list)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos)
            end = list.size();
        std::string line = list.substr(at, end - at);
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// Lines short enough to be read whole, holding no zero byte or lone carriage return, and a
// table that makes no byte a line end.
bool plainList(const std::string& list, const unsigned char* table)
{
    for (int c = 0; c < 256; ++c)
        if (table[c] == '\n' || table[c] == '\r')
            return false;
    size_t line = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (c == 0 || (c == '\r' && (i + 1 == list.size() || list[i + 1] != '\n')))
            return false;
        line = c == '\n' ? 0 : line + 1;
        if (line > 100)
            return false;
    }
    return true;
}

void checkAgainstScan(const std::string& list, const unsigned char* table)
{
    if (!plainList(list, table))
        return;
    const std::vector<std::string> lines = listLines(list);
    std::set<std::string> keys;
    for (const std::string& line : lines)
        if (!keyOf(line, table).empty())
            keys.insert(keyOf(line, table));
    std::vector<std::string> probes{"", "le", "de"};
    for (size_t i = 0; i < lines.size() && i < 64; ++i) {
        probes.push_back(lines[i]);
        probes.push_back(lines[i] + "s");
        if (!lines[i].empty())
            probes.push_back(lines[i].substr(1));
    }
    for (const std::string& probe : probes) {
        if (probe.find_first_of("\r\n") != std::string::npos)
            continue;
        const std::string key = keyOf(probe, table);
        const bool expected = !key.empty() && keys.count(key) != 0;
        if ((IsStopword(probe.c_str(), table) != 0) != expected)
            __builtin_trap(); // a stop word missed, or a word taken for one
    }
}

} // namespace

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
            checkAgainstScan(std::string(reinterpret_cast<const char*>(words), wordsSize), chars);
        }
        FreeStopwords();
    });
    return 0;
}
