#include "app/install/installsettings.h"

#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "platform/kernel/kernel_version.h"
#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"

#include <cstdlib>
#include <cstring>
#include <string>

AInstallSettings* gInstallSettings = nullptr;

namespace {

// Values of install keys and settings: the reader's buffer holds 255 characters.
constexpr int32_t kKeyBuffer = 256;
// A settings line, key, "=", value, CR and LF, holds at most this many characters.
constexpr size_t kSettingLineLimit = 255;
// The key file writer's work buffer.
constexpr int32_t kLineBuffer = 300;

// A key's decimal value as the C library's atol reads it, kept in 16 bits.
int16_t settingLow16(const AString& text)
{
    return static_cast<int16_t>(static_cast<uint16_t>(std::strtoll(text.text(), nullptr, 10)));
}

// The folder of the program's own file.
APath programFolder()
{
    char path[1024];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path)
        throwFileError(__LINE__, JQF_ERRSYSTEM);
    return APath(path).parent(1, nullptr);
}

// Makes a missing folder, with every missing folder above it, for the user alone; a
// failure is left for the caller to find through exists.
void makePrivateFolder(const APath& folder)
{
    std::string linuxPath;
    if (!folder.exists() && folder.text() && VqLinuxPathOf(folder.text(), &linuxPath))
        VqMakeFolders(linuxPath, 0700);
}

} // namespace

AInstallSettings::AInstallSettings(const char* installFileName, const char* productFolderName,
                                   const char* versionText, int16_t createAppFolder, int16_t isNetwork,
                                   const char* sharedFolderName, const char* networkInstallFileName,
                                   const char* networkMarkerName)
    : fIsNetwork(isNetwork), fHasNetworkMarker(0), fInstallCD(0), fCreateAppFolder(createAppFolder),
      fInstallType(0), fInstallFileName(installFileName), fProductFolderName(productFolderName),
      fVersionText(versionText), fSharedFolderName(sharedFolderName),
      fNetworkInstallFileName(networkInstallFileName), fNetworkMarkerName(networkMarkerName)
{
    init();
}

AInstallSettings::~AInstallSettings() = default;

void AInstallSettings::init()
{
    if (fIsNetwork)
        detectNetwork();
    fHasNetworkMarker = 0;
    if (fIsNetwork && fNetworkMarkerName.length() > 0 &&
        APath(getSharedFolder(), fNetworkMarkerName.text()).exists())
        fHasNetworkMarker = 1;
    const APath appFolder = getAppFolder(fCreateAppFolder);
    if (isWinNT()) {
        fUserFilesFolder = appFolder;
    } else if (fIsNetwork) {
        fUserFilesFolder = APath(AWindowsFolder(nullptr, 0), fProductFolderName.text());
        makePrivateFolder(fUserFilesFolder);
    } else {
        fUserFilesFolder = ACurrentFolder();
    }
    fInstallType = -1;
    const AString keyFile = fIsNetwork ? findNetworkInstallFile() : findInstallFile();
    if (keyFile.length() == 0)
        return;
    const AString installType = fIsNetwork ? readNetworkKey("InstallType") : readKey("InstallType");
    const AString installCD = fIsNetwork ? readNetworkKey("InstallCD") : readKey("InstallCD");
    if (installType.length() > 0)
        fInstallType = settingLow16(installType);
    if (installCD.length() > 0)
        fInstallCD = settingLow16(installCD);
}

void AInstallSettings::detectNetwork()
{
    // Two levels above the program's folder, as the key file's third place.
    const APath base = programFolder().parent(1, nullptr).parent(1, nullptr);
    const APath shared = fSharedFolderName.length() > 0 ? APath(base, fSharedFolderName.text()) : base;
    if (shared.exists())
        fSharedFolder = shared;
    const AString workPath = readKey("WorkPath");
    if (workPath.length() > 0) {
        // A text that makes no path (a damaged or hand-edited file) names no work folder.
        const APath work(workPath.text(), false);
        if (!work.isEmpty() && work.exists())
            fWorkFolder = work;
    }
    const int16_t installReseau = settingLow16(readKey("InstallReseau"));
    errorStream(1) << "InstallReseau = " << installReseau << "\n";
    errorStream(1) << "fIsNetwork    = " << fIsNetwork << "\n";
}

int16_t AInstallSettings::isWinNT()
{
    static_assert(sizeof(OSVERSIONINFOA) == 148);
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    return GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0;
}

AString AInstallSettings::findKeyFile(const char* fileName)
{
    const APath program = programFolder();
    const APath inProgramFolder(program, fileName);
    if (inProgramFolder.exists())
        return inProgramFolder.path();
    const APath inWindowsFolder(AWindowsFolder(nullptr, 0), fileName);
    if (inWindowsFolder.exists())
        return inWindowsFolder.path();
    if (fIsNetwork) {
        APath above = program.parent(1, nullptr);
        if (above.exists())
            above = above.parent(1, nullptr);
        const APath inFolderAbove(above, fileName);
        if (inFolderAbove.exists())
            return inFolderAbove.path();
    }
    return AString();
}

AString AInstallSettings::findInstallFile()
{
    return findKeyFile(fInstallFileName.text());
}

AString AInstallSettings::findNetworkInstallFile()
{
    return findKeyFile(fNetworkInstallFileName.text());
}

AString AInstallSettings::readKeyFromFile(const char* fileName, const char* key)
{
    const AString file = findKeyFile(fileName);
    if (file.length() == 0)
        return AString();
    char value[kKeyBuffer] = "";
    GetKeyFromfileByPath(file.text(), 0, key, value, sizeof value);
    return AString(value);
}

AString AInstallSettings::readKey(const char* key)
{
    return readKeyFromFile(fInstallFileName.text(), key);
}

AString AInstallSettings::readNetworkKey(const char* key)
{
    return readKeyFromFile(fNetworkInstallFileName.text(), key);
}

AString AInstallSettings::readPathKey(const char* key)
{
    const AString value = readKey(key);
    const char* text = value.text();
    const bool rooted = text[0] == '\\' || text[0] == '/' || (text[0] != '\0' && text[1] == ':');
    if (value.length() == 0 || rooted)
        return value;
    const AString file = findInstallFile();
    return APath(APath(file.text()).parent(1, nullptr), text).path();
}

APath AInstallSettings::getAppFolder(int16_t create)
{
    APath folder(ACommonAppDataFolder(nullptr, 0), fProductFolderName.text());
    if (create)
        makePrivateFolder(folder);
    return folder;
}

APath AInstallSettings::getSharedFolder()
{
    return fSharedFolder;
}

APath AInstallSettings::getWorkFolder()
{
    return fWorkFolder;
}

APath AInstallSettings::getUserFilesFolder()
{
    return fUserFilesFolder;
}

APath AInstallSettings::getTempFolder()
{
    AString name("vq");
    name += fVersionText;
    APath folder(ATempFolder(), name.text());
    makePrivateFolder(folder);
    return folder;
}

APath AInstallSettings::getNetworkUserFolder()
{
    APath folder = !isWinNT() && fIsNetwork
                       ? APath(AWindowsFolder(nullptr, 0), fProductFolderName.text())
                       : APath(ALocalAppDataFolder(nullptr, 0), fProductFolderName.text());
    makePrivateFolder(folder);
    return folder;
}

APath AInstallSettings::getHdDataPath()
{
    return APath(readPathKey("HdDataPath").text());
}

AString AInstallSettings::readSetting(const char* key)
{
    const APath folder = fIsNetwork ? getNetworkUserFolder() : getAppFolder(0);
    if (!folder.exists())
        return AString();
    const APath file(folder, fSettingsFileName.text());
    if (!file.exists())
        return AString();
    char value[kKeyBuffer] = "";
    GetKeyFromfileByPath(file.path().text(), 0, key, value, sizeof value);
    return AString(value);
}

int16_t AInstallSettings::writeSetting(const char* key, const char* value)
{
    if (!key || !*key)
        return 0;
    const APath folder = fIsNetwork ? getNetworkUserFolder() : getAppFolder(0);
    if (!folder.exists())
        return 0;
    // A line the reader could not read back whole is not written.
    if (std::strlen(key) + 1 + std::strlen(value ? value : "") + 2 > kSettingLineLimit)
        return 0;
    const APath file(folder, fSettingsFileName.text());
    char work[kLineBuffer];
    return SetKeyTofileByPath(file.path().text(), 0, key, value, work) ? 1 : 0;
}

AString AInstallSettings::getAtlasPath()
{
    const AString named = readPathKey("AtlasPath");
    if (named.length() > 0)
        return named;
    if (fCDVolume.length() == 0)
        return AString();
    APath path(fCDVolume.text());
    for (const char* name : {"atlas3D", "kztatlas", "Atlas_App.exe"}) {
        if (!path.exists())
            return AString();
        path = APath(path, name);
    }
    return path.exists() ? path.path() : AString();
}

APath AInstallSettings::getAtlasFile()
{
    const AString text = getAtlasPath();
    return text.length() > 0 ? APath(text.text()) : APath();
}

AString AInstallSettings::getCDVolume()
{
    return fCDVolume;
}

void AInstallSettings::setCDVolume(const char* text)
{
    fCDVolume = AString(text);
    if (fCDVolume.length() == 0)
        return;
    fCDVolume = fCDVolume.trim(":");
    fCDVolume += ":";
    if (!APath(fCDVolume.text()).exists())
        fCDVolume = AString();
}

APath AInstallSettings::getUserFile(const char* fileName)
{
    if (fIsNetwork && !fUserFilesInOwnFolder)
        return APath(ACurrentFolder(), fileName);
    return APath(getUserFilesFolder(), fileName);
}
