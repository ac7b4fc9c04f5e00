/*
 * Gives the frame one hook object through which it prepares and fills the dictionary and author
 * windows. Each call casts the plain AWindow it is handed and does nothing when the window is of
 * another class.
 */
#include "panes/framewindows.h"

#include "app/frame/frame1_windows.h"
#include "panes/author/AuteurWin.h"
#include "panes/dico/DicoPane.h"

namespace {

class APanesFrameWindows : public AFrameWindows
{
public:
    void prepareDictionary(AWindow* window) override
    {
        if (auto* pane = objectCast<DicoPane>(window))
            pane->prepare();
    }
    void showDictionaryWord(AWindow* window, const char* word) override
    {
        if (auto* pane = objectCast<DicoPane>(window))
            pane->showWord(word);
    }
    void showAuthor(AWindow* window, int32_t author, int32_t fromDoc) override
    {
        if (auto* authorWindow = objectCast<AuteurWin>(window))
            authorWindow->showAuthor(author, fromDoc);
    }
};

// Static, so the address given to setFrameWindows stays valid for as long as the program runs.
APanesFrameWindows gPanesFrameWindows;

} // namespace

void installFrameWindows()
{
    installAuteurWin();
    setFrameWindows(&gPanesFrameWindows);
}
