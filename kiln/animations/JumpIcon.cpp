/*
 * Holds the image component of a flying icon and swaps its sprite. GetPointBar calls SetIcon after
 * each spawn, since a reused icon may still show an earlier picture.
 */
#include "kiln/animations/JumpIcon.h"

#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace KilnExtension::Animation {

void JumpIcon::Awake() {
    if (!iconImage) iconImage = gameObject()->GetComponent<engine::Image>();
}

void JumpIcon::SetIcon(std::shared_ptr<engine::Sprite> picture, bool setNative) {
    engine::Image* image = iconImage.get();
    // Without an image the call does nothing.
    if (!image) return;
    image->SetSprite(std::move(picture));
    if (setNative) image->SetNativeSize();
}

void JumpIcon::Reflect(engine::Reflector& r) {
    RecyclableObject::Reflect(r);
    r.Field("iconImage", iconImage);
}

}  // namespace KilnExtension::Animation
