/*
 * Ties a collider component to the physics world: enabling adds it, disabling removes it, and
 * trigger or shape changes are reported so the world can update. Most queries are forwarded there,
 * while bounds() computes its box from the current geometry. Materials are handled here, with a
 * private copy made only when material() is first asked for one.
 */
#include "engine/physics/Collider.h"

#include "engine/assets/Reflector.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine {

Collider::Collider() : state(std::make_unique<detail::ColliderState>()) {}

// A worldIndex of 0 or more means the world still lists this collider; it must leave before its
// memory goes.
Collider::~Collider() {
    if (state && state->worldIndex >= 0) detail::PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::SetIsTrigger(bool value) {
    if (trigger == value) return;
    trigger = value;
    detail::PhysicsWorld::Get().ColliderRebuild(this);
}

Rigidbody* Collider::attachedRigidbody() const {
    auto& world = detail::PhysicsWorld::Get();
    // state->owner is a cached answer, used only while the world confirms it is current; otherwise
    // the owner is looked up afresh.
    if (world.OwnerCurrent(this)) return state->owner;
    return world.FindOwner(this);
}

Bounds Collider::bounds() const {
    if (state->worldIndex < 0) return Bounds();
    return detail::BoundsOf(detail::GeometryOf(*this), *this);
}

void Collider::SetSharedMaterial(std::shared_ptr<PhysicMaterial> value) {
    // Clearing the flag makes the next material() call copy the new material instead of handing
    // out the shared one for editing.
    sharedMat = std::move(value);
    ownMaterial = false;
}

std::shared_ptr<PhysicMaterial> Collider::material() {
    // With no shared material the copy keeps PhysicMaterial's defaults. Later calls return the
    // same copy until the material is replaced.
    if (!ownMaterial) {
        auto copy = std::make_shared<PhysicMaterial>();
        if (sharedMat) {
            copy->dynamicFriction = sharedMat->dynamicFriction;
            copy->staticFriction = sharedMat->staticFriction;
            copy->bounciness = sharedMat->bounciness;
            copy->frictionCombine = sharedMat->frictionCombine;
            copy->bounceCombine = sharedMat->bounceCombine;
            copy->SetName(sharedMat->name() + " (Instance)");
        }
        sharedMat = std::move(copy);
        ownMaterial = true;
    }
    return sharedMat;
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    return detail::PhysicsWorld::Get().ClosestPoint(this, position);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    return detail::PhysicsWorld::Get().RaycastCollider(this, ray.origin(), ray.direction(), maxDistance, hit);
}

void Collider::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    const bool wasTrigger = trigger;
    r.Field("isTrigger", trigger);
    r.Field("material", sharedMat);
    if (r.IsReading()) {
        ownMaterial = false;
        // Derived classes run this before reading their own fields, so they call ShapeChanged
        // again afterwards.
        if (wasTrigger != trigger) {
            detail::PhysicsWorld::Get().ColliderRebuild(this);
        } else {
            ShapeChanged();
        }
    }
}

void Collider::OnEnable() {
    detail::PhysicsWorld::Get().AddCollider(this);
}

void Collider::OnDisable() {
    detail::PhysicsWorld::Get().RemoveCollider(this);
}

void Collider::OnDestroy() {
    detail::PhysicsWorld::Get().ColliderDestroyed(this);
}

void Collider::ShapeChanged() {
    detail::PhysicsWorld::Get().ShapeChanged(this);
}

}  // namespace engine
