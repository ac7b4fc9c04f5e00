// The program's directory provider of the engine: where the engine keeps its registry file
// and profiles (a folder of the program's own under the user's data folder) and where the
// runtime's defaults, resources, chrome and plug-ins lie (the runtime's folder).
#pragma once

#include <cstdint>
#include <string>

#include "platform/browser/browser_engine.h"

class AMozillaFileLocationProvider : public nsIDirectoryServiceProvider
{
public:
    // appDirName: the folder made under the user's data folder; browserDirName: the
    // folder made inside it (none when empty).
    AMozillaFileLocationProvider(const char* appDirName, const char* browserDirName);

    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;
    int32_t GetFile(const char* key, bool* persistent, nsIFile** result) override;

    int32_t getUserDataDir(nsILocalFile** result);
    int32_t getProfilesDir(nsILocalFile** result);
    int32_t cloneRuntimeDir(nsILocalFile** result);

    // The folders the provider makes are the user's alone.
    static constexpr uint32_t kFolderMode = 0700;

    uint32_t fRefCount = 0;
    nsIFile* fRuntimeDir = nullptr;
    std::string fAppDirName;
    std::string fBrowserDirName;

protected:
    ~AMozillaFileLocationProvider() override;
};
