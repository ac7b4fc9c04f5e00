// The link to the external dictionary library: the library and its two data files lie in
// the folder of the description's path entry "DICO", named by its keys "DICO_DLL",
// "DICO_DICTIONNAIRE" and "DICO_LEXIQUE". Every entry point is looked up by name at each
// call; failures are told to the reader in message boxes.
#pragma once

#include <cstdint>

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

class ADictionaryDll
{
public:
    ADictionaryDll() = default;
    ADictionaryDll(const ADictionaryDll&) = delete;
    ADictionaryDll& operator=(const ADictionaryDll&) = delete;

    // 0 once the library is initialised; -1 after a failure the reader was told of.
    int32_t open();
    // 0 when the library answered both texts; -1, -2 or -3 otherwise. A failed request
    // keeps the previous texts.
    int32_t request(const char* word);
    // 0 when the library accepts the word; -1, -2 or -3 otherwise.
    int32_t radical(const char* word);
    AString getDefinition() const { return fDefinition; }
    // 0, or -1 when the library lacks its closing entry point.
    int32_t close();

    int32_t fHandle = 0;
    APath fFolder;
    AString fDictionaryPath;
    AString fLexiconPath;
    int16_t fInitialised = 0;
    AString fAnswer;
    AString fDefinition;
    int16_t fLoaded = 0;
    AString fLibraryPath;

private:
    bool loadLibrary();
};

// The single link, made at start-up and released at shutdown.
extern ADictionaryDll* gDictionaryDll;
