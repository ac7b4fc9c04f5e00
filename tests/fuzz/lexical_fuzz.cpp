// The dictionary library's two files: the input up to its first NUL is the lexicon, the
// rest the definitions; every word of the lexicon is checked and asked for, into buffers
// large and small. The answers are those of a plain reading of the two files, lines ended
// by LF and their line ends taken off, words compared without regard to case: a word is
// accepted when a line of the lexicon is that word, and its entry is the first line of
// the definitions whose text before its first tab is the word, cut to the buffers.
#include "fuzz_support.h"

#include "platform/dictionary/lexical.h"
#include "platform/kernel/codepage.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The file's lines, each without the CRs and LFs that end it.
std::vector<std::string> plainLines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

} // namespace

VQ_FUZZ_HARNESS(lexical)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    const uint8_t* cut = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t lexiconSize = cut ? static_cast<size_t>(cut - data) : size;
    const std::string lexicon = vqfuzz::writeScratchFile("lexique.txt", data, lexiconSize);
    const std::string definitions =
        cut ? vqfuzz::writeScratchFile("dico.txt", cut + 1, size - lexiconSize - 1)
            : vqfuzz::writeScratchFile("dico.txt", data, 0);
    const int32_t handle = Lexical_init(kLexicalContractCode, definitions.c_str(), lexicon.c_str());
    if (handle < 1)
        std::abort(); // both files exist: the dictionary opens
    const std::string words(reinterpret_cast<const char*>(data), lexiconSize);
    const std::string entries =
        cut ? std::string(reinterpret_cast<const char*>(cut + 1), size - lexiconSize - 1) : std::string();
    const std::vector<std::string> lexiconLines = plainLines(words);
    const std::vector<std::string> entryLines = plainLines(entries);
    // A NUL inside an entry line ends the library's headword as a text: no plain reading.
    const bool plainEntries = entries.find('\0') == std::string::npos;
    size_t start = 0;
    for (int n = 0; n < 64 && start <= words.size(); ++n) {
        size_t end = words.find('\n', start);
        if (end == std::string::npos)
            end = words.size();
        std::string word = words.substr(start, end - start);
        start = end + 1;
        if (!word.empty() && word.back() == '\r')
            word.pop_back();
        bool known = false;
        for (const std::string& line : lexiconLines)
            known = known || (!line.empty() && VqAnsiEqualNoCase(line, word));
        if ((Lexical_radical(word.data(), handle) == 0) != known)
            __builtin_trap(); // accepted or refused against the lexicon
        for (const int32_t room : {64, 1, 5}) {
            char answer[64], definition[64];
            const int32_t r =
                Lexical_demande(word.data(), 1, answer, room, definition, room == 64 ? 16 : room, handle);
            if (r == 0 && (std::strlen(answer) >= static_cast<size_t>(room) ||
                           std::strlen(definition) >= static_cast<size_t>(room == 64 ? 16 : room)))
                std::abort();
            if (!plainEntries)
                continue;
            const std::string* found = nullptr;
            size_t tab = 0;
            for (const std::string& line : entryLines) {
                tab = line.find('\t');
                if (tab != std::string::npos && VqAnsiEqualNoCase(line.substr(0, tab), word)) {
                    found = &line;
                    break;
                }
            }
            if ((r == 0) != (found != nullptr))
                __builtin_trap(); // an entry found where the file has none, or lost
            if (found && (found->substr(0, tab).substr(0, static_cast<size_t>(room) - 1) != answer ||
                          found->substr(tab + 1).substr(0, static_cast<size_t>(room == 64 ? 15 : room - 1)) !=
                              definition))
                __builtin_trap(); // another headword or definition than the file's
        }
    }
    if (Lexical_fini(handle) != 0)
        std::abort();
    return 0;
}
