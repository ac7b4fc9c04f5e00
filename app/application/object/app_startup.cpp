// The start-up check: the installation settings, the run-state settings, the data-set
// table, the description written from its template, the document base opened (asking for
// the DVD while it is missing), the data volume and a test of the temporary files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application/files/recupPrev.h"
#include "app/application/object/app.h"
#include "app/data/records/udataman.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "base/files/shownpath.h"
#include "base/text/textfilter.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/jqhttpcalls.h"
#include "document/model/rwsgm.h"
#include "framework/files/fextras.h"
#include "platform/browser/browser_scheme.h"
#include "platform/display/display.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"

namespace {

const char kErrorCaption[] = "Erreur";
// The description this run wrote, until the shutdown removes it; another reader's, which a
// refused second start never writes, is never named here.
std::string gWrittenDescription;
// While the reader works offline the online bases send nothing, whichever view asks.
bool mayGoOnline()
{
    return !gTheAppObject || !gTheAppObject->worksOffline();
}
constexpr int32_t kExclamation = 0x30;
constexpr int32_t kQuestion = 0x21;
constexpr int32_t kCancel = 2;

// A template that no place holds is named in the program's folder, where the writer
// finds it missing and fails its assertion.
AString templatePath(const char* name)
{
    AString found = gInstallSettings->findKeyFile(name);
    if (found.length() > 0)
        return found;
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    return APath(APath(program, false).parent(1, nullptr), name).path();
}

const char* descriptionName()
{
    return gInstallSettings->fInstallCD ? "vqcd.sgm" : "vq.sgm";
}

// The description's template, which the start writes the description from.
const char* templateName()
{
    return gInstallSettings->fInstallCD ? "vqcd.gen" : "vq.gen";
}

// Where the description's "%VQ_SERVICE_URL%" points: the environment's VQ_SERVICE_URL,
// else the install key "ServiceUrl", else the local service's own address. The service's
// certificate may come from an authority of the file VQ_SERVICE_CA names, besides the
// system's.
void chooseOnlineService()
{
    AString url = std::getenv("VQ_SERVICE_URL") ? AString(std::getenv("VQ_SERVICE_URL")) : AString();
    if (url.length() == 0)
        url = gInstallSettings->readKey("ServiceUrl");
    if (url.length() == 0)
        url = kLocalServiceUrl;
    JQDocBase::setTextVariable("VQ_SERVICE_URL", url.text());
    if (const char* authority = std::getenv("VQ_SERVICE_CA"))
        netSetExtraCaFile(authority);
}

// The file layer takes paths of at most 259 characters: a folder of the reader's files
// whose path leaves no room for the longest name that every session gives a file there
// (the replacement "\vqfullhisto.v13.~vqXXXXXX") is told as too long, where the start
// said that its configuration could not be found, or told an internal error.
constexpr size_t kLongestOwnName = 26;

// The box's text when the folder is too long; empty when it holds them.
std::string tooLongFolderText()
{
    const AString folder = gInstallSettings->getUserFilesFolder().path();
    const size_t longest = MAX_PATH - 1 - kLongestOwnName;
    if (folder.length() <= longest)
        return std::string();
    char text[500];
    std::snprintf(text, sizeof text,
                  "Vastoria ne peut pas d\xE9marrer : le chemin du dossier de ses fichiers \xAB %.200s \xBB "
                  "est trop long (%zu caract\xE8res ; au plus %zu).",
                  shownPath(folder.text()).text(), static_cast<size_t>(folder.length()), longest);
    return text;
}

// The program's folder as the file layer names it: a name that Windows names cannot hold
// (a double quote, a letter outside the system's character set) or a path that leaves no
// room for the names of the files it holds gave "configuration not found", twice, a missing
// file or an internal error. The start is refused once, saying why; empty when it is fit.
constexpr size_t kLongestProgramFileName = 34; // "\\samples\\data\\hdfiles_icontype.of7"

std::string oddProgramFolderText()
{
    char program[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, program, MAX_PATH);
    // A path past the buffer comes cut short: too long, as one that leaves no room.
    const bool cut = n >= MAX_PATH - 1 || (n == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER);
    std::string path = program;
    const size_t slash = path.find_last_of('\\');
    path = cut || slash == std::string::npos ? path : path.substr(0, slash);
    char text[500];
    if (!cut && (n == 0 || path.find_first_of("\"<>|?*") != std::string::npos ||
                 std::any_of(path.begin(), path.end(),
                             [](char c) { return static_cast<unsigned char>(c) < 0x20; }))) {
        std::snprintf(
            text, sizeof text,
            "Vastoria ne peut pas d\xE9marrer : le nom du dossier o\xF9 il est install\xE9 contient "
            "un caract\xE8re qu'un nom de fichier ne peut pas porter (comme \" ou une lettre d'un "
            "autre alphabet).\nD\xE9placez Vastoria dans un dossier au nom plus simple.");
        return text;
    }
    const size_t longest = MAX_PATH - 1 - kLongestProgramFileName;
    if (!cut && path.size() <= longest)
        return std::string();
    std::snprintf(
        text, sizeof text,
        "Vastoria ne peut pas d\xE9marrer : le chemin du dossier o\xF9 il est install\xE9 \xAB %.200s \xBB "
        "est trop long (au plus %zu caract\xE8res).\nD\xE9placez Vastoria dans un dossier au "
        "chemin plus court.",
        shownPath(path.c_str()).text(), longest);
    return text;
}

// The data folder the install keys name, whose path leaves no room for the names of the
// base's files: the description written with it did not parse, and the start blamed the
// description's template, a sound file. Empty when it holds them.
constexpr size_t kLongestDataFileName = 26; // "\\data\\hdfiles_icontype.of7"

std::string tooLongDataFolderText(const AString& dataPath)
{
    const size_t longest = MAX_PATH - 1 - kLongestDataFileName;
    if (dataPath.length() <= longest)
        return std::string();
    char text[500];
    std::snprintf(text, sizeof text,
                  "Vastoria ne peut pas d\xE9marrer : le chemin du dossier de ses donn\xE9"
                  "es \xAB %.200s \xBB est trop long (au plus %zu caract\xE8res).",
                  shownPath(dataPath.text()).text(), longest);
    return text;
}

// A decimal install key as its readers take it: set when its value is not 0.
bool settingIsSet(const AString& value)
{
    return std::atol(value.text()) != 0;
}

} // namespace

AString TheApp::getIniFileName()
{
    return gIniFileName;
}

int16_t TheApp::canStart()
{
    if (const std::string odd = oddProgramFolderText(); !odd.empty()) {
        messageBox(odd.c_str(), kErrorCaption, kExclamation);
        forceQuit();
        return 0;
    }
    gInstallSettings = checkAlloc(new AInstallSettings(gIniFileName.text(), gProductFolderName.text(),
                                                       getVersionString().text(), 1, 0, "", "", ""),
                                  kAppUnit, 371);
    // An installation made for the network says so in its key file: the settings are made
    // again with the network flag, the install key file standing for the network one too,
    // the shared folder the installation's own two levels up, and no marker file.
    if (settingIsSet(gInstallSettings->readKey("InstallReseau"))) {
        delete gInstallSettings;
        gInstallSettings =
            checkAlloc(new AInstallSettings(gIniFileName.text(), gProductFolderName.text(),
                                            getVersionString().text(), 1, 1, "", gIniFileName.text(), ""),
                       kAppUnit, 371);
    }
    gInstallSettings->fSettingsFileName = gSettingsFileName;
    if (!AQuickTimeApp::canStart())
        return 0;
    setUserFolder(gInstallSettings->getUserFilesFolder().path());
    if (const std::string tooLong = tooLongFolderText(); !tooLong.empty()) {
        messageBox(tooLong.c_str(), kErrorCaption, kExclamation);
        forceQuit();
        return 0;
    }

    gInstallSettings->writeSetting("ValidQuit", "0");
    fValidHistoQuit = static_cast<int16_t>(std::atol(gInstallSettings->readSetting("ValidHistoQuit").text()));
    gInstallSettings->writeSetting("ValidHistoQuit", "1");
    // A guard the file keeps at "0" whatever is written (made read-only) would keep every
    // later start from reading the histories, each run writing its own over them: one that
    // cannot be set again guards nothing.
    if (fValidHistoQuit == 0 && gInstallSettings->readSetting("ValidHistoQuit") != "1")
        fValidHistoQuit = 1;

    const bool cd = gInstallSettings->fInstallCD != 0;
    gDataSetTable = cd ? kCDDataSetTable : kStandardDataSetTable;
    APath configurationPath = gInstallSettings->getUserFile(descriptionName());

    AString volume = gInstallSettings->readKey("HdVolume");
    AString dataPath = gInstallSettings->readPathKey("HdDataPath");
    if (const std::string tooLong = tooLongDataFolderText(dataPath); !tooLong.empty()) {
        messageBox(tooLong.c_str(), kErrorCaption, kExclamation);
        forceQuit();
        return 0;
    }
    int16_t kind = static_cast<int16_t>(std::atol(gInstallSettings->readKey("InstallType").text()));
    APathInfoWriter writer(0, gInstallSettings->fInstallCD, volume, dataPath, kind);
    bool written = writer.write(templatePath(templateName()).text(),
                                AFileSpec(configurationPath, 0, nullptr, 0).fFileSpec);
    DWORD why = written ? 0 : GetLastError();
    // The program's folder on the share is read-only to the workstations' users on most
    // networks: the user's description goes to the user's own folder then.
    if (!written && (why == ERROR_ACCESS_DENIED || why == ERROR_WRITE_PROTECT) &&
        gInstallSettings->fIsNetwork && !gInstallSettings->fUserFilesInOwnFolder) {
        gInstallSettings->fUserFilesInOwnFolder = 1;
        configurationPath = gInstallSettings->getUserFile(descriptionName());
        written = writer.write(templatePath(templateName()).text(),
                               AFileSpec(configurationPath, 0, nullptr, 0).fFileSpec);
        why = written ? 0 : GetLastError();
    }
    if (written && !gInstallSettings->fIsNetwork) {
        static const bool atExit = std::atexit(removeWrittenDescription) == 0;
        (void)atExit;
        gWrittenDescription = configurationPath.path().text();
    }
    if (!written) {
        // A description that cannot be written is no description that cannot be found:
        // the person is told which, once.
        // A folder of its files that could not be made (a home folder that cannot be
        // written) is one that cannot be written.
        const APath folder = configurationPath.parent(1, nullptr);
        const bool unmade = (why == ERROR_PATH_NOT_FOUND || why == ERROR_FILE_NOT_FOUND) && !folder.exists();
        if (why == ERROR_DISK_FULL) {
            messageBox("Vastoria ne peut pas d\xE9marrer : le disque est plein.\n"
                       "Lib\xE9rez de la place, puis relancez Vastoria.",
                       kErrorCaption, kExclamation);
            forceQuit();
            return 0;
        }
        if (why == ERROR_ACCESS_DENIED || why == ERROR_WRITE_PROTECT || unmade) {
            char text[400];
            std::snprintf(text, sizeof text,
                          "Vastoria ne peut pas d\xE9marrer : le dossier de ses fichiers \xAB %.200s \xBB "
                          "n'est pas accessible en \xE9"
                          "criture.",
                          shownPath(folder).text());
            messageBox(text, kErrorCaption, kExclamation);
            forceQuit();
            return 0;
        }
        messageBox("Impossible de trouver le fichier de configuration", kErrorCaption, kExclamation);
        forceQuit();
    }
    if (!configurationPath.exists()) {
        // A description that could not be written was told just above: once is enough.
        if (written)
            messageBox("Impossible de trouver le fichier de configuration", kErrorCaption, kExclamation);
        return 0;
    }
    // The base's texts, results and log go to the private work folder, the registry and the
    // profile files to the configuration folder (the system's folder): without either the
    // base cannot be opened, and the person is told which folder could not be made (a
    // read-only configuration home left the description nothing to name).
    char folder[MAX_PATH];
    const struct
    {
        bool had;
        const char* kind;
        std::string (*place)();
    } needed[] = {{GetTempPathA(sizeof folder, folder) != 0, "de travail", VqPrivateFolderPlace},
                  {GetWindowsDirectoryA(folder, sizeof folder) != 0, "de r\xE9glages", VqConfigFolderPlace}};
    for (const auto& n : needed) {
        if (n.had)
            continue;
        char text[400];
        std::snprintf(
            text, sizeof text,
            "Vastoria ne peut pas d\xE9marrer : son dossier %s \xAB %.200s \xBB ne peut pas \xEAtre "
            "cr\xE9\xE9.",
            n.kind, VqUtf8ToCp1252(n.place()).c_str());
        messageBox(text, kErrorCaption, kExclamation);
        forceQuit();
        return 0;
    }
    chooseOnlineService();
    if (!openDocBase())
        return 0;
    gInstallSettings->setCDVolume(getDataVolume().text());
    // The previous version's files are never taken over.
    recupPrevDisable();

    try {
        // The test file's errors come back here, where the program's hook told an internal
        // error and ended the start.
        const AFileErrorsToCaller toThisCheck;
        ATempFile temporary("JQ", ATempFolder());
        ADataFileSpec spec(AFileSpec(temporary, 0, nullptr, 0), ARange(), 0, gNoTextFilter);
        AFile file;
        if (file.openDataFile(spec, "w+b") != 0) {
            messageBox("Probleme avec les fichiers temporaires[1]", kErrorCaption, kExclamation);
        } else {
            file.close();
            temporary.remove(0);
        }
    } catch (const AError&) {
        messageBox("Probleme avec les fichiers temporaires[2]", kErrorCaption, kExclamation);
    }
    return 1;
}

void TheApp::removeWrittenDescription()
{
    if (gWrittenDescription.empty())
        return;
    APath copy(gWrittenDescription.c_str(), false);
    gWrittenDescription.clear();
    removeDescriptionFile(copy);
}

void TheApp::removeDescriptionFile(const APath& copy)
{
    // The next start writes it again: one its folder will not let go (made read-only, or
    // its disk gone under the reader) stays, and the end goes on, where a raise here told
    // an internal error at the quit, or ended the program in its exit handler.
    if (copy.exists() && JQF_Delete(&copy.spec()) != 0)
        errorStream(1) << "#Not removed: " << copy.path().text() << "\n";
}

namespace {

// Whether the system gives the file's bytes back to the end, whatever they are.
bool descriptionReads(const AString& path)
{
    std::string linuxPath, bytes;
    return VqLinuxPathOf(path.text(), &linuxPath) && VqReadWholeFile(linuxPath, &bytes);
}

} // namespace

int16_t TheApp::openDocBase()
{
    JQ_OnlineAccess = 1;
    JqHttpSetOnlineGate(mayGoOnline);
    if (gDocBase)
        assertFailed(kAppUnit, 576);
    AString prompt = discPrompt();
    const int16_t disc = gInstallSettings->fInstallCD || gInstallSettings->fInstallType == 2 ? -1 : 0;
    if (disc != -1) {
        while (!hasDisc(0)) {
            AString caption = getAppTitle();
            // A box nobody saw (no screen) is no one putting the disc in: it ends the
            // start as Cancel does, else it would be asked again for ever.
            if (messageBox(prompt.text(), caption.text(), kQuestion, 0) == kCancel || VqLastBoxUnseen()) {
                forceQuit();
                return 0;
            }
        }
    }
    AString description = gInstallSettings->getUserFile(descriptionName()).path();
    gDocBase = checkAlloc(new JQDocBase(), kAppUnit, 675);
    AString userFolder = getUserFolder();
    int32_t code = 0;
    bool parsed = true;
    try {
        code = gDocBase->open(description.text(), nullptr, userFolder.text());
    } catch (const AError&) {
        // The parser's error, which the program's hook lets the caller answer: a text that
        // is no description.
        parsed = false;
    }
    if (code == JQF_ERRNOTFOUND) {
        AString text("Impossible d'acc\xE9"
                     "der aux donn\xE9"
                     "es : ");
        // The path as the keys give it carries a drive letter the person's system lacks.
        text += shownPath(gDocBase->getErrorText().text());
        messageBox(text.text(), kErrorCaption, kExclamation, 0);
        return 0;
    }
    // The data folder holds pages of the reader's own that it loads as files (the home
    // page): they count as its own, no other local file does.
    APath maj;
    if (parsed && !(code & 0xFFFF))
        gDocBase->getPathFolder(maj, "MAJ");
    if (maj.isEmpty()) {
        char text[400];
        // The description just written that the disk fails to give back: the template is
        // sound, the written copy is named.
        if (!descriptionReads(description)) {
            std::snprintf(text, sizeof text,
                          "Vastoria ne peut pas d\xE9marrer : le fichier \xAB %.200s \xBB, qui d\xE9"
                          "crit l'encyclop\xE9"
                          "die, n'a pas pu \xEAtre lu.\nV\xE9rifiez le disque.",
                          shownPath(description.text()).text());
            messageBox(text, kErrorCaption, kExclamation, 0);
            return 0;
        }
        // A description cut short, damaged or emptied names no data folder and opens no
        // base: the start is refused, its template named, for it is what the description
        // was written from.
        std::snprintf(text, sizeof text,
                      "Vastoria ne peut pas d\xE9marrer : le fichier \xAB %.200s \xBB, qui d\xE9"
                      "crit l'encyclop\xE9"
                      "die, est endommag\xE9.\nR\xE9installez Vastoria.",
                      shownPath(templatePath(templateName()).text()).text());
        messageBox(text, kErrorCaption, kExclamation, 0);
        return 0;
    }
    VqPageSchemeAddInstalledFolder(maj.parent(1, nullptr).path().text());
    return 1;
}

AString TheApp::discPrompt()
{
    AString prompt("Veuillez ins\xE9rez le ");
    prompt += "DVD";
    prompt += " Encyclop\xE6"
              "dia Vastoria ";
    prompt += AString(static_cast<long>(getMajorVersion()), "%ld");
    prompt += " et attendre qu'il d\xE9marre.\n";
    prompt += "Cliquez sur OK pour continuer ou sur Annuler pour quitter l'application.";
    return prompt;
}

AString TheApp::getDataVolume()
{
    AString result("");
    if (gInstallSettings->fInstallCD) {
        result = gInstallSettings->getUserFilesFolder().path();
        return result;
    }
    const char* entry = gInstallSettings->fInstallType == 2 ? "HDROOT" : "CDROOT";
    JQDocBase::pathDrive(result, entry);
    if (result.length() == 0)
        messageBox("Impossible de trouver le CD-ROM", kErrorCaption, kExclamation);
    return result;
}
