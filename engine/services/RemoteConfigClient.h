// The default remote-configuration client: fetches a JSON object of key/value pairs over http(s)
// or from a local file (the default, a document shipped in content/ so the game runs offline).
//
// Settings, content/Settings/RemoteConfig.json (environment variables override each key):
//   "Url"                  SKYHOP_REMOTE_CONFIG_URL      http(s)://, file://, or a path relative to
//                                                        the settings folder
//   "FetchTimeoutSeconds"  SKYHOP_REMOTE_CONFIG_TIMEOUT  whole fetch [s], > 0
//   "ApiKey"               SKYHOP_REMOTE_CONFIG_API_KEY  sent in the header named by "ApiKeyHeader"
//                                                        when set; logged masked only
//   "ApiKeyHeader"         SKYHOP_REMOTE_CONFIG_API_KEY_HEADER
//
// The served document: {"key": value, ...}. Strings are taken as they are; numbers and booleans as
// their JSON text (7, 0.25, true); objects and arrays as their compact JSON text. A null value
// is skipped with a warning. Anything else (garbage, an empty body, an array or other non-object,
// an error status, a timeout) fails the fetch with one warning line and changes nothing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/services/IRemoteConfigClient.h"

namespace engine {

struct RemoteConfigSettings {
    std::string Url;                  // resolved address; empty = no source (fetches fail)
    double FetchTimeoutSeconds = 15;  // [s], > 0
    std::string ApiKey;               // secret
    std::string ApiKeyHeader = "X-Api-Key";

    static RemoteConfigSettings Load(const std::string& settingsFolder);
};

class RemoteConfigClient : public IRemoteConfigClient {
public:
    explicit RemoteConfigClient(RemoteConfigSettings settings);
    ~RemoteConfigClient() override;

    std::shared_ptr<ServiceTask<DependencyStatus>> CheckAndFixDependenciesAsync() override;
    std::shared_ptr<ServiceTask<bool>> SetDefaultsAsync(
        const std::map<std::string, RemoteConfigDefault>& defaults) override;
    std::shared_ptr<ServiceTask<bool>> FetchAsync(double cacheLifetimeSeconds) override;
    std::shared_ptr<ServiceTask<bool>> ActivateAsync() override;
    ConfigInfo Info() const override { return info; }
    std::map<std::string, ConfigValue> AllValues() const override;
    ConfigValue GetValue(const std::string& key) const override;

    // What the dependency check answers (Available by default); lets a test play an unavailable client.
    void SetDependencyStatus(DependencyStatus status) { dependencyStatus = status; }
    const RemoteConfigSettings& settings() const { return config; }

    // The text form a default takes: "true"/"false", decimal integers, the shortest text that
    // reads back as the same double.
    static std::string DefaultText(const RemoteConfigDefault& value);
    // Reads a served document: its values as text, with a warning for each null value skipped.
    static Result<std::map<std::string, std::string>> ParseDocument(const std::string& body);

private:
    void FinishFetch(const std::shared_ptr<ServiceTask<bool>>& task, bool ok,
                     std::map<std::string, std::string> values, FetchFailureReason reason, std::string error);

    RemoteConfigSettings config;
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> active;
    std::map<std::string, std::string> fetched;
    bool hasFetched = false;  // `fetched` holds values not yet activated
    bool fetching = false;
    std::shared_ptr<ServiceTask<bool>> fetchTask;  // joined by a second fetch while one runs
    ConfigInfo info;
    // Real time [s] of the loop's clock (Time::realtimeSinceStartupAsDouble) at the last successful
    // fetch, for the cache lifetime; the window's clock is the wall clock, a test's a manual one.
    double lastSuccessAt = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // web callbacks check it
};

}  // namespace engine
