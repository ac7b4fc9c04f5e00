// The base library's hot paths against the standard library's: string copies (a shared
// record against a deep copy), appending (exact growth against geometric growth), and the
// long-keyed map against std::map.
#include "base/bstring.h"
#include "base/clongdic.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

const char kText[] = "Vastoria, encyclopédie : un article d'une longueur ordinaire pour mesurer";

void BM_AStringCopy(benchmark::State& state)
{
    AString s(kText);
    for (auto _ : state) {
        AString copy(s);
        benchmark::DoNotOptimize(copy.fRecord);
    }
}
BENCHMARK(BM_AStringCopy);

void BM_StdStringCopy(benchmark::State& state)
{
    std::string s(kText);
    for (auto _ : state) {
        std::string copy(s);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StdStringCopy);

void BM_AStringAppendChar(benchmark::State& state)
{
    for (auto _ : state) {
        AString s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s.append("x", 1);
        benchmark::DoNotOptimize(s.fRecord);
    }
}
BENCHMARK(BM_AStringAppendChar)->Arg(64)->Arg(1024);

void BM_StdStringAppendChar(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s.append("x", 1);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_StdStringAppendChar)->Arg(64)->Arg(1024);

void BM_ALongMapInsertFind(benchmark::State& state)
{
    for (auto _ : state) {
        ALongMap map;
        for (int32_t i = 0; i < state.range(0); ++i)
            map[(i * 7919) % 100003] = reinterpret_cast<void*>(static_cast<intptr_t>(i));
        for (int32_t i = 0; i < state.range(0); ++i)
            benchmark::DoNotOptimize(map.seek((i * 7919) % 100003));
    }
}
BENCHMARK(BM_ALongMapInsertFind)->Arg(1000);

void BM_StdMapInsertFind(benchmark::State& state)
{
    for (auto _ : state) {
        std::map<int32_t, void*> map;
        for (int32_t i = 0; i < state.range(0); ++i)
            map[(i * 7919) % 100003] = reinterpret_cast<void*>(static_cast<intptr_t>(i));
        for (int32_t i = 0; i < state.range(0); ++i)
            benchmark::DoNotOptimize(map.find((i * 7919) % 100003));
    }
}
BENCHMARK(BM_StdMapInsertFind)->Arg(1000);

} // namespace
