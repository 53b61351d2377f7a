// The default attribution client: ad revenue goes to a durable local log in the save folder
// (<save>/attribution/events.jsonl) and, once started and when an upload address is set, to that
// address in batches (see UploadQueue), with the app token in the "X-App-Token" header.
//
// Settings, content/Settings/Attribution.json (environment variables override each key):
//   "AppToken"   SKYHOP_ATTRIBUTION_APP_TOKEN   used when Start is given no token; secret
//   "UploadUrl"  SKYHOP_ATTRIBUTION_UPLOAD_URL  empty = local log only
//   "BatchSize"  SKYHOP_ATTRIBUTION_BATCH_SIZE
//   "UploadIntervalSeconds", "UploadTimeoutSeconds", "RetryBaseSeconds", "RetryMaxSeconds",
//   "MaxStoredEvents", "FsyncEvery", "FsyncIntervalSeconds" (file only)
//
// A stored record: {"seq":N,"type":"ad_revenue","source":...,"revenue":R,"currency":...,
// "network":...,"unit":...,"placement":...,"environment":"production","time_ms":T}. The token is
// never written to the log.
#pragma once

#include <string>

#include "engine/services/IAttributionClient.h"
#include "engine/services/UploadQueue.h"

namespace engine {

struct AttributionSettings {
    std::string AppToken;  // secret
    UploadSettings Upload;

    static AttributionSettings Load(const std::string& settingsFolder);
};

class AttributionClient : public IAttributionClient {
public:
    AttributionClient(AttributionSettings settings, std::string folder);

    void Start(const AttributionConfig& config) override;
    bool IsStarted() const override { return started; }
    void TrackAdRevenue(const AdRevenue& revenue) override;
    void Flush() override { queue.Flush(); }
    void Tick(double unscaledDeltaSeconds) override { queue.Tick(unscaledDeltaSeconds); }

    AttributionEnvironment environment() const { return env; }
    UploadQueue& uploadQueue() { return queue; }

private:
    AttributionSettings config;
    UploadQueue queue;
    bool started = false;
    AttributionEnvironment env = AttributionEnvironment::Production;
};

}  // namespace engine
