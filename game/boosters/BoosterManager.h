// The boosters: applies one for its TimeUse seconds of game time once the player has paid for it
// with a rewarded video, tells the screen when it starts and ends, and offers a flying vehicle
// through the reward popup while the player falls fast.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/data/BoosterData.h"
#include "kiln/common/DelayCaller.h"
#include "kiln/common/Singleton.h"

namespace engine {
class Sprite;
}

// Using a booster that is already active starts a second timer: the effect and the ID then last
// until the last running timer of that booster ends, and the end event is raised once, then
// (the player paid for the second use with a video; the first timer must not cut it short).
// Every use raises the start event, so the screen's countdown restarts from TimeUse. Nothing of
// this is saved: a booster ends with its timers or with the run.
class BoosterManager : public KilnExtension::Singleton<BoosterManager> {
public:
    // (booster, true) when a use starts; (booster, false) when its last timer ends.
    static inline engine::Event<BoosterData*, bool> OnUpdateBoosterState;

    std::vector<engine::AssetRef<BoosterData>> boosters;     // the boosters known (authored)
    std::vector<engine::AssetRef<BoosterData>> flyVehicles;  // what the fall popup offers (authored)
    KilnExtension::DelayCaller caller;                       // authored; not used
    KilnExtension::DelayCaller fallHelpCaller;               // spaces the fall popups (game time)
    float fallVelocityHelp = -20;           // vertical speed below which the player falls fast [m/s], < 0
    bool notShowPopup = false;              // true: no fall popup
    std::set<std::string> usingBoosterIDs;  // IDs of the boosters active now
    bool isShowingAds = false;              // the reward popup is open
    int timeShowFly = 0;                    // fall popups shown since the last accepted one

    // Logs "use_booster" (booster_id, land_id, location: "button" or "popup") and starts the
    // booster's timer.
    void UseBooster(BoosterData* booster, const std::string& location);
    engine::Routine IEUseBooster(engine::Ref<BoosterData> booster);
    // The reward popup for the booster; a finished video uses it ("popup"), then `success`.
    void ShowGetBooster(BoosterData* booster, std::function<void()> success);
    // Opens RewardGUI set up with the texts, picture and reward callback; price and free have
    // no effect. Without the popup nothing opens and nothing stays blocked.
    void ShowAds(const std::string& id, const std::string& name, const std::string& desc, int price,
                 bool free, std::shared_ptr<engine::Sprite> avatar, std::function<void()> sucess);
    // Per frame: offers a fly vehicle when the player falls fast and the spacing allows it.
    void CheckFallHelp();
    // Next fall popup no earlier than TimeDelayShowFlyVehicle + timeShowFly x
    // TimeDelayShowFlyVehicleIncrease seconds of game time from now.
    void ResetShowFlyPopupTime();
    // A random known booster that is not active; none when all are.
    BoosterData* GetUnuseBooster() const;
    bool CanShowBooster() const { return false; }
    bool IsUsing(const std::string& boosterID) const { return usingBoosterIDs.count(boosterID) != 0; }
    // Timers of the booster running now.
    int RunningTimers(const std::string& boosterID) const;

    void Start() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

private:
    std::map<std::string, int> runningTimers;
};
