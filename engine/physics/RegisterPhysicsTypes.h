// Registers the physics components and the material asset class by name for content.
#pragma once

namespace engine {

// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider, Collider (abstract) and
// PhysicMaterial. Safe to call more than once.
void RegisterPhysicsTypes();

}  // namespace engine
