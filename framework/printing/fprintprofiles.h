// The reader's print and export choices: numbered long values of a settings file that
// loads itself when made and saves itself when destroyed. The main frame owns both, so
// the application layer can make them and the printing layer's dialogs edit them.
#pragma once

#include "base/files/bstream.h"
#include "framework/files/fextras.h"

class AProfileFile : public ASettingsFile
{
public:
    AProfileFile(const APath& folder, const char* fileName);
    explicit AProfileFile(const char* fileName);
    ~AProfileFile() override;

    AProfileFile(const AProfileFile&) = delete;
    AProfileFile& operator=(const AProfileFile&) = delete;
};

// "print.prf".
class APrintProfile : public AProfileFile
{
public:
    using AProfileFile::AProfileFile;
};

// "export.prf": the choices, and the folder last exported into as text 0.
class AExportProfile : public AProfileFile
{
public:
    using AProfileFile::AProfileFile;

    // Empty when none was stored.
    APath getFolder() const;
    void setFolder(const APath& folder);
};
