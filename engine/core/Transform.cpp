/*
 * Keeps a tree of local poses and works out world poses only when one is read. Setters store local
 * values and call MarkDirty, which flags the subtree; readers call UpdateWorld, which cleans the
 * parents first. World-space setters convert through the parent, so the local pose is the source
 * and the world pose a cache. Two shared lists collect transforms that were reparented, or that
 * moved while watched, until they are cleared. Sibling order is the order of the parent's child
 * list or, for a root, of the scene's root list.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/detail/World.h"

namespace engine {
namespace {

// Never destroyed: transforms of objects that outlive the statics still leave it safely.
std::vector<Transform*>& MovedList() {
    static auto* list = new std::vector<Transform*>();
    return *list;
}
std::vector<Transform*>& ReparentedList() {
    static auto* list = new std::vector<Transform*>();
    return *list;
}

// The moved and reparented lists: each transform keeps its own place in a list (`place`, -1
// when off it), so joining and leaving cost O(1) and a transform is listed once.
void JoinList(std::vector<Transform*>& list, Transform* t, int Transform::*place) {
    if (t->*place >= 0) return;
    t->*place = static_cast<int>(list.size());
    list.push_back(t);
}
void LeaveList(std::vector<Transform*>& list, Transform* t, int Transform::*place) {
    if (t->*place < 0) return;
    // The last entry fills the gap, so the order of the list is not kept: when A leaves A, B, C,
    // the list becomes C, B and C's place becomes 0.
    Transform* last = list.back();
    list[static_cast<std::size_t>(t->*place)] = last;
    last->*place = t->*place;
    list.pop_back();
    // Must come last: when t is itself the last entry, the lines above write its old place back
    // into it.
    t->*place = -1;
}
void ClearList(std::vector<Transform*>& list, int Transform::*place) {
    for (Transform* t : list) t->*place = -1;
    list.clear();
}

// A zero scale has no inverse; 0 keeps infinities and NaN out of the local pose.
float SafeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}

Vector3 DivideScale(const Vector3& v, const Vector3& s) {
    return {SafeDivide(v.x, s.x), SafeDivide(v.y, s.y), SafeDivide(v.z, s.z)};
}

}  // namespace

// The lists hold raw pointers, so a transform has to leave both before its memory goes.
Transform::~Transform() {
    LeaveMoved();
    LeaveReparented();
}

// ---- hierarchy ----

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    const Transform* before = parentTransform;
    detail::World::Get().SetParent(this, parent, worldPositionStays);
    // Compares the parent after the call, so a call that leaves it unchanged lists nothing.
    if (parentTransform != before) JoinList(ReparentedList(), this, &Transform::reparentedIndex);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return children[index];
}

// Goes down one name per step and takes the first child with that name, without going back: if two
// children are called "a" and only the second holds "b", "a/b" gives nullptr. Empty steps, as in
// "/a" or "a//b", fail as well, but a trailing slash is accepted because nothing is left to look
// up after it.
Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* t = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (step.empty()) return nullptr;
        const Transform* next = nullptr;
        for (Transform* c : t->children)
            if (c->gameObject()->name() == step) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

namespace {

template <class List, class Item>
int IndexIn(const List& list, Item item) {
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

template <class List, class Item>
void MoveTo(List& list, Item item, int index) {
    int from = IndexIn(list, item);
    if (from < 0) return;
    // The list holds the item here, so the upper bound is never below 0. With four entries, index
    // 9 becomes 3; after the erase three remain, and inserting at 3 appends. The index is thus the
    // item's final place.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, item);
}

}  // namespace

// Searches the list on each call, so the cost grows with the number of siblings. A root without a
// scene gives 0.
int Transform::GetSiblingIndex() const {
    if (parentTransform) return IndexIn(parentTransform->children, this);
    Scene* s = gameObject() ? gameObject()->scene() : nullptr;
    return s ? IndexIn(s->roots, static_cast<const GameObject*>(gameObject())) : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (parentTransform) {
        MoveTo(parentTransform->children, this, index);
    } else if (Scene* s = gameObject() ? gameObject()->scene() : nullptr) {
        MoveTo(s->roots, gameObject(), index);
    }
}

void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

void Transform::SetAsLastSibling() {
    // Far beyond any real list; MoveTo clamps it to the last place.
    SetSiblingIndex(1 << 30);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return const_cast<Transform*>(t);
}

// The walk starts at this transform, so it counts as a child of itself; ancestors at any depth
// match too.
bool Transform::IsChildOf(const Transform* parent) const {
    if (!parent) return false;
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == parent) return true;
    return false;
}

// Ends only because SetParent takes the child out of this list. Each child keeps its world pose.
void Transform::DetachChildren() {
    while (!children.empty()) children.back()->SetParent(nullptr, true);
}

void Transform::RemoveChild(Transform* child) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end()) children.erase(it);
}

// ---- cached world pose ----

void Transform::MarkDirty() {
    // Before the early return: a dirty element below was counted when it became dirty.
    if (takesPartInLayout) {
        ++layoutGeneration;
        MarkLayoutPending();
    }
    // A dirty transform's subtree is dirty too (cleaning needs the parents clean first), so the
    // walk can stop there.
    if (dirty && hasChanged) return;
    // Also reached by a transform that is still dirty but whose hasChanged was cleared, so that
    // the flag is raised again.
    dirty = true;
    hasChanged = true;
    ++version;
    if (moveWatched) QueueMoved();
    for (Transform* c : children) c->MarkDirty();
}

// Marks this transform and the layout ancestors above it. The walk stops at an ancestor that is
// already pending, since the walk that marked it went on upwards, and at the first one that takes
// no part in layout.
void Transform::MarkLayoutPending() {
    if (!takesPartInLayout) return;
    layoutPending = true;
    for (Transform* t = parentTransform; t && t->takesPartInLayout && !t->layoutPending;
         t = t->parentTransform)
        t->layoutPending = true;
}

// ---- move watching ----

void Transform::WatchMoves() {
    if (moveWatched) return;
    moveWatched = true;
    // A pose nobody has read since it changed would not notify again: count it as moved now.
    if (dirty) QueueMoved();
}

void Transform::QueueMoved() {
    JoinList(MovedList(), this, &Transform::movedIndex);
}

void Transform::LeaveMoved() {
    LeaveList(MovedList(), this, &Transform::movedIndex);
}

// Cleaning the pose arms the watch again: MarkDirty returns early on a transform that is still
// dirty with hasChanged set, so its next move would not be queued.
void Transform::MoveSeen() {
    UpdateWorld();
    LeaveMoved();
}

void Transform::LeaveReparented() {
    LeaveList(ReparentedList(), this, &Transform::reparentedIndex);
}

// This is the live list, so reparenting or destroying a transform while looping over it changes it
// under the loop.
const std::vector<Transform*>& Transform::reparented() {
    return ReparentedList();
}

void Transform::ClearReparented() {
    ClearList(ReparentedList(), &Transform::reparentedIndex);
}

const std::vector<Transform*>& Transform::movedWatched() {
    return MovedList();
}

// Cleans each pose for the same reason as MoveSeen. UpdateWorld does not touch the list, so the
// loop stays valid.
void Transform::ClearMovedWatched() {
    std::vector<Transform*>& list = MovedList();
    for (Transform* t : list) {
        t->movedIndex = -1;
        t->UpdateWorld();
    }
    list.clear();
}

// Cleaning the parents first keeps the rule MarkDirty relies on: a clean transform has no dirty
// ancestor. The recursion ends at the first clean ancestor or at the root.
void Transform::UpdateWorld() const {
    if (!dirty) return;
    Matrix4x4 local = Matrix4x4::TRS(localPos, localRot, localScl);
    if (parentTransform) {
        parentTransform->UpdateWorld();
        worldMatrix = parentTransform->worldMatrix * local;
        // Rotation is combined apart from the matrix, so scale never mixes into it; normalising
        // stops rounding errors from growing down the chain.
        worldRot = Quaternion::Normalize(parentTransform->worldRot * localRot);
    } else {
        worldMatrix = local;
        worldRot = localRot;
    }
    dirty = false;
}

// ---- pose ----

Vector3 Transform::position() const {
    UpdateWorld();
    const Vector4& c = worldMatrix.columns[3];
    return {c.x, c.y, c.z};
}

void Transform::SetPosition(const Vector3& value) {
    // Example: under an unrotated root parent at (5,0,0) with scale 2, world (9,0,0) is stored as
    // local (2,0,0).
    localPos = parentTransform ? parentTransform->InverseTransformPoint(value) : value;
    MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& value) {
    localPos = value;
    MarkDirty();
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRot;
}

void Transform::SetRotation(const Quaternion& value) {
    // The world rotation is parent * local, so the local one is the parent's inverse times the
    // wanted value, in that order.
    localRot = parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * value : value;
    localRot = Quaternion::Normalize(localRot);
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& value) {
    localRot = Quaternion::Normalize(value);
    MarkDirty();
}

Vector3 Transform::eulerAngles() const {
    return rotation().eulerAngles();
}
void Transform::SetEulerAngles(const Vector3& value) {
    SetRotation(Quaternion::Euler(value));
}
Vector3 Transform::localEulerAngles() const {
    return localRot.eulerAngles();
}
void Transform::SetLocalEulerAngles(const Vector3& value) {
    SetLocalRotation(Quaternion::Euler(value));
}

void Transform::SetLocalScale(const Vector3& value) {
    localScl = value;
    MarkDirty();
}

// Multiplies the scales per axis up the chain and ignores rotations: parent (2,1,1) and local
// (3,1,1) give (6,1,1).
Vector3 Transform::lossyScale() const {
    return parentTransform ? Vector3::Scale(parentTransform->lossyScale(), localScl) : localScl;
}

// Both calls convert through the parent alone, so neither result depends on the other. The second
// MarkDirty finds the flags set and does not walk the subtree again.
void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    SetRotation(rotation);
    SetPosition(position);
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPos = position;
    localRot = Quaternion::Normalize(rotation);
    MarkDirty();
}

Vector3 Transform::forward() const {
    return rotation() * Vector3::forward();
}
Vector3 Transform::right() const {
    return rotation() * Vector3::right();
}
Vector3 Transform::up() const {
    return rotation() * Vector3::up();
}
void Transform::SetForward(const Vector3& value) {
    SetRotation(Quaternion::LookRotation(value));
}
void Transform::SetRight(const Vector3& value) {
    // Built from the given direction alone, so the former rotation, including any roll about that
    // axis, is dropped.
    SetRotation(Quaternion::FromToRotation(Vector3::right(), value));
}
void Transform::SetUp(const Vector3& value) {
    SetRotation(Quaternion::FromToRotation(Vector3::up(), value));
}

// ---- conversions ----

Vector3 Transform::TransformPoint(const Vector3& point) const {
    UpdateWorld();
    return worldMatrix.MultiplyPoint3x4(point);
}

// The inverse walks the chain instead of inverting the matrix: exact, and a zero scale on one
// axis only loses that axis.
Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    Vector3 p = parentTransform ? parentTransform->InverseTransformPoint(point) : point;
    // Undoes the local pose in the reverse order of TRS: translation, then rotation, then scale.
    return DivideScale(Quaternion::Inverse(localRot) * (p - localPos), localScl);
}

Vector3 Transform::TransformDirection(const Vector3& direction) const {
    // Uses the rotation only, so the length stays the same whatever the scale; TransformVector
    // applies the scale too.
    return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(const Vector3& vector) const {
    UpdateWorld();
    return worldMatrix.MultiplyVector(vector);
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
    // Like InverseTransformPoint but without subtracting localPos, because a vector has no place.
    Vector3 v = parentTransform ? parentTransform->InverseTransformVector(vector) : vector;
    return DivideScale(Quaternion::Inverse(localRot) * v, localScl);
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return worldMatrix;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    return localToWorldMatrix().inverse();
}

// ---- motion ----

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    Quaternion q = Quaternion::Euler(eulers);
    // The side of the product picks the axes: q on the right turns about the transform's own axes,
    // q on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRot * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo) {
    Rotate(Vector3{xAngle, yAngle, zAngle}, relativeTo);
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRot * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quaternion::AngleAxis(angle, axis);
    Vector3 pos = position();
    SetRotation(q * rotation());
    // Turns the offset from the point by the same q as the rotation. Example: 180 degrees about y
    // around the origin takes (1,0,0) to (-1,0,0).
    SetPosition(point + q * (pos - point));
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    // Self follows the transform's rotation but not its scale: at scale 3, a translation of
    // (0,0,1) still moves one world unit.
    if (relativeTo == Space::Self)
        SetPosition(position() + TransformDirection(translation));
    else
        SetPosition(position() + translation);
}

void Transform::Translate(const Vector3& translation, const Transform* relativeTo) {
    // A null relativeTo means the world axes.
    SetPosition(position() + (relativeTo ? relativeTo->TransformDirection(translation) : translation));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace engine
