// The saved searches: at run time the registry of every live search state under its key,
// on disk the file that holds them so that the history files read back with their
// searches. The states' list files and further files lie in the file's "_files" folder.
#pragma once

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "framework/files/fextras.h"

#include <cstdint>

class AVQLoSearchState;

class AVQSavedSearchesFile : public APersistentFile
{
public:
    // An empty store; its "_files" folder is made when missing. The file is not read.
    AVQSavedSearchesFile(const APath& folder, const char* fileName, int16_t coded);
    // Deletes the states nobody holds any more; a state still held is left to its holders.
    ~AVQSavedSearchesFile() override;

    void read(AFile& file) override;
    void write(AFile& file) override;
    void reset() override {}
    void writeAs(AFile& file, const APath& folder) override;

    // A key registered twice fails the data unit's assertion.
    void registerSearch(int32_t key, AVQLoSearchState* search);
    void unregisterSearch(int32_t key);
    // The state of the key, or null; adds nothing.
    AVQLoSearchState* findSearch(int32_t key) const;
    APath getFilesFolder() const { return fFilesFolder; }
    int32_t count() const { return fStates.count(); }

    ALongMap fStates;
    int16_t fLoading = 0;
    APath fFilesFolder;

private:
    void setupFilesFolder(int16_t create);
    // An error of the file leaves the store loading: it is not written over for the run.
    void readStates(AFile& file, int16_t copyFlag, const APath& folder);
    // Reads one state's block and drops it.
    void skipState(AFile& file, int16_t copyFlag, const APath& folder);
};
