/*
 * Keeps the bot's name in the case it is shown in and passes it to the text of its follower label.
 */
#include "npbot/bot/BotNameText.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "kiln/transformfollower/TransformFollowerManager.h"
#include "npbot/common/TextCase.h"

namespace NPBot {

void BotNameText::SetText(const std::string& name) {
    // Stored before the checks below, so Text() gives the current name even when no label can be
    // made.
    shown = upperCase ? ToUpperCase(name) : name;
    if (KilnExtension::TransformFollowerManager::Ins() == nullptr || !followerPrefab) return;
    KilnExtension::TransformFollowerUI* label = Follower();
    if (label == nullptr) return;
    if (engine::Text* text = label->gameObject()->GetComponentInChildren<engine::Text>(true))
        text->SetText(shown);
}

void BotNameText::Reflect(engine::Reflector& r) {
    KilnExtension::UIFollowPoint<KilnExtension::TransformFollowerUI>::Reflect(r);
    r.Field("upperCase", upperCase);
}

}  // namespace NPBot
