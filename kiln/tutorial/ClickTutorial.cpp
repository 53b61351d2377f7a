/*
 * Runs one tutorial step on a pooled overlay: Show lays the mask over the button and hooks its
 * click, and the click leads to FinishTutorial, which calls the finish callback and recycles the
 * overlay. Update ends the step by the same route if the button disappears. The showing flag makes
 * the finish happen once per Show, and StopListening unhooks the click.
 */
#include "kiln/tutorial/ClickTutorial.h"

#include <cstdio>
#include <string>
#include <utility>

#include "engine/animation/Animator.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace KilnExtension {

namespace {

std::string Text(const engine::Vector2& v) {
    char buf[64];
    // Output longer than the buffer is cut but still terminated; (1, 2.5) gives "(1.00, 2.50)".
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
    return buf;
}

std::string Text(const engine::Vector3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

}  // namespace

void ClickTutorial::Show(engine::Button* button, std::function<void()> finish) {
    // Has to come before currentButton is replaced, because the listener is removed through the
    // old button.
    StopListening();  // a pooled copy shown again must not keep its old target
    if (root) {
        root->SetLocalScale(engine::Vector3(1, 1, 1));
        // Anchors at opposite corners with zero offsets make the area match its parent at any
        // size.
        root->SetAnchorMin(engine::Vector2(0, 0));
        root->SetAnchorMax(engine::Vector2(1, 1));
        root->SetOffsetMin(engine::Vector2(0, 0));
        root->SetOffsetMax(engine::Vector2(0, 0));
        engine::Debug::Log("Root: " + Text(root->offsetMin()));
    }

    currentButton = button;
    onFinish = std::move(finish);
    // Set before the null test, since FinishTutorial returns at once when nothing is showing.
    showing = true;
    if (button == nullptr) {
        // Nothing to click would leave the game paused for good.
        engine::Debug::LogError("[Kiln Extension] ClickTutorial: no button to point at; the tutorial ends");
        FinishTutorial();
        return;
    }
    engine::Ref<ClickTutorial> self = this;
    // The Ref is tested on each click, so a click that outlives the overlay does nothing.
    clickListener = button->onClick += [self] {
        if (self) self->FinishTutorial();
    };

    if (handAnim) handAnim->SetTrigger(PLAY_TRIGGER);
    engine::Debug::Log("Tutorial for " + button->name() + ": ");

    auto* target = engine::ObjectCast<engine::RectTransform>(button->transform());
    if (mask && target) {
        const engine::Rect area = target->rect();
        mask->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, area.width);
        mask->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, area.height);
        mask->SetPosition(target->position());
        engine::Debug::Log("Button Position: " + Text(target->position()));
        engine::Debug::Log("Mask Position: " + Text(mask->position()));
    }
}

void ClickTutorial::FinishTutorial() {
    if (!showing) return;  // one finish per show, whatever clicks follow
    showing = false;
    // Taken out before the call and then set to null, because a moved-from std::function is left
    // in an unspecified state.
    auto finish = std::move(onFinish);
    onFinish = nullptr;
    if (finish) finish();
    Recycle();
    StopListening();
}

void ClickTutorial::Update() {
    // A target destroyed under the overlay can never be clicked; end rather than pause for good.
    if (showing && !currentButton) {
        engine::Debug::LogError("[Kiln Extension] ClickTutorial: the button went away; the tutorial ends");
        FinishTutorial();
    }
}

void ClickTutorial::StopListening() {
    // An id of 0 means no listener; a destroyed button tests false and has nothing left to unhook.
    if (clickListener != 0 && currentButton) currentButton->onClick -= clickListener;
    clickListener = 0;
    currentButton = nullptr;
}

void ClickTutorial::Reflect(engine::Reflector& r) {
    RecyclableObject::Reflect(r);
    r.Field("root", root);
    r.Field("mask", mask);
    r.Field("handAnim", handAnim);
}

}  // namespace KilnExtension
