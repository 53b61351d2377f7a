// The input-script reader over any text: it parses or names the file and line it stopped at, and
// what it parses stays within the limits the format promises.
#include <algorithm>
#include <string>

#include "engine/input/InputScript.h"
#include "fuzz/FuzzCheck.h"

namespace fuzz {

int FuzzInputScript(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Commands shaped like the game's: one that takes one or two words, one that takes any.
    engine::InputScriptCommands commands;
    commands["teleport"] = [](const std::vector<std::string>& args) {
        if (args.empty() || args.size() > 2) return engine::Status::Fail("teleport takes start|end [LAND]");
        return engine::Ok();
    };
    commands["print"] = [](const std::vector<std::string>&) { return engine::Ok(); };
    const engine::Result<engine::InputScript> script = engine::ParseInputScript(text, "fuzz.txt", commands);
    if (!script) {
        FUZZ_CHECK(script.error().rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const engine::InputScriptStep& step : script->steps) {
        FUZZ_CHECK(step.line >= 1 && step.line <= lines);
        FUZZ_CHECK(step.seconds >= 0 && step.seconds <= 86400);
        FUZZ_CHECK(step.position.x >= -100000 && step.position.x <= 100000);
        FUZZ_CHECK(step.position.y >= -100000 && step.position.y <= 100000);
        if (step.kind == engine::InputScriptStep::Kind::Command)
            FUZZ_CHECK(step.text == "teleport" || step.text == "print");
    }
    // The same text reads the same way again.
    const engine::Result<engine::InputScript> again = engine::ParseInputScript(text, "fuzz.txt", commands);
    FUZZ_CHECK(again.ok() && again->steps.size() == script->steps.size());
    return 0;
}

}  // namespace fuzz
