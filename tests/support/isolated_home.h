// Points HOME and the XDG folders of the process at a scratch folder for one test, so
// that the private folder, the registry and the profile files of the test never touch
// the real user's; restores the environment afterwards.
#pragma once

#include "support/tempdir.h"

#include <map>
#include <string>

namespace vqtest {

class IsolatedHome
{
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;

    const TempDir& dir() const { return fDir; }
    const std::string& home() const { return fDir.path(); }
    // Linux paths of the folders the program uses.
    std::string privateFolder() const { return fDir.path() + "/state/vastoria"; }
    std::string configFolder() const { return fDir.path() + "/config/vastoria"; }
    // The base folder of the user's data, where the reader's own files lie.
    std::string dataHome() const { return fDir.path() + "/data"; }

private:
    TempDir fDir;
    std::map<std::string, std::string> fSaved;
    std::map<std::string, bool> fWasSet;
};

// The Windows path the platform layer gives a Linux path (Z: and backslashes).
std::string windowsPath(const std::string& linuxPath);

} // namespace vqtest
