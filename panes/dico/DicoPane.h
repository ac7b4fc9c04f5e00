// The dictionary window: the dictionary's word list with its type-ahead field, the
// headword of the entry looked up last and its definition, which the dictionary library
// answers and the entry parser turns into display markup.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "framework/windows/fwindow.h"

class AEditBox;
class AFormattedDataSetFeeder;
class ARendererView;
class AVQSearchInList;
class JQAbpBase;

class DicoPane : public AWindow
{
    VQ_DECLARE_CLASS(DicoPane)
public:
    enum : int16_t { kWordField = 6801, kWordList = 6802, kTitleView = 6803, kEntryView = 6804 };

    DicoPane() = default;
    ~DicoPane() override;

    void attachToParent() override { AWindow::attachToParent(); }
    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A click on the word list looks its word up.
    void update(AComponent* source, AChangeSet& codes) override;
    // The main frame forgets the window as it closes.
    ACommand* tryClose() override;

    // Right after the window is made: the word list of "DICO", an empty field.
    void prepare();
    // The word into the field; the row the type-ahead search chose is looked up.
    void showWord(const char* word);
    void loadWordList(const char* baseName);
    // The word of a row: the text after the first "#" of its line.
    AString rowWord(int32_t row);
    void lookUp(const char* word);
    void showTitle(const char* text);
    void showEntry(const char* text);
    void attachSelectionMenu();

    ARendererView* fTitleView = nullptr;
    ARendererView* fWordListView = nullptr;
    ARendererView* fEntryView = nullptr;
    AEditBox* fWordField = nullptr;
    AVQSearchInList* fWordSearch = nullptr;         // a child, deleted on reload
    JQAbpBase* fWordBase = nullptr;                 // owned
    AFormattedDataSetFeeder* fWordFeeder = nullptr; // held by reference count

private:
    void lookUpSelectedRow();
    void releaseWordList();
};
