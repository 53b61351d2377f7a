#include "game/manager/AppManager.h"

#include "api/ads/AdManager.h"
#include "engine/assets/Reflector.h"
// Only the header's inline singleton access and public flag are used: no link dependency on the
// gameplay module, which itself builds on this one.
#include "game/gameplay/IslandManager.h"

void AppManager::ShowFull(const std::string& placement, std::function<void()> finish) {
    if (auto* ads = API::Ads::AdManager::Ins()) {
        ads->ShowFull(placement, std::move(finish));
        return;
    }
    // No ad manager in the scene: no interstitial can show, and the caller goes on at once.
    if (finish) finish();
}

bool AppManager::IsWorldReady() {
    IslandManager* islands = IslandManager::Ins();
    return islands != nullptr && islands->IsInitilized;
}

void AppManager::Start() {
    // The screens and the music join here: open LoadingGUI through GUIController with the wait
    // condition IsWorldReady; when it closes, open HomeGUI and switch the background music to
    // bgm (AudioManager.ChangeBGMusic(bgm, false)).
}

void AppManager::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<AppManager>::Reflect(r);
    r.Field("bgm", bgm);
}
