/*
 * Puts a document's number and type code before its title when the stored field has no tab.
 */
#include "panes/lists/docrows.h"

#include <cstring>

#include "app/application/app.h"
#include "document/jqdocbase.h"

AString& completeDocumentLine(AString& line, JQAccessor* table, int16_t field, int32_t document)
{
    AString stored;
    if (!table || std::strchr(table->getDocField(stored, field, document, 1).text(), '\t'))
        return line;
    TheApp* app = gTheAppObject;
    // Document 12 of type 3 gives "12", tab, "3", tab, then the line; without an application the
    // type is 0.
    AString whole(static_cast<long>(document), "%ld");
    whole += "\t";
    whole += AString(static_cast<long>(app ? app->getDocType(document) : 0), "%ld");
    whole += "\t";
    whole += line;
    line = whole;
    return line;
}
