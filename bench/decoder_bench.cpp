// Throughput of the decoders on a megabyte of French text, beside zlib's inflate on the
// same text; "vs_zlib" is each decoder's speed as a share of zlib's.
#include "base/codecs/codec.h"
#include "bench/bench_timing.h"
#include "support/corpus.h"
#include "tools/encoders/encoders.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

const std::string& text()
{
    // Built on the first call and kept for the life of the process, so all four benchmarks work on
    // the same bytes. It is empty when the word list is missing, and callers test for that before
    // packing.
    static const std::string t = vqtest::frenchCorpus(1 << 20);
    return t;
}

// zlib's inflate of the same text, packed once.
struct Inflater
{
    std::vector<Bytef> packed;
    // Holds the room available until compress2 replaces it with the length written. The vector
    // itself stays at the larger bound, so only this field gives the true packed size.
    uLongf packedSize = 0;

    explicit Inflater(const std::string& t)
    {
        packedSize = compressBound(t.size());
        packed.resize(packedSize);
        compress2(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(t.data()), t.size(),
                  Z_DEFAULT_COMPRESSION);
    }
    // Inflates into out at its present size and never grows it, so the caller must size it to the
    // whole text first.
    bool run(std::string& out) const
    {
        // uncompress takes the room here and overwrites it with the length produced, hence a new
        // local for each call.
        uLongf outSize = out.size();
        return uncompress(reinterpret_cast<Bytef*>(out.data()), &outSize, packed.data(), packedSize) == Z_OK;
    }
};

// Each iteration decodes the text and then inflates it with zlib, so that "vs_zlib" (the
// decoder's speed as a share of zlib's, medians of the same run) holds however loaded the
// machine is.
void decode(benchmark::State& state, uint8_t method, std::vector<uint8_t> (*encode)(const uint8_t*, size_t))
{
    const std::string& t = text();
    if (t.empty()) {
        state.SkipWithError("the wfrench word list is not installed");
        return;
    }
    std::vector<uint8_t> packed = encode(reinterpret_cast<const uint8_t*>(t.data()), t.size());
    Inflater zlib(t);
    std::string out(t.size(), '\0');
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        // A new context for each pass, so no state carries over from the last decode; its set-up
        // counts in the measured time.
        CodecContext c{};
        codecSetMethod(&c, method);
        int32_t count = static_cast<int32_t>(out.size());
        int32_t code = codecDecodeMemory(&c, packed.data(), static_cast<int32_t>(packed.size()), out.data(),
                                         &count, count, 0);
        // Taken before the comparison with the text, which therefore does not weigh on vs_zlib.
        ours.push_back(vqbench::secondsSince(start));
        if (code != CODEC_DONE || out != t)
            state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(out.data());
        // Keeps zlib's pass out of the library's own clock, so the bytes per second are the
        // decoder's.
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        if (!zlib.run(out))
            state.SkipWithError("inflate failed");
        theirs.push_back(vqbench::secondsSince(start));
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
    state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(t.size());
    // Time over time gives relative speed: if zlib's median is 2 ms and the decoder's 4 ms, the
    // result is 0.5, half of zlib's speed.
    state.counters["vs_zlib"] = vqbench::median(theirs) / vqbench::median(ours);
}

// Gives decode a function of exactly the type its pointer parameter takes.
std::vector<uint8_t> arith(const uint8_t* d, size_t n)
{
    return vqenc::encodeArith(d, n);
}

void BM_DecodeLzw(benchmark::State& state)
{
    // The method and the encoder must belong to the same format, since decode unpacks with one
    // what the other packed.
    decode(state, CODEC_LZW, vqenc::encodeLzw);
}

void BM_DecodeLzss(benchmark::State& state)
{
    decode(state, CODEC_LZSS, vqenc::encodeLzss);
}

void BM_DecodeArithmetic(benchmark::State& state)
{
    decode(state, CODEC_ARITH, arith);
}

void BM_ZlibInflate(benchmark::State& state)
{
    const std::string& t = text();
    if (t.empty()) {
        state.SkipWithError("the wfrench word list is not installed");
        return;
    }
    Inflater zlib(t);
    std::string out(t.size(), '\0');
    for (auto _ : state) {
        if (!zlib.run(out))
            state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.size()));
    state.counters["ratio"] = static_cast<double>(zlib.packedSize) / static_cast<double>(t.size());
}

} // namespace

BENCHMARK(BM_DecodeLzw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLzss)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeArithmetic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
