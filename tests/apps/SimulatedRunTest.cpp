// Simulated runs of the game executable: the remote configuration served late by a loopback
// server is applied on every run, the state hash repeats for the same script and seed and moves
// with the seed, and a recorded run replays to the same hash (and refuses other content).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/FileText.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

using testsupport::ReadFile;

// The hash of the run's "State hash: ..." line, empty without one.
std::string HashOf(const RunResult& r) {
    std::smatch m;
    static const std::regex line("State hash: ([0-9a-f]{16})\n");
    return std::regex_search(r.out, m, line) ? m[1].str() : std::string();
}

class SimulatedRunTest : public ::testing::Test {
protected:
    // Runs the game with `args` (quoted for the shell) and `env` ("NAME=value ..." or empty).
    RunResult Run(const std::string& args, const std::string& env = "") {
        const fs::path out = fs::path(scratch.path) / "stdout.txt";
        const fs::path err = fs::path(scratch.path) / "stderr.txt";
        const std::string command = (env.empty() ? "" : "env " + env + " ") + "'" + SKYHOP_EXECUTABLE + "' " +
                                    args + " --color=never >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        RunResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        return r;
    }
    std::string Save(const std::string& name) { return (fs::path(scratch.path) / name).string(); }
    std::string WriteScript() {
        const std::string path = Save("climb.txt");
        std::ofstream(path) << "wait-until ready\nwait 1\nkey down w\nwait 1.2\nkey down space\nwait 0.2\n"
                               "key up space\nwait 0.8\nkey up w\nkey down a\nwait 0.5\nkey up a\nwait 2\n";
        return path;
    }

    testsupport::TempFolder scratch{"skyhop-simrun"};
};

TEST_F(SimulatedRunTest, ARemoteConfigurationServedAfter200MsIsAppliedOnEveryRun) {
    testsupport::ScriptedServer server;
    // The last answer comes later than a whole 20-second run takes on any machine.
    const double delays[] = {0.2, 0.2, 0.2, 2.0};
    for (int run = 0; run < 4; ++run) {
        server.SetFallback({200, R"({"level_to_rate": 7, "use_rate": false})", delays[run]});
        const std::string save = Save("save" + std::to_string(run));
        RunResult r = Run("--headless --seconds 20 --save-dir '" + save + "'",
                          "SKYHOP_REMOTE_CONFIG_URL=" + server.Url("/config.json"));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        auto prefs = nlohmann::json::parse(ReadFile(fs::path(save) / "prefs.json"), nullptr, false);
        ASSERT_TRUE(prefs.is_object()) << "run " << run;
        EXPECT_EQ(prefs["level_to_rate_remote_int"], nlohmann::json({{"int", 7}})) << "run " << run;
        EXPECT_EQ(prefs["use_rate_remote_bool"], nlohmann::json({{"int", 0}})) << "run " << run;
    }
}

TEST_F(SimulatedRunTest, TheSameScriptAndSeedGiveTheSameHashAndAnotherSeedAnother) {
    const std::string script = WriteScript();
    auto run = [&](const std::string& save, int seed) {
        return Run("--headless --seed " + std::to_string(seed) + " --script '" + script + "' --save-dir '" +
                   Save(save) + "'");
    };
    RunResult a = run("a", 11), b = run("b", 11), c = run("c", 12);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    ASSERT_EQ(c.exitCode, 0) << c.err;
    ASSERT_NE(HashOf(a), "") << a.out;
    EXPECT_EQ(HashOf(a), HashOf(b));
    EXPECT_NE(HashOf(a), HashOf(c)) << "the seed changes the bots, hence the ranking";
    // The hash covers the store: the same run on top of the first one's save ends elsewhere.
    RunResult again = run("a", 11);
    EXPECT_NE(HashOf(again), HashOf(a));
}

TEST_F(SimulatedRunTest, ARecordedRunReplaysToTheSameHashAndOnlyWithItsOwnContent) {
    testsupport::ScriptedServer server;
    server.SetFallback({200, R"({"level_to_rate": 5})", 0.05});
    const std::string env = "SKYHOP_REMOTE_CONFIG_URL=" + server.Url("/config.json");
    const std::string record = Save("session.txt");
    RunResult recorded = Run("--headless --seed 21 --script '" + WriteScript() + "' --record '" + record +
                                 "' --save-dir '" + Save("recorded") + "'",
                             env);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    ASSERT_NE(HashOf(recorded), "");
    const std::string text = ReadFile(record);
    EXPECT_NE(text.find("\nseed 21\n"), std::string::npos);
    EXPECT_NE(text.find("\nkey down w\n"), std::string::npos);
    EXPECT_NE(text.find("answer-body 1 ={\"level_to_rate\":%205}"), std::string::npos) << text.substr(0, 600);

    // Played back without the server: the answers come from the recording.
    const std::size_t served = server.RequestCount();
    RunResult replayed = Run("--replay '" + record + "' --save-dir '" + Save("replayed") + "'");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(HashOf(replayed), HashOf(recorded));
    EXPECT_EQ(server.RequestCount(), served);
    auto prefs = nlohmann::json::parse(ReadFile(fs::path(Save("replayed")) / "prefs.json"), nullptr, false);
    EXPECT_EQ(prefs["level_to_rate_remote_int"], nlohmann::json({{"int", 5}}));

    // Into a folder that holds a save, it refuses to start.
    RunResult occupied = Run("--replay '" + record + "' --save-dir '" + Save("recorded") + "'");
    EXPECT_EQ(occupied.exitCode, 2);
    EXPECT_NE(occupied.err.find("is not empty"), std::string::npos) << occupied.err;

    // Another content version: says so and stops before the run.
    const fs::path content = fs::path(scratch.path) / "content";
    fs::copy(fs::path(SKYHOP_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
    std::ofstream(content / "Settings" / "Ads.json", std::ios::app) << "\n";
    RunResult other = Run("--replay '" + record + "' --content '" + content.string() + "'");
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_NE(other.err.find("recorded with content version"), std::string::npos) << other.err;
    EXPECT_EQ(HashOf(other), "");
}

// The calendar is part of the recording: a replay counts login days by the recorded date, not by
// the day it is played on.
TEST_F(SimulatedRunTest, AReplaySeesTheDatesItsRecordingSaw) {
    const std::string save = Save("save");
    ASSERT_EQ(Run("--headless --frames 30 --save-dir '" + save + "'").exitCode, 0);  // logged in today
    const std::string record = Save("session.txt");
    ASSERT_EQ(Run("--headless --frames 30 --record '" + record + "' --save-dir '" + save + "'").exitCode, 0);
    auto dayLogin = [&](const std::string& file, const std::string& folder) {
        RunResult r = Run("--replay '" + file + "' --save-dir '" + Save(folder) + "'");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        auto prefs = nlohmann::json::parse(ReadFile(fs::path(Save(folder)) / "prefs.json"), nullptr, false);
        return prefs["day_login"]["int"].get<int>();
    };
    EXPECT_EQ(dayLogin(record, "same"), 1) << "the recorded day is the day of the save's last login";

    // The same recording a day later by its calendar: a new login day.
    std::string text = ReadFile(record);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("\ndate ([0-9]+) (-?[0-9]+)\n")));
    const long long nextDay = std::stoll(m[1].str()) + 864000000000LL;
    const std::string shifted = Save("next_day.txt");
    std::ofstream(shifted) << m.prefix().str() << "\ndate " << nextDay << " " << m[2].str() << "\n"
                           << m.suffix().str();
    EXPECT_EQ(dayLogin(shifted, "next"), 2);
}

TEST_F(SimulatedRunTest, ReplayOptionsAndDamagedRecordingsAreRefused) {
    const std::string file = Save("bad.txt");
    std::ofstream(file) << "wait 1\nkey down w\n";
    RunResult notOne = Run("--replay '" + file + "'");
    EXPECT_EQ(notOne.exitCode, 2);
    EXPECT_NE(notOne.err.find("not a recorded session"), std::string::npos) << notOne.err;

    std::ofstream(file) << "replay 1\nseed 3\ncontent 0123456789abcdef\nanswer-body 4 =x\n";
    RunResult orphan = Run("--replay '" + file + "'");
    EXPECT_EQ(orphan.exitCode, 2);
    EXPECT_NE(orphan.err.find(":4: answer-body of an answer not given before it"), std::string::npos)
        << orphan.err;

    RunResult mixed = Run("--replay '" + file + "' --seed 4");
    EXPECT_EQ(mixed.exitCode, 2);
    EXPECT_NE(mixed.err.find("usage: skyhop"), std::string::npos);
}

}  // namespace
