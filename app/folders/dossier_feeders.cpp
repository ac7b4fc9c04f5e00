#include "app/folders/dossier_feeders.h"

#include "app/data/appclassVQ_lines.h"
#include "app/folders/dossier.h"

namespace {

// The characters of a plain row that the list would read as markup: the switch of its
// codes, its escape, and the braces of links.
constexpr char kNameEscapes[] = "/\\{}";

} // namespace

int32_t AFolderListFeeder::count()
{
    return fStore ? fStore->getCount(-1) : 0;
}

AString& AFolderListFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t selected)
{
    out = AString();
    AFolder* folder = fStore ? fStore->getFolderAt(record) : nullptr;
    if (!folder)
        return out;
    if (selected)
        out += "/9";
    out += ALineRowServices::escapeRowText(folder->getName().text(), kNameEscapes);
    out += "#";
    out += AString(static_cast<long>(folder->fId), "%ld");
    return out;
}
