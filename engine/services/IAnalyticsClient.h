// The analytics client the game talks to: events with parameters, user properties, the collection
// switch and the session timeout. The default implementation is AnalyticsClient.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A parameter's value: text, integer or floating-point.
using AnalyticsValue = std::variant<std::string, std::int64_t, double>;

struct AnalyticsParameter {
    std::string Name;
    AnalyticsValue Value;

    AnalyticsParameter(std::string name, std::string value)
        : Name(std::move(name)), Value(std::move(value)) {}
    AnalyticsParameter(std::string name, const char* value)
        : Name(std::move(name)), Value(std::string(value ? value : "")) {}
    AnalyticsParameter(std::string name, std::int64_t value) : Name(std::move(name)), Value(value) {}
    AnalyticsParameter(std::string name, int value)
        : Name(std::move(name)), Value(static_cast<std::int64_t>(value)) {}
    AnalyticsParameter(std::string name, double value) : Name(std::move(name)), Value(value) {}
};

class IAnalyticsClient {
public:
    // Wire names of the predefined event and user property.
    static constexpr const char* EventLogin = "login";
    static constexpr const char* UserPropertySignUpMethod = "sign_up_method";

    virtual ~IAnalyticsClient() = default;

    // While off, events and user properties are dropped (not stored, not sent).
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual bool IsAnalyticsCollectionEnabled() const = 0;
    // An empty value clears the property.
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    // Inactivity after which the next event starts a new session [s], > 0.
    virtual void SetSessionTimeoutDuration(double seconds) = 0;
    // Names and parameters are sent as given (the game normalises them); any text is accepted.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    void LogEvent(const std::string& name) { LogEvent(name, {}); }

    // Makes everything logged so far durable now (it is also done in batches on its own).
    virtual void Flush() {}
    // Called once per frame by Services with the loop's real (unscaled) frame time [s].
    virtual void Tick(double unscaledDeltaSeconds) {}
};

}  // namespace engine
