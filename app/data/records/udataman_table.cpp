#include "app/data/records/udataman_table.h"
#include "app/data/records/udataman.h"

#include "app/frame/appdata.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"
#include "framework/files/fextras.h"

#include <cstdlib>
#include <cstring>

namespace {

void putNumber(AFile& file, int32_t value)
{
    JQF_PutLine(AString(static_cast<long>(value), "%ld").text(), file.file());
}

int32_t numberOf(const AString& line)
{
    return atol32(line.text());
}

} // namespace

ALongStringTable::~ALongStringTable()
{
    clearTextMap(fEntries);
}

void ALongStringTable::set(int16_t field, const char* text)
{
    void*& slot = fEntries[keyOf(field)];
    delete static_cast<AString*>(slot);
    slot = new AString(text);
}

AString ALongStringTable::get(int16_t field) const
{
    return textOfMap(fEntries, keyOf(field));
}

void ALongStringTable::writeTo(AFile& file)
{
    putNumber(file, fEntries.count());
    for (Pix p = fEntries.first(); p; fEntries.next(p)) {
        putNumber(file, fEntries.key(p));
        const AString* text = static_cast<const AString*>(fEntries.contents(p));
        // Line breaks are escaped so that every text reads back as written.
        JQF_PutLine(encodeLine(text ? text->text() : "").text(), file.file());
    }
    putNumber(file, fCarried);
}

void ALongStringTable::readFrom(AFile& file)
{
    short end = 0;
    // A damaged count reads what is there: a negative one nothing, a large one up to the
    // end of the stream.
    const int32_t n = static_cast<int16_t>(numberOf(file.readLine(&end)));
    for (int32_t i = 0; i < n && !end; ++i) {
        const int32_t key = numberOf(file.readLine(&end));
        if (end)
            break;
        const AString text = decodeLine(file.readLine(&end));
        void*& slot = fEntries[key];
        delete static_cast<AString*>(slot);
        slot = new AString(text);
    }
    fCarried = static_cast<int16_t>(numberOf(file.readLine(&end)));
}

// ---- index views ------------------------------------------------------------------------

int16_t ADataView::hasNext(int16_t wrap)
{
    const int32_t n = count();
    return fCurrent < n - 1 || (wrap && n > 1) ? 1 : 0;
}

int16_t ADataView::hasPrevious(int16_t wrap)
{
    return fCurrent > 0 || (wrap && count() > 1) ? 1 : 0;
}

void ADataView::setCurrent(int32_t index)
{
    if (index < 0 || index > count() - 1)
        assertFailed(kUdatamanUnit, 445);
    fCurrent = index;
    currentChanged();
}

int32_t ADataView::next(int16_t wrap)
{
    if (hasNext(0)) {
        setCurrent(fCurrent + 1);
        return currentValue();
    }
    if (wrap && count() > 0) {
        setCurrent(0);
        return currentValue();
    }
    return -1;
}

int32_t ADataView::previous(int16_t wrap)
{
    if (hasPrevious(0)) {
        setCurrent(fCurrent - 1);
        return currentValue();
    }
    if (wrap && count() > 0) {
        setCurrent(count() - 1);
        return currentValue();
    }
    return -1;
}

AListDataView::AListDataView(const char* text)
{
    if (!text)
        return;
    for (const char* p = text;;) {
        append(atol32(p));
        p = std::strpbrk(p, ",:");
        if (!p)
            break;
        ++p;
    }
}

int32_t AListDataView::valueAt(int32_t index)
{
    const Pix p = fValues.seek(index);
    if (!p)
        assertFailed(kUdatamanUnit, 660);
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(fValues.contents(p)));
}

void AListDataView::copyValues(ALongMap& out)
{
    for (Pix p = fValues.first(); p; fValues.next(p))
        out[fValues.key(p)] = fValues.contents(p);
}

void AListDataView::append(int32_t value)
{
    fValues[fValues.count()] = reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

void deleteStringAndClear(AString** holder)
{
    if (!holder || !*holder)
        return;
    AString* text = *holder;
    *holder = nullptr;
    delete text;
}
