// The result lists' rows over the document table, in the form their formatters read: the
// document's number, its type code and its title, apart by tabs.
#pragma once

#include <cstdint>

#include "app/data/appclassVQ_rows_lo.h"
#include "app/lists/lo_base.h"
#include "base/bstring.h"

class JQAccessor;

// A line of the document table that holds the title alone (as a small base's does) gets the
// document's number and type code before it, without which the row shows no title and links
// no document; a whole line stays as it is.
AString& completeDocumentLine(AString& line, JQAccessor* table, int16_t field, int32_t document);

// A document-list feeder whose rows are completed so.
template <class Feeder> class ADocumentLineRows : public Feeder
{
public:
    using Feeder::Feeder;

    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override
    {
        Feeder::rawLine(out, record, row, selected);
        return completeDocumentLine(out, this->fAccessor, this->fBaseIndex, this->fList->documentAt(record));
    }
};
