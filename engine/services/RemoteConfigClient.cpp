/*
 * Fetches key/value configuration as text, stages it, and answers lookups from it over the game's
 * defaults. Values pass through three maps: SetDefaultsAsync fills `defaults`, a successful
 * FetchAsync replaces `fetched`, and ActivateAsync moves `fetched` into `active`, which GetValue
 * and AllValues put first. A fetch alone therefore changes no visible value. Web callbacks and
 * posted fetch failures can outlive the client, so they check `alive` before touching it.
 */
#include "engine/services/RemoteConfigClient.h"

#include <charconv>
#include <chrono>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/json/JsonParse.h"
#include "engine/net/WebRequest.h"
#include "engine/services/ServiceSettings.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Feeds info.FetchTimeMs only, where a nonzero value also marks that a fetch has succeeded. Cache
// age is measured from lastSuccessAt instead.
std::int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// SetResult called directly on the main thread would finish the task inside the current call,
// before the caller holds it. The posted job shares ownership, so the task survives until then.
template <class T>
void CompleteLater(const std::shared_ptr<ServiceTask<T>>& task, T value) {
    MainThread::Post([task, value]() mutable { task->SetResult(std::move(value)); });
}

const char* JsonKind(const json& j) {
    switch (j.type()) {
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a string";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::null:
            return "null";
        default:
            return j.is_number() ? "a number" : "not an object";
    }
}

}  // namespace

RemoteConfigSettings RemoteConfigSettings::Load(const std::string& settingsFolder) {
    ServiceSettings s = ServiceSettings::Load(settingsFolder, "RemoteConfig");
    RemoteConfigSettings r;
    r.Url =
        ServiceSettings::ResolveAddress(s.GetString("Url", "", "SKYHOP_REMOTE_CONFIG_URL"), settingsFolder);
    r.FetchTimeoutSeconds =
        s.GetDouble("FetchTimeoutSeconds", r.FetchTimeoutSeconds, "SKYHOP_REMOTE_CONFIG_TIMEOUT");
    // The negated comparison rejects NaN along with zero and negatives, since NaN > 0 is false.
    if (!(r.FetchTimeoutSeconds > 0)) {
        Debug::LogWarning("[RemoteConfig] FetchTimeoutSeconds must be > 0; using 15");
        r.FetchTimeoutSeconds = 15;
    }
    r.ApiKey = s.GetString("ApiKey", "", "SKYHOP_REMOTE_CONFIG_API_KEY");
    r.ApiKeyHeader = s.GetString("ApiKeyHeader", r.ApiKeyHeader, "SKYHOP_REMOTE_CONFIG_API_KEY_HEADER");
    return r;
}

RemoteConfigClient::RemoteConfigClient(RemoteConfigSettings settings) : config(std::move(settings)) {
    Debug::Log("[RemoteConfig] Source: " +
               (config.Url.empty() ? std::string("<none>") : ServiceSettings::RedactUrl(config.Url)) +
               ", API key " + ServiceSettings::Mask(config.ApiKey));
}

// A posted failure holds its own reference to the flag, so the flag can outlive the client;
// setting it to false is what tells that job to do nothing.
RemoteConfigClient::~RemoteConfigClient() {
    *alive = false;
}

std::shared_ptr<ServiceTask<DependencyStatus>> RemoteConfigClient::CheckAndFixDependenciesAsync() {
    auto task = ServiceTask<DependencyStatus>::Create();
    CompleteLater(task, dependencyStatus);
    return task;
}

std::shared_ptr<ServiceTask<bool>> RemoteConfigClient::SetDefaultsAsync(
    const std::map<std::string, RemoteConfigDefault>& values) {
    defaults.clear();
    for (auto& [key, value] : values) defaults[key] = DefaultText(value);
    auto task = ServiceTask<bool>::Create();
    CompleteLater(task, true);
    return task;
}

std::shared_ptr<ServiceTask<bool>> RemoteConfigClient::FetchAsync(double cacheLifetimeSeconds) {
    // A running fetch is shared: the second caller gets the same task, and its own cache lifetime
    // is not considered.
    if (fetching && fetchTask) return fetchTask;
    auto task = ServiceTask<bool>::Create();
    // With a lifetime of 3600 and the last success at 100 s, a call at 500 s finds values 400 s
    // old and sends no request. FetchTimeMs is tested too because lastSuccessAt starts at 0, which
    // would otherwise look like a fetch at startup.
    if (cacheLifetimeSeconds > 0 && info.FetchTimeMs != 0 &&
        Time::realtimeSinceStartupAsDouble() - lastSuccessAt < cacheLifetimeSeconds) {
        CompleteLater(task, true);  // still fresh: no request
        return task;
    }
    if (config.Url.empty()) {
        // Posted so that the failure arrives after the caller has the task and can attach a
        // continuation.
        auto keep = alive;
        MainThread::Post([this, keep, task] {
            if (*keep)
                FinishFetch(task, false, {}, FetchFailureReason::Invalid, "no remote-config address is set");
        });
        return task;
    }

    // Set before the request is sent, so that FinishFetch clears this state after it was set,
    // whenever the callback runs.
    fetching = true;
    fetchTask = task;
    info.LastFetchStatus = LastFetchStatus::Pending;
    auto req = WebRequest::Get(config.Url);
    req->SetTimeout(config.FetchTimeoutSeconds);
    if (!config.ApiKey.empty()) req->SetRequestHeader(config.ApiKeyHeader, config.ApiKey);
    std::weak_ptr<bool> keep = alive;
    req->SendWebRequest([this, keep, task](WebRequest& r) {
        auto token = keep.lock();
        if (!token || !*token) return;
        if (r.result() != WebRequest::Result::Success) {
            bool throttled = r.responseCode() == 429;
            std::string why =
                r.result() == WebRequest::Result::ProtocolError ? "server answered " + r.error() : r.error();
            FinishFetch(task, false, {},
                        throttled ? FetchFailureReason::Throttled : FetchFailureReason::Error, why);
            return;
        }
        Result<std::map<std::string, std::string>> values = ParseDocument(r.downloadHandler().text());
        if (!values) {
            FinishFetch(task, false, {}, FetchFailureReason::Invalid, values.error());
            return;
        }
        for (const std::string& warning : values.warnings()) Debug::LogWarning("[RemoteConfig] " + warning);
        FinishFetch(task, true, values.take(), FetchFailureReason::None, {});
    });
    return task;
}

void RemoteConfigClient::FinishFetch(const std::shared_ptr<ServiceTask<bool>>& task, bool ok,
                                     std::map<std::string, std::string> values, FetchFailureReason reason,
                                     std::string error) {
    // Cleared before the task completes, because continuations run inside SetResult or SetError on
    // the main thread: one that calls FetchAsync again must not join the finished task.
    fetching = false;
    fetchTask.reset();
    // Everything is stored before the task completes, so a continuation can call ActivateAsync at
    // once. An earlier fetch not yet activated is replaced, not merged.
    if (ok) {
        fetched = std::move(values);
        hasFetched = true;
        info.LastFetchStatus = LastFetchStatus::Success;
        info.LastFetchFailureReason = FetchFailureReason::None;
        info.LastFetchError.clear();
        info.FetchTimeMs = WallMs();
        lastSuccessAt = Time::realtimeSinceStartupAsDouble();
        task->SetResult(true);
        return;
    }
    info.LastFetchStatus = LastFetchStatus::Failure;
    info.LastFetchFailureReason = reason;
    info.LastFetchError = error;
    Debug::LogWarning("[RemoteConfig] Fetch failed from " + ServiceSettings::RedactUrl(config.Url) + ": " +
                      error + "; values unchanged");
    task->SetError(std::move(error), false);
}

std::shared_ptr<ServiceTask<bool>> RemoteConfigClient::ActivateAsync() {
    // Remembered before the flag is reset below. The move happens during this call, so GetValue
    // gives the new values even before the task completes. The whole map is replaced: if `active`
    // held a and b and the fetch brought only a, b returns to its default.
    bool activated = hasFetched;
    if (hasFetched) {
        active = std::move(fetched);
        fetched.clear();
        hasFetched = false;
    }
    auto task = ServiceTask<bool>::Create();
    CompleteLater(task, activated);
    return task;
}

std::map<std::string, ConfigValue> RemoteConfigClient::AllValues() const {
    std::map<std::string, ConfigValue> out;
    for (auto& [k, v] : defaults) out[k] = ConfigValue(v, ValueSource::DefaultValue);
    for (auto& [k, v] : active) out[k] = ConfigValue(v, ValueSource::RemoteValue);
    return out;
}

ConfigValue RemoteConfigClient::GetValue(const std::string& key) const {
    if (auto it = active.find(key); it != active.end())
        return ConfigValue(it->second, ValueSource::RemoteValue);
    if (auto it = defaults.find(key); it != defaults.end())
        return ConfigValue(it->second, ValueSource::DefaultValue);
    return ConfigValue({}, ValueSource::StaticValue);
}

std::string RemoteConfigClient::DefaultText(const RemoteConfigDefault& value) {
    if (auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    double d = std::get<double>(value);
    char buf[64];
    std::to_chars_result r;
    // A float boxed as a double keeps the short text it had as a float (0.1f reads "0.1").
    float f = static_cast<float>(d);
    // 0.1f boxed is about 0.100000001490116, which survives narrowing and is written as the
    // float's 0.1. The double 0.1 changes when narrowed, so it is written as a double.
    if (static_cast<double>(f) == d)
        r = std::to_chars(buf, buf + sizeof buf, f);
    else
        r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// {"a": 7, "b": "x", "c": null} gives the texts 7 and x, plus a warning for c. An empty object is
// a success with no values; activating it leaves only the defaults.
Result<std::map<std::string, std::string>> RemoteConfigClient::ParseDocument(const std::string& body) {
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) return Error{"empty response"};
    Result<json> j = ParseJson(body, "response");
    if (!j) return Error{j.error()};
    if (!j->is_object())
        return Error{std::string("response is ") + JsonKind(*j) + ", not a JSON object of key/value pairs"};
    Result<std::map<std::string, std::string>> values = std::map<std::string, std::string>{};
    for (auto& [key, v] : j->items()) {
        if (v.is_null()) {
            values.Warn("Value of \"" + key + "\" is null; key skipped");
            continue;
        }
        // Within the parse limits, so the dump's recursion is bounded.
        (*values)[key] = v.is_string() ? v.get<std::string>() : v.dump();
    }
    return values;
}

}  // namespace engine
