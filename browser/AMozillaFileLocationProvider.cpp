#include "browser/AMozillaFileLocationProvider.h"

#include <cstring>

namespace {

// The engine's directory service, with one reference; null and the lookup's code without it.
nsIProperties* directoryService(int32_t* rc)
{
    nsIProperties* service = nullptr;
    *rc = VqGetServiceByContractID(NS_DIRECTORY_SERVICE_CONTRACTID, NS_IPROPERTIES_IID,
                                   reinterpret_cast<void**>(&service));
    if (!NS_FAILED(*rc) && !service)
        *rc = NS_ERROR_FAILURE;
    return NS_FAILED(*rc) ? nullptr : service;
}

// Appends one folder and makes it when it is missing; the first failing call's code.
int32_t appendFolder(nsILocalFile* folder, const char* name, bool relative)
{
    int32_t rc = relative ? folder->AppendRelativeNativePath(name) : folder->AppendNative(name);
    if (NS_FAILED(rc))
        return rc;
    bool exists = false;
    rc = folder->Exists(&exists);
    if (!NS_FAILED(rc) && !exists)
        rc = folder->Create(nsIFile::DIRECTORY_TYPE, AMozillaFileLocationProvider::kFolderMode);
    return rc;
}

} // namespace

AMozillaFileLocationProvider::AMozillaFileLocationProvider(const char* appDirName, const char* browserDirName)
    : fAppDirName(appDirName ? appDirName : ""), fBrowserDirName(browserDirName ? browserDirName : "")
{
}

AMozillaFileLocationProvider::~AMozillaFileLocationProvider()
{
    if (fRuntimeDir)
        fRuntimeDir->Release();
}

int32_t AMozillaFileLocationProvider::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_IDIRECTORYSERVICEPROVIDER_IID);
}

uint32_t AMozillaFileLocationProvider::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

int32_t AMozillaFileLocationProvider::GetFile(const char* key, bool* persistent, nsIFile** result)
{
    if (!key || !persistent || !result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    *persistent = true;
    int32_t rc = NS_ERROR_FAILURE;
    nsILocalFile* folder = nullptr;
    // Keys and what lies under the runtime's folder for them.
    struct RuntimeKey
    {
        const char* key;
        const char* path;
    };
    static const RuntimeKey kRuntime[] = {
        {"DefRt", "defaults"},
        {"PrfDef", "defaults/pref"},
        {"ProfDefNoLoc", "defaults/profile"},
        {"profDef", "defaults/profile"},
        {"ARes", "res"},
        {"AChrom", "chrome"},
        {"APlugns", "plugins"},
        {"SrchPlugns", "searchplugins"},
    };
    if (std::strcmp(key, "AppRegD") == 0) {
        rc = getUserDataDir(&folder);
    } else if (std::strcmp(key, "AppRegF") == 0) {
        rc = getUserDataDir(&folder);
        if (!NS_FAILED(rc))
            rc = folder->AppendNative("registry.dat");
    } else if (std::strcmp(key, "DefProfRt") == 0) {
        rc = getProfilesDir(&folder);
    } else if (std::strcmp(key, "GreD") == 0) {
        rc = VqGlueGreDirectory(&folder);
    } else {
        for (const RuntimeKey& k : kRuntime) {
            if (std::strcmp(key, k.key) != 0)
                continue;
            rc = cloneRuntimeDir(&folder);
            // One append a name.
            const std::string path = k.path;
            for (size_t start = 0; !NS_FAILED(rc) && start < path.size();) {
                size_t end = path.find('/', start);
                if (end == std::string::npos)
                    end = path.size();
                rc = folder->AppendRelativeNativePath(path.substr(start, end - start).c_str());
                start = end + 1;
            }
            break;
        }
    }
    if (folder && !NS_FAILED(rc))
        rc = folder->QueryInterface(NS_IFILE_IID, reinterpret_cast<void**>(result));
    if (folder)
        folder->Release();
    return rc;
}

int32_t AMozillaFileLocationProvider::getUserDataDir(nsILocalFile** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    if (fAppDirName.empty())
        return NS_ERROR_NOT_INITIALIZED;
    int32_t rc = NS_OK;
    nsIProperties* directory = directoryService(&rc);
    if (!directory)
        return rc;
    nsILocalFile* folder = nullptr;
    rc = directory->Get("AppData", NS_ILOCALFILE_IID, reinterpret_cast<void**>(&folder));
    bool exists = false;
    if (!NS_FAILED(rc))
        rc = folder->Exists(&exists);
    if (NS_FAILED(rc) || !exists) {
        if (folder)
            folder->Release();
        folder = nullptr;
        rc = directory->Get("WinD", NS_ILOCALFILE_IID, reinterpret_cast<void**>(&folder));
    }
    directory->Release();
    if (NS_FAILED(rc))
        return rc;
    rc = appendFolder(folder, fAppDirName.c_str(), false);
    if (!NS_FAILED(rc) && !fBrowserDirName.empty())
        rc = appendFolder(folder, fBrowserDirName.c_str(), false);
    if (NS_FAILED(rc)) {
        folder->Release();
        return rc;
    }
    *result = folder;
    return rc;
}

int32_t AMozillaFileLocationProvider::getProfilesDir(nsILocalFile** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    nsILocalFile* folder = nullptr;
    int32_t rc = getUserDataDir(&folder);
    if (NS_FAILED(rc))
        return rc;
    rc = appendFolder(folder, "Profiles", true);
    if (NS_FAILED(rc)) {
        folder->Release();
        return rc;
    }
    *result = folder;
    return rc;
}

int32_t AMozillaFileLocationProvider::cloneRuntimeDir(nsILocalFile** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    if (!fRuntimeDir) {
        int32_t rc = NS_OK;
        nsIProperties* directory = directoryService(&rc);
        if (!directory)
            return rc;
        rc = directory->Get("XCurProcD", NS_IFILE_IID, reinterpret_cast<void**>(&fRuntimeDir));
        if (NS_FAILED(rc))
            rc = directory->Get("CurProcD", NS_IFILE_IID, reinterpret_cast<void**>(&fRuntimeDir));
        directory->Release();
        if (NS_FAILED(rc))
            return rc;
    }
    nsIFile* copy = nullptr;
    int32_t rc = fRuntimeDir->Clone(&copy);
    if (NS_FAILED(rc))
        return rc;
    nsILocalFile* local = nullptr;
    rc = copy->QueryInterface(NS_ILOCALFILE_IID, reinterpret_cast<void**>(&local));
    copy->Release();
    if (NS_FAILED(rc) || !local)
        return NS_ERROR_FAILURE;
    *result = local;
    return NS_OK;
}
