/*
 * Turns the store's entries into text and back. Writers append to a string the caller owns: a
 * snapshot is sorted and written whole, while a journal record is written first and its checksum
 * patched in afterwards. Readers feed the nlohmann SAX parser, whose events drive PrefsSax; that
 * class gathers either a snapshot's entries or one record's changes, and ReplayJournal applies the
 * changes only once the whole record has passed. Strings are written with their non-ASCII bytes
 * unchanged and the parser refuses invalid UTF-8, so keys and values have to be valid (see
 * RepairUtf8) before they reach the writers.
 */
#include "engine/storage/PrefsFormat.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_set>
#include <utility>

namespace engine::prefs {
namespace {

using json = nlohmann::json;

// Entry i is the CRC state left after shifting the byte i through eight steps, lowest bit first,
// so that Crc32 needs one lookup per byte. For i = 128 seven plain shifts leave 1, and the eighth
// step gives 0xEDB88320.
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
    // Reads p[0] unchecked, so n must be at least 1; both loops in RepairUtf8 ensure it.
    const unsigned c = p[0];
    if (c < 0x80) return 1;
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // counts as invalid.
    auto cont = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    // 0x80 to 0xBF can only continue a sequence, and 0xC0 and 0xC1 could only start overlong forms
    // of ASCII.
    if (c < 0xC2) return 0;
    if (c < 0xE0) return cont(1) ? 2 : 0;
    if (c < 0xF0) {
        if (!cont(1) || !cont(2)) return 0;
        // E0 followed by a byte below A0 would be an overlong form of a code point under U+0800;
        // ED followed by A0 or more would be a surrogate.
        if (c == 0xE0 && p[1] < 0xA0) return 0;
        if (c == 0xED && p[1] >= 0xA0) return 0;
        return 3;
    }
    if (c < 0xF5) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        // The same idea for four bytes: F0 with a second byte below 90 is overlong, and F4 with 90
        // or more lies past U+10FFFF.
        if (c == 0xF0 && p[1] < 0x90) return 0;
        if (c == 0xF4 && p[1] >= 0x90) return 0;
        return 4;
    }
    return 0;
}

// Copies runs of plain bytes in one go and breaks off only at a byte that needs escaping. For a"b
// the quote at index 1 flushes "a", sets run to 2 and writes the escape; the append after the loop
// then copies "b".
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
    // JSON has no number for these, so they are written as strings, spelled exactly as MakeValue
    // compares them.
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
    // Whole numbers come out of to_chars bare, so 60 becomes 60.0. This matters for negative zero:
    // "-0" would be read back as the integer 0 and lose its sign, while "-0.0" is read as a float
    // and keeps it.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void AppendValue(std::string& out, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
        // Sixteen bytes are enough: the longest 32-bit int, -2147483648, takes 11 characters.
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

// One scalar of the JSON text, as the SAX events hand it over.
struct Scalar {
    enum Type { Null, Bool, Integer, Unsigned, Float, String } type = Null;
    bool b = false;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0;
    // Borrowed from the parser for the length of one event; MakeValue copies the string if it is
    // kept.
    const std::string* s = nullptr;
};

// {"int": n}, {"float": x} or {"string": s}: the value of `kind` given `v`, or nothing.
std::optional<Value> MakeValue(const std::string& kind, const Scalar& v) {
    if (kind == "int") {
        // The parser reports non-negative integers as unsigned and negative ones as signed, so
        // both cases are needed. Each is range-checked before the cast: 2147483647 is accepted,
        // 2147483648 gives nothing instead of wrapping.
        if (v.type == Scalar::Unsigned) {
            if (v.u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
            return Value(static_cast<int>(v.u));
        }
        if (v.type != Scalar::Integer) return std::nullopt;
        if (v.i < std::numeric_limits<int>::min() || v.i > std::numeric_limits<int>::max())
            return std::nullopt;
        return Value(static_cast<int>(v.i));
    }
    if (kind == "float") {
        if (v.type == Scalar::Float) return Value(static_cast<float>(v.d));
        // Integers are accepted as well, so {"float": 60} reads as 60.0f.
        if (v.type == Scalar::Integer) return Value(static_cast<float>(static_cast<double>(v.i)));
        if (v.type == Scalar::Unsigned) return Value(static_cast<float>(static_cast<double>(v.u)));
        if (v.type != Scalar::String) return std::nullopt;
        if (*v.s == "NaN") return Value(std::numeric_limits<float>::quiet_NaN());
        if (*v.s == "Infinity") return Value(std::numeric_limits<float>::infinity());
        if (*v.s == "-Infinity") return Value(-std::numeric_limits<float>::infinity());
        return std::nullopt;
    }
    if (kind == "string" && v.type == Scalar::String) return Value(*v.s);
    return std::nullopt;
}

// Reads a snapshot (an object of entries) or a journal record ({"clear": b, "set": {entries or
// null}}) straight from the parser's events, without building a document: memory stays that of
// the entries, and nesting costs no stack (the parser keeps its own).
class PrefsSax {
public:
    enum class Mode { Snapshot, Record };
    // mapDepth is 1 when the entries sit in the outermost object and 2 when they sit inside "set".
    // In {"set":{"k":{"int":1}}} the entry k opens at depth 2, its number arrives at depth 3, and
    // closing it brings depth back to 2, where End() stores the change.
    explicit PrefsSax(Mode m) : mode(m), mapDepth(m == Mode::Snapshot ? 1 : 2) {}

    // Results.
    bool notObject = false;             // the text is a JSON value other than an object
    const char* recordError = nullptr;  // record mode: why the record is refused
    Entries entries;                    // snapshot mode
    // The set says which keys are unreadable now; the vector only gives their order and may still
    // hold keys that were read well later. FinishSnapshot filters the one through the other.
    std::unordered_set<std::string, KeyHash, std::equal_to<>> unreadableSet;
    std::vector<std::string> unreadableOrder;
    bool clear = false;                                                 // record mode
    std::vector<std::pair<std::string, std::optional<Value>>> changes;  // record mode

    bool null() { return OnScalar(Scalar{}); }
    bool boolean(bool v) {
        Scalar s;
        s.type = Scalar::Bool;
        s.b = v;
        return OnScalar(s);
    }
    bool number_integer(std::int64_t v) {
        Scalar s;
        s.type = Scalar::Integer;
        s.i = v;
        return OnScalar(s);
    }
    bool number_unsigned(std::uint64_t v) {
        Scalar s;
        s.type = Scalar::Unsigned;
        s.u = v;
        return OnScalar(s);
    }
    bool number_float(double v, const std::string&) {
        Scalar s;
        s.type = Scalar::Float;
        s.d = v;
        return OnScalar(s);
    }
    bool string(std::string& v) {
        Scalar s;
        s.type = Scalar::String;
        s.s = &v;
        return OnScalar(s);
    }
    bool binary(json::binary_t&) { return false; }  // never in JSON text

    bool start_object(std::size_t) {
        if (depth == 0) {
            depth = 1;
            return true;
        }
        // Other members of a record are skipped: a container under them only raises depth, and
        // InMap() stays false until it closes.
        if (mode == Mode::Record && depth == 1) {
            if (topKey == "clear") return Refuse("bad \"clear\"");
            if (topKey == "set") inSet = true;
        } else if (InMap() && depth == mapDepth) {
            BeginEntry(false);
        } else if (InMap() && depth == mapDepth + 1) {
            // A container where the scalar should be, as in {"int": [1]}, spoils the entry; End()
            // reports it when the entry closes.
            bad = true;
        }
        ++depth;
        return true;
    }
    bool start_array(std::size_t) {
        if (depth == 0) {
            notObject = true;
            return false;
        }
        if (mode == Mode::Record && depth == 1) {
            if (topKey == "clear") return Refuse("bad \"clear\"");
            if (topKey == "set") return Refuse("bad \"set\"");
        } else if (InMap() && depth == mapDepth) {
            // An array in place of an entry is opened like one but already marked bad, so its
            // contents are ignored and End() rejects it.
            BeginEntry(true);
        } else if (InMap() && depth == mapDepth + 1) {
            bad = true;
        }
        ++depth;
        return true;
    }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    bool key(std::string& k) {
        if (mode == Mode::Record && depth == 1) {
            topKey = k;
        } else if (InMap() && depth == mapDepth) {
            entryKey = k;
        } else if (InMap() && depth == mapDepth + 1) {
            // Counted because an entry must have exactly one key: in {"int":1,"float":2} the
            // second value arrives with innerKeys at 2 and marks the entry bad.
            ++innerKeys;
            innerKind = k;
        }
        return true;
    }
    // Returning false turns a syntax error into a false result from sax_parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool InMap() const { return mode == Mode::Snapshot ? depth >= 1 : inSet && depth >= 2; }

    // False makes the parser stop at once; recordError tells this refusal apart from a plain
    // syntax error.
    bool Refuse(const char* why) {
        recordError = why;
        return false;
    }

    void BeginEntry(bool isArray) {
        innerKeys = 0;
        bad = isArray;
        haveValue = false;
    }

    // Depth decides what a scalar means: the whole text at 0, a record's own member at 1,
    // something in place of an entry object at mapDepth, and the entry's value one level further
    // in.
    bool OnScalar(const Scalar& v) {
        if (depth == 0) {
            notObject = true;
            return false;
        }
        if (mode == Mode::Record && depth == 1) {
            if (topKey == "clear") {
                if (v.type != Scalar::Bool) return Refuse("bad \"clear\"");
                clear = v.b;
            } else if (topKey == "set") {
                return Refuse("bad \"set\"");
            }
            return true;
        }
        if (!InMap()) return true;
        if (depth == mapDepth) {
            // Null is a deletion only in a record; in a snapshot it is an unreadable entry.
            if (mode == Mode::Record && v.type == Scalar::Null) {
                changes.emplace_back(entryKey, std::nullopt);
                return true;
            }
            return Unreadable();
        }
        if (depth == mapDepth + 1 && !bad) {
            std::optional<Value> made = innerKeys == 1 ? MakeValue(innerKind, v) : std::nullopt;
            if (made) {
                value = std::move(*made);
                haveValue = true;
            } else {
                bad = true;
            }
        }
        return true;
    }

    bool End() {
        // Lowered first, so depth equal to mapDepth below means that an entry has just closed, not
        // the object holding the entries. An empty entry {} ends with innerKeys at 0 and is
        // unreadable.
        --depth;
        if (InMap() && depth == mapDepth) {
            if (bad || innerKeys != 1 || !haveValue) return Unreadable();
            if (mode == Mode::Record) {
                changes.emplace_back(entryKey, std::move(value));
            } else {
                // A readable value clears an earlier failure of the same key, as the last
                // occurrence wins. The empty() test spares a hash per entry in the usual case.
                if (!unreadableSet.empty()) unreadableSet.erase(entryKey);
                entries.insert_or_assign(entryKey, std::move(value));
            }
        } else if (mode == Mode::Record && depth == 1 && inSet) {
            inSet = false;
        }
        return true;
    }

    // In a record one bad value refuses the whole record. In a snapshot only the key is lost,
    // along with any earlier good value: {"a":{"int":1},"a":5} leaves "a" unreadable.
    bool Unreadable() {
        if (mode == Mode::Record) return Refuse("unreadable value");
        if (auto it = entries.find(entryKey); it != entries.end()) entries.erase(it);
        if (unreadableSet.insert(entryKey).second) unreadableOrder.push_back(entryKey);
        return true;
    }

    Mode mode;
    std::size_t mapDepth;   // depth of the object that holds the entries
    std::size_t depth = 0;  // containers open
    bool inSet = false;     // record mode: inside "set"
    std::string topKey;     // record mode: the key of the record's current member
    std::string entryKey;   // the entry being read
    std::string innerKind;  // its one key: "int", "float" or "string"
    int innerKeys = 0;
    bool bad = false;
    bool haveValue = false;
    Value value;
};

Result<Snapshot> FinishSnapshot(bool parsed, PrefsSax& sax) {
    // Tested before `parsed`, which is false here too because the handler stopped the parser.
    if (sax.notObject) return Error{"not a JSON object"};
    if (!parsed) return Error{"not valid JSON (truncated or damaged)"};
    Snapshot snapshot;
    snapshot.entries = std::move(sax.entries);
    for (std::string& key : sax.unreadableOrder)
        if (sax.unreadableSet.count(key) != 0) snapshot.unreadable.push_back(std::move(key));
    return snapshot;
}

// Bytes of a file descriptor in chunks, as an input iterator for the parser.
class ChunkReader {
public:
    explicit ChunkReader(int fd) : fd(fd) {}
    // Also does the reading: when the chunk is used up it refills buf, which overwrites what
    // Current() referred to. It has to return false before Current() may be called.
    bool AtEnd() {
        if (pos < len) return false;
        if (done) return true;
        for (;;) {
            const ssize_t n = ::read(fd, buf.data(), buf.size());
            if (n < 0 && errno == EINTR) continue;
            // A read error ends the input like the end of the file does; the saved errno lets
            // ReadSnapshot tell them apart.
            if (n < 0) err = errno;
            if (n <= 0) {
                done = true;
                return true;
            }
            pos = 0;
            len = static_cast<std::size_t>(n);
            total += len;
            return false;
        }
    }
    const char& Current() const { return buf[pos]; }
    void Advance() { ++pos; }
    int error() const { return err; }
    std::uint64_t bytes() const { return total; }

private:
    int fd;
    std::array<char, 64 * 1024> buf{};
    std::size_t pos = 0, len = 0;
    std::uint64_t total = 0;
    bool done = false;
    int err = 0;
};

// Single-pass: copies share one reader, so advancing one moves them all.
struct ChunkIterator {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    ChunkReader* reader = nullptr;  // nullptr: the end
    const char& operator*() const { return reader->Current(); }
    ChunkIterator& operator++() {
        reader->Advance();
        return *this;
    }
    ChunkIterator operator++(int) {
        ChunkIterator before = *this;
        reader->Advance();
        return before;
    }
    // Compares only whether both sides are at the end, not their positions, which is enough for a
    // loop against the end iterator. The comparison may read the next chunk.
    bool operator==(const ChunkIterator& other) const { return AtEnd() == other.AtEnd(); }
    bool AtEnd() const { return reader == nullptr || reader->AtEnd(); }
};

}  // namespace

bool SameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    // Compared as bits because == calls a NaN different from itself and the two zeros equal.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

std::uint32_t Crc32(std::string_view bytes) {
    // Starting from all ones makes leading zero bytes change the result; empty input gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool RepairUtf8(std::string_view text, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    // The first pass only looks for damage, so valid text costs no copy.
    while (i < n) {
        const std::size_t len = SequenceLength(p + i, n - i);
        if (len == 0) break;
        i += len;
    }
    if (i == n) return false;
    // Replaces what `out` held, so `text` must not be a view of it.
    out.assign(text.substr(0, i));
    while (i < n) {
        const std::size_t len = SequenceLength(p + i, n - i);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by a single byte, so a broken sequence can give several replacements: E2 82
            // 41 becomes U+FFFD, U+FFFD, "A". Each bad byte grows to three.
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
    AppendSnapshot(out, entries, sorted);
}

void AppendSnapshot(std::string& out, const Entries& entries,
                    std::vector<const Entries::value_type*>& sorted) {
    // Pointers from an earlier call may refer to entries that are gone. The vector is scratch
    // memory, and what it holds afterwards is valid only while those entries stay in the map.
    sorted.clear();
    // With room to spare, so a store that gains a key now and then does not regrow it each time.
    if (sorted.capacity() < entries.size()) sorted.reserve(entries.size() + entries.size() / 2 + 8);
    for (const auto& e : entries) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    out += '{';
    bool first = true;
    for (const auto* e : sorted) {
        // The separator goes before each entry, so there is no trailing comma, and an empty store
        // gives "{", a newline and "}".
        out += first ? "\n  " : ",\n  ";
        first = false;
        AppendJsonString(out, e->first);
        out += ": ";
        AppendValue(out, e->second);
    }
    out += "\n}\n";
}

Result<Snapshot> ParseSnapshot(std::string_view text) {
    if (text.empty()) return Error{"the file is empty"};
    PrefsSax sax(PrefsSax::Mode::Snapshot);
    // False also when other text follows the closing brace, since the parser must reach the end of
    // the input.
    const bool parsed = json::sax_parse(text.begin(), text.end(), &sax);
    return FinishSnapshot(parsed, sax);
}

Result<Snapshot> ReadSnapshot(int fd) {
    ChunkReader reader(fd);
    PrefsSax sax(PrefsSax::Mode::Snapshot);
    const bool parsed = json::sax_parse(ChunkIterator{&reader}, ChunkIterator{}, &sax);
    // Comes before the parse result: a failed read cuts the text short and would otherwise be
    // reported as a damaged or empty file.
    if (reader.error() != 0) return Error{std::strerror(reader.error())};
    if (reader.bytes() == 0) return Error{"the file is empty"};
    return FinishSnapshot(parsed, sax);
}

void AppendRecord(std::string& out, bool clear, const std::vector<Change>& changes) {
    // `out` may already hold earlier lines, so the checksum's place is remembered relative to this
    // one.
    const std::size_t start = out.size();
    // Holds the place of the checksum, which is known only once the body behind it is written.
    out += "00000000 ";
    const std::size_t body = out.size();
    // "clear" is left out when false, which is what PrefsSax assumes until it meets the member.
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
    // Eight lower-case hex digits, as "%08x" gives, without a printf per frame.
    static constexpr char kHex[] = "0123456789abcdef";
    // Taken before the newline is added, because ReplayJournal checks the line without it.
    const std::uint32_t crc = Crc32(std::string_view(out).substr(body));
    // Highest digit first: for 0x0000001f the shift is 4 at i = 6, giving "1", and 0 at i = 7,
    // giving "f".
    for (std::size_t i = 0; i < 8; ++i) out[start + i] = kHex[(crc >> (28 - 4 * i)) & 0xF];
    out += '\n';
}

ReplayResult ReplayJournal(std::string_view text, Entries& entries) {
    ReplayResult result;
    // A record never holds a zero byte (control characters are escaped), so zeros after the
    // last record are the journal's free room; zeros followed by more bytes are damage.
    const std::size_t used = text.find_last_not_of('\0');
    // An empty or all-zero journal becomes empty text: no records, and not damaged.
    text = text.substr(0, used == std::string_view::npos ? 0 : used + 1);
    std::size_t pos = 0;
    // Captures by reference, so the message has the position and count at the moment of failure:
    // with two records applied it names record 3.
    auto fail = [&](const char* why) {
        result.damaged = true;
        char buf[160];
        std::snprintf(buf, sizeof buf, "record %d at byte %zu: %s", result.records + 1, pos, why);
        result.reason = buf;
    };
    while (pos < text.size()) {
        const std::size_t nl = text.find('\n', pos);
        // The newline is a record's last byte, so a line without one was not fully written.
        if (nl == std::string_view::npos) {
            fail("incomplete");
            break;
        }
        const std::string_view line = text.substr(pos, nl - pos);
        std::uint32_t crc = 0;
        // Ten bytes are eight digits, a space and at least one byte of body. The length test comes
        // first so that line[8] exists, and the pointer comparison demands that all eight
        // characters are hex digits.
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
        PrefsSax sax(PrefsSax::Mode::Record);
        // Changes collect in `sax`, so a record refused halfway leaves `entries` as it was.
        const bool parsed = json::sax_parse(body.begin(), body.end(), &sax);
        if (sax.recordError != nullptr) {
            fail(sax.recordError);
            break;
        }
        if (!parsed) {
            fail("not a JSON object");
            break;
        }
        // Applied before the changes, even if "clear" follows "set" in the text; the other order
        // would wipe the values just set.
        if (sax.clear) entries.clear();
        for (auto& [key, value] : sax.changes) {
            if (value)
                entries.insert_or_assign(std::move(key), std::move(*value));
            else if (auto it = entries.find(key); it != entries.end())
                entries.erase(it);
        }
        ++result.records;
        // Moves on only after a record is applied, so after a break validBytes still marks the end
        // of the good part: a 40-byte first line followed by a torn one leaves 40.
        pos = nl + 1;
        result.validBytes = pos;
    }
    return result;
}

}  // namespace engine::prefs
