/*
 * Finds the variable's recorded change, sets or unsets it accordingly, and drops the record.
 */
#include "platform/testing/person_variables.h"

#include "platform/kernel/person_probe.h"

#include <cstdlib>

namespace vqtest {

void restorePersonVariable(const char* name)
{
    std::vector<VqPersonVariable>& variables = VqReaderVariableChanges();
    for (auto v = variables.begin(); v != variables.end(); ++v) {
        if (v->name != name)
            continue;
        if (v->set)
            setenv(name, v->value.c_str(), 1);
        else
            unsetenv(name);
        // Erasing invalidates the iterator, so the function returns instead of looping on.
        variables.erase(v);
        return;
    }
}

} // namespace vqtest
