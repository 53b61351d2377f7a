// How the preferences store writes its values: the JSON snapshot, the journal's checksummed record
// lines, and the UTF-8 clean-up that keeps both parseable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/Result.h"

namespace engine::prefs {

using Value = std::variant<int, float, std::string>;

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using Entries = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// Same kind and same bits: 0.0f and -0.0f differ, a NaN equals the same NaN.
bool SameValue(const Value& a, const Value& b);

std::uint32_t Crc32(std::string_view bytes);

// Copies `text` to `out` with each invalid UTF-8 sequence replaced by U+FFFD. False (and `out`
// untouched) when `text` is already valid.
bool RepairUtf8(std::string_view text, std::string& out);

// The snapshot, keys in byte order so equal stores give equal files.
void AppendSnapshot(std::string& out, const Entries& entries);
// The same, with the key order sorted in `order` (its memory reused from call to call).
void AppendSnapshot(std::string& out, const Entries& entries, std::vector<const Entries::value_type*>& order);

// A snapshot as read: its readable entries and the keys of the others (values of another shape
// or out of range), in file order. An unreadable key that comes again later with a readable value
// counts as readable; the last occurrence of a key wins, as in any JSON reader.
struct Snapshot {
    Entries entries;
    std::vector<std::string> unreadable;
};
// Fails when the text is not a JSON object at all (truncated, garbage, empty). Streams: memory
// use is that of the entries, whatever the size of the text.
Result<Snapshot> ParseSnapshot(std::string_view text);
// The same, read from an open file descriptor in small chunks (it is not closed).
Result<Snapshot> ReadSnapshot(int fd);

// A change of one key: its new value, or nullptr for a deletion.
struct Change {
    std::string_view key;
    const Value* value;
};
// Appends one journal line: the record of `changes`, applied after emptying the store when
// `clear`, with its checksum and the final newline.
void AppendRecord(std::string& out, bool clear, const std::vector<Change>& changes);

struct ReplayResult {
    int records = 0;             // records applied
    std::size_t validBytes = 0;  // length of the journal up to the end of the last applied record
    bool damaged = false;        // a torn or corrupt record stopped the replay
    std::string reason;
};
// Applies the journal's records in order, stopping at the first torn or corrupt one. A record
// is checked whole before any of it is applied. A damaged tail is not a failure: what came
// before it is the store, and `reason` says where and why it stopped. Zero bytes at the end are
// the journal's reserved room, not a record.
ReplayResult ReplayJournal(std::string_view text, Entries& entries);

}  // namespace engine::prefs
