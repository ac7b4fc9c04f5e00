#include "app/data/readerfiles/appdataVQ_search.h"

#include "app/frame/appservices.h"
#include "app/frame/statefields.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "app/lists/lo_map.h"
#include "base/core/brefhold.h"
#include "base/errors/berror.h"
#include "base/files/jqfile.h"
#include "platform/kernel/kernel_file.h"

#include <cstring>
#include <new>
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
    // A text that is no path at all (too long, damaged) names no list either.
    const APath path(text.text(), false);
    if (path.isEmpty())
        return APath();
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

// The path of a list named by the block, accepted and, with the copy flag and a folder,
// copied there first; an empty path when the block names no list or one not accepted.
APath readListPath(AFile& file, const char* flagTag, const char* pathTag, const char* prefix,
                   int16_t copyFlag, const APath& folder)
{
    if (loadFlagLong(file, flagTag) == 0)
        return APath();
    APath path = acceptedListPath(loadFlagString(file, pathTag), folder, prefix);
    if (!path.isEmpty() && copyFlag != 0 && !folder.isEmpty())
        path = copiedInto(path, folder, prefix);
    return path;
}

// A list file kept from an earlier write is reused; otherwise the list goes into a new
// file of the folder. One its disk refused is saved as no list.
void writeListPath(AFile& file, const char* flagTag, const char* pathTag, const char* prefix, ALo* list,
                   APath& path, const APath& folder, int16_t flag)
{
    if (list && (path.isEmpty() || !path.exists())) {
        path = ATempFile(prefix, folder);
        if (!writeListOrTell(*list, path, flag)) {
            path = APath();
            list = nullptr;
        }
    }
    writeIntField(file, flagTag, list ? 1 : 0);
    if (list)
        writeStringField(file, pathTag, path.text());
}

// The list of the file, held by the state: a missing file is a missing list.
template <class L> ALo* openedList(const APath& path, int32_t line)
{
    if (path.isEmpty() || !path.exists())
        return nullptr;
    return checkAlloc(new (std::nothrow) L(path), "appdataVQ", line);
}

} // namespace

bool isPlainFileName(const char* name)
{
    if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    // No file system holds a longer name, and no path could be made of it.
    if (std::strlen(name) > 255)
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
    holdIn(fLoFull, nullptr);
    holdIn(fLoIdxVQ, nullptr);
    AAppServices& app = appServices();
    fFileList.deleteFiles(app.getTempFolder());
    app.unregisterSearch(this);
}

// A file written for the list held before does not hold the new one.
void AVQLoSearchState::setFullList(ALo* list)
{
    if (list != fLoFull)
        fLoFullPath = APath();
    holdIn(fLoFull, list);
}

void AVQLoSearchState::setIndexList(ALo* list)
{
    if (list != fLoIdxVQ)
        fLoIdxVQPath = APath();
    holdIn(fLoIdxVQ, list);
}

AString AVQLoSearchState::getQuery() const
{
    if (fLoFull)
        return fLoFull->fQuery;
    if (fLoIdxVQ)
        return fLoIdxVQ->fQuery;
    return AString();
}

AString AVQLoSearchState::getQueriesText() const
{
    const AString full = fLoFull ? fLoFull->fWords.joinKeys(0) : AString();
    const AString index = fLoIdxVQ ? fLoIdxVQ->fWords.joinKeys(0) : AString();
    if (full.length() > 0 && index.length() > 0)
        return full + "\n" + index;
    return full.length() > 0 ? full : index;
}

void AVQLoSearchState::write(AFile& file, const APath& folder, int16_t flag)
{
    writeStringField(file, "<!--AVQLoSearchState-->", "");
    writeTo(file);
    writeStringField(file, "<!--fQuery-->", fQuery.text());
    writeStringField(file, "<!--fIndexQuery-->", fIndexQuery.text());
    writeStringField(file, "<!--fNetSearch-->", "");
    fFileList.write(file);
    fFileList.copyFiles(appServices().getTempFolder(), folder);
    writeListPath(file, "<!--fLoFull-->", "<!--fLoFullPath-->", "ft", fLoFull, fLoFullPath, folder, flag);
    writeListPath(file, "<!--fLoIdxVQ-->", "<!--fLoIdxVQPath-->", "vq", fLoIdxVQ, fLoIdxVQPath, folder, flag);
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
    const APath full = readListPath(file, "<!--fLoFull-->", "<!--fLoFullPath-->", "ft", copyFlag, folder);
    setFullList(openedList<ALoResult>(full, 2540));
    fLoFullPath = full;
    const APath index = readListPath(file, "<!--fLoIdxVQ-->", "<!--fLoIdxVQPath-->", "vq", copyFlag, folder);
    setIndexList(openedList<ALoFile>(index, 2541));
    fLoIdxVQPath = index;
    if (copyFlag == 0)
        fSaved = 1;
}
