// A dictionary library that lacks entry points, for the dictionary link's messages when
// the library it finds is of another contract: built once with Lexical_init alone, and
// once (VQ_LEXICAL_NO_DEMANDE) with every entry point but Lexical_demande. Whatever it is
// asked, it accepts.
#include <stdint.h>

#define EXPORTED __attribute__((visibility("default")))

EXPORTED int32_t Lexical_init(int32_t code, const char* dictionaryPath, const char* lexiconPath)
{
    (void)code;
    (void)dictionaryPath;
    (void)lexiconPath;
    return 1;
}

#ifdef VQ_LEXICAL_NO_DEMANDE
EXPORTED int32_t Lexical_radical(char* word, int32_t handle)
{
    (void)word;
    (void)handle;
    return 0;
}

EXPORTED int32_t Lexical_fini(int32_t handle)
{
    (void)handle;
    return 0;
}
#endif
