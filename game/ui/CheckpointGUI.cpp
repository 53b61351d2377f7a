/*
 * Runs one checkpoint visit. Open counts the opening, may ask for a rating, picks the next locked
 * skin and passes it to SetUpSkin, which advances its progress and starts the fill animation;
 * SetLand then reports and unlocks the land. Next leaves after an interstitial and GetSkin after a
 * finished video, and both end in Close, which brings the home screen back. Progress moves with
 * each SetUpSkin call for a skin, so an extra call gives an extra step.
 */
#include "game/ui/CheckpointGUI.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "api/ads/AdManager.h"
#include "api/logevent/FirebaseLogger.h"
#include "api/remoteconfig/ApiRemoteData.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/ListShopData.h"
#include "game/manager/AppManager.h"
#include "game/manager/AppRemoteDatas.h"
#include "game/manager/DataManager.h"
#include "kiln/common/GameExtensions.h"
#include "kiln/gui/GUIController.h"

namespace {

using KilnExtension::GUI::GUIController;

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

}  // namespace

int CheckpointGUI::OpenCount() {
    return engine::PlayerPrefs::GetInt(OPEN_COUNT_KEY, 0);
}

void CheckpointGUI::SetOpenCount(int value) {
    engine::PlayerPrefs::SetInt(OPEN_COUNT_KEY, value);
}

std::string CheckpointGUI::FormatProgress(float percent) {
    // Under the default rounding mode 0.125 gives 12.5 and reads 12%, while 0.375 gives 37.5 and
    // reads 38%. NaN and infinity read 0%.
    const double value = std::isfinite(percent) ? std::nearbyint(static_cast<double>(percent) * 100.0) : 0.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", value);
    return text;
}

void CheckpointGUI::SetUp() {
    BasePauseGUI::SetUp();
    engine::Ref<CheckpointGUI> self(this);
    if (engine::Button* b = nextButton.get()) {
        b->onClick += [self] {
            if (self) self->Next();
        };
    } else {
        engine::Debug::LogError(
            "[CheckpointGUI] no next button is set: the popup can only be left by its close buttons");
    }
    if (engine::Button* b = getSkinButton.get())
        b->onClick += [self] {
            if (self) self->GetSkin();
        };
}

void CheckpointGUI::Open() {
    leaving = false;
    BasePauseGUI::Open();
    const int count = OpenCount() + 1;
    SetOpenCount(count);
    const AppRemoteDatas* remote = AppRemoteDatas::Ins();
    // Without remote data the threshold is 0 and UseRate alone decides. With a LevelToRate of 3,
    // openings 1 and 2 pass quietly and each one from the third on asks.
    const int levelToRate = remote ? remote->LevelToRate : 0;
    const API::RemoteConfig::ApiRemoteData* api = API::RemoteConfig::ApiRemoteData::Ins();
    if (count >= levelToRate && api != nullptr && api->UseRate) KilnExtension::GameExtensions::RateApp();

    SkinData* skin = nullptr;
    // A locked item that is not a SkinData casts to null and is treated as no skin at all.
    if (DataManager* data = DataManager::Ins())
        if (ListShopData* skins = data->Skins()) skin = dynamic_cast<SkinData*>(skins->LockedSkin());
    nextSkin = skin;
    SetUpSkin(skin);
    GUIController::Ins()->Close("HomeGUI");
}

void CheckpointGUI::Close() {
    // Cleared before the base close, so an interstitial answer still due finds nothing left to
    // close.
    leaving = false;
    BasePauseGUI::Close();
    GUIController::Ins()->Open("HomeGUI");
}

void CheckpointGUI::SetLand(IslandData* island) {
    if (island == nullptr) {
        engine::Debug::LogError("[CheckpointGUI] SetLand without a land: nothing is unlocked");
        return;
    }
    API::LogEvent::FirebaseLogger::LogEvent("unlock_land", API::LogEvent::Parameter("land_id", island->ID));
    if (engine::Image* image = landImage.get()) image->SetSprite(island->Avatar.shared());
    island->Unlock();
}

void CheckpointGUI::SetUpSkin(SkinData* skin) {
    // A tween left from an earlier call would go on writing its old values over the new skin's
    // progress.
    progressTween.Kill();
    const bool hasSkin = skin != nullptr;
    SetShown(skinGroup, hasSkin);
    if (engine::Button* b = getSkinButton.get()) b->gameObject()->SetActive(hasSkin);
    SetShown(noSkinGroup, !hasSkin);
    if (!hasSkin) {
        // The early return skips the switch further down, so this group has to be hidden here.
        SetShown(skinUnlockedGroup, false);
        return;
    }

    const float from = skin->UnlockPercent();
    // Besides drawing the start, this sets shownProgress, the value the tween's getter returns.
    ShowProgress(from);
    // The stored progress moves on at once and only the display is animated, for instance from
    // 0.25 read before the step to 0.5 read after it.
    skin->SetUnlockProgress(skin->UnlockProgress() + 1);
    const float to = skin->UnlockPercent();
    engine::Ref<CheckpointGUI> self(this);
    // The popup pauses the game, so the tween is set to run in real time; in game time the bar
    // would stand still.
    progressTween = engine::Tweens::To([self] { return self ? self->shownProgress : 0.0f; },
                                       [self](float value) {
                                           if (self) self->ShowProgress(value);
                                       },
                                       to, PROGRESS_ANIM_TIME)
                        .SetEase(engine::Ease::Linear)
                        .SetUpdate(true)
                        .SetTarget(this);

    // Judged from the stored progress, not the animated one, so the button and the unlocked group
    // can appear while the bar is still filling. The button shown above is hidden again if steps
    // remain.
    const bool complete = skin->CanUnlock();
    if (engine::Button* b = getSkinButton.get()) b->gameObject()->SetActive(complete);
    SetShown(skinUnlockedGroup, complete);
    if (complete) skin->Unlock();

    for (const auto& image : skinImages)
        if (engine::Image* i = image.get()) i->SetSprite(skin->Avatar.shared());
}

void CheckpointGUI::ShowProgress(float percent) {
    // The image takes the fraction and the text the percentage: 0.5 fills half the bar and reads
    // 50%.
    shownProgress = percent;
    if (engine::Image* fill = skinProgressImage.get()) fill->SetFillAmount(percent);
    if (engine::Text* text = skinProgressText.get()) text->SetText(FormatProgress(percent));
}

void CheckpointGUI::Next() {
    if (leaving) return;
    leaving = true;
    // Close and Open both clear leaving, so an answer that arrives after either does nothing
    // unless Next has set the flag again.
    auto close = [self = engine::Ref<CheckpointGUI>(this)] {
        if (self && self->leaving) self->Close();
    };
    if (AppManager* app = AppManager::Ins()) {
        app->ShowFull("close_clear_stage_gui", close);
    } else {
        close();
    }
}

// For a skin whose ID is "red" the video is requested as "get_skin_red" and the grant carries
// "win|red".
void CheckpointGUI::GetSkin() {
    SkinData* skin = nextSkin.get();
    if (skin == nullptr) return;
    API::Ads::AdManager* ads = API::Ads::AdManager::Ins();
    if (ads == nullptr) {
        engine::Debug::LogError("[CheckpointGUI] no ad manager: the skin video cannot be shown");
        return;
    }
    // The ledger records the grant and owns the skin before this answer runs.
    ads->ShowRewardedVideo("get_skin_" + skin->ID,
                           API::Ads::RewardGrant{DataManager::SkinRewardKind, "win|" + skin->ID},
                           [self = engine::Ref<CheckpointGUI>(this)](bool finished) {
                               if (!finished || !self) return;
                               self->Close();
                           });
}

void CheckpointGUI::Reflect(engine::Reflector& r) {
    BasePauseGUI::Reflect(r);
    r.Field("nextButton", nextButton);
    r.Field("getSkinButton", getSkinButton);
    r.Field("skinGroup", skinGroup);
    r.Field("noSkinGroup", noSkinGroup);
    r.Field("skinUnlockedGroup", skinUnlockedGroup);
    r.Field("skinImages", skinImages);
    r.Field("skinProgressImage", skinProgressImage);
    r.Field("skinProgressText", skinProgressText);
    r.Field("landImage", landImage);
}
