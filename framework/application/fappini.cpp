// The framework's ini settings and the per-user folder. Settings are read from the ini
// file beside the program (when it is there and writable), then from the file of the
// same name in the Windows folder, which the platform keeps in the user's configuration.
// The working folder is never consulted: it is whatever folder the program was started
// from, and a file planted there must not steer the program.
#include <cstring>
#include <string>

#include "framework/application/fappli.h"

#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/module.h"
#include "platform/shell/profile.h"
#include "platform/shell/shell.h"

namespace {

constexpr int32_t kIniBuffer = 1024;
constexpr int32_t kValueBuffer = 260;
// How often a written value is read back before the write is taken as done.
constexpr int32_t kReadBackLimit = 8;

std::string windowsFolder()
{
    char buffer[MAX_PATH] = {};
    GetWindowsDirectoryA(buffer, MAX_PATH);
    return buffer;
}

std::string programFolder()
{
    char buffer[MAX_PATH] = {};
    DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    std::string path(buffer, n);
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string joinPath(const std::string& folder, const char* name)
{
    if (folder.empty())
        return name;
    char last = folder.back();
    return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

bool folderExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

int32_t readIniFile(const char* section, const char* key, const char* defaultValue, char* buffer,
                    int32_t size, const char* path)
{
    if (size <= 0)
        return 2013;
    std::strncpy(buffer, defaultValue ? defaultValue : "", static_cast<size_t>(size) - 1);
    buffer[size - 1] = 0;
    if (!fileExists(path))
        return 0;
    DWORD n = GetPrivateProfileStringA(section, key, defaultValue ? defaultValue : "", buffer,
                                       static_cast<DWORD>(size), path);
    return n > 0 ? 0 : 2013;
}

int32_t writeIniFile(const char* section, const char* key, const char* value, int32_t size, const char* path)
{
    // Give the system two handles for the profile write; one when only one can be freed.
    if (JQF_Context* files = GetJQFileManager())
        if (JQF_FreeHandle(files, 2) != 0)
            JQF_FreeHandle(files, 1);
    if (!(WritePrivateProfileStringA(section, key, value, path) & 0xFFFF))
        return -1;
    // Wait until the value reads back as written; the profile functions strip quotes and
    // blanks, so a value that comes back altered ends the wait after a few reads.
    std::string buffer(static_cast<size_t>(size > 0 ? size : 1), '\0');
    for (int32_t tries = 0; std::strcmp(buffer.c_str(), value) != 0 && tries < kReadBackLimit; ++tries)
        readIniFile(section, key, "", buffer.data(), static_cast<int32_t>(buffer.size()), path);
    return 0;
}

AString readIniValueIn(int16_t windowsFolderFlag, const char* section, const char* key, const char* iniName)
{
    std::string folder = windowsFolderFlag ? windowsFolder() : programFolder();
    std::string path = joinPath(folder, iniName);
    char buffer[kValueBuffer];
    if (readIniFile(section, key, nullptr, buffer, kValueBuffer, path.c_str()) != 0)
        return AString("");
    return AString(buffer);
}

int32_t writeIniValueIn(int16_t windowsFolderFlag, const char* section, const char* key, const char* value,
                        const char* iniName)
{
    std::string folder = windowsFolderFlag ? windowsFolder() : programFolder();
    std::string path = joinPath(folder, iniName);
    return writeIniFile(section, key, value, static_cast<int32_t>(std::strlen(value)) + 1, path.c_str());
}

AString readIniValue(const char* section, const char* key, const char* iniName)
{
    return readIniValueIn(1, section, key, iniName);
}

int32_t writeIniValue(const char* section, const char* key, const char* value, const char* iniName)
{
    return writeIniValueIn(1, section, key, value, iniName);
}

AString AApp::getIniString(const char* key, const char* defaultValue, const char* section)
{
    if (!section)
        section = "settings";
    if (!defaultValue)
        defaultValue = "";
    AString name = fName;
    name += ".ini";
    char buffer[kIniBuffer] = {};
    std::string local = joinPath(programFolder(), name.text());
    DWORD attributes = GetFileAttributesA(local.c_str());
    DWORD n = 0;
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY))
        n = GetPrivateProfileStringA(section, key, "", buffer, kIniBuffer, local.c_str());
    if (n == 0) {
        std::memset(buffer, 0, sizeof buffer);
        n = GetPrivateProfileStringA(section, key, "", buffer, kIniBuffer, name.text());
    }
    if (n == 0) {
        std::strncpy(buffer, defaultValue, kIniBuffer - 1);
        buffer[kIniBuffer - 1] = 0;
    }
    return AString(buffer);
}

AString AApp::getIniFileName()
{
    AString name = fName;
    name += ".ini";
    return name;
}

AString AApp::getSplashSetting()
{
    return getIniString("SplashScreen", nullptr, nullptr);
}

AString AApp::getHelpFileSetting()
{
    return getIniString("HelpFile", nullptr, nullptr);
}

AString AApp::getUserOrCurrentFolder()
{
    if (fUserFolder.length() > 0)
        return fUserFolder;
    char buffer[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, buffer);
    return AString(buffer);
}

AString AApp::getUserOrWindowsFolder()
{
    if (fUserFolder.length() > 0)
        return fUserFolder;
    return AString(windowsFolder().c_str());
}

void AApp::initUserFolder()
{
    if (!fUserFolderFromIni)
        return;
    AString iniName = getIniFileName();
    AString value = readIniValue("user", "path", iniName.text());
    std::string folder;
    if (value.length() > 0) {
        folder = value.text();
        if (!folderExists(folder))
            performQuitRequest();
    } else {
        char base[MAX_PATH] = {};
        bool ok =
            SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, base));
        if (ok) {
            folder = joinPath(base, fName.text());
            CreateDirectoryA(folder.c_str(), nullptr);
        }
        if (!ok || !folderExists(folder))
            performQuitRequest();
        writeIniValue("user", "path", folder.c_str(), iniName.text());
    }
    setUserFolder(AString(folder.c_str()));
}
