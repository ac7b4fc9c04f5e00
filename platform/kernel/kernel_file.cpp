/*
 * Carries out the Windows file, folder, search and drive calls with Linux system calls. A Windows
 * name is first turned into a Linux path, and a failing system call's errno becomes the thread's
 * last error. Open files and searches are kernel objects behind handles: makeFileHandle and
 * FindFirstFileA register them, and later calls find them again by handle and type. The _lopen
 * family passes the same handles as integers and does its reading and writing through ReadFile and
 * WriteFile. Files that get a handle are opened by openMapped, which applies stricter rules in the
 * private folder.
 */
#include "platform/kernel/kernel_file.h"

#include "platform/kernel/codepage.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/module.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The budget of open files that SetHandleCount sets (0: no limit beyond the system's).
UINT gFileLimit = 0;
UINT gOpenFiles = 0;

// An open file behind a handle. It owns the descriptor and closes it once, either through
// closeNow, which can report a failure, or in the destructor if closeNow has not run. For a
// regular file fPosition is the real file pointer, and the kernel's own offset is not kept in step
// with it.
class FileObject : public VqKernelObject
{
public:
    FileObject(int fd, std::string linuxPath, bool deleteOnClose)
        : fFd(fd), fPath(std::move(linuxPath)), fDeleteOnClose(deleteOnClose)
    {
        struct stat st;
        // Pipes, terminals and other non-regular files, and one that fstat cannot examine, leave
        // the position to the kernel. A regular file starts with fPosition 0, where a fresh open
        // stands.
        fKeepsPosition = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ++gOpenFiles;
    }
    ~FileObject() override
    {
        if (fFd >= 0)
            closeNow();
        --gOpenFiles;
    }
    bool closeNow() override
    {
        // The name goes while the descriptor is still open; Linux keeps the contents until the
        // last descriptor closes. Clearing the flag keeps a second pass from removing a new file
        // that has taken the name since.
        if (fDeleteOnClose)
            unlink(fPath.c_str());
        fDeleteOnClose = false;
        const int closed = close(fFd);
        // Set even when close fails, because Linux gives the number up regardless. Closing it
        // again could hit an unrelated file opened in the meantime.
        fFd = -1;
        if (closed != 0) {
            SetLastError(VqErrorFromErrno(errno));
            return false;
        }
        return true;
    }
    // Where the next plain read or write goes. A regular file's pointer is kept here and
    // read and written through at it: a block cache seeks before every block it reads, and
    // a system call for each seek cost as much as the reads.
    off_t position() const { return fKeepsPosition ? fPosition : lseek(fFd, 0, SEEK_CUR); }
    // Moves the pointer; false with errno set when the system refuses.
    bool moveTo(off_t at)
    {
        if (!fKeepsPosition)
            return lseek(fFd, at, SEEK_SET) == at;
        // No system call checks this, so callers refuse negative positions first. A position past
        // the end is allowed, and a write there makes the file longer.
        fPosition = at;
        return true;
    }
    off_t endOfFile() const
    {
        struct stat st;
        return fstat(fFd, &st) == 0 ? st.st_size : -1;
    }
    // Where a seek from an origin (0 the start, 1 the pointer, 2 the end) counts from; -1
    // with errno set when the system cannot tell.
    off_t originOf(int origin) const { return origin == 0 ? 0 : origin == 1 ? position() : endOfFile(); }
    int fFd;
    std::string fPath;
    bool fDeleteOnClose;
    bool fKeepsPosition = false;
    off_t fPosition = 0;
};

struct FoundEntry
{
    std::string name; // Windows-1252
    struct stat st;
};

class FindObject : public VqKernelObject
{
public:
    bool closableByCloseHandle() const override { return false; }
    std::vector<FoundEntry> fEntries;
    size_t fNext = 0;
};

bool fail(DWORD code)
{
    SetLastError(code);
    return false;
}

// Reads errno at once, so nothing that may change it can run between the failing call and this
// one. Callers that must close a descriptor first save errno and put it back.
bool failErrno()
{
    SetLastError(VqErrorFromErrno(errno));
    return false;
}

// A missing folder along the way reads as "path not found", as on Windows.
DWORD openError(int err)
{
    return err == ENOTDIR ? ERROR_PATH_NOT_FOUND : VqErrorFromErrno(err);
}

FileObject* fileOf(HANDLE h)
{
    FileObject* f = VqKernelObjectAs<FileObject>(h);
    if (!f)
        SetLastError(ERROR_INVALID_HANDLE);
    return f;
}

// Undoes the narrowing in _lopen and _lcreat. Going through intptr_t extends the sign, so
// HFILE_ERROR, which is -1, turns into INVALID_HANDLE_VALUE.
HANDLE handleOfHfile(HFILE f)
{
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(f));
}

bool inPrivateFolder(const std::string& linuxPath)
{
    std::string priv = VqPrivateFolder();
    return !priv.empty() && VqIsInsideFolder(linuxPath, priv);
}

// Opens a file. In the private folder links are never followed, new files are made with
// O_EXCL and mode 0600, and only regular files are opened.
int openMapped(const std::string& linuxPath, int accessFlags, bool create, bool truncate, bool exclusive)
{
    // Reported through errno like a failed open, so callers need no separate path: EMFILE becomes
    // ERROR_TOO_MANY_OPEN_FILES. With a budget of 20 and 20 files open, the next open stops here.
    if (gFileLimit != 0 && gOpenFiles >= gFileLimit) {
        errno = EMFILE;
        return -1;
    }
    int flags = accessFlags | O_CLOEXEC;
    if (!inPrivateFolder(linuxPath)) {
        if (create)
            flags |= O_CREAT | (exclusive ? O_EXCL : 0);
        if (truncate)
            flags |= O_TRUNC;
        int fd = open(linuxPath.c_str(), flags, 0666);
        if (fd >= 0) {
            // Linux lets a folder be opened for reading, so it is recognised only afterwards and
            // refused. Opening one for writing already fails with EISDIR, which ends as the same
            // access error.
            struct stat st;
            if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
                close(fd);
                errno = EACCES;
                return -1;
            }
        }
        return fd;
    }
    flags |= O_NOFOLLOW;
    int fd = -1;
    // Creating comes first and never touches an existing entry. Only when something has the name
    // already, and the caller accepts that, does the plain open below run, without O_CREAT.
    // CREATE_ALWAYS over an existing file thus gets EEXIST here and is emptied by O_TRUNC there.
    if (create) {
        fd = open(linuxPath.c_str(), flags | O_CREAT | O_EXCL, 0600);
        if (fd >= 0 || errno != EEXIST || exclusive)
            return fd;
    }
    fd = open(linuxPath.c_str(), flags | (truncate ? O_TRUNC : 0));
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// Takes over the descriptor: from here the FileObject closes it, also when registration fails, so
// callers must not close it themselves.
HANDLE makeFileHandle(int fd, const std::string& linuxPath, bool deleteOnClose)
{
    HANDLE h = VqAddKernelObject(std::make_unique<FileObject>(fd, linuxPath, deleteOnClose));
    if (!h) {
        // The object (and with it the descriptor) is gone; the error is already set.
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

bool mapped(LPCSTR name, std::string* linuxPath, std::string* fullWindowsPath = nullptr)
{
    if (!name || !*name)
        return fail(ERROR_PATH_NOT_FOUND);
    return VqLinuxPathOf(name, linuxPath, fullWindowsPath);
}

void toFileTime(const struct timespec& ts, FILETIME* ft)
{
    // 100-nanosecond steps since 1601-01-01.
    uint64_t v = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull +
                 static_cast<uint64_t>(ts.tv_nsec) / 100;
    // The Unix epoch, tv_sec 0, gives 116444736000000000 steps, or 0x019DB1DED53E8000, split into
    // low half 0xD53E8000 and high half 0x019DB1DE.
    ft->dwLowDateTime = static_cast<DWORD>(v);
    ft->dwHighDateTime = static_cast<DWORD>(v >> 32);
}

DWORD attributesOf(const std::string& linuxPath, const struct stat& st, const std::string& ansiName)
{
    DWORD a = 0;
    if (S_ISDIR(st.st_mode)) {
        a |= FILE_ATTRIBUTE_DIRECTORY;
    } else {
        a |= FILE_ATTRIBUTE_ARCHIVE;
        // A file without write permission is read-only whoever asks: the administrator,
        // whom access() lets write anything, sees what SetFileAttributesA marked so.
        if ((st.st_mode & 0222) == 0 || (access(linuxPath.c_str(), W_OK) != 0 && errno != ENOENT))
            a |= FILE_ATTRIBUTE_READONLY;
    }
    if (!ansiName.empty() && ansiName[0] == '.' && ansiName != "." && ansiName != "..")
        a |= FILE_ATTRIBUTE_HIDDEN;
    // A symbolic link is what Windows reports as a reparse point.
    struct stat link;
    if (lstat(linuxPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
        a |= FILE_ATTRIBUTE_REPARSE_POINT;
    return a;
}

// Copies text into a caller's buffer the Windows way: the length without the NUL when it
// fits, else the size needed with the NUL and nothing written.
DWORD copyOut(const std::string& text, LPSTR buffer, DWORD size)
{
    if (!buffer || size < text.size() + 1)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

bool wildcardMatch(const std::string& pattern, const std::string& name)
{
    // "*.*" matches names without a dot too.
    if (pattern == "*.*" || pattern == "*")
        return true;
    // Matches greedily with a way back: starP and starN remember the last '*' and the name
    // position it has swallowed up to. On a mismatch that '*' takes one more character and
    // matching resumes behind it. For a*c and abcc, the first c of the name uses up the pattern
    // too early, so the '*' grows to bc and the last c matches.
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || VqAnsiFoldCase(static_cast<unsigned char>(pattern[p])) ==
                                      VqAnsiFoldCase(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // What is left of the pattern may only be stars, which match nothing, or one final dot, so
    // that readme. finds readme.
    while (p < pattern.size() && (pattern[p] == '*' || (pattern[p] == '.' && p + 1 == pattern.size())))
        ++p;
    return p == pattern.size();
}

void fillFindData(const FoundEntry& e, LPWIN32_FIND_DATAA data, const std::string& folder)
{
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = attributesOf(folder + "/" + VqCp1252ToUtf8(e.name), e.st, e.name);
    // This stat has no creation time, so the last write stands in for it, as in GetFileTime.
    toFileTime(e.st.st_mtim, &data->ftCreationTime);
    toFileTime(e.st.st_atim, &data->ftLastAccessTime);
    toFileTime(e.st.st_mtim, &data->ftLastWriteTime);
    if (!S_ISDIR(e.st.st_mode)) {
        uint64_t size = static_cast<uint64_t>(e.st.st_size);
        data->nFileSizeLow = static_cast<DWORD>(size);
        data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    }
    std::snprintf(data->cFileName, sizeof data->cFileName, "%s", e.name.c_str());
}

class FindWithFolder : public FindObject
{
public:
    std::string fFolder;
};

bool copyFileContents(const std::string& from, const std::string& to, bool failIfExists)
{
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return fail(openError(errno));
    struct stat st;
    // Checked before the destination is opened, so a source that cannot be copied leaves the
    // destination as it was.
    if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(in);
        return fail(ERROR_ACCESS_DENIED);
    }
    int out = openMapped(to, O_WRONLY, true, true, failIfExists);
    if (out < 0) {
        int err = errno;
        close(in);
        return fail(err == EEXIST ? ERROR_FILE_EXISTS : openError(err));
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t r = read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            ok = r == 0;
            break;
        }
        // write may take fewer bytes than offered, so the rest of the block is offered again from
        // done. An interrupted call has written nothing and is simply repeated.
        for (ssize_t done = 0; done < r;) {
            ssize_t w = write(out, buf + done, static_cast<size_t>(r - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    int err = errno;
    close(in);
    // Some file systems report a failed write only at close, so the copy counts as complete only
    // after this succeeds. An earlier error keeps precedence.
    if (close(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(to.c_str());
        errno = err;
        return failErrno();
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The _lopen family

HFILE _lopen(LPCSTR path, int mode)
{
    std::string lp;
    if (!mapped(path, &lp))
        return HFILE_ERROR;
    // The low two bits hold the access, and the remaining mode bits have no effect here. Mode 0x42
    // gives 2, OF_READWRITE; the value 3 falls through to reading.
    int access = mode & 3;
    int flags = access == OF_WRITE ? O_WRONLY : access == OF_READWRITE ? O_RDWR : O_RDONLY;
    int fd = openMapped(lp, flags, false, false, false);
    if (fd < 0) {
        SetLastError(openError(errno));
        return HFILE_ERROR;
    }
    HANDLE h = makeFileHandle(fd, lp, false);
    return h == INVALID_HANDLE_VALUE ? HFILE_ERROR : static_cast<HFILE>(reinterpret_cast<intptr_t>(h));
}

HFILE _lcreat(LPCSTR path, int attribute)
{
    std::string lp;
    if (!mapped(path, &lp))
        return HFILE_ERROR;
    int fd = openMapped(lp, O_RDWR, true, true, false);
    if (fd < 0) {
        SetLastError(openError(errno));
        return HFILE_ERROR;
    }
    // Applied after opening, because permissions are checked only at open: this descriptor stays
    // writable while later opens for writing meet a read-only file.
    if (attribute & 1)
        fchmod(fd, 0444);
    HANDLE h = makeFileHandle(fd, lp, false);
    return h == INVALID_HANDLE_VALUE ? HFILE_ERROR : static_cast<HFILE>(reinterpret_cast<intptr_t>(h));
}

HFILE _lclose(HFILE file)
{
    return CloseHandle(handleOfHfile(file)) ? 0 : HFILE_ERROR;
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    FileObject* f = fileOf(handleOfHfile(file));
    if (!f || origin < 0 || origin > 2) {
        if (f)
            SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    const off_t base = f->originOf(origin);
    if (base < 0 || base + offset < 0) {
        SetLastError(VqErrorFromErrno(base < 0 ? errno : EINVAL));
        return HFILE_ERROR;
    }
    const off_t r = base + offset;
    // The result must fit a LONG. Refused before moveTo, so a seek to 2147483648 fails with the
    // pointer still where it was.
    if (r > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    if (!f->moveTo(r)) {
        SetLastError(VqErrorFromErrno(errno));
        return HFILE_ERROR;
    }
    return static_cast<LONG>(r);
}

LONG _hread(HFILE file, LPVOID buffer, LONG count)
{
    DWORD got = 0;
    if (count < 0 || !ReadFile(handleOfHfile(file), buffer, static_cast<DWORD>(count), &got, nullptr))
        return HFILE_ERROR;
    return static_cast<LONG>(got);
}

LONG _hwrite(HFILE file, LPCSTR buffer, LONG count)
{
    DWORD put = 0;
    if (count < 0)
        return HFILE_ERROR;
    // A count of 0 empties the file from the current position, as the original does.
    if (count == 0)
        return SetEndOfFile(handleOfHfile(file)) ? 0 : HFILE_ERROR;
    if (!WriteFile(handleOfHfile(file), buffer, static_cast<DWORD>(count), &put, nullptr))
        return HFILE_ERROR;
    return static_cast<LONG>(put);
}

UINT _lread(HFILE file, LPVOID buffer, UINT count)
{
    // Without the limit a count such as 0xFFFFFFFF would become -1 as a LONG and be refused; this
    // way up to 0x7FFFFFFF bytes are read and the caller sees a short count.
    LONG r = _hread(file, buffer, static_cast<LONG>(std::min<UINT>(count, 0x7FFFFFFF)));
    return r < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(r);
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT count)
{
    LONG r = _hwrite(file, buffer, static_cast<LONG>(std::min<UINT>(count, 0x7FFFFFFF)));
    return r < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(r);
}

// ---------------------------------------------------------------------------------------
// Handle functions

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD /*share*/, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD disposition, DWORD flags, HANDLE /*templateFile*/)
{
    std::string lp;
    if (!mapped(name, &lp))
        return INVALID_HANDLE_VALUE;
    bool rd = access & GENERIC_READ, wr = access & GENERIC_WRITE;
    int acc = rd && wr ? O_RDWR : wr ? O_WRONLY : O_RDONLY;
    bool create = false, truncate = false, exclusive = false;
    switch (disposition) {
    case CREATE_NEW:
        create = exclusive = true;
        break;
    case CREATE_ALWAYS:
        create = truncate = true;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        create = true;
        break;
    case TRUNCATE_EXISTING:
        if (!wr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
        }
        truncate = true;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    struct stat before;
    // Asked before the open, since afterwards the file exists in any case and a new one could not
    // be told from an old one.
    bool had = stat(lp.c_str(), &before) == 0;
    int fd = openMapped(lp, acc, create, truncate, exclusive);
    if (fd < 0) {
        SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : openError(errno));
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = makeFileHandle(fd, lp, (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0);
    // Opening over an existing file with OPEN_ALWAYS or CREATE_ALWAYS says so, as on Windows.
    SetLastError(had && (disposition == OPEN_ALWAYS || disposition == CREATE_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                     : ERROR_SUCCESS);
    return h;
}

// The file position an overlapped structure names; -1 (the current position) without one.
static off_t overlappedOffset(const OVERLAPPED* overlapped)
{
    if (!overlapped)
        return -1;
    return static_cast<off_t>((static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset);
}

namespace {

// Where a read or write goes, and the handle's pointer moved by what it did once it ends: an
// overlapped offset leaves the pointer, a file without one of its own (a pipe) moves itself.
class PointerMove
{
public:
    PointerMove(FileObject* f, LPOVERLAPPED overlapped, const DWORD& done)
        : fFile(f), fDone(done), fAt(overlappedOffset(overlapped))
    {
        // Stays off for a pipe without an overlapped offset, whose fAt remains -1 and so selects
        // plain read or write.
        fMoves = fAt < 0 && f->fKeepsPosition;
        if (fMoves)
            fAt = f->fPosition;
    }
    ~PointerMove()
    {
        if (fMoves)
            fFile->fPosition += fDone;
    }
    off_t from() const { return fAt; }

private:
    FileObject* fFile;
    const DWORD& fDone;
    off_t fAt;
    bool fMoves;
};

} // namespace

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read)
        *read = 0;
    FileObject* f = fileOf(file);
    if (!f)
        return FALSE;
    if (!buffer && count)
        return fail(ERROR_INVALID_PARAMETER);
    char* p = static_cast<char*>(buffer);
    DWORD total = 0;
    // Must be declared after total, which it holds by reference. Its destructor runs on every way
    // out from here, so the pointer also moves past bytes read before an error.
    PointerMove move(f, overlapped, total);
    const off_t at = move.from();
    // Goes on until count bytes are there, the file ends or an error stops it, so a read from a
    // pipe waits for the full count unless the writer closes. With 30 bytes left and 100 asked
    // for, it returns TRUE with *read set to 30.
    while (total < count) {
        // pread leaves the kernel's offset alone, hence the start plus what has been read so far.
        // The global read needs its :: because the parameter of that name hides it.
        ssize_t r = at >= 0 ? pread(f->fFd, p + total, count - total, at + total)
                            : ::read(f->fFd, p + total, count - total);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            if (read)
                *read = total;
            // The device failing a read (a damaged sector, a share gone) is the system's
            // read fault, not a write's failure.
            if (errno == EIO)
                return fail(ERROR_READ_FAULT);
            return failErrno();
        }
        if (r == 0)
            break;
        total += static_cast<DWORD>(r);
    }
    if (read)
        *read = total;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written)
        *written = 0;
    FileObject* f = fileOf(file);
    if (!f)
        return FALSE;
    if (!buffer && count)
        return fail(ERROR_INVALID_PARAMETER);
    const char* p = static_cast<const char*>(buffer);
    DWORD total = 0;
    PointerMove move(f, overlapped, total);
    const off_t at = move.from();
    // A short write is continued from where it stopped. If a later piece fails, the call returns
    // FALSE but *written still tells how much was taken before.
    while (total < count) {
        ssize_t w = at >= 0 ? pwrite(f->fFd, p + total, count - total, at + total)
                            : ::write(f->fFd, p + total, count - total);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (written)
                *written = total;
            return failErrno();
        }
        total += static_cast<DWORD>(w);
    }
    if (written)
        *written = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method)
{
    FileObject* f = fileOf(file);
    if (!f)
        return INVALID_SET_FILE_POINTER;
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part the low half is unsigned: high 0 and low 0xFFFFFFFF move forward by
    // 4294967295. Without one, distance is signed, and the same bits move back by one.
    int64_t move = distanceHigh
                       ? ((static_cast<int64_t>(*distanceHigh) << 32) | static_cast<uint32_t>(distance))
                       : distance;
    const off_t base = f->originOf(static_cast<int>(method));
    if (base < 0 || base + move < 0) {
        SetLastError(base < 0 ? VqErrorFromErrno(errno) : ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    const off_t r = base + move;
    if (!f->moveTo(r)) {
        SetLastError(VqErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(r) >> 32);
    // A position such as 0xFFFFFFFF has the same low half as INVALID_SET_FILE_POINTER, so only a
    // cleared last error tells the caller it succeeded.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(r);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    FileObject* f = fileOf(file);
    struct stat st;
    if (!f || fstat(f->fFd, &st) != 0) {
        if (f)
            SetLastError(VqErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    // A file of 5368709120 bytes yields high 1 and low 1073741824. As with SetFilePointer, a low
    // half equal to INVALID_FILE_SIZE is told from a failure by the last error.
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL SetEndOfFile(HANDLE file)
{
    FileObject* f = fileOf(file);
    if (!f)
        return FALSE;
    // The kernel's offset would be wrong for a regular file, so the cut is made at the object's
    // own pointer. If that lies past the end, the file grows with zeros.
    off_t at = f->position();
    if (at < 0 || ftruncate(f->fFd, at) != 0)
        return failErrno();
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    FileObject* f = fileOf(file);
    if (!f)
        return FALSE;
    return fsync(f->fFd) == 0 || failErrno();
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite)
{
    FileObject* f = fileOf(file);
    struct stat st;
    if (!f)
        return FALSE;
    if (fstat(f->fFd, &st) != 0)
        return failErrno();
    if (creation)
        toFileTime(st.st_mtim, creation);
    if (lastAccess)
        toFileTime(st.st_atim, lastAccess);
    if (lastWrite)
        toFileTime(st.st_mtim, lastWrite);
    return TRUE;
}

namespace {

// Locks or unlocks a byte range, depending on type, without waiting. Open-file-description locks
// belong to this open of the file, not to the process, so two handles opened separately on one
// file exclude each other, and closing one does not drop the other's locks.
BOOL lockRange(HANDLE file, DWORD offLo, DWORD offHi, DWORD lenLo, DWORD lenHi, short type)
{
    FileObject* f = fileOf(file);
    if (!f)
        return FALSE;
    struct flock fl;
    // F_OFD_SETLK demands that l_pid be 0.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>((static_cast<uint64_t>(offHi) << 32) | offLo);
    fl.l_len = static_cast<off_t>((static_cast<uint64_t>(lenHi) << 32) | lenLo);
    // To fcntl a length of 0 means everything up to the end of the file, however far it grows, so
    // it must not get through.
    if (fl.l_len == 0)
        return fail(ERROR_INVALID_PARAMETER);
    if (fcntl(f->fFd, F_OFD_SETLK, &fl) != 0)
        return fail(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : VqErrorFromErrno(errno));
    return TRUE;
}

} // namespace

BOOL LockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD lengthLow, DWORD lengthHigh)
{
    return lockRange(file, offsetLow, offsetHigh, lengthLow, lengthHigh, F_WRLCK);
}

BOOL UnlockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD lengthLow, DWORD lengthHigh)
{
    return lockRange(file, offsetLow, offsetHigh, lengthLow, lengthHigh, F_UNLCK);
}

// The handle keeps ownership, so the caller must not close the descriptor. ReadFile and WriteFile
// do not move the kernel offset of a regular file, so reading the descriptor directly need not
// start at the handle's position.
int VqFileDescriptor(HANDLE file)
{
    FileObject* f = VqKernelObjectAs<FileObject>(file);
    return f ? f->fFd : -1;
}

// ---------------------------------------------------------------------------------------
// Names, attributes and folders

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart)
{
    std::string full;
    if (!VqFullWindowsPath(name, &full))
        return 0;
    DWORD r = copyOut(full, buffer, size);
    // Only a result below size was copied, so only then is there text to point into. A path that
    // ends in a backslash has no file part and gives null.
    if (filePart && r < size && buffer) {
        char* slash = std::strrchr(buffer, '\\');
        *filePart = slash && slash[1] ? slash + 1 : nullptr;
    }
    return r;
}

DWORD GetFileAttributesA(LPCSTR name)
{
    std::string lp, full;
    if (!mapped(name, &lp, &full))
        return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (stat(lp.c_str(), &st) != 0) {
        SetLastError(openError(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    size_t slash = full.find_last_of('\\');
    return attributesOf(lp, st, slash == std::string::npos ? "" : full.substr(slash + 1));
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes)
{
    std::string lp;
    if (!mapped(name, &lp))
        return FALSE;
    struct stat st;
    if (stat(lp.c_str(), &st) != 0)
        return fail(openError(errno));
    if (S_ISDIR(st.st_mode))
        return TRUE;
    mode_t mode = st.st_mode & 07777;
    // Read-only removes the write bit of owner, group and others; clearing it restores only the
    // owner's. 0666 becomes 0444 and then 0644. Other attributes are accepted and have no effect.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | 0200);
    return chmod(lp.c_str(), mode) == 0 || failErrno();
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES /*security*/)
{
    std::string lp;
    if (!mapped(name, &lp))
        return FALSE;
    mode_t mode = inPrivateFolder(lp) ? 0700 : 0777;
    if (mkdir(lp.c_str(), mode) != 0)
        return fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : openError(errno));
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR name)
{
    std::string lp;
    if (!mapped(name, &lp))
        return FALSE;
    if (rmdir(lp.c_str()) != 0)
        return fail(errno == ENOTDIR ? ERROR_DIRECTORY : openError(errno));
    return TRUE;
}

BOOL DeleteFileA(LPCSTR name)
{
    std::string lp;
    if (!mapped(name, &lp))
        return FALSE;
    struct stat st;
    // Looks at the link, not its target, because unlink removes the link itself. A link to a
    // folder can therefore be deleted as a file.
    if (lstat(lp.c_str(), &st) != 0)
        return fail(openError(errno));
    if (S_ISDIR(st.st_mode))
        return fail(ERROR_ACCESS_DENIED);
    return unlink(lp.c_str()) == 0 || fail(openError(errno));
}

BOOL CopyFileA(LPCSTR source, LPCSTR destination, BOOL failIfExists)
{
    std::string from, to;
    if (!mapped(source, &from) || !mapped(destination, &to))
        return FALSE;
    return copyFileContents(from, to, failIfExists != FALSE);
}

BOOL MoveFileExA(LPCSTR source, LPCSTR destination, DWORD flags)
{
    std::string from, to;
    if (!mapped(source, &from) || !mapped(destination, &to))
        return FALSE;
    struct stat st;
    if (lstat(from.c_str(), &st) != 0)
        return fail(openError(errno));
    bool replace = flags & MOVEFILE_REPLACE_EXISTING;
    struct stat dst;
    // rename replaces an existing file silently, so the refusal has to be made here. A folder is
    // not replaced even when the caller allows replacing.
    bool dstExists = lstat(to.c_str(), &dst) == 0;
    if (dstExists && (!replace || S_ISDIR(dst.st_mode)))
        return fail(ERROR_ALREADY_EXISTS);
    if (rename(from.c_str(), to.c_str()) == 0) {
        // The new name is durable only once its folder is written out. For /a/b/c that folder is
        // /a/b/; a failure to flush it is ignored, since the move has already happened.
        if (flags & MOVEFILE_WRITE_THROUGH) {
            std::string dir = to.substr(0, to.find_last_of('/') + 1);
            int dfd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dfd >= 0) {
                fsync(dfd);
                close(dfd);
            }
        }
        return TRUE;
    }
    // A rename cannot cross file systems; this error alone leads on to copying. The source is
    // removed only after the copy has succeeded, and a folder is not copied.
    if (errno != EXDEV)
        return fail(openError(errno));
    if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(st.st_mode))
        return fail(ERROR_NOT_SAME_DEVICE);
    if (!copyFileContents(from, to, !replace))
        return FALSE;
    unlink(from.c_str());
    return TRUE;
}

BOOL ReplaceFileA(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, LPVOID /*exclude*/,
                  LPVOID /*reserved*/)
{
    if (backup || flags != 0)
        return fail(ERROR_INVALID_PARAMETER);
    std::string target, source;
    if (!mapped(replaced, &target) || !mapped(replacement, &source))
        return FALSE;
    struct stat st;
    if (stat(target.c_str(), &st) != 0)
        return fail(openError(errno));
    int fd = open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(openError(errno));
    // The replacement takes on the target's permissions and is flushed before the rename. In the
    // other order, a crash could leave the target's name on contents not yet written.
    bool ok = fchmod(fd, st.st_mode & 07777) == 0 && fsync(fd) == 0;
    int err = errno;
    close(fd);
    if (!ok) {
        errno = err;
        return failErrno();
    }
    if (rename(source.c_str(), target.c_str()) != 0)
        return fail(errno == EXDEV ? ERROR_NOT_SAME_DEVICE : openError(errno));
    std::string dir = target.substr(0, target.find_last_of('/') + 1);
    int dfd = open(dir.empty() ? "/" : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return TRUE;
}

BOOL MoveFileA(LPCSTR source, LPCSTR destination)
{
    return MoveFileExA(source, destination, MOVEFILE_COPY_ALLOWED);
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer)
{
    return copyOut(VqCurrentFolder(), buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR name)
{
    return VqSetCurrentFolder(name) ? TRUE : FALSE;
}

DWORD GetTempPathA(DWORD size, LPSTR buffer)
{
    std::string priv = VqPrivateFolder();
    std::string w;
    if (priv.empty() || !VqWindowsPathOf(priv, &w)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    if (w.back() != '\\')
        w += '\\';
    return copyOut(w, buffer, size);
}

UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Without a folder, the temporary folder: never the current one.
    std::string dir;
    if (folder && *folder) {
        dir = folder;
    } else {
        char tmp[MAX_PATH];
        DWORD n = GetTempPathA(sizeof tmp, tmp);
        if (n == 0 || n >= sizeof tmp)
            return 0;
        dir = tmp;
    }
    if (dir.back() != '\\' && dir.back() != '/')
        dir += '\\';
    std::string pre = prefix ? std::string(prefix).substr(0, 3) : "";
    // Folder, up to three prefix characters, the low 16 bits in hexadecimal and .TMP: prefix abcd
    // with 0x1A2B3 gives abcA2B3.TMP.
    auto nameFor = [&](UINT n) {
        char num[16];
        std::snprintf(num, sizeof num, "%X", n & 0xFFFF);
        return dir + pre + num + ".TMP";
    };
    // A number given by the caller only builds the name; no file is made and none is looked for.
    if (unique != 0) {
        std::string n = nameFor(unique);
        if (n.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        std::memcpy(name, n.c_str(), n.size() + 1);
        return unique & 0xFFFF;
    }
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Clock and process id vary the start, so that separate calls rarely try the same names in a
    // row. The loop then wraps round at 0xFFFF and skips 0, which as a result means failure.
    UINT start = static_cast<UINT>((ts.tv_nsec ^ getpid()) & 0xFFFF);
    for (UINT i = 0; i < 0x10000; ++i) {
        UINT n = (start + i) & 0xFFFF;
        if (n == 0)
            continue;
        std::string candidate = nameFor(n);
        if (candidate.size() >= MAX_PATH) {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return 0;
        }
        std::string lp;
        if (!VqLinuxPathOf(candidate.c_str(), &lp))
            return 0;
        // Temporary files are private wherever they are made.
        int fd = open(lp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            std::memcpy(name, candidate.c_str(), candidate.size() + 1);
            return n;
        }
        // Creating with O_EXCL is itself the test whether a name is free, leaving no gap in which
        // another process could take it. Only a taken name leads to the next number; another error
        // would just repeat.
        if (errno != EEXIST) {
            SetLastError(openError(errno) == ERROR_FILE_NOT_FOUND ? ERROR_DIRECTORY : openError(errno));
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

namespace {

// The configuration folder plays the Windows directory, and the system directory too; empty when
// there is none or it has no Windows path.
std::string windowsFolder()
{
    std::string conf = VqConfigFolder();
    std::string w;
    if (conf.empty() || !VqWindowsPathOf(conf, &w))
        return "";
    return w;
}

} // namespace

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size)
{
    std::string w = windowsFolder();
    if (w.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    return copyOut(w, buffer, size);
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size)
{
    return GetWindowsDirectoryA(buffer, size);
}

UINT SetHandleCount(UINT count)
{
    // Files already open stay open even if count is lower than their number; only new opens are
    // held back.
    gFileLimit = count;
    return count;
}

// ---------------------------------------------------------------------------------------
// Searches

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    std::string full;
    if (!data || !VqFullWindowsPath(pattern, &full)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    size_t slash = full.find_last_of('\\');
    std::string folder = full.substr(0, slash);
    std::string mask = full.substr(slash + 1);
    if (mask.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // Cutting C:\*.TXT at the backslash leaves C: as the folder, which needs its backslash back to
    // name the root.
    if (folder.size() == 2)
        folder += '\\';
    std::string lfolder;
    if (!VqLinuxPathOf(folder.c_str(), &lfolder))
        return INVALID_HANDLE_VALUE;
    auto find = std::make_unique<FindWithFolder>();
    find->fFolder = lfolder;
    DIR* dir = opendir(lfolder.c_str());
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : VqErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    bool isRoot = lfolder == "/" || folder.size() == 3;
    // The whole folder is read now, so files that come or go later do not change the list, though
    // attributes are partly looked up again as each entry is handed out.
    while (dirent* e = readdir(dir)) {
        std::string ansi;
        if (!VqUtf8ToCp1252Exact(e->d_name, &ansi) || ansi.find('\\') != std::string::npos)
            continue; // a name the system cannot write cannot be opened by it either
        if (isRoot && (ansi == "." || ansi == ".."))
            continue;
        if (!wildcardMatch(mask, ansi))
            continue;
        FoundEntry fe;
        fe.name = ansi;
        std::string child = (lfolder == "/" ? "" : lfolder) + "/" + e->d_name;
        // lstat catches a link whose target is gone and describes the link. An entry removed since
        // readdir fails both and is left out.
        if (stat(child.c_str(), &fe.st) != 0 && lstat(child.c_str(), &fe.st) != 0)
            continue;
        find->fEntries.push_back(std::move(fe));
    }
    closedir(dir);
    // readdir returns no particular order. Names are compared with case folded, and a shorter name
    // comes before a longer one it begins; names that differ only in case, which Linux allows side
    // by side, fall back to their bytes so the order is definite. An example is a, A.TXT, b.txt.
    std::sort(find->fEntries.begin(), find->fEntries.end(), [](const FoundEntry& a, const FoundEntry& b) {
        size_t n = std::min(a.name.size(), b.name.size());
        for (size_t i = 0; i < n; ++i) {
            unsigned char x = VqAnsiFoldCase(static_cast<unsigned char>(a.name[i]));
            unsigned char y = VqAnsiFoldCase(static_cast<unsigned char>(b.name[i]));
            if (x != y)
                return x < y;
        }
        return a.name.size() < b.name.size() || (a.name.size() == b.name.size() && a.name < b.name);
    });
    if (find->fEntries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    fillFindData(find->fEntries[0], data, lfolder == "/" ? "" : lfolder);
    find->fNext = 1;
    HANDLE h = VqAddKernelObject(std::move(find));
    return h ? h : INVALID_HANDLE_VALUE;
}

BOOL FindNextFileA(HANDLE search, LPWIN32_FIND_DATAA data)
{
    FindWithFolder* f = VqKernelObjectAs<FindWithFolder>(search);
    if (!f || !data)
        return fail(f ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    if (f->fNext >= f->fEntries.size())
        return fail(ERROR_NO_MORE_FILES);
    fillFindData(f->fEntries[f->fNext++], data, f->fFolder == "/" ? "" : f->fFolder);
    return TRUE;
}

BOOL FindClose(HANDLE search)
{
    // The type is checked first, so a file handle passed by mistake is refused and stays open.
    if (!VqKernelObjectAs<FindWithFolder>(search) || !VqRemoveKernelObject(search))
        return fail(ERROR_INVALID_HANDLE);
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Drives and volumes

DWORD GetLogicalDrives()
{
    DWORD mask = 0;
    // Bit 0 stands for A, so drives C and D give 4 + 8 = 12.
    for (const VqDriveMapping& d : VqMappedDrives())
        mask |= 1u << (d.letter - 'A');
    return mask;
}

DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer)
{
    std::string list;
    // Each drive takes four characters, its NUL included. C and D make 8, need a buffer of 9 and
    // return 8.
    for (const VqDriveMapping& d : VqMappedDrives()) {
        list += d.letter;
        list += ":\\";
        list += '\0';
    }
    // The list ends with a second NUL, which the returned length leaves out.
    if (!buffer || size < list.size() + 1)
        return static_cast<DWORD>(list.size() + 1);
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    return static_cast<DWORD>(list.size());
}

namespace {

bool driveOfRoot(LPCSTR root, VqDriveMapping* out)
{
    std::string r = root ? root : VqCurrentFolder().substr(0, 3);
    if (r.size() < 2 || r[1] != ':')
        return false;
    return VqFindDrive(r[0], out);
}

} // namespace

UINT GetDriveTypeA(LPCSTR root)
{
    VqDriveMapping d;
    if (!driveOfRoot(root, &d))
        return DRIVE_NO_ROOT_DIR;
    struct stat st;
    if (stat(d.linuxRoot.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return DRIVE_NO_ROOT_DIR;
    return d.type;
}

BOOL GetVolumeInformationA(LPCSTR root, LPSTR volumeName, DWORD volumeNameSize, LPDWORD serialNumber,
                           LPDWORD maxComponentLength, LPDWORD fileSystemFlags, LPSTR fileSystemName,
                           DWORD fileSystemNameSize)
{
    VqDriveMapping d;
    if (!driveOfRoot(root, &d))
        return fail(ERROR_INVALID_DRIVE);
    struct stat st;
    if (stat(d.linuxRoot.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail(ERROR_NOT_READY);
    if (volumeName) {
        if (volumeNameSize < d.volumeName.size() + 1)
            return fail(ERROR_INSUFFICIENT_BUFFER);
        std::memcpy(volumeName, d.volumeName.c_str(), d.volumeName.size() + 1);
    }
    if (serialNumber) {
        // Stable for a folder: a hash of its path. A disc's is its own too, as Windows gives
        // each disc one: another disc mounted at the same place (its label the same) has
        // another root, which the reader's check of its disc tells from the one it read.
        // A pressed disc's root keeps the time it was made, and discs in one drive often
        // share device and root numbers, so its time counts; the time of a root that can be
        // written changes with each file written into it, which makes no other disc.
        uint32_t h = 2166136261u;
        // The FNV-1a step, exclusive or and then multiply, wrapping at 32 bits. Mixing other data,
        // or in another order, would give existing drives new serial numbers.
        const auto mix = [&h](const void* bytes, size_t n) {
            for (size_t i = 0; i < n; ++i)
                h = (h ^ static_cast<const unsigned char*>(bytes)[i]) * 16777619u;
        };
        mix(d.linuxRoot.data(), d.linuxRoot.size());
        if (d.type == DRIVE_CDROM) {
            struct statvfs vfs;
            const bool readOnly = statvfs(d.linuxRoot.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY);
            const uint64_t identity[] = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                                         readOnly ? static_cast<uint64_t>(st.st_mtim.tv_sec) : 0,
                                         readOnly ? static_cast<uint64_t>(st.st_mtim.tv_nsec) : 0};
            mix(identity, sizeof identity);
        }
        *serialNumber = h;
    }
    if (maxComponentLength)
        *maxComponentLength = 255;
    if (fileSystemFlags)
        *fileSystemFlags = 0x3; // case-preserved, case-sensitive search
    if (fileSystemName) {
        const char* fs = d.type == DRIVE_CDROM ? "CDFS" : "NTFS";
        if (fileSystemNameSize < std::strlen(fs) + 1)
            return fail(ERROR_INSUFFICIENT_BUFFER);
        std::strcpy(fileSystemName, fs);
    }
    return TRUE;
}

BOOL GetDiskFreeSpaceExA(LPCSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total,
                         PULARGE_INTEGER totalFree)
{
    std::string lp;
    // The text behind c_str() is a temporary that lives until this whole condition has been
    // evaluated, long enough for mapped.
    if (!mapped(folder && *folder ? folder : VqCurrentFolder().c_str(), &lp))
        return FALSE;
    struct statvfs vfs;
    if (statvfs(lp.c_str(), &vfs) != 0)
        return fail(openError(errno));
    // f_bavail leaves out blocks reserved for the administrator, which f_bfree below includes. The
    // cast comes first so that the product is computed in 64 bits.
    if (freeToCaller)
        freeToCaller->QuadPart = static_cast<ULONGLONG>(vfs.f_bavail) * vfs.f_frsize;
    if (total)
        total->QuadPart = static_cast<ULONGLONG>(vfs.f_blocks) * vfs.f_frsize;
    if (totalFree)
        totalFree->QuadPart = static_cast<ULONGLONG>(vfs.f_bfree) * vfs.f_frsize;
    return TRUE;
}

BOOL VqDeletePrivateFileA(LPCSTR name)
{
    std::string lp;
    if (!mapped(name, &lp))
        return FALSE;
    std::string priv = VqPrivateFolder();
    if (priv.empty() || !VqIsInsideFolder(lp, priv))
        return fail(ERROR_ACCESS_DENIED);
    // Walk down from the private folder one component at a time without following links,
    // so that nothing planted along the way can lead the deletion elsewhere.
    std::string rest = lp.substr(priv.size() + 1);
    int dirfd = open(priv.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirfd < 0)
        return failErrno();
    // With /p as private folder and /p/a/b.tmp as path, rest is a/b.tmp: the first round opens a
    // relative to /p, the second removes b.tmp relative to a. dirfd is the folder reached so far,
    // and each way out closes it.
    size_t pos = 0;
    for (;;) {
        size_t slash = rest.find('/', pos);
        std::string comp = rest.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // An empty component comes from a doubled or trailing slash; dots could climb out of the
        // folder.
        if (comp.empty() || comp == "." || comp == "..") {
            close(dirfd);
            return fail(ERROR_ACCESS_DENIED);
        }
        if (slash == std::string::npos) {
            struct stat st;
            if (fstatat(dirfd, comp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                int err = errno;
                close(dirfd);
                return fail(openError(err));
            }
            if (!S_ISREG(st.st_mode)) {
                close(dirfd);
                return fail(ERROR_ACCESS_DENIED);
            }
            int r = unlinkat(dirfd, comp.c_str(), 0);
            int err = errno;
            close(dirfd);
            return r == 0 || fail(openError(err));
        }
        int next = openat(dirfd, comp.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        int err = errno;
        // Closed only after openat, which resolves comp relative to it; errno is saved first
        // because close may change it.
        close(dirfd);
        // A link or a file in the middle of the path makes openat fail in one of these two ways
        // and is reported as denied access.
        if (next < 0)
            return fail(err == ELOOP || err == ENOTDIR ? ERROR_ACCESS_DENIED : openError(err));
        dirfd = next;
        pos = slash + 1;
    }
}

namespace {

// "KERNEL32.DLL" as a library: the functions the system looks up at run time.
const VqBuiltinExport kKernelExports[] = {
    {"GetDiskFreeSpaceExA", VqProc(&GetDiskFreeSpaceExA)},
};
// Registers the table as a built-in module while static objects are constructed. Being defined
// after kKernelExports in the same file, it runs once the table is ready.
struct RegisterKernel
{
    RegisterKernel() { VqRegisterBuiltinModule("KERNEL32.DLL", kKernelExports, std::size(kKernelExports)); }
} gRegisterKernel;

} // namespace
