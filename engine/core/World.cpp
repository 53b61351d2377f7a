// The world behind the static engine API: object lifecycle, activation, destruction, the lists the
// loop visits, and scene switching.
#include "engine/core/detail/World.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <typeinfo>

#include "engine/core/Debug.h"
#include "engine/core/detail/Guard.h"

namespace engine::detail {
namespace {

// Brings behaviours to life, calls their hooks, and takes objects and scenes apart again. A
// component reaches Wake from AddComponent, an activation change or the end of an awake batch;
// Wake runs Awake, then Register and OnEnable, and RunPendingStarts later runs Start and moves the
// behaviour into the update lists that RunList walks. Destroy and RequestLoad only queue work,
// which ProcessDestroys and ProcessSceneLoads carry out. Hooks may call back into almost all of
// this, so flags such as awoken, enableCalled and destroying are set before a hook runs, and Ref
// or ObjectLife tells afterwards whether the object survived.
constexpr unsigned char Bit(int list) {
    return static_cast<unsigned char>(1u << list);
}

}  // namespace

// A scene load; only the loop moves it along.
class SceneLoadOperation : public AsyncOperation {
public:
    SceneLoadOperation(int index, bool async) : buildIndex(index), isAsync(async) {}
    void Advance(float p) { SetProgress(p); }
    void Finish() { Complete(); }
    // Index into buildList. FailedLoad uses -1, which is harmless because that operation is
    // finished at once and not queued.
    int buildIndex;
    bool isAsync;
};

// Built on the first call, so static initialisers in other files can use the world whatever order
// they run in.
World& World::Get() {
    static World world;
    return world;
}

// ---------------------------------------------------------------------------------------------
// Visiting lists

void World::ListAdd(Behaviour* b, int list) {
    // A behaviour's slot is its index in items, or -1 when it is not listed. This makes adding
    // twice harmless and lets ListRemove find the entry without a search.
    if (b->slots[list] >= 0) return;
    auto& l = lists[list];
    b->slots[list] = static_cast<int>(l.items.size());
    l.items.push_back(b);
}

void World::ListRemove(Behaviour* b, int list) {
    int slot = b->slots[list];
    if (slot < 0) return;
    auto& l = lists[list];
    if (slot < static_cast<int>(l.items.size()) && l.items[slot] == b) {
        // The entry becomes a hole instead of being erased: erasing would shift later entries
        // under a running pass and make their stored slots wrong.
        l.items[slot] = nullptr;
        ++l.holes;
    }
    b->slots[list] = -1;
    ListCompact(list);
}

void World::ListCompact(int list) {
    auto& l = lists[list];
    // While a pass is visiting, entries must keep their indexes, so the holes wait for the
    // ListCompact call at the end of that pass.
    if (l.visiting > 0 || l.holes == 0) return;
    // Few holes in a long list are cheaper to keep until a few more accumulate.
    if (l.holes * 8 < static_cast<int>(l.items.size()) && l.holes < 64) return;
    // Moves live entries down in order, so the calling order is kept, and rewrites each slot to
    // match. With 100 entries, 12 holes are left alone (96 < 100) and 13 trigger this (104). From
    // 512 entries up, 64 holes are enough.
    std::size_t w = 0;
    for (std::size_t r = 0; r < l.items.size(); ++r) {
        Behaviour* b = l.items[r];
        if (!b) continue;
        b->slots[list] = static_cast<int>(w);
        l.items[w++] = b;
    }
    l.items.resize(w);
    l.holes = 0;
}

void World::Register(Behaviour* b) {
    b->enableCalled = true;
    // Start runs once in a behaviour's life. Until it has, the behaviour waits on the pending list
    // and gets no updates; one that is enabled again later goes straight to the update lists.
    if (!b->started)
        ListAdd(b, Behaviour::PendingStartList);
    else
        AddToUpdateLists(b);
}

// The pending-start entry is left in place on purpose. RunPendingStarts skips it while
// enableCalled is false, and enabling again before then finds the slot still taken and adds no
// second entry.
void World::Unregister(Behaviour* b) {
    b->enableCalled = false;
    ListRemove(b, Behaviour::FixedUpdateList);
    ListRemove(b, Behaviour::UpdateList);
    ListRemove(b, Behaviour::LateUpdateList);
}

// A set bit in notOverridden means an earlier pass found that hook to be not overridden, so the
// behaviour is not listed for it again.
void World::AddToUpdateLists(Behaviour* b) {
    for (int list = Behaviour::FixedUpdateList; list <= Behaviour::LateUpdateList; ++list)
        if (!(b->notOverridden & Bit(list))) ListAdd(b, list);
}

void World::RemoveFromAllLists(Behaviour* b) {
    for (int list = 0; list < Behaviour::ListCount; ++list) ListRemove(b, list);
}

// Calls one hook on the behaviours listed at the start of the pass. One that is disabled and
// enabled again during the pass gets a new slot at the end, so if its turn had not come yet it
// waits for the next pass.
void World::RunList(int list, void (Behaviour::*hook)()) {
    auto& l = lists[list];
    ++l.visiting;
    // Behaviours added meanwhile sit past n and wait for the next pass.
    const std::size_t n = l.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = l.items[i];
        if (!b) continue;
        // Cleared before the call, so a bit found set afterwards was set during this call. The
        // behaviour then drops out of the list, and later passes don't spend a call on it.
        b->notOverridden &= static_cast<unsigned char>(~Bit(list));
        Guarded(list == Behaviour::FixedUpdateList ? "FixedUpdate"
                : list == Behaviour::UpdateList    ? "Update"
                                                   : "LateUpdate",
                b, [&] { (b->*hook)(); });
        // A destroyed behaviour's slot has been cleared; only a live one is still in place.
        if (l.items[i] == b && (b->notOverridden & Bit(list))) ListRemove(b, list);
    }
    --l.visiting;
    ListCompact(list);
}

void World::RunPendingStarts() {
    auto& l = lists[Behaviour::PendingStartList];
    if (l.items.empty()) return;
    ++l.visiting;
    // Starts that create behaviours extend the list; those get their Start in this pass too.
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        Behaviour* b = l.items[i];
        if (!b) continue;
        // Taken off the list before Start runs, so that disabling or destroying the behaviour from
        // inside Start finds no entry here to clear.
        l.items[i] = nullptr;
        b->slots[Behaviour::PendingStartList] = -1;
        // Disabled since it was queued. Its entry is gone now, but started is still false, so the
        // next Register queues it again.
        if (!b->enableCalled || b->started) continue;
        b->started = true;
        // Start may destroy its own behaviour. The shared life record outlives it, so the check
        // after the call can be made without touching b.
        std::shared_ptr<ObjectLife> life = b->Life();
        Guarded("Start", b, [&] { b->Start(); });
        // Start may also have disabled the behaviour, in which case enabling it later adds it to
        // the update lists. If it was disabled and enabled again inside Start it is already
        // listed, and ListAdd ignores the second add.
        if (life->alive && b->enableCalled) AddToUpdateLists(b);
    }
    --l.visiting;
    l.items.clear();
    l.holes = 0;
}

void World::RunFixedUpdate() {
    RunList(Behaviour::FixedUpdateList, &Behaviour::FixedUpdate);
}
void World::RunUpdate() {
    RunList(Behaviour::UpdateList, &Behaviour::Update);
}
void World::RunLateUpdate() {
    RunList(Behaviour::LateUpdateList, &Behaviour::LateUpdate);
}

// ---------------------------------------------------------------------------------------------
// Objects and activation

GameObject* World::NewGameObject(std::string name, Scene* scene) {
    // Without a usable scene the object goes to the active one, which ActiveScene creates if there
    // is none.
    if (!scene || !scene->loaded) scene = ActiveScene();
    GameObject* go = new GameObject();
    go->SetName(std::move(name));
    auto t = std::make_unique<Transform>();
    t->owner = go;
    go->transformComponent = t.get();
    // The Transform goes in first and stays at index 0 of componentList. AddComponent relies on
    // this when it swaps in a subclass, and DeleteTree when it deletes the Transform last.
    // transformComponent is just a plain pointer to it.
    go->componentList.push_back(std::move(t));
    go->ownerScene = scene;
    // A new object starts as a root of its scene. Roots and children are plain pointers; the
    // object itself is freed by DeleteTree.
    scene->roots.push_back(go);
    return go;
}

// Takes ownership of the component. The result may differ from what was passed in: for a Transform
// that can't replace the present one, the new component is dropped and the existing Transform
// returned.
Component* World::AddComponent(GameObject* go, std::unique_ptr<Component> component) {
    if (!component) {
        Debug::LogError("[GameObject] AddComponent was given no component");
        return nullptr;
    }
    if (!go->IsAlive() || go->destroying) {
        Debug::LogError("[GameObject] Cannot add a component to '" + go->name() + "': it is being destroyed");
        return nullptr;
    }
    if (auto* t = ObjectCast<Transform>(component.get())) {
        Transform* old = go->transformComponent;
        // Nothing to gain from the same type again, or from a plain Transform in place of a
        // subclass. Only a plain Transform is ever replaced, and only by a subclass.
        if (typeid(*t) == typeid(*old) || typeid(*t) == typeid(Transform)) return old;
        if (typeid(*old) != typeid(Transform)) {
            Debug::LogError("[GameObject] '" + go->name() + "' already has a specialised Transform");
            return old;
        }
        // Replacing the Transform by a subclass keeps the pose and the place in the hierarchy.
        t->owner = go;
        t->localPos = old->localPos;
        t->localRot = old->localRot;
        t->localScl = old->localScl;
        t->parentTransform = old->parentTransform;
        t->children = std::move(old->children);
        old->children.clear();
        // Children and parent hold plain pointers to the old Transform, which is deleted when this
        // function returns, so both sides must be pointed at the new one first.
        for (Transform* c : t->children) c->parentTransform = t;
        if (t->parentTransform)
            for (Transform*& sibling : t->parentTransform->children)
                if (sibling == old) sibling = t;
        t->hasChanged = true;
        t->dirty = true;
        // One past the old version, so code that kept the old number sees a difference and reads
        // the pose again.
        t->version = old->version + 1;
        go->transformComponent = t;
        t->MarkLayoutPending();
        std::unique_ptr<Component> previous = std::move(go->componentList[0]);
        go->componentList[0] = std::move(component);
        previous->MarkDestroyed();
        return t;
    }
    Component* raw = component.get();
    raw->owner = go;
    go->componentList.push_back(std::move(component));
    if (auto* b = ObjectCast<Behaviour>(raw)) {
        // Inside a batch Awake is put off until EndAwakeBatch, so the objects being built can be
        // complete before any script looks at them. On an inactive object nothing happens now;
        // activating it wakes the component.
        if (awakeBatchDepth > 0) {
            b->awakeDeferred = true;
            batchComponents.emplace_back(raw);
        } else if (go->activeInTree) {
            Wake(raw);
        }
    }
    return raw;
}

void World::Wake(Component* c) {
    auto* b = ObjectCast<Behaviour>(c);
    // Plain components have no hooks to call. Deferred ones are left for EndAwakeBatch, even if
    // their object is activated in the meantime.
    if (!b || b->awakeDeferred || b->destroying || !b->IsAlive()) return;
    GameObject* go = b->owner;
    std::shared_ptr<ObjectLife> life = b->Life();
    std::shared_ptr<ObjectLife> goLife = go->Life();
    if (!b->awoken) {
        // Set before the call, so an Awake that toggles its own object or enabled flag can't run a
        // second time. Awake does not depend on enabledFlag: a disabled behaviour on an active
        // object still gets it.
        b->awoken = true;
        Guarded("Awake", b, [&] { b->Awake(); });
        // Awake may have destroyed the behaviour or its object, or deactivated the object.
        // OnEnable must not follow then; a later activation comes back here and runs just that
        // part.
        if (!life->alive || !goLife->alive || !go->activeInTree || b->destroying) return;
    }
    // enableCalled pairs OnEnable with OnDisable. If Awake switched enabled off and on, the nested
    // Wake has already called OnEnable, and this test prevents a second call.
    if (b->enabledFlag && !b->enableCalled) {
        Register(b);
        Guarded("OnEnable", b, [&] { b->OnEnable(); });
    }
}

void World::Disable(Behaviour* b) {
    if (!b->enableCalled) return;
    // Clears enableCalled before the hook, so an OnDisable that disables the behaviour again
    // returns at the test above.
    Unregister(b);
    Guarded("OnDisable", b, [&] { b->OnDisable(); });
}

void World::SetEnabled(Behaviour* b, bool value) {
    if (b->enabledFlag == value) return;
    b->enabledFlag = value;
    GameObject* go = b->owner;
    // Only the flag is stored in these cases. Whoever wakes the behaviour later, through
    // activation or the end of the batch, reads it then.
    if (!go || b->destroying || b->awakeDeferred || !go->activeInTree) return;
    if (value)
        Wake(b);
    else
        Disable(b);
}

void World::SetActive(GameObject* go, bool value) {
    if (go->activeFlag == value) return;
    go->activeFlag = value;
    Transform* parent = go->transformComponent->parentTransform;
    // A root counts as having an active parent, so its own flag alone decides.
    UpdateActivation(go, parent ? parent->owner->activeInTree : true);
}

namespace {

// Gathers the objects whose effective state will change, parents before children, and stops at one
// that stays as it is. When a parent is shown, a child with its own flag off remains inactive, so
// its whole branch is skipped.
void CollectChanged(GameObject* go, bool parentActive, std::vector<Ref<GameObject>>& out) {
    bool target = go->activeSelf() && parentActive;
    if (target == go->activeInHierarchy()) return;
    out.emplace_back(go);
    // The flag itself is set by the caller (World is the friend); recursion reads the target.
    for (Transform* c : go->transform()->Children()) CollectChanged(c->gameObject(), target, out);
}

}  // namespace

// The lists of one activation change, kept with their room: showing and hiding objects is
// frequent game work. Callbacks may change activation again, so each nesting level has its own.
namespace {
struct ActivationScratch {
    std::vector<Ref<GameObject>> changed;
    std::vector<Ref<Component>> comps;
};
}  // namespace

void World::UpdateActivation(GameObject* go, bool parentActive) {
    bool target = go->activeFlag && parentActive;
    if (target == go->activeInTree) return;
    static std::vector<std::unique_ptr<ActivationScratch>> scratchByDepth;
    static std::size_t depth = 0;
    // Held through unique_ptr so that the reference taken below stays valid when a nested change
    // makes this vector grow.
    if (scratchByDepth.size() <= depth) scratchByDepth.push_back(std::make_unique<ActivationScratch>());
    ActivationScratch& scratch = *scratchByDepth[depth];
    ++depth;
    // Runs on every way out, so the depth goes back down and the lists are emptied but keep their
    // memory.
    struct Leave {
        ActivationScratch& s;
        ~Leave() {
            s.changed.clear();
            s.comps.clear();
            --depth;
        }
    } leave{scratch};
    std::vector<Ref<GameObject>>& changed = scratch.changed;
    changed.clear();
    CollectChanged(go, parentActive, changed);
    // All flags change before the first hook, so scripts see the whole subtree in its new state.
    for (auto& r : changed) r->activeInTree = target;

    std::vector<Ref<Component>>& comps = scratch.comps;
    for (auto& r : changed) {
        GameObject* g = r.get();
        if (!g || g->activeInTree != target) continue;  // changed back by a callback meanwhile
        comps.clear();
        // A copy, because hooks may add or remove components of this object. One added during an
        // activation is woken by AddComponent itself, as activeInTree is already set.
        for (auto& c : g->componentList) comps.emplace_back(c.get());
        for (auto& cr : comps) {
            Component* c = cr.get();
            if (!c || !r || r->activeInTree != target) continue;
            if (target) {
                Wake(c);
            } else if (auto* b = ObjectCast<Behaviour>(c)) {
                Disable(b);
                // OnDisable may have destroyed the behaviour, hence the test. Routines end when
                // the object is deactivated; clearing enabled alone, through SetEnabled, leaves
                // them.
                if (cr) StopAllRoutines(b);
            }
        }
    }
}

void World::EndAwakeBatch() {
    // Batches nest; only the outermost end wakes anything.
    if (--awakeBatchDepth > 0) return;
    std::vector<Ref<Component>> batch;
    // Taken out of the member first, so a batch opened by one of the Awakes below collects into an
    // empty list.
    batch.swap(batchComponents);
    // All marks are cleared before the first Awake. Otherwise an Awake that activates or enables
    // another object of the batch would find its behaviours still deferred, and Wake would ignore
    // them.
    for (auto& r : batch)
        if (auto* b = ObjectCast<Behaviour>(r.get())) b->awakeDeferred = false;
    for (auto& r : batch) {
        Component* c = r.get();
        if (c && c->owner && c->owner->activeInTree) Wake(c);
    }
}

void World::SetSceneRecursive(GameObject* go, Scene* scene) {
    go->ownerScene = scene;
    for (Transform* c : go->transformComponent->children) SetSceneRecursive(c->owner, scene);
}

// Leaves the object under no parent and in no root list. The caller must attach it again or delete
// it, or nothing will reach it any more. ownerScene is not changed.
void World::DetachFromParentOrScene(GameObject* go) {
    Transform* t = go->transformComponent;
    if (t->parentTransform) {
        t->parentTransform->RemoveChild(t);
        t->parentTransform = nullptr;
    } else if (go->ownerScene) {
        auto& roots = go->ownerScene->roots;
        auto it = std::find(roots.begin(), roots.end(), go);
        if (it != roots.end()) roots.erase(it);
    }
}

void World::SetParent(Transform* child, Transform* parent, bool worldPositionStays) {
    if (parent == child->parentTransform) return;
    GameObject* go = child->owner;
    // IsChildOf is also true for the transform itself, so making an object its own parent is
    // refused here too. A cycle would make the recursive walks over children endless.
    if (parent && parent->IsChildOf(child)) {
        Debug::LogError("[Transform] Cannot make '" + go->name() + "' a child of its own descendant '" +
                        parent->owner->name() + "'");
        return;
    }
    if (go->destroying || (parent && parent->owner->destroying)) {
        Debug::LogError("[Transform] Cannot change the parent of '" + go->name() +
                        "' while it is being destroyed");
        return;
    }
    Vector3 worldPos, worldScale;
    Quaternion worldRot;
    // Read before detaching, since world values are worked out through the old parent.
    if (worldPositionStays) {
        worldPos = child->position();
        worldRot = child->rotation();
        worldScale = child->lossyScale();
    }
    Scene* scene = go->ownerScene;
    DetachFromParentOrScene(go);
    child->parentTransform = parent;
    if (parent) {
        parent->children.push_back(child);
        if (parent->owner->ownerScene != scene) SetSceneRecursive(go, parent->owner->ownerScene);
    } else {
        // The old scene may have been unloaded. The object then moves to the active one, together
        // with its descendants.
        if (!scene || !scene->loaded) {
            scene = ActiveScene();
            SetSceneRecursive(go, scene);
        }
        scene->roots.push_back(go);
    }
    if (worldPositionStays) {
        if (parent) {
            child->localRot = Quaternion::Normalize(Quaternion::Inverse(parent->rotation()) * worldRot);
            child->localPos = parent->InverseTransformPoint(worldPos);
            Vector3 ps = parent->lossyScale();
            // Local scale is world scale divided by the parent's, per axis: 2 under a parent of 4
            // gives 0.5. An axis where the parent's scale is 0 has no answer, so the world value
            // is used as it is.
            auto div = [](float a, float b) { return b == 0 ? a : a / b; };
            child->localScl = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            child->localPos = worldPos;
            child->localRot = worldRot;
            child->localScl = worldScale;
        }
    }
    child->MarkDirty();
    // Comes last, so the hooks it may run see the finished hierarchy and pose, and nothing here
    // touches the child after a hook may have destroyed it.
    UpdateActivation(go, parent ? parent->owner->activeInTree : true);
}

// ---------------------------------------------------------------------------------------------
// Destruction

void World::Destroy(Object* obj, float delaySeconds) {
    if (!obj || !obj->IsAlive()) return;
    if (ObjectCast<Transform>(obj)) {
        Debug::LogError("[Object] Destroying a Transform is not allowed; destroy its GameObject instead");
        return;
    }
    if (delaySeconds > 0) {
        // The due time is on the world's own time. destroyScheduled stays false, so a plain
        // Destroy in the meantime still takes effect at once.
        delayedDestroys.push_back({time + delaySeconds, Ref<Object>(obj)});
        return;
    }
    // Queued once, however often Destroy is called before ProcessDestroys runs.
    if (obj->destroyScheduled) return;
    obj->destroyScheduled = true;
    pendingDestroys.emplace_back(obj);
}

void World::DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* go = ObjectCast<GameObject>(obj)) {
        DestroyGameObject(go);
    } else if (auto* c = ObjectCast<Component>(obj)) {
        if (ObjectCast<Transform>(c)) {
            Debug::LogError("[Object] Destroying a Transform is not allowed; destroy its GameObject instead");
            return;
        }
        DestroyComponent(c);
    } else {
        obj->MarkDestroyed();
    }
}

// Lists parents before their children, which sets the order of OnDisable and OnDestroy in
// DestroyGameObject.
void World::CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transformComponent->children) CollectTree(c->owner, out);
}

void World::DestroyGameObject(GameObject* go) {
    if (!go->IsAlive() || go->destroying) return;
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    // Flags first: nothing in the tree can be deleted or re-parented by the callbacks below.
    for (GameObject* g : tree) g->destroying = true;
    // Every OnDisable in the tree comes before the first OnDestroy, so an OnDestroy can still use
    // the other objects of the tree. Nothing is deleted until all hooks have run.
    for (GameObject* g : tree) {
        if (!g->activeInTree) continue;
        for (std::size_t i = 0; i < g->componentList.size(); ++i)
            if (auto* b = ObjectCast<Behaviour>(g->componentList[i].get())) Disable(b);
    }
    for (GameObject* g : tree)
        for (std::size_t i = 0; i < g->componentList.size(); ++i)
            if (auto* b = ObjectCast<Behaviour>(g->componentList[i].get()); b && b->awoken) {
                // Only behaviours that had Awake get OnDestroy. The next pass also covers those
                // that never woke.
                b->destroying = true;
                Guarded("OnDestroy", b, [&] { b->OnDestroy(); });
            }
    for (GameObject* g : tree)
        for (std::size_t i = 0; i < g->componentList.size(); ++i)
            if (auto* b = ObjectCast<Behaviour>(g->componentList[i].get())) {
                b->destroying = true;
                StopAllRoutines(b);
                RemoveFromAllLists(b);
            }
    DetachFromParentOrScene(go);
    DeleteTree(go);
}

void World::DeleteTree(GameObject* go) {
    for (Transform* c : go->transformComponent->children) DeleteTree(c->owner);
    // The children have just been deleted, so these pointers must be gone before the Transform's
    // destructor runs.
    go->transformComponent->children.clear();
    // Everything on the object is marked before the first destructor, so a Ref read from one
    // destructor doesn't give out a component that is about to go.
    for (auto it = go->componentList.rbegin(); it != go->componentList.rend(); ++it) (*it)->MarkDestroyed();
    go->MarkDestroyed();
    // Scripts first, Transform last: a destructor may still look at its transform.
    while (go->componentList.size() > 1) go->componentList.pop_back();
    go->componentList.clear();
    delete go;
}

void World::DestroyComponent(Component* c) {
    if (!c->IsAlive() || c->destroying) return;
    GameObject* go = c->owner;
    if (!go || go->destroying) return;
    c->destroying = true;
    // OnDisable and OnDestroy may destroy the whole GameObject, and this component with it. Both
    // life records are held here so the checks after each hook don't read freed memory.
    std::shared_ptr<ObjectLife> life = c->Life();
    std::shared_ptr<ObjectLife> goLife = go->Life();
    if (auto* b = ObjectCast<Behaviour>(c)) {
        Disable(b);
        if (life->alive && goLife->alive && b->awoken) Guarded("OnDestroy", b, [&] { b->OnDestroy(); });
        if (!life->alive || !goLife->alive) return;  // the object went away with it
        StopAllRoutines(b);
        RemoveFromAllLists(b);
    }
    if (!life->alive || !goLife->alive) return;
    auto& v = go->componentList;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->get() != c) continue;
        // Moved out before the erase, so the component is deleted on return, when the list is
        // already consistent again.
        std::unique_ptr<Component> holder = std::move(*it);
        v.erase(it);
        holder->MarkDestroyed();
        return;
    }
}

void World::ProcessDestroys() {
    if (!delayedDestroys.empty()) {
        for (auto& d : delayedDestroys) {
            // The small margin absorbs rounding in the summed time: something due at 2.0 goes at
            // 1.9999995 instead of a frame later.
            if (d.due > time + 1e-6) continue;
            Object* o = d.object.get();
            if (o && !o->destroyScheduled) {
                o->destroyScheduled = true;
                pendingDestroys.push_back(d.object);
            }
            // An emptied entry is what the erase below looks for. Entries whose target is gone or
            // already scheduled are dropped here too.
            d.object.reset();
        }
        std::erase_if(delayedDestroys, [](const DelayedDestroy& d) { return !d.object; });
    }
    // OnDestroy may destroy more; those go in the next round, a few rounds per frame at most.
    for (int round = 0; round < 8 && !pendingDestroys.empty(); ++round) {
        // Hooks append to pendingDestroys while this round walks the other list. What is left
        // after eight rounds stays queued for the next call.
        destroyScratch.swap(pendingDestroys);
        for (auto& r : destroyScratch)
            if (Object* o = r.get()) DestroyImmediate(o);
        destroyScratch.clear();
    }
}

void World::OnBehaviourDeleted(Behaviour* b) {
    RemoveFromAllLists(b);
    if (!b->routines.empty()) StopAllRoutines(b);
}

void World::DontDestroyOnLoad(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    GameObject* go = ObjectCast<GameObject>(obj);
    if (!go)
        if (auto* c = ObjectCast<Component>(obj)) go = c->owner;
    if (!go) return;  // data assets live outside scenes anyway
    // Scenes hold whole hierarchies by their root, so asking for a child keeps everything up to
    // and below its root. ActivateScene unloads only what is in scenes, and this scene is held
    // apart from them.
    GameObject* root = go->transformComponent->root()->owner;
    Scene* ddol = EnsureDontDestroyScene();
    if (root->ownerScene == ddol) return;
    DetachFromParentOrScene(root);
    ddol->roots.push_back(root);
    SetSceneRecursive(root, ddol);
}

void World::ForEachAwakeBehaviour(void (*fn)(Behaviour*, bool), bool value) {
    // Collected before the first call, because fn may create, destroy or deactivate objects, which
    // would change the lists being walked. Each one is checked again before its turn.
    std::vector<Ref<Behaviour>> all;
    ForEachLoadedScene([&](Scene* s) {
        for (GameObject* root : s->roots) {
            for (Behaviour* b : root->GetComponentsInChildren<Behaviour>(false))
                if (b->awoken) all.emplace_back(b);
        }
    });
    for (auto& r : all)
        if (Behaviour* b = r.get(); b && b->owner->activeInTree) fn(b, value);
}

// ---------------------------------------------------------------------------------------------
// Scenes

Scene* World::ActiveScene() {
    if (activeScene && activeScene->loaded) return activeScene;
    if (!scenes.empty()) return activeScene = scenes.back().get();
    // With no scene open, one is made on the spot so that objects can be created before any load.
    // Its index -1 matches no entry of the build list.
    scenes.push_back(std::unique_ptr<Scene>(new Scene("Untitled", -1)));
    return activeScene = scenes.back().get();
}

Scene* World::DontDestroyScene() {
    return dontDestroyScene.get();
}

Scene* World::EnsureDontDestroyScene() {
    if (!dontDestroyScene) dontDestroyScene.reset(new Scene("DontDestroyOnLoad", -1));
    return dontDestroyScene.get();
}

std::shared_ptr<AsyncOperation> World::RequestLoad(int buildIndex, bool async) {
    auto op = std::make_shared<SceneLoadOperation>(buildIndex, async);
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList.size())) {
        Debug::LogError("[SceneManager] Scene with build index " + std::to_string(buildIndex) +
                        " is not in the build list");
        // Returned finished, so code waiting for the operation doesn't wait for ever.
        op->Finish();
        return op;
    }
    pendingLoads.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> World::FailedLoad() {
    auto op = std::make_shared<SceneLoadOperation>(-1, true);
    op->Finish();
    return op;
}

void World::ProcessSceneLoads() {
    while (!pendingLoads.empty()) {
        std::shared_ptr<SceneLoadOperation> op = pendingLoads.front();
        if (op->isAsync && op->progress() < 0.9f) op->Advance(0.9f);
        // An async load stops at 0.9 until activation is allowed. It stays at the front, so loads
        // requested after it, sync ones included, wait behind it.
        if (op->isAsync && !op->allowSceneActivation()) return;
        // Removed before activation, since scripts woken there may request another load. That one
        // lands at the back and is handled by this same loop.
        pendingLoads.erase(pendingLoads.begin());
        ActivateScene(op->buildIndex);
        op->Finish();
    }
}

void World::UnloadScene(Scene* scene) {
    // Listeners are told while the scene's objects still exist and loaded is still true.
    SceneManager::sceneUnloaded.Invoke(scene);
    for (int round = 0; round < 4 && !scene->roots.empty(); ++round) {
        // A copy, as DestroyGameObject takes each root out of scene->roots. Further rounds catch
        // objects that an OnDestroy created in this scene.
        std::vector<Ref<GameObject>> roots(scene->roots.begin(), scene->roots.end());
        for (auto& r : roots)
            if (GameObject* g = r.get()) DestroyGameObject(g);
    }
    scene->loaded = false;
}

void World::ActivateScene(int buildIndex) {
    // Destroy the open scenes first, so singletons of the new scene register after the old ones
    // have gone.
    std::vector<Scene*> old;
    for (auto& s : scenes) old.push_back(s.get());
    activeScene = nullptr;
    for (Scene* s : old) UnloadScene(s);
    for (auto it = scenes.begin(); it != scenes.end();) {
        if (!(*it)->loaded) {
            // Kept until Teardown rather than deleted, so a Scene pointer held elsewhere stays
            // valid and its loaded flag reads false, which NewGameObject and SetParent test.
            unloadedScenes.push_back(std::move(*it));
            it = scenes.erase(it);
        } else {
            ++it;
        }
    }
    const std::string& name = buildList[buildIndex];
    scenes.push_back(std::unique_ptr<Scene>(new Scene(name, buildIndex)));
    Scene* scene = scenes.back().get();
    // Made active before the builder runs, so objects it creates without naming a scene end up in
    // this one.
    activeScene = scene;
    if (sceneBuilder) {
        // The builder's components wait for EndAwakeBatch, so their Awakes can find each other
        // whatever order they were created in. ok turns true only if the builder returns true.
        ++awakeBatchDepth;
        bool ok = false;
        Guarded("scene builder", nullptr, [&] { ok = sceneBuilder(buildIndex, *scene); });
        EndAwakeBatch();
        if (!ok)
            Debug::LogError("[SceneManager] Scene '" + name + "' (build index " + std::to_string(buildIndex) +
                            ") failed to build; it stays empty");
    }
    // By now the Awake and OnEnable calls of the batch have been made; the Starts wait for
    // RunPendingStarts.
    SceneManager::sceneLoaded.Invoke(scene);
}

// ---------------------------------------------------------------------------------------------

void World::ResetTime() {
    time = deltaTime = unscaledTime = unscaledDeltaTime = fixedTime = fixedUnscaledTime = 0;
    timeScale = 1;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 0.3333333f;
    frameCount = 0;
    fixedStepCount = 0;
    inFixedStep = false;
}

void World::Teardown() {
    // Set for the whole teardown, including the hooks it runs, and cleared as the last step.
    tearingDown = true;
    pendingLoads.clear();
    // An OnDestroy may create new objects, so the roots are collected afresh each round until none
    // are found, eight times at most.
    for (int round = 0; round < 8; ++round) {
        std::vector<Ref<GameObject>> roots;
        ForEachLoadedScene([&](Scene* s) {
            for (GameObject* g : s->roots) roots.emplace_back(g);
        });
        if (roots.empty()) break;
        for (auto& r : roots)
            if (GameObject* g = r.get()) DestroyGameObject(g);
    }
    bool leftovers = false;
    ForEachLoadedScene([&](Scene* s) { leftovers = leftovers || !s->roots.empty(); });
    if (leftovers)
        Debug::LogWarning("[Engine] Objects kept being created while tearing down the world; some leak");
    for (auto& s : scenes) s->roots.clear();
    if (dontDestroyScene) dontDestroyScene->roots.clear();
    scenes.clear();
    unloadedScenes.clear();
    dontDestroyScene.reset();
    activeScene = nullptr;
    for (auto& l : lists) {
        // A behaviour that is still listed must forget its slot, or ListAdd would take it for
        // registered and skip it.
        for (Behaviour* b : l.items)
            if (b) b->slots[&l - lists] = -1;
        l.items.clear();
        l.holes = 0;
    }
    frameWaiters.clear();
    fixedWaiters.clear();
    endWaiters.clear();
    pendingDestroys.clear();
    delayedDestroys.clear();
    batchComponents.clear();
    // Delayed destroys were cleared above; their due times would mean nothing once time starts
    // from zero again. buildList and sceneBuilder are kept, so scenes can be loaded again
    // afterwards.
    ResetTime();
    tearingDown = false;
}

}  // namespace engine::detail
