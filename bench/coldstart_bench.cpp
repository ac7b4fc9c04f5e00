// The reader's cold start on the headless display, as a new process with no reader's files
// yet: from the program's start to its first painted main frame. Once idle with that frame
// painted, the reader says what it has spent so far, then saves the screen and ends; the
// snapshot and the shut-down are not the start's, and are reported apart (total). Each
// iteration starts it on the sample encyclopedia and on a base built from generated
// articles (VQ_CORPUS_ARTICLES, 50,000 by default) and reports the CPU time and peak memory
// of both, and the large base's CPU time against the sample's measured in the same
// iteration (vs_sample): the start-up opens index files and must not read the articles, so
// the ratio stays near 1.
#include "bench/bench_children.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace vqbench;

bool readStartCost(const std::string& errorPath, double* cpuMs)
{
    FILE* f = std::fopen(errorPath.c_str(), "r");
    if (!f)
        return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
        found = std::sscanf(line, "vastoria: idle after %lf ms of CPU", cpuMs) == 1;
    std::fclose(f);
    return found;
}

// The program installed beside a base's template, install key file and style file, where
// it looks for them first.
class Installation
{
public:
    Installation(const std::string& name, const fs::path& base) : fFolder(fs::path(VQ_BENCH_WORK) / name)
    {
        std::error_code error;
        fs::remove_all(fFolder, error);
        fs::create_directories(fFolder / "program");
        fs::copy_file(VQ_READER_PROGRAM, program());
        for (const char* file : {"vq.gen", "vqv13.ini", "vqstyles.xml"})
            fs::copy_file(base / file, fFolder / "program" / file);
        // The key file names the base by its folder's name beside the program.
        const fs::path folder = fs::absolute(base).lexically_normal();
        fs::create_directory_symlink(
            folder,
            fFolder / "program" / (folder.filename().empty() ? folder.parent_path() : folder).filename());
    }
    ~Installation()
    {
        std::error_code error;
        fs::remove_all(fFolder, error);
    }

    std::string program() const { return (fFolder / "program" / "vastoria").string(); }

    // One start with a fresh home: no reader's files, no profile.
    ChildRun start() const
    {
        const fs::path home = fFolder / "home";
        std::error_code error;
        fs::remove_all(home, error);
        fs::create_directories(home);
        const std::string h = home.string();
        ChildRun run = runChild({program()},
                                {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/config",
                                 "XDG_STATE_HOME=" + h + "/state", "XDG_DATA_HOME=" + h + "/data",
                                 "XDG_CACHE_HOME=" + h + "/cache", "VQ_RUNTIME_DIR=" + h + "/run",
                                 "VQ_DISPLAY=headless", "VQ_SNAPSHOT_ON_IDLE=" + h + "/screen.png",
                                 "PATH=" + parentEnv("PATH"), "LANG=C.UTF-8"},
                                kStartLimitSeconds, h + "/errors.txt");
        // A start that never became idle with its frame painted did not start.
        if (run.ok && !readStartCost(h + "/errors.txt", &run.startCpuMs))
            run.ok = false;
        return run;
    }

private:
    fs::path fFolder;
};

void BM_ColdStart(benchmark::State& state)
{
    const fs::path corpus = corpusBase(corpusArticles());
    if (corpus.empty()) {
        state.SkipWithError("the generated base could not be built");
        return;
    }
    const Installation sample("sample", VQ_SAMPLE_BASE);
    const Installation large("large", corpus);
    double sampleCpu = 0, largeCpu = 0, sampleTotal = 0, largeTotal = 0, samplePeak = 0, largePeak = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const ChildRun a = sample.start();
        const ChildRun b = large.start();
        if (!a.ok || !b.ok) {
            state.SkipWithError("the reader did not start and end cleanly");
            return;
        }
        state.SetIterationTime((a.startCpuMs + b.startCpuMs) / 1e3);
        sampleCpu += a.startCpuMs;
        largeCpu += b.startCpuMs;
        sampleTotal += a.cpuMs;
        largeTotal += b.cpuMs;
        samplePeak = std::max(samplePeak, a.peakMb);
        largePeak = std::max(largePeak, b.peakMb);
        ++runs;
    }
    if (runs == 0)
        return;
    state.counters["sample_cpu_ms"] = sampleCpu / runs;
    state.counters["large_cpu_ms"] = largeCpu / runs;
    state.counters["sample_total_ms"] = sampleTotal / runs;
    state.counters["large_total_ms"] = largeTotal / runs;
    state.counters["sample_peak_mb"] = samplePeak;
    state.counters["large_peak_mb"] = largePeak;
    state.counters["vs_sample"] = largeCpu / sampleCpu;
}

BENCHMARK(BM_ColdStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
