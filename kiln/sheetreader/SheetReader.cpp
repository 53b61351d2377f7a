/*
 * Builds a sheet's address from the configured base address and the percent-encoded parts, then
 * either fetches it or opens it in the browser. ReadFromSheet only starts the request; its
 * completion handler checks the transfer, parses the text with SheetData::FromJson, logs the rows
 * and hands the table to the callback. A failure at any of these steps logs an error and ends the
 * read without the callback.
 */
#include "kiln/sheetreader/SheetReader.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/math/Color.h"
#include "engine/net/WebRequest.h"
#include "engine/services/ServiceSettings.h"
#include "engine/services/Services.h"
#include "kiln/common/KilnLogger.h"

namespace KilnExtension {

namespace {

constexpr const char* LOG_PREFIX = "[Kiln Extension] SheetReader: ";
constexpr double REQUEST_TIMEOUT = 30;  // [s] a sheet is small; a stuck request must not linger

void LogError(const std::string& what) {
    engine::Debug::LogError(std::string(LOG_PREFIX) + what);
}

// Compares with fixed ASCII ranges because isalnum can depend on the locale and let other bytes
// through unescaped.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string SheetReader::Escape(const std::string& part) {
    std::string out;
    out.reserve(part.size());
    // The unsigned type keeps bytes from 0x80 up positive: as a negative char, 0xC3 would widen to
    // a negative int and not print as C3.
    for (unsigned char c : part) {
        if (IsUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for '%', two hex digits and the terminating null; a space becomes %20.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string SheetReader::BaseAddress() {
    const auto settings = engine::ServiceSettings::Load(engine::Services::settingsFolder(), SETTINGS_SERVICE);
    std::string base = settings.GetString(BASE_URL_KEY, "", BASE_URL_ENV);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string SheetReader::GetLink(const std::string& apiKey, const std::string& sheetID,
                                 const std::string& sheetName) {
    const std::string base = BaseAddress();
    // The empty string is the signal that ReadFromSheet and OpenLink test before they use the
    // link.
    if (base.empty()) return {};
    return base + "/v4/spreadsheets/" + Escape(sheetID) + "/values/" + Escape(sheetName) +
           "?key=" + Escape(apiKey);
}

std::string SheetReader::WithoutKey(const std::string& link) {
    // The sheet ID and name cannot cause an earlier match, since Escape turns their '?' into %3F
    // and '=' into %3D.
    const std::size_t at = link.find("?key=");
    return at == std::string::npos ? link : link.substr(0, at);
}

void SheetReader::ReadFromSheet(const std::string& apiKey, const std::string& sheetID,
                                const std::string& sheetName, Callback callback) {
    const std::string link = GetLink(apiKey, sheetID, sheetName);
    if (link.empty()) {
        LogError(std::string("no spreadsheet service address: set \"") + BASE_URL_KEY + "\" in " +
                 SETTINGS_SERVICE + ".json or " + BASE_URL_ENV);
        return;
    }
    const std::string shownLink = WithoutKey(link);
    engine::Debug::Log("Request data from: " + shownLink);

    auto request = engine::WebRequest::Get(link);
    request->SetTimeout(REQUEST_TIMEOUT);
    // The handler owns its copy of the shortened link and the moved callback, so it does not
    // depend on this function's locals when the answer arrives.
    request->SendWebRequest([shownLink, callback = std::move(callback)](engine::WebRequest& req) {
        if (req.result() != engine::WebRequest::Result::Success) {
            std::string what = std::string("request to ") + shownLink + " failed (" +
                               engine::WebRequest::ResultName(req.result());
            if (req.responseCode() != 0) what += ", status " + std::to_string(req.responseCode());
            if (!req.error().empty()) what += ": " + req.error();
            LogError(what + "); the values are kept");
            return;
        }
        engine::Result<SheetData> answer = SheetData::FromJson(req.downloadHandler().text());
        if (!answer) {
            LogError("bad answer from " + shownLink + ": " + answer.error() + "; the values are kept");
            return;
        }
        const SheetData sheet = answer.take();
        const engine::Color valueColor(1, 235 / 255.0f, 4 / 255.0f);
        for (const auto& row : sheet.values) {
            // The cells are logged as received, so outer blanks that GetValue would trim still
            // show here.
            if (row.size() >= 2) KilnLogger::Log("[Sheet value] " + row[0] + ": " + row[1], valueColor);
        }
        engine::Debug::Log("Requested data from: " + shownLink);
        // An empty callback is allowed and leaves a read that only logs. The sheet is a local of
        // this handler, so a callback must copy what it wants to keep.
        if (callback) callback(sheet);
    });
}

void SheetReader::OpenLink(const std::string& apiKey, const std::string& sheetID,
                           const std::string& sheetName) {
    const std::string link = GetLink(apiKey, sheetID, sheetName);
    if (link.empty()) {
        LogError(std::string("no spreadsheet service address: set \"") + BASE_URL_KEY + "\" in " +
                 SETTINGS_SERVICE + ".json or " + BASE_URL_ENV);
        return;
    }
    engine::Application::OpenURL(link);
}

}  // namespace KilnExtension
