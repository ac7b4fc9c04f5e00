/*
 * Gives the list tests two independent views of a document list: the raw bytes of its file,
 * decoded here by hand, and the documents met when walking the list object. Paths go through
 * linuxOf before the file is touched, and the decoders then work on the string that bytesOf
 * returns. EngineResult writes its hits into an engine list through the Lo functions, so it
 * belongs inside the lifetime of an EnginePackage, which sets up and ends their package.
 */
#include "lo_support.h"

#include "base/files/bstream.h"
#include "platform/kernel/paths.h"
#include "search/results/lo.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace lotest {

LoHome::LoHome()
{
    // The home member is built before this body runs, so the folder is read again with the
    // isolated home in place.
    ALo::rereadTempFolder();
}

LoHome::~LoHome()
{
    ALo::rereadTempFolder();
}

APath LoHome::tempFile(const char* prefix) const
{
    return ATempFile(prefix, ALo::tempFolder());
}

std::string linuxOf(const APath& path)
{
    std::string out;
    // A failed conversion marks the test as failed but does not stop it; the caller still gets the
    // string.
    EXPECT_TRUE(VqLinuxPathOf(path.text(), &out)) << path.text();
    return out;
}

std::string LoHome::linuxPath(const APath& path) const
{
    return linuxOf(path);
}

std::string bytesOf(const APath& path)
{
    return vqtest::TempDir::read(linuxOf(path));
}

bool fileExists(const APath& path)
{
    return std::filesystem::exists(linuxOf(path));
}

int32_t le32(const std::string& bytes, size_t at)
{
    uint32_t v = 0;
    // Bytes past the end count as zero. The cast through uint8_t keeps a byte such as 0xFF from
    // sign-extending over the higher bits.
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

uint16_t le16(const std::string& bytes, size_t at)
{
    // Unlike le32, this needs both bytes to be present.
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

Header headerOf(const std::string& bytes)
{
    Header h;
    // The last field starts at 26 and takes four bytes; a shorter string gives the all-zero
    // header.
    if (bytes.size() < 30)
        return h;
    h.kind = le16(bytes, 0);
    h.count = le32(bytes, 2);
    h.dataStart = le32(bytes, 6);
    h.dataEnd = le32(bytes, 10);
    h.weighted = le32(bytes, 14);
    h.weightMask = le32(bytes, 18);
    h.base = le32(bytes, 22);
    h.max = le32(bytes, 26);
    return h;
}

std::vector<std::string> wordLinesOf(const std::string& bytes, size_t from)
{
    std::vector<std::string> lines;
    // substr throws when the start is past the end, hence the clamp, which gives no lines instead.
    std::istringstream in(bytes.substr(std::min(from, bytes.size())));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<int32_t> bitMembers(const std::string& bytes, size_t from, size_t n, int32_t base)
{
    std::vector<int32_t> out;
    for (size_t i = 0; i < n; ++i)
        for (int b = 0; b < 8; ++b)
            if (static_cast<uint8_t>(bytes[from + i]) & (1 << b))
                out.push_back(static_cast<int32_t>(8 * i + b) + base);
    return out;
}

std::vector<uint32_t> packedValues(const std::string& bytes, size_t from, size_t n)
{
    std::vector<uint32_t> out;
    size_t bit = 0;
    for (size_t k = 0; k < n; ++k) {
        uint32_t v = 0;
        for (int i = 0; i < 18; ++i, ++bit) {
            const size_t word = bit / 32;
            const uint32_t w = static_cast<uint32_t>(le32(bytes, from + 4 * word));
            // Words are little-endian but values run from the top bit down, and may straddle
            // words: the second value takes the low 14 bits of word 0, then the top 4 of word 1.
            v = (v << 1) | ((w >> (31 - bit % 32)) & 1);
        }
        out.push_back(v);
    }
    return out;
}

std::vector<int32_t> walk(ALo& list)
{
    std::vector<int32_t> out;
    list.ensureOpen();
    for (int32_t d = list.first(); d != -1; d = list.next())
        out.push_back(d);
    return out;
}

std::vector<int32_t> walkBack(ALo& list)
{
    std::vector<int32_t> out;
    list.ensureOpen();
    for (int32_t d = list.last(); d != -1; d = list.previous())
        out.push_back(d);
    return out;
}

EnginePackage::EnginePackage(int32_t documents)
{
    EXPECT_EQ(LoInitPkg(nullptr, documents), 0);
    LoSetCodeWidth(0x7FFFFFFF);
    const uint32_t masks[4] = {0, 0, 0, 0x7FFFFFFF};
    LoSetMasks(masks);
    countsMode = firstPosMode = 0;
}

EnginePackage::~EnginePackage()
{
    LoEndPkg();
}

EngineResult::EngineResult(const std::vector<std::pair<int32_t, int32_t>>& hits, int32_t bound,
                           std::vector<std::string> words)
    : fHits(hits), fBound(bound), fWords(std::move(words))
{
    EXPECT_EQ(LoCreate(13, nullptr, 1, 0, 0, &fList, 1), 0);
    for (auto& [d, w] : hits)
        EXPECT_EQ(LoWriteOccBuffered(fList, d, w), 0);
    // The (-1, -1) entry comes after the last hit and before the close, even when there are no
    // hits.
    EXPECT_EQ(LoWriteOccBuffered(fList, -1, -1), 0);
    LoClose(fList);
    // The pointers lead into fWords' own strings, so fWords must not be changed afterwards.
    for (std::string& w : fWords)
        fWordPointers.push_back(w.data());
    fWordPointers.push_back(nullptr);
}

EngineResult::~EngineResult()
{
    LoFree(&fList);
}

int32_t EngineResult::firstHit(int32_t* document, int32_t* hitCount)
{
    *document = fHits.empty() ? -1 : fHits.front().first;
    *hitCount = static_cast<int32_t>(fHits.size());
    return 0;
}

} // namespace lotest

namespace lotest {

int32_t EngineResult::occurrenceList()
{
    EXPECT_EQ(LoOpen(fList), 0);
    return fList;
}

} // namespace lotest
