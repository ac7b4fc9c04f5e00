// Runs the resource compiler (tools/vqrc) on a script, for tests of resources.
#pragma once

#include <string>
#include <vector>

#include "support/tempdir.h"

namespace vqtest {

struct CompileResult
{
    int exitCode = -1;
    std::string errors;    // what the compiler wrote to its error output
    std::string container; // the Linux path of the container written
};

// Writes the script as name inside dir and compiles it into name + ".vqres".
CompileResult compileResourceScript(const TempDir& dir, const std::string& name, const std::string& script);

// Runs a program with arguments; answers its exit code and its error output.
int runProgram(const std::vector<std::string>& argv, std::string* errors);

} // namespace vqtest
