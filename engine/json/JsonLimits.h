// The limits every JSON text the game reads is held to, and the check behind them; callers that
// need the parsed value include JsonParse.h (in .cpp files only: it brings in nlohmann/json).
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

struct JsonLimits {
    // Arrays and objects inside one another [levels], >= 1. Our deepest data (templates) is a few
    // dozen levels; the library's dump, copy and compare recurse once per level, so a text past
    // this never reaches them.
    std::size_t maxDepth = 256;
    std::size_t maxBytes = std::size_t{64} << 20;  // text size [bytes]; the largest save stays well under
};

// Checks a text against the limits in one pass over its bytes, without building anything. The
// error is one line, "<source>: <reason>" (the bare reason when `source` is empty, for callers
// that name the source themselves). A text within the limits may still fail to parse.
Status CheckJsonText(std::string_view text, std::string_view source, const JsonLimits& limits = {});

}  // namespace engine
