/*
 * Follows one booster through the manager's static state event, without starting or ending its
 * use. Start sets the picture and hides the countdown before subscribing; matching events then
 * show or hide it. OnDestroy ends the subscription.
 */
#include "game/ui/BoosterCountDownB.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/boosters/BoosterManager.h"
#include "game/ui/CountDownGroup.h"

void BoosterCountDownB::Start() {
    if (BoosterData* data = booster.get()) {
        if (engine::Image* image = avatar.get()) image->SetSprite(data->Avatar.shared());
    }
    ToggleUse(false);
    stateListener = BoosterManager::OnUpdateBoosterState.Subscribe(
        [self = engine::Ref<BoosterCountDownB>(this)](BoosterData* b, bool use) {
            if (self) self->OnUpdateState(b, use);
        });
}

void BoosterCountDownB::OnDestroy() {
    BoosterManager::OnUpdateBoosterState.Unsubscribe(stateListener);
}

void BoosterCountDownB::OnUpdateState(BoosterData* b, bool use) {
    BoosterData* mine = booster.get();
    if (mine == nullptr || b == nullptr || !mine->HasSameID(b)) return;
    // The group's object is switched on first, so the countdown starts on an active object.
    ToggleUse(use);
    if (use) {
        if (CountDownGroup* group = countDown.get()) group->CountDown(static_cast<float>(b->TimeUse));
    }
}

void BoosterCountDownB::ToggleUse(bool use) {
    // Only the countdown's object is switched; the picture stays as it is.
    if (CountDownGroup* group = countDown.get()) group->gameObject()->SetActive(use);
}

void BoosterCountDownB::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("booster", booster);
    r.Field("avatar", avatar);
    r.Field("countDown", countDown);
}
