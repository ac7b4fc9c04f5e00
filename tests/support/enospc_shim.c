// A full or failing disk for one call: preloaded (LD_PRELOAD) into a program, it counts
// the writes, renames and flushes made on files under one folder, and fails the Nth of
// them with ENOSPC, as a disk that fills up at that moment would. Given another error
// (EIO) and other kinds of call, it stands for a disk that fails instead: a damaged
// sector, a pulled stick, a network share gone away. The count goes on across the
// processes that share the counter file, so that a run of several starts is one sequence.
//
//   VQ_ENOSPC_ROOT     the folder whose files count (absolute); unset, the shim does nothing
//   VQ_ENOSPC_COUNTER  the file holding the count so far (made when missing)
//   VQ_ENOSPC_AT       the call to fail (1 = the first); unset or 0, none fails: a count alone
//   VQ_ENOSPC_FULL     1: every counted call from the Nth on fails, a disk that stays full
//   VQ_ENOSPC_LOG      a file each counted call is appended to: its number, kind and path
//   VQ_ENOSPC_ERROR    the error the failed calls give: ENOSPC (unset), EIO or a number
//   VQ_ENOSPC_CALLS    the kinds that count, from read, write, flush, rename and close
//                      (comma-separated); unset, "write,flush,rename"
//   VQ_ENOSPC_NAME     a pattern (fnmatch) the file's own name must match to count
//   VQ_ENOSPC_FROM     a byte offset: only the reads and writes reaching it or past it
//                      count, a sector that fails from there on
//   VQ_ENOSPC_WHILE    a file: every counted call fails while it exists, whatever
//                      VQ_ENOSPC_AT says, so that a test fills the disk, takes the disc
//                      out or loses the share in the middle of a session, and gives it back
//   VQ_ENOSPC_HALT     a file: the call chosen does not fail but stops its process
//                      (SIGSTOP) just before it runs, once the process's number is written
//                      there, so that a test may kill it (SIGKILL) in the middle of a save
// A close that fails has closed its descriptor all the same, as the system's does.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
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
typedef ssize_t (*read_fn)(int, void*, size_t);
typedef ssize_t (*pread_fn)(int, void*, size_t, off_t);
typedef ssize_t (*readv_fn)(int, const struct iovec*, int);
typedef int (*close_fn)(int);

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
// The shim's own writes go past it.
static write_fn realWrite;
static pwrite_fn realPwrite;
static pread_fn realPread;
static close_fn realClose;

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
    if (strncmp(path, r, n) != 0 || (path[n] != '/' && path[n] != '\0'))
        return 0;
    const char* pattern = getenv("VQ_ENOSPC_NAME");
    const char* name = strrchr(path, '/');
    return !pattern || !*pattern || fnmatch(pattern, name ? name + 1 : path, 0) == 0;
}

// Whether calls of this kind count.
static int counts(const char* kind)
{
    const char* calls = getenv("VQ_ENOSPC_CALLS");
    if (!calls || !*calls)
        calls = "write,flush,rename";
    size_t n = strlen(kind);
    for (const char* at = calls; (at = strstr(at, kind)) != NULL; at += n)
        if ((at == calls || at[-1] == ',') && (at[n] == ',' || at[n] == '\0'))
            return 1;
    return 0;
}

static int failure(void)
{
    const char* e = getenv("VQ_ENOSPC_ERROR");
    if (!e || !*e || strcmp(e, "ENOSPC") == 0)
        return ENOSPC;
    if (strcmp(e, "EIO") == 0)
        return EIO;
    int n = atoi(e);
    return n > 0 ? n : ENOSPC;
}

// Whether a transfer of count bytes at offset reaches the failing part of the file.
static int reaches(off_t offset, size_t count)
{
    const char* from = getenv("VQ_ENOSPC_FROM");
    if (!from || !*from)
        return 1;
    long long at = strtoll(from, NULL, 10);
    return offset >= 0 && (long long)offset + (long long)count > at;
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
    ssize_t n = realPread(fd, text, sizeof text - 1, 0);
    text[n > 0 ? n : 0] = '\0';
    return strtol(text, NULL, 10);
}

static void note(const char* logPath, long number, const char* kind, const char* path, int failed)
{
    int fd = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char line[PATH_MAX + 96];
    const int error = failure();
    const char* name = error == ENOSPC ? "ENOSPC" : error == EIO ? "EIO" : "error";
    int n = snprintf(line, sizeof line, "%ld %s %s%s%s\n", number, kind, path, failed ? " " : "",
                     failed ? name : "");
    if (n > 0)
        (void)!realWrite(fd, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
    realClose(fd);
}

// Counts one call on `path` and answers whether it is to fail.
static int fails(const char* kind, const char* path)
{
    if (!counts(kind) || !under(path))
        return 0;
    if (!realWrite)
        realWrite = (write_fn)next("write");
    if (!realPwrite)
        realPwrite = (pwrite_fn)next("pwrite");
    if (!realPread)
        realPread = (pread_fn)next("pread");
    if (!realClose)
        realClose = (close_fn)next("close");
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
            // One write of a fixed width over the last count, no truncation first: a
            // process killed as it counts (the engine's, which the reader ends at its
            // quit) leaves a whole count, where an emptied file made the next start count
            // from 1 again.
            char text[32];
            int n = snprintf(text, sizeof text, "%-20ld\n", number);
            (void)!realPwrite(fd, text, (size_t)n, 0);
            realClose(fd);
        }
    } else {
        static long local;
        number = ++local;
    }
    const char* at = getenv("VQ_ENOSPC_AT");
    long target = at ? strtol(at, NULL, 10) : 0;
    const char* full = getenv("VQ_ENOSPC_FULL");
    int fail = target > 0 && (number == target || (full && *full == '1' && number > target));
    const char* switched = getenv("VQ_ENOSPC_WHILE");
    struct stat st;
    if (switched && *switched && stat(switched, &st) == 0)
        fail = 1;
    const char* halt = getenv("VQ_ENOSPC_HALT");
    const int halting = fail && halt && *halt;
    const char* logPath = getenv("VQ_ENOSPC_LOG");
    if (logPath && *logPath)
        note(logPath, number, kind, path, fail && !halting);
    pthread_mutex_unlock(&lock);
    if (halting) {
        int fd = open(halt, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char text[32];
            int n = snprintf(text, sizeof text, "%ld\n", (long)getpid());
            (void)!realWrite(fd, text, (size_t)n);
            realClose(fd);
        }
        raise(SIGSTOP);
        fail = 0;
    }
    errno = saved;
    return fail;
}

static int failsOnFd(const char* kind, int fd)
{
    if (!root() || !counts(kind))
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
        errno = failure();                                                                                   \
        return -1;                                                                                           \
    } while (0)

// A read or write of a descriptor at offset (-1: at its own pointer) that fails.
static int failsAt(const char* kind, int fd, off_t offset, size_t count)
{
    if (!count || !root() || !counts(kind))
        return 0;
    if (offset < 0) {
        const char* from = getenv("VQ_ENOSPC_FROM");
        if (from && *from)
            offset = lseek(fd, 0, SEEK_CUR);
    }
    return reaches(offset, count) && failsOnFd(kind, fd);
}

static size_t total(const struct iovec* vectors, int n)
{
    size_t sum = 0;
    for (int i = 0; i < n; i++)
        sum += vectors[i].iov_len;
    return sum;
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    static write_fn real;
    if (!real)
        real = (write_fn)next("write");
    if (failsAt("write", fd, -1, count))
        FAIL_WITH_ENOSPC();
    return real(fd, buffer, count);
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    static pwrite_fn real;
    if (!real)
        real = (pwrite_fn)next("pwrite");
    if (failsAt("write", fd, offset, count))
        FAIL_WITH_ENOSPC();
    return real(fd, buffer, count, offset);
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset)
{
    static pwrite_fn real;
    if (!real)
        real = (pwrite_fn)next("pwrite64");
    if (failsAt("write", fd, offset, count))
        FAIL_WITH_ENOSPC();
    return real(fd, buffer, count, offset);
}

ssize_t writev(int fd, const struct iovec* vectors, int n)
{
    static writev_fn real;
    if (!real)
        real = (writev_fn)next("writev");
    if (n > 0 && failsAt("write", fd, -1, total(vectors, n)))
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

ssize_t read(int fd, void* buffer, size_t count)
{
    static read_fn real;
    if (!real)
        real = (read_fn)next("read");
    if (failsAt("read", fd, -1, count))
        FAIL_WITH_ENOSPC();
    return real(fd, buffer, count);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset)
{
    static pread_fn real;
    if (!real)
        real = (pread_fn)next("pread");
    if (failsAt("read", fd, offset, count))
        FAIL_WITH_ENOSPC();
    return real(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    static pread_fn real;
    if (!real)
        real = (pread_fn)next("pread64");
    if (failsAt("read", fd, offset, count))
        FAIL_WITH_ENOSPC();
    return real(fd, buffer, count, offset);
}

ssize_t readv(int fd, const struct iovec* vectors, int n)
{
    static readv_fn real;
    if (!real)
        real = (readv_fn)next("readv");
    if (n > 0 && failsAt("read", fd, -1, total(vectors, n)))
        FAIL_WITH_ENOSPC();
    return real(fd, vectors, n);
}

int close(int fd)
{
    if (!realClose)
        realClose = (close_fn)next("close");
    // Asked before the close, while the descriptor still names its file.
    const int failed = failsOnFd("close", fd);
    const int r = realClose(fd);
    if (r == 0 && failed)
        FAIL_WITH_ENOSPC();
    return r;
}
