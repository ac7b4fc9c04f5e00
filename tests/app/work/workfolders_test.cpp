// The checks on saved works' folders: which names can be one work folder, a removal that
// never walks through a link, the password file replaced whole, and the password check
// against a salted hash or an older clear text.
#include "app/work/workfolders.h"
#include "platform/net/passwordhash.h"

#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives the work-folder and password functions directly, with no application running. Name and
// password rules are tables of inputs with expected answers, while the file checks share a fixture
// that gives each test its own temporary directory. Tests build paths in Linux form and convert
// them for the code under test. They then look at the disk mostly through std::filesystem, so a
// wrong answer from a tested function cannot hide what it left behind.
struct NameCase
{
    const char* name;
    bool plain;
    // A listed work becomes a line such as "Juin#Juin", so a name holding # can be a folder but
    // not a list entry.
    bool listable;
};

TEST(WorkFolders, NamesThatNameOneFolderInPlace)
{
    // Spaces around a real name are accepted, but a name of only dots and spaces is not. Bytes
    // above 0x7F such as \xE9 pass, while control bytes and 0x7F are refused.
    const NameCase cases[] = {
        {"Travail", true, true},
        {"Mon travail de juin", true, true},
        {"\xE9t\xE9 2006", true, true},
        {" lecteur ", true, true},
        {"v1.2", true, true},
        {"a#b", true, false},
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {" . . ", false, false},
        {"a/b", false, false},
        {"a\\b", false, false},
        {"C:x", false, false},
        {"a\tb", false, false},
        {"ligne\nsuivante", false, false},
        {"fin\r", false, false},
        {"a\x7F", false, false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(isPlainFolderName(c.name), c.plain) << "[" << c.name << "]";
        EXPECT_EQ(isListableWorkName(c.name), c.listable) << "[" << c.name << "]";
    }
}

class WorkTree : public ::testing::Test
{
protected:
    APath path(const std::string& linux) { return APath(vqtest::windowsPath(linux).c_str()); }
    void write(const std::string& file, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // the next call looks at the file.
        std::ofstream(file, std::ios::binary) << text;
    }

    vqtest::TempDir dir;
};

TEST_F(WorkTree, RemovalTakesLinksAwayWithoutWalkingThem)
{
    const std::string outside = dir.path() + "/ailleurs";
    fs::create_directories(outside + "/garde");
    write(outside + "/garde/precieux.txt", "x");
    const std::string work = dir.path() + "/travail";
    fs::create_directories(work + "/sous");
    write(work + "/sous/notes.v13", "n");
    write(work + "/.cache", "c");
    fs::create_directory_symlink(outside + "/garde", work + "/lien");
    // The target does not exist, so a removal that asked whether the link's target exists would
    // miss this entry and leave the folder non-empty.
    fs::create_symlink(dir.path() + "/nulle-part", work + "/mort");

    removeWorkTree(path(work));
    // symlink_status looks at the name itself; following it would report a leftover dangling link
    // as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(work)));
    EXPECT_TRUE(fs::exists(outside + "/garde/precieux.txt")) << "the link was walked";

    // A work folder that is itself a link goes as a link.
    fs::create_directory_symlink(outside + "/garde", dir.path() + "/travail2");
    EXPECT_TRUE(isLinkPath(path(dir.path() + "/travail2")));
    EXPECT_FALSE(isLinkPath(path(outside)));
    removeWorkTree(path(dir.path() + "/travail2"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() + "/travail2")));
    EXPECT_TRUE(fs::exists(outside + "/garde/precieux.txt"));
}

TEST_F(WorkTree, FileReplacedWholeAndReadBack)
{
    const APath file = path(dir.path() + "/passewd.db");
    AString content;
    EXPECT_TRUE(readWholeFile(file, content)) << "a missing file reads empty";
    EXPECT_STREQ(content.text(), "");
    ASSERT_EQ(replaceWholeFile(file, "premier", 7), 0);
    // The second text is shorter on purpose: written over "premier" without truncation it would
    // read back as "secondr".
    ASSERT_EQ(replaceWholeFile(file, "second", 6), 0);
    ASSERT_TRUE(readWholeFile(file, content));
    EXPECT_STREQ(content.text(), "second");
    EXPECT_FALSE(fs::exists(dir.path() + "/passewd.db.new"));
    // Zero bytes must leave an empty file, not remove it.
    ASSERT_EQ(replaceWholeFile(file, "", 0), 0);
    EXPECT_EQ(fs::file_size(dir.path() + "/passewd.db"), 0u);
}

// A replacement stopped half-way (by the file size limit) leaves the file as it was; the
// next one takes the killed one's file away and keeps the file's mode, and a new file is
// the owner's alone, whatever the umask.
TEST_F(WorkTree, AKilledReplacementsFileGoesWithTheNextOne)
{
    const std::string onDisk = dir.path() + "/passewd.db";
    const APath file = path(onDisk);
    // Under this mask an ordinary 0666 creation would give 0640, so 0600 below cannot come from
    // the umask. The mask belongs to the whole process, hence its return right after.
    const mode_t mask = umask(027);
    ASSERT_EQ(replaceWholeFile(file, "premier", 7), 0);
    umask(mask);
    EXPECT_EQ(fs::status(onDisk).permissions() & fs::perms::all, fs::perms(0600));
    // 0604 differs from the 0600 of a new file, so the last check can tell a kept mode from a
    // fresh one.
    fs::permissions(onDisk, fs::perms(0604));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const struct rlimit none = {0, 0}, small = {4096, 4096};
        setrlimit(RLIMIT_CORE, &none);
        setrlimit(RLIMIT_FSIZE, &small);
        // An ignored SIGXFSZ would be inherited through fork, and the write would then fail with
        // an error instead of killing the child halfway.
        signal(SIGXFSZ, SIG_DFL);
        const std::string big(1 << 16, 'x');
        replaceWholeFile(file, big.data(), big.size());
        // Reached only if the signal never came; the child must not return into the fixture, whose
        // cleanup would touch the parent's directory.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_EQ(vqtest::TempDir::read(onDisk), "premier");
    // The old file and the one the killed child could not clean up.
    EXPECT_EQ(vqtest::namesIn(dir.path()).size(), 2u);
    ASSERT_EQ(replaceWholeFile(file, "second", 6), 0);
    EXPECT_EQ(vqtest::namesIn(dir.path()), std::vector<std::string>{"passewd.db"});
    EXPECT_EQ(vqtest::TempDir::read(onDisk), "second");
    EXPECT_EQ(fs::status(onDisk).permissions() & fs::perms::all, fs::perms(0604));
}

TEST(WorkPassword, TypedTextMatchesOnlyTheSameBytes)
{
    const AString hashed(VqHashPassword("Secret \xE9", 1000).c_str());
    ASSERT_TRUE(VqIsPasswordHash(hashed.text()));
    const AString clear("Secret \xE9");
    struct Case
    {
        const char* typed;
        bool matches;
    };
    // \xC9 is the Latin-1 capital of \xE9, so accented letters are not case-folded either, and
    // outer spaces count.
    const Case cases[] = {
        {"Secret \xE9", true},
        {"secret \xE9", false},
        {"Secret \xC9", false},
        {"Secret \xE9 ", false},
        {" Secret \xE9", false},
        {"Secret", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(workPasswordMatches(c.typed, hashed), c.matches) << "[" << c.typed << "] hash";
        EXPECT_EQ(workPasswordMatches(c.typed, clear), c.matches) << "[" << c.typed << "] clear";
    }
    EXPECT_TRUE(workPasswordMatches("", AString("")));
    EXPECT_FALSE(workPasswordMatches("x", AString("")));
}

} // namespace
