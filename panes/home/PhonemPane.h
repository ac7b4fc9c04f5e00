// The sound-alike window: the searched word and the candidate words of the application's
// phonetic lookup; the reader picks one (a click on its row, or the search button on the
// selected row) or cancels. The word picked is left in the lookup, where the opener reads
// it. With it come the candidate list's row source and line formatter.
#pragma once

#include <cstdint>

#include "app/lists/sfeeders.h"
#include "base/strings/bstring.h"
#include "framework/windows/fwindow.h"

class ALongMap;
class APhonemLookup;
class ARendererView;

// Candidate W is written as "/E", W shown, "#", W: markup codes in the shown word are
// escaped, so the row's key is everything after the first unescaped "#".
class APhonemLineFormatter : public ALineFormatter
{
public:
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;
};

class APhonemFeeder : public AFeeder
{
public:
    explicit APhonemFeeder(ALongMap& candidates);

    int32_t count() override;
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;
    void loadRecord(int32_t record, int16_t forcePlain) override;
    AString& keyText(AString& out, int16_t column) override;

    ALongMap& fCandidates; // the lookup's
    AString fLine;
    int32_t fRow = -1;
};

class PhonemPane : public AWindow
{
    VQ_DECLARE_CLASS(PhonemPane)
public:
    enum : int16_t { kWordView = 6901, kListView = 6902, kCancelButton = 6903, kSearchButton = 6904 };

    PhonemPane() = default;
    ~PhonemPane() override;

    void attachToParent() override { AWindow::attachToParent(); }
    void attachItems() override;
    void detachFromParent() override { AWindow::detachFromParent(); }
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // Its cancel button is no cancel item of the window: Escape leaves it as "ANNULER" does.
    ACommand* handleKeyEvent(AKeyEvent& event) override;

    // Fills the list from the application's lookup and shows fWord.
    void showResults();
    // The key of a row's display line: the text after its first unescaped "#".
    static AString rowKey(const char* line);
    // Opens the window modally on the lookup's candidates for the word and waits until the
    // reader leaves it: the opener of the application's sound-alike offers.
    static void choose(APhonemLookup& lookup, const char* word);
    // Its two steps: the window shown (null without candidates), then the wait.
    static PhonemPane* open(APhonemLookup& lookup, const char* word);
    static void waitForChoice();

    ARendererView* fWordView = nullptr;
    ARendererView* fListView = nullptr;
    APhonemFeeder* fFeeder = nullptr; // held by reference count
    AString fWord;

private:
    // The opener stops waiting; the window closes.
    ACommand* leave();
};
