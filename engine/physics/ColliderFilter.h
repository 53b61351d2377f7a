// Colliders a query passes through, decided by the caller (a tag, an object's own colliders).
#pragma once

namespace engine {

class Collider;

// Asked before the narrow phase: a skipped collider is neither a hit nor a start overlap, and a
// body whose colliders are all skipped is never tested. Keep it cheap and free of side effects;
// the world calls it for every candidate of the query.
class ColliderFilter {
public:
    virtual bool Skips(const Collider& collider) const = 0;

protected:
    ~ColliderFilter() = default;
};

}  // namespace engine
