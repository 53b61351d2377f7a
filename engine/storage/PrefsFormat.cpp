#include "engine/storage/PrefsFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace engine::prefs {
namespace {

using json = nlohmann::json;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Length of the well-formed UTF-8 sequence at the start of p[0..n), or 0. Rejects what JSON
// parsers reject: overlong forms, surrogates, code points past U+10FFFF.
std::size_t SequenceLength(const unsigned char* p, std::size_t n) {
    const unsigned c = p[0];
    if (c < 0x80) return 1;
    auto cont = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    if (c < 0xC2) return 0;
    if (c < 0xE0) return cont(1) ? 2 : 0;
    if (c < 0xF0) {
        if (!cont(1) || !cont(2)) return 0;
        if (c == 0xE0 && p[1] < 0xA0) return 0;
        if (c == 0xED && p[1] >= 0xA0) return 0;
        return 3;
    }
    if (c < 0xF5) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xF0 && p[1] < 0x90) return 0;
        if (c == 0xF4 && p[1] >= 0x90) return 0;
        return 4;
    }
    return 0;
}

void AppendJsonString(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    out.append(text, run, text.size() - run);
    out += '"';
}

void AppendFloat(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        return;
    }
    // Every float is exactly a double, and the shortest text of that double reads back as the
    // same double, so the float comes back bit for bit.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value));
    std::string_view text(buf, ec == std::errc() ? end - buf : 0);
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendValue(std::string& out, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
        char buf[16];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *i);
        out += "{\"int\":";
        out.append(buf, ec == std::errc() ? end - buf : 0);
        out += '}';
    } else if (const float* f = std::get_if<float>(&value)) {
        out += "{\"float\":";
        AppendFloat(out, *f);
        out += '}';
    } else {
        out += "{\"string\":";
        AppendJsonString(out, std::get<std::string>(value));
        out += '}';
    }
}

std::optional<Value> ParseValue(const json& j) {
    if (!j.is_object() || j.size() != 1) return std::nullopt;
    const auto it = j.begin();
    const json& v = it.value();
    if (it.key() == "int") {
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return Value(static_cast<int>(u));
        }
        if (!v.is_number_integer()) return std::nullopt;
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return Value(static_cast<int>(n));
    }
    if (it.key() == "float") {
        if (v.is_number()) return Value(static_cast<float>(v.get<double>()));
        if (!v.is_string()) return std::nullopt;
        const auto& s = v.get_ref<const std::string&>();
        if (s == "NaN") return Value(std::numeric_limits<float>::quiet_NaN());
        if (s == "Infinity") return Value(std::numeric_limits<float>::infinity());
        if (s == "-Infinity") return Value(-std::numeric_limits<float>::infinity());
        return std::nullopt;
    }
    if (it.key() == "string" && v.is_string()) return Value(v.get<std::string>());
    return std::nullopt;
}

json Parse(std::string_view text) {
    return json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool RepairUtf8(std::string_view text, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t len = SequenceLength(p + i, n - i);
        if (len == 0) break;
        i += len;
    }
    if (i == n) return false;
    out.assign(text.substr(0, i));
    while (i < n) {
        const std::size_t len = SequenceLength(p + i, n - i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return true;
}

void AppendSnapshot(std::string& out, const Entries& entries) {
    std::vector<const Entries::value_type*> sorted;
    sorted.reserve(entries.size());
    for (const auto& e : entries) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    out += '{';
    bool first = true;
    for (const auto* e : sorted) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        AppendJsonString(out, e->first);
        out += ": ";
        AppendValue(out, e->second);
    }
    out += "\n}\n";
}

SnapshotResult ParseSnapshot(std::string_view text, Entries& entries) {
    SnapshotResult result;
    if (text.empty()) {
        result.error = "the file is empty";
        return result;
    }
    const json j = Parse(text);
    if (j.is_discarded()) {
        result.error = "not valid JSON (truncated or damaged)";
        return result;
    }
    if (!j.is_object()) {
        result.error = "not a JSON object";
        return result;
    }
    result.ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::optional<Value> value = ParseValue(it.value());
        if (!value) {
            if (result.skipped++ == 0) result.firstSkipped = it.key();
            continue;
        }
        entries.insert_or_assign(it.key(), std::move(*value));
    }
    return result;
}

void AppendRecord(std::string& out, bool clear, const std::vector<Change>& changes) {
    const std::size_t start = out.size();
    out += "00000000 ";
    const std::size_t body = out.size();
    out += clear ? "{\"clear\":true,\"set\":{" : "{\"set\":{";
    bool first = true;
    for (const Change& c : changes) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, c.key);
        out += ':';
        if (c.value != nullptr)
            AppendValue(out, *c.value);
        else
            out += "null";
    }
    out += "}}";
    const std::uint32_t crc = Crc32(std::string_view(out).substr(body));
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", crc);
    std::memcpy(out.data() + start, hex, 8);
    out += '\n';
}

ReplayResult ReplayJournal(std::string_view text, Entries& entries) {
    ReplayResult result;
    std::vector<std::pair<std::string, std::optional<Value>>> changes;
    std::size_t pos = 0;
    auto fail = [&](const char* why) {
        result.damaged = true;
        char buf[160];
        std::snprintf(buf, sizeof buf, "record %d at byte %zu: %s", result.records + 1, pos, why);
        result.reason = buf;
    };
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            fail("incomplete");
            break;
        }
        const std::string_view line = text.substr(pos, nl - pos);
        std::uint32_t crc = 0;
        if (line.size() < 10 || line[8] != ' ' ||
            std::from_chars(line.data(), line.data() + 8, crc, 16).ptr != line.data() + 8) {
            fail("malformed");
            break;
        }
        const std::string_view body = line.substr(9);
        if (Crc32(body) != crc) {
            fail("checksum mismatch");
            break;
        }
        const json j = Parse(body);
        if (j.is_discarded() || !j.is_object()) {
            fail("not a JSON object");
            break;
        }
        bool clear = false;
        if (auto c = j.find("clear"); c != j.end()) {
            if (!c->is_boolean()) {
                fail("bad \"clear\"");
                break;
            }
            clear = c->get<bool>();
        }
        changes.clear();
        bool bad = false;
        if (auto set = j.find("set"); set != j.end()) {
            if (!set->is_object()) {
                fail("bad \"set\"");
                break;
            }
            for (auto it = set->begin(); it != set->end() && !bad; ++it) {
                if (it.value().is_null()) {
                    changes.emplace_back(it.key(), std::nullopt);
                } else if (std::optional<Value> v = ParseValue(it.value())) {
                    changes.emplace_back(it.key(), std::move(v));
                } else {
                    bad = true;
                }
            }
        }
        if (bad) {
            fail("unreadable value");
            break;
        }
        if (clear) entries.clear();
        for (auto& [key, value] : changes) {
            if (value)
                entries.insert_or_assign(std::move(key), std::move(*value));
            else if (auto it = entries.find(key); it != entries.end())
                entries.erase(it);
        }
        ++result.records;
        pos = nl + 1;
        result.validBytes = pos;
    }
    return result;
}

}  // namespace engine::prefs
