// The navigation history and the full history kept from one run to the next, each in a
// file of the reader's folder: a count of states, then their saved-state texts, oldest
// first. Reading hands each state to the main frame's history.
#pragma once

#include "base/bstring.h"
#include "framework/fextras.h"

#include <cstdint>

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
    void save();

    int16_t fLoading = 0;
    AString fValidityKey;

protected:
    // The main frame's history, or null.
    static AFrameHistory* history();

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
};

class AVQFullHistoryFile : public AVQStateFile
{
public:
    using AVQStateFile::AVQStateFile;

    AppState* firstState() override;
    void addState(AppState* state, int32_t remaining) override;
    int32_t countStates() override;
};
