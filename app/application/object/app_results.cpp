// The search results' files: the engine keeps each result's list and words in memory, so
// that a search answers without a file made or deleted; they are written once the reader
// is idle after showing the list, or at once at the quit.
#include "app/application/object/app.h"
#include "base/errors/trace.h"
#include "base/files/shownpath.h"
#include "framework/files/fextras.h"
#include "search/results/lo_held.h"

#include <cstdio>
#include <string>

namespace {

void askForWrite()
{
    if (gTheAppObject)
        gTheAppObject->askResultsWrite();
    else
        LoWriteHeldFiles(nullptr, nullptr);
}

} // namespace

void TheApp::installResultsWriter(bool on)
{
    LoSetHeldWriter(on ? &askForWrite : nullptr);
}

void TheApp::askResultsWrite()
{
    // The timer fires from the loop's idle turn, after the input and the painting waiting.
    if (fResultsTimer == 0)
        fResultsTimer = startTimer(0);
}

int32_t TheApp::doTimer(int16_t id, uint32_t now)
{
    if (id == 0 || id != fResultsTimer)
        return AQuickTimeApp::doTimer(id, now);
    cancelTimer(fResultsTimer);
    fResultsTimer = 0;
    writeHeldResults();
    return 1;
}

bool TheApp::writeHeldResults()
{
    std::string path;
    uint32_t error = 0;
    const int32_t failed = LoWriteHeldFiles(&path, &error);
    if (failed == 0) {
        fToldResultsUnwritten = 0;
        return true;
    }
    errorStream(1) << "#Not saved: " << path.c_str() << " (" << static_cast<long>(failed)
                   << " files, system error " << static_cast<long>(error) << ")\n";
    // The results stay in memory and are written at the next idle turn after a search; the
    // box is shown once until a write succeeds again.
    if (fToldResultsUnwritten || isQuitting())
        return false;
    fToldResultsUnwritten = 1;
    char text[600];
    std::snprintf(text, sizeof text,
                  "Vastoria n'a pas pu enregistrer le fichier %s : %s.\n"
                  "Le r\xE9sultat de la recherche reste dans le lecteur ; il sera enregistr\xE9 "
                  "apr\xE8s la prochaine recherche, s'il y a alors la place.",
                  shownPath(path.c_str()).text(), AFileErrorsToCaller::causeOf(error));
    showMessageBox(text, getAppTitle().text(), MB_OK | MB_ICONEXCLAMATION, nullptr);
    return false;
}
