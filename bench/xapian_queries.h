// Xapian's queries of the comparison, in a module that the benchmark loads into a link
// namespace of its own (dlmopen): there Xapian and its C++ library take the C library's
// heap, while the benchmark's process, the engine's queries included, stays on the
// reader's. Both sides then run in one process, in the same state, interleaved. Only C
// types cross between the two namespaces.
#pragma once

#include <cstdint>

extern "C" {

// Opens the Xapian database in that folder; the queries take their words from the 40
// frequent and 40 rare ones. Answers 0, or -1 when the database cannot be opened.
using VqxOpen = int (*)(const char* database, const char* const* frequent, const char* const* rare);
// Runs query i (0 to 39) of the kind at that index of vqbench::kQueryKinds and answers the
// documents it found; with a digest, folds them into it (vqbench::digestDocuments).
using VqxRun = int32_t (*)(int kind, int i, uint64_t* digest);
// vqbench::probeMicros, run on the module's heap.
using VqxProbe = double (*)();
using VqxClose = void (*)();
}
