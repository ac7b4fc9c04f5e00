// Programs the benchmarks start as children (the reader, the corpus generator, the
// sample-base builder), and the generated base of many articles that several of them read.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace vqbench {

namespace fs = std::filesystem;

struct ChildRun
{
    bool ok = false;
    double cpuMs = 0;      // the whole process
    double peakMb = 0;     // the whole process
    double startCpuMs = 0; // up to the first painted frame
};

// A reader's start that takes longer than this is stuck: it is stopped and the run fails.
inline constexpr int kStartLimitSeconds = 60;

// Waits for the child, at most limitSeconds when that is not 0 (then the child is killed);
// true when it ended by itself.
inline bool waitChild(pid_t pid, int limitSeconds, int* status, struct rusage* usage)
{
    if (limitSeconds > 0) {
        sigset_t child;
        sigemptyset(&child);
        sigaddset(&child, SIGCHLD);
        timespec left{limitSeconds, 0};
        for (;;) {
            const pid_t done = wait4(pid, status, WNOHANG, usage);
            if (done == pid)
                return true;
            if (done < 0)
                return false;
            timespec before{};
            clock_gettime(CLOCK_MONOTONIC, &before);
            if (sigtimedwait(&child, nullptr, &left) < 0 && errno == EAGAIN)
                break;
            timespec after{};
            clock_gettime(CLOCK_MONOTONIC, &after);
            const long spent =
                (after.tv_sec - before.tv_sec) * 1000000000L + (after.tv_nsec - before.tv_nsec);
            const long rest = left.tv_sec * 1000000000L + left.tv_nsec - spent;
            if (rest <= 0)
                break;
            left = timespec{rest / 1000000000L, rest % 1000000000L};
        }
        kill(pid, SIGKILL);
        wait4(pid, status, 0, usage);
        return false;
    }
    return wait4(pid, status, 0, usage) == pid;
}

// Runs the program with its arguments and the environment given (nothing inherited); the
// child's resource use when it ended with status 0 within the limit (seconds, 0 for none).
// Its standard error goes to errorPath when one is given.
inline ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         int limitSeconds = 0, const std::string& errorPath = "")
{
    std::vector<char*> args, vars;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& v : env)
        vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    // SIGCHLD is blocked while the child runs, so that the wait for it can be bounded.
    sigset_t child, previous;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child, &previous);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.empty() ? "/dev/null" : errorPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child starts with the signal mask the bench had.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &previous);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), vars.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ChildRun run;
    int status = 0;
    struct rusage usage = {};
    const bool ended = spawned == 0 && waitChild(pid, limitSeconds, &status, &usage);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (!ended)
        return run;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.peakMb = usage.ru_maxrss / 1024.0;
    return run;
}

// The CPU time the reader reports on standard error when it is first idle.
inline std::string parentEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The generated base, built once (its sources by the corpus generator, then the base by
// the sample-base builder) and kept in the work folder for later runs.
inline std::filesystem::path corpusBase(long articles)
{
    const fs::path folder = fs::path(VQ_BENCH_WORK) / ("corpus-" + std::to_string(articles));
    const fs::path base = folder / "base";
    // The dictionary's library is the build's, as the sample's is; the page templates, the
    // movies and the media pages the build adds to the sample are the sample's (the reader
    // needs the templates to start).
    const auto withSampleExtras = [&base] {
        const fs::path sample(VQ_SAMPLE_BASE);
        std::error_code failed;
        fs::create_directories(base / "dico", failed);
        fs::copy_file(sample / "dico" / "lexical.so", base / "dico" / "lexical.so",
                      fs::copy_options::overwrite_existing, failed);
        for (const char* extra : {"res", "flash", "data/ACCUEIL", "data/PXR", "data/VIDEOS"}) {
            if (failed)
                break;
            if (fs::exists(sample / extra))
                fs::copy(sample / extra, base / extra,
                         fs::copy_options::recursive | fs::copy_options::skip_existing, failed);
        }
        return failed ? fs::path() : base;
    };
    // A base made by an older build of the generator or the builder is made again: it may
    // lack what today's reader reads, or no longer be what they would make.
    std::error_code stale;
    const auto made = fs::last_write_time(base / "vq.gen", stale);
    bool current = !stale;
    for (const char* program : {VQ_CORPUS_PROGRAM, VQ_SAMPLEBASE_PROGRAM})
        current = current && fs::last_write_time(program, stale) <= made && !stale;
    if (current)
        return withSampleExtras();
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    const std::vector<std::string> env = {"PATH=" + parentEnv("PATH"), "LANG=C.UTF-8"};
    if (!runChild(
             {VQ_CORPUS_PROGRAM, VQ_SAMPLE_SOURCES, (folder / "sources").string(), std::to_string(articles)},
             env)
             .ok ||
        !runChild({VQ_SAMPLEBASE_PROGRAM, (folder / "sources").string(), base.string()}, env).ok) {
        fs::remove_all(folder, error);
        return fs::path();
    }
    return withSampleExtras();
}

inline long corpusArticles()
{
    const char* asked = std::getenv("VQ_CORPUS_ARTICLES");
    const long n = asked ? std::strtol(asked, nullptr, 10) : 50000;
    return n > 0 ? n : 50000;
}

// The generated base's words by the number of articles holding them, most first, among
// words of five letters or more (the short ones are mostly stop words), read from the
// base's article sources one at a time; each with its count of articles.
inline std::vector<std::pair<int32_t, std::string>> wordsByArticles(const std::filesystem::path& base)
{
    std::map<std::string, int32_t> counts;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(base.parent_path() / "sources" / "articles", error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::set<std::string> seen;
        std::string word;
        for (char c : text + " ") {
            if (std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0xC0) {
                word += c;
                continue;
            }
            if (word.size() >= 5)
                seen.insert(word);
            word.clear();
        }
        for (const std::string& w : seen)
            ++counts[w];
    }
    std::vector<std::pair<int32_t, std::string>> ranked;
    for (const auto& [w, n] : counts)
        ranked.push_back({n, w});
    std::sort(ranked.rbegin(), ranked.rend());
    return ranked;
}

inline std::vector<std::string> frequentWords(const std::filesystem::path& base)
{
    std::vector<std::string> out;
    for (const auto& [n, w] : wordsByArticles(base))
        out.push_back(w);
    return out;
}

} // namespace vqbench
