// The application's entry into the game scene: opens the loading screen, then the home screen
// and its music, and forwards interstitial requests to the ad manager.
#pragma once

#include <functional>
#include <string>

#include "kiln/common/Singleton.h"

class AppManager : public KilnExtension::Singleton<AppManager> {
public:
    // Resource path of the home screen's background music clip (loaded by the audio module).
    std::string bgm;

    // An interstitial ad for `placement`, then `finish` (may be empty).
    void ShowFull(const std::string& placement, std::function<void()> finish);

    // The loading screen's wait condition: the island manager has loaded the standing world and
    // placed the player on the standing land (IslandManager.IsInitilized).
    static bool IsWorldReady();

    void Start() override;
    void Reflect(engine::Reflector& r) override;
};
