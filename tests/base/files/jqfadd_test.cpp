// Copying, folders, drives and key=value settings files.
#include "base/files/accessor.h"
#include "base/files/jqfadd.h"
#include "jqfile_support.h"
#include "platform/kernel/kernel_file.h"
#include "support/capture.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

using jqftest::FileLayer;

namespace {

// Wraps a file's read operation to note the size of every request.
std::vector<int32_t>* gReads = nullptr;
const JQF_FileOps* gRealOps = nullptr;
int32_t countingRead(JQF_File* f, void* buf, int32_t n)
{
    gReads->push_back(n);
    return gRealOps->read(f, buf, n);
}

TEST_F(FileLayer, CopyingMovesBytesInChunks)
{
    std::string data(10000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 251);
    write("src.dat", data);
    JQF_File* src = open("src.dat", "rb");
    JQF_File* dst = open("dst.dat", "wb");
    std::vector<int32_t> reads;
    gReads = &reads;
    gRealOps = src->fOps;
    JQF_FileOps counting = *src->fOps;
    counting.read = countingRead;
    src->fOps = &counting;
    EXPECT_EQ(copyFileData(dst, src, 0), 0);
    EXPECT_TRUE(reads.empty()) << "nothing to copy, nothing read";
    EXPECT_EQ(copyFileData(dst, src, 10000), 0);
    EXPECT_EQ(reads, (std::vector<int32_t>{4048, 4048, 1904}));
    src->fOps = gRealOps;
    JQF_ReleaseFile(dst);
    EXPECT_EQ(read("dst.dat"), data);
    src->fOps->seek(src, 9000, 0);
    dst = open("dst2.dat", "wb");
    EXPECT_EQ(copyFileData(dst, src, 2000), JQF_ERRSYSTEM) << "the source ends early";
    JQF_ReleaseFile(dst);
    JQF_ReleaseFile(src);
}

TEST_F(FileLayer, CopyingFilesAndRanges)
{
    write("empty.dat", "");
    write("ten.dat", "0123456789");
    struct Case
    {
        const char* src;
        int32_t mode, begin, length;
        int32_t code;
        const char* result; // null: no destination made
    } cases[] = {
        {"empty.dat", 0, 0, 0, 0, ""},
        {"ten.dat", 0, 0, 0, 0, "0123456789"},
        {"ten.dat", 1, 3, 4, 0, "3456"},
        {"ten.dat", 1, 3, 7, 0, "3456789"},
        {"ten.dat", 1, 3, 8, JQF_ERRPASTEND, nullptr},
        {"ten.dat", 2, 0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        unlink(lin("out.dat").c_str());
        JQF_FileSpec from = spec(c.src), to = spec("out.dat");
        EXPECT_EQ(JQF_CopyFile(&to, &from, c.mode, c.begin, c.length), c.code) << c.src << " " << c.mode;
        if (c.result) {
            EXPECT_EQ(read("out.dat"), c.result);
        } else {
            EXPECT_NE(access(lin("out.dat").c_str(), F_OK), 0) << "nothing is made";
        }
        JQF_FreeFileSpec(&from);
        JQF_FreeFileSpec(&to);
    }
}

TEST_F(FileLayer, MakeDirectoriesMakesEveryMissingFolder)
{
    mkdir(lin("a").c_str(), 0700);
    EXPECT_EQ(makeDirectories(win("a\\b\\c").c_str()), 0);
    struct stat st;
    EXPECT_EQ(stat(lin("a/b/c").c_str(), &st), 0);
    EXPECT_EQ(makeDirectories(win("x\\\\y\\").c_str()), 0) << "doubled separators are skipped";
    EXPECT_EQ(stat(lin("x/y").c_str(), &st), 0);
    EXPECT_EQ(makeDirectories(nullptr), 0);

    EXPECT_EQ(makeDirectories("Q:\\nowhere\\x"), 106);
    EXPECT_STREQ(gJQErrorLocation, "Q:\\") << "the drive's root";
    EXPECT_EQ(makeDirectories("\\\\server\\share\\x"), 106) << "a server is no folder";
    EXPECT_STREQ(gJQErrorLocation, "\\\\server");
    std::string deep = win(std::string(300, 'd'));
    EXPECT_EQ(makeDirectories(deep.c_str()), JQF_ERRBADPATH) << "no path past 259 characters";

    std::string saved = VqCurrentFolder();
    ASSERT_TRUE(SetCurrentDirectoryA(win("a").c_str()));
    EXPECT_EQ(makeDirectories("rel\\sub"), 0);
    EXPECT_EQ(VqCurrentFolder(), win("a")) << "the current folder is kept";
    EXPECT_EQ(stat(lin("a/rel/sub").c_str(), &st), 0);
    SetCurrentDirectoryA(saved.c_str());

    JQF_PathSpec made{nullptr, 0};
    EXPECT_EQ(newPathSpecFromText(("\\" + win("n1\\n2")).c_str(), &made), 0);
    EXPECT_EQ(std::string(made.fPath), win("n1\\n2")) << "one leading backslash dropped";
    EXPECT_EQ(stat(lin("n1/n2").c_str(), &st), 0);
    JQF_FreePathSpec(&made);
}

TEST_F(FileLayer, TheCurrentFolderIsSavedAndRestored)
{
    mkdir(lin("cur").c_str(), 0700);
    std::string before = VqCurrentFolder();
    char* saved = saveCurrentDirectory();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(std::string(saved), before);
    SetCurrentDirectoryA(win("cur").c_str());
    restoreCurrentDirectory(saved);
    EXPECT_EQ(VqCurrentFolder(), before);
}

TEST_F(FileLayer, TheDiscIsFoundOnWhicheverDriveHoldsIt)
{
    vqtest::TempDir disc, other;
    disc.write("VQ/vq.gen", "gen");
    ASSERT_TRUE(VqMapDrive('D', other.path(), "OTHER", 5));
    ASSERT_TRUE(VqMapDrive('E', disc.path(), "VASTORIA", 5));
    std::string saved = VqCurrentFolder();
    SetCurrentDirectoryA("D:\\");
    EXPECT_EQ(findDriveWithFile("VQ\\VQ.GEN", 2, 25), 4);
    EXPECT_EQ(findDriveWithFile("VQ\\missing", 2, 25), -1);
    EXPECT_EQ(findDriveWithFile("VQ\\vq.gen", 2, 3), -1) << "E: lies outside the range";
    SetCurrentDirectoryA("E:\\");
    EXPECT_EQ(findDriveWithFile("VQ\\vq.gen", 2, 3), 4) << "the current drive, whatever the range";
    SetCurrentDirectoryA(saved.c_str());
    VqMapDrive('D', "", "", 0);
    VqMapDrive('E', "", "", 0);

    write("ro.txt", "x");
    EXPECT_TRUE(isFileWritable(win("ro.txt").c_str()));
    SetFileAttributesA(win("ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(isFileWritable(win("ro.txt").c_str()));
    EXPECT_FALSE(isFileWritable(win("none.txt").c_str()));
    EXPECT_TRUE(fileExists(win("ro.txt").c_str()));
    EXPECT_FALSE(fileExists(win("none.txt").c_str()));
}

class KeyFiles : public FileLayer
{
protected:
    std::string get(const char* key, int32_t* position = nullptr, int32_t* code = nullptr, int32_t size = 256)
    {
        JQF_PathSpec path{nullptr, 0};
        JQF_MakePathSpec(win("k.ini").c_str(), &path);
        std::string value(static_cast<size_t>(size) + 8, '#');
        int32_t pos = -2;
        int32_t rc = GetKeyFromfile(&path, 0, key, value.data(), &pos, size);
        JQF_FreePathSpec(&path);
        if (position)
            *position = pos;
        if (code)
            *code = rc;
        EXPECT_EQ(value.substr(static_cast<size_t>(size)), std::string(8, '#')) << "written past the buffer";
        return value.c_str();
    }
    int32_t set(const char* key, const char* value)
    {
        JQF_PathSpec path{nullptr, 0};
        JQF_MakePathSpec(win("k.ini").c_str(), &path);
        char work[300];
        int32_t rc = SetKeyTofile(&path, 0, key, value, work);
        JQF_FreePathSpec(&path);
        return rc;
    }
};

TEST_F(KeyFiles, ReadsTheFirstEntryWhoseNameMatches)
{
    write("k.ini", "#Path=x\r\nPATH = C:\\data\r\nPathX=y\r\nEq= a=b \r\nPath=second\r\n");
    int32_t pos = 0, code = 0;
    EXPECT_EQ(get("Path", &pos, &code), "C:\\data");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(pos, 9) << "the start of the second line";
    EXPECT_EQ(get("pathx"), "y");
    EXPECT_EQ(get("EQ"), "a=b") << "only the first = separates; blanks trimmed";
    EXPECT_EQ(get("Missing", &pos, &code), "");
    EXPECT_EQ(code, -1);
    EXPECT_EQ(pos, -1);
    write("k.ini", "Long=" + std::string(200, 'v') + "\r\n");
    EXPECT_EQ(get("Long", nullptr, nullptr, 16), std::string(15, 'v')) << "cut to the caller's buffer";
}

// A line that ended with a CR alone (a comment too long for one read holding one, the last
// line of an old Macintosh file) hides no key after it, whatever their line ends; a CR
// inside a line read whole is the line's own text.
TEST_F(KeyFiles, EntriesAfterLinesOfAnyEndAreRead)
{
    const std::string longComment = "#" + std::string(100, 'x') + "\r" + std::string(250, 'y');
    struct Case
    {
        std::string file;
        const char* key;
        const char* value;
    } cases[] = {
        {"A=1\rB=2\r\nC=3\r\n", "A", "1\rB=2"},   {"A=1\rB=2\r\nC=3\r\n", "C", "3"},
        {"A=0\nK=1\rL=2\n", "K", "1\rL=2"},       {"A=1\rB=2\rC=3\r", "B", "2"},
        {longComment + "\r\nK=1\r\n", "K", "1"},  {longComment + "\r\nK=1\r\nL=2\r\n", "L", "2"},
        {longComment + "\nK=1\nL=2\n", "L", "2"},
    };
    for (const Case& c : cases) {
        write("k.ini", c.file);
        EXPECT_EQ(get(c.key), c.value) << c.key << " in " << c.file;
    }
    // Set there, the key is written where it is read, the other lines kept.
    for (const char* end : {"\r\n", "\n"}) {
        write("k.ini", longComment + end + "K=1" + end + "L=2" + end);
        ASSERT_EQ(set("L", "3"), 0);
        EXPECT_EQ(read("k.ini"), longComment + end + "K=1" + end + "L=3\r\n");
    }
}

// NULs in a key file (a tail of zeros after a crash, then lines written since) are no
// text: they hide no entry, on their line or after it, and the file reads the same once
// the writer, which drops them, has set another key.
TEST_F(KeyFiles, NulsHideNoEntry)
{
    using namespace std::string_literals;
    const std::string zeros(600, '\0');
    struct Case
    {
        std::string file;
        const char* key;
        const char* value;
        int32_t position; // the start of the entry's line in the file's bytes
    } cases[] = {
        {"\0\0\0\r\nA=1\r\n"s, "A", "1", 5},
        {"\0\0A=1\r\n"s, "A", "1", 0},
        {"X=\0\0\r\nB=2\r\n"s, "B", "2", 6},
        {"A=v\0alue\r\n"s, "A", "value", 0},
        {"A=1\r\n" + zeros + "B=2\r\n", "B", "2", 5},
        {"A=1\r\n" + zeros + "\r\nB=2\r\n", "B", "2", 607},
        {"P:\\AVSTthCbTDA\nAsio\r\0\0\0CD=D:\0"s, "CD", "D:", 20},
    };
    for (const Case& c : cases) {
        write("k.ini", c.file);
        int32_t position = -2, code = -2;
        EXPECT_EQ(get(c.key, &position, &code), c.value) << c.key;
        EXPECT_EQ(code, 0) << c.key;
        EXPECT_EQ(position, c.position) << c.key;
        ASSERT_EQ(set("Other", "x"), 0);
        EXPECT_EQ(get(c.key), c.value) << c.key << " once rewritten: " << read("k.ini");
    }
}

// Lines after a file's last line feed that end with a CR alone are read as lines (no line
// feed follows to make their CRs part of a line): a key set there or after them keeps them
// so, where it once ended its line with a line feed and the entries before it were lost.
TEST_F(KeyFiles, ATailOfLinesEndedByCrAloneKeepsItsEntriesWhenAKeyIsSet)
{
    using namespace std::string_literals;
    struct Case
    {
        std::string file;
        const char* key;
        std::vector<std::pair<const char*, const char*>> read;
    } cases[] = {
        {"X\nAsio\rCD=D:", "Version", {{"CD", "D:"}, {"Version", "2"}}},
        {"X\nAsio\r\0\0\0CD=D:\0"s, "Version", {{"CD", "D:"}, {"Version", "2"}}},
        {"X\nA=1\rB=2\rC=3", "B", {{"A", "1"}, {"B", "2"}, {"C", "3"}}},
        {"X\nA=1\rB=8\r", "B", {{"A", "1"}, {"B", "2"}}},
        {"A=1\r\nB=8\r\n", "B", {{"A", "1"}, {"B", "2"}}},
    };
    for (const Case& c : cases) {
        write("k.ini", c.file);
        ASSERT_EQ(set(c.key, "2"), 0);
        for (const auto& [key, value] : c.read)
            EXPECT_EQ(get(key), value) << key << " in " << read("k.ini");
    }
}

TEST_F(KeyFiles, SettingRewritesOnlyTheEntriesOfTheKey)
{
    write("k.ini", "#Path=x\r\nPATH = C:\\data\r\nPathX=y\nLast");
    ASSERT_EQ(set("Path", "D:"), 0);
    EXPECT_EQ(read("k.ini"), "#Path=x\r\nPath=D:\r\nPathX=y\nLast");
    struct stat st;
    ASSERT_EQ(stat(lin("k.ini").c_str(), &st), 0);
    ASSERT_EQ(set("New", "1"), 0);
    EXPECT_EQ(read("k.ini"), "#Path=x\r\nPath=D:\r\nPathX=y\nLast\r\nNew=1\r\n")
        << "an entry added after a last line without line end starts a line of its own";

    unlink(lin("k.ini").c_str());
    ASSERT_EQ(set("Only", "v"), 0);
    EXPECT_EQ(read("k.ini"), "Only=v\r\n");
}

TEST_F(KeyFiles, ARewriteThatCannotFinishLeavesTheFileAsItWas)
{
    std::string before;
    for (int i = 0; i < 40; ++i)
        before += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
    write("k.ini", before);
    // Files may not grow past 100 bytes: the new copy cannot be written whole.
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim;
            lim.rlim_cur = lim.rlim_max = 100;
            setrlimit(RLIMIT_FSIZE, &lim);
            _exit(set("Key3", "changed") == 0 ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(read("k.ini"), before);
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(fHome.dir().path() + "/files")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "no half-written copy is left beside it";
    EXPECT_EQ(set("Key3", "changed"), 0) << "without the limit it works";
    EXPECT_NE(read("k.ini").find("Key3=changed\r\nKey4=value 4"), std::string::npos);
}

// A file that cannot take the entry as asked is refused and kept as it was: a read-only
// one, a disk too full for one more line, an entry that would read back as another key's
// or add a line of its own.
TEST_F(KeyFiles, AnEntryTheFileCannotTakeLeavesTheFileAsItWas)
{
    const std::string before = "A=1\r\nB=2\r\n";
    struct Case
    {
        const char* key;
        const char* value;
    } refused[] = {
        {"K=J", "1"}, {"K\r\nJ", "1"},   {" K", "1"},  {"K\t", "1"},
        {"#K", "1"},  {"A", "1\r\nB=3"}, {"K", "1\r"},
    };
    for (const Case& c : refused) {
        write("k.ini", before);
        EXPECT_EQ(set(c.key, c.value), JQF_ERREMPTYKEY) << c.key << "=" << c.value;
        EXPECT_EQ(read("k.ini"), before) << c.key << "=" << c.value;
    }
    // Blanks inside the key and the value, and an "=" in the value, read back.
    write("k.ini", before);
    ASSERT_EQ(set("Mon choix", "a = b"), 0);
    EXPECT_EQ(get("mon choix"), "a = b");

    write("k.ini", before);
    SetFileAttributesA(win("k.ini").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(set("A", "0"), JQF_ERRCANTOPEN);
    EXPECT_EQ(set("New", "0"), JQF_ERRCANTOPEN);
    EXPECT_EQ(read("k.ini"), before);
    SetFileAttributesA(win("k.ini").c_str(), FILE_ATTRIBUTE_NORMAL);

    // Files may not grow by a whole line: the added entry is not written in part.
    write("k.ini", before);
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim;
            lim.rlim_cur = lim.rlim_max = before.size() + 5;
            setrlimit(RLIMIT_FSIZE, &lim);
            _exit(set("Added", "value") == JQF_ERRSYSTEM ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(read("k.ini"), before);
}

// A settings file the person keeps elsewhere through a link (a dotfile) stays a link: the
// file linked to gets the entry and keeps its mode, and no copy is left beside either.
TEST_F(KeyFiles, ALinkedFileIsSetWhereTheLinkPoints)
{
    const std::string real = lin("real.ini");
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds
    } cases[] = {
        {"absolute", {{"k.ini", real}}},
        {"relative", {{"k.ini", "real.ini"}}},
        {"a link to a link", {{"k.ini", "mid.ini"}, {"mid.ini", real}}},
    };
    for (const Case& c : cases) {
        write("real.ini", "A=1\r\n");
        chmod(real.c_str(), 0640);
        for (const auto& [link, to] : c.links) {
            unlink(lin(link.c_str()).c_str());
            ASSERT_EQ(symlink(to.c_str(), lin(link.c_str()).c_str()), 0) << c.name;
        }
        ASSERT_EQ(set("A", "2"), 0) << c.name;
        ASSERT_EQ(set("B", "3"), 0) << c.name;
        struct stat st;
        ASSERT_EQ(lstat(lin("k.ini").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name << ": still a link";
        EXPECT_EQ(read("real.ini"), "A=2\r\nB=3\r\n") << c.name;
        ASSERT_EQ(lstat(real.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << c.name;
        EXPECT_EQ(get("B"), "3") << c.name;
        size_t entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(fHome.dir().path() + "/files"))
            entries += e.path().filename().string().find(".~vq") == std::string::npos ? 1 : 100;
        EXPECT_EQ(entries, 1 + c.links.size()) << c.name << ": no copy left";
        for (const auto& [link, to] : c.links)
            unlink(lin(link.c_str()).c_str());
    }
}

TEST_F(KeyFiles, AnEmptyKeyIsACallersError)
{
    basetest::TestHooks hooks(true);
    basetest::ErrorStreamCapture capture;
    write("k.ini", "A=1\r\n");
    std::string name = win("k.ini");
    JQF_PathSpec path{name.data(), 0};
    char value[16], work[300];
    int32_t pos;
    EXPECT_ANY_THROW(GetKeyFromfile(&path, 0, "", value, &pos, sizeof value));
    EXPECT_ANY_THROW(SetKeyTofile(&path, 0, nullptr, "x", work));
    EXPECT_NE(capture.stream.text.find("DaRora Error no 2014 in GetKeyFromfile"), std::string::npos)
        << capture.stream.text;
}

} // namespace
