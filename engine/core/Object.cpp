/*
 * Gives each object an id and a shared life flag, passes destruction requests to the World, and
 * walks the loaded scenes for the Find templates.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/World.h"

namespace engine {
namespace {
// Incremented before use, so the first id is 1; atomic, so objects built on different threads get
// distinct ids.
std::atomic<int> lastInstanceId{0};
}

Object::Object() : life(std::make_shared<ObjectLife>()), instanceId(++lastInstanceId) {}

Object::~Object() {
    life->alive = false;
}

void Object::MarkDestroyed() {
    life->alive = false;
}

void Object::Destroy(Object* obj, float delaySeconds) {
    detail::World::Get().Destroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
    detail::World::Get().DestroyImmediate(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
    detail::World::Get().DontDestroyOnLoad(obj);
}

namespace {

bool Visit(GameObject* go, bool includeInactive, Object::ObjectVisitor visitor, void* context) {
    // True means carry on: an inactive object is skipped with its whole subtree, but its siblings
    // are still visited.
    if (!includeInactive && !go->activeInHierarchy()) return true;
    if (!visitor(go, context)) return false;
    for (const auto& c : go->components())
        if (!visitor(c.get(), context)) return false;
    for (Transform* child : go->transform()->Children())
        if (!Visit(child->gameObject(), includeInactive, visitor, context)) return false;
    return true;
}

}  // namespace

void Object::VisitSceneObjects(bool includeInactive, ObjectVisitor visitor, void* context) {
    // The return in the lambda leaves only the current scene; once this is false, later scenes
    // also end at their first root.
    bool go = true;
    detail::World::Get().ForEachLoadedScene([&](Scene* s) {
        for (GameObject* root : s->RootObjects()) {
            if (!go) return;
            go = Visit(root, includeInactive, visitor, context);
        }
    });
}

}  // namespace engine
