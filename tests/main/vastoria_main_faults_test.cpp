// The installed program, headless, where the system fails it: a file-size limit, a second
// reader on the same profile, a damaged package state. The reader ends or goes on as a
// person can follow, never killed by a signal nor stamping a bad version on its files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/isolated_home.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program started headless on the sample, ending once idle; its error output (where
// the headless display tells each message box) goes to the file.
std::string headless(const std::string& shot, const std::string& errors, const std::string& before = "")
{
    return before + "env -u DISPLAY -u WAYLAND_DISPLAY VQ_DISPLAY=headless VQ_SNAPSHOT_ON_IDLE='" + shot +
           "' VQ_ATLAS_PORTS=0:0 '" VQ_BUILD_DIR "/vastoria' > /dev/null 2>'" + errors + "'";
}

// Under a file-size limit the writes past it fail with their error code, which the reader
// handles; the signal the system sends for them ends nothing.
TEST(ProgramFaults, AFileSizeLimitEndsNoReaderBySignal)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    for (const char* blocks : {"4", "64"}) {
        SCOPED_TRACE(blocks);
        const std::string command = "bash -c \"ulimit -f " + std::string(blocks) + "; " +
                                    headless(home.home() + "/shot.png", errors) + "\"";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 128) << status << "\n" << readAll(errors);
        EXPECT_EQ(readAll(errors).find("runtime error"), std::string::npos) << readAll(errors);
    }
}

// A start that a full disk refuses (no byte can be written: the reader's description of
// the installation cannot be made) tells the person so and ends with a failure status.
TEST(ProgramFaults, AStartRefusedForAFullDiskIsToldAndFails)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    // What the headless display tells goes through a pipe: the limit holds for the reader's
    // writes, not for the file that keeps them.
    const std::string command =
        "bash -o pipefail -c \"(ulimit -f 0; exec env -u DISPLAY -u WAYLAND_DISPLAY "
        "VQ_DISPLAY=headless VQ_SNAPSHOT_ON_IDLE='" +
        home.home() + "/shot.png' VQ_ATLAS_PORTS=0:0 '" VQ_BUILD_DIR "/vastoria' 2>&1 >/dev/null) | cat > '" +
        errors + "'\"";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(WEXITSTATUS(status), 0) << readAll(errors);
    EXPECT_NE(readAll(errors).find("le disque est plein"), std::string::npos) << readAll(errors);
    EXPECT_FALSE(fs::exists(home.home() + "/shot.png")) << "the refused reader showed its frame";
}

// A reader that another session started on the same profile (its own runtime folder, so
// that the window check cannot see it) holds the profile: a second one says so and ends
// before it opens any of the reader's files.
TEST(ProgramFaults, ASecondReaderOnTheProfileSaysTheFirstRunsElsewhere)
{
    vqtest::IsolatedHome home;
    const std::string lock = home.privateFolder() + "/profile.lock";
    // The first reader: it runs until it is ended.
    std::vector<std::string> args{VQ_BUILD_DIR "/vastoria"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "VQ_", 3) != 0)
            env.emplace_back(*e);
    env.push_back("VQ_DISPLAY=headless");
    env.push_back("VQ_ATLAS_PORTS=0:0");
    env.push_back("VQ_RUNTIME_DIR=" + home.home() + "/run-first");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t first = 0;
    ASSERT_EQ(posix_spawn(&first, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    struct Ended
    {
        pid_t pid;
        ~Ended()
        {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    } ended{first};
    // Its number in the lock once it holds the profile, and its log made; a bounded wait.
    const std::string log = home.privateFolder() + "/vq.log";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (std::atoi(readAll(lock).c_str()) != first || !fs::exists(log)) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the first reader never took its profile";
        ASSERT_EQ(kill(first, 0), 0) << "the first reader ended";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The first reader's log, as it stands while the first one runs on: the second one
    // neither replaces it nor writes its own start into it.
    struct stat logFile = {};
    ASSERT_EQ(stat(log.c_str(), &logFile), 0);
    const std::string logBefore = readAll(log);
    const std::string errors = home.home() + "/errors.txt";
    const int status = std::system(
        ("VQ_RUNTIME_DIR='" + home.home() + "/run-second' " + headless(home.home() + "/shot.png", errors))
            .c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string told = readAll(errors);
    EXPECT_NE(told.find("d\xC3\xA9j\xC3\xA0 ouvert sur ce profil"), std::string::npos) << told;
    EXPECT_NE(told.find(std::to_string(first)), std::string::npos) << told;
    EXPECT_FALSE(fs::exists(home.home() + "/shot.png")) << "the second reader showed its frame";
    struct stat logNow = {};
    ASSERT_EQ(stat(log.c_str(), &logNow), 0) << "the first reader's log was removed";
    EXPECT_EQ(logNow.st_ino, logFile.st_ino) << "the first reader's log was replaced";
    const std::string logAfter = readAll(log);
    EXPECT_EQ(logAfter.rfind(logBefore, 0), 0u) << "the first reader's log was rewritten:\n" << logAfter;
    EXPECT_EQ(logAfter.find("callAppMain"), logBefore.find("callAppMain"))
        << "the second reader wrote its start into the first one's log:\n"
        << logAfter;
}

// A package state that gives no version (a 2-byte file) is set aside: the reader's files
// keep the program's own version, and the next start reads them as its own.
TEST(ProgramFaults, AnEmptyPackageStateStampsNoVersion0)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    const std::string command = headless(home.home() + "/shot.png", errors);
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(errors);
    const std::string data = home.home() + "/data/VastoriaV13/";
    std::ofstream(data + "download.v13", std::ios::binary | std::ios::trunc) << "x\n";
    // Made again by this start, under the version it takes.
    fs::remove(data + "vqdos.v13");
    status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(errors);
    EXPECT_EQ(readAll(data + "download.v13").rfind("13:13:13\n", 0), 0u) << readAll(data + "download.v13");
    EXPECT_EQ(readAll(data + "download.v13.bad"), "x\n");
    const std::string folders = readAll(data + "vqdos.v13");
    EXPECT_EQ(folders.rfind("DOSSIERS:13.0:13", 0), 0u) << folders.substr(0, 40);
    EXPECT_EQ(folders.find(":0.0:"), std::string::npos);
}

} // namespace
