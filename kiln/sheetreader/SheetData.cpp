/*
 * Turns the JSON answer of a spreadsheet service into rows of text cells and looks values up in
 * them by key. FromJson stops at the first part that has the wrong shape and returns an error,
 * never a partly filled sheet. Cells are stored untrimmed; the lookups trim the key cell and the
 * values they return, and scan the rows from the top on each call.
 */
#include "kiln/sheetreader/SheetData.h"

#include "engine/json/JsonParse.h"

namespace KilnExtension {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& s) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// Numbers and booleans go through dump(), so 12.5 becomes "12.5" and true becomes "true"; null
// becomes an empty cell. A nested array or object yields false, which FromJson reports with the
// cell's position.
bool CellText(const nlohmann::json& cell, std::string& out) {
    if (cell.is_string()) {
        out = cell.get<std::string>();
    } else if (cell.is_number() || cell.is_boolean()) {
        out = cell.dump();
    } else if (cell.is_null()) {
        out.clear();
    } else {
        return false;
    }
    return true;
}

}  // namespace

std::string SheetData::GetValue(const std::string& key) const {
    for (const auto& row : values) {
        // Only the cell is trimmed, not `key`, so a key passed with outer blanks never matches.
        if (row.size() >= 2 && Trim(row[0]) == key) return Trim(row[1]);
    }
    return {};
}

std::vector<std::string> SheetData::GetValues(const std::string& key) const {
    std::vector<std::string> result;
    for (const auto& row : values) {
        if (row.size() < 3 || Trim(row[0]) != key) continue;
        // Blank cells are kept as empty strings, so positions hold: the row "k", "1", "", "3" adds
        // "1", "" and "3".
        for (std::size_t i = 1; i < row.size(); ++i) result.push_back(Trim(row[i]));
    }
    return result;
}

engine::Result<SheetData> SheetData::FromJson(const std::string& text) {
    engine::Result<nlohmann::json> parsed = engine::ParseJson(text, "the answer");
    if (!parsed) return engine::Error{parsed.error()};
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object()) {
        return engine::Error{"the answer is not a JSON object"};
    }
    SheetData sheet;
    for (const char* name : {"range", "majorDimension"}) {
        auto it = doc.find(name);
        if (it == doc.end() || it->is_null()) continue;
        if (!it->is_string()) {
            return engine::Error{std::string("\"") + name + "\" is not a text"};
        }
        (std::string(name) == "range" ? sheet.range : sheet.majorDimension) = it->get<std::string>();
    }
    auto rows = doc.find("values");
    if (rows != doc.end() && !rows->is_null()) {
        if (!rows->is_array()) {
            return engine::Error{"\"values\" is not a list of rows"};
        }
        sheet.values.reserve(rows->size());
        for (std::size_t r = 0; r < rows->size(); ++r) {
            const nlohmann::json& row = (*rows)[r];
            if (!row.is_array()) {
                return engine::Error{"row " + std::to_string(r) + " of \"values\" is not a list of cells"};
            }
            // Each row keeps its own length, which is why the lookups check the size before they
            // index.
            std::vector<std::string> cells(row.size());
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (!CellText(row[c], cells[c])) {
                    return engine::Error{"cell " + std::to_string(c) + " of row " + std::to_string(r) +
                                         " is not a value"};
                }
            }
            sheet.values.push_back(std::move(cells));
        }
    }
    // A null "values" still counts as present here: {"values": null} gives an empty sheet, while
    // {} is an error.
    if (sheet.range.empty() && sheet.majorDimension.empty() && rows == doc.end()) {
        // An error document ({"error": {...}}) or anything else that is no sheet at all.
        auto err = doc.find("error");
        if (err != doc.end() && err->is_object() && err->contains("message") &&
            (*err)["message"].is_string()) {
            return engine::Error{"the service answered with an error: " +
                                 (*err)["message"].get<std::string>()};
        }
        return engine::Error{"the answer holds no sheet (no \"range\", \"majorDimension\" or \"values\")"};
    }
    return sheet;
}

}  // namespace KilnExtension
