#include "platform/kernel/person_environment.h"

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace {

std::vector<VqPersonVariable>& changed()
{
    static std::vector<VqPersonVariable> variables;
    return variables;
}

bool names(const char* entry, const std::string& name)
{
    return std::strncmp(entry, name.c_str(), name.size()) == 0 && entry[name.size()] == '=';
}

} // namespace

void VqSetReaderVariable(const char* name, const char* value, bool overwrite)
{
    const char* person = std::getenv(name);
    if (person && !overwrite)
        return;
    bool kept = false;
    for (const VqPersonVariable& v : changed())
        kept = kept || v.name == name;
    if (!kept)
        changed().push_back({name, person != nullptr, person ? person : ""});
    setenv(name, value, 1);
}

void VqRestorePersonVariable(const char* name)
{
    std::vector<VqPersonVariable>& variables = changed();
    for (auto v = variables.begin(); v != variables.end(); ++v) {
        if (v->name != name)
            continue;
        if (v->set)
            setenv(name, v->value.c_str(), 1);
        else
            unsetenv(name);
        variables.erase(v);
        return;
    }
}

const std::vector<VqPersonVariable>& VqPersonVariables()
{
    return changed();
}

std::vector<std::string> VqPersonEnvironment()
{
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        bool ours = false;
        for (const VqPersonVariable& v : changed())
            ours = ours || names(*e, v.name);
        if (!ours)
            env.emplace_back(*e);
    }
    for (const VqPersonVariable& v : changed())
        if (v.set)
            env.push_back(v.name + "=" + v.value);
    return env;
}
