/*
 * Runs the current test a second time in a child process with the shim preloaded, and inside that
 * child steers the shim through environment variables. A mark set on the child's command line
 * tells the two runs apart, so one test body can serve both. The steering works in a running
 * program because the shim reads its variables again at each call it considers. All the setups
 * write to the same process-wide variables, so only one holds at a time.
 */
#include "support/failing_disk.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace vqtest {

namespace {

constexpr const char* kMark = "VQ_TEST_UNDER_FAILING_DISK";

} // namespace

bool underFailingDisk()
{
    const char* mark = std::getenv(kMark);
    return mark && *mark == '1';
}

FailingDiskRun rerunUnderFailingDisk(const std::string& shim)
{
    FailingDiskRun run;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return run;
    // Suite and test name joined by a dot, as the filter option expects, so the child runs this
    // test alone.
    const std::string filter = std::string(test->test_suite_name()) + "." + test->name();
    // The shim is not sanitized: the sanitizer's check that it comes first is off, and the
    // shim does nothing until the test names its folder.
    const std::string command =
        std::string(kMark) + "=1 ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 LD_PRELOAD='" + shim +
        "' /proc/" + std::to_string(getpid()) + "/exe '--gtest_filter=" + filter + "' 2>&1";
    // popen gives the command to a shell, which expands $ASAN_OPTIONS. The program is named by
    // this process's number because /proc/self/exe would be the shell there.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> chunk{};
    size_t n = 0;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        run.output.append(chunk.data(), n);
    const int status = pclose(pipe);
    // A death by signal becomes 128 plus the signal's number: SIGABRT (6) gives 134.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return run;
}

void expectRerunUnderFailingDiskPasses(const std::string& shim)
{
    const FailingDiskRun run = rerunUnderFailingDisk(shim);
    EXPECT_EQ(run.status, 0) << run.output;
    // The status alone does not prove that the test ran, as a filter matching nothing may also end
    // with 0.
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

void failReadsFromNow(const std::string& folder, const std::string& name)
{
    setenv("VQ_ENOSPC_CALLS", "read", 1);
    setenv("VQ_ENOSPC_ERROR", "EIO", 1);
    // Target 1 with the full flag fails call 1 and every later one, so the count already reached
    // does not matter.
    setenv("VQ_ENOSPC_AT", "1", 1);
    setenv("VQ_ENOSPC_FULL", "1", 1);
    setenv("VQ_ENOSPC_NAME", name.c_str(), 1);
    // Set last: the shim looks at nothing before its folder is named.
    setenv("VQ_ENOSPC_ROOT", folder.c_str(), 1);
}

void failOneRead(const std::string& folder, const std::string& name, long nth, const std::string& counter)
{
    // Switched off first, so that no read is counted while the counter is removed and the settings
    // are half changed.
    stopFailingReads();
    std::remove(counter.c_str());
    setenv("VQ_ENOSPC_CALLS", "read", 1);
    setenv("VQ_ENOSPC_ERROR", "EIO", 1);
    setenv("VQ_ENOSPC_AT", std::to_string(nth).c_str(), 1);
    // Only the count equal to nth fails: with nth 3, reads 1, 2, 4 and later go through.
    setenv("VQ_ENOSPC_FULL", "0", 1);
    setenv("VQ_ENOSPC_COUNTER", counter.c_str(), 1);
    setenv("VQ_ENOSPC_NAME", name.c_str(), 1);
    setenv("VQ_ENOSPC_ROOT", folder.c_str(), 1);
}

void fillDiskAtCall(const std::string& folder, const std::string& name, long nth, const std::string& counter)
{
    stopFailingReads();
    std::remove(counter.c_str());
    setenv("VQ_ENOSPC_CALLS", "write,flush,rename", 1);
    setenv("VQ_ENOSPC_ERROR", "ENOSPC", 1);
    setenv("VQ_ENOSPC_AT", std::to_string(nth).c_str(), 1);
    setenv("VQ_ENOSPC_FULL", "1", 1);
    setenv("VQ_ENOSPC_COUNTER", counter.c_str(), 1);
    setenv("VQ_ENOSPC_NAME", name.c_str(), 1);
    setenv("VQ_ENOSPC_ROOT", folder.c_str(), 1);
}

long readsCounted(const std::string& counter)
{
    FILE* file = std::fopen(counter.c_str(), "r");
    long n = 0;
    if (file) {
        // An empty or unreadable count gives 0, like a missing file.
        if (std::fscanf(file, "%ld", &n) != 1)
            n = 0;
        std::fclose(file);
    }
    return n;
}

void stopFailingReads()
{
    // Without its folder the shim counts and fails nothing. The counter file stays on disk and can
    // still be read.
    unsetenv("VQ_ENOSPC_ROOT");
    unsetenv("VQ_ENOSPC_COUNTER");
}

} // namespace vqtest
