// The windows of the panes that the frame opens and keeps: the dictionary window, the
// glossary window, the author window and the country chooser.
#include "app/frame/frame1_windows.h"

#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "framework/files/fresourc.h"

#include <utility>

namespace {

AFrameWindows* gFrameWindows = nullptr;
APxrCountryChooser gPxrCountryChooser = nullptr;
AGlossaryFeed gGlossaryFeed = nullptr;
// The glossary's words, "word:number" apart by '|', in the description's keyed texts.
const char kGlossaryWordsKey[] = "GLOSSAIRE_MOTS";

} // namespace

AFrameWindows* frameWindows()
{
    return gFrameWindows;
}

void setFrameWindows(AFrameWindows* windows)
{
    gFrameWindows = windows;
}

void setPxrCountryChooser(APxrCountryChooser chooser)
{
    gPxrCountryChooser = chooser;
}

void setGlossaryFeed(AGlossaryFeed feed)
{
    gGlossaryFeed = feed;
}

bool hasGlossaryWindow()
{
    return gGlossaryFeed != nullptr;
}

void Frame1::showPxrCountry(AString& result)
{
    if (gPxrCountryChooser)
        gPxrCountryChooser(this, result);
}

void Frame1::showDictionary(const char* word)
{
    AFrameWindows* windows = frameWindows();
    // A program without the panes' windows has no dictionary window.
    if (!windows)
        return;
    if (fDictionaryWindow && fDictionaryWindow->isIconic())
        ShowWindow(fDictionaryWindow->getHwnd(), SW_RESTORE);
    if (!fDictionaryWindow) {
        fDictionaryWindow =
            checkAlloc(objectCast<AWindow>(loadComponent(this, "Dico", 0)), kFrame1Unit, 2760);
        windows->prepareDictionary(fDictionaryWindow);
    }
    AWindow* window = fDictionaryWindow;
    window->bringToFront();
    window->center(true, nullptr);
    windows->showDictionaryWord(window, word ? word : "");
    window->show();
}

void Frame1::showGlossary()
{
    if (!gGlossaryFeed)
        return;
    if (fGlossaryWindow && fGlossaryWindow->isIconic())
        ShowWindow(fGlossaryWindow->getHwnd(), SW_RESTORE);
    if (!fGlossaryWindow) {
        fGlossaryWindow =
            checkAlloc(objectCast<AWindow>(loadComponent(this, "GLOSSAIRE", 0)), kFrame1Unit, __LINE__);
        AString words;
        if (gDocBase)
            gDocBase->lookupUserString(words, kGlossaryWordsKey);
        gGlossaryFeed(fGlossaryWindow, words.text());
    }
    fGlossaryWindow->bringToFront();
    fGlossaryWindow->center(true, nullptr);
    fGlossaryWindow->show();
}

void Frame1::showAuthorWindow(int32_t authorNo, int32_t docNo)
{
    AFrameWindows* windows = frameWindows();
    if (!windows)
        return;
    // Never reused: the open window goes, and a new one shows the entry.
    if (AWindow* previous = std::exchange(fAuthorWindow, nullptr))
        doCommand(previous->close());
    fAuthorWindow = checkAlloc(objectCast<AWindow>(loadComponent(this, "Auteur", 0)), kFrame1Unit, 3040);
    AWindow* window = fAuthorWindow;
    windows->showAuthor(window, authorNo, docNo);
    window->bringToFront();
    window->center(true, nullptr);
    window->show();
}
