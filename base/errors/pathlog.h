// The path log: files written for one run of the program are listed as they are written,
// and the next start deletes them. Each run keeps its own log locked while it runs, so
// that a start leaves the files of a reader still running alone.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

class APathLog
{
public:
    // Deletes the files the runs that ended listed, then starts an empty log of this run:
    // the name as given, or numbered when another reader runs ("vqfiles2.txt").
    explicit APathLog(const char* name);
    APathLog(const APathLog&) = delete;
    APathLog& operator=(const APathLog&) = delete;
    ~APathLog();

    // Lists one path; the line is on the disk when this returns.
    void add(const char* path);
    // Deletes the temporary files an earlier run left in the temporary folder.
    void removeLeftTemporaries();

    AString fName;
    APath fLogPath;
    AFile fLogFile;

private:
    // Removes the files of every log of the name that no running reader holds, and those
    // logs; answers whether a running reader holds one.
    bool removeEndedRunsFiles();
    static void removeListedFiles(const APath& log);
    // Takes the first log of the name that no running reader holds, locked for the run;
    // none (an empty path) when every one is held.
    void takeFreeLog();

    HANDLE fHold = INVALID_HANDLE_VALUE;
};

// The log in use, or null.
extern APathLog* gPathLog;
// The application's list of temporary files ("vqfiles.txt"): the same log under the name
// its start-up and shut-down give it.
inline APathLog*& gTempFileLog = gPathLog;
