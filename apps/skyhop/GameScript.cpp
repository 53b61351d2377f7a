/*
 * Supplies a test script with the game's own commands and finds the UI elements its taps aim at.
 * Each command has two halves: GameScriptCommands holds the argument checks handed to
 * LoadInputScript, and RunCommand carries out a step while the game runs, indexing its arguments
 * without testing how many there are. Managers, loaded lands and screens are looked up afresh on
 * each call, since they may not exist yet or may have changed. The frame loop calls AdvanceScript
 * until it returns false, then asks ScriptExitStatus for the outcome.
 */
#include "apps/skyhop/GameScript.h"

#include <array>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "api/ads/AdManager.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ICameraProjector.h"
#include "engine/ui/RectTransform.h"
#include "game/boosters/BoosterManager.h"
#include "game/data/BoosterData.h"
#include "game/data/ListWorldData.h"
#include "game/gameplay/Island.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/DataManager.h"
#include "game/manager/GameManager.h"
#include "game/player/PlayerController.h"
#include "kiln/gui/GUIController.h"

namespace skyhop {

namespace {

using engine::Result;
using engine::Status;

const char* const BoosterFolder = "Datas/Boosters";

// Collects the IDs of the whole catalogue, whether or not their world is loaded, so a mistyped ID
// is caught by the check. If the catalogue cannot be loaded the set is empty, and the teleport
// check then turns down every land.
std::set<std::string> LandIDs() {
    std::set<std::string> ids;
    auto worlds = engine::Resources::Load<ListWorldData>(std::string(DataManager::CatalogueRoot) + "/Worlds");
    if (!worlds) return ids;
    for (const auto& world : worlds->Datas)
        if (world)
            for (const auto& land : world->Datas)
                if (land) ids.insert(land->ID);
    return ids;
}

std::shared_ptr<BoosterData> FindBooster(const std::string& id) {
    // The match is on the ID stored inside each asset, so the asset's file name plays no part; the
    // first match wins.
    for (const auto& booster : engine::Resources::LoadAll<BoosterData>(BoosterFolder))
        if (booster && booster->ID == id) return booster;
    return nullptr;
}

Status Fail(std::string reason) {
    return Status::Fail(std::move(reason));
}

// Searches only the screens already instantiated and returns one whether or not it is showing;
// ScreenOpen adds the visibility test.
KilnExtension::GUI::BaseGUI* Screen(const std::string& name) {
    for (const auto& [screenName, screen] : KilnExtension::GUI::GUIController::Ins()->InstantiatedGUIs())
        if (screenName == name && screen) return screen.get();
    return nullptr;
}

PlayerController* ThePlayer() {
    GameManager* game = GameManager::Ins();
    return game != nullptr ? game->Player.get() : nullptr;
}

std::string Vector(const engine::Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return text;
}

// Has to work at any moment, even before a world or player exists: missing pieces print as "none"
// or drop out of the line instead of failing the script.
void PrintState(const std::vector<std::string>& label) {
    std::string line = "[script]";
    for (const std::string& word : label) line += " " + word;
    line += ":";
    char time[48];
    std::snprintf(time, sizeof time, " time=%.2f", engine::Time::time());
    line += time;
    IslandManager* islands = IslandManager::Ins();
    WorldDatas* world = islands != nullptr ? islands->currentWorld() : nullptr;
    IslandData* standing = islands != nullptr ? islands->StandingLand() : nullptr;
    line += " world=" + (world != nullptr ? world->ID : std::string("none"));
    line += " standing=" + (standing != nullptr ? standing->ID : std::string("none"));
    if (PlayerController* player = ThePlayer()) {
        line += " position=" + Vector(player->transform()->position());
        line += player->IsGrounded() ? " grounded" : " in-air";
        if (player->IsDoubleJumpOn()) line += " double-jump";
        if (player->IsFlying()) line += " flying";
    }
    if (BoosterManager* boosters = BoosterManager::Ins()) {
        line += " boosters=[";
        bool first = true;
        for (const std::string& id : boosters->usingBoosterIDs) {
            line += (first ? "" : ",") + id;
            first = false;
        }
        line += "]";
    }
    engine::Debug::Log(line);
}

Result<bool> Teleport(const std::vector<std::string>& args) {
    IslandManager* islands = IslandManager::Ins();
    PlayerController* player = ThePlayer();
    if (islands == nullptr || player == nullptr) return Result<bool>::Fail("no island manager or player yet");
    Island* land = nullptr;
    // The check proved only that the catalogue knows this land; here it must also be among the
    // lands loaded right now.
    for (const auto& loaded : islands->Lands())
        if (loaded && loaded->IsMine(args[1])) land = loaded.get();
    if (land == nullptr)
        return Result<bool>::Fail("land \"" + args[1] +
                                  "\" is not loaded (teleport works in the loaded world)");
    // Only "start" and "end" pass the check, so anything other than "end" means the start.
    engine::Transform* point = args[0] == "end" ? land->EndPoint() : land->PlayerStartPosition();
    if (point == nullptr) return Result<bool>::Fail("land \"" + args[1] + "\" has no such point");
    player->Teleport(point, true);
    return true;
}

Result<bool> Grant(const std::vector<std::string>& args) {
    BoosterManager* manager = BoosterManager::Ins();
    std::shared_ptr<BoosterData> booster = FindBooster(args[0]);
    if (manager == nullptr || !booster) return Result<bool>::Fail("no booster manager or booster");
    // Success means the routine was started, not that the booster has run its course, so later
    // script lines may execute while it is still active.
    manager->StartRoutine(manager->IEUseBooster(engine::Ref<BoosterData>(booster.get())));
    return true;
}

// A plain false means "not yet", while Fail reports an error. A manager that does not exist yet
// therefore gives false, which lets a script wait from the very first frame.
Result<bool> WaitUntil(const std::vector<std::string>& args) {
    if (args[0] == "ready") {
        IslandManager* islands = IslandManager::Ins();
        return islands != nullptr && islands->IsInitilized && !islands->IsLoading();
    }
    if (args[0] == "video") {
        API::Ads::AdManager* ads = API::Ads::AdManager::Ins();
        return ads != nullptr && ads->IsRewardedReady();
    }
    // A screen that was never made counts as closed, so "closed" is met at once when it comes
    // before the screen's first appearance.
    return args[0] == "open" ? ScreenOpen(args[1]) : !ScreenOpen(args[1]);
}

Result<bool> RunCommand(const engine::InputScriptStep& step) {
    const std::vector<std::string>& args = step.args;
    if (step.text == "teleport") return Teleport(args);
    if (step.text == "grant") return Grant(args);
    if (step.text == "wait-until") return WaitUntil(args);
    if (step.text == "print") {
        PrintState(args);
        return true;
    }
    // Reached when a step's name is none of the four above, for instance one handed in through
    // RunGameScriptCommand by a runner with additional commands.
    return Result<bool>::Fail("no such command");
}

}  // namespace

bool ScreenOpen(const std::string& name) {
    KilnExtension::GUI::BaseGUI* screen = Screen(name);
    // Activity is judged through the parents as well, so a screen under a hidden parent is not
    // open.
    return screen != nullptr && screen->gameObject()->activeInHierarchy();
}

// The centre of the element on screen: overlay canvases are laid out in screen pixels; camera
// and world canvases go through their camera.
bool LocateElement(const std::string& path, engine::Vector2& at) {
    engine::GameObject* object = engine::GameObject::Find(path);
    if (object == nullptr) {
        // "ScreenName/child/path" for the screens the GUI controller made.
        const std::size_t slash = path.find('/');
        // For "RateGUI/Panel/Close Button" the screen is "RateGUI" and the child path "Panel/Close
        // Button". Without a slash, substr takes the whole string and the screen's own root
        // becomes the element.
        if (KilnExtension::GUI::BaseGUI* screen = Screen(path.substr(0, slash))) {
            engine::Transform* found = slash == std::string::npos
                                           ? screen->transform()
                                           : screen->transform()->Find(path.substr(slash + 1));
            object = found != nullptr ? found->gameObject() : nullptr;
        }
    }
    if (object == nullptr || !object->activeInHierarchy()) return false;
    auto* rect = object->GetComponent<engine::RectTransform>();
    if (rect == nullptr) return false;
    // Pending layout has to be applied before the corners are read, or an element that has just
    // appeared or moved could be tapped at its old place.
    engine::Canvas::ForceUpdateCanvases();
    std::array<engine::Vector3, 4> corners;
    rect->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonally opposite, so their mean is the centre: (100, 200) and (300,
    // 260) give (200, 230).
    engine::Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    auto* canvas = object->GetComponentInParent<engine::Canvas>();
    engine::Canvas* root = canvas != nullptr ? canvas->rootCanvas() : nullptr;
    if (engine::ICameraProjector* camera = root != nullptr ? root->eventCamera() : nullptr)
        centre = camera->WorldToScreenPoint(centre);
    at = engine::Vector2(centre.x, centre.y);
    return true;
}

engine::InputScriptCommands GameScriptCommands() {
    engine::InputScriptCommands commands;
    // The capture calls LandIDs once, while the table is being built, so the resources must be
    // reachable by then; the check reuses that set for each teleport line.
    commands["teleport"] = [lands = LandIDs()](const std::vector<std::string>& args) -> Status {
        if (args.size() != 2 || (args[0] != "start" && args[0] != "end"))
            return Fail("takes \"start\" or \"end\", then a land ID");
        if (!lands.count(args[1])) return Fail("no land \"" + args[1] + "\" in the world catalogue");
        return engine::Ok();
    };
    commands["grant"] = [](const std::vector<std::string>& args) -> Status {
        if (args.size() != 1) return Fail("takes one booster ID");
        // Only the content is checked here. The booster manager may not exist when the script is
        // read, so Grant looks for it at run time.
        if (!FindBooster(args[0])) return Fail("no booster \"" + args[0] + "\" in " + BoosterFolder);
        return engine::Ok();
    };
    commands["print"] = [](const std::vector<std::string>&) -> Status { return engine::Ok(); };
    commands["wait-until"] = [](const std::vector<std::string>& args) -> Status {
        // Tying the number of words to the keyword is what allows WaitUntil to read args[1] for
        // "open" and "closed".
        if (args.size() == 1 && (args[0] == "ready" || args[0] == "video")) return engine::Ok();
        if (args.size() == 2 && (args[0] == "open" || args[0] == "closed")) return engine::Ok();
        return Fail("takes \"ready\", \"video\", \"open SCREEN\" or \"closed SCREEN\"");
    };
    return commands;
}

engine::Result<std::unique_ptr<engine::InputScriptRunner>> LoadGameScript(const std::string& path) {
    using Loaded = engine::Result<std::unique_ptr<engine::InputScriptRunner>>;
    engine::Result<engine::InputScript> script = engine::LoadInputScript(path, GameScriptCommands());
    if (!script) return Loaded::Fail(script.error());
    return Loaded(std::make_unique<engine::InputScriptRunner>(script.take(), RunCommand, LocateElement));
}

engine::Result<bool> RunGameScriptCommand(const engine::InputScriptStep& step) {
    return RunCommand(step);
}

bool LocateScriptElement(const std::string& path, engine::Vector2& screenPoint) {
    return LocateElement(path, screenPoint);
}

// If Advance completes the script, this call still returns true and the next one returns false. A
// failure is logged only by the call in which it happens, because later calls leave at the first
// test.
bool AdvanceScript(engine::InputScriptRunner& script) {
    if (script.Finished() || script.Failed()) return false;
    script.Advance();
    if (script.Failed()) {
        engine::Debug::LogError("Script stopped: " + script.Failure());
        return false;
    }
    return true;
}

int ScriptExitStatus(const engine::InputScriptRunner& script) {
    // Nothing is logged here because AdvanceScript has already reported the reason.
    if (script.Failed()) return 1;
    if (!script.Finished()) {
        engine::Debug::LogError("Script " + script.Script().file + " did not finish before the run ended");
        return 1;
    }
    engine::Debug::Log("Script " + script.Script().file + " finished");
    return 0;
}

}  // namespace skyhop
