// Writes the sources of a large generated encyclopedia in the sample's formats (article
// list, article texts; description, styles and resources copied from the sample), which
// the sample-base builder turns into a base:
//   vqcorpus <sample folder> <out folder> [articles=50000] [seed=1]
// French words come from Debian's wfrench list.
#include "tools/samplebase/samplebase.h"
#include "tools/vqindex/corpusindex.h"

#include "platform/kernel/cp1252.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& why)
{
    std::fprintf(stderr, "vqcorpus: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 5)
        return fail("usage: vqcorpus <sample folder> <out folder> [articles] [seed]");
    const fs::path sample = argv[1], out = argv[2];
    const long count = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 50000;
    const long seed = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 1;
    if (count < 1 || count > 2000000)
        return fail("the number of articles must be 1 to 2000000");
    std::ifstream list("/usr/share/dict/french", std::ios::binary);
    if (!list)
        return fail("no /usr/share/dict/french (Debian's wfrench)");
    std::string words = VqUtf8ToCp1252(std::string(std::istreambuf_iterator<char>(list), {}));

    std::string error = samplebase::writeCorpusSources(
        sample.string(), out.string(), vqindex::articleCorpus(words, int(count), uint32_t(seed)));
    if (!error.empty())
        return fail(error);
    std::printf("vqcorpus: %ld articles in %s\n", count, out.string().c_str());
    return 0;
}
