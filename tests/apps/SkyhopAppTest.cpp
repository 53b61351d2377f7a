// The game executable end to end: a headless run in a fresh save folder loads the game scene and
// both catalogues, counts the login day and quits cleanly; a second run the same day does not
// count again; bad options are refused.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include "tests/support/FileText.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Drives the game as a separate process and judges it from outside, by its exit code, its captured
// text and the prefs.json it leaves in the save folder. RunSkyhop builds a shell command, waits
// for it to end and packs the outcome into a RunResult. The fixture gives each test its own
// temporary folder, which holds both the captures and the save, so tests share no state. Within
// one test, runs given the same saveDir build on each other's save, and the order of the runs then
// matters.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

using testsupport::ReadFile;

// Runs the executable with `args` (already quoted for the shell), capturing both streams.
RunResult RunSkyhop(const std::string& args, const fs::path& scratch) {
    const fs::path out = scratch / "stdout.txt";
    const fs::path err = scratch / "stderr.txt";
    // Only the paths are quoted here. A caller whose args contain a path must put it in single
    // quotes itself, or the shell would split it at spaces.
    const std::string command = std::string("'") + SKYHOP_EXECUTABLE + "' " + args + " >'" + out.string() +
                                "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    RunResult result;
    // std::system returns a wait status, not an exit code, so it has to be decoded. Anything but a
    // normal exit gives -1, which cannot be mistaken for the 0 or 2 the tests expect.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
}

class SkyhopAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "skyhop-app-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so it needs the string's own
        // writable buffer; scratch takes the name only once the folder exists.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        saveDir = scratch / "save" / "nested";  // created by the game
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Uses the same seed and save folder on each call, so a second call in one test continues from
    // the save of the first.
    RunResult RunHeadless() {
        return RunSkyhop("--headless --seconds 3 --seed 7 --save-dir '" + saveDir.string() + "'", scratch);
    }

    nlohmann::json Prefs() {
        // With exceptions turned off, bad or empty text gives a discarded value instead of
        // throwing. The check below doesn't stop the test, so callers that index deeply first
        // assert that they got an object.
        auto prefs = nlohmann::json::parse(ReadFile(saveDir / "prefs.json"), nullptr, false);
        EXPECT_FALSE(prefs.is_discarded()) << "prefs.json is not JSON";
        return prefs;
    }

    fs::path scratch;
    fs::path saveDir;
};

TEST_F(SkyhopAppTest, HeadlessRunLoadsTheGameAndCountsTheLoginDayOnce) {
    RunResult first = RunHeadless();
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.err, "") << "no error lines expected";
    // The newline in the loading entries makes the percentage the end of its line.
    for (const char* line : {"Loading 10%\n", "Loading 50%\n", "Loading 90%\n", "Loading 100%\n",
                             "KilnExtension init game", "Catalogues loaded: 6 skins, 2 worlds, 9 lands"}) {
        EXPECT_NE(first.out.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << first.out;
    }
    // A missing "Loading 100%" would give npos and satisfy this comparison; the loop above is what
    // reports that case.
    EXPECT_LT(first.out.find("Loading 90%"), first.out.find("Loading 100%"));

    nlohmann::json prefs = Prefs();
    ASSERT_TRUE(prefs.is_object());
    // Compares the whole entry, so an additional key beside "int" or another value type fails too.
    EXPECT_EQ(prefs["day_login"], nlohmann::json({{"int", 1}}));
    ASSERT_TRUE(prefs["last_time_login"].contains("string"));
    // The stored string is itself JSON text, so it takes a second parse to reach the number in
    // "value".
    auto date = nlohmann::json::parse(prefs["last_time_login"]["string"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(date.is_object()) << prefs["last_time_login"];
    ASSERT_TRUE(date["value"].is_number_integer());
    const auto firstLogin = date["value"].get<long long>();

    // Runs on the save just written: day_login is 1 already and has to stay 1, not become 2.
    RunResult second = RunHeadless();
    ASSERT_EQ(second.exitCode, 0) << second.err;
    prefs = Prefs();
    EXPECT_EQ(prefs["day_login"], nlohmann::json({{"int", 1}})) << "the same day counts once";
    auto secondDate =
        nlohmann::json::parse(prefs["last_time_login"]["string"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(secondDate.is_object());
    EXPECT_GE(secondDate["value"].get<long long>(), firstLogin) << "the last login is rewritten";
}

TEST_F(SkyhopAppTest, BadOptionsPrintTheUsageAndExitWithTwo) {
    // Each entry is a full command line. "--seconds 1 --frames 5" is refused for the combination,
    // as other tests use each option alone with success.
    for (const char* args : {"--frobnicate", "--frames", "--frames -3", "--fps 0", "--seconds 1 --frames 5",
                             "--seed banana", "--content /no/such/folder --frames 1", "--color sometimes",
                             "--headless --frames 5 --screenshot shot.png", "--screenshot shot.png",
                             "--window 1280", "--window 63x720", "--window 1280x8193", "--window 12x0x9"}) {
        RunResult result = RunSkyhop(args, scratch);
        EXPECT_EQ(result.exitCode, 2) << args;
        EXPECT_NE(result.err.find("usage: skyhop"), std::string::npos) << args << ": " << result.err;
        // Empty standard output shows that the refusal comes before any loading line is printed;
        // the usage goes to the error stream.
        EXPECT_EQ(result.out, "") << args;
    }
    // Asked for, the help is a success: exit code 0 and the text on standard output, unlike the
    // usage after a bad option.
    RunResult help = RunSkyhop("--help", scratch);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--save-dir"), std::string::npos);
    EXPECT_NE(help.out.find("--color"), std::string::npos);
    EXPECT_NE(help.out.find("--window"), std::string::npos);
}

TEST_F(SkyhopAppTest, ColourMarkupIsKeptOffATerminalAndStrippedOrColouredOnRequest) {
    const std::string run = "--headless --seconds 1 --save-dir '" + saveDir.string() + "'";
    // RunSkyhop redirects standard output to a file, so without a --color option the game sees no
    // terminal.
    RunResult plain = RunSkyhop(run, scratch);
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_NE(plain.out.find("<color=#"), std::string::npos) << "off a terminal the text is as it was";
    RunResult never = RunSkyhop(run + " --color=never", scratch);
    EXPECT_EQ(never.out.find("<color="), std::string::npos);
    EXPECT_EQ(never.out.find("</color>"), std::string::npos);
    EXPECT_NE(never.out.find("KilnExtension init game"), std::string::npos) << "only the markup goes";
    // The value follows a space here and an equals sign in the run before, so both spellings are
    // exercised.
    RunResult always = RunSkyhop(run + " --color always", scratch);
    EXPECT_EQ(always.out.find("<color="), std::string::npos);
    // This is the start of the terminal escape sequence that sets a 24-bit foreground colour; it
    // takes the place of the markup tag.
    EXPECT_NE(always.out.find("\x1b[38;2;"), std::string::npos);
}

TEST_F(SkyhopAppTest, TheSaveFolderFollowsTheXdgRulesAndIsNeverGuessed) {
    const std::string run = "--headless --frames 2";
    // Only the path is made here, not the folder, so the game has to create the whole chain down
    // to .local/share/skyhop.
    const fs::path home = scratch / "home";
    // A relative XDG_DATA_HOME is ignored: HOME's folder is used.
    const std::string withRelative = "env XDG_DATA_HOME=relative/data HOME='" + home.string() + "' '" +
                                     SKYHOP_EXECUTABLE + "' " + run + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(withRelative.c_str()), 0);
    EXPECT_TRUE(fs::is_directory(home / ".local/share/skyhop"));
    EXPECT_FALSE(fs::exists(scratch / "relative"));
    // Neither gives a usable place: the game refuses to start without --save-dir.
    const std::string none = "cd '" + scratch.string() + "' && env -u HOME -u XDG_DATA_HOME '" +
                             SKYHOP_EXECUTABLE + "' " + run + " >/dev/null 2>'" +
                             (scratch / "err.txt").string() + "'";
    const int status = std::system(none.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
    EXPECT_NE(ReadFile(scratch / "err.txt").find("--save-dir"), std::string::npos);
    EXPECT_FALSE(fs::exists(scratch / "save"));
}

TEST_F(SkyhopAppTest, AScriptWithABadLineStopsBeforeTheRunWithItsFileAndLine) {
    RunResult help = RunSkyhop("--help", scratch);
    EXPECT_NE(help.out.find("--script FILE"), std::string::npos) << help.out;

    const fs::path script = scratch / "bad.txt";
    // The temporary stream closes at the end of the statement, so the script is complete on disk
    // before the game reads it. The comment line counts in the numbering: comment 1, wait 2, fly
    // 3.
    std::ofstream(script) << "# a tester's script\nwait 1\nfly to the moon\n";
    RunResult bad = RunSkyhop(
        "--headless --save-dir '" + saveDir.string() + "' --script '" + script.string() + "'", scratch);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(script.string() + ":3: unknown command \"fly\""), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(saveDir / "prefs.json")) << "nothing ran";

    // Reopening truncates the file, which makes the teleport line number 1. The command is known
    // this time, but its land doesn't exist, and that too is refused with exit code 2.
    std::ofstream(script) << "teleport start land_99\n";
    bad = RunSkyhop("--headless --save-dir '" + saveDir.string() + "' --script '" + script.string() + "'",
                    scratch);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(":1: teleport: no land \"land_99\""), std::string::npos) << bad.err;
}

// The shipped scripts on a fresh save: the first land's checkpoint unlocks it through its popup;
// the gate at the end of world 1 leads onto the first land of world 2, which is then saved.
TEST_F(SkyhopAppTest, TheShippedScriptsPlayTheCheckpointAndTheGateIntoTheSecondWorld) {
    const std::string content = std::string(SKYHOP_SOURCE_DIR) + "/content/Scripts/";
    RunResult checkpoint = RunSkyhop("--headless --seed 3 --save-dir '" + saveDir.string() + "' --script '" +
                                         content + "checkpoint_land1.txt'",
                                     scratch);
    ASSERT_EQ(checkpoint.exitCode, 0) << checkpoint.out << checkpoint.err;
    EXPECT_NE(checkpoint.out.find("unlock_land"), std::string::npos);
    // Prefs() returns a modifiable temporary, so a missing key reads as null and fails the
    // comparison.
    EXPECT_EQ(Prefs()["FEATURE_UNLOCKED_land_1"]["int"], 1);

    // Removes the first script's save, so that the gate script starts fresh and its standing land
    // can't be left over from the checkpoint run.
    fs::remove_all(saveDir);
    RunResult gate = RunSkyhop(
        "--headless --seed 3 --save-dir '" + saveDir.string() + "' --script '" + content + "gate_world2.txt'",
        scratch);
    ASSERT_EQ(gate.exitCode, 0) << gate.out << gate.err;
    EXPECT_NE(gate.out.find("[script] after the gate: "), std::string::npos);
    // The log shows where the character stands during the run; the check after it shows that the
    // same land reached the save.
    EXPECT_NE(gate.out.find("world=world_2 standing=land_5"), std::string::npos) << gate.out;
    EXPECT_EQ(Prefs()["standing_land_id"]["string"], "land_5");
}

// The autopilot on a fresh save walks through each land's checkpoint and closes its popup with a
// tap, as a person would: the first two lands are reached and saved as such, and the climb goes on
// past them.
TEST_F(SkyhopAppTest, TheAutopilotReachesTheCheckpointsAndClosesTheirPopups) {
    RunResult run = RunSkyhop(
        "--headless --autopilot --seconds 300 --seed 3 --save-dir '" + saveDir.string() + "'", scratch);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Autopilot taps CheckpointGUI/Panel/Next Button"), std::string::npos);
    EXPECT_NE(run.out.find("unlock_land"), std::string::npos);
    const auto prefs = Prefs();
    EXPECT_EQ(prefs["FEATURE_UNLOCKED_land_1"]["int"], 1);
    EXPECT_EQ(prefs["FEATURE_UNLOCKED_land_2"]["int"], 1);
    const std::string standing = prefs["standing_land_id"]["string"];
    // An empty string also differs from "land_1", so emptiness needs its own check.
    EXPECT_TRUE(standing != "land_1" && !standing.empty()) << "ended on " << standing;
}

}  // namespace
