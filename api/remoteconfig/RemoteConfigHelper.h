// Typed reads of the current remote value of a key from the platform's remote-configuration
// client. A view that does not fit the value's text is empty, never a guess.
#pragma once

#include <optional>
#include <string>

#include "engine/services/ConfigValue.h"

namespace API::RemoteConfig {

class RemoteConfigHelper {
public:
    static std::optional<bool> GetBool(const std::string& key);
    // The 64-bit view narrowed to 32 bits; a value outside int's range is empty.
    static std::optional<int> GetInt(const std::string& key);
    // The double view narrowed to float; a value beyond float's range is empty.
    static std::optional<float> GetFloat(const std::string& key);
    // The text view; empty for a key the client does not know.
    static std::string GetString(const std::string& key);

    // The same views of a value already read from the client.
    static std::optional<bool> ToBool(const engine::ConfigValue& value);
    static std::optional<int> ToInt(const engine::ConfigValue& value);
    static std::optional<float> ToFloat(const engine::ConfigValue& value);
};

}  // namespace API::RemoteConfig
