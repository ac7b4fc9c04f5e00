/*
 * Keeps one process-wide list of what each variable held before its first change, and rebuilds the
 * earlier environment by dropping the listed names and appending their old values.
 */
#include "platform/kernel/person_environment.h"
#include "platform/kernel/person_probe.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool names(const char* entry, const std::string& name)
{
    // The '=' keeps LANG from matching "LANGUAGE=de"; equal prefixes also keep the index inside
    // the entry.
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

} // namespace

void VqSetReaderVariable(const char* name, const char* value, bool overwrite)
{
    const char* person = std::getenv(name);
    if (person && !overwrite)
        return;
    bool kept = false;
    for (const VqPersonVariable& v : VqReaderVariableChanges())
        kept = kept || v.name == name;
    // On a second change getenv gives the reader's own value, which must not be recorded. The copy
    // precedes setenv, which may invalidate the pointer.
    if (!kept)
        VqReaderVariableChanges().push_back({name, person != nullptr, person ? person : ""});
    setenv(name, value, 1);
}

std::vector<VqPersonVariable>& VqReaderVariableChanges()
{
    static std::vector<VqPersonVariable> variables;
    return variables;
}

const std::vector<VqPersonVariable>& VqPersonVariables()
{
    return VqReaderVariableChanges();
}

std::vector<std::string> VqPersonEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        bool ours = false;
        for (const VqPersonVariable& v : VqReaderVariableChanges())
            ours = ours || names(*e, v.name);
        if (!ours)
            env.emplace_back(*e);
    }
    // A variable once unset stays out; one set but empty returns as "NAME=".
    for (const VqPersonVariable& v : VqReaderVariableChanges())
        if (v.set)
            env.push_back(v.name + "=" + v.value);
    return env;
}
