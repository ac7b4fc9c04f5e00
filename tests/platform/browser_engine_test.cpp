// The engine's file objects: what a file's creation makes and what it leaves.
#include "platform/browser/browser_engine.h"
#include "platform/kernel/paths.h"
#include "support/failing_disk.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// The creation of a file makes a missing one, empty and with the mode asked for, and fails
// on any name already there, leaving it as it is: also a file that is there but whose reads
// fail (a damaged sector, a share gone away), which was replaced by an empty one.
TEST(EngineFile, CreateMakesOnlyAMissingFileAndLeavesWhatIsThere)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    vqtest::TempDir dir;
    dir.write("kept.txt", "what was there");
    dir.write("unreadable.txt", "what was there");
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
    // A link to a missing file is there too: it is neither replaced nor followed.
    ASSERT_EQ(symlink(dir.file("target.txt").c_str(), dir.file("link.txt").c_str()), 0);
    struct Case
    {
        const char* name;
        bool made;
    };
    const Case cases[] = {{"new.txt", true},
                          {"kept.txt", false},
                          {"unreadable.txt", false},
                          {"folder", false},
                          {"link.txt", false}};
    vqtest::failReadsFromNow(dir.path(), "unreadable.txt");
    std::string bytes;
    ASSERT_FALSE(VqReadWholeFile(dir.file("unreadable.txt"), &bytes)) << "its reads fail";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nsIFile file(vqtest::windowsPath(dir.file(c.name)));
        const int32_t rc = file.Create(nsIFile::NORMAL_FILE_TYPE, 0600);
        EXPECT_EQ(NS_FAILED(rc), !c.made);
    }
    vqtest::stopFailingReads();
    struct stat st;
    ASSERT_EQ(stat(dir.file("new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(vqtest::TempDir::read(dir.file("kept.txt")), "what was there");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("unreadable.txt")), "what was there");
    ASSERT_EQ(stat(dir.file("folder").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    ASSERT_EQ(lstat(dir.file("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(lstat(dir.file("target.txt").c_str(), &st), 0);
}

} // namespace
