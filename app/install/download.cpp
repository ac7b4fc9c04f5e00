#include "app/install/download.h"

#include "app/install/installsettings.h"
#include "app/work/workfolders.h"
#include "base/errors/apphooks.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "base/strings/bstrutil.h"
#include "framework/application/fappli.h"
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/paths.h"
#include "platform/user/user.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Descriptor values; the key reader's line bounds them well before this.
constexpr int32_t kDescriptorValueBuffer = 1024;

// atol's value kept in its low 16 bits, as a signed number.
int16_t low16(const char* text)
{
    return static_cast<int16_t>(static_cast<uint16_t>(std::strtoll(text, nullptr, 10)));
}

AString decimal(int32_t value)
{
    return AString(static_cast<long>(value), "%ld");
}

void putDownloadLine(AFile& file, const char* text)
{
    JQF_PutLine(text, file.file());
}

// Sub-types, main types and platforms share one table of words.
struct TypeWord
{
    const char* word;
    int16_t code;
};

const TypeWord kTypeWords[] = {
    {"APPLICATION", 0}, {"DATA", 1},  {"ATLAS", 2}, {"TOOLBAR", 3}, {"ALL", 0}, {"TEXT", 1},  {"PHOTO", 2},
    {"VIDEO", 3},       {"SOUND", 4}, {"WIN32", 0}, {"OSX", 1},     {"OS9", 2}, {"OSALL", 3},
};

// While the state file is read, a damaged package block raises to the reader of the file
// instead of ending the program; every other error goes to the hooks in place before.
bool isDamage(const AError& error)
{
    return dynamic_cast<const AAssertError*>(&error) != nullptr;
}

} // namespace

// ===================================================================== APackage

APackage::APackage() : fPackageId(0), fMajorVersion(0), fMinorVersion(0) {}

APackage::APackage(const APath& descriptor, const char* name)
    : fPackageId(0), fMajorVersion(0), fMinorVersion(0), fName(name)
{
    readDescriptor(descriptor);
}

APackage::~APackage() = default;

void APackage::write(AFile& file)
{
    putDownloadLine(file, "PKG");
    putDownloadLine(file, decimal(fPackageId).text());
    putDownloadLine(file, fStatus.text());
    putDownloadLine(file, decimal(fMajorVersion).text());
    putDownloadLine(file, decimal(fMinorVersion).text());
    putDownloadLine(file, fMainType.text());
    putDownloadLine(file, fPlatform.text());
    putDownloadLine(file, fSubType.text());
    putDownloadLine(file, fInstallMsg.text());
    putDownloadLine(file, fInstalledMsg.text());
    putDownloadLine(file, fName.text());
    putDownloadLine(file, fDisplayName.text());
    putDownloadLine(file, fLaunchedMsg.text());
}

void APackage::read(AFile& file)
{
    if (std::strcmp(file.readLine(nullptr).text(), "PKG") != 0)
        assertFailed("download", 95);
    fPackageId = static_cast<int32_t>(std::strtoll(file.readLine(nullptr).text(), nullptr, 10));
    fStatus = file.readLine(nullptr);
    fMajorVersion = low16(file.readLine(nullptr).text());
    fMinorVersion = low16(file.readLine(nullptr).text());
    fMainType = file.readLine(nullptr);
    fPlatform = file.readLine(nullptr);
    fSubType = file.readLine(nullptr);
    fInstallMsg = file.readLine(nullptr);
    fInstalledMsg = file.readLine(nullptr);
    fName = file.readLine(nullptr);
    fDisplayName = file.readLine(nullptr);
    fLaunchedMsg = file.readLine(nullptr);
}

void APackage::readDescriptor(const APath& descriptor)
{
    fDescriptorPath = descriptor.path();
    fStatus = readKey("PkgStatus");
    fPlatform = readKey("PkgPlatform");
    fMajorVersion = low16(readKey("PkgMajorVersion").text());
    fMinorVersion = low16(readKey("PkgMinorVersion").text());
    fMainType = readKey("PkgMainType");
    fSubType = readKey("PkgSubType");
    fDisplayName = readKey("PkgDisplayName");
    fInstallMsg = readKey("PkgInstallMsg");
    fInstalledMsg = readKey("PkgInstalledMsg");
    fLaunchedMsg = readKey("PkgLaunchedMsg");
    // Main type and platform share one digit: different packages may share an id.
    fPackageId = fMinorVersion + 100 * fMajorVersion + 1000 * typeCode(fSubType.text()) +
                 10000 * (typeCode(fMainType.text()) + typeCode(fPlatform.text()));
}

AString APackage::readKey(const char* key)
{
    char value[kDescriptorValueBuffer] = "";
    GetKeyFromfileByPath(fDescriptorPath.text(), 0, key, value, sizeof value);
    return AString(value);
}

int16_t APackage::typeCode(const char* word)
{
    for (const TypeWord& t : kTypeWords)
        if (word && std::strcmp(word, t.word) == 0)
            return t.code;
    return 0;
}

// ===================================================================== APackageTable

APackageTable::APackageTable() : ALongMap(nullptr) {}

APackageTable::~APackageTable()
{
    deleteAll();
}

void APackageTable::write(AFile& file)
{
    putDownloadLine(file, AString(static_cast<long>(count()), "%d").text());
    for (Pix p = first(); p; next(p)) {
        auto* package = static_cast<APackage*>(contents(p));
        if (!package)
            assertFailed("download", __LINE__);
        package->write(file);
    }
}

void APackageTable::read(AFile& file)
{
    deleteAll();
    const auto n = static_cast<uint16_t>(std::atoi(file.readLine(nullptr).text()));
    for (uint32_t i = 0; i < n; ++i) {
        std::unique_ptr<APackage> package(
            checkAlloc(new ("download", __LINE__) APackage, "download", __LINE__));
        package->read(file);
        insert(package.release());
    }
}

void APackageTable::deleteAll()
{
    for (Pix p = first(); p; next(p)) {
        APackage*& package = reinterpret_cast<APackage*&>(contentsRef(p));
        APackage* doomed = package;
        package = nullptr;
        delete doomed;
    }
    ALongMap::clear();
}

void APackageTable::insert(APackage* package)
{
    if (!package)
        return;
    void*& slot = (*this)[package->fPackageId];
    auto* displaced = static_cast<APackage*>(slot);
    slot = package;
    if (displaced != package)
        delete displaced;
}

// ===================================================================== APackageVersions

APackageVersions::APackageVersions(APath folder, const char* fileName, int16_t coding, int16_t readOnly)
    : APersistentFile(folder, fileName, coding, readOnly), fMinorDigits(2), fAppMajor(0), fAppMinor(0),
      fDataMajor(0), fDataMinor(0), fAtlasMajor(0), fAtlasMinor(0), fToolbarMajor(0), fToolbarMinor(0),
      fInstalled(nullptr), fPending(nullptr)
{
    init();
}

APackageVersions::~APackageVersions()
{
    // No error may leave a destructor: a file that cannot be written is logged.
    saveOrLog();
    APackageTable* installed = fInstalled;
    fInstalled = nullptr;
    delete installed;
    APackageTable* pending = fPending;
    fPending = nullptr;
    delete pending;
}

void APackageVersions::init()
{
    fInstalled = checkAlloc(new ("download", __LINE__) APackageTable, "download", __LINE__);
    fPending = checkAlloc(new ("download", __LINE__) APackageTable, "download", __LINE__);
    try {
        AErrorsThrough damageThrough(&isDamage);
        load();
        // An empty file is neither read nor reset: its version of 0 would be written into
        // every other reader's file.
        if (fAppMajor <= 0)
            assertFailed("download", __LINE__);
    } catch (const AAssertError&) {
        // A damaged file is kept aside for a look, and the state starts afresh.
        AString aside = path().path();
        aside += ".bad";
        const bool kept = MoveFileExA(path().text(), aside.text(), MOVEFILE_REPLACE_EXISTING) != FALSE;
        errorStream(1) << "#Damaged package state " << path().path().text()
                       << (kept ? " kept as " : " not kept as ") << aside.text() << "\n";
        reset();
    }
}

void APackageVersions::read(AFile& file)
{
    reset();
    const int16_t productMajor = fAppMajor;
    int16_t* majors[] = {&fAppMajor, &fAtlasMajor, &fToolbarMajor};
    int16_t* minors[] = {&fAppMinor, &fAtlasMinor, &fToolbarMinor};
    for (int16_t** members : {majors, minors}) {
        const AString line = file.readLine(nullptr);
        ASplitString items(line.text(), ':');
        for (int16_t i = 0; i < 3; ++i)
            if (items.itemLength(i) > 0)
                *members[i] = low16(items.item(i));
    }
    // Every reader's file is written under this version, and read back by it: updates only
    // raise it, so one below the program's own (0 for a line that holds no number) is damage
    // that must not reach the others.
    if (fAppMajor < productMajor)
        assertFailed("download", __LINE__);
    fDataMajor = low16(file.readLine(nullptr).text());
    fDataMinor = low16(file.readLine(nullptr).text());
    AString section = file.readLine(nullptr);
    if (std::strcmp(section.text(), "INSTALLED") == 0) {
        fInstalled->read(file);
        section = file.readLine(nullptr);
    }
    if (std::strcmp(section.text(), "PENDING") == 0)
        fPending->read(file);
}

void APackageVersions::write(AFile& file)
{
    AString majors = decimal(fAppMajor);
    majors += ":";
    majors += decimal(fAtlasMajor);
    majors += ":";
    majors += decimal(fToolbarMajor);
    AString minors = decimal(fAppMinor);
    minors += ":";
    minors += decimal(fAtlasMinor);
    minors += ":";
    minors += decimal(fToolbarMinor);
    putDownloadLine(file, majors.text());
    putDownloadLine(file, minors.text());
    putDownloadLine(file, decimal(fDataMajor).text());
    putDownloadLine(file, decimal(fDataMinor).text());
    if (!fInstalled->isEmpty()) {
        putDownloadLine(file, "INSTALLED");
        fInstalled->write(file);
    }
    if (!fPending->isEmpty()) {
        putDownloadLine(file, "PENDING");
        fPending->write(file);
    }
}

void APackageVersions::reset()
{
    // The version variables' values: product major "13", minor "00", toolbar minor "".
    fAppMajor = static_cast<int16_t>(std::atoi("13"));
    fAppMinor = static_cast<int16_t>(std::atoi("00"));
    fAtlasMajor = static_cast<int16_t>(std::atoi("13"));
    fAtlasMinor = static_cast<int16_t>(std::atoi("00"));
    fToolbarMajor = static_cast<int16_t>(std::atoi("13"));
    fToolbarMinor = static_cast<int16_t>(std::atoi(""));
    fDataMajor = static_cast<int16_t>(std::atoi("13"));
    fDataMinor = 0;
    fInstalled->deleteAll();
    fPending->deleteAll();
}

AString APackageVersions::formatMinor(int16_t minor)
{
    const char* format = fMinorDigits == 2 ? "%02d" : fMinorDigits == 3 ? "%03d" : "%d";
    return AString(static_cast<long>(minor), format);
}

AString APackageVersions::versionText(int16_t major, int16_t minor, int16_t noDot)
{
    AString text = decimal(major);
    if (!noDot)
        text += ".";
    text += formatMinor(minor);
    return text;
}

AString APackageVersions::getAppVersionText(int16_t noDot)
{
    return versionText(fAppMajor, fAppMinor, noDot);
}

AString APackageVersions::getAtlasVersionText(int16_t noDot)
{
    return versionText(fAtlasMajor, fAtlasMinor, noDot);
}

AString APackageVersions::getToolbarVersionText(int16_t noDot)
{
    return versionText(fToolbarMajor, fToolbarMinor, noDot);
}

AString APackageVersions::getDataVersionText(int16_t noDot)
{
    return versionText(fDataMajor, fDataMinor, noDot);
}

void APackageVersions::setTempFolder(const APath& folder)
{
    fDownloadFolder = folder;
}

void APackageVersions::setUserFolder(const APath& folder)
{
    fUserFolder = folder;
}

void APackageVersions::setUpdateFolder(const APath& folder)
{
    fUpdateFolder = folder;
}

void APackageVersions::downloadStarted()
{
    fUnsavedPackages.clear();
    fToldUnsaved = false;
}

void APackageVersions::addDownloadedPackage(const char* name)
{
    // Only ever a folder inside the download folder, never one the page chooses elsewhere.
    if (!isPlainFolderName(name) || fDownloadFolder.isEmpty())
        return;
    for (const std::string& unsaved : fUnsavedPackages)
        if (unsaved == name)
            return;
    APath descriptor(APath(fDownloadFolder, name), name);
    descriptor.setExtension(".inf", 0);
    if (!descriptor.exists() || descriptor.isDirectory())
        return;
    fPending->insert(checkAlloc(new ("download", __LINE__) APackage(descriptor, name), "download", __LINE__));
}

bool APackageVersions::takesDownloadedFile(const char* package, const char* file) const
{
    if (!isPlainFolderName(package) || !isPlainFolderName(file) || fDownloadFolder.isEmpty())
        return false;
    // No listing of a folder shows a name that begins with a dot: the end of the update could
    // not remove such a file, nor its package's folder with it.
    if (file[0] == '.')
        return false;
    // The file's path (folder, package, file) must be one the file layer can name.
    const size_t length = std::strlen(fDownloadFolder.text()) + std::strlen(package) + std::strlen(file) + 2;
    return length < MAX_PATH;
}

bool APackageVersions::saveDownloadedFile(const char* package, const char* file, const std::string& bytes)
{
    if (!takesDownloadedFile(package, file) || bytes.size() > kMostDownloadedFile ||
        bytes.size() > kMostDownloadedBytesPerUpdate - fDownloadedBytes)
        return false;
    const APath folder(fDownloadFolder, package);
    std::string linuxFolder;
    if (!VqLinuxPathOf(folder.text(), &linuxFolder))
        return false;
    const bool made = !folder.exists();
    if (!VqMakeFolders(linuxFolder, 0700)) {
        unsavedDownload(package, file, VqErrorFromErrno(errno));
        return false;
    }
    if (made)
        fDownloadedFolders.push_back(package);
    // The file's name is the system's text, mapped as the folder's is: its bytes appended
    // as they stand would name a file that no listing of the folder reads back, and the
    // end of the update could not remove it.
    std::string linuxFile;
    if (!VqLinuxPathOf(APath(folder, file).text(), &linuxFile))
        return false;
    // A replacement that cannot begin says why itself (a link it will not follow, a folder
    // that takes no file); one cut short leaves the system's answer.
    SetLastError(0);
    if (!VqReplaceFileAtomically(linuxFile, bytes)) {
        const DWORD refused = GetLastError();
        unsavedDownload(package, file, refused != 0 ? refused : VqErrorFromErrno(errno));
        return false;
    }
    fDownloadedBytes += bytes.size();
    return true;
}

void APackageVersions::unsavedDownload(const char* package, const char* file, unsigned long cause)
{
    fUnsavedPackages.push_back(package);
    dropPartialPackage(package);
    if (fToldUnsaved)
        return;
    fToldUnsaved = true;
    const AString text = AString("Le fichier \xAB ") + file +
                         " \xBB de la mise \xE0 jour n'a pas pu \xEAtre enregistr\xE9 : " +
                         AFileErrorsToCaller::causeOf(cause) +
                         ".\nLa mise \xE0 jour n'est pas install\xE9"
                         "e.";
    if (gApp)
        gApp->messageBox(text.text(), "Installation", MB_ICONEXCLAMATION, 0);
    else
        MessageBoxA(nullptr, text.text(), "Installation", MB_ICONEXCLAMATION);
}

void APackageVersions::dropPartialPackage(const char* package)
{
    // A package's folder this update made holds only what it saved: a part of a package
    // must not wait there as if it were whole. A registered package's files stay.
    for (auto it = fDownloadedFolders.begin(); it != fDownloadedFolders.end(); ++it)
        if (*it == package && !isPending(package)) {
            const APath folder(fDownloadFolder, package);
            if (folder.isDirectory())
                folder.remove(1);
            fDownloadedFolders.erase(it);
            break;
        }
}

bool APackageVersions::takeDownloadTurn()
{
    if (fDownloadsAsked >= kMostDownloadsPerUpdate)
        return false;
    ++fDownloadsAsked;
    return true;
}

bool APackageVersions::isPending(const char* name)
{
    for (Pix p = fPending->first(); p; fPending->next(p))
        if (std::strcmp(static_cast<APackage*>(fPending->contents(p))->fName.text(), name) == 0)
            return true;
    return false;
}

void APackageVersions::endDownloads()
{
    // A registered package waits for its installation; the rest was never taken.
    for (const std::string& name : fDownloadedFolders)
        if (!isPending(name.c_str()) && !fDownloadFolder.isEmpty()) {
            const APath folder(fDownloadFolder, name.c_str());
            if (folder.isDirectory())
                folder.remove(1);
        }
    fDownloadedFolders.clear();
    fUnsavedPackages.clear();
    fToldUnsaved = false;
    fDownloadsAsked = 0;
    fDownloadedBytes = 0;
}

void APackageVersions::showInstalledMessages()
{
    if (gInstallSettings && gInstallSettings->fIsNetwork)
        return;
    AString text;
    for (Pix p = fPending->first(); p; fPending->next(p)) {
        text += static_cast<APackage*>(fPending->contents(p))->fInstalledMsg;
        text += "\n";
    }
    if (text.length() == 0)
        return;
    if (gApp)
        gApp->messageBox(text.text(), "Installation", 0, 0);
    else
        MessageBoxA(nullptr, text.text(), "Installation", 0);
}
