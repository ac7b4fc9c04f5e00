#include "app/lists/lo_map.h"

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "base/errors/berror.h"
#include "base/files/jqfile.h"
#include "framework/files/fextras.h"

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

// A copy the temporary folder's disk refused was told; told again once a copy was written.
bool gCopyRefusedTold = false;
// The same for a list a saved state could not keep.
bool gSaveRefusedTold = false;

// The map's copy of a list, written whole now. Where the temporary folder's disk refuses
// the copy's file (a full disk), the map shares the list itself, the person told once: the
// step keeps the list it showed, where the file layer's error ended the reader.
ALo* copyOf(ALo* list)
{
    ALo* copy = nullptr;
    try {
        AFileErrorsToCaller toCaller;
        copy = list->duplicate(1);
        if (copy)
            copy->ensureClosed();
    } catch (const AJQError&) {
        drop(held(copy));
        if (!gCopyRefusedTold)
            TheApp::tellListCopyRefused();
        gCopyRefusedTold = true;
        return held(list);
    }
    if (copy && copy->fKind == kLoFile)
        gCopyRefusedTold = false;
    return held(copy);
}

// The kind a saved list file's header names; 0 for a file too short to hold one (an empty
// list writes nothing).
uint16_t savedKind(const APath& path)
{
    AFile* file = loOpenFile(path, "rb", 2288);
    uint8_t bytes[2] = {0, 0};
    const bool whole = loFileSize(file) >= kLoHeaderBytes && loRead(file, bytes, 2) == 2;
    delete file;
    return whole ? static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)) : uint16_t(0);
}

// A list read back from its saved file, of the kind the file holds: a filter kept in memory
// is saved in its own kind's form, which a file list does not read.
ALo* openSavedList(const APath& path)
{
    const uint16_t kind = savedKind(path);
    switch (kind) {
    case kLoFile:
        return checkAlloc(new (std::nothrow) ALoFile(path), kLoUnit, 2289);
    case kLoResult:
        return checkAlloc(new (std::nothrow) ALoResult(path), kLoUnit, 2289);
    case kLoBitSet:
    case kLoArray: {
        ALo* list = kind == kLoBitSet ? static_cast<ALo*>(new (std::nothrow) ALoBitSet())
                                      : new (std::nothrow) ALoArray("0:1:");
        checkAlloc(list, kLoUnit, 2289);
        try {
            list->fPath = path;
            list->load();
        } catch (...) {
            delete list;
            throw;
        }
        return list;
    }
    default: {
        ALoBitSet none;
        return checkAlloc(new (std::nothrow) ALoEmpty(none, 0), kLoUnit, 2289);
    }
    }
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

bool writeListOrTell(ALo& list, const APath& target, int16_t asCopy)
{
    try {
        AFileErrorsToCaller toCaller;
        list.writeTo(target, asCopy);
    } catch (const AJQError&) {
        if (!gSaveRefusedTold)
            TheApp::tellListNotSaved();
        gSaveRefusedTold = true;
        return false;
    }
    gSaveRefusedTold = false;
    return true;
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
    (*this)[m] = list ? copyOf(list) : nullptr;
}

ALoMap& ALoMap::copyLoMap(ALoMap& other)
{
    if (&other == this)
        return *this;
    destroyLoMap();
    for (Pix p = other.first(); p; other.next(p))
        if (ALo* list = listAt(other, p))
            (*this)[other.key(p)] = copyOf(list);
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
        if (!writeListOrTell(*list, target, asCopy)) {
            putLine(file, "");
            continue;
        }
        written.push_back(target.text());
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
        ALo* list = openSavedList(path);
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
