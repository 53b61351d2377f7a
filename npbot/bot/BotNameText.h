// The bot's name label: a screen-space follower on the canvas that stays above the bot.
#pragma once

#include <string>

#include "kiln/transformfollower/TransformFollowerUI.h"
#include "kiln/transformfollower/UIFollowPoint.h"

namespace NPBot {

// Sits on a child of the bot at head height. The label (followerPrefab, a pooled canvas element
// with a Text) is made on the first name; without a follower manager in the scene (headless
// tests, benchmarks) the name is only kept.
class BotNameText : public KilnExtension::UIFollowPoint<KilnExtension::TransformFollowerUI> {
public:
    bool upperCase = false;  // show the name in capitals

    void SetText(const std::string& name);
    const std::string& Text() const { return shown; }

    void Reflect(engine::Reflector& r) override;

private:
    std::string shown;
};

}  // namespace NPBot
