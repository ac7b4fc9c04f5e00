#include "app/application/media/dictionarydll.h"

#include <cstring>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appservices.h"
#include "base/errors/pathlog.h"
#include "document/docbase/jqdocbase.h"
#include "platform/dictionary/lexical.h"
#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"

ADictionaryDll* gDictionaryDll = nullptr;

namespace {

const char kCaption[] = "Erreur";
constexpr int32_t kWarning = 0x30;
constexpr size_t kRadicalBuffer = 32000;
constexpr int32_t kDemandeBuffer = 10000;

void tell(const char* text)
{
    if (gTheAppObject)
        gTheAppObject->messageBox(text, kCaption, kWarning);
}

// The file of the key's plain name in the folder; empty for a name that could lead out of
// it or that no path could hold (the description is the encyclopedia's, read as it comes).
AString fileIn(const APath& folder, const char* key)
{
    const AString name = docBaseUserString(key);
    return isPlainFileName(name.text()) ? APath(folder, name.text()).path() : AString();
}

// The library's results travel as 16-bit codes.
int16_t low16(int32_t result)
{
    return static_cast<int16_t>(result & 0xFFFF);
}

// -1 silently; -2 and -3 with their message; anything else is success (0).
int32_t checked(int16_t code)
{
    switch (code) {
    case -1:
        return -1;
    case -2:
        tell("Dictionnaire : Dll non ouverte");
        return -2;
    case -3:
        tell("Dictionnaire : erreur d'entree-sortie lors de la lecture du dictionnaire de definitions");
        return -3;
    default:
        return 0;
    }
}

} // namespace

int32_t ADictionaryDll::open()
{
    if (gDocBase)
        gDocBase->getPathFolder(fFolder, "DICO");
    else
        fFolder = APath();
    fDictionaryPath = fileIn(fFolder, "DICO_DICTIONNAIRE");
    fLexiconPath = fileIn(fFolder, "DICO_LEXIQUE");
    if (!loadLibrary())
        return -1;
    auto init =
        VqProcAs<LexicalInitProc>(GetProcAddress(GetModuleHandleA(fLibraryPath.text()), "Lexical_init"));
    if (!init) {
        tell("Impossible d'initialiser le dictionnaire");
        return -1;
    }
    // The library knows drive Z: alone: its files go to it as Linux paths, so that an
    // installation on any drive of the drive table opens its dictionary. Files it may not
    // be handed leave it uninitialised, as its own refusal would.
    std::string dictionaryFile, lexiconFile;
    if (fDictionaryPath.length() == 0 || fLexiconPath.length() == 0 ||
        !VqLinuxPathOf(fDictionaryPath.text(), &dictionaryFile) ||
        !VqLinuxPathOf(fLexiconPath.text(), &lexiconFile)) {
        tell("Impossible d'initialiser le dictionnaire");
        return -1;
    }
    fHandle = init(kLexicalContractCode, dictionaryFile.c_str(), lexiconFile.c_str());
    if (fHandle >= -5 && fHandle <= -1) {
        tell("Impossible d'initialiser le dictionnaire");
        return -1;
    }
    fInitialised = 1;
    return 0;
}

bool ADictionaryDll::loadLibrary()
{
    if (fLoaded == 1)
        return true;
    // Only a library of the installation's dictionary folder is loaded: a name that could
    // lead elsewhere is refused.
    const AString name = docBaseUserString("DICO_DLL");
    if (!isPlainFileName(name.text())) {
        tell("Impossible d'ouvrir la DLL necessaire \xE0 l'utilisation du dictionnaire");
        return false;
    }
    fLibraryPath = APath(fFolder, name.text()).path();
    if (GetModuleHandleA(fLibraryPath.text()))
        return true;
    if (!LoadLibraryA(fLibraryPath.text())) {
        tell("Impossible d'ouvrir la DLL necessaire \xE0 l'utilisation du dictionnaire");
        return false;
    }
    fLoaded = 1;
    return true;
}

int32_t ADictionaryDll::radical(const char* word)
{
    // The library answers a handle it never gave with "not open", which the reader is told; a
    // word that does not fit the library's buffer is refused, not cut into another word.
    if (!word || std::strlen(word) >= kRadicalBuffer)
        return -1;
    std::vector<char> buffer(kRadicalBuffer, '\0');
    std::strncpy(buffer.data(), word, buffer.size() - 1);
    auto call = VqProcAs<LexicalRadicalProc>(
        GetProcAddress(GetModuleHandleA(fLibraryPath.text()), "Lexical_radical"));
    if (!call) {
        tell("Dictionnaire : probleme lors de l'appel de Lexical_radical");
        return -1;
    }
    return checked(low16(call(buffer.data(), fHandle)));
}

int32_t ADictionaryDll::request(const char* word)
{
    if (radical(word) != 0 || std::strlen(word) >= size_t(kDemandeBuffer))
        return -1;
    std::vector<char> copy(kDemandeBuffer, '\0');
    std::strncpy(copy.data(), word, copy.size() - 1);
    std::vector<char> answer(kDemandeBuffer, '\0');
    std::vector<char> definition(kDemandeBuffer, '\0');
    auto call = VqProcAs<LexicalDemandeProc>(
        GetProcAddress(GetModuleHandleA(fLibraryPath.text()), "Lexical_demande"));
    if (!call) {
        tell("Dictionnaire : probleme lors de l'appel de Lexical_demande");
        return -1;
    }
    const int32_t code = checked(low16(
        call(copy.data(), 1, answer.data(), kDemandeBuffer, definition.data(), kDemandeBuffer, fHandle)));
    if (code != 0)
        return code;
    // A library that fills a buffer to its end is still read only up to it.
    answer.back() = '\0';
    definition.back() = '\0';
    fAnswer = answer.data();
    fDefinition = definition.data();
    return 0;
}

int32_t ADictionaryDll::close()
{
    HMODULE library = GetModuleHandleA(fLibraryPath.text());
    auto fini = VqProcAs<LexicalFiniProc>(GetProcAddress(library, "Lexical_fini"));
    if (!fini) {
        tell("Dictionnaire : probleme de liberation memoire");
        return -1;
    }
    // The library lets go of its dictionary before it is freed.
    if (fInitialised)
        fini(fHandle);
    fInitialised = 0;
    // Only a library this link loaded is freed: one loaded before it belongs to its loader.
    if (fLoaded)
        FreeLibrary(library);
    fLoaded = 0;
    // The dictionary window's file, in the reader's own temporary folder, is deleted at
    // the next start.
    if (gTempFileLog)
        gTempFileLog->add(APath(appServices().getTempFolder(), "synapse.xml").path().text());
    return 0;
}
