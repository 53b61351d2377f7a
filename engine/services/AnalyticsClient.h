// The default analytics client: events and user properties go to a durable local log in the save
// folder (<save>/analytics/events.jsonl) and, when an upload address is set, to that address in
// batches (see UploadQueue).
//
// Settings, content/Settings/Analytics.json (environment variables override each key):
//   "CollectionEnabled"      SKYHOP_ANALYTICS_ENABLED          initial collection switch
//   "SessionTimeoutSeconds"  SKYHOP_ANALYTICS_SESSION_TIMEOUT  [s]
//   "UploadUrl"              SKYHOP_ANALYTICS_UPLOAD_URL       empty = local log only
//   "ApiKey"                 SKYHOP_ANALYTICS_API_KEY          secret, logged masked only
//   "ApiKeyHeader"           SKYHOP_ANALYTICS_API_KEY_HEADER
//   "BatchSize"              SKYHOP_ANALYTICS_BATCH_SIZE
//   "UploadIntervalSeconds", "UploadTimeoutSeconds", "RetryBaseSeconds", "RetryMaxSeconds",
//   "FsyncEvery", "FsyncIntervalSeconds" (file only)
//   "MaxStoredEvents"        SKYHOP_ANALYTICS_MAX_EVENTS
//
// A stored event: {"seq":N,"type":"event","name":...,"params":{...},"session":S,"time_ms":T};
// a user property: {"seq":N,"type":"user_property","name":...,"value":...,"time_ms":T}.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/IAnalyticsClient.h"
#include "engine/services/UploadQueue.h"

namespace engine {

struct AnalyticsSettings {
    bool CollectionEnabled = true;
    double SessionTimeoutSeconds = 1800;  // [s], > 0
    UploadSettings Upload;

    static AnalyticsSettings Load(const std::string& settingsFolder);
};

class AnalyticsClient : public IAnalyticsClient {
public:
    // `folder` holds the event log (the save folder's analytics/ sub-folder).
    AnalyticsClient(AnalyticsSettings settings, std::string folder);

    void SetAnalyticsCollectionEnabled(bool enabled) override { collecting = enabled; }
    bool IsAnalyticsCollectionEnabled() const override { return collecting; }
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void SetSessionTimeoutDuration(double seconds) override;
    using IAnalyticsClient::LogEvent;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void Flush() override { queue.Flush(); }
    void Tick(double unscaledDeltaSeconds) override { queue.Tick(unscaledDeltaSeconds); }

    const std::map<std::string, std::string>& userProperties() const { return properties; }
    double sessionTimeout() const { return sessionTimeoutSeconds; }
    std::int64_t sessionNumber() const { return session; }
    UploadQueue& uploadQueue() { return queue; }
    // Lines (events and user properties) appended to the log so far.
    std::uint64_t recordCount() const { return records; }
    // Wall-clock source [ms since 1970]; tests replace it to play session gaps.
    void SetClock(std::function<std::int64_t()> nowMs);

private:
    std::int64_t Now() const;
    void Touch(std::int64_t nowMs);

    AnalyticsSettings config;
    UploadQueue queue;
    bool collecting = true;
    double sessionTimeoutSeconds = 1800;
    std::int64_t session = 0;
    std::uint64_t records = 0;
    std::int64_t lastActivityMs = 0;
    std::map<std::string, std::string> properties;
    std::function<std::int64_t()> clock;
};

}  // namespace engine
