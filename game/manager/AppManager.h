// The application's entry into the game scene: opens the loading screen, then the home screen
// and its music, and forwards interstitial requests to the ad manager.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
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

    // What owns the world (the island manager, in the gameplay module that builds on this one).
    class WorldOwner {
    public:
        virtual bool IsWorldReady() const = 0;

    protected:
        ~WorldOwner() = default;
    };
    // The owner registers when it wakes; a later one replaces an earlier one, and a destroyed one
    // reads as none (the world is then not ready).
    template <class T>
    static void SetWorldOwner(T* owner) {
        worldOwnerObject = owner;
        worldOwner = owner;
    }

    void Start() override;
    void Reflect(engine::Reflector& r) override;

private:
    static inline engine::Ref<engine::Behaviour> worldOwnerObject;
    static inline const WorldOwner* worldOwner = nullptr;  // valid while worldOwnerObject lives
};
