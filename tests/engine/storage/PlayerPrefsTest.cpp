// Values, kinds and defaults, the round trip through prefs.json, and saving only what changed.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/engine/storage/PrefsTestSupport.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using engine::PlayerPrefs;
using json = nlohmann::json;
namespace fs = std::filesystem;

// Checks what the static PlayerPrefs store returns and what it leaves on disk. Tests change values
// through the setters, then close or relaunch the store and look at both the files and the values
// read back. There is one store per process, so only closing and opening again shows that a value
// came from the folder and not from memory. Save puts changes in prefs.journal, while quitting or
// closing folds them into prefs.json, and many expectations rest on which of the two files exists.
class PlayerPrefsTest : public prefs_test::PrefsFolderTest {
protected:
    void SetUp() override {
        // The base runs first because Open needs the folder it prepares. If Open fails, the fatal
        // assertion keeps the test body from running.
        PrefsFolderTest::SetUp();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
    }
};

// Every getter is asked with and without a default. An unusual default such as -7 shows that the
// caller's value comes back and not a built-in zero.
TEST_F(PlayerPrefsTest, EmptyStoreGivesTheCallerDefaults) {
    EXPECT_FALSE(PlayerPrefs::HasKey("day_login"));
    EXPECT_EQ(PlayerPrefs::GetInt("day_login"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("day_login", -7), -7);
    EXPECT_EQ(PlayerPrefs::GetFloat("fov_setting"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("fov_setting", 60.5f), 60.5f);
    EXPECT_EQ(PlayerPrefs::GetString("last_time_login"), "");
    EXPECT_EQ(PlayerPrefs::GetString("last_time_login", "never"), "never");
    EXPECT_FALSE(PlayerPrefs::HasKey("day_login")) << "a read must not create the key";
}

// Kinds are never converted: the int 5 read as a float gives the default -1, and the text "12"
// read as an int is not parsed.
TEST_F(PlayerPrefsTest, ReadingAnotherKindGivesTheCallerDefault) {
    PlayerPrefs::SetInt("i", 5);
    PlayerPrefs::SetFloat("f", 2.5f);
    PlayerPrefs::SetString("s", "12");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    } cases[] = {
        {"i", 5, -1.0f, "none"},
        {"f", -1, 2.5f, "none"},
        {"s", -1, -1.0f, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(PlayerPrefs::HasKey(c.key));
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(PlayerPrefs::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(PlayerPrefs::GetString(c.key, "none"), c.asString);
    }
    // Setting another kind replaces the value and its kind.
    PlayerPrefs::SetString("i", "now text");
    // The default shows that the old 5 is gone and is not kept beside the text.
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
}

using Stored = std::variant<int, float, std::string>;

// The alternative held by the variant picks the setter, so the kind stored is the kind
// ExpectStored later asks for.
void Put(const std::string& key, const Stored& v) {
    if (auto* i = std::get_if<int>(&v))
        PlayerPrefs::SetInt(key, *i);
    else if (auto* f = std::get_if<float>(&v))
        PlayerPrefs::SetFloat(key, *f);
    else
        PlayerPrefs::SetString(key, std::get<std::string>(v));
}

// Each getter gets a default that differs from the expected value, so a lost entry cannot pass for
// a stored one.
void ExpectStored(const std::string& key, const Stored& v) {
    // Printed in escaped form, as some keys hold control characters or a zero byte.
    SCOPED_TRACE(::testing::PrintToString(key));
    ASSERT_TRUE(PlayerPrefs::HasKey(key));
    if (auto* i = std::get_if<int>(&v)) {
        // The complement differs from the value in every bit and cannot overflow, where negating
        // the smallest int would.
        EXPECT_EQ(PlayerPrefs::GetInt(key, ~*i), *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        const float got = PlayerPrefs::GetFloat(key, 12345.0f);
        // NaN is unequal even to itself and needs its own test. The rest are compared by bits,
        // because -0.0f == 0.0f would hide a lost sign.
        if (std::isnan(*f))
            EXPECT_TRUE(std::isnan(got));
        else
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f))
                << got << " vs " << *f;
    } else {
        EXPECT_EQ(PlayerPrefs::GetString(key, "<default>"), std::get<std::string>(v));
    }
}

// One shared list for writing and for checking. The keys must stay distinct, since the snapshot is
// expected to hold as many entries as the list. Strings with a zero byte are given an explicit
// length, as the plain constructor would stop at that byte. The key "set" is also a word that
// journal records use themselves.
const std::vector<std::pair<std::string, Stored>>& OddEntries() {
    static const std::vector<std::pair<std::string, Stored>> entries = {
        {"int_min", std::numeric_limits<int>::min()},
        {"int_max", std::numeric_limits<int>::max()},
        {"fov_setting", 60.0f},
        {"tenth", 0.1f},
        {"negative_zero", -0.0f},
        {"smallest_subnormal", std::numeric_limits<float>::denorm_min()},
        {"largest", std::numeric_limits<float>::max()},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"third", 1.0f / 3.0f},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"minus_infinity", -std::numeric_limits<float>::infinity()},
        {"not_a_number", std::numeric_limits<float>::quiet_NaN()},
        {"", std::string("empty key")},
        {"quote\"back\\slash/", std::string("\"}{][,:\\u0000 \\\"")},
        {"line\nbreak\ttab\r\x01\x1f", std::string("a\nb\r\n\x7f")},
        {std::string("nul\0inside", 10), std::string("x\0y", 3)},
        {"über 🚀 日本", std::string("héllo wörld 🎉 \u2028\u2029")},
        {"{\"int\": 1}", std::string("{\"float\": 2}")},
        {"clear", 1},
        {"set", std::string("")},
        {"last_time_login", std::string("{\"value\":5249305654775807}")},
    };
    return entries;
}

TEST_F(PlayerPrefsTest, OddKeysAndExactValuesSurviveCloseAndOpen) {
    for (const auto& [key, value] : OddEntries()) Put(key, value);
    PlayerPrefs::Close();

    EXPECT_FALSE(Exists("prefs.journal")) << "a clean close leaves everything in prefs.json";
    // Parsing without exceptions turns bad text into a value that is not an object, so the next
    // line can fail with the file's contents.
    const json snapshot = json::parse(Read("prefs.json"), nullptr, false);
    ASSERT_TRUE(snapshot.is_object()) << Read("prefs.json");
    EXPECT_EQ(snapshot.size(), OddEntries().size());
    // Each value is wrapped in an object that names its kind, which is how 60.0 comes back as a
    // float.
    EXPECT_EQ(snapshot["fov_setting"], json::parse(R"({"float": 60.0})"));
    EXPECT_EQ(snapshot["int_min"], json::parse(R"({"int": -2147483648})"));
    EXPECT_EQ(snapshot["set"], json::parse(R"({"string": ""})"));
    // JSON has no number for NaN, so it is written as text under the float kind.
    EXPECT_EQ(snapshot["not_a_number"], json::parse(R"({"float": "NaN"})"));

    ASSERT_TRUE(PlayerPrefs::Open(dir));
    for (const auto& [key, value] : OddEntries()) ExpectStored(key, value);
}

TEST_F(PlayerPrefsTest, InvalidUtf8IsStoredRepairedAndReadsTheSameAfterARestart) {
    LogCapture log;
    PlayerPrefs::SetString("name\xff", "caf\xc3");
    // One warning is for the key and one for the value. Each bad byte is replaced by U+FFFD, the
    // three bytes EF BF BD below.
    EXPECT_EQ(log.Count("not valid UTF-8", LogType::Warning), 2);
    const std::string key = "name\xEF\xBF\xBD", value = "caf\xEF\xBF\xBD";
    EXPECT_EQ(PlayerPrefs::GetString("name\xff"), value) << "the same invalid key finds the value";
    EXPECT_EQ(PlayerPrefs::GetString(key), value);
    Relaunch();
    EXPECT_EQ(PlayerPrefs::GetString(key), value);
    EXPECT_EQ(log.Count("", LogType::Error), 0);
}

TEST_F(PlayerPrefsTest, NothingIsWrittenWhenNothingChanged) {
    // A fresh folder that is only read stays empty.
    PlayerPrefs::GetInt("a");
    PlayerPrefs::Save();
    PlayerPrefs::OnApplicationPause(true);
    PlayerPrefs::OnQuit();
    PlayerPrefs::Close();
    EXPECT_TRUE(fs::is_empty(dir));

    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetFloat("b", -0.0f);
    PlayerPrefs::SetString("c", "x");
    PlayerPrefs::Close();
    const auto before = Stamp("prefs.json");
    ASSERT_TRUE(before.exists);

    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("a", 1);  // the same values again
    PlayerPrefs::SetFloat("b", -0.0f);
    PlayerPrefs::SetString("c", "x");
    // Deleting a key that is not there must not count as a change either.
    PlayerPrefs::DeleteKey("missing");
    PlayerPrefs::Save();
    PlayerPrefs::OnApplicationPause(true);
    PlayerPrefs::OnApplicationPause(false);
    PlayerPrefs::OnQuit();
    PlayerPrefs::Close();
    EXPECT_EQ(Stamp("prefs.json"), before);
    EXPECT_FALSE(Exists("prefs.journal"));
    // A new snapshot would have left the previous one as the backup.
    EXPECT_FALSE(Exists("prefs.json.bak"));

    // A changed float sign is a change.
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // The two zeros compare equal with ==, so noticing this change takes more than a plain
    // comparison.
    PlayerPrefs::SetFloat("b", 0.0f);
    PlayerPrefs::Close();
    EXPECT_NE(Stamp("prefs.json"), before);
    EXPECT_EQ(PlayerPrefs::GetFloat("b", 1.0f), 1.0f) << "a closed store is empty";
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // The default has its sign bit set, so a missing entry would fail here too.
    EXPECT_FALSE(std::signbit(PlayerPrefs::GetFloat("b", -1.0f)));
}

TEST_F(PlayerPrefsTest, SaveAppendsOnlyTheChangedEntries) {
    for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("key " + std::to_string(i), i);
    // Folds the 200 entries into the snapshot, so that the journal measured below starts out
    // absent.
    PlayerPrefs::OnQuit();
    EXPECT_FALSE(Exists("prefs.journal"));
    PlayerPrefs::SetInt("PlayTime", 1);
    PlayerPrefs::Save();
    const auto once = JournalRecords().size();
    PlayerPrefs::SetInt("PlayTime", 2);
    PlayerPrefs::Save();
    // Both values have one digit, so the second record is exactly as long as the first.
    EXPECT_EQ(JournalRecords().size(), 2 * once) << JournalRecords();
    // A record this short cannot be carrying the 200 unchanged entries.
    EXPECT_LT(once, 64u);
    PlayerPrefs::Save();
    EXPECT_EQ(JournalRecords().size(), 2 * once);
}

TEST_F(PlayerPrefsTest, QuitFoldsIntoTheSnapshotAndTheStoreStaysOpen) {
    PlayerPrefs::SetInt("day_login", 3);
    PlayerPrefs::Save();
    ASSERT_TRUE(Exists("prefs.journal"));
    PlayerPrefs::OnQuit();
    EXPECT_FALSE(Exists("prefs.journal"));
    EXPECT_EQ(json::parse(Read("prefs.json"), nullptr, false)["day_login"], json::parse(R"({"int": 3})"));

    ASSERT_TRUE(PlayerPrefs::isOpen());
    PlayerPrefs::SetInt("rate_count", 1);  // written after the quit notification
    // Closing must write this later change as well, although the quit already folded once.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("day_login"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("rate_count"), 1);
}

TEST_F(PlayerPrefsTest, EachSnapshotKeepsThePreviousOneAsTheBackup) {
    PlayerPrefs::SetInt("standing_land_id", 1);
    Relaunch();
    EXPECT_FALSE(Exists("prefs.json.bak")) << "the first snapshot has no predecessor";
    PlayerPrefs::SetInt("standing_land_id", 2);
    // Writes the second snapshot, which pushes the one holding 1 into the backup.
    PlayerPrefs::Close();
    const auto parse = [&](const char* name) { return json::parse(Read(name), nullptr, false); };
    EXPECT_EQ(parse("prefs.json")["standing_land_id"]["int"], 2);
    EXPECT_EQ(parse("prefs.json.bak")["standing_land_id"]["int"], 1);
}

TEST_F(PlayerPrefsTest, WithoutAFolderTheStoreLivesInMemory) {
    PlayerPrefs::Close();
    PlayerPrefs::SetInt("a", 4);
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 4);
    EXPECT_TRUE(fs::is_empty(dir));

    Write("a file", "x");
    LogCapture log;
    // A regular file stands where a folder would have to be, so the path cannot be created. Open
    // reports this once and the store goes on in memory.
    EXPECT_FALSE(PlayerPrefs::Open(Path("a file") + "/sub"));
    EXPECT_EQ(log.Count("a file/sub", LogType::Error), 1);
    PlayerPrefs::SetInt("a", 6);
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 6);
    EXPECT_TRUE(PlayerPrefs::Open(Path("a/b/c"))) << "missing folders are created";
    PlayerPrefs::SetInt("a", 5);
    PlayerPrefs::Close();
    EXPECT_TRUE(Exists("a/b/c/prefs.json"));
}

}  // namespace
