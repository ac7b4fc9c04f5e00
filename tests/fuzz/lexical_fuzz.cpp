// The dictionary library's two files: the input up to its first NUL is the lexicon, the
// rest the definitions; every word of the lexicon is checked and asked for, into buffers
// large and small.
#include "fuzz_support.h"

#include "platform/dictionary/lexical.h"

#include <cstdlib>
#include <cstring>
#include <string>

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
    size_t start = 0;
    for (int n = 0; n < 64 && start <= words.size(); ++n) {
        size_t end = words.find('\n', start);
        if (end == std::string::npos)
            end = words.size();
        std::string word = words.substr(start, end - start);
        start = end + 1;
        if (!word.empty() && word.back() == '\r')
            word.pop_back();
        char answer[64], definition[16];
        Lexical_radical(word.data(), handle);
        const int32_t r =
            Lexical_demande(word.data(), 1, answer, sizeof answer, definition, sizeof definition, handle);
        if (r == 0 && (std::strlen(answer) >= sizeof answer || std::strlen(definition) >= sizeof definition))
            std::abort();
    }
    if (Lexical_fini(handle) != 0)
        std::abort();
    return 0;
}
