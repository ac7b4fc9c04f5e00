// The path log: files written for one run of the program are listed as they are written,
// and the next start deletes them.
#pragma once

#include "base/bstream.h"
#include "base/bstring.h"

class APathLog
{
public:
    // Deletes the files an earlier run listed, then starts an empty log.
    explicit APathLog(const char* name);
    APathLog(const APathLog&) = delete;
    APathLog& operator=(const APathLog&) = delete;
    ~APathLog();

    // Lists one path; the line is on the disk when this returns.
    void add(const char* path);
    void removeListedFiles();
    // Deletes the temporary files an earlier run left in the temporary folder.
    void removeLeftTemporaries();

    AString fName;
    APath fLogPath;
    AFile fLogFile;
};

// The log in use, or null.
extern APathLog* gPathLog;
