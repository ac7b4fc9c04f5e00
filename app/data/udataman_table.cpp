#include "app/data/udataman_table.h"

#include "app/frame/appdata.h"
#include "base/bstream.h"
#include "base/jqfile.h"

#include <cstdlib>

namespace {

void putNumber(AFile& file, int32_t value)
{
    JQF_PutLine(AString(static_cast<long>(value), "%ld").text(), file.file());
}

int32_t numberOf(const AString& line)
{
    return static_cast<int32_t>(std::atol(line.text()));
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
        JQF_PutLine(text ? text->text() : "", file.file());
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
        const AString text = file.readLine(&end);
        void*& slot = fEntries[key];
        delete static_cast<AString*>(slot);
        slot = new AString(text);
    }
    fCarried = static_cast<int16_t>(numberOf(file.readLine(&end)));
}
