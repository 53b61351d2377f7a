// Sends the game's analytics events to the analytics client. Events are held back, in order,
// until the remote configuration has been applied (the same cloud library serves both), then
// sent with normalised names; engagement marks and ad reports are added here.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/services/AdTypes.h"
#include "engine/services/IAnalyticsClient.h"
#include "kiln/common/Singleton.h"

namespace API::LogEvent {

// An analytics parameter: a name with a text or a double value.
using Parameter = engine::AnalyticsParameter;

class FirebaseLogger : public KilnExtension::Singleton<FirebaseLogger> {
public:
    bool showLog = true;  // write the informational lines

    // Queue an event. It goes out once a RemoteConfigManager exists and has applied its values,
    // after every event queued before it; until then it waits (for ever, if that never happens).
    // Events raised before the logger wakes wait too. Pass one parameter as Parameter(name, value).
    static void LogEvent(const std::string& eventName);
    static void LogEvent(const std::string& eventName, const Parameter& param);
    static void LogEvent(const std::string& eventName, const std::vector<Parameter>& params);
    // LogEvent(eventName) when count equals compareCount.
    static void TryLog(const std::string& eventName, int count, int compareCount);
    // Events waiting for the remote configuration.
    static std::size_t HeldCount();

    // `finish` runs once the remote configuration has been applied (from the next frame on).
    void WaitForFirebaseInit(std::function<void()> finish);
    void EditorLog(std::string_view content) const;

    // The engagement marks still to report [min], in order.
    const std::vector<int>& engagementTimes() const { return engagementMarks; }
    bool IsAnalyticsInitialised() const { return analyticsInitialised; }

    // Ad manager reports, turned into analytics events.
    void OnCallShowRewardedVideoAds(const std::string& adType, const std::string& placement, bool hasAds);
    void OnShowAdsSucess(const std::string& adType, const std::string& placement);
    void OnClickAds(const std::string& adType, const std::string& placement);
    void OnApplovinAdsRevenuePaid(const engine::AdInfo& adInfo);
    void OnInterShow();
    void OnRewardShow();

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

protected:
    void SetUp() override;

private:
    enum class Form { Plain, OneParam, Params };
    static void Hold(const std::string& eventName, Form form, std::vector<Parameter> params);
    static bool RemoteConfigApplied();
    // Initialises analytics once, then sends every held event, oldest first.
    void Pump();
    void InitAnalytics();
    void CheckEngagement();
    engine::Routine IEWaitForFirebaseInit(std::function<void()> finish);

    std::vector<int> engagementMarks{3, 5, 8, 10, 15, 20, 25, 30, 35, 40, 45, 50, 60, 90, 120, 150};
    float timeOpen = 0;  // real time the logger set itself up [s]
    int interShowCount = 0;
    int rewardShowCount = 0;
    bool analyticsInitialised = false;
    bool pumping = false;
};

}  // namespace API::LogEvent
