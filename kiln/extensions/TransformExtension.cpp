/*
 * Edits single components of a transform's vectors, searches the hierarchy below it, and tests or
 * turns it relative to a point. The setters all go through SetComponent, which is given a matching
 * getter and setter. The searches supply a match test to one of two walkers: BreadthFirst serves
 * the name searches and the single tag search, DepthFirst the searches for every tagged object.
 * The distance tests compare squared lengths, and CharacterLook applies what
 * GetCharacterLookRotation works out. Transforms are passed around as plain pointers that nothing
 * here deletes.
 */
#include "kiln/extensions/TransformExtension.h"

namespace KilnExtension {
namespace {

// Reads the whole vector, replaces one entry and writes the whole vector back. Get and Set are
// member function pointers of Transform and must refer to the same property in the same space.
template <class Get, class Set>
void SetComponent(engine::Transform* trans, int axis, float value, Get get, Set set) {
    if (!trans) return;
    engine::Vector3 v = (trans->*get)();
    // Axis 0 is x, 1 is y and 2 is z, as the callers below pass them.
    v[axis] = value;
    (trans->*set)(v);
}

// Breadth-first over the subtree below `root`; `match` decides, `stopAtFirst` ends the walk.
template <class Match>
void BreadthFirst(const engine::Transform* root, Match match, bool stopAtFirst,
                  std::vector<engine::Transform*>& found) {
    if (!root) return;
    // Starting from the children rather than from root is what keeps root itself out of the
    // results.
    std::queue<engine::Transform*> open = TransformExtension::ChildsQueue(root);
    while (!open.empty()) {
        engine::Transform* t = open.front();
        open.pop();
        if (match(t)) {
            found.push_back(t);
            // Leaves the rest of the queue unvisited, so found holds at most one entry in this
            // mode.
            if (stopAtFirst) return;
        }
        // Children join behind everything already waiting, so a whole level is tested before the
        // next one starts. A matching transform's own children are still searched.
        for (engine::Transform* child : t->Children()) open.push(child);
    }
}

// Tests a child before descending into it, so parents precede their descendants in found. The
// recursion goes one call deeper per hierarchy level.
template <class Match>
void DepthFirst(const engine::Transform* root, Match match, std::vector<engine::Transform*>& found) {
    if (!root) return;
    for (engine::Transform* child : root->Children()) {
        if (match(child)) found.push_back(child);
        DepthFirst(child, match, found);
    }
}

bool Contains(std::string_view text, std::string_view part) {
    // An empty part is found at position 0, so it matches every name.
    return text.find(part) != std::string_view::npos;
}

}  // namespace

void TransformExtension::SetPositionX(engine::Transform* t, float v) {
    SetComponent(t, 0, v, &engine::Transform::position, &engine::Transform::SetPosition);
}
void TransformExtension::SetPositionY(engine::Transform* t, float v) {
    SetComponent(t, 1, v, &engine::Transform::position, &engine::Transform::SetPosition);
}
void TransformExtension::SetPositionZ(engine::Transform* t, float v) {
    SetComponent(t, 2, v, &engine::Transform::position, &engine::Transform::SetPosition);
}
// Getter and setter are both local here; reading the world position instead would displace
// children of a parent that is away from the origin.
void TransformExtension::SetLocalPositionX(engine::Transform* t, float v) {
    SetComponent(t, 0, v, &engine::Transform::localPosition, &engine::Transform::SetLocalPosition);
}
void TransformExtension::SetLocalPositionY(engine::Transform* t, float v) {
    SetComponent(t, 1, v, &engine::Transform::localPosition, &engine::Transform::SetLocalPosition);
}
void TransformExtension::SetLocalPositionZ(engine::Transform* t, float v) {
    SetComponent(t, 2, v, &engine::Transform::localPosition, &engine::Transform::SetLocalPosition);
}
void TransformExtension::SetLocalScaleX(engine::Transform* t, float v) {
    SetComponent(t, 0, v, &engine::Transform::localScale, &engine::Transform::SetLocalScale);
}
void TransformExtension::SetLocalScaleY(engine::Transform* t, float v) {
    SetComponent(t, 1, v, &engine::Transform::localScale, &engine::Transform::SetLocalScale);
}
void TransformExtension::SetLocalScaleZ(engine::Transform* t, float v) {
    SetComponent(t, 2, v, &engine::Transform::localScale, &engine::Transform::SetLocalScale);
}
void TransformExtension::SetEulerAngleX(engine::Transform* t, float v) {
    SetComponent(t, 0, v, &engine::Transform::eulerAngles, &engine::Transform::SetEulerAngles);
}
void TransformExtension::SetEulerAngleY(engine::Transform* t, float v) {
    SetComponent(t, 1, v, &engine::Transform::eulerAngles, &engine::Transform::SetEulerAngles);
}
void TransformExtension::SetEulerAngleZ(engine::Transform* t, float v) {
    SetComponent(t, 2, v, &engine::Transform::eulerAngles, &engine::Transform::SetEulerAngles);
}
void TransformExtension::SetLocalEulerAngleX(engine::Transform* t, float v) {
    SetComponent(t, 0, v, &engine::Transform::localEulerAngles, &engine::Transform::SetLocalEulerAngles);
}
void TransformExtension::SetLocalEulerAngleY(engine::Transform* t, float v) {
    SetComponent(t, 1, v, &engine::Transform::localEulerAngles, &engine::Transform::SetLocalEulerAngles);
}
void TransformExtension::SetLocalEulerAngleZ(engine::Transform* t, float v) {
    SetComponent(t, 2, v, &engine::Transform::localEulerAngles, &engine::Transform::SetLocalEulerAngles);
}

// A null transform gives an empty queue, which a caller can loop over without a separate check.
std::queue<engine::Transform*> TransformExtension::ChildsQueue(const engine::Transform* transform) {
    std::queue<engine::Transform*> queue;
    if (transform)
        for (engine::Transform* child : transform->Children()) queue.push(child);
    return queue;
}

std::vector<engine::Transform*> TransformExtension::ChildsList(const engine::Transform* transform) {
    return transform ? transform->Children() : std::vector<engine::Transform*>{};
}

engine::Transform* TransformExtension::FindObjectWithTag(const engine::Transform* transform,
                                                         std::string_view tag) {
    std::vector<engine::Transform*> found;
    // The lambda keeps only a view of tag, which is enough because the walk finishes before this
    // call returns.
    BreadthFirst(
        transform, [tag](const engine::Transform* t) { return t->CompareTag(tag); }, true, found);
    return found.empty() ? nullptr : found.front();
}

engine::Transform* TransformExtension::FindObjectByName(const engine::Transform* transform,
                                                        std::string_view name) {
    std::vector<engine::Transform*> found;
    BreadthFirst(
        transform, [name](const engine::Transform* t) { return t->name() == name; }, true, found);
    return found.empty() ? nullptr : found.front();
}

engine::Transform* TransformExtension::FindObjectByNameContain(const engine::Transform* transform,
                                                               std::string_view text) {
    std::vector<engine::Transform*> found;
    BreadthFirst(
        transform, [text](const engine::Transform* t) { return Contains(t->name(), text); }, true, found);
    return found.empty() ? nullptr : found.front();
}

std::vector<engine::Transform*> TransformExtension::FindObjectsByName(const engine::Transform* transform,
                                                                      std::string_view name) {
    std::vector<engine::Transform*> found;
    BreadthFirst(
        transform, [name](const engine::Transform* t) { return t->name() == name; }, false, found);
    return found;
}

std::vector<engine::Transform*> TransformExtension::FindObjectsByNameContain(
    const engine::Transform* transform, std::string_view text) {
    std::vector<engine::Transform*> found;
    BreadthFirst(
        transform, [text](const engine::Transform* t) { return Contains(t->name(), text); }, false, found);
    return found;
}

// A transform is added once however many of the texts its name contains. An empty list of texts
// matches nothing, while an empty text within the list matches everything.
std::vector<engine::Transform*> TransformExtension::FindObjectsByNameContain(
    const engine::Transform* transform, const std::vector<std::string>& texts) {
    std::vector<engine::Transform*> found;
    BreadthFirst(
        transform,
        [&texts](const engine::Transform* t) {
            for (const std::string& text : texts)
                if (Contains(t->name(), text)) return true;
            return false;
        },
        false, found);
    return found;
}

std::vector<engine::GameObject*> TransformExtension::FindObjectsWithTag(const engine::Transform* transform,
                                                                        std::string_view tag) {
    std::vector<engine::GameObject*> objects;
    // Keeps the depth-first order of FindTransformsWithTag, and a null start simply yields no
    // iterations.
    for (engine::Transform* t : FindTransformsWithTag(transform, tag)) objects.push_back(t->gameObject());
    return objects;
}

std::vector<engine::Transform*> TransformExtension::FindTransformsWithTag(const engine::Transform* transform,
                                                                          std::string_view tag) {
    std::vector<engine::Transform*> found;
    // The order differs from FindObjectWithTag. With children A and B, where B and a child of A
    // are tagged, this lists A's child first, while the breadth-first search returns B.
    DepthFirst(
        transform, [tag](const engine::Transform* t) { return t->CompareTag(tag); }, found);
    return found;
}

bool TransformExtension::IsInRange(const engine::Transform* transform, const engine::Vector3& target,
                                   float range) {
    if (!transform) return false;
    // Comparing squares avoids a square root; range 5 accepts an offset of (3, 0, 4), since 25 <=
    // 25. Squaring also drops the sign of range.
    return (transform->position() - target).sqrMagnitude() <= range * range;
}

bool TransformExtension::InRange(const engine::Transform* transform, const engine::Vector3& target,
                                 float minRange, float maxRange) {
    if (!transform) return false;
    const float d = (transform->position() - target).sqrMagnitude();
    // Both ends are excluded, unlike in IsInRange: with 5 and 10, a distance of exactly 5 or 10
    // fails.
    return d > minRange * minRange && d < maxRange * maxRange;
}

bool TransformExtension::OutRange(const engine::Transform* transform, const engine::Vector3& target,
                                  float range) {
    // A null transform is neither in nor out of range, so a false result here does not imply that
    // IsInRange is true.
    if (!transform) return false;
    return (transform->position() - target).sqrMagnitude() > range * range;
}

engine::Quaternion TransformExtension::GetCharacterLookRotation(const engine::Transform* transform,
                                                                const engine::Vector3& target) {
    if (!transform) return engine::Quaternion::identity();
    engine::Vector3 direction = target - transform->position();
    // Dropping the height keeps the character upright: from the origin, a target at (3, 5, 4)
    // gives the direction (3, 0, 4).
    direction.y = 0;
    // The limit applies to the squared length, so horizontal offsets under about 0.000001 units
    // count as no direction.
    if (direction.sqrMagnitude() < 1e-12f) return transform->rotation();
    return engine::Quaternion::LookRotation(direction, engine::Vector3::up());
}

engine::Quaternion TransformExtension::GetCharacterLookRotation(const engine::Transform* transform,
                                                                const engine::Transform* target) {
    if (!transform) return engine::Quaternion::identity();
    // Without a target the current rotation is returned, so CharacterLook leaves the heading as it
    // was.
    if (!target) return transform->rotation();
    return GetCharacterLookRotation(transform, target->position());
}

void TransformExtension::CharacterLook(engine::Transform* transform, const engine::Vector3& target) {
    // The check is needed for the SetRotation call itself; the rotation function handles null on
    // its own.
    if (transform) transform->SetRotation(GetCharacterLookRotation(transform, target));
}

void TransformExtension::CharacterLook(engine::Transform* transform, const engine::Transform* target) {
    if (transform) transform->SetRotation(GetCharacterLookRotation(transform, target));
}

std::vector<engine::Vector3> TransformExtension::ToVectors(
    const std::vector<engine::Ref<engine::Transform>>& transforms) {
    std::vector<engine::Vector3> points;
    // Reserves for the full list, though skipped entries can leave the result shorter, so indices
    // in points need not match those in transforms.
    points.reserve(transforms.size());
    for (const auto& t : transforms)
        if (t) points.push_back(t->position());
    return points;
}

std::vector<engine::Vector3> TransformExtension::ToVectors(
    const std::vector<engine::Transform*>& transforms) {
    std::vector<engine::Vector3> points;
    points.reserve(transforms.size());
    for (const engine::Transform* t : transforms)
        if (t) points.push_back(t->position());
    return points;
}

}  // namespace KilnExtension
