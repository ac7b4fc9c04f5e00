// Online search: query texts from requests, and replies read, checked and stored in the
// heading data base's cache of a small base made by the test.
#include "document/docbase/jqonline.h"

#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "document/description/darora.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "jqdata_support.h"
#include "support/file_size_limit.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(OnlineQueryText, RequestsAreWrittenInOrderWithTheirGroups)
{
    struct Case
    {
        std::vector<JQ_OnlineRequest> requests;
        int32_t code;
        const char* text;
    } cases[] = {
        {{{"a", 0, 0, 0, 0}, {"b", 0, 0, 0, 0}}, 0, "[0,0=a] AND [1,0=b]"},
        {{{"a", 0, 2, 0, 0}, {"", 1, 0, 0, 0}, {"c d", 2, 0, 0, 0}}, 0, "[0,2=a] EX [2,0=c d]"},
        {{{"x", 0, 0, 0, 0},
          {nullptr, 1, 0, 0, 1},
          {"y", 0, 0, 0, 0},
          {"z", 2, 0, 0, 0},
          {nullptr, 0, 0, 0, 2}},
         0,
         "[0,0=x] OR [1,0={][2,0=y] EX [3,0=z][4,0=}]"},
        {{{"late", 1, 0, 2, 0}, {"early", 0, 0, 1, 0}}, 0, "[1,0=early] OR [0,0=late]"},
        {{{"one", 0, 0, 1, 0}, {"gap", 0, 0, 3, 0}}, 0, "[0,0=one]"},
        {{{nullptr, 0, 0, 0, 1}, {"open", 0, 0, 0, 0}}, 1266, nullptr},
        {{{"a", 0, 0, 0, 0}, {nullptr, 0, 0, 0, 2}}, 1266, nullptr},
        {{}, 1267, nullptr},
        // Brackets typed would end a request's text early at the service, the rest read as
        // requests of their own.
        {{{"canal] OR [1,0=panama", 0, 0, 0, 0}}, 0, "[0,0=canal  OR  1,0=panama]"},
        {{{"x]y", 0, 0, 0, 0}, {"[z", 1, 0, 0, 0}}, 0, "[0,0=x y] OR [1,0= z]"},
    };
    for (const Case& c : cases) {
        char* text = nullptr;
        EXPECT_EQ(
            buildOnlineQueryText(c.requests.data(), static_cast<int32_t>(c.requests.size()), nullptr, &text),
            c.code);
        if (c.text)
            EXPECT_STREQ(text, c.text);
        else
            EXPECT_EQ(text, nullptr);
        std::free(text);
    }
}

class OnlineReplies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fBase = std::make_unique<vqtest::SmallDocBase>(fHome.dir().path());
        fBase->base.hdgDb = const_cast<char*>("HDG");
    }
    void TearDown() override
    {
        resetOnlineState(&fState);
        fBase->base.hdgDb = nullptr;
        fBase.reset();
    }
    int32_t read(const std::string& reply, int32_t limit = 100, int32_t scoreMode = 0)
    {
        JQF_File* f = vqtest::openFile(fHome.dir().write("reply.txt", reply), "rb");
        int32_t rc = readOnlineReply(f, &fBase->base, 1, limit, scoreMode, &fState);
        JQF_ReleaseFile(f);
        return rc;
    }
    std::vector<int32_t> documents()
    {
        std::vector<int32_t> out;
        int32_t d = 0;
        for (int32_t rank = 1; onlineDocumentAt(&fState, rank, &d) == 0; ++rank)
            out.push_back(d);
        return out;
    }
    std::string cached(int32_t serverNumber)
    {
        JQ_OpenDataBase* hdg = nullptr;
        EXPECT_EQ(JQ_GetOpenBase(&fBase->base, "HDG", &hdg), 0);
        int32_t ref = (2 << 24) | serverNumber, offset = 0, length = 0;
        std::string out = "(none)";
        if (JQ_GetDocRange(hdg, ref, &offset, &length) == 0) {
            out.assign(static_cast<size_t>(length), '\0');
            EXPECT_EQ(JQ_ReadDocData(hdg, ref, out.data(), length), 0);
        }
        JQ_CloseBase(&hdg);
        return out;
    }

    vqtest::IsolatedHome fHome;
    std::unique_ptr<vqtest::SmallDocBase> fBase;
    JQ_OnlineState fState{};
};

TEST_F(OnlineReplies, ResultsAreKeptAndDocumentsCached)
{
    ASSERT_EQ(
        read("COUNT: 3\nMAXNODOC:50\nHIGH:chat,chien\nHIGH:loup,ours\nDATA:\nthe first\t10\nsecond\t12\n\n"),
        0);
    EXPECT_EQ(fState.status, -104);
    EXPECT_EQ(fState.count, 3);
    EXPECT_EQ(fState.first, 10);
    ASSERT_NE(fState.highlight, nullptr);
    EXPECT_STREQ(fState.highlight[0], "loup");
    EXPECT_STREQ(fState.highlight[1], "ours");
    EXPECT_EQ(fState.highlight[2], nullptr);
    EXPECT_EQ(documents(), (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(cached(10), "the first\t10");
    EXPECT_EQ(cached(12), "second\t12");
    EXPECT_EQ(cached(11), "(none)");
    int32_t count = 0;
    JQ_OpenDataBase* hdg = nullptr;
    ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "HDG", &hdg), 0);
    EXPECT_EQ(JQ_GetDocCount(hdg, 1, &count), 0);
    EXPECT_EQ(count, 2) << "a repeated number is cached once";
    JQ_CloseBase(&hdg);

    // The limit caps the count; the first record at the top number starts the range at 0.
    ASSERT_EQ(read("COUNT:500\nMAXNODOC:7\nDATA:\nseven\t7\nthree\t3\n", 2), 0);
    EXPECT_EQ(fState.count, 2);
    EXPECT_EQ(fState.first, 0);
    EXPECT_EQ(documents(), (std::vector<int32_t>{3, 7}));
    // Without a count the support stays "not run".
    ASSERT_EQ(read("MAXNODOC:7\n"), 0);
    EXPECT_EQ(fState.status, -100);
}

// A later reply that names a document already cached maps it to the same local number
// and appends only the new one; the table grows by whole blocks of "none".
TEST_F(OnlineReplies, ADocumentCachedByAnEarlierReplyIsNotCachedAgain)
{
    ASSERT_EQ(read("COUNT:1\nMAXNODOC:50\nDATA:\nfirst\t10\n"), 0);
    ASSERT_EQ(read("COUNT:2\nMAXNODOC:50\nDATA:\nagain\t10\nnew\t11\n"), 0);
    EXPECT_EQ(cached(10), "first\t10");
    EXPECT_EQ(cached(11), "new\t11");
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")).find("again"), std::string::npos);
    int32_t count = 0;
    JQ_OpenDataBase* hdg = nullptr;
    ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "HDG", &hdg), 0);
    EXPECT_EQ(JQ_GetDocCount(hdg, 1, &count), 0);
    EXPECT_EQ(count, 2);
    JQ_CloseBase(&hdg);
    const std::string table = vqtest::TempDir::read(fBase->file("HDG1.cor"));
    ASSERT_EQ(table.size(), static_cast<size_t>(kJqTabcorBlock));
    EXPECT_EQ(table.substr(40, 8), std::string("\0\0\0\0\1\0\0\0", 8));
    EXPECT_EQ(table.substr(0, 40), std::string(40, '\xFF'));
    EXPECT_EQ(table.substr(48, 4), std::string(4, '\xFF'));
}

TEST_F(OnlineReplies, ScoresFollowTheRecords)
{
    ASSERT_EQ(read("COUNT:2\nMAXNODOC:9\nDATA:\na\t4.250\nb\t9\n", 100, 1), 0);
    int32_t score = 0;
    EXPECT_EQ(onlineScoreAt(&fState, 1, &score), 0);
    EXPECT_EQ(score, 250);
    EXPECT_EQ(onlineScoreAt(&fState, 2, &score), 0);
    EXPECT_EQ(score, 1000) << "a record without a score";
}

TEST_F(OnlineReplies, DamagedRepliesChangeNothing)
{
    std::string before = vqtest::TempDir::read(fBase->file("HDG1.dat"));
    struct Case
    {
        std::string reply;
        int32_t code;
    } cases[] = {
        {"COUNT:\n", kJqBadNumField},
        {"COUNT:12x\n", kJqBadNumField},
        {"MAXNODOC:\n", kJqBadNumField},
        {"HIGH:\n", kJqBadNumField},
        {"COUNT:2\nMAXNODOC:50\nDATA:\nonly one\t10\n", kJqReadFailed}, // cut short
        {"COUNT:1\nMAXNODOC:50\nDATA:\nno tab here\n", kJqBadNumField},
        {"COUNT:1\nMAXNODOC:50\nDATA:\ntrailing tab\t\n", kJqBadNumField},
        {"COUNT:2\nMAXNODOC:5\nDATA:\na\t2\nb\t10\n", kJqBadNumField},        // above the top number
        {"COUNT:2\nMAXNODOC:50\nDATA:\na\t20\nb\t10\n", kJqBadNumField},      // below the first
        {"COUNT:1\nDATA:\na\t20\n", kJqBadNumField},                          // no top number
        {"COUNT:1\nMAXNODOC:999999999\nDATA:\na\t3\n", kJqNoMemory},          // range too large
        {"COUNT:1\nMAXNODOC:99999999\nDATA:\na\t99999990\n", kJqBadNumField}, // past the table's bound
        {"COUNT:1\nMAXNODOC:50\nDATA:\n" + std::string(1500, 'x') + "\t3\n", kJqBadNumField},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.reply), c.code) << c.reply.substr(0, 60);
        EXPECT_EQ(fState.bits, nullptr) << c.reply.substr(0, 60);
        EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), before) << c.reply.substr(0, 60);
        EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.cor")), "") << c.reply.substr(0, 60);
    }
}

// Lines of no key the service gives are passed over, so a reply of such lines alone is a
// support that found nothing; an HTML page in its place (a portal's, a server's) is refused.
TEST_F(OnlineReplies, AReplyOfNoServiceLineFindsNothingAndAnHtmlPageIsRefused)
{
    const struct
    {
        const char* reply;
        int32_t code;
    } cases[] = {
        {"\r\n", 0},
        {"STATUS: ok\nrien\n", 0},
        {"Bonjour <b>x</b>\n", 0},
        {"<!DOCTYPE html>\n<html><head><style>p { color: red }</style></head></html>\n", kJqBadNumField},
        {"\r\n  <HTML><body>Service indisponible</body></HTML>", kJqBadNumField},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(read(c.reply), c.code);
        if (c.code)
            EXPECT_STREQ(JQ_LastErrorText, "Not a list of the service");
        else
            EXPECT_EQ(fState.status, -100);
        EXPECT_EQ(fState.bits, nullptr);
        EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), "");
    }
}

// A reply whose headings the disk cannot take (a file-size limit stands for a full disk,
// met half way through the cache's data file) is refused with the write's code: the cache
// keeps what it held, and no number maps to a heading it does not hold.
TEST_F(OnlineReplies, HeadingsTheDiskCannotTakeAreRefusedAndTheCacheKeepsWhatItHeld)
{
    ASSERT_EQ(read("COUNT:1\nMAXNODOC:50\nDATA:\nfirst\t10\n"), 0);
    const std::string data = vqtest::TempDir::read(fBase->file("HDG1.dat"));
    const std::string index = vqtest::TempDir::read(fBase->file("HDG1.cat"));
    const std::string table = vqtest::TempDir::read(fBase->file("HDG1.cor"));
    ASSERT_EQ(table.size(), static_cast<size_t>(kJqTabcorBlock));
    std::string reply = "COUNT:12\nMAXNODOC:50\nDATA:\n";
    for (int32_t n = 20; n < 32; ++n)
        reply += std::string(900, static_cast<char>('a' + n - 20)) + "\t" + std::to_string(n) + "\n";
    const std::string replyFile = fHome.dir().write("reply.txt", reply);
    {
        // The table's block and the index fit; the headings pass the limit.
        vqtest::FileSizeLimit limit(kJqTabcorBlock);
        ASSERT_TRUE(limit.set());
        JQF_File* f = vqtest::openFile(replyFile, "rb");
        EXPECT_EQ(readOnlineReply(f, &fBase->base, 1, 100, 0, &fState), 107);
        JQF_ReleaseFile(f);
    }
    EXPECT_TRUE(vqtest::TempDir::read(fBase->file("HDG1.dat")) == data) << "the headings' data file";
    EXPECT_TRUE(vqtest::TempDir::read(fBase->file("HDG1.cat")) == index) << "the headings' index";
    EXPECT_TRUE(vqtest::TempDir::read(fBase->file("HDG1.cor")) == table) << "the correspondence table";
    EXPECT_EQ(cached(10), "first\t10");
    for (int32_t n : {20, 27, 31})
        EXPECT_EQ(cached(n), "(none)") << n;
    // The disk with room again, the same reply is cached whole.
    ASSERT_EQ(read(reply), 0);
    EXPECT_TRUE(cached(20) == std::string(900, 'a') + "\t20");
    EXPECT_TRUE(cached(31) == std::string(900, 'l') + "\t31");
    EXPECT_EQ(cached(10), "first\t10");
}

// Binary records carry any 32-bit number: a first one so far below the top number that
// their distance passes 32 bits is a range too large, refused as one, the cache unchanged.
TEST_F(OnlineReplies, RangesPastThirtyTwoBitsAreRefusedAsTooLarge)
{
    fBase->compressOnline(1);
    auto record = [](int32_t number) {
        std::string out;
        for (int32_t v : {number, 4, 4})
            for (int shift = 0; shift < 32; shift += 8)
                out += static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF);
        return out + "abcd";
    };
    const std::string before = vqtest::TempDir::read(fBase->file("HDG1.dat"));
    for (const auto& [top, first] :
         {std::pair<int32_t, int32_t>{9, -2147483645}, {5, -2147483647}, {400000, -200000}}) {
        EXPECT_EQ(read("COUNT:1\nMAXNODOC:" + std::to_string(top) + "\nDATACOMP:\n" + record(first)),
                  kJqNoMemory)
            << top << " " << first;
        EXPECT_EQ(fState.bits, nullptr);
        EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), before);
    }
}

// A binary record whose plain length the compressed cache's index cannot hold is refused
// whole: its number maps to nothing and its bytes stay out of the cache, so that the next
// record is read from its own bytes and not from the refused one's.
TEST_F(OnlineReplies, ARecordTheIndexRefusesLeavesNoMappingBehind)
{
    fBase->compressOnline(1);
    auto record = [](int32_t number, const std::string& bytes, int32_t plain) {
        std::string out;
        for (int32_t v : {number, static_cast<int32_t>(bytes.size()), plain})
            for (int shift = 0; shift < 32; shift += 8)
                out += static_cast<char>((static_cast<uint32_t>(v) >> shift) & 0xFF);
        return out + bytes;
    };
    EXPECT_NE(read("COUNT:1\nMAXNODOC:9\nDATACOMP:\n" + record(3, "abcd", 0x44444444)), 0);
    ASSERT_EQ(read("COUNT:1\nMAXNODOC:9\nDATACOMP:\n" + record(5, "efgh", 40)), 0);
    JQ_OpenDataBase* hdg = nullptr;
    ASSERT_EQ(JQ_GetOpenBase(&fBase->base, "HDG", &hdg), 0);
    int32_t offset = -1, length = -1, count = -1;
    EXPECT_NE(JQ_GetDocRange(hdg, (2 << 24) | 3, &offset, &length), 0) << "the refused number";
    EXPECT_EQ(JQ_GetDocCount(hdg, 1, &count), 0);
    EXPECT_EQ(count, 1);
    JQ_CloseBase(&hdg);
    EXPECT_EQ(vqtest::TempDir::read(fBase->file("HDG1.dat")), "efgh");
}

} // namespace
