// List rows as table markup, from a row template and a cell source.
#include "document/tables/jqtab_write.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "document/tables/jqtab.h"

namespace {

// Yields at least one part: empty text gives one empty string, and neighbouring or trailing
// separators give empty parts. The column count taken from the first row is therefore never zero,
// so it can be divided by.
std::vector<std::string> split(const char* text, uint32_t length, char at)
{
    std::vector<std::string> parts(1);
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] == at)
            parts.emplace_back();
        else
            parts.back() += text[i];
    }
    return parts;
}

int16_t layoutNumber(const std::string& item)
{
    return static_cast<int16_t>(tableReadNumber(item.data(), item.data() + item.size()));
}

// kCovered writes nothing because the cell on its left spans it; kEmpty, a -1 with no cell before
// it in its row, still writes a blank cell.
enum class Position { kCell, kCovered, kEmpty };

} // namespace

AString buildTableMarkup(ATableCellSource* source, const AString& layout, const AString& header,
                         const AString& separator, int16_t alternate)
{
    if (!source)
        assertFailed("jqtab", 2686);
    const std::vector<std::string> rows = split(layout.text(), layout.length(), ',');
    std::vector<std::vector<std::string>> cells;
    for (const std::string& row : rows)
        cells.push_back(split(row.data(), static_cast<uint32_t>(row.size()), '|'));
    // The first row fixes the width of the table: extra items in later rows are ignored, and
    // missing ones read as cell number 0.
    size_t columns = cells.front().size();
    size_t rowCount = cells.size();
    // Whole rows are dropped to fit: 20 rows of 3 make 60 positions, so 50 / 3 leaves 16 rows. A
    // single row of 60 is cut to 50 columns first, which keeps the quotient at 1 or more.
    if (rowCount * columns > kMaxLayoutPositions) {
        errorStream(5) << "#Error :JqTab error:Layout " << layout.text() << "\n";
        if (columns > kMaxLayoutPositions)
            columns = kMaxLayoutPositions;
        rowCount = kMaxLayoutPositions / columns;
    }

    const size_t positions = rowCount * columns;
    std::vector<Position> kind(positions, Position::kEmpty);
    std::vector<int16_t> number(positions, 0);
    std::vector<int32_t> spans(positions, 0);
    for (size_t r = 0; r < rowCount; ++r) {
        // Reset for each row, so a leading -1 cannot widen a cell of the row above.
        size_t current = positions; // none yet in this row
        for (size_t c = 0; c < columns; ++c) {
            const size_t p = r * columns + c;
            const int16_t n = c < cells[r].size() ? layoutNumber(cells[r][c]) : 0;
            if (n != -1) {
                kind[p] = Position::kCell;
                number[p] = n;
                current = p;
            } else if (current != positions) {
                kind[p] = Position::kCovered;
                // Counts only the extra columns; one is added on writing, so "1|-1" comes out with
                // a span of 2.
                ++spans[current];
            }
        }
    }

    // Cell text holding the separator's first character would read as a cell boundary, so it
    // becomes a space there. An empty separator replaces nothing.
    const char replaced = separator.length() ? separator.text()[0] : 0;
    std::string out = "/&TABLE:";
    out.append(header.text(), header.length());
    out += ":[";
    for (size_t r = 0; r < rowCount; ++r) {
        out += '[';
        for (size_t c = 0; c < columns; ++c) {
            const size_t p = r * columns + c;
            if (kind[p] == Position::kCovered)
                continue;
            AString text("");
            int16_t width = 0;
            int16_t background = 0;
            uint16_t borders = 0;
            if (kind[p] == Position::kCell)
                source->cellText(text, number[p], width, background, borders, alternate);
            std::string data(text.text(), text.length());
            if (replaced)
                for (char& ch : data)
                    if (ch == replaced)
                        ch = ' ';
            // A lone backslash at the end would escape what closes the cell.
            size_t slashes = 0;
            // Pairs are left alone: three trailing backslashes become two, while two stay two.
            while (slashes < data.size() && data[data.size() - 1 - slashes] == '\\')
                ++slashes;
            if (slashes % 2)
                data.pop_back();
            // The longest result is 27 characters, with a span of at most 50; the cell text is
            // appended separately and has no such limit.
            char spec[80];
            std::snprintf(spec, sizeof spec, "%d,%d,%d,0,%d:%u|", width, 0, spans[p] + 1, background,
                          static_cast<unsigned>(borders));
            out += spec;
            out += data;
            if (c + 1 < columns)
                out.append(separator.text(), separator.length());
        }
        out += ']';
        if (r + 1 < rowCount)
            out.append(separator.text(), separator.length());
    }
    out += "]&/";
    return AString(out.data(), static_cast<uint32_t>(out.size()));
}

AString buildTableMarkup(const ATableRowTemplate& row, int16_t alternate)
{
    return buildTableMarkup(row.fSource, row.fLayout, row.fHeader, row.fSeparator, alternate);
}
