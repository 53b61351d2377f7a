/*
 * Binds seven physics classes to the string names content uses for them, with one
 * TypeRegistry::Register call each. The abstract Collider is registered beside its concrete
 * shapes. A physics class added later needs its own call here to be found by name.
 */
#include "engine/physics/RegisterPhysicsTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    TypeRegistry::Register<Collider>("Collider");
    TypeRegistry::Register<BoxCollider>("BoxCollider");
    TypeRegistry::Register<SphereCollider>("SphereCollider");
    TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::Register<MeshCollider>("MeshCollider");
    TypeRegistry::Register<Rigidbody>("Rigidbody");
    TypeRegistry::Register<PhysicMaterial>("PhysicMaterial");
}

}  // namespace engine
