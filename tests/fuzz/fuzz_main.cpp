// One program holds every harness: linked apart, each carried its own copy of the whole
// reader, and together they outgrew a small build machine's disk. The harness to run is
// named by the link the program is started through (fuzz_<name>) or by VQ_FUZZ_HARNESS.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define VQ_HARNESS(name) extern "C" int vqFuzz_##name(const uint8_t* data, size_t size);
#include "fuzz_harnesses.inc"
#undef VQ_HARNESS

namespace {

struct Harness
{
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

#define VQ_HARNESS(name) {#name, vqFuzz_##name},
const Harness kHarnesses[] = {
#include "fuzz_harnesses.inc"
};
#undef VQ_HARNESS

int (*gRun)(const uint8_t*, size_t) = nullptr;

std::string harnessName(const char* program)
{
    if (const char* chosen = std::getenv("VQ_FUZZ_HARNESS"); chosen && *chosen)
        return chosen;
    const char* base = std::strrchr(program, '/');
    base = base ? base + 1 : program;
    constexpr const char kPrefix[] = "fuzz_";
    if (std::strncmp(base, kPrefix, sizeof kPrefix - 1) == 0)
        return base + sizeof kPrefix - 1;
    return {};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const std::string name = *argc > 0 ? harnessName((*argv)[0]) : std::string();
    for (const Harness& harness : kHarnesses) {
        if (name == harness.name) {
            gRun = harness.run;
            // The empty input once here, before any input is timed: the harnesses that start
            // a whole reader do it then, which on a loaded machine outlasts an input's timeout.
            const uint8_t none = 0;
            gRun(&none, 0);
            return 0;
        }
    }
    std::fprintf(stderr,
                 "no fuzz harness named \"%s\"; start the program as fuzz_<name> or set VQ_FUZZ_HARNESS\n",
                 name.c_str());
    std::exit(2);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return gRun(data, size);
}
