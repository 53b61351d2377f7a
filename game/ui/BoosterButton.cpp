/*
 * Turns a tap into a rewarded video and, once that is finished, into a UseBooster call on the
 * manager. The button does not switch its own look there: it waits for the manager's
 * OnUpdateBoosterState event, which OnUpdateState filters by booster ID. ToggleUse then keeps the
 * flag, background, groups and button in step.
 */
#include "game/ui/BoosterButton.h"

#include "api/ads/AdManager.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boosters/BoosterManager.h"
#include "game/ui/CountDownGroup.h"

void BoosterButton::Start() {
    BoosterData* data = booster.get();
    if (data == nullptr) {
        engine::Debug::LogError("[BoosterButton] " + gameObject()->name() + ": no booster");
    } else {
        if (engine::Image* image = avatarImage.get()) image->SetSprite(data->Avatar.shared());
        if (engine::Text* text = nameText.get()) text->SetText(data->Name);
    }
    // The event is static and can outlive this button, so the listener id is kept for OnDestroy to
    // unsubscribe with.
    stateListener = BoosterManager::OnUpdateBoosterState.Subscribe(
        [self = engine::Ref<BoosterButton>(this)](BoosterData* b, bool use) {
            if (self) self->OnUpdateState(b, use);
        });
    // The idle look holds until the first matching event arrives.
    ToggleUse(false);
    if (engine::Button* button = rewardButton.get()) {
        button->onClick += [self = engine::Ref<BoosterButton>(this)] {
            if (self) self->OnClickUse();
        };
    }
}

void BoosterButton::OnDestroy() {
    BoosterManager::OnUpdateBoosterState.Unsubscribe(stateListener);
}

void BoosterButton::OnClickUse() {
    BoosterData* data = booster.get();
    // isUse is tested here as well as through SetInteractable, because this method is public and
    // can be called without the button.
    if (data == nullptr || isUse) return;
    API::Ads::AdManager* ads = API::Ads::AdManager::Ins();
    if (ads == nullptr) {
        engine::Debug::LogError("[BoosterButton] no ad manager: the video cannot be shown");
        return;
    }
    ads->ShowRewardedVideo("get_booster_" + data->ID,
                           [self = engine::Ref<BoosterButton>(this)](bool finished) {
                               // The answer comes after the video, when the button may be gone or
                               // its booster cleared, so both are tested again.
                               if (!finished || !self || !self->booster) return;
                               if (BoosterManager* manager = BoosterManager::Ins())
                                   manager->UseBooster(self->booster.get(), "button");
                           });
}

void BoosterButton::OnUpdateState(BoosterData* b, bool use) {
    BoosterData* mine = booster.get();
    if (mine == nullptr || b == nullptr || !mine->HasSameID(b)) return;
    ToggleUse(use);
    if (use) {
        // A repeated use event, say with a TimeUse of 30, restarts the countdown at 30 rather than
        // adding to the time left.
        if (CountDownGroup* group = countDown.get()) group->CountDown(static_cast<float>(b->TimeUse));
    }
}

void BoosterButton::ToggleUse(bool use) {
    isUse = use;
    if (engine::Image* bg = bgImage.get()) {
        const engine::AssetRef<engine::Sprite>& sprite = use ? useBG : normalBG;
        // An unset sprite leaves the current background in place.
        if (sprite) bg->SetSprite(sprite.shared());
    }
    if (engine::GameObject* group = useGroup.get()) group->SetActive(use);
    if (engine::GameObject* group = unuseGroup.get()) group->SetActive(!use);
    if (engine::Button* button = rewardButton.get()) button->SetInteractable(!use);
}

void BoosterButton::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("booster", booster);
    r.Field("rewardButton", rewardButton);
    r.Field("bgImage", bgImage);
    r.Field("avatarImage", avatarImage);
    r.Field("nameText", nameText);
    r.Field("countDown", countDown);
    r.Field("useGroup", useGroup);
    r.Field("unuseGroup", unuseGroup);
    r.Field("useBG", useBG);
    r.Field("normalBG", normalBG);
}
