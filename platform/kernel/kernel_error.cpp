/*
 * Keeps the last-error code and the error mode, and translates errno values into Windows codes.
 * The last error belongs to the calling thread, while the error mode is one value for the whole
 * process.
 */
#include "platform/kernel/kernel_error.h"

#include <cerrno>

namespace {
thread_local DWORD tLastError = 0;
UINT gErrorMode = 0;
} // namespace

DWORD GetLastError()
{
    return tLastError;
}

void SetLastError(DWORD code)
{
    tLastError = code;
}

DWORD VqErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // past the file-size limit: no more room for the file
        return ERROR_DISK_FULL;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    // open reports this for a symbolic link when links may not be followed.
    case ELOOP:
        return ERROR_ACCESS_DENIED;
    case EAGAIN:
        return ERROR_LOCK_VIOLATION;
    // An errno without a case of its own, such as ESPIPE from seeking in a pipe, ends up here.
    default:
        return ERROR_INVALID_FUNCTION;
    }
}

UINT SetErrorMode(UINT mode)
{
    // Handed back so that a caller can restore it.
    UINT previous = gErrorMode;
    gErrorMode = mode;
    return previous;
}
