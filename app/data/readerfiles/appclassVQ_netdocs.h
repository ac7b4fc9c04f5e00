// The online-documents file: gives each visited online page a small key and keeps its
// entry text, address ";" title, in the reader's file "docnet.v<major>".
#pragma once

#include "app/frame/appdata.h"
#include "framework/files/fextras.h"

#include <cstdint>

// Whoever keeps online documents by key (the folders, the history, the full history).
// The entries that none of them keeps are dropped before each write, and only once they
// are all loaded.
class ANetDocHolders
{
public:
    virtual ~ANetDocHolders() = default;
    virtual bool loaded() = 0;
    virtual bool holds(int32_t key) = 0;
};

// The holders the application installs once its stores are loaded; null drops nothing.
void setNetDocHolders(ANetDocHolders* holders);

class AVQDataFile : public AAppData, public APersistentFile
{
public:
    // Loads the file at once; a null or empty version takes the application's, and a mark
    // that is not 0 is kept as the imported mark.
    AVQDataFile(const APath& folder, const char* fileName, int16_t readOnly, const char* version,
                int16_t imported);
    AVQDataFile(const char* fileName, int16_t readOnly, const char* version, int16_t imported);
    // Saves the file unless it is read-only.
    ~AVQDataFile() override;

    void read(AFile& file) override;
    void write(AFile& file) override;
    void writeAs(AFile& file, const APath& folder) override;

    // Stores the text under the first free key and returns the key. Line breaks in it are
    // kept: the file escapes them.
    virtual int32_t addEntry(const char* text);
    virtual AString getEntry(int32_t key);
    // The address (every "_JQ_" as "#") and, when the title given is empty, the title
    // without its backslashes.
    virtual void splitEntry(const char* text, AString& address, AString& title);
    // Gives the entry under the key the title when it has none: a page recorded before its
    // title came (the address the program opened) is named by the title it then shows.
    void nameEntry(int32_t key, const char* title);

    void readHeader(AFile& file);
    void writeHeader(AFile& file);
    void dropUnusedEntries();

    AString fFileVersion;
    AString fVersion;
    int16_t fImported = 0;

private:
    void start(const char* version, int16_t imported);
};
