// One remote-configuration value: its text, the typed views a client offers, and where it came
// from. A view that does not fit the text reports the failure (an empty optional), never a guess.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace engine {

enum class ValueSource {
    StaticValue,   // the key is unknown: empty text
    DefaultValue,  // from the defaults the game set
    RemoteValue,   // from an activated fetch
};

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : value(std::move(text)), origin(source) {}

    const std::string& StringValue() const { return value; }
    // "true", "1", "yes", "on" / "false", "0", "no", "off", any case, surrounding blanks ignored.
    std::optional<bool> BooleanValue() const;
    // The whole text (blanks around it aside) as a decimal integer in range, e.g. "7", "-12".
    std::optional<std::int64_t> LongValue() const;
    // The whole text as a finite number, e.g. "7", "0.25", "-1e3"; "nan" and "inf" fail.
    std::optional<double> DoubleValue() const;
    ValueSource Source() const { return origin; }

    bool operator==(const ConfigValue&) const = default;

private:
    std::string value;
    ValueSource origin = ValueSource::StaticValue;
};

}  // namespace engine
