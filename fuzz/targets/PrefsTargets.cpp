// The preferences files: any snapshot or journal text either loads or is refused, and what loads
// writes back to a snapshot that loads to the same values.
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "engine/storage/PrefsFormat.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/JournalText.h"

namespace fuzz {
namespace {

using namespace engine::prefs;

bool SameEntries(const Entries& a, const Entries& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        const auto it = b.find(key);
        if (it == b.end() || !SameValue(value, it->second)) return false;
    }
    return true;
}

// Written as a snapshot and read back: the same values, nothing unreadable.
void CheckRoundTrip(const Entries& entries) {
    std::string text;
    AppendSnapshot(text, entries);
    const engine::Result<Snapshot> again = ParseSnapshot(text);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->unreadable.empty());
    FUZZ_CHECK(SameEntries(entries, again->entries));
}

}  // namespace

int FuzzPrefsSnapshot(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::Result<Snapshot> parsed = ParseSnapshot(text);

    // The file reader (in chunks) reads exactly what the text reader reads.
    const int fd = ::memfd_create("prefs", 0);
    if (fd >= 0) {
        FUZZ_CHECK(::write(fd, data, size) == static_cast<ssize_t>(size));
        FUZZ_CHECK(::lseek(fd, 0, SEEK_SET) == 0);
        const engine::Result<Snapshot> fromFile = ReadSnapshot(fd);
        ::close(fd);
        FUZZ_CHECK(fromFile.ok() == parsed.ok());
        if (parsed.ok()) {
            FUZZ_CHECK(SameEntries(parsed->entries, fromFile->entries));
            FUZZ_CHECK(parsed->unreadable == fromFile->unreadable);
        }
    }
    if (!parsed) return 0;
    for (const std::string& key : parsed->unreadable) FUZZ_CHECK(parsed->entries.count(key) == 0);
    CheckRoundTrip(parsed->entries);
    return 0;
}

int FuzzPrefsJournal(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // As it is: checksums rarely match, which tests the framing.
    Entries raw;
    const ReplayResult r = ReplayJournal(text, raw);
    FUZZ_CHECK(r.validBytes <= size);
    FUZZ_CHECK(r.damaged == (r.validBytes < size));

    // Each line given its right checksum, so the record reader sees every line.
    const std::string journal = WithChecksums(text);
    Entries entries;
    const ReplayResult fixed = ReplayJournal(journal, entries);
    FUZZ_CHECK(fixed.validBytes <= journal.size());
    // The sound prefix replays to the same store without damage.
    Entries prefix;
    const ReplayResult again = ReplayJournal(std::string_view(journal).substr(0, fixed.validBytes), prefix);
    FUZZ_CHECK(!again.damaged);
    FUZZ_CHECK(again.records == fixed.records);
    FUZZ_CHECK(SameEntries(entries, prefix));
    CheckRoundTrip(entries);

    // What a record writes, a replay reads back.
    std::vector<Change> changes;
    for (const auto& [key, value] : entries) changes.push_back({key, &value});
    std::string record;
    AppendRecord(record, true, changes);
    Entries replayed{{"left over", Value(1)}};
    const ReplayResult mine = ReplayJournal(record, replayed);
    FUZZ_CHECK(!mine.damaged && mine.records == 1);
    FUZZ_CHECK(SameEntries(entries, replayed));
    return 0;
}

}  // namespace fuzz
