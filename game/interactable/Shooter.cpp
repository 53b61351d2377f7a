#include "game/interactable/Shooter.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"

void Shooter::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("bulletStartPoint", bulletStartPoint);
    r.Field("bulletEndPoint", bulletEndPoint);
    r.Field("cooldown", cooldown);
}

void Shooter::Start() {
    StartRoutine(IEShoot());
}

void Shooter::SpawnBullet() {
    ++shotCount;
}

engine::Routine Shooter::IEShoot() {
    while (true) {
        SpawnBullet();
        // A cooldown of 0 or less fires once per frame (a wait always lasts at least one).
        co_await engine::WaitForSeconds(cooldown);
    }
}
