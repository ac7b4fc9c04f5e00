// The country-statistics record read from its line, and the online-documents file: its
// keys, its header forms, its clean-up, and its file replaced whole even when the writer
// is killed in the middle of a save.
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/records/appclassVQ.h"
#include "app/frame/appservices.h"
#include "support/capture.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(PxrRecord, ReadsEightTabFieldsAsTheyStand)
{
    struct Case
    {
        std::string line;
        int32_t doc;
        std::vector<std::string> texts; // fText1 .. fText6, fTitle
    };
    const Case cases[] = {
        {"1234\ta\tb\tc\td\te\tf\tTitre", 1234, {"a", "b", "c", "d", "e", "f", "Titre"}},
        {"7\tun\tdeux", 7, {"un", "deux", "", "", "", "", ""}},
        {"1\t1\t2\t3\t4\t5\t6\t7\t8\t9", 1, {"1", "2", "3", "4", "5", "6", "7"}},
        {"  42x\t b \t", 42, {" b ", "", "", "", "", "", ""}},
        {"", 0, {"", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        APxrRecord r(5, 20, 1);
        r.parse(c.line.c_str());
        EXPECT_EQ(r.fNumber, c.doc) << c.line;
        const AString* texts[] = {&r.fText1, &r.fText2, &r.fText3, &r.fText4,
                                  &r.fText5, &r.fText6, &r.fTitle};
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(texts[i]->text(), c.texts[i]) << c.line << " " << i;
        EXPECT_EQ(r.fLine, 5);
        EXPECT_EQ(r.fDataSet, 20);
    }
    const APxrRecord empty;
    EXPECT_EQ(empty.fNumber, -1);
    EXPECT_STREQ(empty.fText1.text(), "");
    EXPECT_STREQ(empty.fText3.text(), "-1");
    EXPECT_EQ(empty.typeId(), 9);
    // A copy changed later leaves the other unchanged.
    APxrRecord a(1, 20, 1);
    a.parse("1\tx\ty\tz\t\t\t\tT");
    APxrRecord b(a);
    b.fTitle = AString("U");
    EXPECT_STREQ(a.fTitle.text(), "T");
}

// Holders of online documents: keys kept by a folder, the history or the full history.
class Holders : public ANetDocHolders
{
public:
    bool loaded() override { return ready; }
    bool holds(int32_t key) override { return kept.count(key) != 0; }
    bool ready = true;
    std::set<int32_t> kept;
};

class NetDocs : public ::testing::Test
{
protected:
    void TearDown() override { setNetDocHolders(nullptr); }
    APath folder() const { return APath(vqtest::windowsPath(dir.path()).c_str()); }
    std::string file() const { return dir.file("docnet.v13"); }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::string all = vqtest::TempDir::read(file()), line;
        for (char c : all) {
            if (c == '\n') {
                out.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += c;
            }
        }
        return out;
    }

    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
};

TEST_F(NetDocs, EntriesTakeTheFirstFreeKeyAndComeBackWhole)
{
    {
        AVQDataFile docs(folder(), "docnet.v13", 0, "13.0", 0);
        EXPECT_EQ(docs.addEntry("http://a.example/x;Page A"), 0);
        EXPECT_EQ(docs.addEntry("http://a.example/x;Page A"), 1);
        EXPECT_EQ(docs.addEntry("http://b.example/;Deux\r\nlignes"), 2);
        EXPECT_EQ(docs.count(), 3);
    }
    // The header, the mark, the count, then a key and one line per text.
    const std::vector<std::string> written = lines();
    ASSERT_EQ(written.size(), 9u);
    EXPECT_EQ(written[0], "DOCNET:13.0:13");
    EXPECT_EQ(written[1], "0");
    EXPECT_EQ(written[2], "3");
    EXPECT_EQ(written[3], "0");
    EXPECT_EQ(written[4], "http://a.example/x;Page A");
    AVQDataFile back(folder(), "docnet.v13", 1, nullptr, 0);
    EXPECT_STREQ(back.fFileVersion.text(), "13");
    EXPECT_EQ(back.fImported, 0);
    EXPECT_STREQ(back.getEntry(0).text(), "http://a.example/x;Page A");
    EXPECT_STREQ(back.getEntry(2).text(), "http://b.example/;Deux\r\nlignes");
    EXPECT_STREQ(back.getEntry(7).text(), "");
}

TEST_F(NetDocs, HeaderFormsOfOlderFiles)
{
    struct Case
    {
        std::string text;
        const char* version;
        int16_t imported;
        int32_t count;
    };
    const Case cases[] = {
        {"1\n4\nvieux\n", "10", 0, 1},                   // no header: the count first
        {"DOCNET:5.0:5\n2\n3\nc\nd\n", "5", 0, 2},       // header consumed, no mark line
        {"DOCNET:10.1:10\n1\n0\nx\n", "10", 0, 0},       // version 10: read again as a count of 0
        {"DOCNET\n1\n0\nx\n", "10", 0, 0},               // one item is no header
        {"DOCNET:13.0:13\n1\n1\n5\ncinq\n", "13", 1, 1}, // the mark line
        {"DOCNET:13.0:13\n0\n3\n0\na\n", "13", 0, 1},    // a file that ends early keeps what it read
    };
    for (const Case& c : cases) {
        dir.write("docnet.v13", c.text);
        AVQDataFile docs(folder(), "docnet.v13", 1, nullptr, 0);
        EXPECT_STREQ(docs.fFileVersion.text(), c.version) << c.text;
        EXPECT_EQ(docs.fImported, c.imported) << c.text;
        EXPECT_EQ(docs.count(), c.count) << c.text;
    }
    // The mark given to the constructor is kept over the file's.
    dir.write("docnet.v13", "1\n4\nvieux\n");
    AVQDataFile imported(folder(), "docnet.v13", 1, nullptr, 1);
    EXPECT_EQ(imported.fImported, 1);
    EXPECT_STREQ(imported.getEntry(4).text(), "vieux");
}

TEST_F(NetDocs, TheCleanUpKeepsWhatAnyHolderKeepsAndOnlyOnceAllAreLoaded)
{
    Holders holders;
    holders.kept = {1, 3};
    {
        AVQDataFile docs(folder(), "docnet.v13", 0, nullptr, 0);
        for (int i = 0; i < 5; ++i)
            docs.addEntry(("page" + std::to_string(i)).c_str());
        holders.ready = false;
        setNetDocHolders(&holders);
        docs.save();
        EXPECT_EQ(docs.count(), 5) << "not all loaded: nothing dropped";
        holders.ready = true;
    }
    AVQDataFile docs(folder(), "docnet.v13", 0, nullptr, 0);
    EXPECT_EQ(docs.count(), 2);
    EXPECT_STREQ(docs.getEntry(3).text(), "page3");
    // The freed keys are given again.
    EXPECT_EQ(docs.addEntry("neuf"), 0);
    setNetDocHolders(nullptr);
}

TEST_F(NetDocs, MoreEntriesThanASixteenBitCountHolds)
{
    {
        AVQDataFile docs(folder(), "docnet.v13", 0, nullptr, 0);
        for (int i = 0; i < 33000; ++i)
            docs.addEntry("p;t");
    }
    EXPECT_EQ(lines()[2], "33000");
    AVQDataFile back(folder(), "docnet.v13", 1, nullptr, 0);
    EXPECT_EQ(back.count(), 33000);
    EXPECT_STREQ(back.getEntry(32999).text(), "p;t");
}

TEST_F(NetDocs, SplitEntries)
{
    AVQDataFile docs(folder(), "docnet.v13", 1, nullptr, 0);
    struct Case
    {
        const char* text;
        const char* titleIn;
        const char* address;
        const char* title;
    };
    const Case cases[] = {
        {"http://x/_JQ_a_JQ_b;Le \\titre", "", "http://x/#a#b", "Le titre"},
        {"http://x/_JQ_a;Le \\titre", "gard\xE9", "http://x/#a", "gard\xE9"},
        {"http://sans.titre/", "", "http://sans.titre/", ""},
        {"a;b;c", "", "a", "b"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        AString address("ancienne"), title(c.titleIn);
        docs.splitEntry(c.text, address, title);
        EXPECT_STREQ(address.text(), c.address) << c.text;
        EXPECT_STREQ(title.text(), c.title) << c.text;
    }
}

// A writer killed at any moment of its saves leaves either the old file or the new one,
// whole: never a part of one.
TEST_F(NetDocs, AWriterKilledMidSaveLeavesAWholeFile)
{
    {
        AVQDataFile docs(folder(), "docnet.v13", 0, nullptr, 0);
        for (int i = 0; i < 500; ++i)
            docs.addEntry("http://ancien.example/;ancien");
    }
    int32_t before = 500;
    for (int round = 0; round < 4; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            AVQDataFile docs(folder(), "docnet.v13", 0, nullptr, 0);
            for (int i = 0; i < 500; ++i)
                docs.addEntry("http://nouveau.example/;nouveau");
            // A byte after each save: the parent kills the writer during a later one.
            const char saved = 1;
            for (;;) {
                docs.save();
                if (write(ready[1], &saved, 1) != 1)
                    _exit(2);
            }
        }
        close(ready[1]);
        char saved = 0;
        for (int i = 0; i <= round; ++i)
            ASSERT_EQ(read(ready[0], &saved, 1), 1);
        kill(child, SIGKILL);
        close(ready[0]);
        int status = 0;
        waitpid(child, &status, 0);
        AVQDataFile back(folder(), "docnet.v13", 1, nullptr, 0);
        const int32_t n = back.count();
        // Each writer adds 500 entries to what it read.
        EXPECT_TRUE(n == before || n == before + 500) << n;
        EXPECT_STREQ(back.getEntry(n - 1).text(),
                     n == 500 ? "http://ancien.example/;ancien" : "http://nouveau.example/;nouveau");
        before = n;
    }
}

} // namespace
