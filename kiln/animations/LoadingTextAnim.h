// A text that grows a row of dots ("Loading", "Loading.", ...) on real time, over and over.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "kiln/animations/LoopingAnim.h"

namespace engine {
class Text;
}

namespace KilnExtension::Animation {

class LoadingTextAnim : public LoopingAnim {
public:
    engine::Ref<engine::Text> mainText;  // the text on the object when not set
    std::string prefix = "Loading";
    std::string parttern = ".";
    int loop = 3;       // most repetitions of parttern shown, >= 0
    float time = 0.5f;  // each step [s of real time], > 0

    void Play() override;
    void Stop() override;

    void Awake() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine IEAnim();
    engine::RoutineHandle routine;
};

}  // namespace KilnExtension::Animation
