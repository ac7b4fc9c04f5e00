// The way out: the quit question, the credits picture on the way out, and the quit
// without a question after a fatal error or a refusal.
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "framework/files/fextras.h"
#include "framework/files/fresourc.h"
#include "framework/printing/fprinting.h"

namespace {

// The credits stay up until a click, a quarter of a second at most: the reader asked to
// quit, and nothing is to keep it waiting. The picture stays on screen while the program
// then ends, so it is still seen. Between looks at the mouse the thread sleeps.
constexpr uint32_t kCreditsTime = 250;
constexpr DWORD kCreditsPoll = 10;
constexpr int16_t kCreditsCursor = 120;
constexpr UINT kNoMessage = WM_APP + 0x3FFF;
// A warning with its OK alone.
constexpr int32_t kCreditsUnreadableBox = 0x30;

uint32_t gCreditsStart = 0;

// A click's press and release can both arrive between two looks at the button, which then
// reads up: its messages in the queue tell it as well.
bool creditsClicked()
{
    MSG button;
    return isMouseButtonDown() || PeekMessageA(&button, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE);
}

void writeValidQuit(const char* value)
{
    if (gInstallSettings)
        gInstallSettings->writeSetting("ValidQuit", value);
}

} // namespace

ACommand* TheApp::quitRequest()
{
    if (!canQuit(1))
        return gNoChangeCommand;
    if (gDocBase) {
        APath credits = getMajSiblingFile("Credits.bmp");
        if (credits.exists()) {
            AGoAwayBitmap* window = checkAlloc(initObject(new AGoAwayBitmap(true, false)), kAppUnit, 1631);
            hideMainWindow();
            try {
                window->showFile(credits, 0);
            } catch (const AError& thrown) {
                // A damaged picture is told once; the person asked to quit and does.
                if (!hasMessageForPerson(thrown))
                    throw;
                deleteObject(window);
                if (!tellBrokenFile(credits.text()))
                    messageBox(errorMessage, getAppTitle().text(), kCreditsUnreadableBox);
                return quit();
            }
            gCreditsStart = tickCount();
            setCursor(kCreditsCursor);
            // No message is taken from the queue. Asking for a message that nobody sends
            // pumps the display's own events, through which the picture is shown and the
            // click arrives.
            MSG none;
            while (!creditsClicked() && tickCount() - gCreditsStart < kCreditsTime) {
                PeekMessageA(&none, nullptr, kNoMessage, kNoMessage, PM_NOREMOVE);
                Sleep(kCreditsPoll);
            }
        }
    }
    return quit();
}

int16_t TheApp::canQuit(int16_t ask)
{
    writeValidQuit("0");
    if (fQuitConfirmed) {
        writeValidQuit("1");
        return 1;
    }
    // The person's yes, given while a print held the quit back, once the print ended: the
    // windows are asked again, the person not.
    const bool answered = fQuitAnswered != 0 && !isPrintJobRunning();
    fQuitAnswered = 0;
    AString question;
    getResourceString(question, 1400, 4);
    AString caption = getAppTitle();
    if (answered || messageBox(question.text(), caption.text(), 0x21, 0) == IDOK) {
        int16_t closed = AQuickTimeApp::canQuit(ask);
        writeValidQuit("1");
        return closed;
    }
    writeValidQuit("1");
    return 0;
}

ACommand* TheApp::forceQuit()
{
    fQuitConfirmed = 1;
    return quitRequest();
}

void TheApp::endSession()
{
    // Nobody is left to answer the question: the quit runs as confirmed, its setting
    // written as the quit without a question writes it. The session is ending: no picture
    // holds it up.
    fQuitConfirmed = 1;
    canQuit(1);
    quit();
}

void TheApp::displayLost()
{
    // No window can be asked or shown any more: the reader's files are written as the
    // quit writes them, and the description copy goes.
    saveSearchesOnQuit();
    saveHistoryOnQuit();
    saveFullHistoryOnQuit();
    saveNotes();
    saveFolders();
    if (fSettings)
        fSettings->saveOrTell();
    removeDescriptionCopy();
}
