/*
 * Creates objects, searches their components and finds them by name or tag. Creation, activation
 * and adding components go through detail::World, while component searches walk the component
 * lists and the Transform tree directly, taking a plain function pointer as the type test so the
 * header's templates share one compiled core. Scene-wide searches consider active objects only and
 * give null or an empty list when nothing matches.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/World.h"

namespace engine {

GameObject::GameObject() = default;

// Destroys components from the back of the list, the last one first; a vector's own destructor
// promises no such order.
GameObject::~GameObject() {
    while (!componentList.empty()) componentList.pop_back();
}

GameObject* GameObject::Create(std::string name) {
    return detail::World::Get().NewGameObject(std::move(name), nullptr);
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
    return detail::World::Get().NewGameObject(std::move(name), scene);
}

void GameObject::SetTag(std::string tag) {
    tagName = std::move(tag);
}

void GameObject::SetLayer(int layer) {
    // Layers 0 and 31 are accepted; -1 or 32 logs an error and leaves the old layer.
    if (layer < 0 || layer > 31) {
        Debug::LogError("[GameObject] Layer " + std::to_string(layer) + " of '" + name() +
                        "' is outside 0..31");
        return;
    }
    layerIndex = layer;
}

void GameObject::SetActive(bool value) {
    detail::World::Get().SetActive(this, value);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    return detail::World::Get().AddComponent(this, std::move(component));
}

Component* GameObject::FindComponent(ComponentMatch match) const {
    for (const auto& c : componentList)
        if (match(c.get())) return c.get();
    return nullptr;
}

Component* GameObject::FindComponentInChildren(ComponentMatch match, bool includeInactive) const {
    // An inactive object ends the search of its whole subtree, as nothing below it can be active
    // in the hierarchy.
    if (!includeInactive && !activeInTree) return nullptr;
    if (Component* c = FindComponent(match)) return c;
    // Depth first: a match deep under the first child wins over one directly on the second.
    for (Transform* child : transformComponent->Children())
        if (Component* c = child->gameObject()->FindComponentInChildren(match, includeInactive)) return c;
    return nullptr;
}

Component* GameObject::FindComponentInParent(ComponentMatch match, bool includeInactive) const {
    for (const Transform* t = transformComponent; t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        // Skips only this object; the climb goes on, because an ancestor of an inactive object may
        // be active.
        if (!includeInactive && !go->activeInTree) continue;
        if (Component* c = go->FindComponent(match)) return c;
    }
    return nullptr;
}

void GameObject::CollectComponentsInChildren(ComponentMatch match, bool includeInactive,
                                             std::vector<Component*>& out) const {
    if (!includeInactive && !activeInTree) return;
    for (const auto& c : componentList)
        if (match(c.get())) out.push_back(c.get());
    for (Transform* child : transformComponent->Children())
        child->gameObject()->CollectComponentsInChildren(match, includeInactive, out);
}

namespace {

GameObject* FindInScenes(bool (*match)(GameObject*, const void*), const void* arg) {
    GameObject* found = nullptr;
    // The callback below captures nothing, so its test, argument and result slot reach it through
    // a pointer to this struct.
    struct Ctx {
        bool (*match)(GameObject*, const void*);
        const void* arg;
        GameObject** found;
    } ctx{match, arg, &found};
    Object::VisitSceneObjects(
        false,
        [](Object* o, void* c) {
            auto* x = static_cast<Ctx*>(c);
            auto* go = ObjectCast<GameObject>(o);
            if (go && x->match(go, x->arg)) {
                *x->found = go;
                return false;
            }
            return true;
        },
        &ctx);
    return found;
}

}  // namespace

GameObject* GameObject::Find(std::string_view name) {
    if (name.find('/') == std::string_view::npos)
        return FindInScenes(
            [](GameObject* go, const void* n) {
                return go->name() == *static_cast<const std::string_view*>(n);
            },
            &name);
    // A path: the first step names a root object.
    if (name.front() == '/') name.remove_prefix(1);
    std::size_t slash = name.find('/');
    // "/Canvas/Panel/Button" gives root "Canvas" and rest "Panel/Button"; with no further slash
    // the whole name is the root and rest is empty.
    std::string_view rootName = name.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    GameObject* found = nullptr;
    detail::World::Get().ForEachLoadedScene([&](Scene* s) {
        for (GameObject* root : s->RootObjects()) {
            // The scene callback returns nothing that could stop the loop, so found blocks later
            // hits. A root that matches by name but lacks the rest of the path does not end the
            // search; the next root of that name is tried.
            if (found || root->name() != rootName || !root->activeInHierarchy()) continue;
            Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
            // An active root can still hold an inactive target, hence the second check.
            if (t && t->gameObject()->activeInHierarchy()) found = t->gameObject();
        }
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    return FindInScenes(
        [](GameObject* go, const void* t) {
            return go->CompareTag(*static_cast<const std::string_view*>(t));
        },
        &tag);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : Object::FindObjectsOfType<GameObject>(false))
        if (go->CompareTag(tag)) out.push_back(go);
    return out;
}

}  // namespace engine
