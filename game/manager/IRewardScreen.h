// The reward popup as the booster manager sets it up right after opening it (RewardGUI): the
// reward's id, texts and picture, and the callback run once the reward has been earned.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Sprite;
}

class IRewardScreen {
public:
    virtual ~IRewardScreen() = default;
    // price, canBuy and free are carried, not used.
    virtual void SetUp(const std::string& id, const std::string& name, const std::string& desc, int price,
                       std::shared_ptr<engine::Sprite> avatar, bool canBuy, bool free,
                       std::function<void()> sucessCallback) = 0;
};
