/*
 * Finds the files left by the previous major version and rewrites them where this version reads
 * them. The tests build a file's name from its template and look for it in the previous folder;
 * the imports open it and save it to the path that TheApp::readerFilePath gives for the kind.
 * Notes differ: they are merged into the caller's store, which the caller must then save. Both
 * sides refuse a network installation, but only the tests heed fPrevVersionHandled. The
 * application object must exist before a file is converted.
 */
#include "app/application/files/recupPrev.h"

#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/folders/dossier.h"
#include "app/frame/appservices.h"
#include "app/install/installsettings.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"
#include "base/text/bregexp.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kRecupPrevUnit[] = "recupPrev";
const char kMajorVariable[] = "%VQ_VERSION_MAJOR%";
const char kCurrentMajor[] = "13";

// The capacity a folder store is made with; it is not used.
constexpr int32_t kFolderCapacity = 50;

bool isNetworkInstall()
{
    return gInstallSettings && gInstallSettings->fIsNetwork != 0;
}

bool previousHandled()
{
    // Without an application object the answer is false, so the tests go on to look at the disk.
    return gTheAppObject && gTheAppObject->fPrevVersionHandled != 0;
}

// The previous version's file of the template in the folder; empty when the folder is.
APath previousFile(const APath& folder, const char* nameTemplate)
{
    if (folder.isEmpty())
        return APath();
    return APath(folder, recupPrevFileName(nameTemplate).text());
}

int16_t hasPrevious(const APath& folder, const char* nameTemplate)
{
    if (previousHandled() || isNetworkInstall())
        return 0;
    const APath file = previousFile(folder, nameTemplate);
    return !file.isEmpty() && file.exists() ? 1 : 0;
}

// Whether the previous file can be read for an import.
bool importable(const APath& folder, const char* nameTemplate)
{
    // Unlike hasPrevious, this does not ask previousHandled: an import called directly still runs
    // after recupPrevDisable.
    if (isNetworkInstall())
        return false;
    const APath file = previousFile(folder, nameTemplate);
    return !file.isEmpty() && file.exists();
}

// Where the application reads its file of that kind: the converted file goes there, or the
// take-over would be written where nothing reads it.
APath currentFile(int16_t kind)
{
    if (!gTheAppObject)
        assertFailed(kRecupPrevUnit, __LINE__);
    const APath path = gTheAppObject->readerFilePath(kind);
    // Preferences, for one, have no path while the user folder is unset; that raises an assertion
    // here instead of handing saveAs an empty destination.
    if (path.isEmpty())
        assertFailed(kRecupPrevUnit, __LINE__);
    return path;
}

void saveUnderCurrentName(APersistentFile& previous, int16_t kind)
{
    const APath destination = currentFile(kind);
    previous.saveAs(destination.parent(1, nullptr), destination.name().text());
}

// The tail must be given in upper case, since only the name's characters are converted before
// comparing.
bool endsWithNoCase(const AString& name, const char* tail)
{
    const size_t length = std::strlen(name.text());
    const size_t tailLength = std::strlen(tail);
    // A name that is nothing but the tail is refused as well: ".htm" alone is not taken for a
    // page.
    if (length <= tailLength)
        return false;
    // For "page.htm" and ".HTM" the lengths are 8 and 4, so the comparison starts at index 4, on
    // the dot.
    const char* end = name.text() + length - tailLength;
    for (size_t i = 0; i < tailLength; ++i)
        if (std::toupper(static_cast<unsigned char>(end[i])) != tail[i])
            return false;
    return true;
}

} // namespace

int16_t recupPrevDisable()
{
    if (gTheAppObject)
        gTheAppObject->fPrevVersionHandled = 1;
    return 0;
}

AString recupPrevFileName(const char* nameTemplate)
{
    // The number is derived from kCurrentMajor: "13" gives 12, and "docnet.v%VQ_VERSION_MAJOR%"
    // becomes "docnet.v12". Changing kCurrentMajor therefore moves every test and import to
    // another set of files.
    const AString previous(std::atol(kCurrentMajor) - 1, "%ld");
    ARegExp variable(kMajorVariable);
    return variable.replaceFirst(nameTemplate ? nameTemplate : "", previous.text());
}

int16_t recupPrevHasNetInfo(const APath& previousFolder, const APath&)
{
    return hasPrevious(previousFolder, kRecupPrevNetInfo);
}

int16_t recupPrevHasNetDocs(const APath& previousFolder, const APath&)
{
    return hasPrevious(previousFolder, kRecupPrevNetDocs);
}

int16_t recupPrevHasPrefs(const APath& previousFolder, const APath&)
{
    return hasPrevious(previousFolder, kRecupPrevPrefs);
}

int16_t recupPrevHasFolders(const APath& previousFolder, const APath&)
{
    return hasPrevious(previousFolder, kRecupPrevFolders);
}

int16_t recupPrevHasNotes(const APath& previousFolder, const APath&, APostitStore*)
{
    return hasPrevious(previousFolder, kRecupPrevNotes);
}

int32_t recupPrevImportNetInfo(const APath& previousFolder, const APath& userFolder)
{
    // Checked here as well as in importable, which guards only the account file: without this the
    // page copy below would still run on a network installation.
    if (isNetworkInstall())
        return 0;
    if (importable(previousFolder, kRecupPrevNetInfo)) {
        // The account object is the online layer's: it converts the file.
        if (AOnlineService* service = onlineService()) {
            const APath destination = currentFile(kReaderAccount);
            service->importAccount(previousFolder, recupPrevFileName(kRecupPrevNetInfo).text(),
                                   destination.parent(1, nullptr), destination.name().text());
        }
    }
    // The pages are copied even when no account file was found or no online service is there to
    // convert it.
    if (previousFolder.isEmpty() || !previousFolder.isDirectory())
        return 0;
    int32_t result = 0;
    ADirIterator entries(previousFolder);
    // The first page that fails ends the loop, leaving later entries uncopied; its code becomes
    // the result, which takeOverPreviousAccount turns into a message.
    for (entries.first(); entries.isValid() && result == 0; entries.next()) {
        const APath entry = entries.current();
        const AString name = entry.name();
        if (entries.isDirectory()) {
            // A folder copy that fails is not reported.
            if (endsWithNoCase(name, "_FILES"))
                entry.copyTreeTo(APath(userFolder, name.text()));
        } else if (endsWithNoCase(name, ".HTM")) {
            // Only names ending in exactly ".htm", in either case, get here: "page.html" ends in
            // "html" and is passed over.
            result = entry.copyTo(APath(userFolder, name.text()));
        }
    }
    return result;
}

int32_t recupPrevImportNetDocs(const APath& previousFolder, const APath&)
{
    if (!importable(previousFolder, kRecupPrevNetDocs))
        return 0;
    AVQDataFile previous(previousFolder, recupPrevFileName(kRecupPrevNetDocs).text(), 1, "", 1);
    saveUnderCurrentName(previous, kReaderNetDocs);
    return 0;
}

int32_t recupPrevImportPrefs(const APath& previousFolder, const APath&)
{
    if (!importable(previousFolder, kRecupPrevPrefs))
        return 0;
    // The previous version scrambled its preferences; one written plain is read plain.
    AVQSettingsFile previous(previousFolder, recupPrevFileName(kRecupPrevPrefs).text(), 1, "", 1);
    // Its own file is never written, also not when it goes.
    previous.fReadOnly = 1;
    // This version reads its preferences plain: the file taken over is written so.
    previous.fCoding = 0;
    saveUnderCurrentName(previous, kReaderPrefs);
    return 0;
}

int32_t recupPrevImportFolders(const APath& previousFolder, const APath&)
{
    if (!importable(previousFolder, kRecupPrevFolders))
        return 0;
    AFolderStore previous(gTheAppObject->getDataManager(), kFolderCapacity, previousFolder,
                          recupPrevFileName(kRecupPrevFolders).text(), 1, "", 1);
    // This writes a file and leaves fFolders alone, so the caller drops its store before the
    // import and loads it again afterwards, as takeOverPreviousFile does.
    saveUnderCurrentName(previous, kReaderFolders);
    return 0;
}

int32_t recupPrevImportNotes(const APath& previousFolder, const APath&, APostitStore* notes)
{
    if (!notes || !importable(previousFolder, kRecupPrevNotes))
        return 0;
    APostitStore previous(gTheAppObject->getDataManager(), previousFolder,
                          recupPrevFileName(kRecupPrevNotes).text(), 1, "", 1);
    notes->merge(previous);
    // The mark is copied from the previous store, not set to a constant, and like the merged notes
    // it stays in memory until the caller saves.
    notes->fPrevNotesImported = previous.fPrevNotesImported;
    return 0;
}
