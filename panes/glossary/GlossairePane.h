// The glossary window: the glossary's words on the left under a search field, and on the
// right the heading and the definition of the word chosen, read from data set 19.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "framework/windows/fwindow.h"

class AEditBox;
class AFeeder;
class ARendererView;
class JQAbpBase;

class GlossairePane : public AWindow
{
    VQ_DECLARE_CLASS(GlossairePane)
public:
    enum : int16_t { kSearchField = 6801, kWordList = 6802, kTitleView = 6803, kDefinitionView = 6804 };

    GlossairePane() = default;
    ~GlossairePane() override;

    void attachItems() override;
    // The feeder and the base go with the window.
    void detachFromParent() override;
    // The list's click and the field's action are the window's.
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A hit in the word list (its change 1) is the list's command: a click on a word.
    void update(AComponent* source, AChangeSet& codes) override;
    // Clears the frame's member before the window goes.
    ACommand* tryClose() override;

    // The word list, "word:number" entries apart by line ends or '|' (a keyed text holds
    // one line); each word is shown as a link to its number.
    void setWordList(const char* lines);
    // Nothing is shown for a number that is no document of the glossary.
    void showEntry(const AString& word, const AString& number);
    void showDefinition(const char* text);
    void showTitle(const char* word);
    // The parts of a row's line before and after its ':'; empty without a feeder or row.
    AString wordOfLine(int32_t line);
    AString numberOfLine(int32_t line);
    // The first row whose word begins with the text, case apart; -1 for none.
    int32_t rowOfWord(const char* typed);
    // The typed word's row chosen and shown in the list.
    void seekTypedWord();

    ARendererView* fTitleView = nullptr;
    ARendererView* fWordList = nullptr;
    ARendererView* fDefinitionView = nullptr;
    AEditBox* fSearchField = nullptr;
    JQAbpBase* fBase = nullptr;     // owned; none for a word list given as text
    AFeeder* fWordFeeder = nullptr; // held by reference count

private:
    AString lineOf(int32_t line);
    void release();
};

// Installs the frame's hook that gives the window its word list.
void installGlossairePane();
