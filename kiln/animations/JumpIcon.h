// The pooled picture that flies from a world point to a bar in the flying-points effect.
#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "kiln/pool/RecyclableObject.h"

namespace engine {
class Image;
class Sprite;
}  // namespace engine

namespace KilnExtension::Animation {

class JumpIcon : public RecyclableObject {
public:
    engine::Ref<engine::Image> iconImage;  // the image on the object when not set

    void SetIcon(std::shared_ptr<engine::Sprite> picture, bool setNative);

    void Awake() override;
    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension::Animation
