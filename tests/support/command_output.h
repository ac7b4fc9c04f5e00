// Runs a shell command of an outside tool for a test and answers what it printed.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace vqtest {

// The command's standard output, or "<failed COMMAND>" when it did not end with status 0.
std::string commandOutput(const std::string& command);
// The first of the programs that the shell cannot find, "" when all are there.
std::string missingTool(std::initializer_list<const char*> tools);
// Runs a driving script under a fresh 1024 x 768 Xvfb screen of its own
// (support/xvfb_session.sh, whose server writes its messages to home/xvfb.log): the script's
// environment keeps the reader's and GTK's folders inside home and the leak check off (GTK's
// allocations live as long as the program). extraEnv is more NAME=value words for env, scriptAndArgs the
// script's path and its arguments, as the shell reads them.
std::string xvfbScript(const std::string& home, const std::string& extraEnv,
                       const std::string& scriptAndArgs);
// The lines of a text file, none when it cannot be read.
std::vector<std::string> fileLines(const std::string& path);

} // namespace vqtest
