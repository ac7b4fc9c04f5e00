// Real French text for the compression tests and benchmarks: Debian's wfrench word list
// (one word a line), converted to Windows-1252 as the reader's data hold it.
#pragma once

#include <cstddef>
#include <string>

namespace vqtest {

// At least minBytes of the word list in Windows-1252 (the list repeated when it is
// shorter), cut at a line end; empty when the list is not installed.
std::string frenchCorpus(size_t minBytes);

} // namespace vqtest
