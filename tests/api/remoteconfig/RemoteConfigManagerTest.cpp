// The remote-configuration manager against a loopback configuration server: saved values bound
// before the fetch, one fetch per run however many binds, typed saved copies, and every kind of
// bad answer leaving the saved values in force.
#include "api/remoteconfig/RemoteConfigManager.h"

#include <gtest/gtest.h>

#include "api/remoteconfig/ApiRemoteData.h"
#include "api/remoteconfig/RemoteValueAttribute.h"
#include "engine/assets/JsonUtility.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/net/WebRequest.h"
#include "engine/services/RemoteConfigClient.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "tests/api/ApiTestSupport.h"

using API::RemoteConfig::RemoteConfigManager;
using API::RemoteConfig::RemoteValue;
using engine::PlayerPrefs;

namespace {

// A component with one remote field of every kind, and a plain field among them.
class Tunables : public engine::Behaviour {
public:
    // These initial values act as the defaults when nothing is saved or fetched, and the tests
    // expect them back whenever a value is refused.
    int LevelToRate = 0;
    int Delay = 15;
    // Has no remote key, so it must neither be bound nor appear among the defaults. It sits
    // between marked fields to show that binding passes over it.
    int plain = 1;
    float Ratio = 0.5f;
    bool Flag = false;
    std::string Text = "none";

    // The calls fix both the remote key of each field and the order in which defaults are
    // registered; the first test compares its log lines in this order.
    void Reflect(engine::Reflector& r) override {
        engine::Behaviour::Reflect(r);
        RemoteValue("level_to_rate").Field(r, "LevelToRate", LevelToRate);
        RemoteValue("time_delay_show_fly_vehicle").Field(r, "Delay", Delay);
        r.Field("plain", plain);
        RemoteValue("ratio").Field(r, "Ratio", Ratio);
        RemoteValue("use_rate").Field(r, "Flag", Flag);
        RemoteValue("notifycation_settings").Field(r, "Text", Text);
    }
};

// Gives each test a simulated world, a loopback server with scripted answers and a counter of
// completed fetches. Handlers and the ad-settings hook are static, so they are cleared both before
// and after a test.
class RemoteConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::MarkCurrent();
        PlayerPrefs::DeleteAll();
        RemoteConfigManager::OnFetchComplete.Clear();
        RemoteConfigManager::AdSettingsDefault = nullptr;
    }
    void TearDown() override {
        loop.Reset();
        engine::WebRequest::Shutdown();
        engine::MainThread::Drain();
        PlayerPrefs::DeleteAll();
        RemoteConfigManager::OnFetchComplete.Clear();
        RemoteConfigManager::AdSettingsDefault = nullptr;
    }

    // A fresh run: a new world and a client fetching from `url`.
    std::shared_ptr<engine::RemoteConfigClient> NewRun(const std::string& url, double timeout = 2) {
        // Everything from the previous run goes first: the world, the open requests and the
        // handlers. Pointers to a manager or target from before this call must not be used
        // afterwards.
        loop.Reset();
        engine::WebRequest::Shutdown();
        RemoteConfigManager::OnFetchComplete.Clear();
        engine::RemoteConfigSettings s;
        s.Url = url;
        s.FetchTimeoutSeconds = timeout;
        auto client = std::make_shared<engine::RemoteConfigClient>(s);
        engine::Services::Install(std::shared_ptr<engine::IRemoteConfigClient>(client));
        completes = 0;
        // The handler captures the fixture, so it has to be removed in TearDown before the fixture
        // is destroyed. Clearing the event above keeps one handler per run, so a completion counts
        // once.
        RemoteConfigManager::OnFetchComplete += [this] { ++completes; };
        return client;
    }

    // Not held back, so it starts its sequence as frames run. A test that needs its targets bound
    // before the fetch calls Bind before the first step.
    RemoteConfigManager* Manager() {
        return engine::GameObject::Create("Remote Config Manager")->AddComponent<RemoteConfigManager>();
    }
    Tunables* Target() { return engine::GameObject::Create("Tunables")->AddComponent<Tunables>(); }

    bool RunUntilApplied(RemoteConfigManager* m) {
        return api_test::StepUntil(loop, [m] { return m->IsFetchedDatas(); });
    }

    engine::Loop loop;
    api_test::ScriptedServer server;
    int completes = 0;
};

const char* Offline = "http://127.0.0.1:1/config";  // nothing listens there

TEST_F(RemoteConfigManagerTest, FirstRunWithoutNetworkKeepsDefaultsSavesThemAndStillCompletes) {
    NewRun(Offline);
    // Supplies one more default as a key and a value. The value is empty here, so its line ends
    // right after the dashes, yet the key must still be saved.
    RemoteConfigManager::AdSettingsDefault = [] {
        return std::make_pair(std::string("test_android"), std::string());
    };
    engine::LogCapture log;
    RemoteConfigManager* manager = Manager();
    Tunables* t = Target();
    manager->Bind(t);
    ASSERT_TRUE(RunUntilApplied(manager));
    // Extra frames after the apply, so that a second completion would have time to show up in the
    // counter.
    loop.Run(10);

    EXPECT_EQ(t->LevelToRate, 0);
    EXPECT_EQ(t->Delay, 15);
    EXPECT_FLOAT_EQ(t->Ratio, 0.5f);
    EXPECT_FALSE(t->Flag);
    EXPECT_EQ(t->Text, "none");
    EXPECT_EQ(completes, 1);

    // Declaration order, then the defaults step with the ad-settings key, then the apply.
    std::vector<std::string> expected = {
        "[RemoteConfigs] Add default - saved value: level_to_rate -- 0",
        "[RemoteConfigs] Add default - saved value: time_delay_show_fly_vehicle -- 15",
        "[RemoteConfigs] Add default - saved value: ratio -- 0.5",
        "[RemoteConfigs] Add default - saved value: use_rate -- False",
        "[RemoteConfigs] Add default - saved value: notifycation_settings -- none",
        "[RemoteConfigs] Init default: level_to_rate -- 0",
        "[RemoteConfigs] Init default: test_android -- ",
        "[RemoteConfigs] ===========> Firebase Fetch Complete <===========",
        "[RemoteConfigs] level_to_rate: 0",
        "[RemoteConfigs] <===============================================>",
    };
    // Collects the wanted lines in the order they were logged, so a missing, repeated or misplaced
    // one makes the vectors differ. Other lines are ignored. The closing colour tag pins the end
    // of the value: "level_to_rate -- 0" does not match a line ending in "-- 05".
    std::vector<std::string> seen;
    for (const std::string& line : log.Texts(engine::LogType::Log))
        for (const std::string& want : expected)
            if (line.find(want + "</color>") != std::string::npos) seen.push_back(want);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(log.Count("[RemoteConfig] Fetch failed", engine::LogType::Warning), 1);
    EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());

    // The values in force are saved as after any fetch, each in the copies its text allows.
    EXPECT_EQ(PlayerPrefs::GetString("time_delay_show_fly_vehicle_remote_string"), "15");
    EXPECT_EQ(PlayerPrefs::GetInt("time_delay_show_fly_vehicle_remote_int"), 15);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("ratio_remote_float"), 0.5f);
    // "0.5" reads as a float but not as an int, so no int copy is written, rather than one cut to
    // 0.
    EXPECT_FALSE(PlayerPrefs::HasKey("ratio_remote_int"));
    // The fallback of -1 tells a saved false, stored as 0, from a key that is not there.
    EXPECT_EQ(PlayerPrefs::GetInt("use_rate_remote_bool", -1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("notifycation_settings_remote_float"));
    EXPECT_TRUE(PlayerPrefs::HasKey("test_android_remote_string"));
}

// Plays two starts of the app on one save folder. The first fetches and saves, the second has no
// network and must show the fetched values straight after Bind.
TEST_F(RemoteConfigManagerTest, AFetchedValueIsSavedTypedAndTheNextRunBindsItBeforeAnyFetch) {
    api_test::TempFolder save;
    ASSERT_TRUE(PlayerPrefs::Open(save.path));
    NewRun(server.Url("/config"));
    // The answer mixes JSON types: 7 and 0.25 are numbers, while "yes" is a text that has to
    // become true. The delay key is left out.
    server.Push(
        {200, R"({"level_to_rate": 7, "use_rate": "yes", "ratio": 0.25, "notifycation_settings": "daily"})"});
    RemoteConfigManager* manager = Manager();
    Tunables* t = Target();
    manager->Bind(t);
    ASSERT_TRUE(RunUntilApplied(manager));
    EXPECT_EQ(t->LevelToRate, 7);
    EXPECT_TRUE(t->Flag);
    EXPECT_FLOAT_EQ(t->Ratio, 0.25f);
    EXPECT_EQ(t->Text, "daily");
    EXPECT_EQ(PlayerPrefs::GetString("level_to_rate_remote_string"), "7");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("level_to_rate_remote_float"), 7.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("level_to_rate_remote_int"), 7);
    EXPECT_FALSE(PlayerPrefs::HasKey("level_to_rate_remote_bool")) << "7 is no boolean";
    // Closing and reopening the same folder makes the second run depend on what was written there.
    PlayerPrefs::Close();

    // The next start of the app, offline this time.
    ASSERT_TRUE(PlayerPrefs::Open(save.path));
    auto client = NewRun(Offline);
    engine::LogCapture log;
    manager = Manager();
    t = Target();
    manager->Bind(t);
    EXPECT_EQ(t->LevelToRate, 7) << "bound from the saved copy, before any fetch";
    EXPECT_TRUE(t->Flag);
    EXPECT_FLOAT_EQ(t->Ratio, 0.25f);
    EXPECT_EQ(t->Text, "daily");
    EXPECT_EQ(log.Count("Add default - saved value: level_to_rate -- 7"), 1);
    ASSERT_TRUE(RunUntilApplied(manager));
    // The failed fetch answers with the defaults, which were the saved values.
    EXPECT_EQ(t->LevelToRate, 7);
    // The client was given the bound values as its defaults, so even after a failed fetch it
    // answers 7 and not the 0 written in the class.
    EXPECT_EQ(client->GetValue("level_to_rate").StringValue(), "7");
    EXPECT_EQ(completes, 1);
    // The folder is a local and is removed when the test body ends, so the preferences are closed
    // while it still exists.
    PlayerPrefs::Close();
}

TEST_F(RemoteConfigManagerTest, TwoBindsAndTheStartMakeOneFetchAndOneComplete) {
    NewRun(server.Url("/config"));
    server.Push({200, R"({"level_to_rate": 4})"});
    engine::LogCapture log;
    RemoteConfigManager* manager = Manager();
    Tunables* first = Target();
    Tunables* second = Target();
    // Differs from the first object's 0, so the check on the default below can tell whose value
    // was taken.
    second->LevelToRate = 9;
    Tunables* gone = Target();
    manager->Bind(first);
    manager->Bind(second);
    manager->Bind(gone);
    // The object goes away between its bind and the apply, so the manager must cope with a target
    // that no longer exists.
    engine::Object::DestroyImmediate(gone->gameObject());  // skipped at the apply
    EXPECT_EQ(second->LevelToRate, 9) << "nothing saved yet: each keeps its own value";
    ASSERT_EQ(manager->defaults().front().first, "level_to_rate");
    EXPECT_EQ(std::get<int>(manager->defaults().front().second), 0)
        << "the first object's value is the default";
    // Three objects were bound with the same key, yet it is registered only once, by the first.
    EXPECT_EQ(log.Count("Add default - saved value: level_to_rate"), 1);

    ASSERT_TRUE(RunUntilApplied(manager));
    // Further frames give a second fetch time to reach the server before the requests are counted.
    loop.Run(30);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(log.Count("Firebase Fetch Complete"), 1);
    EXPECT_EQ(first->LevelToRate, 4);
    EXPECT_EQ(second->LevelToRate, 4);

    // One bound after the apply gets the saved value and makes no second fetch.
    Tunables* late = Target();
    manager->Bind(late);
    EXPECT_EQ(late->LevelToRate, 4);
    loop.Run(5);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(RemoteConfigManagerTest, BadAnswersFromTheServerKeepTheSavedValues) {
    // Where a body mentions the key it offers 9 against the saved 5, so any use of a bad answer
    // would be visible. The server error and the timeout carry well-formed JSON: the status or the
    // delay alone must be enough to refuse it.
    const struct {
        const char* name;
        api_test::Answer answer;
    } cases[] = {
        {"garbage", {200, "level_to_rate=9 <html>"}},
        {"empty body", {200, ""}},
        {"non-object JSON", {200, "[9, 10]"}},
        {"server error", {500, R"({"level_to_rate": 9})"}},
        {"timeout", {200, R"({"level_to_rate": 9})", 1.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        // Both the int copy and the text copy are saved, as a fetch of 5 would have left them.
        PlayerPrefs::SetInt("level_to_rate_remote_int", 5);
        PlayerPrefs::SetString("level_to_rate_remote_string", "5");
        // The limit of 0.3 s is shorter than the 1.0 s delay of the timeout case. The call also
        // sets the completion counter back to 0, so each case is counted alone.
        NewRun(server.Url("/config"), 0.3);
        server.Push(c.answer);
        engine::LogCapture log;
        RemoteConfigManager* manager = Manager();
        Tunables* t = Target();
        manager->Bind(t);
        ASSERT_TRUE(RunUntilApplied(manager));
        EXPECT_EQ(t->LevelToRate, 5);
        EXPECT_EQ(PlayerPrefs::GetInt("level_to_rate_remote_int"), 5);
        // A failed fetch still completes the sequence, once, and is reported as a warning and not
        // as an error.
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(log.Count("[RemoteConfig] Fetch failed", engine::LogType::Warning), 1);
        EXPECT_TRUE(log.Texts(engine::LogType::Error).empty());
    }
}

TEST_F(RemoteConfigManagerTest, AValueThatDoesNotFitItsMemberLeavesItAndSkipsThatCopy) {
    NewRun(server.Url("/config"));
    // Each value but the last has the wrong form for its field: a word for the int, a number above
    // 2147483647 for the delay, and texts that are neither a float nor a boolean. The 12 is fine
    // for a text field and becomes "12".
    server.Push({200, R"({"level_to_rate": "abc", "time_delay_show_fly_vehicle": 99999999999,
                          "ratio": "x", "use_rate": "maybe", "notifycation_settings": 12})"});
    RemoteConfigManager* manager = Manager();
    Tunables* t = Target();
    manager->Bind(t);
    ASSERT_TRUE(RunUntilApplied(manager));
    EXPECT_EQ(t->LevelToRate, 0);
    EXPECT_EQ(t->Delay, 15) << "beyond int's range is not wrapped";
    EXPECT_FLOAT_EQ(t->Ratio, 0.5f);
    EXPECT_FALSE(t->Flag);
    EXPECT_EQ(t->Text, "12") << "the others are still set";
    // The text copy is written even though the field refused the value; only the typed copies
    // depend on whether the text can be read as that type.
    EXPECT_EQ(PlayerPrefs::GetString("level_to_rate_remote_string"), "abc");
    EXPECT_FALSE(PlayerPrefs::HasKey("level_to_rate_remote_int"));
    EXPECT_FALSE(PlayerPrefs::HasKey("level_to_rate_remote_float"));
    EXPECT_FALSE(PlayerPrefs::HasKey("level_to_rate_remote_bool"));
    // The same number fits a float but not an int, so one copy exists and the other does not. Near
    // 1e11 neighbouring floats are thousands apart, so 99999999999 rounds to the same float as
    // 1e11.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("time_delay_show_fly_vehicle_remote_float"), 1e11f);
    EXPECT_FALSE(PlayerPrefs::HasKey("time_delay_show_fly_vehicle_remote_int"));
    EXPECT_EQ(completes, 1);
}

TEST_F(RemoteConfigManagerTest, AnUnavailableClientEndsTheSequenceWithOneLine) {
    auto client = NewRun(server.Url("/config"));
    // Must be set before the manager runs its sequence, which then stops without asking the
    // server.
    client->SetDependencyStatus(engine::DependencyStatus::UnavailableOther);
    PlayerPrefs::SetInt("level_to_rate_remote_int", 3);
    engine::LogCapture log;
    RemoteConfigManager* manager = Manager();
    Tunables* t = Target();
    manager->Bind(t);
    // A second bind gives the manager another chance to report the failure, and the count below
    // still has to be one.
    manager->Bind(Target());
    loop.Run(60);
    EXPECT_EQ(log.Count("FirebaseInitFalse", engine::LogType::Error), 1);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(manager->IsFetchedDatas());
    // An unavailable client is not treated like a failed fetch: nothing is applied and no
    // completion is raised, so whoever waits for it keeps waiting.
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(t->LevelToRate, 3) << "the saved value still binds";
}

TEST_F(RemoteConfigManagerTest, ApiRemoteDataBindsToItsManagerOrSaysItHasNone) {
    NewRun(Offline);
    PlayerPrefs::SetInt("use_rate_remote_bool", 1);
    RemoteConfigManager* manager = Manager();
    auto* holder = engine::GameObject::Create("Api Remote Data");
    // Inactive while remoteManager is assigned, because the component binds itself when it wakes
    // and needs the manager by then.
    holder->SetActive(false);
    auto* data = holder->AddComponent<API::RemoteConfig::ApiRemoteData>();
    data->remoteManager = manager;
    holder->SetActive(true);
    EXPECT_TRUE(data->UseRate);
    EXPECT_EQ(manager->bindingTargetCount(), 1u);

    engine::LogCapture log;
    // This object is active, so the component wakes with no manager set. It logs the error and
    // keeps its own false, although the saved copy of the key says true.
    auto* orphan = engine::GameObject::Create("Orphan")->AddComponent<API::RemoteConfig::ApiRemoteData>();
    EXPECT_FALSE(orphan->UseRate);
    EXPECT_EQ(log.Count("has no remoteManager", engine::LogType::Error), 1);
}

// A marked field is an ordinary field for every other reader and writer.
struct Record {
    // Shows that marking works on a plain record too, with no component base and no manager.
    int LevelToRate = 0;
    std::string Name = "a";
    void Reflect(engine::Reflector& r) {
        RemoteValue("level_to_rate").Field(r, "LevelToRate", LevelToRate);
        r.Field("Name", Name);
    }
};

TEST(RemoteValueAttributeTest, MarkedFieldsStayOrdinaryFieldsOfTheRecord) {
    Record rec;
    rec.LevelToRate = 6;
    // The JSON uses the field name "LevelToRate" and not the remote key, so marking a field does
    // not change how a record is stored.
    EXPECT_EQ(engine::JsonUtility::ToJson(rec), R"({"LevelToRate":6,"Name":"a"})");
    Record back;
    ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(R"({"LevelToRate":8})", back));
    EXPECT_EQ(back.LevelToRate, 8);

    auto members = API::RemoteConfig::RemoteMembers::Of(back);
    // Only the marked field is listed; Name is reflected as well but has no remote key.
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].Key, "level_to_rate");
    EXPECT_EQ(members[0].Name, "LevelToRate");
    EXPECT_EQ(members[0].Type, API::RemoteConfig::RemoteValueType::Int);
    // Set wants a value of the member's own type. The text "9" is refused although it reads as a
    // number, so any conversion has to happen before this call.
    EXPECT_FALSE(members[0].Set(API::RemoteConfig::RemoteBox(std::string("9"))))
        << "a text never lands in an int";
    EXPECT_EQ(back.LevelToRate, 8);
}

}  // namespace
