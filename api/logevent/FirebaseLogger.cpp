/*
 * Queues analytics events until the remote configuration is applied, then sends them in the order
 * they were logged. Each LogEvent overload ends in Hold, which appends to a shared static queue
 * and asks the current logger to Pump; Update pumps as well, which releases what was logged before
 * the configuration or the logger was there. SetUp subscribes to the ad manager's events, whose
 * handlers turn them into LogEvent calls. The first Pump that gets through initialises the
 * analytics client ahead of the queued events.
 */
#include "api/logevent/FirebaseLogger.h"

#include <deque>

#include "api/ads/AdManager.h"
#include "api/logevent/FirebaseAnaliticsExtension.h"
#include "api/logevent/FirebaseEvents.h"
#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "kiln/common/GameExtensions.h"
#include "kiln/common/KilnLogger.h"
#include "kiln/datas/PlayerDatas.h"

namespace API::LogEvent {
namespace {

struct HeldEvent {
    std::string name;
    int form;  // FirebaseLogger::Form
    std::vector<Parameter> params;
};

// A run that never gets its remote configuration would otherwise hold events without bound.
constexpr std::size_t MaxHeld = 1000;

struct HeldQueue {
    std::deque<HeldEvent> events;
    bool dropWarned = false;
    bool hooked = false;
};

HeldQueue& Held() {
    static HeldQueue q;
    if (!q.hooked) {
        // The reset leaves this flag set, so later runs do not add the hook again.
        q.hooked = true;
        // The queue belongs to one run of the world: a loop reset (tests) starts it empty.
        engine::Loop::AddHook(engine::FrameOrder::ResetModules, [] {
            Held().events.clear();
            Held().dropWarned = false;
        });
    }
    return q;
}

}  // namespace

// The queue is static, so events can be logged before a logger exists. With 1000 events held, a
// new one is dropped and the older ones keep their place; the warning comes once until a loop
// reset.
void FirebaseLogger::Hold(const std::string& eventName, Form form, std::vector<Parameter> params) {
    HeldQueue& q = Held();
    if (q.events.size() >= MaxHeld) {
        if (!q.dropWarned)
            engine::Debug::LogWarning(
                "[FirebaseLogger] " + std::to_string(MaxHeld) +
                " events are waiting for the remote configuration; later events are dropped");
        q.dropWarned = true;
        return;
    }
    q.events.push_back({eventName, static_cast<int>(form), std::move(params)});
    // With the configuration applied, this sends the event within the LogEvent call itself, unless
    // a Pump is already running.
    if (FirebaseLogger* logger = Ins()) logger->Pump();
}

void FirebaseLogger::LogEvent(const std::string& eventName) {
    Hold(eventName, Form::Plain, {});
}

void FirebaseLogger::LogEvent(const std::string& eventName, const Parameter& param) {
    Hold(eventName, Form::OneParam, {param});
}

void FirebaseLogger::LogEvent(const std::string& eventName, const std::vector<Parameter>& params) {
    Hold(eventName, Form::Params, params);
}

// Tests for equality, so with a compareCount of 3 the counts 2 and 4 log nothing.
void FirebaseLogger::TryLog(const std::string& eventName, int count, int compareCount) {
    if (count == compareCount) LogEvent(eventName);
}

std::size_t FirebaseLogger::HeldCount() {
    return Held().events.size();
}

// A missing manager counts as not applied, unlike in LoadingGUI::CheckEnd, so without one the
// events stay queued.
bool FirebaseLogger::RemoteConfigApplied() {
    const RemoteConfig::RemoteConfigManager* manager = RemoteConfig::RemoteConfigManager::Ins();
    return manager && manager->IsFetchedDatas();
}

// The handlers sit on AdManager's static events and may be called after this logger is gone. Each
// therefore holds a Ref and tests it first, where a captured this would dangle.
void FirebaseLogger::SetUp() {
    using Ads::AdManager;
    engine::Ref<FirebaseLogger> self(this);
    AdManager::OnCallShowAds += [self](const std::string& type, const std::string& placement, bool hasAds) {
        if (self) self->OnCallShowRewardedVideoAds(type, placement, hasAds);
    };
    AdManager::OnShowAdsSucess += [self](const std::string& type, const std::string& placement) {
        if (self) self->OnShowAdsSucess(type, placement);
    };
    AdManager::OnClickAds += [self](const std::string& type, const std::string& placement) {
        if (self) self->OnClickAds(type, placement);
    };
    AdManager::OnApplovinAdsRevenuePaid += [self](const engine::AdInfo& info) {
        if (self) self->OnApplovinAdsRevenuePaid(info);
    };
    AdManager::OnInterShowed += [self] {
        if (self) self->OnInterShow();
    };
    AdManager::OnVideoShowed += [self] {
        if (self) self->OnRewardShow();
    };
    // The start from which CheckEngagement measures its minutes.
    timeOpen = engine::Time::realtimeSinceStartup();
}

void FirebaseLogger::Start() {
    if (KilnExtension::GameExtensions::IsFirstSessionInDay)
        LogEvent(FirebaseEvents::PlayerLogin,
                 Parameter(FirebaseParams::DayLogin, std::to_string(KilnExtension::PlayerDatas::DayLogin())));
}

void FirebaseLogger::Update() {
    Pump();
    CheckEngagement();
}

void FirebaseLogger::Pump() {
    // The pumping flag stops recursion: an event logged while the client is sending reaches Hold,
    // whose Pump returns here, and the outer loop picks it up.
    if (pumping || !RemoteConfigApplied()) return;
    pumping = true;
    // Has to come before the loop: InitAnalytics enables collection and logs the login event
    // straight to the client, so both precede the held events.
    if (!analyticsInitialised) InitAnalytics();
    engine::IAnalyticsClient& client = engine::Services::Analytics();
    HeldQueue& q = Held();
    // Sending may queue more (a handler logging in turn); they go out in this same pass, in order.
    while (!q.events.empty()) {
        // Moved out and popped before the send, so the queue holds only unsent events if the send
        // logs in turn.
        HeldEvent e = std::move(q.events.front());
        q.events.pop_front();
        switch (static_cast<Form>(e.form)) {
            case Form::Plain:
                EditorLog("Log firebase event: " + e.name);
                break;
            case Form::OneParam:
                EditorLog("Log firebase event with param: " + e.name);
                break;
            case Form::Params:
                EditorLog("Log firebase event with params: " + e.name);
                break;
        }
        // Event names are normalised only here, so the log lines above show them as given;
        // parameter names are passed on unchanged.
        client.LogEvent(FirebaseAnaliticsExtension::ToFireBaseEvent(e.name), e.params);
    }
    pumping = false;
}

void FirebaseLogger::InitAnalytics() {
    analyticsInitialised = true;
    engine::IAnalyticsClient& client = engine::Services::Analytics();
    client.SetAnalyticsCollectionEnabled(true);
    client.SetUserProperty(engine::IAnalyticsClient::UserPropertySignUpMethod, "Google");
    client.SetSessionTimeoutDuration(30 * 60);
    client.LogEvent(engine::IAnalyticsClient::EventLogin, {});
}

// Handles at most one mark per call, from the front, and removes it so that it is reported once.
// The marks must be in ascending order, since a large one in front holds back those behind it. A
// mark of 5 passes once more than 300 s have gone by since SetUp, not at exactly 300.
void FirebaseLogger::CheckEngagement() {
    if (engagementMarks.empty()) return;
    const int minute = engagementMarks.front();
    if (engine::Time::realtimeSinceStartup() - timeOpen <= static_cast<float>(minute) * 60.0f) return;
    engagementMarks.erase(engagementMarks.begin());
    LogEvent(FirebaseEvents::EngagementEachSession,
             Parameter(FirebaseParams::Minute, std::to_string(minute)));
}

void FirebaseLogger::WaitForFirebaseInit(std::function<void()> finish) {
    StartRoutine(IEWaitForFirebaseInit(std::move(finish)));
}

// Takes finish by value so that it lives in the coroutine's frame during the wait; a reference
// could dangle once WaitForFirebaseInit has returned. An empty finish is accepted.
engine::Routine FirebaseLogger::IEWaitForFirebaseInit(std::function<void()> finish) {
    co_await engine::WaitUntil([] { return RemoteConfigApplied(); });
    if (finish) finish();
}

// showLog governs these log lines alone; events are sent either way.
void FirebaseLogger::EditorLog(std::string_view content) const {
    if (!showLog) return;
    std::string line = "[FirebaseLogger] ";
    line += content;
    KilnExtension::KilnLogger::Log(line, engine::Color::green());
}

// The ad type becomes part of the event name, so "video" gives "show_video_ads", and hasAds is
// sent as the text "True" or "False".
void FirebaseLogger::OnCallShowRewardedVideoAds(const std::string& adType, const std::string& placement,
                                                bool hasAds) {
    const char* has = hasAds ? "True" : "False";
    EditorLog("Call show " + adType + "_ads at: " + placement + " (Has ads: " + has + ")");
    LogEvent("show_" + adType + "_ads",
             std::vector<Parameter>{{FirebaseParams::HasAds, has}, {FirebaseParams::Placement, placement}});
}

void FirebaseLogger::OnShowAdsSucess(const std::string& adType, const std::string& placement) {
    EditorLog("Show " + adType + "_ads sucess at: " + placement);
    LogEvent("show_" + adType + "_ads_success", Parameter(FirebaseParams::Placement, placement));
}

void FirebaseLogger::OnClickAds(const std::string& adType, const std::string& placement) {
    EditorLog("Click " + adType + "_ads at: " + placement);
    LogEvent("click_" + adType + "_ads", Parameter(FirebaseParams::Placement, placement));
}

// The count runs on past 3, so this logger sends the event at the third interstitial and not again
// at the fourth.
void FirebaseLogger::OnInterShow() {
    if (++interShowCount == 3) LogEvent(FirebaseEvents::ImpdauInterPassed);
}

void FirebaseLogger::OnRewardShow() {
    if (++rewardShowCount == 3) LogEvent(FirebaseEvents::ImpdauRewardPassed);
}

// The country comes from the ad SDK's configuration, read at each payment, while the other varying
// values come from adInfo.
void FirebaseLogger::OnApplovinAdsRevenuePaid(const engine::AdInfo& adInfo) {
    const std::string country = engine::Services::Ads().GetSdkConfiguration().CountryCode;
    LogEvent(FirebaseEvents::AdImpression, std::vector<Parameter>{
                                               {FirebaseParams::AdPlatform, "Applovin"},
                                               {FirebaseParams::AdSource, adInfo.NetworkName},
                                               {FirebaseParams::AdUnitName, adInfo.AdUnitIdentifier},
                                               {FirebaseParams::Currency, "USD"},
                                               {FirebaseParams::Value, adInfo.Revenue},
                                               {FirebaseParams::Placement, adInfo.Placement},
                                               {FirebaseParams::CountryCode, country},
                                               {FirebaseParams::AdFormat, adInfo.AdFormat},
                                           });
}

void FirebaseLogger::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<FirebaseLogger>::Reflect(r);
    r.Field("showLog", showLog);
}

}  // namespace API::LogEvent
