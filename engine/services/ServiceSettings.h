// The settings of one platform service: content/Settings/<Service>.json, each key overridable by
// an environment variable. Secrets (keys, tokens) are read like any setting but only ever logged
// masked (Describe / Mask).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class ServiceSettings {
public:
    // Reads <settingsFolder>/<service>.json. A missing file is a warning and leaves every setting at
    // its default; a file that does not parse, or whose top level is not an object, is one error
    // line and the same fallback. Never throws.
    static ServiceSettings Load(const std::string& settingsFolder, const std::string& service);
    // A settings object from JSON text (tests, or settings that come from elsewhere).
    static ServiceSettings FromText(const std::string& service, const std::string& jsonText);

    // Each getter returns, in order of precedence: the environment variable `envVar` (if given and
    // set, even to an empty text), the file's value for `key`, then `fallback`. A value of the wrong
    // type (in the file or in the environment) logs one warning naming service, key and source and
    // falls back to the next source.
    std::string GetString(const std::string& key, const std::string& fallback,
                          const char* envVar = nullptr) const;
    bool GetBool(const std::string& key, bool fallback, const char* envVar = nullptr) const;
    std::int64_t GetInt(const std::string& key, std::int64_t fallback, const char* envVar = nullptr) const;
    double GetDouble(const std::string& key, double fallback, const char* envVar = nullptr) const;
    // A JSON object of numbers, e.g. {"interstitial": 0.01}; keys missing keep `fallback`'s values.
    std::map<std::string, double> GetNumberMap(const std::string& key,
                                               std::map<std::string, double> fallback) const;
    std::vector<std::string> GetStringList(const std::string& key, std::vector<std::string> fallback) const;

    bool loaded() const { return fileLoaded; }  // the file existed and parsed
    const std::string& service() const { return name; }
    const std::string& path() const { return filePath; }

    // "<unset>" for empty, otherwise "<set>" with the last 4 characters if the secret is long
    // enough to keep 12 hidden ("<set: ...abcd>"), else "<set>".
    static std::string Mask(const std::string& secret);
    // An address fit for a log line: user info, query and fragment replaced by "...".
    static std::string RedactUrl(const std::string& url);
    // Resolves a settings address: http(s):// and file:// stay as they are; anything else is a file
    // path, relative paths being taken from `baseFolder`, and becomes a file:// address.
    static std::string ResolveAddress(const std::string& address, const std::string& baseFolder);

private:
    std::string name;
    std::string filePath;
    std::string text;  // the object as JSON text ("{}" when nothing was loaded)
    bool fileLoaded = false;
};

}  // namespace engine
