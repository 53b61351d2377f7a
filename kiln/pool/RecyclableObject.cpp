/*
 * Returns a pooled object to its pool, either on request or through a timer routine started at
 * spawn.
 */
#include "kiln/pool/RecyclableObject.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "kiln/pool/PoolObjects.h"

namespace KilnExtension {

const std::string& RecyclableObject::PoolName() const {
    return poolName.empty() ? name() : poolName;
}

void RecyclableObject::Recycle() {
    // Destroy ignores a parked object, but without this check a second call would still run
    // OnRecycled again.
    if (isInPool) return;
    PoolObjects::Ins()->Destroy(this);
    OnRecycled();
}

void RecyclableObject::OnSpawn() {
    if (isAutoRecycle) StartRoutine(IEAutoRecycle());
}

engine::Routine RecyclableObject::IEAutoRecycle() {
    co_await engine::WaitForSeconds(timeAutoRecycle);
    Recycle();
}

void RecyclableObject::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("isAutoRecycle", isAutoRecycle);
    r.Field("timeAutoRecycle", timeAutoRecycle);
}

}  // namespace KilnExtension
