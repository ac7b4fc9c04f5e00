// The builds of the Xapian comparison, away from the reader's heap (which the reader's
// libraries put under every allocation of their process): generates the corpus and builds
// the engine's index base and Xapian's database from it, each timed; the queries of both
// run in the benchmark's process (xapian_queries.h). Prints, one a line:
//   B ours <seconds> <bytes> <width argument>
//   B xapian <seconds, compaction included> <bytes compacted> <bytes before>
//   F <word> / R <word>          the frequent and rare words the queries use
//   xapian_side <word list, Windows-1252> <articles> <seed> <folder>
#include "bench/bench_timing.h"
#include "bench/fulltext_corpus.h"

#include <xapian.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: xapian_side <word list> <articles> <seed> <folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string list(std::istreambuf_iterator<char>(in), {});
    const std::string folder = argv[4];
    auto docs = vqindex::articleCorpus(list, std::atoi(argv[2]), uint32_t(std::atoi(argv[3])));

    std::vector<std::string> frequent, rare;
    uint32_t width = 0;
    double ours = vqbench::buildEngineIndex(folder + "/words.abp", docs, 7, &frequent, &rare, &width);
    if (ours < 0 || frequent.size() != 40 || rare.size() != 40) {
        std::fprintf(stderr, "xapian_side: cannot build the index base\n");
        return 1;
    }
    std::printf("B ours %.3f %ju %u\n", ours, vqbench::folderBytes(folder), width);
    for (auto& w : frequent)
        std::printf("F %s\n", w.c_str());
    for (auto& w : rare)
        std::printf("R %s\n", w.c_str());

    // The same words at the same positions (the packed ones, shifted off zero), so that
    // proximity means the same for both.
    const std::string dbFolder = folder + "/xapian";
    auto start = std::chrono::steady_clock::now();
    {
        Xapian::WritableDatabase db(dbFolder, Xapian::DB_CREATE_OR_OVERWRITE);
        for (const auto& d : docs) {
            Xapian::Document doc;
            for (const auto& t : vqindex::tokenize(d, 7))
                doc.add_posting(t.word, Xapian::termpos(t.pos) + 1);
            db.add_document(doc);
        }
        db.commit();
    }
    // Compacted, as a database is shipped read-only: the queries run on the compacted one.
    const std::string compacted = folder + "/xapian-compact";
    Xapian::Database(dbFolder).compact(compacted);
    double theirs = vqbench::secondsSince(start);
    std::printf("B xapian %.3f %ju %ju\n", theirs, vqbench::folderBytes(compacted),
                vqbench::folderBytes(dbFolder));
    return 0;
}
