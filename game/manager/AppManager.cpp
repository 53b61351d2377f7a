#include "game/manager/AppManager.h"

#include <memory>

#include "api/ads/AdManager.h"
#include "api/gui/LoadingGUI.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "kiln/audio/AudioManager.h"
#include "kiln/gui/GUIController.h"

void AppManager::ShowFull(const std::string& placement, std::function<void()> finish) {
    if (auto* ads = API::Ads::AdManager::Ins()) {
        ads->ShowFull(placement, std::move(finish));
        return;
    }
    // No ad manager in the scene: no interstitial can show, and the caller goes on at once.
    if (finish) finish();
}

bool AppManager::IsWorldReady() {
    return worldOwnerObject && worldOwner->IsWorldReady();
}

void AppManager::Start() {
    using KilnExtension::GUI::GUIController;
    API::LoadingGUI* loading = GUIController::Ins()->Open<API::LoadingGUI>();
    if (loading == nullptr) return;  // the controller has written why
    loading->SetWait(&AppManager::IsWorldReady)->OnClose([self = engine::Ref<AppManager>(this)] {
        // By name: the screens' module builds on this one. A missing screen gives the
        // controller's error line.
        GUIController::Ins()->Open("HomeGUI");
        KilnExtension::Audio::AudioManager* audio = KilnExtension::Audio::AudioManager::Ins();
        if (!self || audio == nullptr || self->bgm.empty()) return;
        std::shared_ptr<engine::AudioClip> clip = engine::Resources::Load<engine::AudioClip>(self->bgm);
        if (clip == nullptr) {
            engine::Debug::LogError("[AppManager] No home music clip at \"" + self->bgm + "\"");
            return;
        }
        audio->ChangeBGMusic(clip, false);
    });
}

void AppManager::Reflect(engine::Reflector& r) {
    KilnExtension::Singleton<AppManager>::Reflect(r);
    r.Field("bgm", bgm);
}
