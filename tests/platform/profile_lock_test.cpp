// One process at a time holds the lock on the reader's files of a data folder: another
// process that holds it refuses this one, and names itself when what it wrote reads as a
// process id; a lock file that is a link or a folder is never taken; the lock goes with the
// process.
#include "platform/kernel/profile_lock.h"

#include "support/isolated_home.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

// Whether util-linux's flock, another process, could take the lock file now.
bool freeForOthers(const std::string& file)
{
    const std::string command = "flock -n '" + file + "' true";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another process on the profile: it takes the lock and writes the text (its own number
// when none is given), as a reader does, then holds it until the object goes.
class OtherHolder
{
public:
    OtherHolder(const std::string& file, const char* text)
    {
        if (pipe(fReady) != 0 || pipe(fRelease) != 0)
            return;
        fPid = fork();
        if (fPid != 0)
            return;
        const int fd = open(file.c_str(), O_RDWR | O_CREAT, 0600);
        const std::string written = text ? text : std::to_string(getpid()) + "\n";
        const bool ok = fd >= 0 && flock(fd, LOCK_EX) == 0 && ftruncate(fd, 0) == 0 &&
                        write(fd, written.data(), written.size()) == static_cast<ssize_t>(written.size());
        char c = ok ? 'y' : 'n';
        (void)!write(fReady[1], &c, 1);
        (void)!read(fRelease[0], &c, 1);
        _exit(0);
    }
    ~OtherHolder()
    {
        if (fPid > 0) {
            char c = 'x';
            (void)!write(fRelease[1], &c, 1);
            waitpid(fPid, nullptr, 0);
        }
        for (int fd : {fReady[0], fReady[1], fRelease[0], fRelease[1]})
            if (fd >= 0)
                close(fd);
    }
    // True once it holds the lock.
    bool holds()
    {
        char c = 0;
        return fPid > 0 && read(fReady[0], &c, 1) == 1 && c == 'y';
    }
    pid_t pid() const { return fPid; }

private:
    int fReady[2] = {-1, -1};
    int fRelease[2] = {-1, -1};
    pid_t fPid = -1;
};

TEST(ProfileLock, TheFirstProcessHoldsItAndAnotherIsRefusedWithItsNumber)
{
    vqtest::IsolatedHome home;
    const std::string file = home.dataHome() + "/vastoria.lock";
    int32_t holder = -1;
    ASSERT_EQ(VqLockProfile(&holder), VqProfileLock::kTaken) << "the data folder is made, and the lock taken";
    VqUnlockProfile();
    {
        OtherHolder other(file, nullptr);
        ASSERT_TRUE(other.holds());
        EXPECT_EQ(VqLockProfile(&holder), VqProfileLock::kHeld);
        EXPECT_EQ(holder, other.pid());
    }
    // Gone with its process: the lock is this one's now, and others are refused.
    EXPECT_EQ(VqLockProfile(&holder), VqProfileLock::kTaken);
    EXPECT_FALSE(freeForOthers(file));
    EXPECT_EQ(VqLockProfile(&holder), VqProfileLock::kTaken) << "a process that holds it keeps it";
    VqUnlockProfile();
    EXPECT_TRUE(freeForOthers(file));
}

// The lock tells how long ago its holder took it: a reader that took it a moment ago may
// still be starting, one that took it hours ago is running.
TEST(ProfileLock, TheLockTellsHowLongAgoItsHolderTookIt)
{
    vqtest::IsolatedHome home;
    const std::string file = home.dataHome() + "/vastoria.lock";
    int32_t holder = -1;
    ASSERT_EQ(VqLockProfile(&holder), VqProfileLock::kTaken);
    VqUnlockProfile();
    OtherHolder other(file, nullptr);
    ASSERT_TRUE(other.holds());
    ASSERT_EQ(VqLockProfile(&holder), VqProfileLock::kHeld);
    EXPECT_LE(VqProfileLockAge(), 5) << "taken just now";
    const timespec twoHoursAgo[2] = {{time(nullptr) - 7200, 0}, {time(nullptr) - 7200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), twoHoursAgo, 0), 0);
    EXPECT_GE(VqProfileLockAge(), 7200);
    EXPECT_LT(VqProfileLockAge(), 7300);
    // A lock file gone (its folder removed under the reader) tells no age.
    std::filesystem::remove(file);
    EXPECT_EQ(VqProfileLockAge(), INT32_MAX);
}

// A lock stamped a moment ago is young whenever it is asked: the file system's stamp may come
// from a finer clock than the seconds of `time`, and at a second's turn runs ahead of them.
TEST(ProfileLock, ALockStampedJustNowIsYoungAtASecondsTurn)
{
    vqtest::IsolatedHome home;
    const std::string file = home.dataHome() + "/vastoria.lock";
    int32_t holder = -1;
    ASSERT_EQ(VqLockProfile(&holder), VqProfileLock::kTaken);
    int32_t oldest = 0;
    // Stamped and asked over and over until the seconds turn, which they do within one.
    const time_t start = time(nullptr);
    while (time(nullptr) == start && oldest <= 5) {
        ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), nullptr, 0), 0);
        const int32_t age = VqProfileLockAge();
        oldest = age > oldest ? age : oldest;
    }
    EXPECT_LE(oldest, 5);
    VqUnlockProfile();
}

// The lock follows the data folder, where the reader's files are, not the state folder.
TEST(ProfileLock, TheLockLiesWithTheReadersFilesNotTheStateFolder)
{
    vqtest::IsolatedHome first;
    const std::string firstFile = first.dataHome() + "/vastoria.lock";
    int32_t holder = 0;
    ASSERT_EQ(VqLockProfile(&holder), VqProfileLock::kTaken);
    EXPECT_FALSE(freeForOthers(firstFile));
    const std::string data = first.dataHome();
    {
        vqtest::IsolatedHome second;
        // Another state folder on the same files: still the same lock, held by this one.
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        EXPECT_EQ(VqLockProfile(&holder), VqProfileLock::kTaken);
        EXPECT_FALSE(freeForOthers(firstFile));
        // Other files, another lock.
        setenv("XDG_DATA_HOME", second.dataHome().c_str(), 1);
        ASSERT_EQ(VqLockProfile(&holder), VqProfileLock::kTaken);
        EXPECT_FALSE(freeForOthers(second.dataHome() + "/vastoria.lock"));
        EXPECT_TRUE(freeForOthers(firstFile)) << "the lock moves with the data folder";
        VqUnlockProfile();
    }
}

// What the holder wrote names it only when it reads whole as a process id.
TEST(ProfileLock, TheHoldersNumberIsTakenOnlyWhenItIsOne)
{
    vqtest::IsolatedHome home;
    const std::string file = home.dataHome() + "/vastoria.lock";
    int32_t holder = -1;
    ASSERT_EQ(VqLockProfile(&holder), VqProfileLock::kTaken);
    VqUnlockProfile();
    struct Case
    {
        const char* written;
        int32_t named;
    };
    const Case cases[] = {
        {"", 0},
        {"4321\n", 4321},
        {"4321", 4321},
        {"0\n", 0},
        {"-5\n", 0},
        {"12ab\n", 0},
        {"2147483647\n", INT32_MAX},
        {"2147483648\n", 0},
        {"99999999999999\n", 0},
        {"\n7\n", 0},
        {"7\n8\n", 0},
        // Longer than the piece read: its first bytes alone would read as another number.
        {"0000000000000012", 0},
        {"00000000000012\nx", 0},
        {"000000012\n", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        OtherHolder other(file, c.written);
        ASSERT_TRUE(other.holds());
        EXPECT_EQ(VqLockProfile(&holder), VqProfileLock::kHeld);
        EXPECT_EQ(holder, c.named);
    }
}

// A lock file that is no plain file is refused, whatever it points to: a link dangling or
// not, a folder. Nothing is made through the link.
TEST(ProfileLock, ALockFileThatIsNoPlainFileIsNeverTaken)
{
    namespace fs = std::filesystem;
    vqtest::IsolatedHome home;
    const std::string file = home.dataHome() + "/vastoria.lock";
    fs::create_directories(home.dataHome());
    const std::string target = home.home() + "/elsewhere";
    struct Case
    {
        const char* what;
        void (*make)(const std::string& file, const std::string& target);
    };
    const Case cases[] = {
        {"a dangling link", [](const std::string& f, const std::string& t) { fs::create_symlink(t, f); }},
        {"a link to a file",
         [](const std::string& f, const std::string& t) {
             std::FILE* out = std::fopen(t.c_str(), "w");
             std::fclose(out);
             fs::create_symlink(t, f);
         }},
        {"a folder", [](const std::string& f, const std::string&) { fs::create_directory(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        fs::remove_all(target);
        c.make(file, target);
        int32_t holder = -1;
        EXPECT_EQ(VqLockProfile(&holder), VqProfileLock::kRefused);
        EXPECT_EQ(holder, 0);
        EXPECT_TRUE(!fs::exists(target) || fs::file_size(target) == 0) << "nothing written through it";
    }
    fs::remove_all(file);
    EXPECT_EQ(VqLockProfile(nullptr), VqProfileLock::kTaken);
    VqUnlockProfile();
}

} // namespace
