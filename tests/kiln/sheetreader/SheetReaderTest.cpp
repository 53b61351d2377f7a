// Key lookups over a sheet's rows, and reading a sheet from a loopback spreadsheet service: the
// values reach the caller, the key stays out of the log, and a bad answer keeps the old values.
#include "kiln/sheetreader/SheetReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/net/WebRequest.h"
#include "engine/services/Services.h"
#include "kiln/common/KilnLogger.h"
#include "kiln/sheetreader/SheetData.h"
#include "tests/engine/services/ServiceTestSupport.h"

namespace KilnExtension {
namespace {

using Strings = std::vector<std::string>;

// Fills in the rows alone, since the lookups under test depend on nothing else in the sheet.
SheetData Sheet(std::vector<Strings> rows) {
    SheetData s;
    s.values = std::move(rows);
    return s;
}

TEST(SheetDataTest, LooksUpTrimmedKeysAndValues) {
    const SheetData sheet = Sheet({
        {},
        {"lonely"},
        {"  speed ", "\t12.5  "},
        {"speed", "99"},  // only the first row of a key counts for GetValue
        {"skins", " red", "blue ", " green "},
        {"skins", "gold", "silver"},
        {"pair", "one"},  // two cells: a value, not a list
        {"Speed", "case matters"},
    });
    EXPECT_EQ(sheet.GetValue("speed"), "12.5");
    // GetValue gives the second cell of the first matching row, even when that row goes on as a
    // list.
    EXPECT_EQ(sheet.GetValue("skins"), "red");
    EXPECT_EQ(sheet.GetValue("pair"), "one");
    // A key without a second cell and a key that does not exist both give an empty string, so a
    // caller cannot tell them apart.
    EXPECT_EQ(sheet.GetValue("lonely"), "");
    EXPECT_EQ(sheet.GetValue("missing"), "");
    // GetValues joins the rows of a key that have at least three cells, in sheet order and
    // trimmed: 3 + 2 = 5 values here.
    EXPECT_EQ(sheet.GetValues("skins"), (Strings{"red", "blue", "green", "gold", "silver"}));
    EXPECT_EQ(sheet.GetValues("pair"), Strings{});
    // Two rows carry this key, but each has just two cells, so neither adds to the list.
    EXPECT_EQ(sheet.GetValues("speed"), Strings{});
    EXPECT_EQ(sheet.GetValues("missing"), Strings{});
}

TEST(SheetDataTest, ParsesTheServiceAnswerAndRejectsAnythingElse) {
    engine::Result<SheetData> read = SheetData::FromJson(
        R"({"range": "Config!A1:C3", "majorDimension": "ROWS", "values": [["speed", "12"], ["n", 3, true]]})");
    ASSERT_TRUE(read) << read.error();
    SheetData sheet = read.take();
    EXPECT_EQ(sheet.range, "Config!A1:C3");
    EXPECT_EQ(sheet.majorDimension, "ROWS");
    // Cells that are numbers or booleans are turned into text, so 3 and true arrive as "3" and
    // "true".
    EXPECT_EQ(sheet.values, (std::vector<Strings>{{"speed", "12"}, {"n", "3", "true"}}));

    // An empty range comes without "values".
    read = SheetData::FromJson(R"({"range": "Config!A1:B2", "majorDimension": "ROWS"})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(read->values.empty());

    // 100000 nested arrays must come back as an ordinary failed result; a parser recursing without
    // a limit could run out of stack.
    const std::string deep = "{\"values\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Note the "{}" entry: it fails although a missing "values" was accepted above, where the
    // range was present.
    for (const std::string& bad : {
             std::string(),
             deep,
             std::string("<html><body>502 Bad Gateway</body></html>"),
             std::string("{\"values\": [[\"a\", \"b\"]"),
             std::string("[[\"a\", \"b\"]]"),
             std::string("{}"),
             std::string(R"({"error": {"code": 403, "message": "The caller does not have permission"}})"),
             std::string(R"({"range": 5, "values": []})"),
             std::string(R"({"range": "A1", "values": "a,b"})"),
             std::string(R"({"range": "A1", "values": ["a", "b"]})"),
             std::string(R"({"range": "A1", "values": [["a", {"x": 1}]]})"),
         }) {
        const engine::Result<SheetData> out = SheetData::FromJson(bad);
        // The message is cut to 80 characters so that a failure on the deeply nested input stays
        // readable.
        EXPECT_FALSE(out) << bad.substr(0, 80);
        EXPECT_FALSE(out.error().empty()) << bad.substr(0, 80);
    }
}

class SheetReaderTest : public ::testing::Test {
protected:
    void SetUp() override { UseBaseUrl(server.Url("")); }
    // Requests and service settings are global to the process, so both are reset to keep them from
    // reaching the next test.
    void TearDown() override {
        engine::WebRequest::Shutdown();
        engine::Services::Reset();
    }
    void UseBaseUrl(const std::string& url) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before Configure is called.
        std::ofstream(settings.path + "/SheetReader.json") << "{\"BaseUrl\": \"" << url << "\"}";
        engine::Services::Configure(settings.path, settings.path);
    }
    // Reads the sheet and waits for the request to be delivered; the table when the callback ran.
    std::optional<SheetData> Read(const std::string& key = "SECRET-KEY-1234", const std::string& id = "ID42",
                                  const std::string& name = "Config") {
        std::optional<SheetData> got;
        // The callback writes to a local variable by reference, so the function must not return
        // while the request is in flight.
        SheetReader::ReadFromSheet(key, id, name, [&](const SheetData& s) { got = s; });
        // Waits on the number of requests and not on the callback, so it also ends when the
        // callback is never called; the result is then empty.
        skyhop_test::PumpUntil([] { return engine::WebRequest::InFlightCount() == 0; });
        return got;
    }

    engine::Loop loop;
    skyhop_test::ScriptedServer server;
    skyhop_test::TempFolder settings;
};

TEST_F(SheetReaderTest, LinkIsBuiltFromTheSettingWithEachPartEscaped) {
    const std::string base = server.Url("");
    // The four parts of a link are the configured base, the sheet id, the sheet name and the key
    // as a query.
    EXPECT_EQ(SheetReader::GetLink("k", "abc", "Config"), base + "/v4/spreadsheets/abc/values/Config?key=k");
    // A name with separators stays in its own part of the address.
    EXPECT_EQ(SheetReader::GetLink("a&b", "x/y", "My Sheet?#"),
              base + "/v4/spreadsheets/x%2Fy/values/My%20Sheet%3F%23?key=a%26b");
    // WithoutKey drops the query, which leaves a link that can be logged without showing the key.
    EXPECT_EQ(SheetReader::WithoutKey(SheetReader::GetLink("k", "abc", "S")),
              base + "/v4/spreadsheets/abc/values/S");

    UseBaseUrl(base + "/");  // a trailing slash is not doubled
    EXPECT_EQ(SheetReader::GetLink("k", "abc", "S"), base + "/v4/spreadsheets/abc/values/S?key=k");
}

TEST_F(SheetReaderTest, ReadsTheSheetAndLogsItsValuesWithoutTheKey) {
    // Queued before the read starts, so the answer is ready when the request arrives. The rows
    // cover a padded value, a row without a value and a list.
    server.Push({200, R"({"range": "Config!A1:Z100", "majorDimension": "ROWS",
                         "values": [["speed", " 12 "], ["title"], ["skins", "red", "blue"]]})"});
    engine::LogCapture log;
    const auto sheet = Read("SECRET-KEY-1234", "ID42", "Config 2");
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->GetValue("speed"), "12");
    EXPECT_EQ(sheet->GetValues("skins"), (Strings{"red", "blue"}));

    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].method, "GET");
    // The server reports the path decoded and without its query, while the log below shows the
    // escaped form with %20.
    EXPECT_EQ(server.Requests()[0].path, "/v4/spreadsheets/ID42/values/Config 2");

    const std::string shown = server.Url("") + "/v4/spreadsheets/ID42/values/Config%202";
    // The expected lines go through the same Format call with this colour, so the reader's text
    // and colour must both match.
    const engine::Color red(1, 235 / 255.0f, 4 / 255.0f);
    EXPECT_EQ(log.Count("Request data from: " + shown), 1);
    // The log shows the cell as it came, with its spaces, although GetValue returned it trimmed as
    // "12".
    EXPECT_EQ(log.Count(KilnLogger::Format("[Sheet value] speed:  12 ", red)), 1);
    EXPECT_EQ(log.Count(KilnLogger::Format("[Sheet value] skins: red", red)), 1);
    // A row with a key and no value leaves no line in the log.
    EXPECT_EQ(log.Count("[Sheet value] title"), 0);
    EXPECT_EQ(log.Count("Requested data from: " + shown), 1);
    // Searches for the start of the key and not the whole, so a shortened key in the log would be
    // found too.
    EXPECT_EQ(log.Count("SECRET"), 0);
    EXPECT_EQ(log.Texts(engine::LogType::Error), Strings{});
}

TEST_F(SheetReaderTest, ABadAnswerIsOneErrorLineAndNoCallback) {
    // Failing status codes come first, then answers with status 200 whose body is not a sheet: the
    // status alone does not decide success.
    const skyhop_test::Answer answers[] = {
        {500, R"({"error": {"code": 500, "message": "backend"}})"},
        {403, R"({"error": {"code": 403, "message": "API key not valid"}})"},
        {200, "<html>captive portal</html>"},
        {200, R"({"values": [["speed", "12"])"},
        {200, R"({"error": {"code": 400, "message": "Unable to parse range"}})"},
    };
    for (const auto& answer : answers) {
        server.Push(answer);
        // A fresh capture for each answer, so the count of exactly one error applies to that
        // answer.
        engine::LogCapture log;
        EXPECT_FALSE(Read().has_value()) << answer.body;
        EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u) << answer.body;
        EXPECT_EQ(log.Count("the values are kept", engine::LogType::Error), 1) << answer.body;
        EXPECT_EQ(log.Count("SECRET"), 0) << answer.body;
        // Even the truncated table, which starts with a readable row, must leave none of its
        // values in the log.
        EXPECT_EQ(log.Count("[Sheet value]"), 0) << answer.body;
    }
}

TEST_F(SheetReaderTest, NoServiceAddressMeansNoRequest) {
    UseBaseUrl("");
    engine::LogCapture log;
    // Without a base address the link is an empty string, not a relative path.
    EXPECT_EQ(SheetReader::GetLink("k", "id", "s"), "");
    EXPECT_FALSE(Read().has_value());
    SheetReader::OpenLink("k", "id", "s");
    EXPECT_EQ(server.RequestCount(), 0u);
    // The three calls above leave two error lines in all.
    EXPECT_EQ(log.Count("no spreadsheet service address", engine::LogType::Error), 2);
}

TEST_F(SheetReaderTest, AnUnreachableServiceKeepsTheValues) {
    // Nothing is expected to listen on this loopback port, so the connection fails without any
    // traffic leaving the machine.
    UseBaseUrl("http://127.0.0.1:1");
    engine::LogCapture log;
    EXPECT_FALSE(Read().has_value());
    EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
    EXPECT_EQ(log.Count("SECRET"), 0);
}

}  // namespace
}  // namespace KilnExtension
