// The raw floors' Bullet world, set up as the engine sets up its own: a dynamic AABB tree, the
// sequential-impulse solver, static bounds not refreshed each step, statics asleep and never paired
// with each other. A benchmark adds its land as statics and its own bodies and casts.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace benchsupport {

class RawBulletWorld {
public:
    RawBulletWorld() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setForceUpdateAllAabbs(false);
        world.setGravity(btVector3(0, -9.81f, 0));
    }
    ~RawBulletWorld() {
        for (auto& object : statics) world.removeCollisionObject(object.get());
    }
    RawBulletWorld(const RawBulletWorld&) = delete;
    RawBulletWorld& operator=(const RawBulletWorld&) = delete;

    // A static collider (a trigger takes no contact response); the world keeps the shape.
    void AddStatic(std::unique_ptr<btCollisionShape> shape, const btTransform& at, bool trigger = false) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(at);
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // Asleep, as the engine puts its statics: the world then skips their bounds each step.
        object->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        shapes.push_back(std::move(shape));
        statics.push_back(std::move(object));
    }

    btDiscreteDynamicsWorld& World() { return world; }

private:
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
};

}  // namespace benchsupport
