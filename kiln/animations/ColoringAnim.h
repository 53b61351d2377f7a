// Cycles the colour of the image on the object through a list of colours, for ever.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/tween/Ease.h"
#include "kiln/animations/LoopingAnim.h"

namespace engine {
class Graphic;
}

namespace KilnExtension::Animation {

class ColoringAnim : public LoopingAnim {
public:
    float timeDo = 0.5f;  // towards each colour [s of game time], >= 0
    engine::Ease ease = engine::Ease::InOutSine;
    std::vector<engine::Color> colors;

    // "ColoringAnim" followed by the instance number: Stop kills this component's tweens only.
    std::string TweenId() const;

    void Play() override;
    void Stop() override;
    void Awake() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine IEColor();
    engine::Ref<engine::Graphic> graphic;
    engine::RoutineHandle routine;
};

}  // namespace KilnExtension::Animation
