// The encodings under the store: every float comes back bit for bit, and only well-formed UTF-8
// reaches the files (a JSON parser rejects anything else, which would discard the whole file).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/PrefsFormat.h"

namespace {

using namespace engine::prefs;

// Checks the snapshot and journal encodings by writing with one half of the code and reading with
// the other, all in memory. AppendSnapshot text goes to ParseSnapshot, which judges entries one at
// a time and lists the unreadable ones; AppendRecord lines go to ReplayJournal, which applies
// whole records to the caller's Entries and stops at the first damage. Texts built by hand cover
// input that is malformed or that needs its checksum framed separately. ReplayJournal's validBytes
// tells how far the journal could be read.
TEST(PrefsFormatTest, FloatsRoundTripBitForBitThroughTheSnapshot) {
    Entries entries;
    // The seed is fixed, so a failing key stands for the same bit pattern on the next run. The
    // index makes the keys distinct; otherwise emplace() would silently drop values.
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns reach every exponent, subnormals and NaNs included.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        entries.emplace("f" + std::to_string(i), f);
    }
    std::string text;
    AppendSnapshot(text, entries);
    const engine::Result<Snapshot> r = ParseSnapshot(text);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r->unreadable.empty());
    const Entries& loaded = r->entries;
    // Sizes are compared first because at() below throws for a missing key, and a loop over the
    // originals would not notice extra ones.
    ASSERT_EQ(loaded.size(), entries.size());
    int mismatches = 0;
    for (const auto& [key, value] : entries) {
        const float want = std::get<float>(value);
        // std::get throws when the alternative differs, so a whole number such as 3.0 that came
        // back as an int fails here too.
        const float got = std::get<float>(loaded.at(key));
        // A NaN only has to come back as some NaN. Other values are compared as bits, since ==
        // would take -0 for +0.
        const bool same = std::isnan(want)
                              ? std::isnan(got)
                              : std::bit_cast<std::uint32_t>(got) == std::bit_cast<std::uint32_t>(want);
        // Only the first five mismatches are printed, so a broken encoding does not flood the log
        // with up to 20000 lines.
        if (!same && ++mismatches <= 5) ADD_FAILURE() << key << ": " << want << " came back as " << got;
    }
}

TEST(PrefsFormatTest, InvalidUtf8IsReplacedAndValidTextIsLeftAlone) {
    // U+FFFD, the replacement character, in UTF-8. The cases below expect one for each bad byte,
    // even for a cut sequence: E2 82 at the end gives two, not one.
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        // A std::string rather than a char pointer, so that the first case can hold a zero byte;
        // it passes its length, 4, for the same reason.
        std::string in;
        std::string out;  // empty: valid, left alone
    } cases[] = {
        {"ascii and controls", std::string("a\0\x1f\x7f", 4), ""},
        {"two to four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80 \xF4\x8F\xBF\xBF", ""},
        {"lone continuation", "a\x80z", "a" + fffd + "z"},
        {"overlong slash", "\xC0\xAF", fffd + fffd},
        {"overlong three bytes", "\xE0\x80\xAF", fffd + fffd + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"cut at the end", "ok\xE2\x82", "ok" + fffd + fffd},
        {"invalid lead", "\xFF\xFE", fffd + fffd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker shows that RepairUtf8 leaves its output alone when it returns false, so a
        // caller must go on using the input then.
        std::string out = "untouched";
        EXPECT_EQ(RepairUtf8(c.in, out), !c.out.empty());
        EXPECT_EQ(out, c.out.empty() ? "untouched" : c.out);
        // Whatever is stored then parses back as the same text.
        const std::string stored = c.out.empty() ? c.in : c.out;
        // The text serves as key and value at once, so the escaping of both is tested, the zero
        // byte included.
        Entries entries{{stored, Value(stored)}};
        std::string text;
        AppendSnapshot(text, entries);
        const engine::Result<Snapshot> loaded = ParseSnapshot(text);
        ASSERT_TRUE(loaded.ok()) << text;
        EXPECT_EQ(std::get<std::string>(loaded->entries.at(stored)), stored);
    }
}

TEST(PrefsFormatTest, SnapshotEntriesOfUnknownShapeAreSkippedOneByOne) {
    // 2147483648 is one past the largest int. "again" is unreadable first and good last, so it
    // loads; "later" is the reverse, and its earlier 4 must not survive. Of twelve distinct keys,
    // eight are unreadable and four load.
    const engine::Result<Snapshot> r = ParseSnapshot(
        R"({"ok": {"int": 1}, "big": {"int": 2147483648}, "two": {"int": 1, "float": 2},
        "text_int": {"int": "1"}, "bare": 5, "other": {"bool": true}, "f": {"float": 3}, "neg": {"int": -2147483648},
        "nested": {"int": {"int": 1}}, "list": [{"int": 1}], "again": {"int": "x"}, "again": {"int": 4},
        "later": {"int": 4}, "later": {"int": null}})");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->unreadable, (std::vector<std::string>{"big", "two", "text_int", "bare", "other", "nested",
                                                       "list", "later"}))
        << "in file order; the last occurrence of a key wins";
    EXPECT_EQ(r->entries.size(), 4u);
    // A number written without a fraction is still accepted as a float.
    EXPECT_EQ(std::get<float>(r->entries.at("f")), 3.0f);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(std::get<int>(r->entries.at("neg")), -2147483647 - 1);
    EXPECT_EQ(std::get<int>(r->entries.at("again")), 4);

    // Here the text as a whole fails: it is empty, its top level is not an object, a brace is
    // missing, or something follows the object.
    for (const char* text : {"", "[1]", "5", "{\"a\": {\"int\": 1}", "{\"a\": 1} x", "\"s\""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseSnapshot(text).ok());
    }
    // Nesting far past any stack is an ordinary unreadable entry.
    const std::string deep = "{\"d\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    const engine::Result<Snapshot> d = ParseSnapshot(deep);
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d->unreadable, std::vector<std::string>{"d"});
}

TEST(PrefsFormatTest, ARecordAppliesWholeOrNotAtAll) {
    const Value one(1), two(2);
    std::string journal;
    AppendRecord(journal, false, {{"a", &one}, {"b", &two}});
    // The flag drops everything before it: z, a and b go, and only c is left.
    AppendRecord(journal, true, {{"c", &two}});
    // A null value removes its key, so c goes and d is the one entry at the end.
    AppendRecord(journal, false, {{"c", nullptr}, {"d", &one}});
    EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 3);

    Entries entries{{"z", Value(9)}};
    ReplayResult r = ReplayJournal(journal, entries);
    EXPECT_FALSE(r.damaged) << r.reason;
    EXPECT_EQ(r.records, 3);
    EXPECT_EQ(r.validBytes, journal.size());
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(std::get<int>(entries.at("d")), 1);

    // A record with a sound checksum but an unreadable value is refused whole.
    std::string bad;
    const Value s(std::string("x"));
    AppendRecord(bad, false, {{"e", &one}, {"f", &s}});
    // "e" is readable and stands before the bad "f" (1.5 is no int), so applying values while
    // parsing would leave "e" behind.
    const std::string body = "{\"set\":{\"e\":{\"int\":1},\"f\":{\"int\":1.5}}}";
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", Crc32(body));
    // Replay adds to what it is given, so the map is emptied for the check that nothing of the
    // refused record was applied.
    entries.clear();
    r = ReplayJournal(std::string(crc) + " " + body + "\n", entries);
    EXPECT_TRUE(r.damaged);
    EXPECT_EQ(r.validBytes, 0u);
    EXPECT_TRUE(entries.empty());
}

TEST(PrefsFormatTest, ARecordLineIsItsChecksumInEightLowerCaseHexDigitsThenItsBody) {
    // Until checksums with a leading zero digit and with letters have both been seen.
    bool leadingZero = false, letters = false;
    // Each value changes the body and so the checksum. About one checksum in sixteen starts with a
    // zero digit, so the loop normally stops long before its limit.
    for (int i = 0; i < 10000 && !(leadingZero && letters); ++i) {
        const Value v(static_cast<float>(i) * 0.37f);
        std::string line;
        AppendRecord(line, false, {{"PlayTime", &v}});
        // Eight digits, a space and the newline make 10. A shorter line must stop the test here,
        // as size() - 10 below would wrap around.
        ASSERT_GT(line.size(), 10u);
        ASSERT_EQ(line.back(), '\n');
        const std::string body = line.substr(9, line.size() - 10);
        const std::uint32_t crc = Crc32(body);
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08x", crc);
        ASSERT_EQ(line.substr(0, 9), std::string(hex) + " ") << line;
        // Below 0x10000000 the top digit is zero. Without padding, 0x0abc1234 would come out as
        // seven digits and shift the body.
        leadingZero = leadingZero || crc < 0x10000000u;
        letters = letters || std::string_view(hex).find_first_of("abcdef") != std::string_view::npos;
    }
    EXPECT_TRUE(leadingZero && letters);
}

TEST(PrefsFormatTest, ZerosAfterTheLastRecordAreRoomAndZerosBeforeMoreBytesAreDamage) {
    const Value one(1), two(2);
    std::string first, second;
    AppendRecord(first, false, {{"a", &one}});
    AppendRecord(second, false, {{"b", &two}});
    const std::string zeros(100, '\0');
    const std::size_t both = first.size() + second.size();
    struct Case {
        const char* name;
        std::string journal;
        int records;
        bool damaged;
        // Where the last good record ends, not where the reserved zeros or the damaged bytes end.
        std::size_t validBytes;
    } cases[] = {
        {"records, then room", first + second + zeros, 2, false, both},
        {"records, then one zero", first + second + '\0', 2, false, both},
        {"room only", zeros, 0, false, 0},
        {"room between records", first + zeros + second, 1, true, first.size()},
        {"room before the first record", zeros + first, 0, true, 0},
        {"a record cut short before the room", first + second.substr(0, 10) + zeros, 1, true, first.size()},
        {"a zero for a record's newline", first + second.substr(0, second.size() - 1) + zeros, 1, true,
         first.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entries entries;
        // After damage nothing more is read: with zeros between two records, the second is intact
        // but is not applied, and validBytes stays at the end of the first.
        const ReplayResult r = ReplayJournal(c.journal, entries);
        EXPECT_EQ(r.records, c.records);
        EXPECT_EQ(r.damaged, c.damaged) << r.reason;
        EXPECT_EQ(r.validBytes, c.validBytes);
        // Each record sets one key of its own, so the map's size shows that the counted records,
        // and no others, were applied.
        EXPECT_EQ(entries.size(), static_cast<std::size_t>(c.records));
    }
}

}  // namespace
