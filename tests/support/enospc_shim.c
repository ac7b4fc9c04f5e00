// A full disk for one call: preloaded (LD_PRELOAD) into a program, it counts the writes,
// renames and flushes made on files under one folder, and fails the Nth of them with
// ENOSPC, as a disk that fills up at that moment would. The count goes on across the
// processes that share the counter file, so that a run of several starts is one sequence.
//
//   VQ_ENOSPC_ROOT     the folder whose files count (absolute); unset, the shim does nothing
//   VQ_ENOSPC_COUNTER  the file holding the count so far (made when missing)
//   VQ_ENOSPC_AT       the call to fail (1 = the first); unset or 0, none fails: a count alone
//   VQ_ENOSPC_FULL     1: every counted call from the Nth on fails, a disk that stays full
//   VQ_ENOSPC_LOG      a file each counted call is appended to: its number, kind and path
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

typedef ssize_t (*write_fn)(int, const void*, size_t);
typedef ssize_t (*pwrite_fn)(int, const void*, size_t, off_t);
typedef ssize_t (*writev_fn)(int, const struct iovec*, int);
typedef int (*sync_fn)(int);
typedef int (*rename_fn)(const char*, const char*);
typedef int (*renameat_fn)(int, const char*, int, const char*);
typedef int (*renameat2_fn)(int, const char*, int, const char*, unsigned);

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
// The shim's own writes go past it.
static write_fn realWrite;
static pwrite_fn realPwrite;

static void* next(const char* name)
{
    return dlsym(RTLD_NEXT, name);
}

static const char* root(void)
{
    const char* r = getenv("VQ_ENOSPC_ROOT");
    return r && *r == '/' ? r : NULL;
}

static int under(const char* path)
{
    const char* r = root();
    if (!r || !path)
        return 0;
    size_t n = strlen(r);
    while (n > 1 && r[n - 1] == '/')
        n--;
    return strncmp(path, r, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

// The path of a descriptor when it names a regular file, else an empty string.
static void pathOfFd(int fd, char* out, size_t size)
{
    out[0] = '\0';
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, size - 1);
    out[n > 0 ? n : 0] = '\0';
}

// An absolute form of a path given to rename, relative to the working folder or to dirfd.
static void absolute(int dirfd, const char* path, char* out, size_t size)
{
    out[0] = '\0';
    if (!path)
        return;
    if (path[0] == '/') {
        snprintf(out, size, "%s", path);
        return;
    }
    char base[PATH_MAX] = "";
    if (dirfd == AT_FDCWD) {
        if (!getcwd(base, sizeof base))
            return;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        ssize_t n = readlink(link, base, sizeof base - 1);
        if (n <= 0)
            return;
        base[n] = '\0';
    }
    snprintf(out, size, "%s/%s", base, path);
}

static long readCount(int fd)
{
    char text[32] = "";
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    text[n > 0 ? n : 0] = '\0';
    return strtol(text, NULL, 10);
}

static void note(const char* logPath, long number, const char* kind, const char* path, int failed)
{
    int fd = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char line[PATH_MAX + 96];
    int n = snprintf(line, sizeof line, "%ld %s %s%s\n", number, kind, path, failed ? " ENOSPC" : "");
    if (n > 0)
        (void)!realWrite(fd, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
    close(fd);
}

// Counts one call on `path` and answers whether it is to fail.
static int fails(const char* kind, const char* path)
{
    if (!under(path))
        return 0;
    if (!realWrite)
        realWrite = (write_fn)next("write");
    if (!realPwrite)
        realPwrite = (pwrite_fn)next("pwrite");
    int saved = errno;
    pthread_mutex_lock(&lock);
    long number = 0;
    const char* counter = getenv("VQ_ENOSPC_COUNTER");
    if (counter && *counter) {
        int fd = open(counter, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            // Processes sharing the counter take their numbers one at a time.
            struct flock whole = {.l_type = F_WRLCK, .l_whence = SEEK_SET};
            fcntl(fd, F_SETLKW, &whole);
            number = readCount(fd) + 1;
            char text[32];
            int n = snprintf(text, sizeof text, "%ld\n", number);
            (void)!ftruncate(fd, 0);
            (void)!realPwrite(fd, text, (size_t)n, 0);
            close(fd);
        }
    } else {
        static long local;
        number = ++local;
    }
    const char* at = getenv("VQ_ENOSPC_AT");
    long target = at ? strtol(at, NULL, 10) : 0;
    const char* full = getenv("VQ_ENOSPC_FULL");
    int fail = target > 0 && (number == target || (full && *full == '1' && number > target));
    const char* logPath = getenv("VQ_ENOSPC_LOG");
    if (logPath && *logPath)
        note(logPath, number, kind, path, fail);
    pthread_mutex_unlock(&lock);
    errno = saved;
    return fail;
}

static int failsOnFd(const char* kind, int fd)
{
    if (!root())
        return 0;
    char path[PATH_MAX];
    pathOfFd(fd, path, sizeof path);
    return path[0] && fails(kind, path);
}

static int failsOnRename(int fromDir, const char* from, int toDir, const char* to)
{
    if (!root())
        return 0;
    char a[PATH_MAX], b[PATH_MAX];
    absolute(fromDir, from, a, sizeof a);
    absolute(toDir, to, b, sizeof b);
    return fails("rename", under(b) ? b : a);
}

#define FAIL_WITH_ENOSPC()                                                                                   \
    do {                                                                                                     \
        errno = ENOSPC;                                                                                      \
        return -1;                                                                                           \
    } while (0)

ssize_t write(int fd, const void* buffer, size_t count)
{
    static write_fn real;
    if (!real)
        real = (write_fn)next("write");
    if (count && failsOnFd("write", fd))
        FAIL_WITH_ENOSPC();
    return real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    static pwrite_fn real;
    if (!real)
        real = (pwrite_fn)next("pwrite");
    if (count && failsOnFd("write", fd))
        FAIL_WITH_ENOSPC();
    return real(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset)
{
    static pwrite_fn real;
    if (!real)
        real = (pwrite_fn)next("pwrite64");
    if (count && failsOnFd("write", fd))
        FAIL_WITH_ENOSPC();
    return real(fd, buffer, count, offset);
}

ssize_t writev(int fd, const struct iovec* vectors, int n)
{
    static writev_fn real;
    if (!real)
        real = (writev_fn)next("writev");
    if (n > 0 && failsOnFd("write", fd))
        FAIL_WITH_ENOSPC();
    return real(fd, vectors, n);
}

int fsync(int fd)
{
    static sync_fn real;
    if (!real)
        real = (sync_fn)next("fsync");
    if (failsOnFd("flush", fd))
        FAIL_WITH_ENOSPC();
    return real(fd);
}

int fdatasync(int fd)
{
    static sync_fn real;
    if (!real)
        real = (sync_fn)next("fdatasync");
    if (failsOnFd("flush", fd))
        FAIL_WITH_ENOSPC();
    return real(fd);
}

int rename(const char* from, const char* to)
{
    static rename_fn real;
    if (!real)
        real = (rename_fn)next("rename");
    if (failsOnRename(AT_FDCWD, from, AT_FDCWD, to))
        FAIL_WITH_ENOSPC();
    return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static renameat_fn real;
    if (!real)
        real = (renameat_fn)next("renameat");
    if (failsOnRename(fromDir, from, toDir, to))
        FAIL_WITH_ENOSPC();
    return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    static renameat2_fn real;
    if (!real)
        real = (renameat2_fn)next("renameat2");
    if (failsOnRename(fromDir, from, toDir, to))
        FAIL_WITH_ENOSPC();
    return real(fromDir, from, toDir, to, flags);
}
