// The hand-off of a Director movie to the installation's projector program: the paths of
// the movie and of its video go into "VB2DCR.txt" in the folder the projector starts in,
// which then reads them from its current folder. Only the configured projector is ever
// started (never a program found in the current folder or a copy left in a shared
// folder), and a path that would break the file's lines gives no hand-off.
#include "panes/media/MediaPane.h"

#include <string>

#include "app/install/installsettings.h"
#include "panes/lists/popups/upopup_launch.h"
#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"

namespace {

const char kHandOffName[] = "VB2DCR.txt";
const char kProjectorName[] = "projit.exe";

// The installation's projector: the "ProjectorPath" entry of the installation, else
// "projit.exe" beside the program's own file.
APath configuredProjector()
{
    if (gInstallSettings) {
        const AString named = gInstallSettings->readKey("ProjectorPath");
        if (named.length() > 0)
            return APath(named.text(), false);
    }
    char program[1024];
    const DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
    if (n == 0 || n >= sizeof program)
        return APath();
    return APath(APath(program, false).parent(0, nullptr), kProjectorName);
}

// A control byte (a line end above all) would end a line of the file early.
bool isPlainLine(const AString& text)
{
    for (const char* p = text.text(); p && *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

} // namespace

int16_t MediaPane::launchProjector(const APath& dcrFile, const APath& videoFile, const APath* folder)
{
    const APath projector = configuredProjector();
    const AString dcrText = dcrFile.path();
    const AString videoText = videoFile.path();
    if (!isPlainLine(dcrText) || !isPlainLine(videoText))
        return 0;
    // The projector reads the file from its current folder: the given (private temporary)
    // folder, else its own.
    const bool given = folder && !folder->isEmpty();
    if (!given && projector.isEmpty())
        return 0;
    const APath handOffFolder = given ? *folder : projector.parent(0, nullptr);
    const APath handOff(handOffFolder, kHandOffName);
    std::string linuxPath;
    if (!VqLinuxPathOf(handOff.path().text(), &linuxPath))
        return 0;
    std::string lines;
    lines += "dcrpath=" + std::string(dcrText.text()) + "\r\n";
    lines += "mpgpath=" + std::string(videoText.text()) + "\r\n";
    lines += "error=OK\r\n";
    lines += "status=run\r\n";
    // Replaced whole: the projector never reads a file half written.
    if (!VqReplaceFileAtomically(linuxPath, lines, 0600))
        return 0;
    // The file is written before the start is tried: a missing projector only starts nothing.
    if (projector.isEmpty() || !projector.exists())
        return 0;
    return launchExternalProgram(projector, nullptr, 1, &handOffFolder);
}
