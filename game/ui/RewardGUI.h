// The pausing popup that offers a reward (a booster) for a rewarded video; closing it without
// one asks for an interstitial first.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "game/manager/IRewardScreen.h"
#include "kiln/gui/BasePauseGUI.h"

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace engine

class RewardGUI : public KilnExtension::GUI::BasePauseGUI, public IRewardScreen {
public:
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> descText;
    engine::Ref<engine::Image> avatarImage;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> watchButton;
    std::string id;               // the reward's id (the booster's ID)
    std::function<void()> OnGet;  // run once when the reward is earned, then cleared

    // The popup set-up, then closeButton -> OnClickClose and watchButton -> OnClickReward.
    void SetUp() override;
    void Open() override;
    // Fills the popup; price, canBuy and free are not used.
    void SetUp(const std::string& id, const std::string& name, const std::string& desc, int price,
               std::shared_ptr<engine::Sprite> avatar, bool canBuy, bool free,
               std::function<void()> sucessCallback) override;
    // The "close_get_" + id interstitial, then Close.
    void OnClickClose();
    // The "popup_get_" + id rewarded video; when watched, GetReward.
    void OnClickReward();
    // Runs and clears OnGet, then Close.
    void GetReward();

    void Reflect(engine::Reflector& r) override;

private:
    bool leaving = false;  // OnClickClose is waiting for its interstitial
};
