// The browser's list of profiles ("profiles.ini" in the profiles' folder), as a start of
// the browser finds it: the start ends with a current profile whose folder is one plain
// name of at most 255 bytes under the profiles' folder, one the pages' data folder can be
// made in; and a second start finds the same profile and leaves the list byte for byte.
#include "fuzz_support.h"

#include "browser/jqMozillaFeature.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "platform/browser/browser_engine.h"
#include "platform/kernel/paths.h"

#include <string>

namespace {

class NamedApp : public AApp
{
public:
    NamedApp() : AApp("Vastoria", 640, 480, 0, nullptr) {}
    int16_t handleError(const AError& error) override { return vqfuzz::answerError(error); }
};

// The profile's folder the start ends with, "" when it ends with none.
std::string startAndStop()
{
    AMozillaFeature* feature = new AMozillaFeature;
    feature->init(gApp);
    const std::string folder = VqCurrentProfileFolder();
    feature->term();
    delete feature;
    // A start that failed half way leaves the runtime as it was: ended for the next one.
    NS_ShutdownXPCOM(nullptr);
    XPCOMGlueShutdown();
    return folder;
}

bool isPlainName(const std::string& name)
{
    return !name.empty() && name.size() <= 255 && name.find_first_of("\\/:") == std::string::npos &&
           name != "." && name != "..";
}

} // namespace

VQ_FUZZ_HARNESS(browserprofiles)
{
    static std::string root;      // the profiles' folder, Windows path
    static std::string rootLinux; // and Linux path
    if (root.empty()) {
        vqfuzz::setUpWithoutApp(vqfuzz::Policy::kOutsideInput);
        initObject(new NamedApp);
        // A first start makes the folder and its list.
        const std::string first = startAndStop();
        const size_t slash = first.rfind('\\');
        if (slash == std::string::npos || !VqLinuxPathOf(first.substr(0, slash).c_str(), &rootLinux))
            __builtin_trap();
        root = first.substr(0, slash);
    }
    const std::string list = rootLinux + "/profiles.ini";
    if (!VqReplaceFileAtomically(list, std::string(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    const std::string folder = startAndStop();
    std::string linux;
    if (folder.size() <= root.size() + 1 || folder.compare(0, root.size() + 1, root + "\\") != 0 ||
        !isPlainName(folder.substr(root.size() + 1)) || !VqLinuxPathOf(folder.c_str(), &linux) ||
        !VqMakeFolders(linux + "/data", 0700))
        __builtin_trap();
    const std::string written = vqfuzz::fileBytes(list);
    if (startAndStop() != folder || vqfuzz::fileBytes(list) != written)
        __builtin_trap();
    return 0;
}
