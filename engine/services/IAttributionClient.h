// The attribution client the game talks to: started once with the app token, then told about
// every ad's revenue. The default implementation is AttributionClient.
#pragma once

#include <string>
#include <utility>

namespace engine {

enum class AttributionEnvironment { Sandbox, Production };

struct AttributionConfig {
    std::string AppToken;  // secret; empty = the token of the client's settings
    AttributionEnvironment Environment = AttributionEnvironment::Production;

    AttributionConfig() = default;
    AttributionConfig(std::string appToken, AttributionEnvironment environment)
        : AppToken(std::move(appToken)), Environment(environment) {}
};

// One ad impression's revenue as the game reports it.
struct AdRevenue {
    std::string Source;  // the mediation platform, e.g. "applovin_max_sdk"
    double Revenue = 0;  // in Currency
    std::string Currency;
    std::string AdRevenueNetwork;
    std::string AdRevenueUnit;
    std::string AdRevenuePlacement;

    explicit AdRevenue(std::string source = {}) : Source(std::move(source)) {}
    void SetRevenue(double amount, std::string currency) {
        Revenue = amount;
        Currency = std::move(currency);
    }
};

class IAttributionClient {
public:
    virtual ~IAttributionClient() = default;
    // Once per run; later calls are ignored with a warning.
    virtual void Start(const AttributionConfig& config) = 0;
    virtual bool IsStarted() const = 0;
    // Kept even before Start (sent once started).
    virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
    virtual void Flush() {}
    // Called once per frame by Services with the loop's real (unscaled) frame time [s].
    virtual void Tick(double unscaledDeltaSeconds) {}
};

}  // namespace engine
