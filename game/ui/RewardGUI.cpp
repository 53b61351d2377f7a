/*
 * Runs the reward popup from its filling to its closing. SetUp with arguments stores the id and
 * the reward callback, and the buttons then lead either to an interstitial and Close, or to a
 * rewarded video and GetReward. The leaving flag is shared by Open and OnClickClose, and decides
 * whether a late interstitial answer may still close the popup.
 */
#include "game/ui/RewardGUI.h"

#include <utility>

#include "api/ads/AdManager.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/manager/AppManager.h"

void RewardGUI::SetUp() {
    BasePauseGUI::SetUp();
    engine::Ref<RewardGUI> self(this);
    if (engine::Button* b = closeButton.get())
        b->onClick += [self] {
            if (self) self->OnClickClose();
        };
    if (engine::Button* b = watchButton.get())
        b->onClick += [self] {
            if (self) self->OnClickReward();
        };
}

void RewardGUI::Open() {
    // Cancels a close still waiting from an earlier showing, so its answer can't shut the popup
    // that is opening now.
    leaving = false;
    BasePauseGUI::Open();
}

void RewardGUI::SetUp(const std::string& rewardId, const std::string& name, const std::string& desc,
                      int /*price*/, std::shared_ptr<engine::Sprite> avatar, bool /*canBuy*/, bool /*free*/,
                      std::function<void()> sucessCallback) {
    id = rewardId;
    if (engine::Text* t = nameText.get()) t->SetText(name);
    if (engine::Text* t = descText.get()) t->SetText(desc);
    if (engine::Image* i = avatarImage.get()) i->SetSprite(std::move(avatar));
    OnGet = std::move(sucessCallback);
}

void RewardGUI::OnClickClose() {
    // Further clicks while the interstitial is pending ask for no second one.
    if (leaving) return;
    leaving = true;
    auto close = [self = engine::Ref<RewardGUI>(this)] {
        // The flag is tested again because the popup may have been reopened meanwhile; clearing it
        // makes a repeated answer do nothing.
        if (self && self->leaving) {
            self->leaving = false;
            self->Close();
        }
    };
    if (AppManager* app = AppManager::Ins()) {
        app->ShowFull("close_get_" + id, close);
    } else {
        // Without an app manager there is no interstitial to wait for, and the popup closes at
        // once.
        close();
    }
}

void RewardGUI::OnClickReward() {
    API::Ads::AdManager* ads = API::Ads::AdManager::Ins();
    if (ads == nullptr) {
        engine::Debug::LogError("[RewardGUI] no ad manager: the reward video cannot be shown");
        return;
    }
    ads->ShowRewardedVideo("popup_get_" + id, [self = engine::Ref<RewardGUI>(this)](bool finished) {
        // An unfinished video leaves the popup open with OnGet intact, so the player can try
        // again.
        if (finished && self) self->GetReward();
    });
}

void RewardGUI::GetReward() {
    // The callback is taken out and the member cleared before it runs, so a second GetReward, even
    // one made from inside the callback, finds nothing to pay.
    std::function<void()> reward = std::move(OnGet);
    OnGet = nullptr;
    if (reward) reward();
    Close();
}

void RewardGUI::Reflect(engine::Reflector& r) {
    BasePauseGUI::Reflect(r);
    r.Field("nameText", nameText);
    r.Field("descText", descText);
    r.Field("avatarImage", avatarImage);
    r.Field("closeButton", closeButton);
    r.Field("watchButton", watchButton);
    r.Field("id", id);
}
