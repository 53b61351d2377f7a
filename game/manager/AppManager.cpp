#include "game/manager/AppManager.h"

#include "api/ads/AdManager.h"
#include "engine/assets/Reflector.h"

void AppManager::ShowFull(const std::string& placement, std::function<void()> finish) {
    if (auto* ads = API::Ads::AdManager::Ins()) {
        ads->ShowFull(placement, std::move(finish));
        return;
    }
    // No ad manager in the scene: no interstitial can show, and the caller goes on at once.
    if (finish) finish();
}

void AppManager::Start() {
    // The screens and the music join here: open LoadingGUI through GUIController with the wait
    // condition IslandManager.IsInitilized; when it closes, open HomeGUI and switch the
    // background music to bgm (AudioManager.ChangeBGMusic(bgm, false)).
}

void AppManager::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<AppManager>::Reflect(r);
    r.Field("bgm", bgm);
}
