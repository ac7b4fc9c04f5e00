#include "support/isolated_home.h"

#include <cstdlib>

namespace vqtest {

namespace {
const char* const kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

// The cases set and unset variables while GTK's dconf settings back end reads the
// environment on a thread of its own (glibc's environment is not thread-safe): a program
// run outside ctest, which sets this for its suites, took the back end and crashed in it
// now and then. The memory back end starts no thread; a choice made outside stays.
struct MemorySettings
{
    MemorySettings() { setenv("GSETTINGS_BACKEND", "memory", 0); }
} gMemorySettings;
} // namespace

IsolatedHome::IsolatedHome()
{
    for (const char* v : kVars) {
        const char* old = std::getenv(v);
        fWasSet[v] = old != nullptr;
        if (old)
            fSaved[v] = old;
    }
    setenv("HOME", fDir.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fDir.path() + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (fDir.path() + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (fDir.path() + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (fDir.path() + "/cache").c_str(), 1);
}

IsolatedHome::~IsolatedHome()
{
    for (const char* v : kVars) {
        // A variable that was not set is left empty, which reads as unset: taking it out
        // and adding it again grows the environment anew, and the old one is freed under
        // the feet of the toolkit's threads that read it.
        setenv(v, fWasSet[v] ? fSaved[v].c_str() : "", 1);
    }
}

} // namespace vqtest
