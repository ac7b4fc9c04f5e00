// The dictionary library's entry points over its two text files.
#include "platform/dictionary/lexical.h"
#include "platform/kernel/cp1252.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

namespace {

constexpr int kMaxDictionaries = 8;

struct Dictionary
{
    bool open = false;
    std::string definitionsPath;
    std::set<std::string> lexicon; // folded words
};

std::mutex gLock;
Dictionary gDictionaries[kMaxDictionaries];

// Windows-1252 letters to lower case: ASCII and the accented capitals.
std::string fold(const char* text)
{
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            c = static_cast<unsigned char>(c + 0x20);
        else if (c == 0x8A || c == 0x8C || c == 0x8E)
            c = static_cast<unsigned char>(c + 0x10);
        else if (c == 0x9F)
            c = 0xFF;
        out += static_cast<char>(c);
    }
    return out;
}

// The caller names its files as Windows paths; drive Z: is the Linux root. A Linux path
// is taken as it stands.
std::string linuxPath(const char* path)
{
    std::string out = path;
    if (out.size() >= 2 && (out[0] == 'Z' || out[0] == 'z') && out[1] == ':') {
        out.erase(0, 2);
        for (char& c : out)
            if (c == '\\')
                c = '/';
        if (out.empty() || out[0] != '/')
            out.insert(0, 1, '/');
        // A Windows path is Windows-1252 text; the Linux name is UTF-8 ("café", not "caf\xE9").
        out = VqCp1252ToUtf8(out);
    }
    return out;
}

void chomp(std::string& line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
}

Dictionary* find(int32_t handle)
{
    if (handle < 1 || handle > kMaxDictionaries || !gDictionaries[handle - 1].open)
        return nullptr;
    return &gDictionaries[handle - 1];
}

void copyCut(const std::string& text, char* buffer, int32_t size)
{
    size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t Lexical_init(int32_t code, const char* dictionaryPath,
                                                            const char* lexiconPath)
{
    if (code != kLexicalContractCode || !dictionaryPath || !lexiconPath)
        return kLexicalUnknown;
    const std::string definitionsPath = linuxPath(dictionaryPath);
    std::ifstream definitions(definitionsPath, std::ios::binary);
    if (!definitions)
        return kLexicalIoError;
    std::ifstream lexicon(linuxPath(lexiconPath), std::ios::binary);
    if (!lexicon)
        return kLexicalNoLexicon;
    std::set<std::string> words;
    for (std::string line; std::getline(lexicon, line);) {
        chomp(line);
        if (!line.empty())
            words.insert(fold(line.c_str()));
    }
    std::lock_guard<std::mutex> guard(gLock);
    for (int i = 0; i < kMaxDictionaries; ++i) {
        if (!gDictionaries[i].open) {
            gDictionaries[i].open = true;
            gDictionaries[i].definitionsPath = definitionsPath;
            gDictionaries[i].lexicon = std::move(words);
            return i + 1;
        }
    }
    return kLexicalTooMany;
}

__attribute__((visibility("default"))) int32_t Lexical_radical(char* word, int32_t handle)
{
    std::lock_guard<std::mutex> guard(gLock);
    Dictionary* d = find(handle);
    if (!d)
        return kLexicalNotOpen;
    if (!word || !d->lexicon.count(fold(word)))
        return kLexicalUnknown;
    return 0;
}

__attribute__((visibility("default"))) int32_t Lexical_demande(char* word, int32_t /*mode*/, char* answer,
                                                               int32_t answerSize, char* definition,
                                                               int32_t definitionSize, int32_t handle)
{
    std::string path;
    {
        std::lock_guard<std::mutex> guard(gLock);
        Dictionary* d = find(handle);
        if (!d)
            return kLexicalNotOpen;
        path = d->definitionsPath;
    }
    if (!word || !answer || !definition || answerSize <= 0 || definitionSize <= 0)
        return kLexicalUnknown;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return kLexicalIoError;
    std::string key = fold(word);
    for (std::string line; std::getline(in, line);) {
        chomp(line);
        size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        std::string head = line.substr(0, tab);
        if (fold(head.c_str()) == key) {
            copyCut(head, answer, answerSize);
            copyCut(line.substr(tab + 1), definition, definitionSize);
            return 0;
        }
    }
    if (in.bad())
        return kLexicalIoError;
    return kLexicalUnknown;
}

__attribute__((visibility("default"))) int32_t Lexical_fini(int32_t handle)
{
    std::lock_guard<std::mutex> guard(gLock);
    Dictionary* d = find(handle);
    if (!d)
        return kLexicalNotOpen;
    *d = Dictionary{};
    return 0;
}
}
