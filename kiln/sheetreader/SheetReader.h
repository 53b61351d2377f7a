// Reads tuning values from an online spreadsheet through the values endpoint of a spreadsheet
// web service, and opens the same address in the browser for a look by hand.
//
// The service's base address is a setting, never built in: "BaseUrl" in
// <settings folder>/SheetReader.json (engine::Services::settingsFolder()), overridden by the
// environment variable SKYHOP_SHEET_READER_URL. The API key is the caller's and never logged.
#pragma once

#include <functional>
#include <string>

#include "kiln/sheetreader/SheetData.h"

namespace KilnExtension {

class SheetReader {
public:
    using Callback = std::function<void(const SheetData&)>;

    static constexpr const char* SETTINGS_SERVICE = "SheetReader";
    static constexpr const char* BASE_URL_KEY = "BaseUrl";
    static constexpr const char* BASE_URL_ENV = "SKYHOP_SHEET_READER_URL";

    // GETs the sheet; on the main thread, once the answer is in, logs every row of two or more
    // cells as "[Sheet value] key: value" and calls `callback` with the table. A failed request,
    // an error status or an answer that is no sheet gives one error line and no callback, so the
    // caller keeps the values it has. Nothing is kept between calls.
    static void ReadFromSheet(const std::string& apiKey, const std::string& sheetID,
                              const std::string& sheetName, Callback callback);

    // The base address, "/v4/spreadsheets/", sheetID, "/values/", sheetName, "?key=", apiKey.
    // The three parts are percent-encoded, so a name with '/', '?', '#' or spaces stays inside
    // its own part of the address. Empty when no base address is set.
    static std::string GetLink(const std::string& apiKey, const std::string& sheetID,
                               const std::string& sheetName);

    // Opens the full link (key included) in the system's web browser; an error line when no base
    // address is set.
    static void OpenLink(const std::string& apiKey, const std::string& sheetID, const std::string& sheetName);

    // The configured base address without a trailing '/'; empty when unset.
    static std::string BaseAddress();
    // `link` without its "?key=..." part, fit for a log line.
    static std::string WithoutKey(const std::string& link);
    // Every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
    static std::string Escape(const std::string& part);
};

}  // namespace KilnExtension
