// One process at a time holds the lock on the reader's files of a private folder: another
// process that holds it refuses this one, and names itself; the lock goes with the process.
#include "platform/kernel/profile_lock.h"

#include "support/isolated_home.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Whether util-linux's flock, another process, could take the lock file now.
bool freeForOthers(const std::string& file)
{
    const std::string command = "flock -n '" + file + "' true";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ProfileLock, TheFirstProcessHoldsItAndAnotherIsRefusedWithItsNumber)
{
    vqtest::IsolatedHome home;
    const std::string file = home.privateFolder() + "/profile.lock";
    // Another process on the profile: it takes the lock and writes its number, as a
    // reader does, then holds it until told to go.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    int32_t holder = -1;
    ASSERT_TRUE(VqLockProfile(&holder)) << "the private folder is made, and the lock taken";
    VqUnlockProfile();
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int fd = open(file.c_str(), O_RDWR | O_CREAT, 0600);
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%d\n", static_cast<int>(getpid()));
        const bool ok =
            fd >= 0 && flock(fd, LOCK_EX) == 0 && ftruncate(fd, 0) == 0 && write(fd, text, n) == n;
        char c = ok ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_FALSE(VqLockProfile(&holder));
    EXPECT_EQ(holder, other);
    (void)!write(release[1], &c, 1);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    // Gone with its process: the lock is this one's now, and others are refused.
    EXPECT_TRUE(VqLockProfile(&holder));
    EXPECT_FALSE(freeForOthers(file));
    EXPECT_TRUE(VqLockProfile(&holder)) << "a process that holds it keeps it";
    VqUnlockProfile();
    EXPECT_TRUE(freeForOthers(file));
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
}

TEST(ProfileLock, AnotherPrivateFolderIsAnotherProfile)
{
    vqtest::IsolatedHome first;
    const std::string firstFile = first.privateFolder() + "/profile.lock";
    int32_t holder = 0;
    ASSERT_TRUE(VqLockProfile(&holder));
    EXPECT_FALSE(freeForOthers(firstFile));
    {
        vqtest::IsolatedHome second;
        ASSERT_TRUE(VqLockProfile(&holder));
        EXPECT_FALSE(freeForOthers(second.privateFolder() + "/profile.lock"));
        EXPECT_TRUE(freeForOthers(firstFile)) << "the lock moves with the private folder";
        VqUnlockProfile();
    }
}

} // namespace
