/*
 * Keeps texts in maps from 32-bit keys to heap-allocated strings and moves one such table to and
 * from a line-oriented file. The maps hold bare pointers, so the two helpers for clearing and
 * looking up carry the ownership rules, and both the keyed table and the data-set item rely on
 * them. In the table, adding and reading meet in store, where a text is allocated and a replaced
 * one freed. Parsing a record and loading an item are left empty for subclasses.
 */
#include "app/frame/appdata.h"

#include "app/lists/lo_array.h"

#include "base/files/bstream.h"
#include "base/files/jqfile.h"

#include <cstdlib>

namespace {

void putDataLine(AFile& file, const char* text)
{
    JQF_PutLine(text, file.file());
}

void putNumber(AFile& file, int32_t value)
{
    putDataLine(file, AString(static_cast<long>(value), "%ld").text());
}

int32_t leadingNumber(const AString& line)
{
    return static_cast<int32_t>(std::strtol(line.text(), nullptr, 10));
}

} // namespace

void clearTextMap(ALongMap& map)
{
    // The map does not know the type behind its pointers, so the strings are deleted while it can
    // still reach them; emptying it first would leak them.
    for (Pix p = map.first(); p; map.next(p))
        delete static_cast<AString*>(map.contents(p));
    map.clear();
}

AString textOfMap(const ALongMap& map, int32_t key)
{
    const Pix p = map.seek(key);
    // A key held without a text answers like an absent key.
    if (!p || !map.contents(p))
        return AString();
    return *static_cast<const AString*>(map.contents(p));
}

// ---- AAppData -------------------------------------------------------------------------

AAppData::AAppData(int16_t, int16_t) {}

AAppData::~AAppData()
{
    clear();
}

void AAppData::clear()
{
    clearTextMap(fTexts);
}

int32_t AAppData::nextFreeKey() const
{
    int32_t candidate = 0;
    // Relies on the ascending key order: with 0, 1 and 3 held, the candidate goes from 0 to 1 to
    // 2, then 3 lies past it and 2 is returned.
    for (Pix p = fTexts.first(); p; fTexts.next(p)) {
        const int32_t key = fTexts.key(p);
        if (key > candidate)
            break;
        candidate = key + 1;
    }
    return candidate;
}

void AAppData::store(int32_t key, const char* text)
{
    // The slot of a new key must come out null, because the delete below runs on it whether or not
    // a text was held.
    void*& slot = fTexts[key];
    delete static_cast<AString*>(slot);
    slot = new AString(text);
}

int32_t AAppData::add(const char* text, int32_t key)
{
    if (key == -1)
        key = nextFreeKey();
    // A held key is refused here, not replaced; read calls store directly, so there the later text
    // wins.
    if (fTexts.seek(key) || fTexts.count() >= kMaxEntries)
        return -1;
    store(key, text);
    return key;
}

AString AAppData::get(int32_t key) const
{
    return textOfMap(fTexts, key);
}

void AAppData::write(AFile& file)
{
    putNumber(file, static_cast<int16_t>(fTexts.count()));
    for (Pix p = fTexts.first(); p; fTexts.next(p)) {
        putNumber(file, fTexts.key(p));
        const AString* text = static_cast<const AString*>(fTexts.contents(p));
        // An entry is exactly two lines, so a missing text still gets its empty line; otherwise
        // the pairs after it would shift.
        putDataLine(file, text ? text->text() : "");
    }
}

void AAppData::read(AFile& file)
{
    short end = 0;
    const AString countLine = file.readLine(&end);
    // A count this program never writes (negative, or beyond the lines present) reads
    // what is there and invents nothing.
    const int32_t n = end && countLine.length() == 0 ? 0 : static_cast<int16_t>(leadingNumber(countLine));
    for (int32_t i = 0; i < n; ++i) {
        const AString keyLine = file.readLine(&end);
        // The end may be reported together with a last line that still has content, so only an end
        // with nothing read stops the loop here.
        if (end && keyLine.length() == 0)
            break;
        const AString text = file.readLine(&end);
        store(leadingNumber(keyLine), text.text());
        if (end)
            break;
    }
}

// ---- AAppDataRecord -------------------------------------------------------------------

AAppDataRecord::AAppDataRecord() : fLine(-1), fDataSet(-1), fStatus(-1), fNumber(-1) {}

AAppDataRecord::AAppDataRecord(int32_t line, int16_t dataSet, int16_t status)
    : fLine(line), fDataSet(dataSet), fStatus(status), fNumber(-1)
{
}

void AAppDataRecord::parse(const char*) {}

// ---- AAppDataItem ---------------------------------------------------------------------

AAppDataItem::AAppDataItem(int16_t dataSet, int16_t column, int32_t entry, int16_t item)
    : fEntry(entry), fItem(item), fDataSet(dataSet), fColumn(column)
{
}

AAppDataItem::~AAppDataItem()
{
    clear();
}

void AAppDataItem::load(int32_t, int32_t) {}

AString AAppDataItem::getText(int32_t key) const
{
    return textOfMap(fTexts, key);
}

AString AAppDataItem::getSingleDocText(int32_t key) const
{
    return textOfMap(fSingleDocLists, key);
}

int32_t AAppDataItem::firstListDocument(int32_t key) const
{
    ALoArray list(getText(key).text());
    list.ensureOpen();
    return list.first();
}

void AAppDataItem::clear()
{
    clearTextMap(fTexts);
    clearTextMap(fTexts2);
    clearTextMap(fSingleDocLists);
}
