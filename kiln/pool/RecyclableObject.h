// The component every pooled object carries: it knows the pool it belongs to (by name) and
// returns itself there, by hand or a fixed time of game time after each spawn.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace KilnExtension {

class PoolObjects;

// An object carries at most one. Subclasses (skin models, bots, floating texts...) override
// OnSpawn / OnRecycled; an OnSpawn override calls the base so the auto-recycle timer still runs.
class RecyclableObject : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(RecyclableObject, engine::Behaviour)

    bool isAutoRecycle = false;  // park itself timeAutoRecycle after each spawn
    float timeAutoRecycle = 0;   // delay of the auto-recycle [s of game time], >= 0

    // The pool this object belongs to: poolName, or the object's own name while poolName is
    // empty (as on a template, so a template's pool is named after the template object).
    const std::string& PoolName() const;
    // Set on each copy when the pool creates it.
    void SetPoolName(std::string originalName) { poolName = std::move(originalName); }

    // Parked in the pool: inactive, under the pool's object, in its queue.
    bool IsInPool() const { return isInPool; }

    // Parks the object in its pool, then OnRecycled(); does nothing when already parked.
    void Recycle();

    // Each time the object is handed out, after it was activated and before the spawner places
    // it. The base starts the auto-recycle timer when isAutoRecycle is set.
    virtual void OnSpawn();
    // Each time the object has been returned through Recycle, once it is parked and inactive.
    virtual void OnRecycled() {}

    void Reflect(engine::Reflector& r) override;

protected:
    // Waits timeAutoRecycle of game time, then recycles. It runs on this object, so parking the
    // object (which deactivates it) ends it: a timer never outlives the spawn that started it.
    engine::Routine IEAutoRecycle();

private:
    friend class PoolObjects;
    std::string poolName;  // not authored: empty on templates, set on their copies
    bool isInPool = false;
};

}  // namespace KilnExtension
