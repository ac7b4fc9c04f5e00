// Runs a shell command of an outside tool for a test and answers what it printed.
#pragma once

#include <string>

namespace vqtest {

// The command's standard output, or "<failed COMMAND>" when it did not end with status 0.
std::string commandOutput(const std::string& command);

} // namespace vqtest
