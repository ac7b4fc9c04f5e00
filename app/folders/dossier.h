// The reader's folders: named lists of references to documents, kept in the folders file
// of the user folder (and in the ".dos" files of the folders window, in the same layout).
// The store owns its folders, knows which is current and counts, for every document, the
// elements that refer to it.
#pragma once

#include "app/folders/dossier_records.h"
#include "base/containers/clongdic.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "framework/files/fextras.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kDossierUnit[] = "dossier";

class AVQDataManager;

// How a store turns a document number into the label the file keeps, and a label back
// into today's number (-1 when it names nothing).
class AFolderLabels
{
public:
    virtual ~AFolderLabels() = default;
    virtual AString docLabel(int32_t doc, const char* version) = 0;
    virtual int32_t lookupRef(const char* label, const char* version) = 0;
};

class AFolderStore : public APersistentFile
{
public:
    // How the file read: whole, missing (the default folder made instead), or damaged
    // (ended early, a negative count, a record out of step, not a folders file).
    enum ReadState : int16_t { kReadWhole = 0, kReadMissing = 1, kReadDamaged = 2 };

    // The file is the name in the folder, or in the per-user folder; it is read at once.
    // The capacity is not used; an empty version takes the application's; a mark that is
    // not 0 becomes fPrevFoldersImported.
    AFolderStore(AVQDataManager* owner, int32_t capacity, const APath& folder, const char* fileName,
                 int16_t readOnly, const char* version, int16_t mark);
    AFolderStore(AVQDataManager* owner, int32_t capacity, const char* fileName, int16_t readOnly,
                 const char* version, int16_t mark);
    // Over another way to resolve labels.
    AFolderStore(AFolderLabels* labels, const APath& folder, const char* fileName, int16_t readOnly,
                 const char* version, int16_t mark);
    // Saves unless read-only.
    ~AFolderStore() override;

    void read(AFile& file) override;
    void write(AFile& file) override;
    void reset() override;
    void writeAs(AFile& file, const APath& folder) override;
    virtual AFolder* newFolder(const char* name);

    // A damaged file is kept aside under another name before it is first replaced.
    void save() override;

    // Folders.
    int32_t getCount(int32_t key);
    AFolder* getFolderAt(int32_t position);
    AFolder* getFolder(int32_t id);
    int32_t getFolderPosition(int32_t id);
    void addFolder(AFolder* folder);
    AFolder* createFolder(const char* name, int16_t makeCurrent);
    void deleteFolder(int32_t id);
    int32_t getCurrentFolderId() const { return fCurrentId; }
    void setCurrentFolderId(int32_t id) { fCurrentId = id; }
    AFolder* getCurrentFolder();
    int16_t areAllFoldersEmpty();
    int16_t isFull() const { return 0; }
    AString getDefaultFolderName() const { return "Nouveau dossier"; }
    AString getWriteVersion() const { return fWriteVersion; }

    // Elements.
    AFolderElem* newRefEntry(int32_t doc);
    void addEntry(AFolder* folder, AFolderElem* elem, int16_t noCount);
    AFolderElem* getEntryAt(AFolder* folder, int32_t position, int16_t mode);
    void removeEntry(AFolder* folder, AFolderElem* elem, int16_t noCount);
    void removeEntryAt(AFolder* folder, int32_t position, int16_t mode);
    int16_t isInAnyFolder(int32_t doc, int16_t kind);

    // Adds a copy of every folder of the source, named with " (importé)" after its name.
    void merge(AFolderStore& source);

    void readHeader(AFile& file);
    void writeHeader(AFile& file);
    void recount();

    // The reading protocol of the records: the next line, or the empty text and the
    // damage noted when the file has ended; and a damage of their own.
    AString readLine(AFile& file);
    void noteDamage() { fReadState = kReadDamaged; }
    bool damaged() const { return fReadState == kReadDamaged; }
    ReadState readState() const { return fReadState; }
    AFolderLabels& labels();
    // Where a damaged file was kept aside, empty when none was.
    const AString& keptAsidePath() const { return fKeptAside; }

    AString fReadVersion;
    AString fWriteVersion;
    AVQDataManager* fOwner = nullptr;
    int32_t fNextId = 0;
    ALongMap fFolders;
    ALongMap fOrder;
    ALongMap fDocCounts;
    int32_t fCurrentId = -1;
    int16_t fPrevFoldersImported = 0;

private:
    class AOwnerLabels : public AFolderLabels
    {
    public:
        AVQDataManager* fOwner = nullptr;
        AString docLabel(int32_t doc, const char* version) override;
        int32_t lookupRef(const char* label, const char* version) override;
    };

    void start(const char* version, int16_t mark);
    void keepDamagedAside();

    AOwnerLabels fOwnerLabels;
    AFolderLabels* fLabels = nullptr;
    ReadState fReadState = kReadWhole;
    AString fKeptAside;
};

// The name suffix of imported folders.
extern const char kImportedSuffix[];
