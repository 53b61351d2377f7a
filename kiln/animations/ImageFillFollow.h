// Keeps a marker at the leading edge of a horizontally filled image (a progress bar's tip).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace KilnExtension::Animation {

class ImageFillFollow : public engine::Behaviour {
public:
    engine::Ref<engine::Image> followImage;  // the image whose fill amount is followed

    void Awake() override;
    void Update() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::RectTransform> imageRect;
};

}  // namespace KilnExtension::Animation
