/*
 * Each frame, places this object's rect where the fill of followImage ends, using that image's
 * current width. Nothing moves until both rects and the image are found.
 */
#include "kiln/animations/ImageFillFollow.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace KilnExtension::Animation {

void ImageFillFollow::Awake() {
    rect = gameObject()->GetComponent<engine::RectTransform>();
    if (followImage) imageRect = followImage->gameObject()->GetComponent<engine::RectTransform>();
}

void ImageFillFollow::Update() {
    if (!rect || !followImage) return;
    // Covers an image assigned after Awake.
    if (!imageRect) imageRect = followImage->gameObject()->GetComponent<engine::RectTransform>();
    if (!imageRect) return;
    const float width = imageRect->rect().width;
    // Measured from the middle: at width 200, a fill of 0.75 gives 150 - 100 = 50, and an empty
    // fill gives -100. The y position is held at 0.
    rect->SetAnchoredPosition({width * followImage->fillAmount() - width * 0.5f, 0});
}

void ImageFillFollow::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("followImage", followImage);
}

}  // namespace KilnExtension::Animation
