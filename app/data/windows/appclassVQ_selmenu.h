// The menu of selected text: a right-click inside the selection of a text offers the
// dictionary, find in the document, search in the encyclopedia and copy.
#pragma once

#include "document/views/grender.h"

#include <cstdint>

class AString;

class ASelectionMenuHandler : public ASelectionHandler
{
public:
    ASelectionMenuHandler() = default;

    void showSelectionMenu(APopupMenu* menu, const char* text) override;

    // The dictionary window is the main frame's, which opens it on the word unless another
    // opener is installed.
    using DictionaryOpener = void (*)(const char* word);
    static void setDictionaryOpener(DictionaryOpener opener);

    // The selected text made one line: each TAB, LF and CR one blank, no blank at the ends.
    static AString selectionText(const char* text);
    // The words searched in the encyclopedia: at most 128 bytes, a longer text cut to its
    // first 127 bytes and then at the last blank among them.
    static AString searchText(const AString& selection);

    int16_t fFindInText = 1;
};
