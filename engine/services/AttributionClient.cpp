/*
 * Logs ad revenue from the moment the client exists, but holds back the upload until Start has an
 * app token. The constructor pauses the queue, Start sets the token header and lifts the pause,
 * and TrackAdRevenue appends in either state. Later Start calls change nothing.
 */
#include "engine/services/AttributionClient.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/services/ServiceSettings.h"

namespace engine {

namespace {

using json = nlohmann::json;

std::int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

AttributionSettings AttributionSettings::Load(const std::string& settingsFolder) {
    ServiceSettings s = ServiceSettings::Load(settingsFolder, "Attribution");
    AttributionSettings a;
    a.AppToken = s.GetString("AppToken", "", "SKYHOP_ATTRIBUTION_APP_TOKEN");
    a.Upload = UploadSettings::Load(s, "SKYHOP_ATTRIBUTION_");
    return a;
}

AttributionClient::AttributionClient(AttributionSettings settings, std::string folder)
    : config(std::move(settings)), queue("Attribution", std::move(folder), config.Upload) {
    queue.SetUploadPaused(true);  // nothing leaves before Start gives the token
}

void AttributionClient::Start(const AttributionConfig& startConfig) {
    if (started) {
        Debug::LogWarning("[Attribution] Already started; Start ignored");
        return;
    }
    // The caller's token wins over the configured one. With both empty the client still counts as
    // started, but the queue stays paused.
    const std::string token = startConfig.AppToken.empty() ? config.AppToken : startConfig.AppToken;
    started = true;
    env = startConfig.Environment;
    Debug::Log(std::string("[Attribution] Started (") +
               (env == AttributionEnvironment::Production ? "production" : "sandbox") + ", app token " +
               ServiceSettings::Mask(token) + ")");
    if (token.empty()) Debug::LogWarning("[Attribution] No app token set; records are kept locally only");
    // Set before the pause is lifted, so that no batch goes out without the token.
    queue.SetUploadHeader("X-App-Token", token);
    queue.SetUploadPaused(token.empty());
}

// Writes the environment as it is at the time of the call; before Start that is the member's
// initial Production. A revenue that is NaN or infinite is stored as null.
void AttributionClient::TrackAdRevenue(const AdRevenue& r) {
    json j = {{"type", "ad_revenue"},
              {"source", r.Source},
              {"revenue", std::isfinite(r.Revenue) ? json(r.Revenue) : json(nullptr)},
              {"currency", r.Currency},
              {"network", r.AdRevenueNetwork},
              {"unit", r.AdRevenueUnit},
              {"placement", r.AdRevenuePlacement},
              {"environment", env == AttributionEnvironment::Production ? "production" : "sandbox"},
              {"time_ms", WallMs()}};
    queue.Append(j.dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace engine
