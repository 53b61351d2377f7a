/*
 * Reads a key's value from the client and narrows it to the types that members can have. The Get
 * functions only look the value up and leave the conversion to the To functions, so both routes
 * refuse the same values.
 */
#include "api/remoteconfig/RemoteConfigHelper.h"

#include <cmath>
#include <limits>

#include "engine/services/Services.h"

namespace API::RemoteConfig {

std::optional<bool> RemoteConfigHelper::ToBool(const engine::ConfigValue& value) {
    return value.BooleanValue();
}

std::optional<int> RemoteConfigHelper::ToInt(const engine::ConfigValue& value) {
    auto v = value.LongValue();
    // Narrowing a larger number would bind a wrapped, meaningless value.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    // The range test above makes this cast exact: 3000000000 has been refused by now, 2147483647
    // passes.
    return static_cast<int>(*v);
}

std::optional<float> RemoteConfigHelper::ToFloat(const engine::ConfigValue& value) {
    auto v = value.DoubleValue();
    if (!v) return std::nullopt;
    const float f = static_cast<float>(*v);
    // With IEEE floats, 1e300 has become infinity in the cast; this test refuses it, and NaN as
    // well.
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

std::optional<bool> RemoteConfigHelper::GetBool(const std::string& key) {
    return ToBool(engine::Services::RemoteConfig().GetValue(key));
}

std::optional<int> RemoteConfigHelper::GetInt(const std::string& key) {
    return ToInt(engine::Services::RemoteConfig().GetValue(key));
}

std::optional<float> RemoteConfigHelper::GetFloat(const std::string& key) {
    return ToFloat(engine::Services::RemoteConfig().GetValue(key));
}

std::string RemoteConfigHelper::GetString(const std::string& key) {
    return engine::Services::RemoteConfig().GetValue(key).StringValue();
}

}  // namespace API::RemoteConfig
