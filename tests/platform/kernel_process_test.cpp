// Starting programs: no shell between the command line and the program, the folder it
// runs in, and the input-idle wait against programs that never report.
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/kernel_handle.h"
#include "platform/kernel/kernel_process.h"
#include "platform/kernel/person_environment.h"
#include "platform/testing/person_variables.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Started
{
    BOOL ok = FALSE;
    PROCESS_INFORMATION info{};
};

Started start(const std::string& program, const char* commandLine, const std::string& folder,
              const std::string& environment = "")
{
    Started s;
    std::string line = commandLine ? commandLine : "";
    std::string winFolder = folder.empty() ? "" : vqtest::windowsPath(folder);
    STARTUPINFOA startup;
    GetStartupInfoA(&startup);
    s.ok = CreateProcessA(vqtest::windowsPath(program).c_str(), commandLine ? line.data() : nullptr, nullptr,
                          nullptr, FALSE, CREATE_NEW_PROCESS_GROUP,
                          environment.empty() ? nullptr : const_cast<char*>(environment.data()),
                          winFolder.empty() ? nullptr : winFolder.c_str(), &startup, &s.info);
    return s;
}

void closeBoth(const Started& s)
{
    EXPECT_TRUE(CloseHandle(s.info.hProcess));
    EXPECT_TRUE(CloseHandle(s.info.hThread));
}

// The reader sets a few variables for itself (GTK's language, the page engine's renderer):
// a program it starts (the person's browser, a mail program) runs in the person's own
// environment. The tests' variables are their own, and the fixture gives them back as they
// were, in the environment and in the list of the reader's changes, for the cases after.
class KernelProcess : public ::testing::Test
{
protected:
    static constexpr const char* kNames[] = {"VQ_TEST_PERSON_LANGUAGE", "VQ_TEST_PERSON_NONE",
                                             "VQ_TEST_PERSON_CHOICE", "VQ_TEST_PERSON_RENDERER",
                                             "VQ_TEST_PERSON_UNTOUCHED"};

    void SetUp() override
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            fBefore.emplace_back(value != nullptr, value ? value : "");
        }
    }

    void TearDown() override
    {
        for (size_t i = 0; i < std::size(kNames); ++i) {
            vqtest::restorePersonVariable(kNames[i]);
            if (fBefore[i].first)
                setenv(kNames[i], fBefore[i].second.c_str(), 1);
            else
                unsetenv(kNames[i]);
            for (const VqPersonVariable& v : VqPersonVariables())
                EXPECT_NE(v.name, kNames[i]) << "still listed as the reader's";
        }
    }

    std::vector<std::pair<bool, std::string>> fBefore;
};

// touch makes one file per argument it is given, in its current folder: the files show
// how the command line was cut and where the program ran. Its end, without a report,
// ends the wait.
TEST_F(KernelProcess, CommandLineReachesTheProgramAsArgumentsWithoutAShell)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> files;
    } cases[] = {
        {"touch a b", {"a", "b"}},
        {"touch \"two words\" c", {"two words", "c"}},
        {"touch \"x;touch y\" $(z) `w`", {"x;touch y", "$(z)", "`w`"}},
        {"touch say\\\"hi\\\"", {"say\"hi\""}},
    };
    for (const Case& c : cases) {
        vqtest::TempDir dir;
        Started s = start("/usr/bin/touch", c.line, dir.path());
        ASSERT_TRUE(s.ok) << c.line;
        EXPECT_EQ(WaitForInputIdle(s.info.hProcess, INFINITE), WAIT_FAILED) << "ended without a window";
        closeBoth(s);
        std::vector<std::string> made;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            made.push_back(e.path().filename().string());
        std::sort(made.begin(), made.end());
        std::vector<std::string> wanted = c.files;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(made, wanted) << c.line;
    }
}

TEST_F(KernelProcess, AStartedProgramGetsThePersonsEnvironmentNotTheReaders)
{
    struct Case
    {
        const char* name;
        const char* person; // nullptr: the person has none
        bool overwrite;
        const char* reader; // what the reader runs with
    } cases[] = {
        {kNames[0], "de", true, "fr"},
        {kNames[1], nullptr, true, "1"},
        {kNames[2], "0", false, "0"},
        {kNames[3], nullptr, false, "1"},
    };
    for (const Case& c : cases) {
        if (c.person)
            setenv(c.name, c.person, 1);
        else
            unsetenv(c.name);
        // A second change keeps the person's value, not the first change's.
        if (c.overwrite)
            VqSetReaderVariable(c.name, "first", true);
        VqSetReaderVariable(c.name, c.reader, c.overwrite);
        const char* now = std::getenv(c.name);
        EXPECT_STREQ(now ? now : "(none)", c.reader) << c.name;
    }
    setenv(kNames[4], "kept", 1);
    vqtest::TempDir dir;
    Started s = start("/usr/bin/sh", "sh -c \"env >seen\"", dir.path());
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(WaitForInputIdle(s.info.hProcess, INFINITE), WAIT_FAILED) << "ended without a window";
    closeBoth(s);
    const std::string seen = "\n" + vqtest::TempDir::read(dir.file("seen"));
    for (const Case& c : cases) {
        const std::string line = std::string("\n") + c.name + "=";
        if (c.person)
            EXPECT_NE(seen.find(line + c.person + "\n"), std::string::npos) << c.name << " in\n" << seen;
        else
            EXPECT_EQ(seen.find(line), std::string::npos) << c.name << " in\n" << seen;
    }
    EXPECT_NE(seen.find("\nVQ_TEST_PERSON_UNTOUCHED=kept\n"), std::string::npos) << seen;
}

// Given back, a variable is the person's again, for the reader and for what it starts.
TEST_F(KernelProcess, ARestoredVariableIsThePersonsAgain)
{
    setenv(kNames[0], "de", 1);
    VqSetReaderVariable(kNames[0], "fr", true);
    VqSetReaderVariable(kNames[1], "1", true);
    vqtest::restorePersonVariable(kNames[0]);
    vqtest::restorePersonVariable(kNames[1]);
    vqtest::restorePersonVariable(kNames[4]); // never changed: nothing
    EXPECT_STREQ(std::getenv(kNames[0]), "de");
    EXPECT_EQ(std::getenv(kNames[1]), nullptr);
    const std::vector<std::string> env = VqPersonEnvironment();
    EXPECT_EQ(std::count(env.begin(), env.end(), "VQ_TEST_PERSON_LANGUAGE=de"), 1);
    EXPECT_EQ(std::count_if(env.begin(), env.end(),
                            [](const std::string& e) { return e.rfind(kNames[1], 0) == 0; }),
              0);
}

// An environment block given is the program's whole environment, as the caller built it
// (the 3D atlas's link goes so, never through the reader's own environment); an inherited
// readiness report in it is replaced by the program's own.
TEST_F(KernelProcess, AGivenEnvironmentBlockIsTheProgramsWholeEnvironment)
{
    setenv(kNames[4], "the reader's", 1);
    vqtest::TempDir dir;
    std::string block;
    for (const char* v : {"VQ_TEST_GIVEN=1 2", "PATH=/usr/bin:/bin", "VQ_INPUT_IDLE_FD=99"})
        block.append(v).push_back('\0');
    block.push_back('\0');
    Started s = start("/usr/bin/sh", "sh -c \"env >seen\"", dir.path(), block);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(WaitForInputIdle(s.info.hProcess, INFINITE), WAIT_FAILED) << "ended without a window";
    closeBoth(s);
    std::vector<std::string> seen;
    std::istringstream lines(vqtest::TempDir::read(dir.file("seen")));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("PWD=", 0) != 0 && line.rfind("SHLVL=", 0) != 0 && line.rfind("_=", 0) != 0)
            seen.push_back(line);
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(seen.size(), 3u) << ::testing::PrintToString(seen);
    EXPECT_EQ(seen[0], "PATH=/usr/bin:/bin");
    EXPECT_EQ(seen[1].rfind("VQ_INPUT_IDLE_FD=", 0), 0u);
    EXPECT_NE(seen[1], "VQ_INPUT_IDLE_FD=99") << "the program's own report";
    EXPECT_EQ(seen[2], "VQ_TEST_GIVEN=1 2");
}

TEST_F(KernelProcess, RefusesWhatCannotBeStarted)
{
    vqtest::TempDir dir;
    std::string script = dir.write("notes.txt", "plain text");
    struct Case
    {
        std::string program;
        std::string folder;
        DWORD error;
    } cases[] = {
        {dir.file("missing"), "", ERROR_FILE_NOT_FOUND},
        {dir.path(), "", ERROR_FILE_NOT_FOUND},
        {"/usr/bin/touch", dir.file("nofolder"), ERROR_PATH_NOT_FOUND},
        {script, "", ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        Started s = start(c.program, nullptr, c.folder);
        EXPECT_FALSE(s.ok) << c.program;
        EXPECT_EQ(GetLastError(), c.error) << c.program;
        EXPECT_EQ(s.info.hProcess, nullptr);
    }
}

TEST_F(KernelProcess, InputIdleWaitIsBoundedAndRefusesOtherHandles)
{
    // sleep never shows a window: the wait ends with its bound while it runs.
    Started s = start("/usr/bin/sleep", "sleep 30", "");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(WaitForInputIdle(s.info.hProcess, 50), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForInputIdle(s.info.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_GT(GetProcessId(s.info.hProcess), 0u);
    kill(static_cast<pid_t>(GetProcessId(s.info.hProcess)), SIGTERM);
    EXPECT_EQ(WaitForInputIdle(s.info.hProcess, INFINITE), WAIT_FAILED) << "it ended";
    EXPECT_EQ(WaitForInputIdle(s.info.hThread, 0), WAIT_FAILED) << "a thread is no process";
    closeBoth(s);
    EXPECT_EQ(WaitForInputIdle(s.info.hProcess, 0), WAIT_FAILED) << "closed";
    EXPECT_FALSE(CloseHandle(s.info.hProcess));
}

// A program let go while it runs leaves no zombie once it ends, though the reader starts
// and closes nothing more: the process is gone from the system, not only ended.
TEST_F(KernelProcess, AProgramLetGoIsReapedWhenItEnds)
{
    Started s = start("/usr/bin/sleep", "sleep 60", "");
    ASSERT_TRUE(s.ok);
    const pid_t pid = static_cast<pid_t>(GetProcessId(s.info.hProcess));
    ASSERT_GT(pid, 0);
    closeBoth(s);
    ASSERT_EQ(kill(pid, 0), 0) << "still running once let go";
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    // A zombie still answers a signal of 0: only a reaped process is unknown. Bounded.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (kill(pid, 0) == 0 && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

// The process's number is the kernel's, asked again or not, and in a child forked after it
// was asked (a death test's) the child's own, not the number its parent kept.
TEST_F(KernelProcess, TheCurrentProcessNumberIsTheKernelsInAForkedChildToo)
{
    ASSERT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    ASSERT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(GetCurrentProcessId() == static_cast<DWORD>(getpid()) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child read its parent's number";
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
}

} // namespace
