#include "app/work/workfolders.h"

#include "base/errors/berror.h"
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/kernel_handle.h"
#include "platform/kernel/paths.h"
#include "platform/net/passwordhash.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

const char kWorkfoldersUnit[] = "workfolders";

[[noreturn]] void raiseFailure(int32_t line, uint32_t code)
{
    AJQError(kWorkfoldersUnit, line, code).raise();
}

// Every byte is looked at, whatever the first difference: the time says nothing of where
// the texts part.
bool sameBytes(const char* a, size_t aLength, const char* b, size_t bLength)
{
    unsigned char differ = aLength == bLength ? 0 : 1;
    const size_t longer = aLength > bLength ? aLength : bLength;
    for (size_t i = 0; i < longer; ++i) {
        const unsigned char x = i < aLength ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < bLength ? static_cast<unsigned char>(b[i]) : 0;
        differ |= static_cast<unsigned char>(x ^ y);
    }
    return differ == 0;
}

} // namespace

bool isPlainFolderName(const char* name)
{
    if (!name || !*name)
        return false;
    bool onlyDots = true;
    for (const char* p = name; *p; ++p) {
        // Past the limit the file layer refuses the path, and the reader with it.
        if (static_cast<size_t>(p - name) >= kLongestFolderName)
            return false;
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
        if (c != ' ' && c != '.')
            onlyDots = false;
    }
    return !onlyDots;
}

bool isListableWorkName(const char* name)
{
    return isPlainFolderName(name) && std::strchr(name, '#') == nullptr;
}

bool isLinkPath(const APath& path)
{
    if (path.isEmpty())
        return false;
    const DWORD attributes = GetFileAttributesA(path.text());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    // A link to nothing: the name is there, what it names is not.
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(path.text(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

void removeWorkTree(const APath& path)
{
    if (path.isEmpty())
        return;
    if (isLinkPath(path) || (path.exists() && !path.isDirectory())) {
        if (!DeleteFileA(path.text()))
            raiseFailure(__LINE__, GetLastError());
        return;
    }
    if (!path.exists())
        return;
    // Every entry, those whose names begin with "." too.
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((std::string(path.text()) + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (std::strcmp(found.cFileName, ".") != 0 && std::strcmp(found.cFileName, "..") != 0)
                removeWorkTree(APath(path, found.cFileName));
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    if (!RemoveDirectoryA(path.text()))
        raiseFailure(__LINE__, GetLastError());
}

int32_t moveWorkTree(const APath& from, const APath& to)
{
    if (from.isEmpty() || to.isEmpty() || to.exists() || isLinkPath(to))
        return 2011;
    return MoveFileA(from.text(), to.text()) ? 0 : static_cast<int32_t>(GetLastError());
}

bool readWholeFile(const APath& file, AString& content)
{
    content = AString();
    if (file.isEmpty() || !file.exists())
        return true;
    HANDLE handle = CreateFileA(file.text(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(handle, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(handle);
    // The texts of the system end at their first zero byte: one inside would cut the
    // content short, so such a file is unreadable.
    if (!ok || bytes.find('\0') != std::string::npos)
        return false;
    content = AString(bytes.c_str());
    return true;
}

int32_t replaceWholeFile(const APath& file, const char* bytes, size_t length)
{
    std::string target;
    if (file.isEmpty() || !VqLinuxPathOf(file.text(), &target))
        return 2009;
    // A new file gets the mode a created file gets, as it always did here.
    if (!VqReplaceFileAtomically(target, std::string(bytes ? bytes : "", bytes ? length : 0),
                                 kVqModeOfCreatedFile)) {
        const int32_t code = static_cast<int32_t>(VqErrorFromErrno(errno));
        return code != 0 ? code : 106;
    }
    return 0;
}

bool workPasswordMatches(const char* typed, const AString& stored)
{
    const char* text = typed ? typed : "";
    if (VqIsPasswordHash(stored.text()))
        return VqCheckPassword(text, stored.text());
    return sameBytes(text, std::strlen(text), stored.text(), static_cast<size_t>(stored.length()));
}
