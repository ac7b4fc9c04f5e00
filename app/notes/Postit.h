// The reader's post-its: note records and their table, the anchor lists of the annotated
// documents under their document keys, the store kept in the notes file, the callback
// through which the text views of the document panes anchor, open and delete post-its, and
// the row sources of the notes window's two lists.
#pragma once

#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_columns.h"
#include "base/containers/clongdic.h"
#include "base/containers/cstrdic.h"
#include "base/strings/bstring.h"
#include "document/model/gnotes.h"
#include "framework/files/fextras.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The unit its sources' errors name.
inline constexpr char kPostitUnit[] = "Postit";

class AFile;
class ALineLayout;
class AVQDataManager;
class VQPane;

// The document kinds of post-its: an article of the document table, an entry of the PXR
// table.
constexpr int16_t kPostitArticleKind = 0;
constexpr int16_t kPostitPxrKind = 2;
// The text of every new post-it.
extern const char kNewPostitText[];

class APostitNote
{
public:
    APostitNote(int32_t number, const char* text);
    // Text and number only: the copy was not read from a file.
    APostitNote(const APostitNote& other);
    APostitNote& operator=(const APostitNote&) = delete;
    virtual ~APostitNote() = default;

    int32_t getNumber() const { return fNumber; }
    AString getText() const { return fText; }
    void setText(const char* text);
    // The first line: up to the first CR, else up to the first LF.
    AString getTitle() const;

    // Header, text and number lines; a failed write raises.
    virtual void write(AFile& file);
    // A note of either layout: with or without its header line.
    virtual void read(AFile& file);
    void writeHeader(AFile& file);
    void readHeader(AFile& file);

    AString fText;
    int32_t fNumber;
    AString fReadVersion;
    AString fWriteVersion;
};

// Every note of a store by number; the table owns its notes.
class APostitNoteTable
{
public:
    APostitNoteTable() = default;
    APostitNoteTable(const APostitNoteTable&) = delete;
    APostitNoteTable& operator=(const APostitNoteTable& other);
    ~APostitNoteTable();

    void put(APostitNote* note, int32_t number);
    APostitNote* find(int32_t number) const;
    void remove(int32_t number);
    void deleteAll();
    int32_t count() const { return fNotes.count(); }

    virtual void write(AFile& file);
    // Reads as many notes as the count line names and the file still holds.
    virtual void read(AFile& file);

    ALongMap fNotes;
    AString fWriteVersion;
};

// An anchor entry of the notes file whose document label no longer names a document: kept
// as read so that it goes back into the file unchanged.
struct APostitUnresolved
{
    int16_t fKind;
    AString fLabel;
    AString fAnchors;
};

// Document key -> anchor list; the map holds one reference on every list it stores.
class APostitListMap : public AStringKeyMap
{
public:
    using AStringKeyMap::contains;
    APostitListMap() = default;
    // The same keys and list pointers, without references: a view that must not outlive
    // the map it copies.
    explicit APostitListMap(const AMap& other);
    ~APostitListMap() override;

    static AString makeKey(int32_t docNumber, int16_t kind);
    static int16_t keyKind(const char* key);
    static int32_t keyNumber(const char* key);

    void put(const char* key, AAnnotationList* list);
    void put(int32_t docNumber, int16_t kind, AAnnotationList* list);
    void releaseValue(const char* key);
    AAnnotationList* get(int32_t docNumber, int16_t kind) const;
    AAnnotationList* get(const char* key) const;
    bool contains(int32_t docNumber, int16_t kind) const;
    int32_t indexOf(int32_t docNumber, int16_t kind) const;
    AString keyAt(int32_t index) const;
    void removeEmptyLists();
    void removeIfEmpty(const char* key);
    void removeIfEmpty(int32_t docNumber, int16_t kind);
    void releaseAll();

    // The anchor block of the notes file; the data manager resolves article labels. By
    // number, each document is named by its own number, not by a label the base gives.
    void read(AFile& file, const char* version, AVQDataManager* data);
    void write(AFile& file, const char* version, AVQDataManager* data, bool byNumber = false);

    // The labels of the lists read or written so far forgotten, the lists emptied.
    void forgetLabels() { fKnownLabels.clear(); }

    std::vector<APostitUnresolved> fUnresolved;
    bool fOwnsLists = true;

private:
    // The label each article's list was last read or written with, and the version number
    // it was for (labels of version 10 are of another numbering, those of the later
    // versions alike): a base that cannot give the label now (its disc away, its file
    // unreadable) does not have it written blank, the notes losing their article.
    struct KnownLabel
    {
        int32_t version;
        AString label;
    };
    std::map<std::string, KnownLabel> fKnownLabels;
    AString articleLabel(const AString& key, int32_t docNumber, const char* version, AVQDataManager* data);
};

// What the text views of the document panes call when the reader adds, opens or deletes a
// post-it; one per store, pointed by each pane at the document it shows.
class APostitCallback : public ANoteHandler
{
public:
    APostitCallback();

    void setDocument(int32_t docNumber, int16_t kind);
    // The pane forgets its view when it detaches, so that no deletion reaches a view that
    // is gone.
    void setView(ALineLayout* view, VQPane* pane);
    void detachView(ALineLayout* view);

    int32_t newNoteId(AAnnotationList* list, int32_t value) override;
    void noteCreated(int32_t id) override;
    void editNote(int32_t id) override;
    void deleteNote(int32_t id) override;
    void noteRemoved(int32_t id) override;
    void noteMoved(int32_t id, int32_t offset) override;
    AString noteTooltip(int32_t id) override;

    ALineLayout* fView = nullptr;
    int32_t fDocNumber = -1;
    int16_t fDocKind = 0;
    int32_t fBaseOffset = 0;
    VQPane* fPane = nullptr;
};

// Opens the notes window on a note of a document; installed by the panes layer.
using ANoteWindowOpener = void (*)(int32_t docNumber, int16_t kind, int32_t note, VQPane* pane);
void setNoteWindowOpener(ANoteWindowOpener opener);
ANoteWindowOpener noteWindowOpener();
// The application's store, null until the notes are loaded.
class APostitStore;
APostitStore* postitStore();

class APostitStore : public APersistentFile
{
public:
    APostitStore(AVQDataManager* owner, const APath& folder, const char* fileName, int16_t readOnly,
                 const char* writeVersion, int16_t imported);
    APostitStore(AVQDataManager* owner, const char* fileName, int16_t readOnly, const char* writeVersion,
                 int16_t imported);
    ~APostitStore() override;

    void read(AFile& file) override;
    void write(AFile& file) override;
    void writeAs(AFile& file, const APath& folder) override;
    void save() override;

    AAnnotationList* findNote(int32_t docNumber, int16_t kind);
    int16_t hasNote(int32_t docNumber, int16_t kind);
    int16_t hasList(int32_t docNumber, int16_t kind);
    AAnnotationList* listForKey(const char* key);
    void setList(int32_t docNumber, int16_t kind, AAnnotationList* list);
    void setList(const char* key, AAnnotationList* list);
    void removeListIfEmpty(int32_t docNumber, int16_t kind);
    void removeEmptyLists();
    int32_t documentCount() const;
    int32_t documentIndex(int32_t docNumber, int16_t kind) const;
    AString documentKeyAt(int32_t index) const;
    APostitCallback* getCallback();

    void putNote(APostitNote* note, int32_t number);
    APostitNote* getNote(int32_t number) const;
    void removeNote(int32_t number);
    void deleteNote(int32_t shownDoc, int32_t docNumber, int16_t kind, int32_t number);
    APostitNote* noteAt(int32_t docNumber, int16_t kind, int32_t index);
    int32_t noteIndex(int32_t docNumber, int16_t kind, int32_t number);
    AString notesText(int32_t docNumber, int16_t kind);
    // The number the note has in the document's notes text, or 0 when it is not there.
    int32_t notesTextNumber(int32_t docNumber, int16_t kind, int32_t number);
    int32_t copyDocumentNotes(int32_t docNumber, int16_t kind, APostitNoteTable& table);
    APostitNoteTable& noteTable() { return fNoteTable; }
    void setNoteTable(const APostitNoteTable& table);
    // The number of the document's next post-it: the sequence after the list's count of
    // numbers, or the lowest free one when that is taken; -1 when the document holds as
    // many post-its as a number can count.
    int32_t makeNoteNumber(int32_t docNumber, int16_t kind, int32_t baseOffset, AAnnotationList* list);
    // A new post-it of the document at the position, holding the text; its number, or -1
    // when the document has no number left.
    int32_t addDocumentNote(int32_t docNumber, int16_t kind, int32_t position, const char* text);
    void merge(APostitStore& other);

    AString getReadVersion() const { return fReadVersion; }
    AString getWriteVersion() const { return fWriteVersion; }
    int16_t sameReadVersion(const APostitStore& other) const;

    void writeContents(AFile& file, bool labelsByNumber = false);
    void readContents(AFile& file);
    void writeHeader(AFile& file);
    void readHeader(AFile& file);

    // The documents of base 1 of the document table, which follow those of base 0 in the
    // flattened document numbers.
    int32_t baseOffset() const;
    // Whether the file holds every line of a notes file of some version and nothing else.
    static int16_t isNotesFile(const APath& path);
    // Empties the store (no anchors, no notes, nothing kept aside).
    void clearContents();

    AVQDataManager* fOwner;
    APostitCallback* fCallback = nullptr;
    // Set while deleteNote takes a note out through the view: the view's report of it is the
    // store's own deletion, which its caller saves and tells once.
    int16_t fDeletingNote = 0;
    APostitListMap fLists;
    APostitNoteTable fNoteTable;
    AString fReadVersion;
    AString fWriteVersion;
    int16_t fPrevNotesImported = 0;

private:
    // The document's notes that have a record, as its notes text lists and numbers them.
    std::vector<std::pair<int32_t, APostitNote*>> listedNotes(int32_t docNumber, int16_t kind);
    void construct(const char* writeVersion, int16_t imported);
    // A damaged file of its own is copied aside before a save replaces it.
    void keepAsideIfDamaged();
    // Anchors a new number in the list and records its text (none: no record).
    int32_t anchorNote(AAnnotationList* list, int32_t docNumber, int16_t kind, int32_t offset,
                       int32_t position, const char* text);
    AVQDataManager* dataManager() const;
    // The bytes the file gets from the store, written into memory by the file's own
    // writer. Once the store has saved, its end writes the file only when the store's bytes
    // with its documents by number differ from those of that save: an end on a full disk
    // does not tell a file unwritten that holds every note already, and an end whose base
    // can no longer be read does not write its documents' labels blank over the saved ones.
    std::string fileBytes(bool labelsByNumber);
    std::string fStateInFile;
    bool fInFile = false;
};

// The documents that carry post-its, one row per document key.
class APostitDocFeeder : public AColumnFeeder
{
public:
    APostitDocFeeder(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format,
                     APostitStore* store);

    int32_t count() override;
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    APostitStore* fStore;
};

// The post-its of one document, one row per note number in the list's order.
class APostitNoteFeeder : public AFeeder
{
public:
    APostitNoteFeeder(APostitStore* store, int32_t docNumber, int16_t kind);

    int32_t count() override;
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    APostitStore* fStore;
    int32_t fDocNumber;
    int16_t fDocKind;
};

class APostitNoteLineFormatter : public ALineFormatter
{
public:
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;
};

// The ".not" files of the notes window. Scope 2 writes every post-it of the store, any
// other scope those of one document; the chosen file is replaced only once the new one is
// complete. Both answer 0 on success.
int32_t writeNotesExport(APostitStore& store, int16_t scope, int32_t docNumber, int16_t kind,
                         const APath& path);
// Refuses a file that is not a notes file, merging nothing; the message names the path.
int32_t readNotesImport(APostitStore& store, const APath& path, AString* message);
