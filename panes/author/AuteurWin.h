// The author window: one entry of the authors' table, its name over the text about the
// author and the list of the documents the author wrote; a row opens its document.
#pragma once

#include <cstdint>

#include "framework/windows/fwindow.h"

class ALo;
class AFeeder;
class ARenderer;
class ARendererView;

class AuteurWin : public AWindow
{
    VQ_DECLARE_CLASS(AuteurWin)
public:
    enum : int16_t { kTextView = 6700, kWorksView = 6701, kTitleView = 6712 };
    // A click on a works row reaches the window as this command.
    enum : int16_t { kOpenWork = 6701 };

    AuteurWin() = default;
    ~AuteurWin() override;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A click on the works list opens its row's document.
    void update(AComponent* source, AChangeSet& codes) override;
    // The main frame forgets the window as it closes.
    ACommand* tryClose() override;

    // Fills the window with author entry `author`; `fromDoc` is the document the reader
    // came from, whose row is selected in the works list.
    void showAuthor(int32_t author, int32_t fromDoc);
    // The works list from its document-list text; an empty text keeps what it showed.
    void setWorks(const char* text);
    // Opens the document of the works row the reader clicked; the click is taken.
    void openWork(ARenderer* lineList);

    ARendererView* fTextView = nullptr;  // the template's
    ARendererView* fWorksView = nullptr; // the template's
    AFeeder* fWorksFeeder = nullptr;     // the list's rows: number, title, key and kind
    ALo* fWorksList = nullptr;
    ARendererView* fTitleView = nullptr; // the template's
    int32_t fFromDoc = 0;
};

// Brings the window class into the program.
void installAuteurWin();
