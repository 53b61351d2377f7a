/*
 * Hands out one shared instance of the remote config, analytics, ads and attribution services,
 * building a default the first time an accessor finds its slot empty. The slots and the configured
 * folders sit in a single static State. Accessors and Install both go through Hook, which ties
 * Tick and Reset to the loop, so nothing is registered until a service is first asked for or
 * installed. Configure has to come before the first use of a service whose default should read
 * those folders.
 */
#include "engine/services/Services.h"

#include "engine/core/Application.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/services/AdNetworkSimulator.h"
#include "engine/services/AnalyticsClient.h"
#include "engine/services/AttributionClient.h"
#include "engine/services/RemoteConfigClient.h"

namespace engine {
namespace {

struct State {
    // Separate from the strings, so that a configured empty path still counts as configured.
    bool configured = false;
    std::string settings;
    std::string save;
    std::shared_ptr<IRemoteConfigClient> remoteConfig;
    std::shared_ptr<IAnalyticsClient> analytics;
    std::shared_ptr<IAdNetwork> ads;
    std::shared_ptr<IAttributionClient> attribution;
    // Reset leaves this set, so the hooks are not registered again after a loop reset.
    bool hooked = false;
};

// The function-local static is built on the first call, so a caller running during static
// initialisation still gets a constructed State.
State& S() {
    static State s;
    return s;
}

// Services tick after the routines phase, with the frame's real time: ads keep playing while the
// game is paused. A loop reset gives the next test fresh defaults.
void Hook() {
    State& s = S();
    if (s.hooked) return;
    s.hooked = true;
    Loop::AddHook(FrameOrder::Services, [] { Services::Tick(Time::unscaledDeltaTime()); });
    Loop::AddHook(FrameOrder::ResetServices, [] { Services::Reset(); });
}

}  // namespace

void Services::Configure(std::string settingsFolder, std::string saveFolder) {
    State& s = S();
    s.configured = true;
    s.settings = std::move(settingsFolder);
    s.save = std::move(saveFolder);
}

std::string Services::settingsFolder() {
    return S().configured ? S().settings : Application::dataPath() + "/Settings";
}

std::string Services::saveFolder() {
    return S().configured ? S().save : Application::persistentDataPath();
}

IRemoteConfigClient& Services::RemoteConfig() {
    Hook();
    // A reference to the slot itself, so the assignment below stores the new default. The returned
    // reference is good only until Install or Reset empties or replaces the slot.
    auto& p = S().remoteConfig;
    if (!p) p = std::make_shared<RemoteConfigClient>(RemoteConfigSettings::Load(settingsFolder()));
    return *p;
}

IAnalyticsClient& Services::Analytics() {
    Hook();
    auto& p = S().analytics;
    if (!p)
        p = std::make_shared<AnalyticsClient>(AnalyticsSettings::Load(settingsFolder()),
                                              saveFolder() + "/analytics");
    return *p;
}

IAdNetwork& Services::Ads() {
    Hook();
    auto& p = S().ads;
    if (!p) p = std::make_shared<AdNetworkSimulator>(AdNetworkSettings::Load(settingsFolder()));
    return *p;
}

IAttributionClient& Services::Attribution() {
    Hook();
    auto& p = S().attribution;
    if (!p)
        p = std::make_shared<AttributionClient>(AttributionSettings::Load(settingsFolder()),
                                                saveFolder() + "/attribution");
    return *p;
}

void Services::Install(std::shared_ptr<IRemoteConfigClient> client) {
    Hook();
    S().remoteConfig = std::move(client);
}

void Services::Install(std::shared_ptr<IAnalyticsClient> client) {
    Hook();
    // Flushed while still in its slot, since the assignment below drops this reference to it.
    if (S().analytics) S().analytics->Flush();
    S().analytics = std::move(client);
}

void Services::Install(std::shared_ptr<IAdNetwork> network) {
    Hook();
    S().ads = std::move(network);
}

void Services::Install(std::shared_ptr<IAttributionClient> client) {
    Hook();
    if (S().attribution) S().attribution->Flush();
    S().attribution = std::move(client);
}

void Services::Tick(double dt) {
    // Copies: a service may be replaced from inside its own tick (through an event handler).
    State& s = S();
    // Each slot is read just before its own tick, so a service swapped in by an earlier one is
    // ticked in this same frame. Empty slots are skipped; ticking creates no defaults.
    if (auto p = s.remoteConfig) p->Tick(dt);
    if (auto p = s.analytics) p->Tick(dt);
    if (auto p = s.ads) p->Tick(dt);
    if (auto p = s.attribution) p->Tick(dt);
}

void Services::Reset() {
    State& s = S();
    // Both flushes run before a slot is emptied, so pending records are handled while the other
    // services still exist.
    if (s.analytics) s.analytics->Flush();
    if (s.attribution) s.attribution->Flush();
    s.remoteConfig.reset();
    s.analytics.reset();
    s.ads.reset();
    s.attribution.reset();
    s.configured = false;
    s.settings.clear();
    s.save.clear();
}

}  // namespace engine
