// The remote-configuration client the game talks to: defaults, fetch, activate, typed values.
// The default implementation is RemoteConfigClient; a phone build plugs in a real SDK adapter.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/services/ConfigValue.h"
#include "engine/services/ServiceTask.h"

namespace engine {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };

enum class FetchFailureReason { None, Invalid, Throttled, Error };

struct ConfigInfo {
    engine::LastFetchStatus LastFetchStatus = engine::LastFetchStatus::NoFetchYet;
    FetchFailureReason LastFetchFailureReason = FetchFailureReason::None;
    std::string LastFetchError;    // one line saying why the last fetch failed; empty otherwise
    std::int64_t FetchTimeMs = 0;  // wall-clock time of the last successful fetch [ms since 1970]; 0 = none
};

// A default as the game boxes it: bool, integer, floating-point or text.
using RemoteConfigDefault = std::variant<bool, std::int64_t, double, std::string>;

// Every asynchronous step completes on the main thread; continuations and awaiting routines
// resume there.
class IRemoteConfigClient {
public:
    virtual ~IRemoteConfigClient() = default;

    // Result: whether the client can work. Never faults.
    virtual std::shared_ptr<ServiceTask<DependencyStatus>> CheckAndFixDependenciesAsync() = 0;
    // Replaces the defaults; keys answer with them until fetched values are activated.
    virtual std::shared_ptr<ServiceTask<bool>> SetDefaultsAsync(
        const std::map<std::string, RemoteConfigDefault>& defaults) = 0;
    // Fetches the served document unless the last successful fetch is younger than
    // `cacheLifetimeSeconds` (0 = always ask the server). Result true on success; on failure the
    // task faults with the reason (also in Info()) and every value stays as it was.
    virtual std::shared_ptr<ServiceTask<bool>> FetchAsync(double cacheLifetimeSeconds) = 0;
    // Makes the last fetched values current. Result: whether anything was activated (false when
    // there was no new fetch). Never faults.
    virtual std::shared_ptr<ServiceTask<bool>> ActivateAsync() = 0;

    virtual ConfigInfo Info() const = 0;
    // Every key with its current value: activated remote values over defaults.
    virtual std::map<std::string, ConfigValue> AllValues() const = 0;
    // The current value of `key`; an unknown key gives empty text from ValueSource::StaticValue.
    virtual ConfigValue GetValue(const std::string& key) const = 0;

    // Called once per frame by Services with the loop's real (unscaled) frame time [s].
    virtual void Tick(double unscaledDeltaSeconds) {}
};

}  // namespace engine
