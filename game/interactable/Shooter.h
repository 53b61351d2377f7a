// A turret placed on the course. It keeps its firing rhythm, but no projectile is defined yet,
// so a shot has no effect.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Transform;
}

class Shooter : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> bulletStartPoint;  // authored; where a shot would leave
    engine::Ref<engine::Transform> bulletEndPoint;    // authored; where it would aim
    float cooldown = 2;                               // between shots [s of game time], > 0

    // One shot; nothing happens (no projectile).
    void SpawnBullet();
    int ShotCount() const { return shotCount; }

    // Fires at once, then every cooldown.
    void Start() override;
    void Reflect(engine::Reflector& r) override;

private:
    engine::Routine IEShoot();
    int shotCount = 0;
};
