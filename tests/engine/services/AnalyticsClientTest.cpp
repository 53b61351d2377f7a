// The analytics client and its upload queue: durable local log, batched uploads in order, retry
// with backoff that loses nothing, the size bound, and inputs that must not break anything.
#include "engine/services/AnalyticsClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/net/WebRequest.h"
#include "tests/engine/services/ServiceTestSupport.h"

using namespace engine;
using nlohmann::json;
using skyhop_test::Answer;
using skyhop_test::PumpUntil;

namespace {

// json::parse throws on text that is not JSON, so a damaged record fails the test here instead of
// being passed over.
std::vector<json> Parsed(const std::vector<std::string>& lines) {
    std::vector<json> out;
    for (auto& l : lines) out.push_back(json::parse(l));
    return out;
}

// A file that cannot be opened gives an empty list, the same as an empty file. A last line without
// a line break is still returned.
std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

// Tests drive the client by hand: there is no Loop, its clock moves only through Frame, and
// clients made in one test share a folder so that a second one continues the first one's log.
class AnalyticsClientTest : public ::testing::Test {
protected:
    void SetUp() override { MainThread::MarkCurrent(); }
    void TearDown() override {
        // Requests are stopped before the queue is drained, so that callbacks they have already
        // posted run here and not in the next test.
        WebRequest::Shutdown();
        MainThread::Drain();
    }

    // Without the address the upload settings stay in place but nothing is sent, which suits the
    // tests that look only at the local log.
    AnalyticsSettings Settings(bool upload) {
        AnalyticsSettings s;
        if (upload) s.Upload.UploadUrl = server.Url("/batch");
        s.Upload.BatchSize = 2;
        s.Upload.UploadIntervalSeconds = 10;
        // A base of 1 s and a cap of 4 s give the delays 1, 2, 4, 4 and so on.
        s.Upload.RetryBaseSeconds = 1;
        s.Upload.RetryMaxSeconds = 4;
        s.Upload.UploadTimeoutSeconds = 5;
        return s;
    }
    std::string Folder() const { return save.path + "/analytics"; }

    // One simulated frame: the client's clock moves, then whatever the network answered lands.
    static void Frame(AnalyticsClient& c, double dt) {
        c.Tick(dt);
        // Waits in real time for the answer while the client's clock stands still, so a slow
        // machine does not shift the retry and interval times. An upload begun by the tick is over
        // when Frame returns, and the next one needs another Frame.
        if (c.uploadQueue().uploading()) PumpUntil([&] { return !c.uploadQueue().uploading(); });
    }

    skyhop_test::TempFolder save;
    // Pushed answers are used in order, one for each request. With none left the server accepts,
    // which the batch tests rely on.
    skyhop_test::ScriptedServer server;
};

TEST_F(AnalyticsClientTest, EventsSurviveAReopenWithTheirParameters) {
    {
        AnalyticsClient c(Settings(false), Folder());
        c.LogEvent("enter_land", {{"land_id", "land_3"}, {"count", 4}, {"value", 0.25}});
        c.SetUserProperty(IAnalyticsClient::UserPropertySignUpMethod, "Google");
        c.LogEvent(IAnalyticsClient::EventLogin);
    }
    AnalyticsClient reopened(Settings(false), Folder());
    auto records = Parsed(reopened.uploadQueue().Records());
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["type"], "event");
    EXPECT_EQ(records[0]["name"], "enter_land");
    EXPECT_EQ(records[0]["params"]["land_id"], "land_3");
    EXPECT_EQ(records[0]["params"]["count"], 4);
    EXPECT_EQ(records[0]["params"]["value"], 0.25);
    EXPECT_EQ(records[1]["type"], "user_property");
    EXPECT_EQ(records[1]["name"], "sign_up_method");
    EXPECT_EQ(records[1]["value"], "Google");
    EXPECT_EQ(records[2]["name"], "login");
    // Sequence numbers go on where the last run stopped.
    reopened.LogEvent("next");
    auto after = Parsed(reopened.uploadQueue().Records());
    // Three records took the numbers 1 to 3, the user property included, so the next one is 4.
    EXPECT_EQ(after.back()["seq"], 4);
}

TEST_F(AnalyticsClientTest, ADamagedLineIsSkippedWithOneWarningAndTheRestKept) {
    {
        AnalyticsClient c(Settings(false), Folder());
        c.LogEvent("a");
        c.LogEvent("b");
    }
    {
        std::ofstream out(Folder() + "/events.jsonl", std::ios::app);
        // A line past the nesting limit (one of the lines the upload batches dump), then a torn
        // last write.
        out << "{\"seq\":3,\"deep\":" << std::string(100000, '[') << std::string(100000, ']') << "}\n";
        // No closing quote, brace or line break, as when a process dies in the middle of a write.
        out << "{\"seq\":4,\"name\":\"cut off by a cra";
    }
    // The warning comes while the constructor reads the log, so the capture has to exist before
    // the client does.
    LogCapture log;
    AnalyticsClient c(Settings(false), Folder());
    EXPECT_EQ(log.Count("Skipped 2 damaged line(s)", LogType::Warning), 1);
    auto records = Parsed(c.uploadQueue().Records());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["name"], "b");
    EXPECT_EQ(FileLines(Folder() + "/events.jsonl").size(), 2u);  // rewritten clean
}

TEST_F(AnalyticsClientTest, UploadsGoOutInBatchesInOrderAndLeaveTheLog) {
    AnalyticsClient c(Settings(true), Folder());
    // Logged before the first frame, so all five are waiting when uploads begin.
    for (int i = 1; i <= 5; ++i) c.LogEvent("e" + std::to_string(i));
    for (int frame = 0; frame < 3; ++frame) Frame(c, 0.1);  // a backlog drains batch after batch
    // Five events in batches of two make three requests of 2, 2 and 1. The odd one goes with the
    // backlog and does not wait for the interval.
    EXPECT_EQ(server.RequestCount(), 3u);
    EXPECT_EQ(c.uploadQueue().size(), 0u);
    EXPECT_TRUE(FileLines(Folder() + "/events.jsonl").empty());

    c.LogEvent("e6");  // a lone event waits for the interval
    // 9 s is short of the 10 s interval; the further second below reaches it.
    Frame(c, 9);
    EXPECT_EQ(server.RequestCount(), 3u);
    Frame(c, 1);
    ASSERT_EQ(server.RequestCount(), 4u);

    std::vector<std::vector<std::string>> batches;
    for (auto& r : server.Requests()) {
        EXPECT_EQ(r.method, "POST");
        auto body = json::parse(r.body);
        EXPECT_EQ(body["source"], "Analytics");
        EXPECT_EQ(body["instance_id"].get<std::string>().size(), 32u);
        batches.emplace_back();
        for (auto& e : body["events"]) batches.back().push_back(e["name"]);
    }
    EXPECT_EQ(batches, (std::vector<std::vector<std::string>>{{"e1", "e2"}, {"e3", "e4"}, {"e5"}, {"e6"}}));
}

// Failures are spread over two client lives, to show that the records survive on disk while the
// retry state starts afresh.
TEST_F(AnalyticsClientTest, AFailedUploadKeepsEverythingAndRetriesWithDoublingDelays) {
    // Four refusals: two for the first client and two for the second. The fifth request has no
    // scripted answer and is accepted.
    server.Push({500, "", 0});
    server.Push({500, "", 0});
    server.Push({503, "", 0});
    server.Push({500, "", 0});
    LogCapture log;
    std::vector<double> delays;
    {
        AnalyticsClient c(Settings(true), Folder());
        c.LogEvent("kept1");
        c.LogEvent("kept2");
        // Two events fill a batch, so the upload goes at once and does not wait for the interval.
        Frame(c, 0.01);  // first attempt fails
        for (int failure = 1; failure <= 2; ++failure) {
            ASSERT_EQ(c.uploadQueue().consecutiveFailures(), failure);
            delays.push_back(c.uploadQueue().retryInSeconds());
            EXPECT_EQ(c.uploadQueue().size(), 2u);
            if (failure == 2) break;  // quit while a retry is pending: the next run still has both
            // Just before the delay runs out nothing is sent; at its end the retry goes.
            const std::size_t before = server.RequestCount();
            // For the first delay of 1 s this moves the clock to 0.95 s, and the next frame adds
            // the missing 0.05 s.
            Frame(c, delays.back() - 0.05);
            EXPECT_EQ(server.RequestCount(), before);
            Frame(c, 0.05);
            EXPECT_EQ(server.RequestCount(), before + 1);
        }
    }
    EXPECT_EQ(delays, (std::vector<double>{1, 2}));
    EXPECT_EQ(log.Count("failed: server answered", LogType::Warning), 2);

    AnalyticsClient c(Settings(true), Folder());
    ASSERT_EQ(c.uploadQueue().size(), 2u);
    Frame(c, 0.01);  // the third answer (503) fails again
    // Back to the base delay although the last run had reached 2 s: the failure count is not
    // carried over to a new client.
    EXPECT_EQ(c.uploadQueue().retryInSeconds(), 1);
    Frame(c, 1);  // and the fourth
    EXPECT_EQ(c.uploadQueue().retryInSeconds(), 2);
    Frame(c, 2);  // accepted
    EXPECT_EQ(c.uploadQueue().size(), 0u);
    EXPECT_EQ(c.uploadQueue().consecutiveFailures(), 0);
    // The accepted batch holds both events in their first order, after four failed attempts.
    auto last = json::parse(server.Requests().back().body);
    ASSERT_EQ(last["events"].size(), 2u);
    EXPECT_EQ(last["events"][0]["name"], "kept1");
    EXPECT_EQ(last["events"][1]["name"], "kept2");
}

TEST_F(AnalyticsClientTest, TheRetryDelayIsCappedAndAConnectionFailureCountsLikeAnyOther) {
    AnalyticsSettings s = Settings(true);
    // Nothing is expected to listen on this loopback port, so the connection itself fails and no
    // status code comes back.
    s.Upload.UploadUrl = "http://127.0.0.1:1/refused";
    AnalyticsClient c(s, Folder());
    c.LogEvent("x");
    c.LogEvent("y");
    std::vector<double> delays;
    Frame(c, 0.01);
    // Each pass notes the pending delay and then lets exactly that much time go by, which triggers
    // the next failing attempt.
    for (int i = 0; i < 5; ++i) {
        delays.push_back(c.uploadQueue().retryInSeconds());
        Frame(c, delays.back());
    }
    // Doubling gives 1, 2, 4 and then 8, which the 4 s limit cuts back to 4 from there on.
    EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 4, 4}));
    EXPECT_EQ(c.uploadQueue().size(), 2u);
}

TEST_F(AnalyticsClientTest, TheLogIsBoundedAndDropsTheOldestWithAWarning) {
    AnalyticsSettings s = Settings(false);
    s.Upload.MaxRecords = 5;
    LogCapture log;
    {
        AnalyticsClient c(s, Folder());
        for (int i = 1; i <= 12; ++i) c.LogEvent("e" + std::to_string(i));
        EXPECT_EQ(c.uploadQueue().size(), 5u);
        // A quarter of 5 is 1 in whole numbers, so the file may hold 6 lines while the queue holds
        // 5. The slack spares a rewrite of the file for each dropped record.
        EXPECT_LE(FileLines(Folder() + "/events.jsonl").size(), 5u + 1u);  // a quarter of slack, at most
    }
    // Seven records were dropped, but the warning comes once and does not repeat with each of
    // them.
    EXPECT_EQ(log.Count("Log full", LogType::Warning), 1);
    AnalyticsClient reopened(s, Folder());
    auto records = Parsed(reopened.uploadQueue().Records());
    ASSERT_EQ(records.size(), 5u);
    // 12 events less the 5 kept leaves 7 dropped, so the oldest survivor is e8.
    EXPECT_EQ(records.front()["name"], "e8");
    EXPECT_EQ(records.back()["name"], "e12");
}

TEST_F(AnalyticsClientTest, CollectionSwitchAndSessions) {
    AnalyticsClient c(Settings(false), Folder());
    // The clock counts milliseconds while the session timeout is given in seconds.
    std::int64_t now = 1'000'000;
    c.SetClock([&] { return now; });
    c.SetSessionTimeoutDuration(60);
    c.LogEvent("first");
    // 59 s is within the 60 s timeout, so the session goes on. The 61 s step further down is past
    // it and starts a new one.
    now += 59'000;
    c.LogEvent("same session");
    now += 61'000;
    c.LogEvent("new session");
    c.SetAnalyticsCollectionEnabled(false);
    c.LogEvent("dropped");
    c.SetUserProperty("p", "dropped");
    EXPECT_FALSE(c.IsAnalyticsCollectionEnabled());
    c.SetSessionTimeoutDuration(-1);  // refused, kept
    EXPECT_EQ(c.sessionTimeout(), 60);

    auto records = Parsed(c.uploadQueue().Records());
    // The event and the user property logged while collection was off are both missing.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["session"], records[1]["session"]);
    EXPECT_NE(records[1]["session"], records[2]["session"]);
}

TEST_F(AnalyticsClientTest, AnyTextOrNumberIsStoredWithoutBreakingTheLog) {
    {
        AnalyticsClient c(Settings(false), Folder());
        c.LogEvent("");
        // Bytes that are not valid UTF-8, in the name, a key and a value. The JSON library throws
        // on such text by default when it writes it out, so the client has to deal with it first.
        c.LogEvent(std::string("bad\xff\xfeutf8"), {{std::string("\xc3"), std::string("\x80x")}});
        // A raw line break would split the record in two, as the log keeps one record per line.
        // NaN and infinity have no JSON form; NaN is read back as null below.
        c.LogEvent("line\nbreak \"quoted\"",
                   {{"nan", std::nan("")}, {"inf", std::numeric_limits<double>::infinity()}});
        c.LogEvent(std::string(10000, 'n'));
    }
    AnalyticsClient reopened(Settings(false), Folder());
    auto lines = FileLines(Folder() + "/events.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    // With exceptions turned off, the parser marks bad text as discarded, so each bad line is
    // reported with its text.
    for (auto& l : lines) EXPECT_FALSE(json::parse(l, nullptr, false).is_discarded()) << l;
    EXPECT_EQ(reopened.uploadQueue().size(), 4u);
    EXPECT_TRUE(Parsed(reopened.uploadQueue().Records())[2]["params"]["nan"].is_null());
}

TEST_F(AnalyticsClientTest, SettingsComeFromTheFileAndTheEnvironment) {
    setenv("SKYHOP_ANALYTICS_UPLOAD_URL", "https://collector.example/batch", 1);
    setenv("SKYHOP_ANALYTICS_BATCH_SIZE", "not a number", 1);
    // In place before Load, which is where the warning about the unusable override is written.
    LogCapture log;
    AnalyticsSettings s = AnalyticsSettings::Load(std::string(SKYHOP_SOURCE_DIR) + "/content/Settings");
    unsetenv("SKYHOP_ANALYTICS_UPLOAD_URL");
    unsetenv("SKYHOP_ANALYTICS_BATCH_SIZE");
    EXPECT_EQ(s.Upload.UploadUrl, "https://collector.example/batch");
    EXPECT_EQ(s.Upload.BatchSize, 50);  // the file's value, after one warning about the bad override
    EXPECT_EQ(log.Count("SKYHOP_ANALYTICS_BATCH_SIZE", LogType::Warning), 1);
    EXPECT_TRUE(s.CollectionEnabled);
    EXPECT_EQ(s.SessionTimeoutSeconds, 1800);
}

}  // namespace

TEST_F(AnalyticsClientTest, SeqNumbersNeverRepeatAcrossRunsAndFullUploads) {
    std::vector<std::uint64_t> sent;
    // The server keeps its requests across all the runs, so one pass at the end sees every number
    // that was sent.
    auto collect = [&] {
        for (auto& r : server.Requests()) {
            const json body = json::parse(r.body);
            for (auto& e : body["events"]) sent.push_back(e["seq"].get<std::uint64_t>());
        }
    };
    for (int run = 0; run < 3; ++run) {
        AnalyticsClient c(Settings(true), Folder());
        c.LogEvent("a");
        c.LogEvent("b");
        // Empties the log in each run, so the next client cannot work out the next number from the
        // records left there and has to get it from elsewhere.
        Frame(c, 0.1);
        ASSERT_EQ(c.uploadQueue().size(), 0u) << "everything went out: the log is empty again";
    }
    collect();
    ASSERT_EQ(sent.size(), 6u);
    // Strictly rising over six numbers from three runs, so a repeat fails as well as a step back.
    for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_LT(sent[i - 1], sent[i]) << "run after run";
}

TEST_F(AnalyticsClientTest, ALineWithAnImplausibleSeqKeepsItsRecordUnderANewNumber) {
    {
        AnalyticsClient c(Settings(false), Folder());
        c.LogEvent("a");
    }
    {
        std::ofstream out(Folder() + "/events.jsonl", std::ios::app);
        // The first number is the largest an unsigned 64-bit integer holds, so counting on from it
        // would wrap to 0. The second is 2^53 + 1, the first whole number a double cannot
        // represent. The third line has no number at all.
        out << "{\"seq\":18446744073709551615,\"type\":\"event\",\"name\":\"huge\"}\n"
            << "{\"seq\":9007199254740993,\"type\":\"event\",\"name\":\"past_exact\"}\n"
            << "{\"type\":\"event\",\"name\":\"no_seq\"}\n";
    }
    LogCapture log;
    // Uploads are on, but no frame runs until the records have been checked, so all five are still
    // in the queue.
    AnalyticsClient c(Settings(true), Folder());
    c.LogEvent("after");
    auto records = Parsed(c.uploadQueue().Records());
    ASSERT_EQ(records.size(), 5u) << "nothing is dropped";
    std::vector<std::string> names;
    std::uint64_t last = 0;
    for (auto& r : records) {
        names.push_back(r["name"]);
        const std::uint64_t seq = r["seq"].get<std::uint64_t>();
        EXPECT_GT(seq, last) << "in order, no wrap";
        // 2^53 - 1 is the top of the range in which a double tells each whole number from its
        // neighbours, so a reader that parses numbers as doubles sees them unchanged.
        EXPECT_LE(seq, (std::uint64_t{1} << 53) - 1);
        last = seq;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "huge", "past_exact", "no_seq", "after"}));
    EXPECT_EQ(log.Count("new one", LogType::Warning), 1);
    // Five records in batches of two need three frames; the fourth is spare.
    for (int frame = 0; frame < 4; ++frame) Frame(c, 0.1);
    EXPECT_EQ(c.uploadQueue().size(), 0u) << "uploads take every record";
}

TEST_F(AnalyticsClientTest, ASecondOwnerOfTheFolderLeavesTheLogAlone) {
    // Stays alive through the whole test, which is what keeps the folder in use. It is not ticked,
    // so any request the server sees must come from the second client.
    AnalyticsClient first(Settings(true), Folder());
    first.LogEvent("mine");
    // Writes the event out, so that the copy of the file taken next includes it.
    first.Flush();
    const auto before = FileLines(Folder() + "/events.jsonl");
    LogCapture log;
    {
        AnalyticsClient second(Settings(true), Folder());
        EXPECT_EQ(log.Count("in use by another process", LogType::Error), 1);
        EXPECT_TRUE(second.uploadQueue().readOnly());
        second.LogEvent("theirs");
        second.Flush();
        // Each frame is twice the 10 s upload interval, so a client allowed to upload would have
        // done so.
        for (int frame = 0; frame < 3; ++frame) Frame(second, 20);
    }
    EXPECT_EQ(server.RequestCount(), 0u) << "the second one never uploads";
    EXPECT_EQ(FileLines(Folder() + "/events.jsonl"), before);
    // The first client can still append after the second has gone, so closing the second did not
    // disturb the file.
    first.LogEvent("mine too");
    first.Flush();
    EXPECT_EQ(FileLines(Folder() + "/events.jsonl").size(), 2u);
}
