// Reading list rows back as the lists read them: the line parser with the table maker of
// the list models, the cells' shown texts and the row's key.
#pragma once

#include <string>
#include <vector>

namespace rowstest {

struct ParsedRow
{
    // The shown text of each cell of the row's tables, table row by table row; a cell that
    // spans columns is read once.
    std::vector<std::vector<std::string>> cells;
    int tables = 0;
    bool hasKey = false;
    std::string key;
    // What the parsers traced: a refused table shows here.
    std::string errors;
};

ParsedRow parseRow(const std::string& row);

} // namespace rowstest
