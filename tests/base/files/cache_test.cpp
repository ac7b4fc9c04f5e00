// Buffered files: the block cache and the cached stream behind them.
#include "base/files/std.h"
#include "jqfile_support.h"

#include <sys/stat.h>

using jqftest::FileLayer;

namespace {

off_t sizeOnDisk(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// Every line a buffered file's stream gives, up to the end of its data.
std::vector<std::string> cachedLines(JQF_File* f)
{
    std::vector<std::string> lines;
    char buf[64];
    while (CStreamGetLine(f->fCache, buf, sizeof buf))
        lines.push_back(buf);
    return lines;
}

TEST_F(FileLayer, ReadsAndSeeksEndAtTheEndOfTheData)
{
    std::string data(5000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    write("r.dat", data);
    JQF_File* f = open("r.dat", "rb", 2048, 3);
    ASSERT_NE(f, nullptr);
    CStream* s = f->fCache;
    ASSERT_NE(s, nullptr);

    std::string buf(2048, '\0');
    ASSERT_EQ(CStreamRead(s, buf.data(), 2048), 2048);
    EXPECT_EQ(f->fOps->getChar(f), static_cast<unsigned char>(data[2048])) << "the byte after the first read";
    ASSERT_EQ(CStreamSeek(s, 4000), 4000);
    EXPECT_EQ(CStreamRead(s, buf.data(), 2048), 1000) << "what there is";
    EXPECT_EQ(buf.substr(0, 1000), data.substr(4000));
    EXPECT_EQ(CStreamRead(s, buf.data(), 10), 0) << "then nothing";
    EXPECT_EQ(CStreamSeek(s, 5000), 5000) << "the end itself";
    EXPECT_EQ(CStreamSeek(s, 5001), -1) << "one past the end, inside a block";
    EXPECT_EQ(CStreamUngetc('x', s), 'x');
    EXPECT_EQ(f->fOps->getChar(f), 'x');
    ASSERT_EQ(CStreamSeek(s, 0), 0);
    EXPECT_EQ(CStreamUngetc('x', s), -1) << "nothing before the start";
    EXPECT_EQ(CacheSetMode(s->fCache, 4), CACHE_ERRMODE);
    EXPECT_EQ(s->fCache->fMode, CACHE_MODE_READ);
    JQF_ReleaseFile(f);
}

TEST_F(FileLayer, LastLinesWithoutLineEnds)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab\ncd", {"ab\n", "cd"}},
        {"abcdefg\n"
         "abcdefgh",
         {"abcdefg\n", "abcdefgh"}}, // the last line ends with its block
        {"abcdefgh", {"abcdefgh"}},
    };
    for (const Case& c : cases) {
        write("l.txt", c.bytes);
        JQF_File* f = open("l.txt", "rb", 8, 2);
        EXPECT_EQ(cachedLines(f), c.lines);
        char buf[64];
        EXPECT_EQ(CStreamGetLine(f->fCache, buf, sizeof buf), nullptr);
        JQF_ReleaseFile(f);
    }
}

// A buffered file's lines end at LF, or at a CR alone in a piece of a block without a LF,
// and from then on at LF, CR LF or a CR alone; CR LF lines keep the LF, also when a block
// ends between the two.
TEST_F(FileLayer, CachedLinesFollowTheFilesLineEnds)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> lines;
        bool crOnly;
    } cases[] = {
        // The first block holds no LF: its CR ends the line, not the CR LF lines after it.
        {"one\rtwo\r\nx", {"one\r", "two\r\n", "x"}, true},
        {"a\r\nb\r\nc", {"a\r\n", "b\r\n", "c"}, false},
        {"abcdefg\r\nxy\r\n", {"abcdefg\r\n", "xy\r\n"}, false}, // the pair across two blocks
        {"ab\rcd\nef", {"ab\rcd\n", "ef"}, false},               // a CR inside a line
    };
    for (const Case& c : cases) {
        write("l.txt", c.bytes);
        JQF_File* f = open("l.txt", "rb", 8, 2);
        EXPECT_EQ(cachedLines(f), c.lines);
        EXPECT_EQ((f->fState & JQF_STATE_CR_ONLY) != 0, c.crOnly);
        JQF_ReleaseFile(f);
    }
}

TEST_F(FileLayer, SequentialWritingGrowsTheFileBlockByBlock)
{
    std::string data;
    for (int i = 0; i < 10000; ++i)
        data += static_cast<char>('a' + i % 26);
    JQF_File* f = open("w.dat", "w+b", 2048, 3);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->fState & JQF_STATE_BUFFERED);
    for (size_t at = 0; at < data.size(); at += 1000)
        ASSERT_EQ(f->fOps->write(f, data.data() + at, 1000), 1000);
    EXPECT_EQ(sizeOnDisk(lin("w.dat")), 8192) << "full blocks reach the file as later ones are fetched";
    EXPECT_EQ(JQF_ReleaseFile(f), 0);
    EXPECT_EQ(read("w.dat"), data) << "the last 1808 bytes at close";
}

TEST_F(FileLayer, AnEvictedBlockIsWrittenWholeAndKeepsItsBytes)
{
    JQF_File* f = open("e.dat", "w+b", 16, 1);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->fOps->write(f, "abcde", 5), 5);
    // The next block evicts this one, which reaches the disk whole, zeros after its bytes.
    ASSERT_EQ(CStreamSeek(f->fCache, 16), 16);
    EXPECT_EQ(sizeOnDisk(lin("e.dat")), 16);
    // Fetched again, it still holds its bytes: a change leaves the others alone.
    ASSERT_EQ(CStreamSeek(f->fCache, 2), 2);
    ASSERT_EQ(f->fOps->putChar('Z', f), 'Z');
    EXPECT_EQ(JQF_ReleaseFile(f), 0);
    EXPECT_EQ(read("e.dat"), std::string("abZde") + std::string(11, '\0'));
}

TEST_F(FileLayer, UpdatesKeepTheBytesAroundThem)
{
    write("u.dat", std::string(100, '.'));
    JQF_File* f = open("u.dat", "r+b", 16, 2);
    ASSERT_TRUE(f->fState & JQF_STATE_BUFFERED);
    for (int32_t at : {3, 40, 90, 17}) {
        ASSERT_EQ(f->fOps->seek(f, at, 0), at);
        ASSERT_EQ(f->fOps->write(f, "XY", 2), 2);
    }
    EXPECT_EQ(CStreamUngetc('q', f->fCache), -1) << "no unget while updating";
    EXPECT_EQ(JQF_ReleaseFile(f), 0);
    std::string expected(100, '.');
    for (int at : {3, 40, 90, 17})
        expected.replace(static_cast<size_t>(at), 2, "XY");
    EXPECT_EQ(read("u.dat"), expected);
}

// A long read of whole blocks goes past the cache to the file, except over the blocks that the
// cache holds, whose bytes it gives (a byte put back) or that a file being changed may hold.
TEST_F(FileLayer, LongReadsGiveTheFilesBytesAndTheBytesTheCacheHolds)
{
    std::string data(20000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 13 + i / 256);
    write("long.dat", data);
    JQF_File* f = open("long.dat", "rb", 2048, 3);
    ASSERT_NE(f, nullptr);
    CStream* s = f->fCache;
    std::string buf(30000, '\0');
    struct Case
    {
        int32_t at, n, got;
    } cases[] = {
        {0, 20100, 20000}, {1000, 9000, 9000}, {6144, 8192, 8192}, {18432, 4096, 1568}, {20000, 5000, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(CStreamSeek(s, c.at), c.at);
        ASSERT_EQ(CStreamRead(s, buf.data(), c.n), c.got) << "from " << c.at;
        EXPECT_EQ(buf.substr(0, size_t(c.got)), data.substr(size_t(c.at), size_t(c.got))) << "from " << c.at;
        EXPECT_EQ(f->fOps->getChar(f),
                  c.at + c.got < 20000 ? static_cast<unsigned char>(data[size_t(c.at + c.got)]) : -1)
            << "the byte after the read from " << c.at;
    }
    // A byte put back at a block's start: the read from there gives it.
    ASSERT_EQ(CStreamSeek(s, 4097), 4097);
    ASSERT_EQ(CStreamUngetc('Q', s), 'Q');
    ASSERT_EQ(CStreamRead(s, buf.data(), 10000), 10000);
    std::string expected = data.substr(4096, 10000);
    expected[0] = 'Q';
    EXPECT_EQ(buf.substr(0, 10000), expected);
    JQF_ReleaseFile(f);

    // Being changed, the file's bytes come through the cache: the change not written yet too.
    f = open("long.dat", "r+b", 16, 2);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->fState & JQF_STATE_BUFFERED);
    ASSERT_EQ(f->fOps->seek(f, 8192, 0), 8192);
    ASSERT_EQ(f->fOps->write(f, "XY", 2), 2);
    ASSERT_EQ(f->fOps->seek(f, 0, 0), 0);
    ASSERT_EQ(f->fOps->read(f, buf.data(), 20000), 20000);
    expected = data;
    expected.replace(8192, 2, "XY");
    EXPECT_EQ(buf.substr(0, 20000), expected);
    EXPECT_EQ(JQF_ReleaseFile(f), 0);
}

// Slots are sought from the most recent one; the file grows over the held blocks only, each
// written whole at its own offset, and what was written before a missing block stays.
TEST_F(FileLayer, SlotsAreFoundFromTheMostRecentAndTheFileGrowsOverHeldBlocks)
{
    JQF_File* f = open("g.dat", "w+b", 16, 3);
    ASSERT_NE(f, nullptr);
    BlockCache* c = f->fCache->fCache;
    ASSERT_NE(c, nullptr);
    for (int32_t block : {0, 1, 2}) {
        unsigned char* data = nullptr;
        ASSERT_EQ(CacheGetBlockForWrite(c, block, &data), 0);
        data[0] = static_cast<unsigned char>('A' + block);
    }
    struct Case
    {
        int32_t block, slot;
    } cases[] = {{2, 0}, {1, 1}, {0, 2}, {3, -1}, {-1, -1}};
    for (const Case& k : cases)
        EXPECT_EQ(cacheFindSlot(c, k.block), k.slot) << "block " << k.block;
    EXPECT_EQ(cacheFindSlot(nullptr, 0), -1);

    EXPECT_EQ(cacheWriteBackRange(c, 1, 1), 0) << "an empty range";
    EXPECT_EQ(cacheWriteBackRange(c, 0, 4), CACHE_ERRSEEK) << "block 3 is not held";
    EXPECT_EQ(sizeOnDisk(lin("g.dat")), 48) << "the three held blocks, whole";
    for (int32_t slot = 0; slot < c->fUsed; ++slot)
        EXPECT_EQ(c->fTable[slot].fFlags & 1, 0) << "slot " << slot << " written";
    EXPECT_EQ(JQF_ReleaseFile(f), 0);
    std::string expected(48, '\0');
    expected[0] = 'A';
    expected[16] = 'B';
    expected[32] = 'C';
    EXPECT_EQ(read("g.dat"), expected);
}

std::string pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + i % 26);
    return s;
}

// A seek from the end finds the end of the data, written back or still in the cache: a write
// after it goes after what came before, never over the file's start.
TEST_F(FileLayer, SeeksFromTheEndCountWhatTheCacheHasNotWritten)
{
    struct Case
    {
        const char* name;
        const char* mode;
        std::string initial; // on disk before the open; empty: no file
        uint32_t blockSize;
        int16_t blockCount;
        bool buffered;
        int32_t writeAt; // -1: where the open leaves the position
        std::string written;
        int32_t seekAfter; // -1: no seek between the write and the seek from the end
        int32_t fromEnd;
        int32_t landsAt;
        std::string tail;
        std::string expected;
    };
    const std::string p3000 = pattern(3000);
    const std::string p5000 = pattern(5000);
    const std::string p2000 = pattern(2000);
    const Case cases[] = {
        {"w+, nothing written back", "w+b", "", 2048, 3, true, -1, "hello", -1, 0, 5, "XY", "helloXY"},
        {"w+, the end minus n", "w+b", "", 2048, 3, true, -1, std::string(100, 'a'), -1, -3, 97, "ZZZ",
         std::string(97, 'a') + "ZZZ"},
        {"w+, across a block's end", "w+b", "", 2048, 1, true, -1, p3000, -1, 0, 3000, "END", p3000 + "END"},
        {"w+, some blocks written back", "w+b", "", 1024, 2, true, -1, p3000, 0, 0, 3000, "END",
         p3000 + "END"},
        {"w+, full blocks, one written back", "w+b", "", 1024, 1, true, -1, pattern(2048), -1, 0, 2048, "END",
         pattern(2048) + "END"},
        {"r+, nothing pending", "r+b", p5000, 2048, 1, true, -1, "", -1, -10, 4990, "0123456789",
         p5000.substr(0, 4990) + "0123456789"},
        {"r+, a change inside the data", "r+b", p5000, 2048, 1, true, 0, "AB", -1, 0, 5000, "END",
         "AB" + p5000.substr(2) + "END"},
        {"r+, grown and not written back", "r+b", p5000, 2048, 1, true, 5000, std::string(100, 'x'), -1, 0,
         5100, "END", p5000 + std::string(100, 'x') + "END"},
        {"r+, grown across a block's end", "r+b", p2000, 2048, 1, true, 2000, std::string(100, 'x'), -1, -4,
         2096, "END!", p2000 + std::string(96, 'x') + "END!"},
        {"a+, never buffered", "a+b", "abc", 2048, 1, false, -1, "def", -1, -2, 4, "XY", "abcdefXY"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string name = std::string("e") + std::to_string(&k - cases) + ".dat";
        if (!k.initial.empty())
            write(name, k.initial);
        JQF_File* f = open(name, k.mode, k.blockSize, k.blockCount);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ((f->fState & JQF_STATE_BUFFERED) != 0, k.buffered);
        if (k.writeAt >= 0)
            ASSERT_EQ(f->fOps->seek(f, k.writeAt, 0), k.writeAt);
        const auto n = static_cast<int32_t>(k.written.size());
        ASSERT_EQ(f->fOps->write(f, k.written.data(), n), n);
        if (k.seekAfter >= 0)
            ASSERT_EQ(f->fOps->seek(f, k.seekAfter, 0), k.seekAfter);
        EXPECT_EQ(f->fOps->seek(f, k.fromEnd, 2), k.landsAt);
        EXPECT_EQ(f->fOps->tell(f), k.landsAt);
        const auto t = static_cast<int32_t>(k.tail.size());
        ASSERT_EQ(f->fOps->write(f, k.tail.data(), t), t);
        EXPECT_EQ(JQF_ReleaseFile(f), 0);
        EXPECT_EQ(read(name), k.expected);
    }
}

} // namespace
