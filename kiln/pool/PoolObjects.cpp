#include "kiln/pool/PoolObjects.h"

#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"

namespace KilnExtension {
namespace {

// A parked entry that is gone or about to go (a destroy scheduled from outside) is not reused.
bool Usable(const RecyclableObject* obj) {
    return obj && !obj->IsDestroyScheduled() && !obj->gameObject()->IsDestroyScheduled();
}

}  // namespace

RecyclableObject* PoolObjects::GetNewObject(const RecyclableObject* original) {
    if (!original) {
        engine::Debug::LogError("[Kiln Extension] PoolObjects: cannot spawn a null template");
        return nullptr;
    }
    const std::string& poolName = original->PoolName();
    RecyclableObject* obj = Dequeue(poolName);
    if (!Usable(obj)) {
        obj = engine::Instantiate(original);
        if (!obj) return nullptr;
        obj->SetPoolName(poolName);
    }
    return HandOut(obj);
}

RecyclableObject* PoolObjects::GetNewObject(const std::shared_ptr<engine::Template>& original) {
    if (!original) {
        engine::Debug::LogError("[Kiln Extension] PoolObjects: cannot spawn a null template");
        return nullptr;
    }
    // A template asset carries no poolName (it is not authored), so its pool is its root's name.
    const std::string& poolName = original->rootName();
    RecyclableObject* obj = Dequeue(poolName);
    if (!Usable(obj)) {
        obj = engine::Instantiate<RecyclableObject>(original);
        if (!obj) return nullptr;
        obj->SetPoolName(poolName);
    }
    return HandOut(obj);
}

RecyclableObject* PoolObjects::HandOut(RecyclableObject* obj) {
    ++traffic;
    obj->gameObject()->SetActive(true);
    obj->isInPool = false;
    // An enable handler may already have sent it back, or destroyed it.
    engine::Ref<RecyclableObject> handedOut = obj;
    obj->OnSpawn();
    return handedOut.get();
}

void PoolObjects::Destroy(RecyclableObject* obj) {
    if (!obj || obj->isInPool) return;
    ++traffic;
    obj->isInPool = true;
    obj->gameObject()->SetActive(false);
    obj->transform()->SetParent(transform(), true);
    Enqueue(obj);
}

RecyclableObject* PoolObjects::Dequeue(const std::string& poolName) {
    auto it = instantiatedObjects.find(poolName);
    if (it == instantiatedObjects.end() || it->second.empty()) return nullptr;
    RecyclableObject* obj = it->second.front().get();
    it->second.pop_front();
    return obj;
}

void PoolObjects::Enqueue(RecyclableObject* obj) {
    if (!obj) return;
    instantiatedObjects[obj->PoolName()].emplace_back(obj);
}

int PoolObjects::ParkedCount(const std::string& poolName) const {
    auto it = instantiatedObjects.find(poolName);
    return it == instantiatedObjects.end() ? 0 : static_cast<int>(it->second.size());
}

RecyclableObject* PoolObjects::PlaceUnder(RecyclableObject* obj, engine::Transform* parent) {
    if (!obj) return nullptr;
    engine::Transform* t = obj->transform();
    if (parent) t->SetParent(parent, true);
    t->SetLocalPosition(engine::Vector3::zero());
    t->SetLocalEulerAngles(engine::Vector3::zero());
    return obj;
}

RecyclableObject* PoolObjects::PlaceAt(RecyclableObject* obj, const engine::Vector3& position) {
    if (obj) obj->transform()->SetPosition(position);
    return obj;
}

RecyclableObject* PoolObjects::PlaceAt(RecyclableObject* obj, const engine::Vector3& position,
                                       const engine::Quaternion& rotation) {
    if (obj) obj->transform()->SetPositionAndRotation(position, rotation);
    return obj;
}

void PoolObjects::LogNotOfType(const RecyclableObject* obj) {
    engine::Debug::LogError("[Kiln Extension] PoolObjects: the object handed out from the pool \"" +
                            obj->PoolName() +
                            "\" is not of the requested class; two templates may share that name");
}

}  // namespace KilnExtension
