/*
 * Turns display rows into text and holds the defaults that concrete feeders override. getLineText
 * maps the row to a record, reads the raw line, then hands it to the builder if one is attached,
 * else to the formatter, else returns it as it is. For sort keys the path is loadRecord first,
 * then keyText, which answers from the line the builder was last given.
 */
#include "app/lists/sfeeders.h"

#include "app/lists/sfeeders_rows.h"
#include "base/errors/berror.h"

// ---- ALineFormatter ---------------------------------------------------------------------

ALineFormatter::ALineFormatter() : fTable(0), fNoMark(0), fWidthPercent(0), fWidth("100%") {}

ALineFormatter::~ALineFormatter() = default;

AString& ALineFormatter::textToLine(AString& out, const char* text)
{
    out = text;
    return out;
}

AString& ALineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t)
{
    out = line;
    return out;
}

void deleteFormatterAndClear(ALineFormatter** formatter)
{
    ALineFormatter* doomed = *formatter;
    if (!doomed)
        return;
    *formatter = nullptr;
    delete doomed;
}

// ---- AFeeder ----------------------------------------------------------------------------

AFeeder::AFeeder() = default;

AFeeder::~AFeeder()
{
    setOrder(nullptr);
    deleteFormatterAndClear(&fFormatter);
    ARowAttribute* attribute = fAttribute;
    fAttribute = nullptr;
    delete attribute;
}

AString& AFeeder::getLineText(AString& out, int32_t row, int16_t selected)
{
    const int32_t record = mapRow(row);
    if (fBuilder) {
        // The builder writes the row from the plain line; the selection is the renderer's.
        AString line;
        rawLine(line, record, row, 0);
        // Set before buildRow runs. An attached fAttribute reads the value from the line and takes
        // precedence over the feeder's own rowAttribute.
        if (fBuilder->fAttributeSwitch)
            fBuilder->fRowAttribute =
                fAttribute ? fAttribute->attributeOf(line.text()) : rowAttribute(record);
        fBuilder->setLine(line.text(), fTaggedFields);
        return fBuilder->buildRow(out, row, fClickableRows, fTableSpec);
    }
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

AString& AFeeder::keyText(AString& out, int16_t column)
{
    if (fBuilder)
        return fBuilder->keyText(out, column);
    out = "";
    return out;
}

void AFeeder::loadRecord(int32_t record, int16_t forcePlain)
{
    if (!fBuilder)
        return;
    AString line;
    rawLine(line, record, -1, 0);
    fBuilder->setLine(line.text(), forcePlain ? 1 : fTaggedFields);
}

// The feeder holds one reference to its order. Setting the same order again changes no count, and
// null drops the order, as the destructor does.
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

// An order's answer bypasses recordOfRow, so it must already be a record number, including any
// offset recordOfRow would add.
int32_t AFeeder::mapRow(int32_t row)
{
    return fOrder ? fOrder->mapRow(row) : recordOfRow(row);
}
