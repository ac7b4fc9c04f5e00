// The windows of the panes that the frame opens and keeps: the dictionary window and the
// country chooser, and the glossary window.
#include "app/frame/frame1_windows.h"

#include "app/frame/frame1.h"
#include "base/berror.h"
#include "document/jqdocbase.h"
#include "framework/fresourc.h"

namespace {

const char kUnit[] = "frame1";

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
        fDictionaryWindow = checkAlloc(objectCast<AWindow>(loadComponent(this, "Dico", 0)), kUnit, 2760);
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
            checkAlloc(objectCast<AWindow>(loadComponent(this, "GLOSSAIRE", 0)), kUnit, __LINE__);
        AString words;
        if (gDocBase)
            gDocBase->lookupUserString(words, kGlossaryWordsKey);
        gGlossaryFeed(fGlossaryWindow, words.text());
    }
    fGlossaryWindow->bringToFront();
    fGlossaryWindow->center(true, nullptr);
    fGlossaryWindow->show();
}
