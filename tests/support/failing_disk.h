// A disk that fails to read one file while the program runs, for the tests of a session in
// the test program itself: the failing-disk shim (enospc_shim.c) is preloaded into a second
// run of the test program that runs the calling test alone; there the test chooses, once the
// program has started, the file whose reads fail with EIO from then on.
#pragma once

#include <string>

namespace vqtest {

// True in the run that the shim is preloaded into: the test does its work there.
bool underFailingDisk();
// Outside it: runs the current test again with the shim preloaded (the shim's path given),
// and answers its status and output, for the caller to check ("" when it could not run).
struct FailingDiskRun
{
    int status = -1;
    std::string output;
};
FailingDiskRun rerunUnderFailingDisk(const std::string& shim);
// Outside it: the rerun, expected to pass its one test.
void expectRerunUnderFailingDiskPasses(const std::string& shim);
// Inside it: every read of the files named `name` (a pattern) under `folder` fails from now on.
void failReadsFromNow(const std::string& folder, const std::string& name);

} // namespace vqtest
