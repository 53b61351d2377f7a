/*
 * Runs boosters as timed effects and offers a fly vehicle to a falling player. Update leads
 * through CheckFallHelp and ShowGetBooster to ShowAds, and the popup's reward callback leads back
 * to UseBooster, which starts the IEUseBooster routine. That routine alone changes runningTimers
 * and usingBoosterIDs, while isShowingAds holds back the fall check as long as the popup is open.
 * Callbacks that may run after this object is gone hold an engine::Ref and test it first.
 */
#include "game/boosters/BoosterManager.h"

#include <utility>

#include "api/logevent/FirebaseLogger.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Sprite.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/AppRemoteDatas.h"
#include "game/manager/GameManager.h"
#include "game/manager/IRewardScreen.h"
#include "game/player/PlayerController.h"
#include "kiln/gui/GUIController.h"

namespace {

using API::LogEvent::FirebaseLogger;
using API::LogEvent::Parameter;

const char* const RewardScreen = "RewardGUI";

// Looked up afresh at each use, so the end of a booster acts on the player of that moment, not on
// one remembered across the wait.
PlayerController* ThePlayer() {
    GameManager* game = GameManager::Ins();
    return game != nullptr ? game->Player.get() : nullptr;
}

// The remote values with their defaults when the remote data object is missing.
int BaseDelay() {
    // Read at each call, so a changed remote value counts from the next time the delay is
    // computed.
    AppRemoteDatas* remote = AppRemoteDatas::Ins();
    return remote != nullptr ? remote->TimeDelayShowFlyVehicle : 15;
}
int DelayIncrease() {
    AppRemoteDatas* remote = AppRemoteDatas::Ins();
    return remote != nullptr ? remote->TimeDelayShowFlyVehicleIncrease : 30;
}

}  // namespace

void BoosterManager::Start() {
    // The next time is left at 0: the first fast fall of a run may show the popup at once.
    fallHelpCaller.SetDelayTime(static_cast<float>(BaseDelay()));
}

void BoosterManager::Update() {
    CheckFallHelp();
}

void BoosterManager::UseBooster(BoosterData* booster, const std::string& location) {
    if (booster == nullptr) return;
    IslandManager* islands = IslandManager::Ins();
    IslandData* land = islands != nullptr ? islands->StandingLand() : nullptr;
    FirebaseLogger::LogEvent("use_booster", {Parameter("booster_id", booster->ID),
                                             Parameter("land_id", land != nullptr ? land->ID : std::string()),
                                             Parameter("location", location)});
    // The routine gets a Ref, not the raw pointer, so that it can tell after the wait whether the
    // booster still exists.
    StartRoutine(IEUseBooster(engine::Ref<BoosterData>(booster)));
}

engine::Routine BoosterManager::IEUseBooster(engine::Ref<BoosterData> booster) {
    if (!booster) co_return;
    // Copied because the booster may be gone after the wait, and the counter and the active ID
    // must be cleared even then.
    const std::string id = booster->ID;
    // Counter and ID are set before the start event, so a listener that asks IsUsing already gets
    // true.
    ++runningTimers[id];
    usingBoosterIDs.insert(id);
    booster->Boost(ThePlayer());
    OnUpdateBoosterState.Invoke(booster.get(), true);

    // With TimeUse 10 and uses at 0 s and 4 s, the counter goes 1, 2. At 10 s it drops to 1 and
    // that routine leaves. At 14 s it reaches 0 and the effect is removed.
    co_await engine::WaitForSeconds(static_cast<float>(booster->TimeUse));

    // Another use that started later still runs: its own end removes the effect.
    if (--runningTimers[id] > 0) co_return;
    runningTimers.erase(id);
    if (booster) {
        OnUpdateBoosterState.Invoke(booster.get(), false);
        booster->RemoveBoost(ThePlayer());
    }
    // Erased last: during the end event IsUsing still answers true, while RunningTimers already
    // answers 0.
    usingBoosterIDs.erase(id);
}

// An ID without an entry counts as 0, since the entry is erased when the last timer ends.
int BoosterManager::RunningTimers(const std::string& boosterID) const {
    auto it = runningTimers.find(boosterID);
    return it == runningTimers.end() ? 0 : it->second;
}

void BoosterManager::ShowGetBooster(BoosterData* booster, std::function<void()> success) {
    if (booster == nullptr) return;
    engine::Ref<BoosterData> ref(booster);
    ShowAds(booster->ID, booster->Name, booster->Description, 0, false, booster->Avatar.shared(),
            [self = engine::Ref<BoosterManager>(this), ref, success = std::move(success)] {
                if (!self || !ref) return;
                self->UseBooster(ref.get(), "popup");
                if (success) success();
            });
}

void BoosterManager::ShowAds(const std::string& id, const std::string& name, const std::string& desc,
                             int price, bool free, std::shared_ptr<engine::Sprite> avatar,
                             std::function<void()> sucess) {
    KilnExtension::GUI::BaseGUI* screen = KilnExtension::GUI::GUIController::Ins()->GetGUI(RewardScreen);
    if (screen == nullptr) return;  // the controller has logged the missing template
    auto* reward = dynamic_cast<IRewardScreen*>(screen);
    // Checked before isShowingAds is set, so a screen of the wrong type cannot leave the fall
    // popup blocked.
    if (reward == nullptr) {
        engine::Debug::LogError(std::string("[BoosterManager] ") + RewardScreen +
                                " cannot be set up with a reward");
        return;
    }
    isShowingAds = true;
    screen->Open();
    reward->SetUp(id, name, desc, price, std::move(avatar), false, free, std::move(sucess));
    // Closing releases the block whether or not the reward was earned.
    screen->OnClose([self = engine::Ref<BoosterManager>(this)] {
        if (self) self->isShowingAds = false;
    });
}

void BoosterManager::CheckFallHelp() {
    if (notShowPopup || isShowingAds) return;
    PlayerController* player = ThePlayer();
    // Downward speed is negative: with a limit of -20, a velocity of -20 returns here and -21 goes
    // on.
    if (player == nullptr || player->LastVelocity().y >= fallVelocityHelp) return;
    // Asked last, so only a fast fall with no popup open reaches the timer.
    if (!fallHelpCaller.Call()) return;
    if (flyVehicles.empty()) {
        engine::Debug::LogError("[BoosterManager] the fall popup is on but no fly vehicle is set");
        return;
    }
    // Counted before the vehicle is drawn, so an unset list entry also lengthens the wait.
    ++timeShowFly;
    ResetShowFlyPopupTime();
    BoosterData* vehicle = flyVehicles[engine::Random::Range(0, static_cast<int>(flyVehicles.size()))].get();
    if (vehicle == nullptr) return;
    // Accepting the offer clears the count, which brings the spacing back to the base delay.
    ShowGetBooster(vehicle, [self = engine::Ref<BoosterManager>(this)] {
        if (!self) return;
        self->timeShowFly = 0;
        self->ResetShowFlyPopupTime();
    });
}

// With the defaults 15 and 30, the wait is 45 s after the first offer (15 + 1 x 30), 75 s after
// the second, and 15 s again after an accepted one.
void BoosterManager::ResetShowFlyPopupTime() {
    fallHelpCaller.SetDelayTime(static_cast<float>(BaseDelay() + timeShowFly * DelayIncrease()));
    fallHelpCaller.ResetNextTime();
}

// Unset entries are skipped. The empty check must stay before the draw, because there is no valid
// index into an empty list.
BoosterData* BoosterManager::GetUnuseBooster() const {
    std::vector<BoosterData*> unused;
    for (const auto& booster : boosters)
        if (booster && !IsUsing(booster->ID)) unused.push_back(booster.get());
    if (unused.empty()) return nullptr;
    return unused[engine::Random::Range(0, static_cast<int>(unused.size()))];
}

// Only authored settings are listed. Active IDs, timers and the popup count are run state and stay
// out.
void BoosterManager::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<BoosterManager>::Reflect(r);
    r.Field("boosters", boosters);
    r.Field("flyVehicles", flyVehicles);
    r.Field("caller", caller);
    r.Field("fallHelpCaller", fallHelpCaller);
    r.Field("fallVelocityHelp", fallVelocityHelp);
    r.Field("notShowPopup", notShowPopup);
}
