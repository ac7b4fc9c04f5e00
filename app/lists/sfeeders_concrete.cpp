/*
 * Supplies raw lines from documents, keyed entries, split text or another feeder, and resolves
 * picture references. The inherited getLineText maps a row to a record and passes it to rawLine,
 * so what a record number means differs by class: a document position, an offset into a range, a
 * piece index or an index into the filtered rows. Data sets are fetched anew at each use and may
 * be null while their disc is away. A filtered feeder has no rows until applyFilter has run.
 */
#include "app/lists/sfeeders_concrete.h"
#include "app/lists/sfeeders.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

namespace {
const char kWordSeparators[] = "', ;)-(+$\xFE!:;#";
} // namespace

// ---- ADocFieldFeeder --------------------------------------------------------------------

ADocFieldFeeder::ADocFieldFeeder(JQAccessor* dataSet, int16_t base, const ARange& range)
    : fAccessor(dataSet), fBegin(range.start), fEnd(range.end), fBase(base)
{
    if (!dataSet)
        assertFailed(kSfeedersUnit, __LINE__);
}

int32_t ADocFieldFeeder::count()
{
    // A range of 10 to 25 gives 15 rows without asking the data set, so the rows keep their number
    // while its disc is away. Equal ends mean the whole base, which then counts 0.
    if (fEnd != fBegin)
        return fEnd - fBegin;
    JQAccessor* dataSet = fAccessor.get();
    return dataSet ? dataSet->getDocCount(fBase) : 0;
}

AString& ADocFieldFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    // While its disc is away the row is empty.
    JQAccessor* dataSet = fAccessor.get();
    if (!dataSet) {
        // The line feed stays, so an empty row ends like the others.
        out = "\n";
        return out;
    }
    const auto doc = static_cast<int32_t>(dataSet->toDocRef(fBase, record));
    AString text;
    dataSet->getDocField(text, fBase, doc, 1);
    if (fFormatter)
        fFormatter->textToLine(out, text.text());
    else
        out = text;
    out += "\n";
    // A document of a sub-base that the main base classes is shown in text style 0.
    if (dataSet->isSubBase(fBase) && dataSet->docClass(0, doc, 1) != 0) {
        // A style mark already there is overwritten, otherwise one is put in front: "/3Title" and
        // "Title" both become "/0Title".
        const char* line = out.text();
        if (line[0] == '/' && line[1] >= '0' && line[1] <= '9') {
            std::string copy(line, out.length());
            copy[1] = '0';
            out = AString(copy.c_str());
        } else {
            AString marked("/0");
            marked += out;
            out = marked;
        }
    }
    return out;
}

int16_t ADocFieldFeeder::rowAttribute(int32_t record)
{
    JQAccessor* dataSet = fAccessor.get();
    return dataSet ? dataSet->getDocKind(fBase, static_cast<int32_t>(dataSet->toDocRef(fBase, record))) : 0;
}

// ---- ADataSetFeeder ---------------------------------------------------------------------

ADataSetFeeder::ADataSetFeeder(JQAbpBase* entries, const ARange* range)
    : fEntries(entries), fBegin(range ? range->start : 0), fEnd(range ? range->end : 0)
{
    if (!fEntries)
        assertFailed(kSfeedersUnit, 2039);
}

int32_t ADataSetFeeder::count()
{
    return fEnd != fBegin ? fEnd - fBegin : fEntries->getDocCount();
}

AString& ADataSetFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    // Records here are offsets, since recordOfRow is not overridden: with a range starting at 40,
    // row 2 is record 2 and entry 42. ADocFieldFeeder adds its start in recordOfRow instead, so an
    // order made for one does not suit the other.
    fEntries->getDocText(out, fBegin + record);
    out += "\n";
    return out;
}

// ---- ATextFeeder ------------------------------------------------------------------------

ATextFeeder::ATextFeeder(const char* text, const char* separators)
{
    setText(text, separators);
}

ATextFeeder::~ATextFeeder()
{
    delete fLines;
}

void ATextFeeder::setText(const char* text, const char* separators)
{
    delete fLines;
    // Cleared before the allocation, so that if it fails the destructor does not delete the old
    // pieces again.
    fLines = nullptr;
    // Outlines and lists count their rows in 32 bits: a text of more lines is read whole.
    fLines = checkAlloc(
        new ASplitString(text ? text : "", separators ? separators : "", ASplitString::Wide{}, "\n"),
        kSfeedersUnit, __LINE__);
}

int32_t ATextFeeder::count()
{
    return fLines->wideCount();
}

AString& ATextFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    // No line feed is added, unlike the document and entry feeders.
    out = fLines->wideItem(record);
    return out;
}

// ---- AFilteredFeeder --------------------------------------------------------------------

AFilteredFeeder::AFilteredFeeder(AFeeder* source, const char* filter, ALineFormatter* formatter)
    : fRows(reinterpret_cast<void*>(intptr_t{-1})), fSource(source), fFilter(filter ? filter : ""),
      fSeparators(kWordSeparators)
{
    if (fSource)
        ARefCounted::addRef(fSource);
    // The base destructor deletes this formatter unless it is the source's own. The rows are not
    // filled here, because a virtual call in a constructor would not reach a subclass's normalize.
    fFormatter = formatter;
}

AFilteredFeeder::~AFilteredFeeder()
{
    // The source's own formatter is the source's to delete.
    if (fSource && fFormatter == fSource->fFormatter)
        fFormatter = nullptr;
    // The formatter comparison above has to come before the release below, which may destroy the
    // source.
    fRows.clear();
    if (fSource)
        ARefCounted::release(fSource);
}

void AFilteredFeeder::applyFilter()
{
    if (!fSource)
        assertFailed(kSfeedersUnit, __LINE__);
    // Starting from empty lets the filter be applied again after fFilter changes.
    fRows.clear();
    for (int32_t i = 0; i < fSource->count(); ++i) {
        // The source's record is stored, not its row: if records 5, 9 and 12 are listed and 9
        // fails, rows 0 and 1 hold 5 and 12. A later change of the source's order does not reach
        // these rows until the next applyFilter.
        const int32_t record = fSource->mapRow(i);
        AString line;
        fSource->rawLine(line, record, 0, 0);
        if (matches(line.text(), fFilter.text()))
            fRows[fRows.count()] = reinterpret_cast<void*>(static_cast<intptr_t>(record));
    }
}

AString& AFilteredFeeder::rawLine(AString& out, int32_t record, int32_t row, int16_t selected)
{
    // The record is an index into fRows, and this check keeps the lookup below to rows that
    // applyFilter stored.
    if (!fSource || record < 0 || record >= count())
        assertFailed(kSfeedersUnit, __LINE__);
    const auto sourceRecord = static_cast<int32_t>(reinterpret_cast<intptr_t>(fRows[record]));
    return fSource->rawLine(out, sourceRecord, row, selected);
}

// Both texts go through normalize, then each word is compared byte by byte with the filter, so
// case counts unless a subclass folds it. The filter "know" finds "well-known", as the hyphen
// starts a new word. A filter that normalises to nothing matches any line.
int16_t AFilteredFeeder::matches(const char* text, const char* filter)
{
    const AString wanted = normalize(filter);
    const size_t length = wanted.length();
    if (length == 0)
        return 1;
    const AString normalized = normalize(text);
    const ASplitString words(normalized.text(), fSeparators.text(), 0, "\n");
    // The length test comes first, so memcmp does not read past a word shorter than the filter.
    for (int16_t i = 0; i < words.count(); ++i)
        if (words.itemLength(i) >= length && std::memcmp(words.item(i), wanted.text(), length) == 0)
            return 1;
    return 0;
}

// ---- ABasePictureResolver ---------------------------------------------------------------

ABasePictureResolver::ABasePictureResolver(JQAccessor* dataSet, int16_t base)
    : fAccessor(dataSet), fBase(base)
{
    if (!dataSet)
        assertFailed(kSfeedersUnit, __LINE__);
}

void ABasePictureResolver::resolve(intptr_t reference, APictureSpec& spec)
{
    const char* text = reinterpret_cast<const char*>(reference);
    const auto doc = atol32(text ? text : "");
    // Asked through the virtual method, so a subclass can read the documents from another data
    // set.
    JQAccessor* dataSet = currentDataSet();
    // A reference that names no document shows no picture, nor does a base whose file is
    // damaged (the start told the person which).
    if (!dataSet || doc < 0 || dataSet->brokenFile(fBase)) {
        // The caller's spec is overwritten, so no earlier picture remains in it.
        spec = APictureSpec();
        return;
    }
    ADataFileSpec file;
    dataSet->getDocFile(file, fBase, doc, 0);
    spec = APictureSpec(file, 4, 1);
}
