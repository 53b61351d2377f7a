// The one place JSON text becomes a value: every source (files, the preferences store, settings
// strings, network answers, logs) goes through ParseJson, which applies JsonLimits first.
// Include from .cpp files only: this brings in nlohmann/json.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/json/JsonLimits.h"

namespace engine {

// The parsed value, or one line "<source>: <reason>" (not valid JSON, with the line and column;
// nested too deep; too large; the bare reason for an empty source). Never throws.
Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source,
                                 const JsonLimits& limits = {});
// The same, keeping the keys of objects in the order of the text.
Result<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string_view source,
                                                const JsonLimits& limits = {});

}  // namespace engine
