// An axis-aligned box in world space (centre and half extents): collider bounds and the overlap
// and containment tests done on them.
#pragma once

#include <cmath>
#include <utility>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Ray.h"

namespace engine {

class Bounds {
public:
    constexpr Bounds() = default;
    // `size` is the full size; negative components are kept as given (an inverted box contains
    // nothing), as the engines do.
    Bounds(const Vector3& center, const Vector3& size) : boxCenter(center), boxExtents(size * 0.5f) {}

    const Vector3& center() const { return boxCenter; }
    void SetCenter(const Vector3& value) { boxCenter = value; }
    Vector3 size() const { return boxExtents * 2.0f; }
    void SetSize(const Vector3& value) { boxExtents = value * 0.5f; }
    const Vector3& extents() const { return boxExtents; }
    void SetExtents(const Vector3& value) { boxExtents = value; }
    Vector3 min() const { return boxCenter - boxExtents; }
    void SetMin(const Vector3& value) { SetMinMax(value, max()); }
    Vector3 max() const { return boxCenter + boxExtents; }
    void SetMax(const Vector3& value) { SetMinMax(min(), value); }

    void SetMinMax(const Vector3& min, const Vector3& max) {
        boxExtents = (max - min) * 0.5f;
        boxCenter = min + boxExtents;
    }
    // Grows the box to hold the point / the other box.
    void Encapsulate(const Vector3& point) {
        SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
    }
    void Encapsulate(const Bounds& other) {
        Encapsulate(other.min());
        Encapsulate(other.max());
    }
    // Grows the size by `amount` along every axis (half of it on each side).
    void Expand(float amount) { boxExtents += Vector3(amount, amount, amount) * 0.5f; }
    void Expand(const Vector3& amount) { boxExtents += amount * 0.5f; }

    // Points on the faces count as inside.
    bool Contains(const Vector3& point) const {
        const Vector3 lo = min(), hi = max();
        return point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y && point.z >= lo.z &&
               point.z <= hi.z;
    }
    bool Intersects(const Bounds& other) const {
        const Vector3 a0 = min(), a1 = max(), b0 = other.min(), b1 = other.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // The point of the box nearest to `point` (the point itself when inside).
    Vector3 ClosestPoint(const Vector3& point) const {
        const Vector3 lo = min(), hi = max();
        return {Mathf::Clamp(point.x, lo.x, hi.x), Mathf::Clamp(point.y, lo.y, hi.y),
                Mathf::Clamp(point.z, lo.z, hi.z)};
    }
    float SqrDistance(const Vector3& point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }

    // Slab test; `distance` is where the ray enters the box (0 when it starts inside).
    bool IntersectRay(const Ray& ray, float& distance) const {
        float tMin = 0.0f, tMax = Mathf::Infinity;
        const Vector3 lo = min(), hi = max();
        for (int axis = 0; axis < 3; ++axis) {
            const float o = ray.origin()[axis], d = ray.direction()[axis];
            if (std::fabs(d) < 1e-12f) {
                if (o < lo[axis] || o > hi[axis]) return false;
                continue;
            }
            float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
            if (t0 > t1) std::swap(t0, t1);
            tMin = t0 > tMin ? t0 : tMin;
            tMax = t1 < tMax ? t1 : tMax;
            if (tMin > tMax) return false;
        }
        distance = tMin;
        return true;
    }
    bool IntersectRay(const Ray& ray) const {
        float d = 0;
        return IntersectRay(ray, d);
    }

    bool operator==(const Bounds& o) const { return boxCenter == o.boxCenter && boxExtents == o.boxExtents; }
    bool operator!=(const Bounds& o) const { return !(*this == o); }

private:
    Vector3 boxCenter = Vector3::zero();
    Vector3 boxExtents = Vector3::zero();
};

}  // namespace engine
