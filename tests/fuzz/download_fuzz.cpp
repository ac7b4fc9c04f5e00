// The package state file as it is found in the user's folder: whatever it holds, the state
// object is made (a damaged file is kept aside), and what it saves reads back the same.
#include "fuzz_support.h"

#include "app/install/download.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> stateOf(const APackageVersions& state)
{
    std::vector<std::string> out;
    for (int16_t n : {state.fAppMajor, state.fAppMinor, state.fAtlasMajor, state.fAtlasMinor,
                      state.fToolbarMajor, state.fToolbarMinor, state.fDataMajor, state.fDataMinor})
        out.push_back(std::to_string(n));
    for (const APackageTable* table : {state.fInstalled, state.fPending}) {
        out.push_back("table");
        for (Pix p = table->first(); p; table->next(p)) {
            const auto* package = static_cast<const APackage*>(table->contents(p));
            out.push_back(std::to_string(table->key(p)) + "/" + std::to_string(package->fPackageId) + "/" +
                          std::to_string(package->fMajorVersion) + "." +
                          std::to_string(package->fMinorVersion));
            for (const AString* text : {&package->fStatus, &package->fMainType, &package->fPlatform,
                                        &package->fSubType, &package->fInstallMsg, &package->fInstalledMsg,
                                        &package->fName, &package->fDisplayName, &package->fLaunchedMsg})
                out.push_back(text->text());
        }
    }
    return out;
}

} // namespace

VQ_FUZZ_HARNESS(download)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0x10000)
        return 0;
    const std::string path = vqfuzz::writeScratchFile("download.v13", data, size);
    const APath folder(path.substr(0, path.rfind('\\')).c_str());
    vqfuzz::guarded([&] {
        std::vector<std::string> loaded;
        {
            APackageVersions state(folder, "download.v13", 0, 0);
            loaded = stateOf(state);
        }
        APackageVersions again(folder, "download.v13", 0, 1);
        if (stateOf(again) != loaded)
            std::abort(); // the saved state reads back other than it was
    });
    return 0;
}
