// The base of the collider components: a shape in the physics world that blocks bodies, or a
// trigger volume that reports what enters it, and the queries against that one shape.
#pragma once

#include <memory>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Ray.h"

namespace engine {

class PhysicMaterial;
class RaycastHit;
class Rigidbody;
namespace detail {
class PhysicsWorld;
struct ColliderState;
}  // namespace detail

// A collider is in the physics world while it is enabled and its object is active in the
// hierarchy; disabling it or deactivating the object takes it out (with exit messages for what it
// touched at the next fixed step). It follows its transform, scale included: a move of the
// transform is seen by the next step or query.
//
// Body: the nearest Rigidbody on the collider's object or an ancestor (enabled, active) owns it;
// several colliders under one body form one compound shape. A collider without a body is static
// (moving it by its transform teleports it). Triggers, and non-convex mesh colliders under a body,
// ride along with the body without adding to its shape.
//
// Messages (sent after each fixed step to every behaviour of the two objects involved, and of
// their bodies' objects when those differ; as in the engines, disabled behaviours receive them
// too, inactive objects do not):
// - OnTriggerEnter / Stay (every step) / Exit (other collider) for a trigger overlapping another
//   collider when at least one side has a body (a kinematic one counts);
// - OnCollisionEnter / Stay / Exit (Collision) for two solid colliders in contact when at least
//   one side has a non-kinematic body. Triggers never make contacts.
// The layer collision matrix (Physics::IgnoreLayerCollision) and Physics::IgnoreCollision filter
// both.
class Collider : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(Collider, Behaviour)

    ~Collider() override;

    bool isTrigger() const { return trigger; }
    void SetIsTrigger(bool value);

    // The body that owns this collider now, or null (static collider).
    Rigidbody* attachedRigidbody() const;

    // World-space box around the shape; empty (zero size at the origin) while the collider is not
    // in the world.
    Bounds bounds() const;

    // The shared material (null: defaults). material() gives this collider its own copy on first
    // use, as the engines do, so changing it does not touch other colliders. Changes to a
    // material's fields count from the next step.
    const std::shared_ptr<PhysicMaterial>& sharedMaterial() const { return sharedMat; }
    void SetSharedMaterial(std::shared_ptr<PhysicMaterial> value);
    std::shared_ptr<PhysicMaterial> material();
    void SetMaterial(std::shared_ptr<PhysicMaterial> value) { SetSharedMaterial(std::move(value)); }

    // The point of the shape nearest to `position`; `position` itself when it is inside. For a
    // non-convex mesh, the nearest point of its surface.
    Vector3 ClosestPoint(const Vector3& position) const;
    Vector3 ClosestPointOnBounds(const Vector3& position) const { return bounds().ClosestPoint(position); }

    // A ray against this collider alone (layers and the trigger flag do not matter); false when it
    // is not in the world. A ray that starts inside a convex shape does not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider();
    // The shape's size or placement changed: the world rebuilds it before the next step or query.
    void ShapeChanged();

private:
    friend class detail::PhysicsWorld;
    std::unique_ptr<detail::ColliderState> state;
    std::shared_ptr<PhysicMaterial> sharedMat;
    bool trigger = false;
    bool ownMaterial = false;  // sharedMat is this collider's copy (made by material())
};

}  // namespace engine
