// What the environment's bookkeeping lets the tests' interface reach: the list of the
// reader's own changes, which a test gives back as it found it.
#pragma once

#include "platform/kernel/person_environment.h"

#include <vector>

std::vector<VqPersonVariable>& VqReaderVariableChanges();
