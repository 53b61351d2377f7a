/*
 * Turns game events and user properties into JSON records and appends them to the upload queue.
 * Both calls drop their input while collection is off and stamp records from the same clock.
 * LogEvent alone also passes that time through Touch, which settles the session number the record
 * carries.
 */
#include "engine/services/AnalyticsClient.h"

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

using json = nlohmann::json;

// An indent of -1 keeps the record on one line, as the log needs, and the replace handler swaps
// invalid UTF-8 for U+FFFD where the default would throw.
std::string Dump(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

AnalyticsSettings AnalyticsSettings::Load(const std::string& settingsFolder) {
    ServiceSettings s = ServiceSettings::Load(settingsFolder, "Analytics");
    AnalyticsSettings a;
    a.CollectionEnabled = s.GetBool("CollectionEnabled", a.CollectionEnabled, "SKYHOP_ANALYTICS_ENABLED");
    a.SessionTimeoutSeconds =
        s.GetDouble("SessionTimeoutSeconds", a.SessionTimeoutSeconds, "SKYHOP_ANALYTICS_SESSION_TIMEOUT");
    a.Upload = UploadSettings::Load(s, "SKYHOP_ANALYTICS_");
    return a;
}

AnalyticsClient::AnalyticsClient(AnalyticsSettings settings, std::string folder)
    : config(std::move(settings)),
      queue("Analytics", std::move(folder), config.Upload),
      collecting(config.CollectionEnabled) {
    // Goes through the setter so that a zero, negative or non-finite setting is refused and the
    // member's initial 1800 stays.
    SetSessionTimeoutDuration(config.SessionTimeoutSeconds);
}

void AnalyticsClient::SetClock(std::function<std::int64_t()> nowMs) {
    clock = std::move(nowMs);
}

std::int64_t AnalyticsClient::Now() const {
    if (clock) return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void AnalyticsClient::SetSessionTimeoutDuration(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Debug::LogWarning("[Analytics] Session timeout must be a positive number of seconds; kept " +
                          std::to_string(sessionTimeoutSeconds));
        return;
    }
    sessionTimeoutSeconds = seconds;
}

// A session is identified by the time it started; a gap longer than the timeout starts a new one.
void AnalyticsClient::Touch(std::int64_t nowMs) {
    // Session 0 means none yet. With a timeout of 1800 s and the last activity at 1000000 ms, an
    // event at 2800000 ms stays in the session, since the gap must exceed 1800000 ms; one at
    // 2800001 ms starts session 2800001.
    if (session == 0 || static_cast<double>(nowMs - lastActivityMs) > sessionTimeoutSeconds * 1000.0)
        session = nowMs;
    lastActivityMs = nowMs;
}

void AnalyticsClient::SetUserProperty(const std::string& name, const std::string& value) {
    if (!collecting) return;
    if (value.empty())
        properties.erase(name);
    else
        properties[name] = value;
    const std::int64_t now = Now();
    json j = {{"type", "user_property"}, {"name", name}, {"time_ms", now}};
    // Clearing a property is logged too, as null, so that the log shows when it was removed.
    j["value"] = value.empty() ? json(nullptr) : json(value);
    ++records;
    queue.Append(Dump(j));
}

void AnalyticsClient::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    if (!collecting) return;
    const std::int64_t now = Now();
    Touch(now);
    // Starts as an object so that an event without parameters stores {} and not null. A repeated
    // parameter name keeps the last value.
    json params = json::object();
    for (auto& p : parameters) {
        if (auto* s = std::get_if<std::string>(&p.Value))
            params[p.Name] = *s;
        else if (auto* i = std::get_if<std::int64_t>(&p.Value))
            params[p.Name] = *i;
        else {
            double d = std::get<double>(p.Value);
            params[p.Name] = std::isfinite(d) ? json(d) : json(nullptr);  // JSON has no NaN or infinity
        }
    }
    json j = {{"type", "event"},
              {"name", name},
              {"params", std::move(params)},
              {"session", session},
              {"time_ms", now}};
    ++records;
    queue.Append(Dump(j));
}

}  // namespace engine
