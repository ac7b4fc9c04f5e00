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
// Inside it: of the reads of those files from now on, only the nth fails, once; the reads are
// counted in the file `counter` (removed first, so that the count starts again at each call).
void failOneRead(const std::string& folder, const std::string& name, long nth, const std::string& counter);
// Inside it: the writes, flushes and renames of the files named `name` (a pattern) under
// `folder` go through until the nth (counted in the file `counter`, removed first), which
// finds the disk full, as every one after it.
void fillDiskAtCall(const std::string& folder, const std::string& name, long nth, const std::string& counter);
// The calls counted since failOneRead or fillDiskAtCall, as their counter holds them.
long readsCounted(const std::string& counter);
// Inside it: the disk answers again.
void stopFailingReads();

} // namespace vqtest
