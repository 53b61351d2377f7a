/*
 * Looks up the player once at start, then writes its world y into a label every frame as whole
 * metres.
 */
#include "game/player/HeightFromGround.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/player/PlayerController.h"

std::string HeightFromGround::Format(float y) {
    // Whole metres toward zero; through an integer so that -0.5 reads "0m", not "-0m".
    const double truncated = std::trunc(static_cast<double>(y));
    // Fits the longest case: the largest float, about 3.4e38, prints 39 digits, and sign, "m" and
    // terminator make 42.
    char text[48];
    // The cast to long long is defined only within its range, about 9.22e18; larger values,
    // infinities and NaN take the floating-point branch.
    if (std::isfinite(truncated) && std::fabs(truncated) < 9.0e18) {
        std::snprintf(text, sizeof text, "%lldm", static_cast<long long>(truncated));
    } else {
        std::snprintf(text, sizeof text, "%.0fm", truncated);
    }
    return text;
}

void HeightFromGround::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("heightText", heightText);
}

void HeightFromGround::Start() {
    if (PlayerController* controller = engine::Object::FindObjectOfType<PlayerController>())
        player = controller->transform();
}

void HeightFromGround::Update() {
    engine::Transform* target = player.get();
    // Without a player, height and label keep their last values.
    if (target == nullptr) return;
    const float y = target->position().y;
    height = std::trunc(y);
    if (engine::Text* label = heightText.get()) label->SetText(Format(y));
}
