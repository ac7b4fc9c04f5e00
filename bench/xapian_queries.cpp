// Xapian's half of the comparison's queries (see xapian_queries.h): every matching
// document, unranked, in document order, as the engine answers them.
#include "bench/xapian_queries.h"

#include "bench/bench_timing.h"
#include "bench/fulltext_corpus.h"

#include <xapian.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// An open database with its query object and its own copies of the word lists. The database must
// stay declared before enquire, which is built from it.
struct Side
{
    Xapian::Database db;
    Xapian::Enquire enquire{db};
    std::vector<std::string> frequent, rare;

    explicit Side(const char* folder) : db(folder)
    {
        // Boolean weights leave every match with an equal score, so the document order set next
        // decides the sequence.
        enquire.set_weighting_scheme(Xapian::BoolWeight());
        enquire.set_docid_order(Xapian::Enquire::ASCENDING);
    }
};

// Empty until vqxOpen succeeds; vqxRun dereferences it unchecked.
std::unique_ptr<Side> gSide;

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
    // For n = 1 the window is 2 positions: adjacent words, in either order.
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
    // Any remaining kind is a prefix query; the wildcard operator takes the bare prefix, without
    // the engine's star.
    return Xapian::Query(Xapian::Query::OP_WILDCARD, r[i].substr(0, 4));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int vqxOpen(const char* database, const char* const* frequent,
                                                   const char* const* rare)
{
    // A failed open becomes a return code, so that no Xapian exception crosses the C interface.
    try {
        gSide = std::make_unique<Side>(database);
    } catch (const Xapian::Error&) {
        return -1;
    }
    // Reads exactly 40 words from each array and copies them, so the caller may free its own
    // afterwards.
    for (int i = 0; i < 40; ++i) {
        gSide->frequent.emplace_back(frequent[i]);
        gSide->rare.emplace_back(rare[i]);
    }
    return 0;
}

__attribute__((visibility("default"))) int32_t vqxRun(int kind, int i, uint64_t* digest)
{
    Side& s = *gSide;
    s.enquire.set_query(queryOf(vqbench::kQueryKinds[kind], s.frequent, s.rare, size_t(i)));
    // Asking for as many matches as there are documents keeps the result from being cut off.
    const Xapian::MSet found = s.enquire.get_mset(0, s.db.get_doccount());
    if (digest) {
        // Xapian numbers documents from 1, so its document 1 is digested as 0.
        for (Xapian::MSetIterator m = found.begin(); m != found.end(); ++m)
            vqbench::digestDocuments(digest, int32_t(*m) - 1);
        // Closes this query's documents in the running digest; no document gives -1.
        vqbench::digestDocuments(digest, -1);
    }
    return int32_t(found.size());
}

__attribute__((visibility("default"))) double vqxProbe()
{
    return vqbench::probeMicros();
}

__attribute__((visibility("default"))) void vqxClose()
{
    // Closes the database; a repeated call does nothing.
    gSide.reset();
}
}
