// Position, rotation and scale of a GameObject and its place in the hierarchy. Every GameObject
// has exactly one (or a subclass such as RectTransform).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { World, Self };

// World values are derived from the local ones through the parents. The world matrix is cached
// and recomputed only after a change to this transform or an ancestor.
//
// Watching for moves without polling every field: changeVersion() grows whenever this transform's
// world pose (position, rotation or scale) may have changed, including through an ancestor.
// Keep the value you saw together with the pose you read; when it differs, read the pose again.
// (Reading the pose is what re-arms the notification of later ancestor changes, so always read it
// after seeing a new version.) `hasChanged` is the engines' flag: set on every change of the world
// pose, cleared only by the user.
class Transform : public Component {
public:
    ENGINE_OBJECT_TYPE(Transform, Component)

    Transform() = default;
    ~Transform() override;

    // Hierarchy.
    Transform* parent() const { return parentTransform; }
    // worldPositionStays keeps the world pose (local values are recomputed); otherwise the local
    // values are kept. A parent inside this transform's own subtree is refused (logged). The
    // object moves to the parent's scene, and its activation follows the new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;  // nullptr when out of range
    // A path of children's names, "a/b/c", from this transform; nullptr when a step is missing.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling();
    void SetAsLastSibling();
    Transform* root() const;
    // True for the transform itself and for any descendant of `parent`.
    bool IsChildOf(const Transform* parent) const;
    void DetachChildren();

    // Pose. Euler angles in degrees, applied Z, then X, then Y.
    Vector3 position() const;
    void SetPosition(const Vector3& value);
    Vector3 localPosition() const { return localPos; }
    void SetLocalPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);
    Quaternion localRotation() const { return localRot; }
    void SetLocalRotation(const Quaternion& value);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& value);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& value);
    Vector3 localScale() const { return localScl; }
    void SetLocalScale(const Vector3& value);
    // The world scale, exact only without rotated, non-uniformly scaled parents.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // Axes of the world rotation.
    Vector3 forward() const;
    void SetForward(const Vector3& value);
    Vector3 right() const;
    void SetRight(const Vector3& value);
    Vector3 up() const;
    void SetUp(const Vector3& value);

    // Points take position, rotation and scale; directions only rotation; vectors rotation and
    // scale.
    Vector3 TransformPoint(const Vector3& point) const;
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const;
    Vector3 InverseTransformDirection(const Vector3& direction) const;
    Vector3 TransformVector(const Vector3& vector) const;
    Vector3 InverseTransformVector(const Vector3& vector) const;
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Translate(const Vector3& translation, const Transform* relativeTo);
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up());
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());

    std::uint64_t changeVersion() const { return version; }
    bool hasChanged = true;

    const std::vector<Transform*>& Children() const { return children; }
    // Room for `count` children, made now, so parenting that many later needs no new memory.
    void ReserveChildren(std::size_t count) { children.reserve(count); }

    // Move watching, so the physics world visits only what moved instead of polling every
    // collider: a watched transform whose world pose changes (also through an ancestor) puts itself
    // once on movedWatched() until ClearMovedWatched(), which reads each pose again (re-arming the
    // notification of later ancestor changes) and empties the list. Watching lasts for the
    // transform's life; a destroyed transform leaves the list. The list keeps its capacity.
    void WatchMoves();
    // The watcher has brought itself up to date with this transform's pose: off the list.
    void MoveSeen();
    static const std::vector<Transform*>& movedWatched();
    static void ClearMovedWatched();
    // Transforms whose parent changed since ClearReparented(), each once, so whatever depends on
    // ancestry below them (the body that owns a collider) is found again. A destroyed transform
    // leaves the list.
    static const std::vector<Transform*>& reparented();
    static void ClearReparented();

    // Grows whenever a transform taking part in UI layout (a RectTransform) is made, destroyed,
    // changed, moved or reparented, also through an ancestor: the UI skips laying out when it has
    // not grown since the last layout.
    static std::uint64_t layoutVersion() { return layoutGeneration; }

protected:
    static void BumpLayoutVersion() { ++layoutGeneration; }
    // Marks this element and its layout ancestors as waiting for layout, so a layout pass visits
    // only the branches with a change in them. The walk up stops at the first ancestor already
    // marked: a marked element's ancestors are marked too (a layout clears the marks top down).
    void MarkLayoutPending();
    bool takesPartInLayout = false;     // set by the UI's transform
    mutable bool layoutPending = true;  // see MarkLayoutPending

private:
    friend class GameObject;
    friend class detail::World;

    void MarkDirty();
    void UpdateWorld() const;
    void RemoveChild(Transform* child);
    void QueueMoved();
    void LeaveMoved();
    void LeaveReparented();

    Vector3 localPos = Vector3::zero();
    Quaternion localRot = Quaternion::identity();
    Vector3 localScl = Vector3::one();
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;

    mutable Matrix4x4 worldMatrix = Matrix4x4::identity();
    mutable Quaternion worldRot = Quaternion::identity();
    mutable bool dirty = true;
    std::uint64_t version = 1;
    bool moveWatched = false;
    int movedIndex = -1;       // on the moved list; -1 when not on it
    int reparentedIndex = -1;  // on the reparented list; -1 when not on it
    static inline std::uint64_t layoutGeneration = 0;
};

}  // namespace engine
