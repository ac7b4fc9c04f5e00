// File lists: entries coded as 18-bit differences in 4096-byte pages, walked both ways,
// appended to, copied and moved; numbers the coding cannot hold are refused.
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "base/errors/pathlog.h"
#include "lo_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace lotest;

namespace {

// Builds file lists, closes them so that their bytes are on disk, and checks two views of the
// result: the packed 18-bit values and header fields in the raw bytes, and the documents a walk
// gives back. Most tests start from fresh(), which makes an empty list, then go through add or
// appendAll, ensureClosed and the byte check before walking. The later tests also point
// gTempFileLog, which is shared by the whole process, at a log of their own and set it back to
// null once they have finished with it.
class LoFileTest : public ::testing::Test
{
protected:
    LoHome home;
    // Has room for one document and holds none, so a list built from it starts without entries.
    ALoBitSet none{1, 0, 0};

    std::unique_ptr<ALoFile> fresh() { return std::make_unique<ALoFile>(none, 0); }
};

TEST_F(LoFileTest, ACorpusOfFiftyThousandDocumentsWalksBothWaysAndAppends)
{
    std::unique_ptr<ALoFile> list = fresh();
    std::vector<int32_t> expected;
    for (int32_t d = 0; d < 50000; ++d) {
        list->add(d * 3, 0, 0);
        expected.push_back(d * 3);
    }
    list->ensureClosed();
    const std::string bytes = bytesOf(list->fPath);
    const Header h = headerOf(bytes);
    EXPECT_EQ(h.count, 50000);
    EXPECT_EQ((h.dataEnd - 30) % 4096, 0);
    // The data is counted in whole pages: 50000 * 18 = 900000 bits, and adding 32767 before
    // dividing by the 32768 bits of a page rounds 27.5 up to 28 pages, so dataEnd is 114718.
    EXPECT_EQ(h.dataEnd, 30 + 4096 * ((50000 * 18 + 32767) / 32768));
    const std::vector<uint32_t> values = packedValues(bytes, 30, 3);
    // Each value is the step from the entry before, and the first counts from -1: document 0 is
    // stored as 1, then 3 and 6 as 3 each.
    EXPECT_EQ(values, (std::vector<uint32_t>{1, 3, 3}));

    EXPECT_EQ(walk(*list), expected);
    std::vector<int32_t> back = walkBack(*list);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, expected);

    // Appending goes on after the last entry, in the last page.
    ALoBitSet more(200000, 100, 150000);
    // The 100 members run from 150000, above the last entry 149997, so the first appended step is
    // 3. An append has to go on from that entry and not from -1.
    list->appendAll(&more);
    for (int32_t d = 150000; d < 150100; ++d)
        expected.push_back(d);
    EXPECT_EQ(list->fCount, 50100);
    EXPECT_EQ(walk(*list), expected);
    list->ensureClosed();
}

TEST_F(LoFileTest, RepeatsAreFoldedAndTheFirstValueCountsFromMinusOne)
{
    std::unique_ptr<ALoFile> list = fresh();
    for (int32_t d : {10, 10, 12})
        list->add(d, 0, 0);
    list->ensureClosed();
    EXPECT_EQ(list->fCount, 2);
    // 10 is stored as 10 - (-1) = 11 and 12 as 2. The second 10 leaves no value of its own, not
    // even a step of 0.
    EXPECT_EQ(packedValues(bytesOf(list->fPath), 30, 2), (std::vector<uint32_t>{11, 2}));
    EXPECT_EQ(walk(*list), (std::vector<int32_t>{10, 12}));
    // Before the first entry, previous stays there; next then gives the first.
    list->first();
    EXPECT_EQ(list->previous(), -1);
    EXPECT_EQ(list->fIndex, -1);
    EXPECT_EQ(list->previous(), -1);
    EXPECT_EQ(list->next(), 10);
    list->ensureClosed();
}

TEST_F(LoFileTest, AValueCrossingAPageIsReadBackAcrossTheBoundary)
{
    // A page holds 32768 bits and entry 1820 starts at bit 1820 * 18 = 32760, so 8 of its bits end
    // the first page and 10 begin the second. As document and index are equal here, a wrong split
    // shows at once.
    std::unique_ptr<ALoFile> list = fresh();
    for (int32_t d = 0; d < 1900; ++d)
        list->add(d, 0, 0);
    list->ensureOpen();
    EXPECT_EQ(list->documentAt(1820), 1820);
    EXPECT_EQ(list->documentAt(1821), 1821);
    // Steps back from 1821 over the split entry, so the first page has to be loaded again for its
    // top bits.
    EXPECT_EQ(list->previous(), 1820);
    EXPECT_EQ(list->previous(), 1819);
    EXPECT_EQ(list->documentAt(1899), 1899);
    list->ensureClosed();
}

TEST_F(LoFileTest, AppendingAfterALastPageThatEndsExactlyLeavesItUnchanged)
{
    // 16384 values of 18 bits fill 9 pages exactly.
    std::unique_ptr<ALoFile> list = fresh();
    for (int32_t d = 0; d < 16384; ++d)
        list->add(d, 0, 0);
    list->ensureClosed();
    const std::string before = bytesOf(list->fPath).substr(0, 30 + 9 * 4096);
    ALoBitSet more(20000, 2, 17000);
    list->appendAll(&more);
    const std::string after = bytesOf(list->fPath);
    EXPECT_EQ(headerOf(after).dataEnd, 30 + 10 * 4096);
    // The 30 header bytes are left out of the comparison, since the count and the end of data
    // change with the append.
    EXPECT_EQ(after.substr(30, 9 * 4096), before.substr(30));
    std::vector<int32_t> walked = walk(*list);
    ASSERT_EQ(walked.size(), 16386u);
    EXPECT_EQ(walked[16383], 16383);
    EXPECT_EQ(walked[16384], 17000);
    EXPECT_EQ(walked[16385], 17001);
    list->ensureClosed();
}

TEST_F(LoFileTest, NumbersTheCodingCannotHoldAreRefused)
{
    struct Case
    {
        std::vector<int32_t> documents;
        int32_t line;
    };
    // The expected line number tells which check refused the number, so a case cannot pass by
    // failing for another reason. In each case the last document is the refused one.
    const Case cases[] = {
        {{500, 499}, 1778},      // out of order
        {{262143}, 1779},        // the first value would be 262144
        {{5, 5 + 262144}, 1779}, // a step of 2^18
        {{-7}, 1776},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ALoFile> list = fresh();
        try {
            for (int32_t d : c.documents)
                list->add(d, 0, 0);
            ADD_FAILURE() << "accepted";
        } catch (const AAssertError& e) {
            EXPECT_STREQ(e.fFile, "lo");
            EXPECT_EQ(e.fLine, c.line);
        }
        // What was added before stays readable.
        EXPECT_EQ(walk(*list).size(), c.documents.size() - 1);
        list->ensureClosed();
    }
    std::unique_ptr<ALoFile> list = fresh();
    // The largest steps that fit: 262142 - (-1) and the one after it are both 262143, which is
    // 2^18 - 1.
    list->add(262142, 0, 0);
    list->add(262142 + 262143, 0, 0);
    EXPECT_EQ(walk(*list), (std::vector<int32_t>{262142, 524285}));
    list->ensureClosed();
}

TEST_F(LoFileTest, TheOffsetShiftsWhatIsStored)
{
    std::unique_ptr<ALoFile> list = fresh();
    list->setBase(1000);
    // 999 lies below the base and would become -1. The refused add leaves nothing behind: 1000 is
    // still stored as a first value, 1000 - 1000 + 1 = 1.
    EXPECT_THROW(list->add(999, 0, 0), AAssertError);
    list->add(1000, 0, 0);
    list->add(1003, 0, 0);
    list->ensureClosed();
    EXPECT_EQ(packedValues(bytesOf(list->fPath), 30, 2), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(headerOf(bytesOf(list->fPath)).base, 1000);
    EXPECT_EQ(walk(*list), (std::vector<int32_t>{1000, 1003}));
    list->ensureClosed();
}

TEST_F(LoFileTest, WeightedEntriesOfOneDocument)
{
    std::unique_ptr<ALoFile> list = fresh();
    list->fWeighted = 1;
    list->fWeightMask = 0xFF;
    list->add(4, 10, 0);
    list->add(4, 12, 0);
    list->add(9, 5, 0);
    list->ensureClosed();
    // Each entry takes two values, document step then weight. A repeated document has step 0 and
    // stores its weight as the rise from the last one, 12 - 10 = 2; a new document stores its
    // weight whole, so 9 with weight 5 gives 5, 5.
    EXPECT_EQ(packedValues(bytesOf(list->fPath), 30, 6), (std::vector<uint32_t>{5, 10, 0, 2, 5, 5}));
    list->ensureOpen();
    EXPECT_EQ(list->first(), 4);
    EXPECT_EQ(list->fWeight, 10);
    EXPECT_EQ(list->next(), 4);
    EXPECT_EQ(list->fWeight, 12);
    EXPECT_EQ(list->next(), 9);
    // The file keeps its three entries; the walk now passes over the second one for document 4.
    list->fOnePerDocument = 1;
    EXPECT_EQ(walk(*list), (std::vector<int32_t>{4, 9}));
    list->ensureClosed();
}

TEST_F(LoFileTest, QueryHitsAndCopiesAndMoves)
{
    EnginePackage engine(5000);
    EngineResult none0({}, 5000);
    ALoFile empty(none0);
    // An empty result still gets a file, made of the 30-byte header alone.
    EXPECT_EQ(std::filesystem::file_size(linuxOf(empty.fPath)), 30u);
    empty.ensureOpen();
    EXPECT_EQ(empty.first(), -1);
    empty.ensureClosed();

    EngineResult hits({{3, 1}, {40, 2}, {4000, 3}}, 5000);
    ALoFile list(hits);
    EXPECT_EQ(list.fQuery, "mot ET autre");
    EXPECT_EQ(walk(list), (std::vector<int32_t>{3, 40, 4000}));
    EXPECT_TRUE(list.fWords.contains("mot"));
    list.ensureClosed();
    EXPECT_EQ(wordLinesOf(bytesOf(list.fPath), headerOf(bytesOf(list.fPath)).dataEnd),
              (std::vector<std::string>{"autre", "mot"}));

    APathLog log("lists-test.log");
    // The list was made before the log was set, so an entry for its own path must come from the
    // calls below.
    gTempFileLog = &log;
    const APath own = list.fPath;
    const APath copy = home.tempFile("cpy");
    list.writeTo(copy, 1);
    EXPECT_EQ(bytesOf(copy), bytesOf(own));
    EXPECT_EQ(list.fPath, own);
    const APath moved = home.tempFile("mv");
    // With 0 the list itself goes over to the new path and is marked as kept; with 1, as above, it
    // stays on its own file.
    list.writeTo(moved, 0);
    EXPECT_EQ(list.fPath, moved);
    EXPECT_EQ(list.fKept, 1);
    {
        // A list opened on a saved file never enters it in the log.
        ALoFile saved(copy);
        EXPECT_EQ(walk(saved), (std::vector<int32_t>{3, 40, 4000}));
    }
    // The log is declared after the list and so is destroyed first; the pointer must be cleared
    // before that.
    gTempFileLog = nullptr;
    const std::string logged = vqtest::TempDir::read(linuxOf(log.fLogPath));
    EXPECT_NE(logged.find(own.text()), std::string::npos);
    EXPECT_EQ(logged.find(copy.text()), std::string::npos);
    EXPECT_EQ(logged.find(moved.text()), std::string::npos);
}

// The temporary file of a list is in the path log as soon as it is made, so that a run
// killed while the list lives leaves it to the next start; the list's end lists it no
// second time. A bit set's storage file is one the list keeps.
TEST_F(LoFileTest, AListsTemporaryFileIsListedAsItIsMade)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<ALo>()> make;
    } cases[] = {
        {"file list", [&] { return std::unique_ptr<ALo>(fresh()); }},
        {"bit set's storage",
         [] {
             auto bits = std::make_unique<ALoBitSet>("2:50:3,9");
             // Gives the set its file, so that fPath is filled when the test reads it.
             bits->storageFile();
             return std::unique_ptr<ALo>(std::move(bits));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        APathLog log("lists-test.log");
        gTempFileLog = &log;
        std::unique_ptr<ALo> list = c.make();
        // A copy of the text, because the path is still searched for after the list is gone.
        const std::string path = list->fPath.text();
        ASSERT_FALSE(path.empty());
        const auto timesListed = [&] {
            const std::string logged = vqtest::TempDir::read(linuxOf(log.fLogPath));
            size_t n = 0;
            for (size_t at = logged.find(path); at != std::string::npos; at = logged.find(path, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(timesListed(), 1u) << "listed while the list lives";
        list.reset();
        EXPECT_EQ(timesListed(), 1u) << "listed once";
        gTempFileLog = nullptr;
    }
}

TEST_F(LoFileTest, AFileOfAnotherKindIsRefused)
{
    ALoBitSet bits("2:50:3,9");
    const APath other = home.tempFile("flt");
    bits.writeTo(other, 1);
    // The braces matter: with round brackets the statement would declare a variable named other
    // instead of opening the file.
    EXPECT_THROW(ALoFile{other}, AAssertError);
}

} // namespace
