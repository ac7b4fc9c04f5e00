// The records of the reader's folders: a folder (AFolder), its ordered elements
// (AFolderElemList) and one element (AFolderElem), a reference to a document of a kind.
// Each record writes and reads its own lines of the folders file.
#pragma once

#include "base/containers/clist.h"
#include "base/strings/bstring.h"

#include <cstdint>

class AFile;
class AFolderStore;
class ALongMap;

class AFolderElem
{
public:
    AFolderElem();
    // The document, kind and texts; the version texts of the copy are empty.
    AFolderElem(const AFolderElem& other);
    AFolderElem& operator=(const AFolderElem&) = delete;
    virtual ~AFolderElem() = default;

    int16_t isSameDoc(const AFolderElem& other) const { return fDocNo == other.fDocNo ? 1 : 0; }
    // The kind in the high 8 bits, the document number in the low 24.
    int32_t docKey() const;
    // The same key for a document and kind, without an element.
    static int32_t docKeyOf(int32_t docNo, int16_t kind);

    // Always the current form: a document line of today's numbering read back through an
    // older one would name another document.
    virtual void write(AFile& file, AFolderStore* store);
    virtual void read(AFile& file, AFolderStore* store);
    void writeHeader(AFile& file);
    void readHeader(AFile& file, AFolderStore* store);

    int32_t fDocNo;
    int16_t fKind;
    AString fElemCode;
    AString fElemType;
    AString fReadVersion;
    AString fWriteVersion;
    // The five lines of a record whose document did not resolve when it was read, written
    // back as they were so that the reference is not lost; empty for a resolved element.
    AString fKeptLines;
};

// Owns its elements. Elements whose document did not resolve stand aside: the lists and
// the counts do not see them, the file keeps them.
class AFolderElemList : public AList
{
public:
    AFolderElemList() = default;
    ~AFolderElemList() override;
    AFolderElemList(const AFolderElemList&) = delete;
    AFolderElemList& operator=(const AFolderElemList& other);

    void clear();
    void append(AFolderElem* elem);
    AFolderElem* elemAt(int32_t index);
    // Gives the element back to the caller.
    void remove(AFolderElem* elem);
    void removeAndDelete(AFolderElem* elem);
    int16_t containsDoc(const AFolderElem& elem);
    // An element of that document key: the same number and the same kind.
    int16_t containsKey(int32_t docKey);
    void countDocs(ALongMap& counts);
    int16_t asideCount() const { return fAside.count(); }

    virtual void write(AFile& file, AFolderStore* store);
    virtual void read(AFile& file, AFolderStore* store);

    AString fVersion;
    AList fAside;
};

class AFolder
{
public:
    AFolder(AFolderStore* store, const char* name);
    // A copy that belongs to the store: a null name keeps the other's, an id of -1 or less
    // keeps the other's (the store gives a new one when the copy is added).
    AFolder(AFolderStore* store, AFolder& other, const char* name, int32_t id);
    AFolder(const AFolder&) = delete;
    AFolder& operator=(const AFolder&) = delete;
    virtual ~AFolder() = default;

    virtual void write(AFile& file, AFolderStore* store);
    // fNamed tells whether the name line was reached.
    virtual void read(AFile& file, AFolderStore* store);

    void setName(const char* name) { fName = name; }
    AString getName() const { return fName; }
    void addElem(AFolderElem* elem, int16_t) { fElems.append(elem); }
    void removeElem(AFolderElem* elem, int16_t) { fElems.removeAndDelete(elem); }
    int16_t containsDoc(const AFolderElem& elem) { return fElems.containsDoc(elem); }
    int16_t containsKey(int32_t docKey) { return fElems.containsKey(docKey); }
    AString getWriteVersion() const;

    AFolderStore* fStore;
    int32_t fId;
    AFolderElemList fElems;
    AString fName;
    // Set by read once the name line was read.
    int16_t fNamed = 0;
};
