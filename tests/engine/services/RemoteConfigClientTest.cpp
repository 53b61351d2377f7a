// The default remote-configuration client: defaults, fetch and activate over a loopback server and
// from the shipped file, value conversions, and fetches that fail without touching any value.
#include "engine/services/RemoteConfigClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/net/WebRequest.h"
#include "tests/engine/services/ServiceTestSupport.h"

using namespace engine;
using skyhop_test::Answer;
using skyhop_test::PumpUntil;

namespace {

// No Loop is made here, so main-thread work runs only when a test drains the queue, directly or
// through Await. One test makes its own Loop to control the clock.
class RemoteConfigClientTest : public ::testing::Test {
protected:
    void SetUp() override { MainThread::MarkCurrent(); }
    void TearDown() override {
        // Same order as in the analytics tests: requests end first, then the callbacks they have
        // posted are run off before the next test starts.
        WebRequest::Shutdown();
        MainThread::Drain();
    }

    // The 5 s limit leaves a loopback request ample time; a case that wants a timeout passes a
    // shorter one.
    std::unique_ptr<RemoteConfigClient> MakeClient(double timeout = 5) {
        RemoteConfigSettings s;
        s.Url = server.Url("/config");
        s.FetchTimeoutSeconds = timeout;
        return std::make_unique<RemoteConfigClient>(s);
    }

    // Pumps the main thread until the task completes and returns false if that does not happen in
    // time. A task that failed is completed too, so success has to be checked separately.
    template <class T>
    static bool Await(const std::shared_ptr<ServiceTask<T>>& task) {
        return PumpUntil([&] { return task->IsCompleted(); });
    }

    skyhop_test::ScriptedServer server;
};

TEST_F(RemoteConfigClientTest, DefaultsAnswerUntilFetchedValuesAreActivated) {
    auto client = MakeClient();
    // Each default has another type, yet all can be read back as text: 15 gives "15" and 0.5f
    // gives "0.5".
    ASSERT_TRUE(Await(client->SetDefaultsAsync({{"level_to_rate", std::int64_t{0}},
                                                {"time_delay_show_fly_vehicle", 15},
                                                {"ratio", 0.5f},
                                                {"use_rate", false},
                                                {"notifycation_settings", "none"}})));
    EXPECT_EQ(client->GetValue("time_delay_show_fly_vehicle").StringValue(), "15");
    EXPECT_EQ(client->GetValue("ratio").StringValue(), "0.5");
    EXPECT_EQ(client->GetValue("use_rate").BooleanValue(), false);
    EXPECT_EQ(client->GetValue("use_rate").Source(), ValueSource::DefaultValue);

    server.Push(
        {200, R"({"level_to_rate": 7, "use_rate": "true", "test_android": {"TimeBetweenShowFull": 30}})"});
    // A lifetime of 0 accepts no cached result, so the request goes out.
    auto fetch = client->FetchAsync(0);
    ASSERT_TRUE(Await(fetch));
    EXPECT_FALSE(fetch->IsFaulted());
    EXPECT_EQ(client->Info().LastFetchStatus, LastFetchStatus::Success);
    EXPECT_GT(client->Info().FetchTimeMs, 0);
    // Fetched, not yet active.
    EXPECT_EQ(client->GetValue("level_to_rate").StringValue(), "0");

    auto activate = client->ActivateAsync();
    ASSERT_TRUE(Await(activate));
    // True means that fetched values took effect. The second activation further down has nothing
    // left to apply and gives false.
    EXPECT_TRUE(activate->Result());
    ConfigValue level = client->GetValue("level_to_rate");
    EXPECT_EQ(level.Source(), ValueSource::RemoteValue);
    EXPECT_EQ(level.StringValue(), "7");
    EXPECT_EQ(level.LongValue(), 7);
    EXPECT_EQ(level.DoubleValue(), 7.0);
    EXPECT_EQ(level.BooleanValue(), std::nullopt);  // 7 is no boolean
    // The default was the boolean false and the server sent the string "true"; both are read
    // through the same conversion.
    EXPECT_EQ(client->GetValue("use_rate").BooleanValue(), true);
    // An object value comes as its JSON text, ready for the record reader.
    auto ads = nlohmann::json::parse(client->GetValue("test_android").StringValue(), nullptr, false);
    ASSERT_TRUE(ads.is_object());
    EXPECT_EQ(ads["TimeBetweenShowFull"], 30);
    // Keys the server did not send keep their defaults; unknown keys are static and empty.
    EXPECT_EQ(client->GetValue("time_delay_show_fly_vehicle").Source(), ValueSource::DefaultValue);
    EXPECT_EQ(client->GetValue("missing").Source(), ValueSource::StaticValue);
    EXPECT_EQ(client->GetValue("missing").StringValue(), "");

    auto all = client->AllValues();
    // Five defaults plus the one key that only the server sent. The two keys present on both sides
    // count once.
    EXPECT_EQ(all.size(), 6u);
    EXPECT_EQ(all["notifycation_settings"].StringValue(), "none");

    // Nothing new to activate.
    auto again = client->ActivateAsync();
    ASSERT_TRUE(Await(again));
    EXPECT_FALSE(again->Result());
}

TEST(ConfigValueTest, ConversionsTakeOnlyWhatTheTextSays) {
    struct Case {
        const char* text;
        std::optional<bool> b;
        std::optional<std::int64_t> l;
        std::optional<double> d;
    };
    // The columns are text, boolean, whole number and decimal. An empty optional means the text
    // has no such reading: "1" is valid as all three, "7.0" is a decimal but no whole number, and
    // twenty nines overflow 64 bits yet still read as 1e20.
    const Case cases[] = {
        {"true", true, std::nullopt, std::nullopt},
        {"TRUE", true, std::nullopt, std::nullopt},
        {" yes ", true, std::nullopt, std::nullopt},
        {"On", true, std::nullopt, std::nullopt},
        {"1", true, 1, 1.0},
        {"false", false, std::nullopt, std::nullopt},
        {"No", false, std::nullopt, std::nullopt},
        {"off", false, std::nullopt, std::nullopt},
        {"0", false, 0, 0.0},
        {"7", std::nullopt, 7, 7.0},
        {"-12", std::nullopt, -12, -12.0},
        {"+5", std::nullopt, 5, 5.0},
        {"0.25", std::nullopt, std::nullopt, 0.25},
        {"-1e3", std::nullopt, std::nullopt, -1000.0},
        {"7.0", std::nullopt, std::nullopt, 7.0},
        {"12abc", std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"+-5", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt, 1e20},
        {"truee", std::nullopt, std::nullopt, std::nullopt},
        {"{\"a\":1}", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text: '") + c.text + "'");
        ConfigValue v(c.text, ValueSource::RemoteValue);
        // The text comes back unchanged, so " yes " keeps the spaces that the boolean reading
        // ignores.
        EXPECT_EQ(v.StringValue(), c.text);
        EXPECT_EQ(v.BooleanValue(), c.b);
        EXPECT_EQ(v.LongValue(), c.l);
        // Comparing the optionals covers both questions at once: whether there is a value and
        // which one it is.
        EXPECT_EQ(v.DoubleValue(), c.d);
    }
}

// Each case first puts a known value of 9 in force and then fails a fetch, so any trace of the bad
// answer would show as a change from 9.
TEST_F(RemoteConfigClientTest, AFailedFetchChangesNothingAndSaysWhyInOneLine) {
    struct Case {
        const char* name;
        Answer answer;
        double timeout;
        // A piece of text the error has to contain, so the message names the cause and not just
        // the failure.
        const char* why;
        FetchFailureReason reason;
    };
    // A value nested this deep would overflow the stack of the value dump behind every value.
    const std::string deep = "{\"k\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The third number of an answer is its delay in seconds: the timeout case answers after 2 s
    // against a limit of 0.3 s. That case and the 500 carry a readable body with the value 1,
    // which must not be taken over.
    const Case cases[] = {
        {"nested 100,000 deep",
         {200, deep, 0},
         5,
         "nested deeper than 256 levels",
         FetchFailureReason::Invalid},
        {"garbage", {200, "not json {", 0}, 5, "not valid JSON", FetchFailureReason::Invalid},
        {"empty body", {200, "", 0}, 5, "empty response", FetchFailureReason::Invalid},
        {"array", {200, "[1,2]", 0}, 5, "an array", FetchFailureReason::Invalid},
        {"string", {200, "\"x\"", 0}, 5, "a string", FetchFailureReason::Invalid},
        {"server error", {500, "{\"level_to_rate\": 1}", 0}, 5, "500", FetchFailureReason::Error},
        {"throttled", {429, "", 0}, 5, "429", FetchFailureReason::Throttled},
        {"timeout", {200, "{\"level_to_rate\": 1}", 2}, 0.3, "Request timeout", FetchFailureReason::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case, so no cached values or failure status carry over from the
        // case before.
        auto client = MakeClient(c.timeout);
        ASSERT_TRUE(Await(client->SetDefaultsAsync({{"level_to_rate", std::int64_t{0}}})));
        server.Push({200, R"({"level_to_rate": 9})"});
        ASSERT_TRUE(Await(client->FetchAsync(0)));
        ASSERT_TRUE(Await(client->ActivateAsync()));
        ASSERT_EQ(client->GetValue("level_to_rate").StringValue(), "9");

        server.Push(c.answer);
        // Starts after the successful fetch, so the single line expected below can only come from
        // the failing one.
        LogCapture log;
        auto fetch = client->FetchAsync(0);
        ASSERT_TRUE(PumpUntil([&] { return fetch->IsCompleted(); }));
        EXPECT_TRUE(fetch->IsFaulted());
        EXPECT_NE(fetch->Error().find(c.why), std::string::npos) << fetch->Error();
        EXPECT_EQ(client->Info().LastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(client->Info().LastFetchFailureReason, c.reason);
        EXPECT_EQ(log.Count("Fetch failed", LogType::Warning), 1);
        EXPECT_EQ(log.Lines().size(), 1u);

        auto activate = client->ActivateAsync();
        ASSERT_TRUE(Await(activate));
        // The failed fetch left nothing waiting to be activated.
        EXPECT_FALSE(activate->Result());
        EXPECT_EQ(client->GetValue("level_to_rate").StringValue(), "9");
        EXPECT_EQ(client->GetValue("level_to_rate").Source(), ValueSource::RemoteValue);
    }
}

TEST_F(RemoteConfigClientTest, TheShippedDocumentServesEveryKeyTheGameReads) {
    RemoteConfigSettings s = RemoteConfigSettings::Load(std::string(SKYHOP_SOURCE_DIR) + "/content/Settings");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix:
    // the shipped settings read a file and need no server.
    ASSERT_EQ(s.Url.rfind("file://", 0), 0u) << s.Url;
    RemoteConfigClient client(s);
    ASSERT_TRUE(Await(client.FetchAsync(0)));
    ASSERT_TRUE(Await(client.ActivateAsync()));
    EXPECT_TRUE(client.GetValue("use_rate").BooleanValue().has_value());
    EXPECT_EQ(client.GetValue("notifycation_settings").Source(), ValueSource::RemoteValue);
    // A default or missing key would have another source, and a value that is no whole number
    // would have no LongValue, so both slips in the shipped document are caught.
    for (const char* key :
         {"level_to_rate", "time_delay_show_fly_vehicle", "time_delay_show_fly_vehicle_increase"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(client.GetValue(key).Source(), ValueSource::RemoteValue);
        EXPECT_TRUE(client.GetValue(key).LongValue().has_value());
    }
    EXPECT_EQ(client.GetValue("time_delay_show_fly_vehicle").LongValue(), 15);
    EXPECT_EQ(client.GetValue("time_delay_show_fly_vehicle_increase").LongValue(), 30);
    auto ads = nlohmann::json::parse(client.GetValue("test_android").StringValue(), nullptr, false);
    ASSERT_TRUE(ads.is_object());
    EXPECT_EQ(ads["TimeBetweenShowFull"], 20);
}

TEST_F(RemoteConfigClientTest, CacheLifetimeSparesTheServerAndConcurrentFetchesShareOneRequest) {
    auto client = MakeClient();
    auto first = client->FetchAsync(0);
    // Asked for while the first fetch is still running, so the caller gets the very same task and
    // no second request is made.
    auto joined = client->FetchAsync(0);
    EXPECT_EQ(first, joined);
    ASSERT_TRUE(Await(first));
    EXPECT_EQ(server.RequestCount(), 1u);

    // The last success is far younger than an hour, so the task completes without asking the
    // server.
    ASSERT_TRUE(Await(client->FetchAsync(3600)));
    EXPECT_EQ(server.RequestCount(), 1u);
    ASSERT_TRUE(Await(client->FetchAsync(0)));
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(RemoteConfigClientTest, CacheLifetimeRunsOnTheLoopsClock) {
    Loop loop;  // a manual clock: real time moves only when the test says
    auto client = MakeClient();
    ASSERT_TRUE(Await(client->FetchAsync(0)));
    ASSERT_EQ(server.RequestCount(), 1u);
    // The test waits in real time for answers, but the loop's clock stands still meanwhile, so the
    // cache's age is exactly what is added here: 59.5 s now and 60 s after the next step.
    loop.AdvanceRealTime(59.5f);
    ASSERT_TRUE(Await(client->FetchAsync(60)));
    EXPECT_EQ(server.RequestCount(), 1u) << "half a second short of the lifetime: still fresh";
    loop.AdvanceRealTime(0.5f);
    ASSERT_TRUE(Await(client->FetchAsync(60)));
    EXPECT_EQ(server.RequestCount(), 2u) << "at the lifetime the cache is stale";
    // 30 s since the second fetch but 90 s since the first; only counting from the second keeps
    // the cache fresh at a lifetime of 60 s.
    loop.AdvanceRealTime(30);
    ASSERT_TRUE(Await(client->FetchAsync(60)));
    EXPECT_EQ(server.RequestCount(), 2u) << "the lifetime counts from the latest success";
    ASSERT_TRUE(Await(client->FetchAsync(20)));
    EXPECT_EQ(server.RequestCount(), 3u) << "a shorter lifetime asked for later applies";
}

TEST_F(RemoteConfigClientTest, EnvironmentOverridesTheAddressAndTheKeyIsSentButNeverLogged) {
    const std::string key = "rc-secret-key-0123456789";
    setenv("SKYHOP_REMOTE_CONFIG_URL", server.Url("/from-env?token=abc").c_str(), 1);
    setenv("SKYHOP_REMOTE_CONFIG_API_KEY", key.c_str(), 1);
    // Covers loading the settings as well as the fetch, since the overrides may be logged in
    // either place.
    LogCapture log;
    RemoteConfigSettings s = RemoteConfigSettings::Load(std::string(SKYHOP_SOURCE_DIR) + "/content/Settings");
    unsetenv("SKYHOP_REMOTE_CONFIG_URL");
    unsetenv("SKYHOP_REMOTE_CONFIG_API_KEY");
    EXPECT_EQ(s.ApiKey, key);
    RemoteConfigClient client(s);
    // A failing fetch writes a warning, the line in which the address or key could most easily
    // slip out.
    server.Push({500, ""});
    ASSERT_TRUE(Await(client.FetchAsync(0)));

    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    // The server reports the path without the query, so the query part of the address is not
    // compared here.
    EXPECT_EQ(reqs[0].path, "/from-env");
    auto h = reqs[0].headers.find("X-Api-Key");
    ASSERT_NE(h, reqs[0].headers.end());
    EXPECT_EQ(h->second, key);
    for (auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("token=abc"), std::string::npos) << line.text;
    }
    // The log still says that a key is set, with a placeholder in its place, so its absence above
    // is not mere silence.
    EXPECT_TRUE(log.Contains("<set"));
}

TEST_F(RemoteConfigClientTest, StepsCompleteOnTheMainThreadAndNeverInsideTheCall) {
    auto client = MakeClient();
    // A status other than the usual one, so the continuation has to receive what was set and not
    // some default.
    client->SetDependencyStatus(DependencyStatus::UnavailableOther);
    auto check = client->CheckAndFixDependenciesAsync();
    int continued = 0;
    check->ContinueWithOnMainThread([&](const ServiceTask<DependencyStatus>& t) {
        EXPECT_TRUE(MainThread::IsMainThread());
        EXPECT_EQ(t.Result(), DependencyStatus::UnavailableOther);
        ++continued;
    });
    // The answer is known at once, yet the task stays open until the queue is drained, so callers
    // meet the same order as with a slow step.
    EXPECT_FALSE(check->IsCompleted());
    EXPECT_EQ(continued, 0);
    MainThread::Drain();
    EXPECT_EQ(continued, 1);
    // A continuation added after completion waits for the next drain.
    check->ContinueWithOnMainThread([&](const ServiceTask<DependencyStatus>&) { ++continued; });
    EXPECT_EQ(continued, 1);
    MainThread::Drain();
    EXPECT_EQ(continued, 2);
}

}  // namespace
