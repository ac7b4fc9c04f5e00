// The program heap under fragmentation: small blocks pinned between blocks kept in use
// leave a long free list of holes that most later requests do not fit, the case where a
// first-fit walk from the rover passes every hole. The same requests run, in each
// iteration, on a heap that searches through its index, on one that only walks its free
// list, and on the C allocator; walk_vs_indexed and malloc_vs_indexed are their times over
// the indexed heap's (processor time of this thread).
#include "base/core/bfixed.h"
#include "bench/bench_timing.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>
#include <vector>

namespace {

struct Op
{
    uint32_t bytes; // 0: release the slot
    uint32_t slot;
};

// Holes first: pairs of small blocks, the first of each pair released. Then a mixed run:
// requests larger than the holes, small ones that fit them, and releases.
std::vector<Op> fragmentingRun(uint32_t holes, uint32_t steps)
{
    std::mt19937 rng(44);
    std::vector<Op> ops;
    std::vector<uint32_t> live;
    uint32_t slots = 0;
    for (uint32_t i = 0; i < holes; ++i) {
        ops.push_back({16 + static_cast<uint32_t>(rng() % 48), slots});
        ops.push_back({16 + static_cast<uint32_t>(rng() % 48), slots + 1});
        ops.push_back({0, slots});
        live.push_back(slots + 1);
        slots += 2;
    }
    for (uint32_t i = 0; i < steps; ++i) {
        uint32_t r = rng() % 10;
        if (r < 5 || live.empty()) {
            uint32_t bytes = r < 4 ? 100 + rng() % 400 : 8 + rng() % 40;
            ops.push_back({bytes, slots});
            live.push_back(slots++);
        } else {
            size_t k = rng() % live.size();
            ops.push_back({0, live[k]});
            live[k] = live.back();
            live.pop_back();
        }
    }
    for (uint32_t slot : live)
        ops.push_back({0, slot});
    return ops;
}

// Chunks given back are kept for the next run, so that the runs measure the search, not
// the kernel's first touch of fresh pages.
std::vector<std::pair<size_t, void*>> gChunksKept;
constexpr size_t kPrefix = 16;

void* sysAlloc(size_t bytes)
{
    for (auto it = gChunksKept.rbegin(); it != gChunksKept.rend(); ++it)
        if (it->first == bytes) {
            void* chunk = it->second;
            gChunksKept.erase(std::next(it).base());
            return chunk;
        }
    // The size goes in front, in a prefix that keeps the chunk on a 16-byte boundary.
    auto* start = static_cast<char*>(std::malloc(kPrefix + bytes));
    if (!start)
        return nullptr;
    *reinterpret_cast<size_t*>(start) = bytes;
    return start + kPrefix;
}

void sysFree(void* chunk)
{
    gChunksKept.emplace_back(*reinterpret_cast<size_t*>(static_cast<char*>(chunk) - kPrefix), chunk);
}

void dropKeptChunks()
{
    for (auto& [bytes, chunk] : gChunksKept)
        std::free(static_cast<char*>(chunk) - kPrefix);
    gChunksKept.clear();
}

// The thread's processor time: the machine is shared, so wall time says little.
template <class Allocate, class Release>
double secondsFor(const std::vector<Op>& ops, size_t slots, Allocate allocate, Release release)
{
    std::vector<void*> blocks(slots);
    const double start = vqbench::threadCpuSeconds();
    for (const Op& op : ops) {
        if (op.bytes)
            blocks[op.slot] = allocate(op.bytes);
        else
            release(blocks[op.slot]);
    }
    benchmark::DoNotOptimize(blocks.data());
    return vqbench::threadCpuSeconds() - start;
}

double heapSeconds(const std::vector<Op>& ops, size_t slots, bool walkOnly)
{
    HeapPool heap;
    heap.init(&sysAlloc, &sysFree, HeapPool::kDefaultMinChunk);
    heap.setWalkOnly(walkOnly);
    return secondsFor(
        ops, slots, [&heap](size_t n) { return heap.allocate(n); }, [&heap](void* p) { heap.release(p); });
}

void BM_HeapUnderFragmentation(benchmark::State& state)
{
    const auto holes = static_cast<uint32_t>(state.range(0));
    const std::vector<Op> ops = fragmentingRun(holes, 20000);
    size_t slots = 0;
    for (const Op& op : ops)
        slots = op.slot + 1 > slots ? op.slot + 1 : slots;
    const auto system = [&ops, slots] {
        return secondsFor(
            ops, slots, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
    };
    // Once untimed, so that no run pays for the process's first touch of its memory.
    heapSeconds(ops, slots, false);
    system();
    double indexed = 0, walk = 0, libc = 0;
    for (auto _ : state) {
        const double a = heapSeconds(ops, slots, false);
        const double b = heapSeconds(ops, slots, true);
        const double c = system();
        state.SetIterationTime(a);
        indexed += a;
        walk += b;
        libc += c;
    }
    dropKeptChunks();
    state.counters["walk_vs_indexed"] = walk / indexed;
    state.counters["malloc_vs_indexed"] = libc / indexed;
}

BENCHMARK(BM_HeapUnderFragmentation)
    ->Arg(100)
    ->Arg(2000)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
