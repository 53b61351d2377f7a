// One row of the ranking: place (or a top picture), name and stage, on the player's or a bot's
// background.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "kiln/gui/ItemView.h"
#include "npbot/bot/ProfileData.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace NPBot {

class RankItem : public KilnExtension::GUI::ItemView<ProfileData> {
public:
    engine::Ref<engine::Text> orderText;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> stageText;
    engine::Ref<engine::Image> topImage;
    engine::Ref<engine::Image> bgImage;
    std::shared_ptr<engine::Sprite> playerBgSprite;
    std::shared_ptr<engine::Sprite> botBgSprite;
    std::vector<std::shared_ptr<engine::Sprite>> topSprites;  // pictures for the first places
    bool UpperCase = false;
    // Shown on the player's row, whose profile carries no name, so the row reads as the player's
    // and not as an empty one.
    std::string playerName = "You";

    void SetData(std::shared_ptr<ProfileData> data, int index) override;

    void Reflect(engine::Reflector& r) override;
};

}  // namespace NPBot
