// The table the spreadsheet values endpoint answers with, and key lookups over its rows (a row's
// first cell is the key, the cells after it the value or values).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace KilnExtension {

class SheetData {
public:
    // Field names as the service sends them.
    std::string range;           // the range that was read, e.g. "Sheet1!A1:Z1000"
    std::string majorDimension;  // "ROWS" or "COLUMNS": how values is ordered
    std::vector<std::vector<std::string>> values;

    // The trimmed second cell of the first row of at least 2 cells whose trimmed first cell is
    // `key`; empty when no row matches.
    std::string GetValue(const std::string& key) const;
    // Every cell after the first, trimmed, of every row of at least 3 cells whose trimmed first
    // cell is `key`, rows one after another. A 2-cell row is a single value, not a list.
    std::vector<std::string> GetValues(const std::string& key) const;

    // Parses the service's JSON answer. Fails for text that is not JSON (or past the parse
    // limits), not an object, or whose fields have the wrong shape.
    // A missing "values" is an empty sheet (the service leaves it out for an empty range).
    // Number and boolean cells are taken as their text.
    static engine::Result<SheetData> FromJson(const std::string& text);
};

}  // namespace KilnExtension
