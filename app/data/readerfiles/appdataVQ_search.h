// The search kept with the application states that showed its results: the queries, the
// values of the search form, the files of its result lists and the further files that
// belong to it. Shared by those states, entered under its key in the application's
// registry of search states.
#pragma once

#include "app/data/records/udataman_table.h"
#include "app/frame/appdata.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"

#include <cstdint>

class AFile;
class ALo;

// Names of files that belong to a search and live in the program's temporary folder.
class AVQFileList : public AAppData
{
public:
    AVQFileList() : AAppData(0, 0) {}

    // Drops, after a read, every name that is not a plain file name.
    void read(AFile& file) override;
    // Copies each named file that is in the first folder and not yet in the second.
    void copyFiles(const APath& from, const APath& to) const;
    // Deletes each named file of the folder.
    void deleteFiles(const APath& folder) const;
};

class AVQLoSearchState : public ALongStringTable
{
public:
    // A fresh key: positive and held by no other live search state.
    AVQLoSearchState();
    explicit AVQLoSearchState(int32_t key);
    ~AVQLoSearchState() override;

    void setQuery(const char* query) { fQuery = query; }
    int32_t getKey() const { return fKey; }
    // Release the list held and take a reference to the given one (or none).
    void setFullList(ALo* list);
    void setIndexList(ALo* list);
    ALo* getFullList() const { return fLoFull; }
    ALo* getIndexList() const { return fLoIdxVQ; }
    // The full list's query when there is a full list, else the index list's, else empty.
    AString getQuery() const;
    // The words of each list's query, one a line: the full list's, then the index list's.
    AString getQueriesText() const;

    // The search-state block; the list files are kept in, or copied into, the folder.
    void write(AFile& file, const APath& folder, int16_t flag);
    // On a new search state. A list path is accepted only when it names one of this
    // program's list files in the temporary folder or the given one; otherwise the list is
    // missing.
    void read(AFile& file, int16_t copyFlag, const APath& folder);

    int16_t fSaved = 0;
    APath fLoFullPath;
    APath fLoIdxVQPath;
    ALo* fLoFull = nullptr;
    ALo* fLoIdxVQ = nullptr;
    AString fQuery;
    AString fIndexQuery;
    AVQFileList fFileList;
    int32_t fKey;
};

// A name without a folder: no separator, no drive, not "." or "..".
bool isPlainFileName(const char* name);
// A file of the folder whose name begins with the prefix (any case), reached through no
// link; the folder is compared as written.
bool isOwnFile(const APath& path, const APath& folder, const char* prefix);
