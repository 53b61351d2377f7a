// The character motor's ground sensor: one ray, a ring array of rays or a sphere cast from a
// point in the owner's local space, that never hits the owner's own collider.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

class Sensor {
public:
    enum class CastType { Raycast = 0, RaycastArray = 1, Spherecast = 2 };
    // Along the transform's axes; the last three are the first three negated.
    enum class CastDirection { Forward = 0, Right = 1, Up = 2, Backward = 3, Left = 4, Down = 5 };

    // A segment DrawDebug records for a gizmo pass (the engine has no line drawing of its own).
    struct DebugLine {
        engine::Vector3 from;
        engine::Vector3 to;
        engine::Color color;
        float duration;  // [s] the segment should stay visible
    };

    float castLength = 1;           // reach of the cast [m], >= 0
    float sphereCastRadius = 0.2f;  // [m], > 0
    CastType castType = CastType::Raycast;
    engine::LayerMask layermask = 255;        // layers the cast can hit (bit per layer)
    int ignoreRaycastLayer = 2;               // the layer named "Ignore Raycast"
    bool calculateRealSurfaceNormal = false;  // confirm the sphere cast's normal with a ray
    bool calculateRealDistance = false;       // sphere cast distance measured along the cast
    int arrayRayCount = 9;                    // rays in the first ring, >= 0
    int ArrayRows = 3;                        // rings, >= 0
    bool offsetArrayRows = false;             // turn every other ring by half a step
    bool isInDebugMode = false;

    // `collider` (may be none) is never hit: it sits on the "Ignore Raycast" layer during casts.
    Sensor(engine::Transform* transform, engine::Collider* collider);

    void ResetFlags();
    // The centre, then ring i (1-based) with i * rayCount points at radius i / rows * radius, in
    // the x-z plane. The overload fills `out` without allocating once it has grown.
    static std::vector<engine::Vector3> GetRaycastStartPositions(int rows, int rayCount, bool offsetRows,
                                                                 float radius);
    static void GetRaycastStartPositions(int rows, int rayCount, bool offsetRows, float radius,
                                         std::vector<engine::Vector3>& out);

    void Cast();
    void CastRayArray(const engine::Vector3& origin, const engine::Vector3& direction);
    void CastRay(const engine::Vector3& origin, const engine::Vector3& direction);
    void CastSphere(const engine::Vector3& origin, const engine::Vector3& direction);

    // The cast direction in world space.
    engine::Vector3 GetCastDirection() const;
    bool HasDetectedHit() const { return hasDetectedHit; }
    float GetDistance() const { return hitDistance; }
    engine::Vector3 GetNormal() const { return hitNormal; }
    engine::Vector3 GetPosition() const { return hitPosition; }
    // The first collider / transform hit by the last cast, or none.
    engine::Collider* GetCollider() const;
    engine::Transform* GetTransform() const;
    const std::vector<engine::Ref<engine::Collider>>& HitColliders() const { return hitColliders; }

    // `worldPoint` becomes the origin in the transform's local space.
    void SetCastOrigin(const engine::Vector3& worldPoint);
    void SetCastDirection(CastDirection direction);
    CastDirection castDirection() const { return direction; }
    const engine::Vector3& Origin() const { return origin; }
    void RecalibrateRaycastArrayPositions();
    const std::vector<engine::Vector3>& RaycastArrayStartPositions() const {
        return raycastArrayStartPositions;
    }

    // Records the last hit's point and normal (and the array's hits) as debug lines.
    void DrawDebug();
    const std::vector<DebugLine>& DebugLines() const { return debugLines; }

private:
    engine::Vector3 origin;
    CastDirection direction = CastDirection::Forward;
    bool hasDetectedHit = false;
    engine::Vector3 hitPosition;
    engine::Vector3 hitNormal;
    float hitDistance = 0;
    std::vector<engine::Ref<engine::Collider>> hitColliders;
    std::vector<engine::Ref<engine::Transform>> hitTransforms;
    engine::Vector3 backupNormal;
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::Collider> col;
    std::vector<engine::Vector3> raycastArrayStartPositions;
    // The settings the start positions were computed for.
    struct ArrayShape {
        int rows = -1;
        int rayCount = -1;
        bool offsetRows = false;
        float radius = -1;  // [m]
        bool operator==(const ArrayShape&) const = default;
    } arrayShape;
    std::vector<engine::Ref<engine::Collider>> ignoreList;
    std::vector<int> ignoreListLayers;
    std::vector<engine::Vector3> arrayNormals;
    std::vector<engine::Vector3> arrayPoints;
    std::vector<DebugLine> debugLines;
    std::size_t arrayDebugLines = 0;  // leading entries of debugLines recorded by the array cast
};
