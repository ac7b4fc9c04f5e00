#include "app/lists/sfeeders_rows.h"
#include "app/lists/sfeeders.h"

#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "base/text/textfilter.h"
#include "document/tables/jqtab_write.h"
#include "framework/files/fextras.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The rule line under a row of cells: 825 em dashes of Windows-1252.
std::string ruleLine()
{
    return "/A/$///S/0" + std::string(825, '\x97');
}

// The number format of a column, with one long argument, when it holds exactly one
// integer conversion (flags, width and precision allowed, "%%" as a percent sign);
// anything else would read what is not there, and the column shows its text instead. The
// cell's text holds 27 characters at most, however wide the format.
bool formatNumber(const char* format, long value, std::string* out)
{
    std::string safe;
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            safe += *p;
            continue;
        }
        if (p[1] == '%') {
            safe += "%%";
            ++p;
            continue;
        }
        std::string spec = "%";
        ++p;
        while (*p && std::strchr("-+ #0", *p))
            spec += *p++;
        while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.'))
            spec += *p++;
        while (*p == 'l' || *p == 'h')
            ++p;
        if (!*p || !std::strchr("diouxX", *p) || spec.size() > 12)
            return false;
        spec += 'l';
        spec += *p;
        safe += spec;
        ++conversions;
    }
    if (conversions != 1)
        return false;
    char buffer[28];
    std::snprintf(buffer, sizeof buffer, safe.c_str(), value);
    *out = buffer;
    return true;
}

} // namespace

ARowColumnType::ARowColumnType()
    : fKind(0), fListName(""), fShownFields{}, fKeyFields{}, fShownFieldCount(0), fKeyFieldCount(0)
{
}

ARowColumn::ARowColumn() : fText(""), fSeparator(""), fTypeIndex(0) {}

ARowTableSpec::ARowTableSpec() : fCellSource(nullptr), fSeparators(""), fTableName(""), fRowLayout("") {}

ARowMarkupBuilder::ARowMarkupBuilder()
    : fKeyFilter(nullptr), fShownCount(0), fFields(nullptr), fTrailer(""), fMarkedColumn(0), fRowAttribute(0),
      fAttributeSwitch(0), fAlternateRows(0)
{
}

ARowMarkupBuilder::~ARowMarkupBuilder()
{
    delete fFields;
    fFields = nullptr;
}

void ARowMarkupBuilder::setLine(const char* line, int16_t plain)
{
    std::string all = line ? line : "";
    size_t hash = all.find('#');
    std::string fields = all.substr(0, hash);
    std::string trailer;
    if (hash != std::string::npos) {
        size_t second = all.find('#', hash + 1);
        trailer = all.substr(hash + 1, second == std::string::npos ? std::string::npos : second - hash - 1);
    }
    if (!trailer.empty() && (trailer.back() == '\n' || trailer.back() == '\r'))
        trailer.pop_back();
    fTrailer = trailer.c_str();
    delete fFields;
    fFields = nullptr;
    AString text = plain ? taggedTextToPlain(fields.c_str(), "\n") : AString(fields.c_str());
    fFields = checkAlloc(new ASplitString(text.text(), '\t', 0), kSfeedersUnit, 936);
}

const char* ARowMarkupBuilder::field(int16_t number) const
{
    return fFields ? fFields->item(number) : "";
}

AString& ARowMarkupBuilder::fieldText(AString& out, int16_t number)
{
    if (!fFields)
        assertFailed(kSfeedersUnit, 953);
    out = fFields->item(number);
    return out;
}

int16_t ARowMarkupBuilder::fieldLength(int16_t number)
{
    if (!fFields)
        assertFailed(kSfeedersUnit, 967);
    return static_cast<int16_t>(std::strlen(fFields->item(number)));
}

AString ARowMarkupBuilder::gather(const ARowColumn& column, const ARowColumnType& type, int16_t keyMode) const
{
    const int16_t* numbers = keyMode ? type.fKeyFields : type.fShownFields;
    int16_t count = keyMode ? type.fKeyFieldCount : type.fShownFieldCount;
    count = count < 0 ? 0 : count > 10 ? 10 : count;
    std::string gathered;
    for (int16_t i = 0; i < count; ++i) {
        const char* text = field(numbers[i]);
        if (!*text)
            continue;
        gathered += text;
        gathered += column.fSeparator.text() ? column.fSeparator.text() : "";
    }
    return AString(gathered.c_str());
}

AString& ARowMarkupBuilder::cellText(AString& out, const ARowColumn& column, int16_t keyMode, int16_t index)
{
    if (column.fTypeIndex < 0 || static_cast<size_t>(column.fTypeIndex) >= fTypes.size())
        assertFailed(kSfeedersUnit, 1200);
    const ARowColumnType& type = *fTypes[static_cast<size_t>(column.fTypeIndex)];
    AString g = gather(column, type, keyMode);
    std::string prefix = column.fText.text() ? column.fText.text() : "";
    std::string result;
    switch (type.fKind) {
    case kPlain:
        if (keyMode && fKeyFilter) {
            AString filtered;
            fKeyFilter->filterText(filtered, g.text(), -1);
            result = prefix + filtered.text();
        } else {
            result = prefix + g.text();
        }
        break;
    case kNumber:
        if (prefix.find('%') == std::string::npos ||
            !formatNumber(prefix.c_str(), std::atol(g.text()), &result))
            result = prefix + g.text();
        break;
    case kFixed:
        result = prefix;
        break;
    case kCodedValue:
        if (keyMode) {
            result = g.text();
            break;
        }
        if (long code = std::atol(g.text()); code < 0) {
            result = "  ";
        } else {
            Pix p = fValueLists.seek(type.fListName);
            if (!p)
                assertFailed(kSfeedersUnit, 1241);
            auto* list = reinterpret_cast<AStringMap*>(fValueLists.contentsRef(p));
            AString value = list ? list->get(static_cast<int32_t>(code)) : AString("");
            result = prefix + (value.text() ? value.text() : "");
        }
        break;
    case kDate: {
        AString date;
        formatDate(date, g.text(), keyMode ? 1 : 0);
        result = date.text();
        break;
    }
    case kHeading: {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", static_cast<int>(index));
        result = "{r";
        if (index == fMarkedColumn)
            result += "/!3!/";
        result += prefix + "#" + number + "}";
        break;
    }
    case kIcon:
        result = "/!10!/";
        break;
    case kFlagIcon:
        result = *g.text() && std::atol(g.text()) != 0 ? "/!11!/" : "/!10!/";
        break;
    case kMarkIcon:
        if (keyMode)
            result = g.text();
        else
            result = static_cast<int16_t>(std::atol(g.text())) != 0 ? "/!12!/" : "   ";
        break;
    default:
        result = g.text();
        break;
    }
    out = result.c_str();
    return out;
}

AString& ARowMarkupBuilder::keyText(AString& out, int16_t keyColumn)
{
    if (fKeyColumns.empty() || keyColumn < 0 || static_cast<size_t>(keyColumn) >= fKeyColumns.size())
        assertFailed(kSfeedersUnit, 1265);
    return cellText(out, *fKeyColumns[static_cast<size_t>(keyColumn)], 1, 0);
}

int32_t ARowMarkupBuilder::keyNumber(int16_t)
{
    return 0;
}

AString& ARowMarkupBuilder::formatDate(AString& out, const char* text, int16_t keyMode)
{
    std::string date = text ? text : "";
    size_t at = date.find_first_of("/- ");
    if (at == std::string::npos) {
        // Only the compact form of eight characters is cut: a shorter or longer text would
        // be read past its end or in the wrong places.
        if (keyMode || date.size() != 8)
            out = date.c_str();
        else
            out = (date.substr(6, 2) + "-" + date.substr(4, 2) + "-" + date.substr(0, 4)).c_str();
        return out;
    }
    char separator = date[at];
    std::string parts[3];
    size_t start = 0;
    for (int i = 0; i < 3 && start <= date.size(); ++i) {
        size_t end = date.find(separator, start);
        parts[i] = date.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (keyMode)
        out = (parts[2] + parts[1] + parts[0]).c_str();
    else
        out = (parts[0] + "-" + parts[1] + "-" + parts[2]).c_str();
    return out;
}

AString& ARowMarkupBuilder::buildRow(AString& out, int32_t row, int16_t clickable, const ARowTableSpec* table)
{
    std::string markup;
    if (clickable) {
        markup += "{r #" + std::to_string(row) + "}";
        markup += "{@R0!0,^!/@ #C:" + std::to_string(row) + "}";
        markup += "{r ";
    }
    if (table) {
        int16_t alternate = fAlternateRows && row > 0 && row % 2 == 1 ? 1 : 0;
        std::string separator = table->fSeparators.text() ? std::string(table->fSeparators.text(), 0, 1) : "";
        AString body = buildTableMarkup(table->fCellSource, table->fRowLayout, table->fTableName,
                                        AString(separator.c_str()), alternate);
        markup += body.text();
    } else {
        for (size_t i = 0; i < fShownColumns.size(); ++i) {
            AString cell;
            cellText(cell, *fShownColumns[i], 0, static_cast<int16_t>(i));
            markup += cell.text();
        }
        markup += ruleLine();
    }
    markup += "#";
    markup += fTrailer.text() ? fTrailer.text() : "";
    if (clickable)
        markup += "}";
    out = AString(markup.data(), static_cast<uint32_t>(markup.size()));
    return out;
}
