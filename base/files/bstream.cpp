#include "base/files/bstream.h"

#include "base/errors/berror.h"
#include "base/files/jqfadd.h"
#include "base/files/std.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <vector>

void throwFileError(int32_t line, int32_t code)
{
    throwJQError(AFileError("bstream", line, static_cast<uint32_t>(code)));
}

namespace {

void raiseIf(int32_t code, int32_t line)
{
    if (code != 0)
        throwFileError(line, code);
}

} // namespace

// ===================================================================== APath

APath::APath() : fPathSpec{nullptr, 0} {}

APath::APath(const JQF_PathSpec& spec) : fPathSpec{nullptr, 0}
{
    raiseIf(JQF_CopyPathSpec(&spec, &fPathSpec), __LINE__);
}

APath::APath(const char* text) : fPathSpec{nullptr, 0}
{
    raiseIf(JQF_MakePathSpec(text, &fPathSpec), __LINE__);
}

APath::APath(const char* text, bool create) : fPathSpec{nullptr, 0}
{
    if (JQF_MakePathSpec(text, &fPathSpec) != 0)
        return;
    if (create && !JQF_Exists(&fPathSpec)) {
        JQF_PathSpec made{nullptr, 0};
        if (newPathSpecFromText(text, &made) == 0) {
            JQF_FreePathSpec(&fPathSpec);
            fPathSpec = made;
        } else {
            JQF_FreePathSpec(&made);
        }
    }
}

APath::APath(const APath& folder, const char* name) : fPathSpec{nullptr, 0}
{
    raiseIf(JQF_ConcatPathSpec(&folder.fPathSpec, name, &fPathSpec), __LINE__);
}

APath::APath(const APath& other) : fPathSpec{nullptr, 0}
{
    raiseIf(JQF_CopyPathSpec(&other.fPathSpec, &fPathSpec), __LINE__);
}

APath& APath::operator=(const APath& other)
{
    if (this != &other) {
        JQF_FreePathSpec(&fPathSpec);
        raiseIf(JQF_CopyPathSpec(&other.fPathSpec, &fPathSpec), __LINE__);
    }
    return *this;
}

APath::~APath()
{
    JQF_FreePathSpec(&fPathSpec);
}

AString APath::path() const
{
    return AString(fPathSpec.fPath);
}

AString APath::name() const
{
    if (!fPathSpec.fPath)
        throwFileError(__LINE__, JQF_ERRBADPATH);
    std::vector<char> buffer(std::strlen(fPathSpec.fPath) + 1);
    raiseIf(JQF_GetFileName(&fPathSpec, buffer.data(), static_cast<int32_t>(buffer.size())), __LINE__);
    return AString(buffer.data());
}

APath APath::parent(int16_t raise, const APath* fallback) const
{
    JQF_PathSpec out{nullptr, 0};
    int32_t code = JQF_GetParentSpec(&fPathSpec, &out);
    if (code != 0) {
        if (raise)
            throwFileError(__LINE__, code);
        return fallback ? *fallback : APath();
    }
    APath result;
    result.fPathSpec = out;
    return result;
}

APath APath::root(const APath* fallback) const
{
    APath fallbackValue = fallback ? *fallback : APath();
    if (!exists())
        return fallbackValue;
    APath current = fallbackValue;
    APath candidate = parent(0, &current);
    while (!candidate.isEmpty() && candidate != current) {
        current = candidate;
        candidate = current.parent(0, &current);
    }
    return current.exists() ? current : fallbackValue;
}

int16_t APath::isRoot() const
{
    if (!exists())
        return 0;
    APath r = root(nullptr);
    return r.fPathSpec.fPath && std::strcmp(r.fPathSpec.fPath, fPathSpec.fPath) == 0 ? 1 : 0;
}

AString APath::relativeToRoot() const
{
    if (!exists())
        return AString();
    AString own = name();
    if (own.length() == 0)
        return AString();
    // Every name up to the root, innermost first; no limit on the depth.
    std::vector<AString> names{own};
    APath ancestor = *this;
    for (;;) {
        APath up = ancestor.parent(0, &ancestor);
        if (up.isEmpty() || up == ancestor)
            break;
        ancestor = up;
        APath above = ancestor.parent(0, nullptr);
        AString n = ancestor.name();
        if (above.isEmpty() || n.length() == 0)
            continue;
        names.push_back(n);
    }
    AString result;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        result += *it;
        result += "\\";
    }
    return result;
}

int16_t APath::exists() const
{
    return fPathSpec.fPath && JQF_Exists(&fPathSpec) ? 1 : 0;
}

int16_t APath::isDirectory() const
{
    if (!exists())
        return 0;
    DWORD attributes = GetFileAttributesA(fPathSpec.fPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

void APath::setExtension(const char* extension, int16_t append)
{
    raiseIf(JQF_SetExtension(extension, &fPathSpec.fPath, append != 0), __LINE__);
}

int32_t APath::makeDirectory() const
{
    if (!fPathSpec.fPath)
        return JQF_ERRBADPATH;
    if (exists())
        return JQF_ERRFOLDER;
    return CreateDirectoryA(fPathSpec.fPath, nullptr) ? 0 : 106;
}

int32_t APath::removeDirectory() const
{
    if (!fPathSpec.fPath)
        return JQF_ERRBADPATH;
    if (!exists())
        return JQF_ERRFOLDER;
    return RemoveDirectoryA(fPathSpec.fPath) ? 0 : 106;
}

void APath::remove(int16_t recursive) const
{
    if (recursive) {
        if (isRoot())
            return;
        ADirIterator it(*this);
        for (APath entry = it.first(); it.isValid(); entry = it.next())
            entry.remove(it.isDirectory());
    }
    if (isDirectory())
        removeDirectory();
    else
        raiseIf(JQF_Delete(&fPathSpec), __LINE__);
}

int32_t APath::copyTo(const APath& destination) const
{
    if (!exists())
        return 105;
    JQF_FileSpec from{}, to{};
    int32_t code = JQF_FileSpecFromPath(GetJQFileManager(), &fPathSpec, 3, false, 0, 0, &from);
    if (code == 0)
        code = JQF_FileSpecFromPath(GetJQFileManager(), &destination.fPathSpec, 3, false, 0, 0, &to);
    // A source that cannot be read fails the copy before the destination is opened: a file
    // already there is then left as it was, not removed for a copy that never reached it.
    bool reached = false;
    if (code == 0) {
        JQF_File* in = JQF_Open(&from, "rb");
        const bool readable = in && JQF_GetSize(in) >= 0; // a read opens the file only when asked
        if (in)
            JQF_ReleaseFile(in);
        if (readable) {
            code = JQF_CopyFile(&to, &from, 0, 0, 0);
            reached = code != JQF_ERRCANTOPEN;
        } else {
            code = JQF_ERRSYSTEM;
        }
    }
    JQF_FreeFileSpec(&from);
    JQF_FreeFileSpec(&to);
    if (code != 0 && reached && destination.exists())
        destination.remove(0);
    return code;
}

int32_t APath::copyTreeTo(const APath& destination) const
{
    if (!exists())
        return 105;
    if (!destination.exists())
        destination.makeDirectory();
    if (!destination.exists())
        return 104;
    ADirIterator it(*this);
    for (APath entry = it.first(); it.isValid(); entry = it.next()) {
        APath target(destination, entry.name().text());
        int32_t code = it.isDirectory() ? entry.copyTreeTo(target) : entry.copyTo(target);
        if (code != 0)
            return code;
    }
    return 0;
}

int32_t APath::setPermissions(int32_t) const
{
    return 0;
}

bool APath::operator==(const APath& other) const
{
    if (this == &other)
        return true;
    if (!fPathSpec.fPath || !other.fPathSpec.fPath)
        return !fPathSpec.fPath && !other.fPathSpec.fPath;
    return strcasecmp(fPathSpec.fPath, other.fPathSpec.fPath) == 0;
}

// ===================================================================== folder classes

namespace {

// The shell folder, or the folder below it; with create, its last level is made once.
void shellFolder(JQF_PathSpec& spec, int32_t (*get)(JQF_PathSpec*), const char* subpath, int16_t create,
                 int32_t line)
{
    JQF_PathSpec folder{nullptr, 0};
    raiseIf(get(&folder), line);
    if (!subpath || !*subpath) {
        spec = folder;
        return;
    }
    int32_t code = JQF_ConcatPathSpec(&folder, subpath, &spec);
    JQF_FreePathSpec(&folder);
    raiseIf(code, line);
    if (create && !JQF_Exists(&spec))
        CreateDirectoryA(spec.fPath, nullptr);
}

} // namespace

ATempFolder::ATempFolder()
{
    raiseIf(JQF_CreateTmpPathSpec(&fPathSpec), __LINE__);
}

ATempFile::ATempFile()
{
    raiseIf(JQF_CreateTmpFileSpec("JQ", nullptr, &fPathSpec), __LINE__);
}

ATempFile::ATempFile(const char* prefix, const APath& folder)
{
    raiseIf(JQF_CreateTmpFileSpec(prefix, &folder.spec(), &fPathSpec), __LINE__);
}

ACurrentFolder::ACurrentFolder()
{
    raiseIf(JQF_GetCurrentDirSpec(&fPathSpec), __LINE__);
}

AWorkFolder::AWorkFolder()
{
    raiseIf(JQF_CreateWorkPathSpec(&fPathSpec), __LINE__);
    if (!exists())
        raiseIf(makeDirectory(), __LINE__);
}

AUserFolder::AUserFolder()
{
    raiseIf(JQF_GetUserDirSpec(&fPathSpec), __LINE__);
}

AAppFolder::AAppFolder()
{
    raiseIf(JQF_GetAppDirSpec(&fPathSpec), __LINE__);
}

AInstallFolder::AInstallFolder()
{
    raiseIf(JQF_GetInstallDirSpec(&fPathSpec), __LINE__);
}

ALocalAppDataFolder::ALocalAppDataFolder(const char* subpath, int16_t create)
{
    shellFolder(fPathSpec, GetLocalAppDataFolderSpec, subpath, create, __LINE__);
}

AWindowsFolder::AWindowsFolder(const char* subpath, int16_t create)
{
    shellFolder(fPathSpec, GetWindowsFolderSpec, subpath, create, __LINE__);
}

ACommonAppDataFolder::ACommonAppDataFolder(const char* subpath, int16_t create)
{
    shellFolder(fPathSpec, GetCommonAppDataFolderSpec, subpath, create, __LINE__);
}

APersonalFolder::APersonalFolder()
{
    raiseIf(JQF_GetPersonalFolderSpec(&fPathSpec), __LINE__);
}

// ===================================================================== ADirIterator

ADirIterator::ADirIterator(const APath& folder, const char* mask)
    : fFolder(folder), fFindHandle(INVALID_HANDLE_VALUE)
{
    std::snprintf(fPattern, sizeof fPattern, "%s\\%s", folder.text() ? folder.text() : "",
                  mask ? mask : "*.*");
    std::memset(&fFindData, 0, sizeof fFindData);
}

ADirIterator::~ADirIterator()
{
    if (fFindHandle != INVALID_HANDLE_VALUE)
        FindClose(fFindHandle);
}

void ADirIterator::take()
{
    fCurrent = APath(fFolder, fFindData.cFileName);
}

APath ADirIterator::first()
{
    if (fFindHandle != INVALID_HANDLE_VALUE)
        FindClose(fFindHandle);
    fFindHandle = FindFirstFileA(fPattern, &fFindData);
    if (fFindHandle == INVALID_HANDLE_VALUE) {
        fCurrent = APath();
        return fCurrent;
    }
    if (fFindData.cFileName[0] == '.')
        return next();
    take();
    return fCurrent;
}

APath ADirIterator::next()
{
    do {
        if (fFindHandle == INVALID_HANDLE_VALUE || !FindNextFileA(fFindHandle, &fFindData)) {
            fCurrent = APath();
            return fCurrent;
        }
    } while (fFindData.cFileName[0] == '.');
    take();
    return fCurrent;
}

int16_t ADirIterator::isDirectory() const
{
    return isValid() && (fFindData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

AString allFilesPattern()
{
    return AString("*.*");
}
