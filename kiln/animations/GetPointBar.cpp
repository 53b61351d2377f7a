/*
 * Launches one pooled icon per point, hops it to a random spot near the start, then moves it to
 * the destination, which springs on each arrival. Get only starts the routine IEGet; that routine
 * launches the whole batch without pausing and then waits on a shared counter. The callbacks of
 * each flight lower the counter, and the caller's finish runs once it is used up. Flights and
 * spring run on real time.
 */
#include "kiln/animations/GetPointBar.h"

#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "kiln/animations/JumpIcon.h"
#include "kiln/pool/PoolObjects.h"

namespace KilnExtension::Animation {

void GetPointBar::Awake() {
    // A template assigned beforehand is kept. Reflect does not list iconPrefab, so it comes from
    // code or from this load.
    if (!iconPrefab) iconPrefab = engine::Resources::LoadTemplate(IconPrefabPath);
}

void GetPointBar::Get(int quantities, const engine::Vector3& position, std::function<void()> stepFinish,
                      std::function<void()> finish) {
    StartRoutine(IEGet(quantities, position, std::move(stepFinish), std::move(finish)));
}

engine::Routine GetPointBar::IEGet(int quantities, engine::Vector3 position, std::function<void()> stepFinish,
                                   std::function<void()> finish) {
    // Shared with the flights, which may end after this routine (a destroyed bar kills them).
    auto pending = std::make_shared<int>(quantities);
    // Nothing in the loop waits, so all icons start together and the stagger comes from their
    // growing flight times alone.
    for (int i = 0; i < quantities; ++i) {
        JumpIcon* jumpIcon = iconPrefab ? PoolObjects::Ins()->Spawn<JumpIcon>(iconPrefab) : nullptr;
        if (!jumpIcon) {
            // No icon to fly: count it as arrived so the caller still hears of every point.
            engine::Debug::LogError(
                "[Kiln Extension] GetPointBar: no JumpIcon template at \"Prefabs/JumpIcon\"");
            *pending -= 1;
            if (stepFinish) stepFinish();
            continue;
        }
        engine::Transform* t = jumpIcon->transform();
        jumpIcon->gameObject()->SetActive(true);
        // Scale and position are set after the parenting, so they overwrite what a reused icon
        // kept from its last flight.
        t->SetParent(transform(), true);
        t->SetLocalScale(engine::Vector3::one());
        t->SetPosition(position);
        if (engine::RectTransform* iconRect = jumpIcon->gameObject()->GetComponent<engine::RectTransform>())
            if (destination) iconRect->SetSizeDelta(destination->rect().size());
        jumpIcon->SetIcon(icon, true);

        const engine::Vector3 start = t->position();
        const engine::Vector3 end{start.x + engine::Random::Range(-jumpRange, jumpRange),
                                  start.y + engine::Random::Range(-jumpRange, jumpRange), start.z};
        // With the defaults the flights last 1 s, 1.15 s, 1.3 s and so on. The random share r goes
        // to the hop and the rest to the straight move, so both always add up to total: for 1.3 s
        // and r = 0.5, each takes 0.65 s.
        const float total = totalTimeRoot + timeIncrease * static_cast<float>(i);
        const float r = engine::Random::Range(0.4f, 0.6f);
        // Read once at launch, so a destination that moves later is not followed. Without a
        // destination the icon returns to its start.
        const engine::Vector3 target = destination ? destination->position() : start;

        engine::Ref<JumpIcon> iconRef(jumpIcon);
        // One flag per icon, shared by both callbacks, so a kill that follows a completion cannot
        // lower the counter a second time. A flight killed on the way is counted, but runs neither
        // stepFinish nor the spring.
        auto arrived = std::make_shared<bool>(false);
        engine::Tweens::Sequence()
            .Append(engine::DOJump(t, end, jumpPower, 1, r * total))
            .Append(engine::DOMove(t, target, total - r * total))
            .SetTarget(this)
            .SetUpdate(true)
            .OnComplete([this, pending, arrived, stepFinish, iconRef] {
                *arrived = true;
                *pending -= 1;
                if (stepFinish) stepFinish();
                if (JumpIcon* done = iconRef.get()) done->Recycle();
                SpringDestination();
            })
            .OnKill([pending, arrived, iconRef] {
                // Killed on the way (the icon was destroyed): still counted, so finish comes.
                if (*arrived) return;
                *arrived = true;
                *pending -= 1;
            });
    }
    // A named wait: see tools/check_co_await_lambdas.py for why not a temporary.
    engine::WaitUntil allArrived([pending] { return *pending <= 0; });
    // For zero or negative quantities the loop is skipped and this condition already holds.
    co_await allArrived;
    if (finish) finish();
}

void GetPointBar::SpringDestination() {
    // Arrivals can come faster than the 0.3 s spring. Killing the old one and resetting the scale
    // to one makes each spring start from rest; a destination with another resting scale would
    // lose it here.
    iconSeq.Kill();
    engine::RectTransform* dest = destination.get();
    if (!dest) return;
    dest->SetLocalScale(engine::Vector3::one());
    iconSeq = engine::Tweens::Sequence()
                  .Append(engine::DOScale(dest, 1.3f, 0.1f).SetEase(engine::Ease::InOutSine))
                  .Append(engine::DOScale(dest, 1.0f, 0.2f).SetEase(engine::Ease::InOutSine))
                  .SetUpdate(true);
}

void GetPointBar::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("destination", destination);
    r.Field("icon", icon);
    r.Field("jumpPower", jumpPower);
    r.Field("jumpRange", jumpRange);
    r.Field("timeIncrease", timeIncrease);
    r.Field("totalTimeRoot", totalTimeRoot);
}

}  // namespace KilnExtension::Animation
