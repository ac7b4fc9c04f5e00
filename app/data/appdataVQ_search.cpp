#include "app/data/appdataVQ_search.h"

#include "app/frame/appservices.h"
#include "app/frame/statefields.h"
#include "base/jqfile.h"
#include "platform/kernel/kernel_file.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

int32_t gLastKey = 0;

int32_t freshKey()
{
    AAppServices& app = appServices();
    do {
        gLastKey = gLastKey == INT32_MAX ? 1 : gLastKey + 1;
    } while (app.findSearch(gLastKey));
    return gLastKey;
}

bool isLink(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The folder part of a path as written, without its last separator.
std::string folderOf(const char* path)
{
    const char* slash = std::strrchr(path, '\\');
    const char* other = std::strrchr(path, '/');
    if (other > slash)
        slash = other;
    return slash ? std::string(path, static_cast<size_t>(slash - path)) : std::string();
}

std::string withoutTrailingSeparator(const char* folder)
{
    std::string f(folder ? folder : "");
    while (!f.empty() && (f.back() == '\\' || f.back() == '/'))
        f.pop_back();
    return f;
}

// A list file named by a state text: kept when it is one of this program's, in the
// temporary folder or the caller's; an empty path otherwise.
APath acceptedListPath(const AString& text, const APath& folder, const char* prefix)
{
    if (text.length() == 0)
        return APath();
    const APath path(text.text());
    if (isOwnFile(path, appServices().getTempFolder(), prefix) ||
        (!folder.isEmpty() && isOwnFile(path, folder, prefix)))
        return path;
    return APath();
}

// A new file of a unique name beginning with the prefix in the folder, holding a copy of
// the source; the source itself when the copy cannot be made.
APath copiedInto(const APath& source, const APath& folder, const char* prefix)
{
    const ATempFile copy(prefix, folder);
    if (source.copyTo(copy) != 0) {
        copy.remove(0);
        return source;
    }
    return copy;
}

void readListPath(AFile& file, const char* flagTag, const char* pathTag, const char* prefix, int16_t copyFlag,
                  const APath& folder, APath& path)
{
    if (loadFlagLong(file, flagTag) == 0)
        return;
    path = acceptedListPath(loadFlagString(file, pathTag), folder, prefix);
    if (!path.isEmpty() && copyFlag != 0 && !folder.isEmpty())
        path = copiedInto(path, folder, prefix);
}

void writeListPath(AFile& file, const char* flagTag, const char* pathTag, const APath& path)
{
    // The lists live in their files: a state names a list as long as its file is there.
    const bool present = !path.isEmpty() && path.exists();
    writeIntField(file, flagTag, present ? 1 : 0);
    if (present)
        writeStringField(file, pathTag, path.text());
}

} // namespace

bool isPlainFileName(const char* name)
{
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

bool isOwnFile(const APath& path, const APath& folder, const char* prefix)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const char* text = path.text();
    const std::string parent = folderOf(text);
    const char* name = text + parent.size() + (parent.empty() ? 0 : 1);
    return !parent.empty() &&
           strcasecmp(parent.c_str(), withoutTrailingSeparator(folder.text()).c_str()) == 0 &&
           isPlainFileName(name) && strncasecmp(name, prefix, std::strlen(prefix)) == 0 && !isLink(text);
}

// ---- AVQFileList ----------------------------------------------------------------------

void AVQFileList::read(AFile& file)
{
    AAppData::read(file);
    std::vector<int32_t> unsafe;
    for (Pix p = fTexts.first(); p; fTexts.next(p))
        if (!isPlainFileName(get(fTexts.key(p)).text()))
            unsafe.push_back(fTexts.key(p));
    for (int32_t key : unsafe) {
        delete static_cast<AString*>(fTexts[key]);
        fTexts.remove(key);
    }
}

void AVQFileList::copyFiles(const APath& from, const APath& to) const
{
    if (from.isEmpty() || to.isEmpty())
        return;
    for (Pix p = fTexts.first(); p; fTexts.next(p)) {
        const AString name = get(fTexts.key(p));
        if (!isPlainFileName(name.text()))
            continue;
        const APath source(from, name.text());
        const APath target(to, name.text());
        if (source.exists() && !isLink(source.text()) && !target.exists())
            source.copyTo(target);
    }
}

void AVQFileList::deleteFiles(const APath& folder) const
{
    for (Pix p = fTexts.first(); p; fTexts.next(p)) {
        const AString name = get(fTexts.key(p));
        if (!isPlainFileName(name.text()))
            continue;
        const APath file(folder, name.text());
        if (file.exists() || isLink(file.text()))
            DeleteFileA(file.text());
    }
}

// ---- AVQLoSearchState -----------------------------------------------------------------

AVQLoSearchState::AVQLoSearchState() : fKey(freshKey())
{
    appServices().registerSearch(this);
}

AVQLoSearchState::AVQLoSearchState(int32_t key) : fKey(key)
{
    if (key > gLastKey)
        gLastKey = key;
    appServices().registerSearch(this);
}

AVQLoSearchState::~AVQLoSearchState()
{
    AAppServices& app = appServices();
    fFileList.deleteFiles(app.getTempFolder());
    app.unregisterSearch(this);
}

void AVQLoSearchState::write(AFile& file, const APath& folder, int16_t)
{
    writeStringField(file, "<!--AVQLoSearchState-->", "");
    writeTo(file);
    writeStringField(file, "<!--fQuery-->", fQuery.text());
    writeStringField(file, "<!--fIndexQuery-->", fIndexQuery.text());
    writeStringField(file, "<!--fNetSearch-->", "");
    fFileList.write(file);
    fFileList.copyFiles(appServices().getTempFolder(), folder);
    writeListPath(file, "<!--fLoFull-->", "<!--fLoFullPath-->", fLoFullPath);
    writeListPath(file, "<!--fLoIdxVQ-->", "<!--fLoIdxVQPath-->", fLoIdxVQPath);
    fSaved = 1;
}

void AVQLoSearchState::read(AFile& file, int16_t copyFlag, const APath& folder)
{
    loadFlagString(file, "<!--AVQLoSearchState-->");
    readFrom(file);
    fQuery = loadFlagString(file, "<!--fQuery-->");
    fIndexQuery = loadFlagString(file, "<!--fIndexQuery-->");
    loadFlagString(file, "<!--fNetSearch-->");
    fFileList.read(file);
    fFileList.copyFiles(folder, appServices().getTempFolder());
    readListPath(file, "<!--fLoFull-->", "<!--fLoFullPath-->", "ft", copyFlag, folder, fLoFullPath);
    readListPath(file, "<!--fLoIdxVQ-->", "<!--fLoIdxVQPath-->", "vq", copyFlag, folder, fLoIdxVQPath);
    if (copyFlag == 0)
        fSaved = 1;
}
