// Helpers of the document list tests: a private home for the lists' files, the list file
// read back byte by byte without the list classes, walks of a list, and query results over
// engine occurrence lists made for the test.
#pragma once

#include "app/lists/lo_base.h"
#include "app/lists/lo_query.h"
#include "support/capture.h"
#include "support/isolated_home.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lotest {

// Every test of the lists runs in a home of its own, with errors thrown to the test.
class LoHome
{
public:
    LoHome();
    ~LoHome();
    // A new file of the lists' temporary folder, as the program names it.
    APath tempFile(const char* prefix) const;
    std::string linuxPath(const APath& path) const;

    vqtest::IsolatedHome home;
    basetest::TestHooks hooks{true};
};

std::string linuxOf(const APath& path);
std::string bytesOf(const APath& path);
bool fileExists(const APath& path);

// The common header as the bytes hold it.
struct Header
{
    uint16_t kind = 0;
    int32_t count = 0, dataStart = 0, dataEnd = 0, weighted = 0, weightMask = 0, base = 0, max = 0;
};
Header headerOf(const std::string& bytes);
int32_t le32(const std::string& bytes, size_t at);
uint16_t le16(const std::string& bytes, size_t at);
// The word lines after the body.
std::vector<std::string> wordLinesOf(const std::string& bytes, size_t from);
// Members of a bit array, ascending.
std::vector<int32_t> bitMembers(const std::string& bytes, size_t from, size_t n, int32_t base);
// The 18-bit values of a file list's pages, as many as asked.
std::vector<uint32_t> packedValues(const std::string& bytes, size_t from, size_t n);

std::vector<int32_t> walk(ALo& list);
std::vector<int32_t> walkBack(ALo& list);

// A query result over an engine occurrence list of (document, weight) entries.
class EngineResult : public ALoQueryResult
{
public:
    EngineResult(const std::vector<std::pair<int32_t, int32_t>>& hits, int32_t bound,
                 std::vector<std::string> words = {"mot", "autre"});
    ~EngineResult() override;

    const char* queryText(int16_t n) override { return n == 1 ? "mot ET autre" : ""; }
    char** words() override { return fWordPointers.data(); }
    int32_t firstHit(int32_t* document, int32_t* hitCount) override;
    int32_t weightScale() override { return 7; }
    // Opened for the walk, as the engine hands a result over.
    int32_t occurrenceList() override;
    int32_t documentBound() override { return fBound; }

    std::vector<std::pair<int32_t, int32_t>> fHits;
    int32_t fBound;
    int32_t fList = -1;
    std::vector<std::string> fWords;
    std::vector<char*> fWordPointers;
};

// The engine's list package for the life of the object.
class EnginePackage
{
public:
    explicit EnginePackage(int32_t documents);
    ~EnginePackage();
};

} // namespace lotest
