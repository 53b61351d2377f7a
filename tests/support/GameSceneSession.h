// The authored game scene run headless as the game runs it, for the tests and benchmarks that
// measure its frames: a temporary save folder with the store open on it, the connectivity watcher
// reading a local file (a test never reaches a public host), the scene loaded up to the home
// screen. All of it is undone when the session goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/core/Loop.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameTypes.h"
#include "game/gameplay/IslandManager.h"
#include "game/ui/HomeGUI.h"
#include "kiln/gui/NoInternetGUI.h"

namespace testsupport {

class GameSceneSession {
public:
    GameSceneSession() {
        RegisterAllGameTypes();
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
        saveDir = (std::filesystem::temp_directory_path() / "skyhop-scene-XXXXXX").string();
        if (::mkdtemp(saveDir.data()) == nullptr) {
            saveDir.clear();
            return;
        }
        storeOpen = engine::PlayerPrefs::Open(saveDir);
        if (storeOpen) engine::PlayerPrefs::DeleteAll();
        const std::string probe =
            "file://" +
            std::filesystem::absolute(SKYHOP_SOURCE_DIR "/content/Settings/Connectivity.json").string();
        ::setenv(KilnExtension::GUI::NoInternetGUI::PROBE_URL_ENV, probe.c_str(), 1);
    }
    ~GameSceneSession() {
        loop.Reset();
        engine::Resources::ClearCache();
        ::unsetenv(KilnExtension::GUI::NoInternetGUI::PROBE_URL_ENV);
        if (storeOpen) engine::PlayerPrefs::Close();
        std::error_code ec;
        if (!saveDir.empty()) std::filesystem::remove_all(saveDir, ec);
    }
    GameSceneSession(const GameSceneSession&) = delete;
    GameSceneSession& operator=(const GameSceneSession&) = delete;

    // Loads the game scene with `frame`-long frames until its world stands and the home screen is
    // open (the loading screen hands over once the first ad step is over). Null when it got there,
    // otherwise what went wrong.
    const char* Load(float frame) {
        if (!storeOpen) return "no save folder for the store";
        engine::SceneManager::SetBuildList({"Loading", "Game"});
        engine::InstallSceneBuilder();
        engine::SceneManager::LoadScene(1);
        auto worldStands = [] {
            return IslandManager::Ins() != nullptr && IslandManager::Ins()->IsInitilized;
        };
        loop.RunUntil(worldStands, 3000, frame);
        if (!worldStands()) return "the game scene did not load its world";
        loop.RunUntil([] { return engine::Object::FindObjectOfType<HomeGUI>() != nullptr; }, 3000, frame);
        home = engine::Object::FindObjectOfType<HomeGUI>();
        return home != nullptr ? nullptr : "the home screen did not open after loading";
    }

    engine::Loop loop;
    HomeGUI* home = nullptr;

private:
    std::string saveDir;
    bool storeOpen = false;
};

}  // namespace testsupport
