/*
 * Checks that bracket a run: a folder is made absolute, the essential content is loaded once to
 * prove that it can be, and at the end the state of the save becomes the exit status. Content
 * loading stops at the first failure and returns it as one line of text.
 */
#include "apps/skyhop/RunGuard.h"

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/data/ListWorldData.h"
#include "game/manager/DataManager.h"

namespace skyhop {
namespace {

// The loader's error lines for what it was asked, joined, or `fallback` when it logged none.
std::string LoaderLines(const engine::LogCapture& log, const std::string& fallback) {
    // Errors "a" and "b" become "a; b"; warnings are left out.
    std::string out;
    for (const std::string& line : log.Texts(engine::LogType::Error)) out += (out.empty() ? "" : "; ") + line;
    return out.empty() ? fallback : out;
}

}  // namespace

// Works on the text alone, so the folder need not exist and links are not followed: "../b/./c"
// from /home/a gives /home/b/c. On an error the path comes back unchanged.
std::string AbsoluteFolder(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

engine::Status LoadEssentialContent() {
    const std::string worldsPath = std::string(DataManager::CatalogueRoot) + "/Worlds";
    const std::string cannotStart = "; the game cannot start without it";
    {
        engine::LogCapture log;  // its lines become the one line of the failure
        std::shared_ptr<ListWorldData> worlds = engine::Resources::Load<ListWorldData>(worldsPath);
        if (!worlds)
            return engine::Error{LoaderLines(log, worldsPath + ": the world catalogue does not load") +
                                 cannotStart};
        // A catalogue can load and still be empty; the loader then has no error to quote, so the
        // file's address is put together here.
        if (worlds->GetAllLands().empty())
            return engine::Error{engine::Resources::Root() + "/" + worldsPath +
                                 ".json: the world catalogue holds no land to play" + cannotStart};
        // Warnings and errors of parts the game can do without are shown as they are.
        for (const engine::LogLine& line : log.Lines()) engine::Debug::Write(line.type, line.text);
    }
    for (const char* path : {"Scenes/Loading", "Scenes/Game", "Prefabs/Player"}) {
        engine::LogCapture log;
        std::shared_ptr<engine::Template> tree = engine::Resources::LoadTemplate(path);
        if (!tree)
            return engine::Error{LoaderLines(log, std::string(path) + ": does not load") + cannotStart};
        for (const engine::LogLine& line : log.Lines()) engine::Debug::Write(line.type, line.text);
    }
    return engine::Ok();
}

// Saves nothing itself, so a 0 rests on the saves made before this call.
int SaveExitStatus() {
    const engine::Status saved = engine::PlayerPrefs::saveStatus();
    if (saved.ok()) return 0;
    engine::Debug::LogError("The progress of this run was not saved: " + saved.error());
    return kExitNotSaved;
}

}  // namespace skyhop
