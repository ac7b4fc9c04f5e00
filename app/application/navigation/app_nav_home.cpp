// The home page of the online complement: the online page or its local copy, and the copy
// of the online page saved once a day in the reader's folder. A saved copy comes from the
// network: it is kept from running scripts with a local file's rights.
#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/application/online/app_complement.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/frame1.h"
#include "app/frame/statepane.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "document/docbase/jqdocbase.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/paths.h"

#include <string>
#include <vector>

namespace {

constexpr int16_t kNoConnection = 1;
// Preferences: automatic refresh of the online pages.
constexpr int32_t kAutoRefresh = 1010;
// Put first in a saved page: its scripts, handlers and plug-ins do not run.
const char kNoScripts[] = "<meta http-equiv=\"Content-Security-Policy\" "
                          "content=\"script-src 'none'; object-src 'none'\">\r\n";

AHomePageSaver gHomePageSaver = nullptr;

bool sharedNetworkInstallation()
{
    return gInstallSettings && gInstallSettings->fIsNetwork && !gInstallSettings->fHasNetworkMarker;
}

APath copiesFolder()
{
    if (gInstallSettings->fIsNetwork && gInstallSettings->fHasNetworkMarker)
        return gInstallSettings->getNetworkUserFolder();
    return gInstallSettings->getUserFilesFolder();
}

// A file of the copies' folder named after a copy name (a date stamp). The name is the
// account record's, a file that may be damaged or an earlier version's: one that would
// lead out of the folder, or that no path could hold, names none.
APath copyEntry(const APath& folder, const AString& name, const char* suffix)
{
    const AString entry = name.removeChars("-") + suffix;
    return isPlainFileName(entry.text()) ? APath(folder, entry.text()) : APath();
}

// The copy's file and its companion folder for a copy name.
APath copyFile(const APath& folder, const AString& name)
{
    return copyEntry(folder, name, ".htm");
}

APath companionFolder(const APath& folder, const AString& name)
{
    return copyEntry(folder, name, "_files");
}

// Every page of the copy starts with the policy that keeps its scripts from running. False
// when the page could not be given it (a full disk): it must not stay.
bool disableScripts(const APath& page)
{
    std::string linux;
    std::string bytes;
    if (!VqLinuxPathOf(page.text(), &linux) || !VqReadWholeFile(linux, &bytes))
        return false;
    if (bytes.rfind(kNoScripts, 0) == 0)
        return true;
    return VqReplaceFileAtomically(linux, kNoScripts + bytes);
}

// A file of the copy that could be taken as a page and could not be given the policy is
// removed: the page shows without it.
void disableScriptsInTree(const APath& folder)
{
    std::vector<APath> refused;
    ADirIterator entries(folder);
    for (entries.first(); entries.isValid(); entries.next()) {
        if (entries.isDirectory())
            disableScriptsInTree(entries.current());
        else if (VqPageScriptsMayRun(entries.current().name().text()) && !disableScripts(entries.current()))
            refused.push_back(entries.current());
    }
    for (const APath& file : refused)
        file.remove(0);
}

} // namespace

AHomePageSaver setHomePageSaver(AHomePageSaver saver)
{
    AHomePageSaver previous = gHomePageSaver;
    gHomePageSaver = saver;
    return previous;
}

AString TheApp::getHomePageUrl(int16_t force)
{
    ANetAccess* access = netAccess();
    if (!access)
        assertFailed(kAppUnit, 5277);
    const AString online = docBaseUserString("ACCUEIL_WEB_HTML");
    const AString local = getLocalHomePageUrl();
    if (access->getConnectionMode() == kNoConnection)
        return local;
    const bool shared = sharedNetworkInstallation();
    if (shared && access->getWorkOnline() == 0)
        return local;
    const int32_t refresh = shared ? access->getAutoRefresh() : fSettings ? fSettings->get(kAutoRefresh) : 0;
    return force || refresh ? online : local;
}

AString TheApp::getLocalHomePageUrl()
{
    ANetAccess* access = netAccess();
    if (!access)
        assertFailed(kAppUnit, 5321);
    const AString name = access->getHomeCopyName();
    APath page;
    if (name.length() != 0 && gInstallSettings)
        page = copyFile(copiesFolder(), name);
    if (page.isEmpty() || !page.exists()) {
        const AString fallback = docBaseUserString("ACCUEIL_WEB_LOCAL");
        page = fallback.length() != 0 ? getMajSiblingFile(fallback.text()) : APath();
    }
    return makeFileUrl(page.exists() ? page.path().text() : "");
}

void TheApp::saveHomePageCopy()
{
    ANetAccess* access = netAccess();
    if (!access || !gInstallSettings || !gHomePageSaver)
        return;
    const AString stamp = getDateText();
    const APath folder = copiesFolder();
    const AString stored = access->getHomeCopyName();
    if (copyFile(folder, stored).exists() && stored == stamp)
        return;
    const APath page = copyFile(folder, stamp);
    const APath companion = companionFolder(folder, stamp);
    gHomePageSaver(page);
    // A day's copy the disk or the connection kept from being saved, or from taking the
    // policy against its scripts, leaves the earlier day's copy, which the home screen shows
    // offline, as it was; what was written of it goes.
    if (page.exists() && !disableScripts(page))
        page.remove(0);
    if (!page.exists()) {
        if (companion.exists())
            emptyFolder(companion);
        return;
    }
    if (companion.exists())
        disableScriptsInTree(companion);
    if (stored != stamp && stored.removeChars("-").length() != 0) {
        const APath previousCompanion = companionFolder(folder, stored);
        if (previousCompanion.exists())
            emptyFolder(previousCompanion);
        const APath previous = copyFile(folder, stored);
        if (previous.exists())
            previous.remove(0);
    }
    access->setHomeCopyName(stamp);
    if (auto* dock = fFrame ? dynamic_cast<AComplementStateListener*>(fFrame->fDockTopAccueilPane) : nullptr)
        dock->updateComplementState();
}
