// The half of the Xapian comparison that must not run on the reader's heap (which the
// reader's libraries put under every allocation of their process): generates the corpus,
// builds the engine's index base and Xapian's database from it, each timed, and runs
// Xapian's queries. Prints, one a line:
//   B ours <seconds> <bytes> <width argument>
//   B xapian <seconds, compaction included> <bytes compacted> <bytes before>
//   F <word> / R <word>          the frequent and rare words the queries use
//   Q <kind> <median microseconds> <documents a query> <digest of the documents found>
//     <microseconds of vqbench::probeMicros just after the kind's queries>
//   xapian_side <word list, Windows-1252> <articles> <seed> <folder>
#include "bench/bench_timing.h"
#include "bench/fulltext_corpus.h"

#include <xapian.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using vqbench::kQueryKinds;

Xapian::Query X(const std::string& s)
{
    return Xapian::Query(s);
}

Xapian::Query X(Xapian::Query::op op, const Xapian::Query& a, const Xapian::Query& b)
{
    return Xapian::Query(op, a, b);
}

// Both words in a window of n + 1 positions: the engine's "at most n words apart".
Xapian::Query near(const std::string& a, const std::string& b, unsigned n)
{
    std::vector<Xapian::Query> both{X(a), X(b)};
    return Xapian::Query(Xapian::Query::OP_NEAR, both.begin(), both.end(), n + 1);
}

// The same queries as the engine's (see xapian_bench.cpp), kind by kind.
Xapian::Query queryOf(const std::string& kind, const std::vector<std::string>& f,
                      const std::vector<std::string>& r, size_t i)
{
    if (kind == "rare_word")
        return X(r[i]);
    if (kind == "frequent_word")
        return X(f[i]);
    if (kind == "and_two_words")
        return X(Xapian::Query::OP_AND, X(f[i]), X(r[i]));
    if (kind == "and_three_words")
        return X(Xapian::Query::OP_AND, X(Xapian::Query::OP_AND, X(f[i]), X(f[(i + 7) % 40])),
                 X(f[(i + 13) % 40]));
    if (kind == "or_two_words")
        return X(Xapian::Query::OP_OR, X(f[i]), X(r[i]));
    if (kind == "except")
        return X(Xapian::Query::OP_AND_NOT, X(f[i]), X(f[(i + 1) % 40]));
    if (kind == "adjacent_words")
        return near(f[i], f[(i + 5) % 40], 1);
    if (kind == "words_within_3")
        return near(f[i], f[(i + 5) % 40], 3);
    return Xapian::Query(Xapian::Query::OP_WILDCARD, r[i].substr(0, 4));
}

} // namespace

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
    std::fflush(stdout);

    // Every matching document, unranked, in document order: what the engine answers.
    Xapian::Database db(compacted);
    Xapian::Enquire enquire(db);
    enquire.set_weighting_scheme(Xapian::BoolWeight());
    enquire.set_docid_order(Xapian::Enquire::ASCENDING);
    for (const char* kind : kQueryKinds) {
        std::vector<double> times;
        uint64_t found = 0;
        for (int round = 0; round < 5; ++round)
            for (size_t i = 0; i < 40; ++i) {
                auto t0 = std::chrono::steady_clock::now();
                enquire.set_query(queryOf(kind, frequent, rare, i));
                found += enquire.get_mset(0, db.get_doccount()).size();
                times.push_back(vqbench::secondsSince(t0) * 1e6);
            }
        // The documents of the 40 queries, untimed: the engine's must be the same.
        uint64_t digest = vqbench::kDigestStart;
        for (size_t i = 0; i < 40; ++i) {
            enquire.set_query(queryOf(kind, frequent, rare, i));
            const Xapian::MSet found = enquire.get_mset(0, db.get_doccount());
            for (Xapian::MSetIterator m = found.begin(); m != found.end(); ++m)
                vqbench::digestDocuments(&digest, int32_t(*m) - 1);
            vqbench::digestDocuments(&digest, -1);
        }
        const double probe = vqbench::probeMicros();
        std::printf("Q %s %.2f %.1f %ju %.1f\n", kind, vqbench::median(times),
                    double(found) / double(times.size()), uintmax_t(digest), probe);
        std::fflush(stdout);
    }
    return 0;
}
