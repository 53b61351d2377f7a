#include "kiln/sheetreader/SheetData.h"

#include <nlohmann/json.hpp>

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
        if (row.size() >= 2 && Trim(row[0]) == key) return Trim(row[1]);
    }
    return {};
}

std::vector<std::string> SheetData::GetValues(const std::string& key) const {
    std::vector<std::string> result;
    for (const auto& row : values) {
        if (row.size() < 3 || Trim(row[0]) != key) continue;
        for (std::size_t i = 1; i < row.size(); ++i) result.push_back(Trim(row[i]));
    }
    return result;
}

bool SheetData::FromJson(const std::string& text, SheetData& out, std::string& error) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "the answer is not JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "the answer is not a JSON object";
        return false;
    }
    SheetData parsed;
    for (const char* name : {"range", "majorDimension"}) {
        auto it = doc.find(name);
        if (it == doc.end() || it->is_null()) continue;
        if (!it->is_string()) {
            error = std::string("\"") + name + "\" is not a text";
            return false;
        }
        (std::string(name) == "range" ? parsed.range : parsed.majorDimension) = it->get<std::string>();
    }
    auto rows = doc.find("values");
    if (rows != doc.end() && !rows->is_null()) {
        if (!rows->is_array()) {
            error = "\"values\" is not a list of rows";
            return false;
        }
        parsed.values.reserve(rows->size());
        for (std::size_t r = 0; r < rows->size(); ++r) {
            const nlohmann::json& row = (*rows)[r];
            if (!row.is_array()) {
                error = "row " + std::to_string(r) + " of \"values\" is not a list of cells";
                return false;
            }
            std::vector<std::string> cells(row.size());
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (!CellText(row[c], cells[c])) {
                    error = "cell " + std::to_string(c) + " of row " + std::to_string(r) + " is not a value";
                    return false;
                }
            }
            parsed.values.push_back(std::move(cells));
        }
    }
    if (parsed.range.empty() && parsed.majorDimension.empty() && rows == doc.end()) {
        // An error document ({"error": {...}}) or anything else that is no sheet at all.
        auto err = doc.find("error");
        if (err != doc.end() && err->is_object() && err->contains("message") &&
            (*err)["message"].is_string()) {
            error = "the service answered with an error: " + (*err)["message"].get<std::string>();
        } else {
            error = "the answer holds no sheet (no \"range\", \"majorDimension\" or \"values\")";
        }
        return false;
    }
    out = std::move(parsed);
    return true;
}

}  // namespace KilnExtension
