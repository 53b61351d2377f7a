// The game screen's height read-out: the player's world y in whole metres ("12m").
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class HeightFromGround : public engine::Behaviour {
public:
    engine::Ref<engine::Text> heightText;  // authored
    float height = 0;                      // the player's y truncated toward zero [m]

    // The label for a world y: "12m" for 12.7, "-3m" for -3.2, "0m" for -0.99..0.99.
    static std::string Format(float y);

    void Reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> player;
};
