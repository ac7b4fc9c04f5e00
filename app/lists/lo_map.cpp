#include "app/lists/lo_map.h"

#include "app/data/appdataVQ_search.h"
#include "app/lists/lo_file.h"
#include "base/berror.h"
#include "base/jqfile.h"

#include <new>

namespace {

void putLine(AFile& file, const char* text)
{
    if (JQF_PutLine(text, file.file()) < 0)
        throwFileError(__LINE__, JQF_ERRSYSTEM);
}

ALo* listAt(const ALoMap& map, Pix position)
{
    return static_cast<ALo*>(map.contents(position));
}

// The map holds its lists by one reference each.
ALo* held(ALo* list)
{
    if (list)
        ARefCounted::addRef(list);
    return list;
}

void drop(ALo* list)
{
    if (list)
        ARefCounted::release(list);
}

} // namespace

bool isOwnListFile(const APath& path, const APath& folder)
{
    for (const char* prefix : {"flt", "lo"}) {
        if (isOwnFile(path, ALo::tempFolder(), prefix))
            return true;
        if (!folder.isEmpty() && isOwnFile(path, folder, prefix))
            return true;
    }
    return false;
}

ALoMap::~ALoMap()
{
    deleteLists();
}

void ALoMap::deleteLists()
{
    for (Pix p = first(); p; next(p)) {
        ALo* list = listAt(*this, p);
        contentsRef(p) = nullptr;
        drop(list);
    }
}

void ALoMap::destroyLoMap()
{
    deleteLists();
    clear();
}

ALo* ALoMap::getLoMapList(int16_t k)
{
    return static_cast<ALo*>((*this)[static_cast<int32_t>(k) + 1]);
}

void ALoMap::setLoMapList(int16_t k, ALo* list)
{
    const int32_t m = static_cast<int32_t>(k) + 1;
    ALo* old = static_cast<ALo*>((*this)[m]);
    if (old) {
        (*this)[m] = nullptr;
        remove(m);
        drop(old);
    }
    ALo* copy = list ? held(list->duplicate(1)) : nullptr;
    (*this)[m] = copy;
}

ALoMap& ALoMap::copyLoMap(ALoMap& other)
{
    if (&other == this)
        return *this;
    destroyLoMap();
    for (Pix p = other.first(); p; other.next(p))
        if (ALo* list = listAt(other, p))
            (*this)[other.key(p)] = held(list->duplicate(1));
    return *this;
}

void ALoMap::writeLoMap(AFile& file, const APath& folder, int16_t asCopy)
{
    std::vector<std::string> written;
    putLine(file, AString(count(), "%ld").text());
    for (Pix p = first(); p; next(p)) {
        putLine(file, AString(key(p), "%ld").text());
        ALo* list = listAt(*this, p);
        if (!list) {
            putLine(file, "");
            continue;
        }
        const ATempFile target("flt", folder);
        written.push_back(target.text());
        list->writeTo(target, asCopy);
        putLine(file, target.text());
    }
    // The files of the save before stay until the file naming these has replaced it.
    fEarlierSaveFiles.insert(fEarlierSaveFiles.end(), fLastSaveFiles.begin(), fLastSaveFiles.end());
    fLastSaveFiles = written;
}

void ALoMap::savedFilesReplaced()
{
    for (const std::string& name : fEarlierSaveFiles) {
        const APath path(name.c_str(), false);
        if (!path.isEmpty() && path.exists())
            path.remove(0);
    }
    fEarlierSaveFiles.clear();
}

void ALoMap::readLoMap(AFile& file, int16_t copyFirst, const APath& folder)
{
    destroyLoMap();
    short end = 0;
    const int32_t n = loAtol(file.readLine(&end).text());
    // A count beyond the lines that follow stops at the end of the file.
    for (int32_t i = 0; i < n && !end; ++i) {
        const int32_t key = loAtol(file.readLine(&end).text());
        const AString text = file.readLine(&end);
        if (text.length() == 0)
            continue;
        APath path(text.text(), false);
        // Only this program's own list files are opened; anything else reads as no list.
        if (path.isEmpty() || !isOwnListFile(path, folder) || !path.exists())
            continue;
        fLastSaveFiles.push_back(path.text());
        int16_t madeCopy = 0;
        if (copyFirst && !folder.isEmpty() && folder.isDirectory()) {
            const ATempFile copy("flt", folder);
            if (path.copyTo(copy) == 0) {
                path = copy;
                madeCopy = 1;
            } else {
                copy.remove(0);
            }
        }
        ALo* list = checkAlloc(new (std::nothrow) ALoFile(path), kLoUnit, 2289);
        // A copy made here is this program's to delete; the saved file is not.
        list->fMadeFile = madeCopy;
        try {
            setLoMapList(static_cast<int16_t>(key - 1), list);
        } catch (...) {
            delete list;
            throw;
        }
        delete list;
    }
}
