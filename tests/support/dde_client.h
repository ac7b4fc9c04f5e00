// Runs tools/ddeclient while the calling thread's message loop serves the program's DDE
// service, for tests of the service.
#pragma once

#include <string>
#include <vector>

namespace vqtest {

struct DdeClientRun
{
    int status = -1;    // the client's exit status
    std::string output; // what it printed
};

DdeClientRun runDdeClient(const std::vector<std::string>& arguments);

} // namespace vqtest
