#include "app/data/appclassVQ_rows_feeder.h"

#include "base/berror.h"
#include "document/jqdocbase.h"

AFeeder::AFeeder() = default;

AFeeder::~AFeeder()
{
    setOrder(nullptr);
    deleteFormatterAndClear(&fFormatter);
}

AString& AFeeder::getLineText(AString& out, int32_t row, int16_t selected)
{
    const int32_t record = mapRow(row);
    if (!fFormatter)
        return rawLine(out, record, row, selected);
    AString line;
    rawLine(line, record, row, selected);
    return fFormatter->format(out, record, line.text(), fClickableRows, selected);
}

AString& AFeeder::rawLine(AString& out, int32_t, int32_t, int16_t)
{
    out = "";
    return out;
}

AString& AFeeder::keyText(AString& out, int16_t)
{
    out = "";
    return out;
}

void AFeeder::setOrder(AFeederOrder* order)
{
    if (order == fOrder)
        return;
    AFeederOrder* previous = fOrder;
    fOrder = order;
    if (order)
        ARefCounted::addRef(order);
    if (previous)
        ARefCounted::release(previous);
}

int32_t AFeeder::mapRow(int32_t row)
{
    return fOrder ? fOrder->mapRow(row) : recordOfRow(row);
}

void deleteFormatterAndClear(ALineFormatter** formatter)
{
    ALineFormatter* doomed = *formatter;
    if (!doomed)
        return;
    *formatter = nullptr;
    delete doomed;
}

ADataSetFeeder::ADataSetFeeder(JQAbpBase* base, const ARange* range)
    : fBase(base), fRange(range ? *range : kWholeFileRange)
{
    if (!fBase)
        assertFailed("sfeeders", 2039);
}

int32_t ADataSetFeeder::count()
{
    return fRange.end == fRange.start ? fBase->getDocCount() : fRange.end - fRange.start;
}

AString& ADataSetFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    fBase->getDocText(out, fRange.start + record);
    out += "\n";
    return out;
}
