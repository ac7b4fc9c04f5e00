// The installed program, headless, where the system fails it: a file-size limit, a second
// reader on the same profile, a damaged package state. The reader ends or goes on as a
// person can follow, never killed by a signal nor stamping a bad version on its files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "spawned_program_support.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// How many message boxes the headless display told.
size_t boxesIn(const std::string& told)
{
    size_t boxes = 0;
    for (size_t at = told.find("message box"); at != std::string::npos; at = told.find("message box", at + 1))
        ++boxes;
    return boxes;
}

// The program started headless on the sample, ending once idle; its error output (where
// the headless display tells each message box) goes to the file.
std::string headless(const std::string& shot, const std::string& errors, const std::string& before = "")
{
    return before + "env -u DISPLAY -u WAYLAND_DISPLAY VQ_DISPLAY=headless VQ_SNAPSHOT_ON_IDLE='" + shot +
           "' VQ_ATLAS_PORTS=0:0 '" VQ_BUILD_DIR "/vastoria' > /dev/null 2>'" + errors + "'";
}

// The one line a reader's socket answers to the request, or "" when it answers nothing
// within two seconds.
std::string askSocket(const std::string& path, const std::string& request)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return "";
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string reply;
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        for (char c = 0; reply.size() < 64;) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) != 1 || read(fd, &c, 1) != 1 || c == '\n')
                break;
            reply += c;
        }
    }
    if (fd >= 0)
        close(fd);
    return reply;
}

// The request that finds the reader's frame by its window class.
std::string findFrameRequest()
{
    std::string hex;
    for (unsigned char c : std::string("JQ_MDIFrameWindow")) {
        hex += "0123456789abcdef"[c >> 4];
        hex += "0123456789abcdef"[c & 15];
    }
    return "FIND +" + hex + "\t-\n";
}

// The test's environment for a headless reader with a runtime folder of its own, which
// keeps it running until it is ended.
std::vector<std::string> headlessEnvironment(const std::string& runtimeFolder)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "VQ_", 3) != 0)
            env.emplace_back(*e);
    env.push_back("VQ_DISPLAY=headless");
    env.push_back("VQ_ATLAS_PORTS=0:0");
    env.push_back("VQ_RUNTIME_DIR=" + runtimeFolder);
    return env;
}

// A headless reader that runs until it is ended: its runtime folder of its own keeps it
// waiting for the other readers' questions. The signals the session sends have their
// default dispositions in it, whatever the test's own are.
class RunningReader
{
public:
    explicit RunningReader(const vqtest::IsolatedHome& home, const std::string& runtime = "/run")
        : fRun(home.home() + runtime)
    {
        std::vector<std::string> env = headlessEnvironment(fRun);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = VQ_BUILD_DIR "/vastoria";
        char* argv[] = {program.data(), nullptr};
        fErrors = home.home() + "/errors.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, fErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t set;
        sigemptyset(&set);
        for (int number : {SIGTERM, SIGHUP, SIGINT})
            sigaddset(&set, number);
        posix_spawnattr_setsigdefault(&attributes, &set);
        sigemptyset(&set);
        posix_spawnattr_setsigmask(&attributes, &set);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&fPid, argv[0], &actions, &attributes, argv, envp.data()) != 0)
            fPid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningReader()
    {
        if (fPid > 0 && !fEnded) {
            kill(fPid, SIGKILL);
            waitpid(fPid, nullptr, 0);
        }
    }
    RunningReader(const RunningReader&) = delete;
    RunningReader& operator=(const RunningReader&) = delete;

    pid_t pid() const { return fPid; }
    std::string socket() const { return fRun + "/win-" + std::to_string(fPid) + ".sock"; }
    std::string told() const { return readAll(fErrors); }
    // True once it answers the session's end signals itself.
    bool listening(std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::string status = readAll("/proc/" + std::to_string(fPid) + "/status");
            const size_t at = status.find("SigCgt:");
            if (at != std::string::npos &&
                (std::strtoull(status.c_str() + at + 7, nullptr, 16) >> (SIGTERM - 1) & 1) != 0)
                return true;
            if (std::chrono::steady_clock::now() > deadline || waitpid(fPid, &fStatus, WNOHANG) == fPid)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // True once its frame is up: the other readers can find it. Its socket is there from
    // its start; the frame is found through it once the reader's loop answers.
    bool framed(std::chrono::seconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        const std::string request = findFrameRequest();
        for (std::string found; (found = askSocket(socket(), request)).empty() || found == "0";) {
            if (std::chrono::steady_clock::now() > deadline || waitpid(fPid, &fStatus, WNOHANG) == fPid)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    // Its wait status once it ended within the limit; false while it runs on.
    bool ended(std::chrono::seconds limit, int* status)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!fEnded) {
            fEnded = waitpid(fPid, &fStatus, WNOHANG) == fPid;
            if (!fEnded && std::chrono::steady_clock::now() > deadline)
                return false;
            if (!fEnded)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        *status = fStatus;
        return true;
    }

private:
    std::string fRun;
    std::string fErrors;
    pid_t fPid = -1;
    int fStatus = 0;
    bool fEnded = false;
};

// The session ends the reader from outside (SIGTERM at logout, SIGHUP as its terminal
// closes, SIGINT from Ctrl+C): each ended it on the spot, so that nothing its quit writes
// was written (the preferences, the folders, the notes and the online account of a first
// run, the quit's setting, its log) and its description copy and its socket were left. It
// quits as asked, without a box, at once.
TEST(ProgramFaults, AReaderEndedFromOutsideQuitsAsItsQuitDoes)
{
    for (int number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(number));
        vqtest::IsolatedHome home;
        RunningReader reader(home);
        ASSERT_GT(reader.pid(), 0);
        ASSERT_TRUE(reader.framed(std::chrono::seconds(180))) << reader.told();
        const std::string data = home.dataHome() + "/VastoriaV13/";
        ASSERT_TRUE(fs::exists(data + "vq.sgm"));
        ASSERT_EQ(kill(reader.pid(), number), 0);
        const auto asked = std::chrono::steady_clock::now();
        int status = 0;
        ASSERT_TRUE(reader.ended(std::chrono::seconds(60), &status)) << "the reader went on";
        const auto took = std::chrono::steady_clock::now() - asked;
        const std::string told = reader.told();
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
        EXPECT_EQ(WEXITSTATUS(status), 0) << told;
        // A sanitized debug build on a loaded machine; the optimised reader takes a fraction
        // of a second.
        EXPECT_LT(took, std::chrono::seconds(30));
        for (const char* file : {"vqprf.v13", "vqdos.v13", "vqnote.v13", "vqnet.v13"})
            EXPECT_TRUE(fs::exists(data + file)) << file << " was not written";
        EXPECT_NE(readAll(data + "infov13.ini").find("ValidQuit=1"), std::string::npos)
            << readAll(data + "infov13.ini");
        EXPECT_FALSE(fs::exists(data + "vq.sgm")) << "the description copy was left";
        EXPECT_FALSE(fs::exists(reader.socket())) << "the reader's socket was left";
        const std::string log = readAll(home.privateFolder() + "/vq.log");
        EXPECT_NE(log.find("#Exiting..."), std::string::npos);
        // Unlike a quit the person asked for, its log names the signal and who sent it.
        EXPECT_NE(log.find("#Ended by signal " + std::to_string(number) + " from process " +
                           std::to_string(getpid()) + "\n"),
                  std::string::npos)
            << log;
        EXPECT_EQ(told.find("message box"), std::string::npos) << told;
    }
}

// A reader started while another one on the profile is still starting, as far as it can
// tell (the profile's lock taken a moment ago, no frame yet), waits for that frame for up to
// two minutes: the session's end left it waiting out the two minutes, then telling a box.
// It ends at once, telling nothing.
TEST(ProgramFaults, AReaderWaitingForAnotherToStartEndsWithTheSession)
{
    vqtest::IsolatedHome home;
    // The other reader, still starting: its lock held, never a frame.
    const std::string lock = home.dataHome() + "/vastoria.lock";
    fs::create_directories(home.dataHome());
    const char* holderArgs[] = {"/usr/bin/flock", "-n", lock.c_str(), "/bin/sleep", "120", nullptr};
    // In a group of its own, ended with the command it runs.
    posix_spawnattr_t group;
    posix_spawnattr_init(&group);
    posix_spawnattr_setflags(&group, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&group, 0);
    pid_t holder = 0;
    ASSERT_EQ(posix_spawn(&holder, holderArgs[0], nullptr, &group, const_cast<char**>(holderArgs), environ),
              0);
    posix_spawnattr_destroy(&group);
    struct Ended
    {
        pid_t pid;
        ~Ended()
        {
            kill(-pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    } ended{holder};
    for (int i = 0; i < 200 && !fs::exists(lock); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(lock));
    RunningReader second(home, "/run-second");
    ASSERT_TRUE(second.listening(std::chrono::seconds(60))) << second.told();
    ASSERT_EQ(kill(second.pid(), SIGTERM), 0);
    int status = 0;
    ASSERT_TRUE(second.ended(std::chrono::seconds(30), &status)) << "the second reader waited on";
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << second.told();
    EXPECT_EQ(second.told().find("message box"), std::string::npos) << second.told();
    EXPECT_FALSE(fs::exists(home.dataHome() + "/VastoriaV13/vq.sgm")) << "the waiting reader wrote its files";
}

// Another reader of this session, still starting, as a reader starts: its socket in the
// runtime folder, then the profile's lock taken and its number written; its frame found
// only from the given lookup on (the lookups before are answered "none", as a reader's
// loop not yet running answers none). What it was asked goes to the pipe, a letter each.
class StartingHolder
{
public:
    StartingHolder(const vqtest::IsolatedHome& home, const std::string& runtime, int framedFrom)
    {
        fs::create_directories(home.dataHome());
        fs::create_directories(runtime);
        if (pipe(fReady) != 0 || pipe(fAsked) != 0)
            return;
        const std::string lock = home.dataHome() + "/vastoria.lock";
        fPid = fork();
        if (fPid != 0) {
            close(fReady[1]);
            close(fAsked[1]);
            char c = 0;
            if (read(fReady[0], &c, 1) != 1 || c != 'y')
                fPid = -1;
            return;
        }
        const std::string path = runtime + "/win-" + std::to_string(getpid()) + ".sock";
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const std::string number = std::to_string(getpid()) + "\n";
        const bool ok = server >= 0 && bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                        listen(server, 8) == 0 && fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                        ftruncate(fd, 0) == 0 &&
                        write(fd, number.data(), number.size()) == static_cast<ssize_t>(number.size());
        char c = ok ? 'y' : 'n';
        (void)!write(fReady[1], &c, 1);
        int finds = 0;
        for (;;) {
            const int client = accept(server, nullptr, nullptr);
            if (client < 0)
                _exit(1);
            char line[256];
            size_t n = 0;
            while (n < sizeof line - 1 && read(client, line + n, 1) == 1 && line[n] != '\n')
                ++n;
            line[n] = 0;
            // F: a lookup answered none, H: the frame found, B: brought forward, Q: asked
            // nothing (a look whether this reader listens), O: anything else.
            const char* reply = "0\n";
            char asked = 'O';
            if (n == 0) {
                asked = 'Q';
            } else if (std::strncmp(line, "FIND ", 5) == 0) {
                asked = ++finds >= framedFrom ? 'H' : 'F';
                reply = asked == 'H' ? "7\n" : "0\n";
            } else if (std::strcmp(line, "FOREGROUND 7") == 0 || std::strcmp(line, "ISWINDOW 7") == 0) {
                asked = 'B';
                reply = "1\n";
            }
            (void)!write(fAsked[1], &asked, 1);
            if (n > 0)
                (void)!send(client, reply, std::strlen(reply), MSG_NOSIGNAL);
            close(client);
        }
    }
    ~StartingHolder()
    {
        if (fPid > 0) {
            kill(fPid, SIGKILL);
            waitpid(fPid, nullptr, 0);
        }
        close(fReady[0]);
        close(fAsked[0]);
    }
    StartingHolder(const StartingHolder&) = delete;
    StartingHolder& operator=(const StartingHolder&) = delete;

    pid_t pid() const { return fPid; }
    // What it was asked so far, without waiting.
    std::string asked()
    {
        fcntl(fAsked[0], F_SETFL, O_NONBLOCK);
        char letters[256];
        for (ssize_t n; (n = read(fAsked[0], letters, sizeof letters)) > 0;)
            fLetters.append(letters, static_cast<size_t>(n));
        return fLetters;
    }

private:
    pid_t fPid = -1;
    int fReady[2] = {-1, -1};
    int fAsked[2] = {-1, -1};
    std::string fLetters;
};

// A reader started while another of the same session is still starting (the two starts of
// a double click) hands over to it once its frame can be found, however long that one's
// loop answers no lookup: it tells no box of a reader elsewhere, and ends with status 0.
TEST(ProgramFaults, ASecondReaderOfTheSessionWaitsForTheFirstStillStarting)
{
    vqtest::IsolatedHome home;
    const std::string run = home.home() + "/run";
    StartingHolder first(home, run, 4);
    ASSERT_GT(first.pid(), 0) << "the other reader did not take the profile";
    RunningReader second(home, "/run");
    int status = 0;
    ASSERT_TRUE(second.ended(std::chrono::seconds(120), &status)) << "the second reader never handed over";
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << second.told();
    EXPECT_EQ(WEXITSTATUS(status), 0) << second.told();
    EXPECT_EQ(second.told().find("message box"), std::string::npos) << second.told();
    const std::string asked = first.asked();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), 'F'), 3)
        << "it was not asked through its start: " << asked;
    EXPECT_NE(asked.find('H'), std::string::npos) << asked;
    EXPECT_NE(asked.find('B'), std::string::npos) << "it was not brought forward: " << asked;
    EXPECT_FALSE(fs::exists(home.dataHome() + "/VastoriaV13/vq.sgm")) << "the waiting reader wrote its files";
}

// A second signal while the reader quits (a quit that hangs, a person who presses Ctrl+C
// again) ends it at once, as that signal ends a program.
TEST(ProgramFaults, ASecondSignalWhileTheReaderQuitsEndsItAtOnce)
{
    vqtest::IsolatedHome home;
    RunningReader reader(home);
    ASSERT_GT(reader.pid(), 0);
    ASSERT_TRUE(reader.framed(std::chrono::seconds(180))) << reader.told();
    // The first is noted at once; its quit writes files and releases the base for much
    // longer than the two calls apart.
    ASSERT_EQ(kill(reader.pid(), SIGTERM), 0);
    ASSERT_EQ(kill(reader.pid(), SIGINT), 0);
    int status = 0;
    ASSERT_TRUE(reader.ended(std::chrono::seconds(60), &status)) << "the reader went on";
    ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << reader.told();
    // The system hands pending signals over lowest first: either may be the second.
    EXPECT_TRUE(WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGTERM) << WTERMSIG(status);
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

// One call of the start fails with a full disk (the full-disk shim preloaded, the call
// found by a first run that only counts): the description's flush or rename refuses the
// start, saying the disk is full, with a failure status; the package state's write is
// told by name and the reader starts and ends as the person quits. No temporary file is
// left.
TEST(ProgramFaults, OneWriteOfTheStartFailingIsToldAsAFullDisk)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    ASSERT_EQ(std::system(headless(home.home() + "/shot.png", errors).c_str()), 0) << readAll(errors);
    const std::string data = home.home() + "/data/VastoriaV13";
    const std::string kept = home.home() + "/kept";
    fs::copy(data, kept, fs::copy_options::recursive);
    // The reader's files as the first start left them, and the shim failing that call.
    const auto shimmed = [&](long at) {
        fs::remove_all(data);
        fs::copy(kept, data, fs::copy_options::recursive);
        fs::remove(home.home() + "/counter");
        fs::remove(home.home() + "/calls");
        return "ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 LD_PRELOAD=" VQ_ENOSPC_SHIM
               " VQ_ENOSPC_ROOT='" +
               data + "' VQ_ENOSPC_COUNTER='" + home.home() + "/counter' VQ_ENOSPC_LOG='" + home.home() +
               "/calls' VQ_ENOSPC_AT=" + std::to_string(at) + " ";
    };
    ASSERT_EQ(std::system(headless(home.home() + "/shot.png", errors, shimmed(0)).c_str()), 0)
        << readAll(errors);
    const std::string calls = readAll(home.home() + "/calls");
    struct Case
    {
        const char* kind; // the start's first call of that kind on that file, as the shim logs it
        const char* file;
        int status;
        const char* told;
    };
    const Case cases[] = {
        {"flush", "vq.sgm.~vq", 1, "ne peut pas d\xC3\xA9marrer : le disque est plein"},
        {"rename", "vq.sgm\n", 1, "ne peut pas d\xC3\xA9marrer : le disque est plein"},
        {"write", "download.v13.~vq", 0, "download.v13 : le disque est plein"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string call = std::string(" ") + c.kind + " " + data + "/" + c.file;
        const size_t found = calls.find(call);
        ASSERT_NE(found, std::string::npos) << calls;
        const long at = std::atol(calls.c_str() + calls.rfind('\n', found) + 1);
        const int status = std::system(headless(home.home() + "/shot.png", errors, shimmed(at)).c_str());
        const std::string told = readAll(errors);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
        EXPECT_EQ(told.find("Impossible de trouver"), std::string::npos) << told;
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".~vq"), std::string::npos) << entry.path();
    }
}

// The reader killed while it saved the print's or the export's settings, files saved only
// when a person prints or exports, leaves each save's new file beside the old one, unlocked
// (its writer gone): the next start took away only those of the files it saved itself, and
// these stayed for good. The next start, no box shown, leaves none.
TEST(ProgramFaults, AStartTakesAwayTheFilesAKilledSaveLeftInTheReadersFolder)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    ASSERT_EQ(std::system(headless(home.home() + "/shot.png", errors).c_str()), 0) << readAll(errors);
    const std::string data = home.home() + "/data/VastoriaV13";
    for (const char* left : {"print.prf.~vqAb3Xz9", "export.prf.~vq0Qw7Ee"})
        std::ofstream(data + "/" + left) << "[Impression]\r\nMarge";
    ASSERT_EQ(std::system(headless(home.home() + "/shot.png", errors).c_str()), 0) << readAll(errors);
    EXPECT_EQ(boxesIn(readAll(errors)), 0u) << readAll(errors);
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".~vq"), std::string::npos) << entry.path();
}

// A disk that fails to read one of the reader's own files (a damaged sector, a share gone
// away: every read of it answers EIO, the failing-disk shim preloaded): the start takes
// the file for what it could read, none of it, and wrote its defaults over it at the quit:
// a preference changed, the account, the package state's version were lost without a
// word. The file is left whole, one box names it, and the reader starts and ends.
TEST(ProgramFaults, AnOwnFileThatFailsToReadIsKeptWholeAndTold)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    ASSERT_EQ(std::system(headless(home.home() + "/shot.png", errors).c_str()), 0) << readAll(errors);
    const std::string data = home.home() + "/data/VastoriaV13";
    // A preference of the person's, not the default one (the text size's 20 made 30).
    std::string preferences = readAll(data + "/vqprf.v13");
    const size_t value = preferences.find("\n1004\n20\n");
    ASSERT_NE(value, std::string::npos) << preferences;
    preferences.replace(value, 10, "\n1004\n30\n");
    std::ofstream(data + "/vqprf.v13", std::ios::binary) << preferences;
    const std::string kept = home.home() + "/kept";
    fs::copy(data, kept, fs::copy_options::recursive);
    for (const char* file : {"vqprf.v13", "vqnet.v13", "download.v13"}) {
        SCOPED_TRACE(file);
        fs::remove_all(data);
        fs::copy(kept, data, fs::copy_options::recursive);
        const std::string shim =
            "ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 LD_PRELOAD=" VQ_ENOSPC_SHIM
            " VQ_ENOSPC_ROOT='" +
            data + "' VQ_ENOSPC_NAME=" + file +
            " VQ_ENOSPC_CALLS=read VQ_ENOSPC_ERROR=EIO VQ_ENOSPC_AT=1 VQ_ENOSPC_FULL=1 ";
        const int status = std::system(headless(home.home() + "/shot.png", errors, shim).c_str());
        const std::string told = readAll(errors);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
        EXPECT_EQ(WEXITSTATUS(status), 0) << told;
        EXPECT_EQ(readAll(data + "/" + file), readAll(kept + "/" + file)) << told;
        size_t boxes = 0;
        for (size_t at = told.find("message box"); at != std::string::npos;
             at = told.find("message box", at + 1))
            ++boxes;
        EXPECT_EQ(boxes, 1u) << told;
        EXPECT_NE(told.find(data + "/" + file), std::string::npos) << told;
        EXPECT_NE(told.find(" au d\xC3\xA9marrage"), std::string::npos) << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
    }
}

// The description the start writes from its template failing to read back (a disk that
// fails: its reads answer EIO): the start said the template was damaged, a sound file a
// reinstall does not mend. The start is refused, naming the file that could not be read.
TEST(ProgramFaults, ADescriptionThatFailsToReadIsNamed)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    const std::string data = home.home() + "/data/VastoriaV13";
    const std::string shim =
        "ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0:detect_leaks=0 LD_PRELOAD=" VQ_ENOSPC_SHIM
        " VQ_ENOSPC_ROOT='" +
        data +
        "' VQ_ENOSPC_NAME=vq.sgm VQ_ENOSPC_CALLS=read VQ_ENOSPC_ERROR=EIO VQ_ENOSPC_AT=1 "
        "VQ_ENOSPC_FULL=1 ";
    const int status = std::system(headless(home.home() + "/shot.png", errors, shim).c_str());
    const std::string told = readAll(errors);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
    EXPECT_NE(WEXITSTATUS(status), 0) << told;
    EXPECT_NE(told.find(data + "/vq.sgm"), std::string::npos) << told;
    EXPECT_NE(told.find("n'a pas pu \xC3\xAAtre lu"), std::string::npos) << told;
    EXPECT_EQ(told.find("vq.gen"), std::string::npos) << told;
    EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
    EXPECT_EQ(boxesIn(told), 1u) << told;
    EXPECT_FALSE(fs::exists(home.home() + "/shot.png")) << "the refused reader showed its frame";
}

// The installation's own files beside the program gone or damaged (a broken install): the
// styles and the description's template, each missing, emptied, a folder in their place or
// one the person may not read. The styles' reading told an internal error, escaped every
// handler as an unknown exception, or let the start go on with no sheet until a pane
// stopped it; a template that cannot be read was told twice. One box now: the styles named,
// the start going on with the styles the data folder holds; the template's start refused.
TEST(ProgramFaults, AnInstalledFileThatCannotBeReadIsToldOnceAtTheStart)
{
    const std::string asPerson =
        geteuid() == 0 ? "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search " : "";
    const struct
    {
        const char* file;
        const char* damage;
        bool starts;
    } cases[] = {
        {"vqstyles.xml", "missing", true}, {"vqstyles.xml", "empty", true},
        {"vqstyles.xml", "folder", true},  {"vqstyles.xml", "unreadable", true},
        {"vq.gen", "folder", false},       {"vq.gen", "unreadable", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.damage);
        vqtest::IsolatedHome home;
        vqtest::TempDir outside;
        const std::string prog = outside.file("prog");
        const std::string make = "bash -c '. \"" VQ_SOURCE_DIR
                                 "/scripts/network-install.sh\" && program_folder \"" VQ_BUILD_DIR "\" \"" +
                                 prog + "\" >/dev/null'";
        ASSERT_EQ(std::system(make.c_str()), 0);
        vqtest::linkOrCopy(VQ_BUILD_DIR "/vqv13.ini", prog + "/vqv13.ini");
        const std::string file = prog + "/" + c.file;
        const std::string original = readAll(file);
        ASSERT_FALSE(original.empty());
        fs::remove(file);
        const std::string how = c.damage;
        if (how == "empty" || how == "unreadable")
            std::ofstream(file) << (how == "empty" ? "" : original);
        if (how == "unreadable")
            fs::permissions(file, fs::perms::none);
        if (how == "folder")
            fs::create_directories(file);
        const std::string errors = outside.file("errors.txt");
        const std::string shot = outside.file("shot.png");
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY VQ_DISPLAY=headless VQ_SNAPSHOT_ON_IDLE='" + shot +
            "' VQ_ATLAS_PORTS=0:0 " + asPerson + "'" + prog + "/vastoria' > /dev/null 2>'" + errors + "'";
        const int status = std::system(command.c_str());
        const std::string told = readAll(errors);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
        EXPECT_EQ(WEXITSTATUS(status) == 0, c.starts) << told;
        EXPECT_EQ(fs::exists(shot), c.starts) << told;
        EXPECT_EQ(boxesIn(told), 1u) << told;
        if (c.starts)
            EXPECT_NE(told.find(prog + "/" + c.file), std::string::npos) << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
        EXPECT_EQ(told.find("exception"), std::string::npos) << told;
    }
}

// The program moved into a folder whose name Windows names cannot hold (a double quote, a
// letter outside the system's character set), or whose path leaves no room for the names
// of the files it holds: the start said twice that its configuration could not be found,
// named a file as missing or told an internal error. It says once why it cannot start, and
// ends with a failure status; a letter the system has (an accent) is no fault.
TEST(ProgramFaults, AnOddProgramFolderIsToldOnceAtTheStart)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    struct Case
    {
        std::string folder; // under the home, or a length of its Windows path
        size_t length;
        const char* told; // "" where the folder is fit
    };
    const char* kName = "un caract\xC3\xA8re qu'un nom de fichier ne peut pas porter";
    const char* kLong = "est trop long";
    const Case cases[] = {
        {"with\"quote", 0, kName}, {"\xCE\xA9mega", 0, kName}, {"a<b", 0, kName}, {"caf\xC3\xA9", 0, ""},
        {"", 230, kLong},          {"", 235, kLong},           {"", 252, kLong},  {"", 270, kLong},
    };
    for (const Case& c : cases) {
        std::string folder = home.home() + "/p";
        if (c.length == 0) {
            folder += "/" + c.folder;
        } else {
            // "Z:" + the folder, in parts of at most 100 characters.
            while (folder.size() + 2 < c.length)
                folder += "/" + std::string(std::min<size_t>(99, c.length - 2 - folder.size() - 1), 'x');
            ASSERT_EQ(folder.size() + 2, c.length);
        }
        SCOPED_TRACE(folder);
        fs::remove_all(home.home() + "/p");
        fs::create_directories(folder);
        // The program alone: the folder is judged before any of its files is read.
        vqtest::linkOrCopy(VQ_BUILD_DIR "/vastoria", folder + "/vastoria");
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY VQ_DISPLAY=headless VQ_SNAPSHOT_ON_IDLE='" + home.home() +
            "/shot.png' VQ_ATLAS_PORTS=0:0 ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 '" + folder +
            "/vastoria' > /dev/null 2>'" + errors + "'";
        const int status = std::system(command.c_str());
        const std::string told = readAll(errors);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
        if (!*c.told) {
            EXPECT_EQ(told.find(kName), std::string::npos) << told;
            EXPECT_EQ(told.find(kLong), std::string::npos) << told;
            continue;
        }
        EXPECT_NE(WEXITSTATUS(status), 0) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
        EXPECT_EQ(told.find("Impossible de trouver"), std::string::npos) << told;
        EXPECT_EQ(told.find("absent ou endommag"), std::string::npos) << told;
        EXPECT_EQ(boxesIn(told), 1u) << told;
    }
}

// A home folder whose path is long (a deep tree of folders): the paths the reader gives its
// files there go past what the file layer takes. The start said that its configuration
// could not be found, twice, or told an internal error; it says that the folder's path is
// too long, once, and ends with a failure status. A folder that leaves room starts.
TEST(ProgramFaults, AHomeWhosePathIsTooLongIsToldSo)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    struct Case
    {
        size_t folder; // the Windows path's length of the reader's files' folder
        bool starts;
    };
    for (const Case& c : {Case{233, true}, Case{234, false}, Case{269, false}}) {
        SCOPED_TRACE(c.folder);
        // "Z:" + the home + "\data\VastoriaV13".
        const std::string base = home.home() + "/deep";
        // Folders of at most 100 characters each, up to the length.
        std::string folder = base;
        while (folder.size() < c.folder - 2 - 17)
            folder += "/" + std::string(std::min<size_t>(99, c.folder - 2 - 17 - folder.size() - 1), 'x');
        ASSERT_EQ(folder.size() + 2 + 17, c.folder);
        fs::remove_all(base);
        fs::create_directories(folder);
        const std::string env = "HOME='" + folder + "' XDG_DATA_HOME='" + folder +
                                "/data' XDG_CONFIG_HOME='" + folder + "/config' XDG_STATE_HOME='" + folder +
                                "/state' XDG_CACHE_HOME='" + folder +
                                "/cache' ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 ";
        const int status = std::system(headless(home.home() + "/shot.png", errors, env).c_str());
        const std::string told = readAll(errors);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
        EXPECT_EQ(WEXITSTATUS(status) == 0, c.starts) << told;
        EXPECT_EQ(told.find("trop long") != std::string::npos, !c.starts) << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
        EXPECT_EQ(told.find("Impossible de trouver"), std::string::npos) << told;
        size_t boxes = 0;
        for (size_t at = told.find("message box"); at != std::string::npos;
             at = told.find("message box", at + 1))
            ++boxes;
        EXPECT_EQ(boxes, c.starts ? 0u : 1u) << told;
    }
}

// A configuration home where the reader's folder cannot be made (read-only; here a plain
// file in its place, which holds for every user): the start is refused naming that folder,
// not with a box that names no folder at all.
TEST(ProgramFaults, AConfigurationFolderThatCannotBeMadeIsNamed)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    const std::string blocked = home.home() + "/blocked";
    std::ofstream(blocked) << "not a folder\n";
    const std::string env = "XDG_CONFIG_HOME='" + blocked + "' ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=0 ";
    const int status = std::system(headless(home.home() + "/shot.png", errors, env).c_str());
    const std::string told = readAll(errors);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
    EXPECT_NE(WEXITSTATUS(status), 0) << told;
    EXPECT_NE(
        told.find("\xC2\xAB " + blocked + "/vastoria \xC2\xBB ne peut pas \xC3\xAAtre cr\xC3\xA9\xC3\xA9"),
        std::string::npos)
        << told;
    EXPECT_EQ(boxesIn(told), 1u) << told;
    EXPECT_FALSE(fs::exists(home.home() + "/shot.png")) << "the refused reader showed its frame";
}

// A reader that another session started on the same profile (its own runtime folder, so
// that the window check cannot see it) holds the profile: a second one, even given a
// state folder of its own, says so and ends before it opens any of the reader's files.
TEST(ProgramFaults, ASecondReaderOnTheProfileSaysTheFirstRunsElsewhere)
{
    vqtest::IsolatedHome home;
    const std::string lock = home.dataHome() + "/vastoria.lock";
    // The first reader: it runs until it is ended.
    const pid_t first = maintest::spawnProgram(
        {}, {"DISPLAY=", "VQ_"},
        {"VQ_DISPLAY=headless", "VQ_ATLAS_PORTS=0:0", "VQ_RUNTIME_DIR=" + home.home() + "/run-first"});
    ASSERT_NE(first, 0);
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
    const auto asked = std::chrono::steady_clock::now();
    const int status =
        std::system(("VQ_RUNTIME_DIR='" + home.home() + "/run-second' XDG_STATE_HOME='" + home.home() +
                     "/state-second' " + headless(home.home() + "/shot.png", errors))
                        .c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // The first reader is not of this session: nothing to wait for, were it still starting.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(60));
    const std::string told = readAll(errors);
    EXPECT_NE(told.find("d\xC3\xA9j\xC3\xA0 ouvert sur ce profil"), std::string::npos) << told;
    EXPECT_NE(told.find(std::to_string(first)), std::string::npos) << told;
    EXPECT_FALSE(fs::exists(home.home() + "/shot.png")) << "the second reader showed its frame";
    EXPECT_TRUE(fs::exists(home.home() + "/data/VastoriaV13/vq.sgm"))
        << "the first reader's description went";
    struct stat logNow = {};
    ASSERT_EQ(stat(log.c_str(), &logNow), 0) << "the first reader's log was removed";
    EXPECT_EQ(logNow.st_ino, logFile.st_ino) << "the first reader's log was replaced";
    const std::string logAfter = readAll(log);
    EXPECT_EQ(logAfter.rfind(logBefore, 0), 0u) << "the first reader's log was rewritten:\n" << logAfter;
    EXPECT_EQ(logAfter.find("callAppMain"), logBefore.find("callAppMain"))
        << "the second reader wrote its start into the first one's log:\n"
        << logAfter;
}

// A lock file that is a link, dangling or not, is no lock: the reader says so and ends
// before it shows its frame, and writes nothing through the link.
TEST(ProgramFaults, AReaderWhoseLockIsALinkSaysSoAndDoesNotStart)
{
    vqtest::IsolatedHome home;
    fs::create_directories(home.dataHome());
    const std::string target = home.home() + "/elsewhere";
    fs::create_symlink(target, home.dataHome() + "/vastoria.lock");
    const std::string errors = home.home() + "/errors.txt";
    const int status = std::system(headless(home.home() + "/shot.png", errors).c_str());
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string told = readAll(errors);
    EXPECT_NE(told.find("n'est pas un fichier ordinaire"), std::string::npos) << told;
    EXPECT_FALSE(fs::exists(home.home() + "/shot.png")) << "the reader showed its frame";
    EXPECT_FALSE(fs::exists(target)) << "the lock was made through the link";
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

// The reader's folder made read-only after a first start (a profile copied from a read-only
// medium, a locked home): the next start cannot write its description of the installation
// there, and says that the folder cannot be written, where it said that its configuration
// file could not be found. Root writes whatever the modes: the reader runs without that
// right, as a person's does.
TEST(ProgramFaults, AStartInAReadOnlyFolderSaysTheFolderCannotBeWritten)
{
    vqtest::IsolatedHome home;
    const std::string errors = home.home() + "/errors.txt";
    const std::string shot = home.home() + "/shot.png";
    const std::string asPerson =
        geteuid() == 0 ? "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search " : "";
    int status = std::system(headless(shot, errors).c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readAll(errors);
    const std::string data = home.home() + "/data/VastoriaV13";
    const std::string folders = readAll(data + "/vqdos.v13");
    ASSERT_FALSE(folders.empty());
    fs::remove(shot);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    // setpriv runs the program itself: the reader is started as the command line's last word.
    std::string command = headless(shot, errors);
    command.insert(command.find("'" VQ_BUILD_DIR "/vastoria'"), asPerson);
    status = std::system(command.c_str());
    fs::permissions(data, fs::perms::owner_all);
    const std::string told = readAll(errors);
    ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
    EXPECT_NE(WEXITSTATUS(status), 0) << told;
    EXPECT_NE(told.find("n'est pas accessible en \xC3\xA9"
                        "criture"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("Impossible de trouver"), std::string::npos) << told;
    EXPECT_FALSE(fs::exists(shot)) << "the refused reader showed its frame";
    EXPECT_EQ(readAll(data + "/vqdos.v13"), folders);
}

// A home folder that cannot be written from the first start (a locked account, a home
// mounted read-only), or only its state folder: the folder of the reader's files, or its
// private work folder, where its log, texts and results go, cannot be made. One box names
// that folder and the start fails, where the first box told an error of the reader's own
// kept in a log that could not exist, or a trace line and a data folder without a name
// were shown.
TEST(ProgramFaults, AHomeThatCannotBeWrittenFromTheStartIsToldOnceNamingTheFolder)
{
    const std::string asPerson =
        geteuid() == 0 ? "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search " : "";
    const struct
    {
        const char* locked; // below the home: "" for the home itself
        const char* folder; // the folder told, below the home
        const char* why;
    } cases[] = {
        {"", "/data/VastoriaV13",
         " \xC2\xBB n'est pas accessible en \xC3\xA9"
         "criture"},
        {"/state", "/state/vastoria", " \xC2\xBB ne peut pas \xC3\xAAtre cr\xC3\xA9\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        vqtest::IsolatedHome home;
        vqtest::TempDir outside;
        const std::string errors = outside.file("errors.txt");
        const std::string shot = outside.file("shot.png");
        const std::string locked = home.home() + c.locked;
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        std::string command = headless(shot, errors);
        command.insert(command.find("'" VQ_BUILD_DIR "/vastoria'"), asPerson);
        const int status = std::system(command.c_str());
        fs::permissions(locked, fs::perms::owner_all);
        const std::string told = readAll(errors);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
        EXPECT_NE(WEXITSTATUS(status), 0) << told;
        size_t boxes = 0;
        for (size_t at = told.find("message box"); at != std::string::npos;
             at = told.find("message box", at + 1))
            ++boxes;
        EXPECT_EQ(boxes, 1u) << told;
        EXPECT_NE(told.find("\xC2\xAB " + home.home() + c.folder + c.why), std::string::npos) << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
        EXPECT_EQ(told.find("Impossible"), std::string::npos) << told;
        EXPECT_FALSE(fs::exists(shot)) << "the refused reader showed its frame";
        EXPECT_TRUE(vqtest::namesIn(locked).empty()) << "the refused start made a folder";
        EXPECT_FALSE(fs::exists(home.home() + "/data/VastoriaV13/vq.sgm"))
            << "the refused start left its description";
    }
}

// A network installation whose share the workstation's user may read but not write (the
// program's folder and the shared work folder as most networks give them): the reader
// starts, its description of the installation written in the user's own folder, where it
// refused to start, the program's folder not accessible for writing; the share is left as
// it was. Two users of the share start at once, each with folders of their own.
TEST(ProgramFaults, ANetworkReaderStartsFromAShareItCannotWrite)
{
    vqtest::TempDir share;
    const std::string install = "bash -c '. \"" VQ_SOURCE_DIR
                                "/scripts/network-install.sh\" && network_install \"" VQ_BUILD_DIR "\" \"" +
                                share.path() + "\" >/dev/null'";
    ASSERT_EQ(std::system(install.c_str()), 0);
    const std::string prog = share.path() + "/vastoria/prog";
    const auto shareNames = [&] {
        return vqtest::namesIn(prog).size() + vqtest::namesIn(share.path() + "/travaux").size();
    };
    const size_t before = shareNames();
    for (const std::string& folder :
         {prog, share.path() + "/travaux", share.path() + "/vastoria", share.path()})
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string asPerson =
        geteuid() == 0 ? "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search " : "";
    vqtest::TempDir users;
    struct User
    {
        std::string home;
        pid_t pid = -1;
    };
    User two[2];
    for (int n = 0; n < 2; ++n) {
        User& user = two[n];
        user.home = users.file(n == 0 ? "claire" : "paul");
        fs::create_directories(user.home);
        const std::string command =
            "cd '" + prog + "' && exec env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + user.home +
            "' XDG_CONFIG_HOME='" + user.home + "/config' XDG_DATA_HOME='" + user.home +
            "/data' XDG_STATE_HOME='" + user.home + "/state' XDG_CACHE_HOME='" + user.home +
            "/cache' VQ_RUNTIME_DIR='" + user.home +
            "/run' VQ_DISPLAY=headless VQ_ATLAS_PORTS=0:0 VQ_SNAPSHOT_ON_IDLE='" + user.home + "/shot.png' " +
            asPerson + "./vastoria > /dev/null 2>'" + user.home + "/errors.txt'";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        ASSERT_EQ(posix_spawn(&user.pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    }
    for (User& user : two) {
        SCOPED_TRACE(user.home);
        int status = 0;
        ASSERT_EQ(waitpid(user.pid, &status, 0), user.pid);
        const std::string told = readAll(user.home + "/errors.txt");
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
        EXPECT_EQ(WEXITSTATUS(status), 0) << told;
        EXPECT_EQ(told.find("message box"), std::string::npos) << told;
        EXPECT_TRUE(fs::exists(user.home + "/shot.png")) << "the reader never showed its frame\n" << told;
        EXPECT_NE(readAll(user.home + "/data/VastoriaV13/vq.sgm").find("<path id=\"HDROOT\""),
                  std::string::npos);
    }
    for (const std::string& folder :
         {prog, share.path() + "/travaux", share.path() + "/vastoria", share.path()})
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(shareNames(), before) << "the share was written";
}

// A file of the base that the start cannot do without (a key index missing or a folder in
// its place, the highlight filter cut short, a description it may not read): the box names that file and the
// reader ends with a failure status, where the index's box offered a retry that left a frame with no tool bar
// and no page, idle for good, and the filter's named its data set. A file it can do without
// (the day's event's texts) is named and the start goes on.
TEST(ProgramFaults, AFileTheStartCannotReadIsNamedAndEndsTheStartOnlyWhereItIsNeeded)
{
    vqtest::IsolatedHome home;
    const std::string prog = home.home() + "/prog";
    const std::string samples = home.home() + "/samples";
    // A program folder beside the build's whose install keys name a copy of its sample, made
    // of links to the build's files where the home lies on their file system: a damaged one
    // is a file of its own.
    const std::string make = "bash -c '. \"" VQ_SOURCE_DIR
                             "/scripts/network-install.sh\" && program_folder \"" VQ_BUILD_DIR "\" \"" +
                             prog + "\" >/dev/null && { cp -rl \"" VQ_BUILD_DIR "/samples\" \"" + samples +
                             "\" 2>/dev/null || { rm -rf \"" + samples +
                             "\" && cp -r \"" VQ_BUILD_DIR "/samples\" \"" + samples + "\"; }; }'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    std::string keys = readAll(VQ_BUILD_DIR "/vqv13.ini");
    const size_t key = keys.find("HdDataPath=");
    ASSERT_NE(key, std::string::npos) << keys;
    keys.replace(key, keys.find('\r', key) - key, "HdDataPath=" + vqtest::windowsPath(samples));
    std::ofstream(prog + "/vqv13.ini", std::ios::binary) << keys;
    // Some starts end before the browser engine is up, others after it: what the engine
    // registered (its factories and observers) is given back either way.
    const struct
    {
        const char* file;
        const char* how;
        bool ends; // else the start goes on without the file, having named it
    } cases[] = {{"index/classif.abp", "missing", true},
                 {"index/classif.abp", "folder", true},
                 {"res/surligne.rck", "cut", true},
                 // The day's event of the home screen: its box once told an error of the
                 // reader's own and ended the start; the home screen goes on without the event's
                 // text.
                 {"data/ephemeride_base.fmt", "unreadable", false},
                 {"data/ephemeride_base.fmt", "folder", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.how);
        const std::string damaged = samples + "/" + c.file;
        const std::string original = readAll(VQ_BUILD_DIR "/samples/" + std::string(c.file));
        ASSERT_FALSE(original.empty());
        fs::remove_all(damaged);
        if (std::string(c.how) == "folder")
            fs::create_directory(damaged);
        else if (std::string(c.how) == "cut")
            std::ofstream(damaged, std::ios::binary) << original.substr(0, original.size() / 2);
        else if (std::string(c.how) == "unreadable") {
            std::ofstream(damaged, std::ios::binary) << original;
            fs::permissions(damaged, fs::perms::none);
        }
        const std::string errors = home.home() + "/errors.txt";
        const std::string shot = home.home() + "/shot.png";
        fs::remove(shot);
        // What the refused start held is given back (the leak checker, in a sanitized build).
        std::string command = headless(shot, errors, "ASAN_OPTIONS=$ASAN_OPTIONS:detect_leaks=1 ");
        command.replace(command.find(VQ_BUILD_DIR "/vastoria"), std::strlen(VQ_BUILD_DIR "/vastoria"),
                        prog + "/vastoria");
        // Root reads whatever the modes: the reader runs without that right, as a person's does.
        if (std::string(c.how) == "unreadable" && geteuid() == 0)
            command.insert(command.find("'" + prog + "/vastoria'"),
                           "setpriv --inh-caps=-all --bounding-set=-dac_override,-dac_read_search ");
        const int status = std::system(command.c_str());
        const std::string told = readAll(errors);
        ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << told;
        EXPECT_NE(told.find(fs::path(c.file).filename().string()), std::string::npos) << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
        EXPECT_EQ(told.find("LeakSanitizer"), std::string::npos) << told;
        if (c.ends) {
            EXPECT_NE(WEXITSTATUS(status), 0) << told;
            EXPECT_FALSE(fs::exists(shot)) << "the reader went idle on its frame";
            EXPECT_FALSE(fs::exists(home.home() + "/data/VastoriaV13/vq.sgm"))
                << "the refused start left its description";
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << told;
            EXPECT_TRUE(fs::exists(shot)) << "the start ended without its frame";
        }
        // The next case on a whole sample.
        fs::remove_all(damaged);
        vqtest::linkOrCopy(VQ_BUILD_DIR "/samples/" + std::string(c.file), damaged);
    }
}

} // namespace
