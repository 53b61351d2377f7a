/*
 * Reads one service's settings from a JSON object and answers typed lookups, with environment
 * variables overriding the file where a getter takes one. Load and FromText keep the settings as
 * the text of an object, "{}" on failure, and each getter parses that text again. The scalar
 * getters try environment, file and fallback in that order, using ConfigValue to read numbers and
 * booleans from the environment. The static helpers turn settings into request addresses and
 * shorten secrets and addresses for log lines.
 */
#include "engine/services/ServiceSettings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/json/JsonParse.h"
#include "engine/services/ConfigValue.h"

namespace engine {
namespace {

using json = nlohmann::json;

// `text` is what Load kept: an object that already passed the limits.
json Parse(const std::string& text) {
    // Giving an empty object on failure makes every key look absent, so the getters need no error
    // path of their own.
    Result<json> j = ParseJson(text, "settings");
    if (!j || !j->is_object()) return json::object();
    return j.take();
}

// getenv returns a non-null pointer for a variable set to empty text, so GetString then returns
// empty text over the file's value.
const char* Env(const char* name) {
    if (!name || !*name) return nullptr;
    return std::getenv(name);
}

std::string Lower(std::string s) {
    // The cast matters: tolower on a negative char is undefined behaviour.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The offending value is left out of the line, so a secret of the wrong type is not logged here.
void WrongType(const std::string& service, const std::string& key, const char* source, const char* wanted) {
    Debug::LogWarning("[Settings] " + service + ": \"" + key + "\" from " + source + " is not " + wanted +
                      "; using the next source");
}

}  // namespace

ServiceSettings ServiceSettings::Load(const std::string& settingsFolder, const std::string& service) {
    ServiceSettings s;
    s.name = service;
    s.filePath = settingsFolder + "/" + service + ".json";
    // Set before the early returns below, so a missing or bad file still leaves an object the
    // getters can search.
    s.text = "{}";
    std::ifstream in(s.filePath, std::ios::binary);
    if (!in) {
        Debug::LogWarning("[Settings] " + service + ": no settings file at " + s.filePath +
                          "; using defaults");
        return s;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    Result<json> j = ParseJson(buf.str(), s.filePath);
    if (!j) {
        Debug::LogError("[Settings] " + service + ": " + j.error() + "; using defaults");
        return s;
    }
    if (!j->is_object()) {
        Debug::LogError("[Settings] " + service + ": " + s.filePath +
                        " does not hold a JSON object; using defaults");
        return s;
    }
    s.text = j->dump();
    s.fileLoaded = true;
    return s;
}

ServiceSettings ServiceSettings::FromText(const std::string& service, const std::string& jsonText) {
    ServiceSettings s;
    s.name = service;
    s.filePath = "<text>";
    Result<json> j = ParseJson(jsonText, "settings text");
    if (!j || !j->is_object()) {
        Debug::LogError("[Settings] " + service + ": " +
                        (j ? "settings text is not a JSON object" : j.error()) + "; using defaults");
        s.text = "{}";
        return s;
    }
    s.text = j->dump();
    s.fileLoaded = true;
    return s;
}

std::string ServiceSettings::GetString(const std::string& key, const std::string& fallback,
                                       const char* envVar) const {
    if (const char* e = Env(envVar)) return e;
    json j = Parse(text);
    auto it = j.find(key);
    // A null in the file counts as absent and gives the fallback without a warning.
    if (it == j.end() || it->is_null()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    WrongType(name, key, "the settings file", "a string");
    return fallback;
}

bool ServiceSettings::GetBool(const std::string& key, bool fallback, const char* envVar) const {
    if (const char* e = Env(envVar)) {
        if (auto v = ConfigValue(e, ValueSource::StaticValue).BooleanValue()) return *v;
        WrongType(name, key, envVar, "a boolean");
    }
    json j = Parse(text);
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    WrongType(name, key, "the settings file", "a boolean");
    return fallback;
}

std::int64_t ServiceSettings::GetInt(const std::string& key, std::int64_t fallback,
                                     const char* envVar) const {
    if (const char* e = Env(envVar)) {
        if (auto v = ConfigValue(e, ValueSource::StaticValue).LongValue()) return *v;
        WrongType(name, key, envVar, "an integer");
    }
    json j = Parse(text);
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) {
        double d = it->get<double>();
        // Whole numbers written as floats are accepted: 2.0 gives 2, while 2.5 warns and gives the
        // fallback. The bound lies below 2^63, about 9.22e18, so the cast stays in range.
        if (std::floor(d) == d && std::fabs(d) < 9.0e18) return static_cast<std::int64_t>(d);
    }
    WrongType(name, key, "the settings file", "an integer");
    return fallback;
}

double ServiceSettings::GetDouble(const std::string& key, double fallback, const char* envVar) const {
    if (const char* e = Env(envVar)) {
        if (auto v = ConfigValue(e, ValueSource::StaticValue).DoubleValue()) return *v;
        WrongType(name, key, envVar, "a number");
    }
    json j = Parse(text);
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (it->is_number()) return it->get<double>();
    WrongType(name, key, "the settings file", "a number");
    return fallback;
}

std::map<std::string, double> ServiceSettings::GetNumberMap(const std::string& key,
                                                            std::map<std::string, double> fallback) const {
    json j = Parse(text);
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_object()) {
        WrongType(name, key, "the settings file", "an object of numbers");
        return fallback;
    }
    // `fallback` was passed by value and doubles as the result. With {a: 1, b: 2} and a file
    // holding {"b": 3, "c": "x"}, the answer is {a: 1, b: 3}, plus a warning for c.
    for (auto& [k, v] : it->items()) {
        if (v.is_number())
            fallback[k] = v.get<double>();
        else
            WrongType(name, key + "." + k, "the settings file", "a number");
    }
    return fallback;
}

std::vector<std::string> ServiceSettings::GetStringList(const std::string& key,
                                                        std::vector<std::string> fallback) const {
    json j = Parse(text);
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return fallback;
    if (!it->is_array()) {
        WrongType(name, key, "the settings file", "a list of strings");
        return fallback;
    }
    std::vector<std::string> out;
    for (auto& v : *it) {
        if (v.is_string())
            out.push_back(v.get<std::string>());
        else
            WrongType(name, key + "[]", "the settings file", "a string");
    }
    // Unlike GetNumberMap, a list replaces the fallback whole: ["a", 5] gives just a, with a
    // warning for the 5. An empty list, or one without strings, gives the fallback.
    return out.empty() ? fallback : out;
}

std::string ServiceSettings::Mask(const std::string& secret) {
    if (secret.empty()) return "<unset>";
    if (secret.size() >= 16) return "<set: ..." + secret.substr(secret.size() - 4) + ">";
    return "<set>";
}

std::string ServiceSettings::RedactUrl(const std::string& url) {
    std::string out = url;
    // user:password@ in the authority
    std::size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        std::size_t hostStart = scheme + 3;
        std::size_t hostEnd = out.find_first_of("/?#", hostStart);
        // Takes the last @ before the end of the authority, so a password that contains @ is
        // hidden whole: after the scheme, u:p@ss@host/x becomes ...@host/x. An @ in the path lies
        // beyond hostEnd and is left alone.
        std::size_t at = out.rfind('@', hostEnd == std::string::npos ? std::string::npos : hostEnd);
        if (at != std::string::npos && at >= hostStart && (hostEnd == std::string::npos || at < hostEnd))
            out.replace(hostStart, at - hostStart + 1, "...@");
    }
    // Searched anew because the replacement above shifts positions. The first ? or # ends the kept
    // part, so a fragment after a query goes with it.
    std::size_t q = out.find_first_of("?#");
    if (q != std::string::npos) out = out.substr(0, q) + (out[q] == '?' ? "?..." : "#...");
    return out;
}

std::string ServiceSettings::ResolveAddress(const std::string& address, const std::string& baseFolder) {
    std::string lower = Lower(address.substr(0, 8));
    if (address.empty() || lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 ||
        lower.rfind("file://", 0) == 0)
        return address;
    if (address.find("://") != std::string::npos) return address;  // another scheme: the request refuses it
    // The empty address has already returned, so address[0] exists.
    std::string path = address[0] == '/' ? address : baseFolder + "/" + address;
    std::string out = "file://";
    // Percent-encode what a file URL cannot hold as it is.
    static const char* hex = "0123456789ABCDEF";
    // Reading bytes as unsigned keeps c >> 4 within 0 to 15, the range of `hex`. A space, 0x20,
    // becomes %20, and a UTF-8 character is encoded byte by byte: C3 A9 becomes %C3%A9.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace engine
