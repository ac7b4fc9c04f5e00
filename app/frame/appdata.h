// The application's own small data objects: a keyed text table with a line-oriented text
// form, the record of one line of a numbered data set, and the items of one field of a
// data-set entry.
#pragma once

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"

#include <cstdint>

class AFile;

// Texts under 32-bit keys, in ascending key order; the table owns its texts. Subclasses
// open the file and write their own lines around the table's.
class AAppData
{
public:
    // The count travels as a 16-bit signed number in the text form.
    static constexpr int32_t kMaxEntries = 32767;

    AAppData(int16_t reserved1, int16_t reserved2);
    AAppData(const AAppData&) = delete;
    AAppData& operator=(const AAppData&) = delete;
    virtual ~AAppData();

    virtual void write(AFile& file);
    // Adds the entries read to those held; a key read twice keeps the last text.
    virtual void read(AFile& file);

    // -1 asks for a free key. The key used, or -1 when the key is held already (or the
    // table is full).
    int32_t add(const char* text, int32_t key);
    // The stored text, or an empty text.
    AString get(int32_t key) const;
    int32_t nextFreeKey() const;
    void clear();
    int32_t count() const { return fTexts.count(); }

    ALongMap fTexts;

private:
    void store(int32_t key, const char* text);
};

// One line of a numbered data set; the subclass parses the line. A value: it owns nothing.
class AAppDataRecord
{
public:
    AAppDataRecord();
    AAppDataRecord(int32_t line, int16_t dataSet, int16_t status);
    AAppDataRecord(const AAppDataRecord& other) = default;
    AAppDataRecord& operator=(const AAppDataRecord& other) = default;
    virtual ~AAppDataRecord() = default;

    virtual void parse(const char* line);

    int32_t fLine;
    int16_t fDataSet;
    int16_t fStatus;
    int32_t fNumber;
};

// One field of a data-set entry split into items; the subclass's load fills it.
class AAppDataItem
{
public:
    AAppDataItem(int16_t dataSet, int16_t column, int32_t entry, int16_t item);
    AAppDataItem(const AAppDataItem&) = delete;
    AAppDataItem& operator=(const AAppDataItem&) = delete;
    virtual ~AAppDataItem();

    virtual void load(int32_t entry, int32_t item);

    // The text under the key in fTexts, or an empty text.
    AString getText(int32_t key) const;
    // The text under the key in fSingleDocLists, or an empty text.
    AString getSingleDocText(int32_t key) const;
    // The first document of the list whose text ("count:maximum:n,n,...") is stored under
    // the key; -1 for an empty list. Another text fails the lists' check.
    int32_t firstListDocument(int32_t key) const;
    void clear();

    int32_t fEntry;
    int32_t fItem;
    int16_t fDataSet;
    int16_t fColumn;
    int32_t fItemPart1 = -1;
    int32_t fItemPart2 = -1;
    int32_t fItemPart3 = -1;
    int32_t fItemPart0 = -1;
    int16_t fCount = 0;
    ALongMap fTexts;
    ALongMap fTexts2;
    ALongMap fSingleDocLists;
};

// Frees the owned texts of a map from keys to AString and empties it.
void clearTextMap(ALongMap& map);
// The owned text under the key, or an empty text.
AString textOfMap(const ALongMap& map, int32_t key);
