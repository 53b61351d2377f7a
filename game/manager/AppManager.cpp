#include "game/manager/AppManager.h"

#include "engine/assets/Reflector.h"

void AppManager::ShowFull(const std::string& placement, std::function<void()> finish) {
    // The ad manager joins here (AdManager.ShowFull(placement, finish)). Until then no
    // interstitial can show, which is the ad manager's own no-ad path: the caller goes on at once.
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
