// The short line that pops up when a bot joins or leaves: fades in, stays, fades out, and goes
// back to the pool.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/pool/RecyclableObject.h"

namespace engine {
class Text;
}

namespace NPBot {

class ConnectText : public KilnExtension::RecyclableObject {
public:
    ENGINE_OBJECT_TYPE(ConnectText, KilnExtension::RecyclableObject)

    engine::Ref<engine::Text> text;
    float timeFade = 0.5f;  // each fade [s of real time], >= 0
    float timeShow = 1;     // fully shown [s of real time], >= 0
    engine::Color connectColor{0, 1, 0, 1};
    engine::Color disconnectColor{1, 0, 0, 1};
    bool showUpperCase = false;

    // name + " Connected" (or " Disconnected") in its colour, faded in, shown, faded out, recycled.
    void Show(const std::string& name, bool isConnect);
    const std::string& Message() const { return message; }

    void OnRecycled() override;
    void Reflect(engine::Reflector& r) override;

private:
    void FadeOut();

    std::string message;
    engine::TweenHandle fadeTween;
    engine::TweenHandle showTween;
};

}  // namespace NPBot
