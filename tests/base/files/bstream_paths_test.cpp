// Paths, folders and folder listings.
#include "base/files/bstream.h"
#include "support/capture.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <set>
#include <utility>
#include <vector>

namespace {

// Each test gets a fresh temporary folder mapped as drive D, so D:\a\b and fDisc.path() + "/a/b"
// name the same place. Tests act through one form and check through the other.
class Paths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The write comes before the mapping, so the drive has a known tree from the start. A
        // failed ASSERT in SetUp makes gtest skip the test body, so no test runs against an
        // unmapped D.
        fDisc.write("a/b/c/file.txt", "c");
        ASSERT_TRUE(VqMapDrive('D', fDisc.path(), "DISC", 3));
    }
    // gtest calls this before the fixture's members are destroyed, so D is dealt with while the
    // folder behind it still exists.
    void TearDown() override { VqMapDrive('D', "", "", 0); }
    bool isThere(const std::string& rel) const
    {
        // Asks the system directly, with a slash path relative to the disc, so the answer does not
        // rest on the classes under test.
        return access((fDisc.path() + "/" + rel).c_str(), F_OK) == 0;
    }

    // Members are destroyed in reverse order: the hooks go first, the isolated home last.
    vqtest::IsolatedHome fHome;
    vqtest::TempDir fDisc;
    basetest::TestHooks fHooks{true}; // errors are thrown, so that a test can catch them
};

TEST_F(Paths, NamesParentsAndRoots)
{
    APath data("D:\\a\\");
    EXPECT_STREQ(data.path().text(), "D:\\a");
    EXPECT_STREQ(data.name().text(), "a");
    EXPECT_STREQ(data.parent(1, nullptr).path().text(), "D:");
    // A drive is its own parent, so walking upwards stops at "D:" and never reaches an empty path.
    // Its name is empty.
    APath drive("D:");
    EXPECT_STREQ(drive.parent(1, nullptr).path().text(), "D:");
    EXPECT_STREQ(drive.name().text(), "");

    APath deep("D:\\a\\b\\c");
    EXPECT_STREQ(deep.root(nullptr).path().text(), "D:");
    APath fallback("D:\\fallback");
    // D:\missing\x is not on the disc, so root gives the path handed in, although D:\fallback does
    // not exist either.
    EXPECT_STREQ(APath("D:\\missing\\x").root(&fallback).path().text(), "D:\\fallback");
    EXPECT_TRUE(drive.isRoot());
    EXPECT_FALSE(data.isRoot());
    // The result ends in a backslash even after a file name. It is empty for the drive itself and
    // for a path that does not exist.
    EXPECT_STREQ(deep.relativeToRoot().text(), "a\\b\\c\\");
    EXPECT_STREQ(APath("D:\\a\\b\\c\\file.txt").relativeToRoot().text(), "a\\b\\c\\file.txt\\");
    EXPECT_STREQ(drive.relativeToRoot().text(), "");
    EXPECT_STREQ(APath("D:\\nothing").relativeToRoot().text(), "");

    std::string longName(80, 'n');
    EXPECT_EQ(APath(("D:\\" + longName).c_str()).name().text(), longName)
        << "a name of any length comes whole";
    EXPECT_TRUE(APath("D:\\A\\B") == APath("d:\\a\\b"));
    EXPECT_TRUE(APath() == APath());
    EXPECT_FALSE(APath() == APath("D:\\a"));

    // With 0 the last extension is replaced, .txt by .bak; with 1 the new one is added after it,
    // giving notes.bak.old. The dot before the extension may be given or left out.
    APath ext("D:\\a\\notes.txt");
    ext.setExtension(".bak", 0);
    EXPECT_STREQ(ext.path().text(), "D:\\a\\notes.bak");
    ext.setExtension("old", 1);
    EXPECT_STREQ(ext.path().text(), "D:\\a\\notes.bak.old");

    try {
        // The hooks turn the error into an exception. FAIL is reached only if the constructor
        // returns normally.
        APath empty("");
        FAIL() << "an empty text is no path";
    } catch (const AJQError& e) {
        EXPECT_EQ(e.fCode, static_cast<uint32_t>(JQF_ERRBADPATH));
    }
    APath quiet("", false);
    EXPECT_TRUE(quiet.isEmpty()) << "the quiet form raises nothing";
    // Neither level exists beforehand, so with true the constructor makes the whole chain, unlike
    // makeDirectory, which gives 106 for a missing parent.
    APath made("D:\\new\\deeper", true);
    EXPECT_TRUE(made.isDirectory());
}

TEST_F(Paths, FoldersAreMadeListedRemovedAndCopied)
{
    fDisc.write("list/b.txt", "b");
    fDisc.write("list/A.txt", "a");
    fDisc.write("list/.profile", "hidden");
    fDisc.write("list/sub/x.txt", "x");
    ADirIterator it(APath("D:\\list"));
    std::set<std::string> names;
    std::set<std::string> folders;
    // first() must come before isValid(), and isDirectory() speaks of the current entry, so it is
    // asked before next() moves on. Sets are compared because the order of a listing is not part
    // of the check.
    for (APath p = it.first(); it.isValid(); p = it.next()) {
        names.insert(p.name().text());
        if (it.isDirectory())
            folders.insert(p.name().text());
    }
    EXPECT_EQ(names, (std::set<std::string>{"A.txt", "b.txt", "sub"}))
        << "names with a leading dot are skipped";
    EXPECT_EQ(folders, (std::set<std::string>{"sub"}));
    // A mask lists the names it matches, in any case; one that matches none lists nothing.
    for (const auto& [mask, listed] : std::vector<std::pair<const char*, std::set<std::string>>>{
             {"a*", {"A.txt"}}, {"*.TXT", {"A.txt", "b.txt"}}, {"S?b", {"sub"}}, {"z*", {}}}) {
        ADirIterator some(APath("D:\\list"), mask);
        std::set<std::string> seen;
        for (APath p = some.first(); some.isValid(); p = some.next())
            seen.insert(p.name().text());
        EXPECT_EQ(seen, listed) << mask;
    }
    mkdir((fDisc.path() + "/empty").c_str(), 0700);
    // In an empty folder first() finds nothing and leaves the iterator invalid at once, so the
    // loop form above would run zero times.
    ADirIterator none(APath("D:\\empty"));
    none.first();
    EXPECT_FALSE(none.isValid());

    // These codes are returned, not thrown, even with the throwing hooks. JQF_ERRFOLDER stands
    // both for making a folder that exists and for removing one that does not.
    EXPECT_EQ(APath("D:\\a").makeDirectory(), JQF_ERRFOLDER);
    EXPECT_EQ(APath("D:\\made").makeDirectory(), 0);
    EXPECT_EQ(APath("D:\\no\\made").makeDirectory(), 106) << "only the last level is made";
    EXPECT_EQ(APath("D:\\a").removeDirectory(), 106) << "not empty";
    EXPECT_EQ(APath("D:\\ghost").removeDirectory(), JQF_ERRFOLDER);
    EXPECT_EQ(APath().makeDirectory(), JQF_ERRBADPATH);

    // D:\copy does not exist yet and is made by the copy, with its subfolders. Only its parent
    // must exist, or the result is 104.
    EXPECT_EQ(APath("D:\\list").copyTreeTo(APath("D:\\copy")), 0);
    EXPECT_TRUE(isThere("copy/sub/x.txt"));
    EXPECT_TRUE(isThere("copy/A.txt"));
    EXPECT_EQ(APath("D:\\list").copyTreeTo(APath("D:\\nowhere\\copy")), 104);
    EXPECT_EQ(APath("D:\\ghost.txt").copyTo(APath("D:\\ghost2.txt")), 105);
    EXPECT_FALSE(isThere("ghost2.txt"));
    EXPECT_EQ(APath("D:\\list\\A.txt").copyTo(APath("D:\\a\\A2.txt")), 0);
    EXPECT_EQ(vqtest::TempDir::read(fDisc.path() + "/a/A2.txt"), "a");

    APath("D:").remove(1);
    EXPECT_TRUE(isThere("a/b/c/file.txt")) << "a drive is never emptied";
    // The first call takes A.txt, b.txt and sub, but the folder stays because .profile is still in
    // it. Once unlink has removed that file, the same call removes the folder too.
    APath("D:\\list").remove(1);
    EXPECT_TRUE(isThere("list/.profile")) << "a name with a leading dot is never listed, so never removed";
    EXPECT_FALSE(isThere("list/sub"));
    unlink((fDisc.path() + "/list/.profile").c_str());
    APath("D:\\list").remove(1);
    EXPECT_FALSE(isThere("list"));
    APath("D:\\copy\\A.txt").remove(0);
    EXPECT_FALSE(isThere("copy/A.txt"));
    // A missing file is no error here: an exception from the hooks would fail the test.
    APath("D:\\copy\\gone.txt").remove(0);
}

TEST_F(Paths, AFailedCopyLeavesNoPartialFile)
{
    fDisc.write("big.dat", std::string(5000, 'b'));
    // The statement runs in a child process, so the size limit and the ignored signal do not reach
    // other tests. With SIGXFSZ ignored, a write past 1000 bytes returns an error instead of
    // killing the child, so copying 5000 bytes fails part of the way through. Exit code 0 needs
    // both an error code and no copy.dat.
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim;
            lim.rlim_cur = lim.rlim_max = 1000;
            setrlimit(RLIMIT_FSIZE, &lim);
            int32_t code = APath("D:\\big.dat").copyTo(APath("D:\\copy.dat"));
            _exit(code != 0 && !isThere("copy.dat") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Paths, ACopyFromASourceThatCannotBeReadKeepsTheFileInItsPlace)
{
    // The two contents differ, so reading kept.txt afterwards tells whether the failed copy
    // touched it.
    fDisc.write("locked.txt", "new");
    fDisc.write("kept.txt", "old");
    // As an ordinary user (the superuser reads any file), whose own uid is kept aside to
    // look at the result.
    EXPECT_EXIT(
        {
            chmod(fDisc.path().c_str(), 0777);
            chmod((fDisc.path() + "/locked.txt").c_str(), 0);
            if (setresgid(65534, 65534, 0) != 0 || setresuid(65534, 65534, 0) != 0)
                _exit(2);
            const int32_t code = APath("D:\\locked.txt").copyTo(APath("D:\\kept.txt"));
            if (setresuid(0, 0, 0) != 0)
                _exit(2);
            if (code == 0 || code == 105)
                _exit(3); // copied, or never reached
            _exit(vqtest::TempDir::read(fDisc.path() + "/kept.txt") == "old" ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Paths, ShellFolderClassesMakeOnlyTheirLastLevel)
{
    ALocalAppDataFolder base(nullptr, 1);
    EXPECT_STREQ(base.path().text(), vqtest::windowsPath(fHome.home() + "/data").c_str());
    // The constructor does not throw when it cannot make the folder: the object keeps the full
    // path, and exists() tells the difference.
    ALocalAppDataFolder missing("a\\b", 1);
    EXPECT_FALSE(missing.exists()) << "b is made only when a exists";
    EXPECT_STREQ(missing.path().text(), (vqtest::windowsPath(fHome.home() + "/data") + "\\a\\b").c_str());
    mkdir((fHome.home() + "/data/a").c_str(), 0700);
    // The same arguments as before, but now only the last level is missing, so b is made.
    ALocalAppDataFolder made("a\\b", 1);
    EXPECT_TRUE(made.isDirectory());
    EXPECT_STREQ(AWindowsFolder(nullptr, 0).path().text(), vqtest::windowsPath(fHome.configFolder()).c_str());
    EXPECT_STREQ(ACommonAppDataFolder("Vastoria", 1).path().text(),
                 (vqtest::windowsPath(fHome.home() + "/data") + "\\Vastoria").c_str());
    EXPECT_STREQ(AWorkFolder().path().text(), vqtest::windowsPath(fHome.privateFolder()).c_str());
    EXPECT_STREQ(ATempFolder().path().text(), vqtest::windowsPath(fHome.privateFolder()).c_str());
    // The file exists as soon as the object is constructed, in the same folder that ATempFolder
    // names.
    ATempFile tmp;
    EXPECT_TRUE(tmp.exists());
    EXPECT_STREQ(tmp.parent(1, nullptr).path().text(), vqtest::windowsPath(fHome.privateFolder()).c_str());
    EXPECT_STREQ(APersonalFolder().path().text(), vqtest::windowsPath(fHome.home()).c_str());
    EXPECT_TRUE(ACurrentFolder() == APath(VqCurrentFolder().c_str()));
}

} // namespace
