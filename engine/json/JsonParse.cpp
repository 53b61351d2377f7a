/*
 * Turns JSON text into nlohmann values with the library's parse exceptions switched off. Both
 * public parsers forward to one template, which scans the raw bytes for size and nesting, then
 * builds the value. On failure it parses a second time with a SAX handler, just to learn where the
 * text went wrong. The scan has to come first: it refuses an oversized or too deeply nested text
 * before the library has built anything from it.
 */
#include "engine/json/JsonParse.h"

#include <string>

namespace engine {
namespace {

std::string Line(std::string_view source, const std::string& reason) {
    return source.empty() ? reason : std::string(source) + ": " + reason;
}

// Finds where a parse failed: the DOM parser without exceptions only says that it failed.
template <class Json>
class ErrorLocator final : public nlohmann::json_sax<Json> {
    using Base = nlohmann::json_sax<Json>;

public:
    // Stays empty until parse_error fills it; the value callbacks return true so that the parser
    // keeps going up to the point of failure.
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(typename Base::number_integer_t) override { return true; }
    bool number_unsigned(typename Base::number_unsigned_t) override { return true; }
    bool number_float(typename Base::number_float_t, const typename Base::string_t&) override { return true; }
    bool string(typename Base::string_t&) override { return true; }
    bool binary(typename Base::binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(typename Base::string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        const std::size_t close = message.find("] ");
        // The tag is cut only when the message starts with it, so a "] " further on in an untagged
        // message does not cost the reader its first half.
        if (message.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            message.erase(0, close + 2);
        return false;
    }
};

template <class Json>
Result<Json> Parse(std::string_view text, std::string_view source, const JsonLimits& limits) {
    // This error already carries the source prefix, so it is passed on without another call to
    // Line.
    if (Status fits = CheckJsonText(text, source, limits); !fits) return Error{fits.error()};
    // The arguments nullptr and false mean no callback and no exceptions; a syntax error then
    // comes back as a discarded value.
    Json value = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!value.is_discarded()) return value;
    ErrorLocator<Json> locator;
    Json::sax_parse(text.begin(), text.end(), &locator);
    return Error{
        Line(source, locator.message.empty() ? "not valid JSON" : "not valid JSON: " + locator.message)};
}

}  // namespace

Status CheckJsonText(std::string_view text, std::string_view source, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        return Error{Line(source, "not read: " + std::to_string(text.size()) +
                                      " bytes, more than the limit of " + std::to_string(limits.maxBytes))};
    // Brackets inside strings do not nest; for text the parser accepts this depth is exact.
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so \" does not end the string. A backslash as
                // the last byte moves i past the end and the loop stops.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[1]]" passes and "[[[1]]]" is refused at its third bracket.
            if (++depth > limits.maxDepth)
                return Error{Line(
                    source, "not read: nested deeper than " + std::to_string(limits.maxDepth) + " levels")};
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The guard keeps the unsigned depth from wrapping on a stray closer. Bracket kinds
            // are not matched here; "[}" passes and is left for the parser to reject.
            --depth;
        }
    }
    return Ok();
}

Result<nlohmann::json> ParseJson(std::string_view text, std::string_view source, const JsonLimits& limits) {
    return Parse<nlohmann::json>(text, source, limits);
}

Result<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, std::string_view source,
                                                const JsonLimits& limits) {
    return Parse<nlohmann::ordered_json>(text, source, limits);
}

}  // namespace engine
