// The navigation history and the full history kept from one run to the next, each in a
// file of the reader's folder: a count of states, then their saved-state texts, oldest
// first. Reading hands each state to the main frame's history.
#pragma once

#include "base/strings/bstring.h"
#include "framework/files/fextras.h"

#include <cstdint>
#include <string>
#include <vector>

class AFrameHistory;
class AppState;

class AVQStateFile : public APersistentFile
{
public:
    // The validity key names the installation setting that a write sets to "0" before
    // and to "1" after, so that a write cut short is known at the next start.
    AVQStateFile(const APath& folder, const char* fileName, const char* validityKey, int16_t flags);

    void read(AFile& file) override;
    void write(AFile& file) override;
    void reset() override {}
    void writeAs(AFile& file, const APath& folder) override;

    // The oldest state of the chain the file keeps; null when there is none.
    virtual AppState* firstState() = 0;
    // A state read, with the number of states still to read after it; the frame owns it.
    virtual void addState(AppState* state, int32_t remaining) = 0;
    virtual int32_t countStates() = 0;

    // Whether a state of the chain shows the online document of that key.
    bool refersToDocument(int32_t document);
    // The base's save; once the new file has replaced the old one, the list files that
    // only the old one named go.
    void save() override;

    int16_t fLoading = 0;
    AString fValidityKey;

protected:
    // The main frame's history, or null.
    static AFrameHistory* history();
    // This file's bit among the state files that may name a gone state's list files.
    virtual int16_t chainBit() const = 0;

private:
    void writeStates(AFile& file);
};

class AVQHistoryFile : public AVQStateFile
{
public:
    using AVQStateFile::AVQStateFile;

    AppState* firstState() override;
    // The last state read is dropped when it is the home screen.
    void addState(AppState* state, int32_t remaining) override;
    int32_t countStates() override;

protected:
    int16_t chainBit() const override { return 1; }
};

class AVQFullHistoryFile : public AVQStateFile
{
public:
    using AVQStateFile::AVQStateFile;

    AppState* firstState() override;
    void addState(AppState* state, int32_t remaining) override;
    int32_t countStates() override;

protected:
    int16_t chainBit() const override { return 2; }
};

// The list files that a gone state's last saves wrote: the state files written before it
// went may still name them, so each is removed only once both the history and the full
// history have been written again.
void retireSavedListFiles(const std::vector<std::string>& files);
// The number of retired files still waiting for a state file's write.
size_t retiredListFileCount();
