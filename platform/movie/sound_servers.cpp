#include "platform/movie/sound_servers.h"

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// Whether a pattern names something of the kind `mode` (S_IFDIR, S_IFSOCK).
bool anyOf(const std::string& pattern, mode_t mode)
{
    glob_t found{};
    bool there = false;
    if (::glob(pattern.c_str(), 0, nullptr, &found) == 0)
        for (size_t i = 0; i < found.gl_pathc && !there; ++i) {
            struct stat entry;
            there = ::stat(found.gl_pathv[i], &entry) == 0 && (entry.st_mode & S_IFMT) == mode;
        }
    globfree(&found);
    return there;
}

} // namespace

// Without a session folder (XDG_RUNTIME_DIR) or a server named, the sound client looks for
// the session's server in a folder of the temporary folder linked from the user's pulse
// folder, and makes that folder first: a search there would leave one behind at every
// start. A server there has made it already.
bool pulseServerMayBeThere()
{
    for (const char* named : {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR"})
        if (const char* value = std::getenv(named); value && *value)
            return true;
    const char* home = std::getenv("HOME");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::vector<std::string> patterns;
    if (config && *config)
        patterns.push_back(std::string(config) + "/pulse/*-runtime");
    if (home && *home) {
        patterns.push_back(std::string(home) + "/.config/pulse/*-runtime");
        patterns.push_back(std::string(home) + "/.pulse/*-runtime");
    }
    for (const std::string& pattern : patterns)
        if (anyOf(pattern, S_IFDIR))
            return true;
    return false;
}

// The JACK library opens its shared database of every client's properties before it looks
// for a server. Readers killed while holding it use up the database's locks, after which
// each later attempt fails inside the library, prints its complaint and leaks what it had
// taken: with no server there is nothing to ask.
bool jackServerMayBeThere(const std::string& sharedFolder)
{
    const std::string user = std::to_string(::getuid());
    // JACK 2's server sockets ("jack_<server>_<user>_<n>"), and JACK 1's folder of them.
    if (anyOf(sharedFolder + "/jack_*_" + user + "_*", S_IFSOCK) ||
        anyOf(sharedFolder + "/jack-" + user, S_IFDIR))
        return true;
    if (const char* remote = std::getenv("PIPEWIRE_REMOTE"); remote && *remote)
        return true;
    const char* session = std::getenv("XDG_RUNTIME_DIR");
    return session && *session && anyOf(std::string(session) + "/pipewire-0", S_IFSOCK);
}
