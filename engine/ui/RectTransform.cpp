/*
 * Keeps two descriptions of a UI element's place in agreement: the Transform's localPosition and
 * the anchored layout. Reads and setters first go through Sync(), which climbs to the root, brings
 * each RectTransform ancestor up to date and then decides which description wins. MarkSynced()
 * stores a snapshot of the outcome, and the next Sync() compares against it to detect moves,
 * reparents and parent resizes. Changes to a rectangle then travel down through SyncChildren().
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Exact comparison on purpose: the snapshot is a plain copy, so even the smallest difference means
// that the position was written since.
bool Same(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

const RectTransform* AsRect(const Transform* t) {
    return ObjectCast<RectTransform>(t);
}

}  // namespace

RectTransform::RectTransform() {
    takesPartInLayout = true;
    BumpLayoutVersion();
}

RectTransform::~RectTransform() {
    BumpLayoutVersion();
}

Rect RectTransform::RectIn(const Rect& parent) const {
    // Stretched anchors 0 to 1 in a parent 200 wide with sizeDelta -20 give a width of 180; pivot
    // 0.5 then puts the left edge at -90.
    const Vector2 size{(anchorMaxValue.x - anchorMinValue.x) * parent.width + sizeDeltaValue.x,
                       (anchorMaxValue.y - anchorMinValue.y) * parent.height + sizeDeltaValue.y};
    return {-pivotValue.x * size.x, -pivotValue.y * size.y, size.x, size.y};
}

// The point anchoredPosition is measured from, in the parent's space. For a parent spanning -100
// to 100, anchors 0.25 and 0.75 lie at -50 and 50, and pivot 1 selects 50.
Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 lo{parent.x + anchorMinValue.x * parent.width, parent.y + anchorMinValue.y * parent.height};
    const Vector2 hi{parent.x + anchorMaxValue.x * parent.width, parent.y + anchorMaxValue.y * parent.height};
    return {lo.x + (hi.x - lo.x) * pivotValue.x, lo.y + (hi.y - lo.y) * pivotValue.y};
}

Rect RectTransform::parentRect() const {
    const RectTransform* p = AsRect(parent());
    if (!p) return Rect{};
    // Syncing the parent asks for its own parent's rectangle in turn, so the whole chain is
    // settled before this rectangle is computed.
    p->Sync();
    return p->RectIn(p->syncedParentRect);
}

// Call this after the position has been written. A snapshot taken earlier would make the layout's
// own move look like an outside one at the next Sync(), which would then overwrite
// anchoredPosition.
void RectTransform::MarkSynced(const Rect& parent) const {
    syncedLocalPosition = localPosition();
    syncedWorldPosition = position();
    syncedParentRect = parent;
    syncedParentId = this->parent() ? this->parent()->GetInstanceID() : 0;
    synced = true;
    anchoredAuthoritative = false;
}

void RectTransform::ApplyFromAnchored(const Rect& parent) const {
    const Vector2 ref = AnchorReference(parent);
    const Vector3 lp = localPosition();
    const Vector3 wanted{ref.x + anchoredValue.x, ref.y + anchoredValue.y, lp.z};
    // Only x and y belong to the layout, so z is carried over. The write is skipped when nothing
    // moves; the cast is needed because const reads also bring the layout up to date.
    if (!Same(wanted, lp)) const_cast<RectTransform*>(this)->SetLocalPosition(wanted);
}

void RectTransform::Sync() const {
    SyncIn(parentRect());
}

// The order of the cases is the order of authority. Values just read from a template beat the
// Transform, and a direct move beats both a reparent and a resized parent, in which case
// anchoredPosition is derived again against the new parent rectangle.
void RectTransform::SyncIn(const Rect& pr) const {
    const int pid = parent() ? parent()->GetInstanceID() : 0;
    const Vector3 lp = localPosition();
    if (anchoredAuthoritative) {
        ApplyFromAnchored(pr);
    } else if (!synced || !Same(lp, syncedLocalPosition)) {
        // First use, or moved through the Transform: the position is the truth.
        const Vector2 ref = AnchorReference(pr);
        anchoredValue = {lp.x - ref.x, lp.y - ref.y};
    } else if (pid != syncedParentId) {
        // Reparented with the same local position: when the world position did not move either,
        // the reparent kept the world pose (the parents coincide), so the element stays put;
        // otherwise the local values were kept and the anchored layout places it in the new parent.
        if (position() == syncedWorldPosition) {
            const Vector2 ref = AnchorReference(pr);
            anchoredValue = {lp.x - ref.x, lp.y - ref.y};
        } else {
            ApplyFromAnchored(pr);
        }
    } else if (pr != syncedParentRect) {
        ApplyFromAnchored(pr);
    }
    MarkSynced(pr);
}

void RectTransform::SyncChildren(Walk walk) const {
    // Uses the stored parent rectangle without syncing, so this element must have been synced
    // before the walk starts.
    const Rect own = RectIn(syncedParentRect);
    for (Transform* child : Children()) {
        const RectTransform* c = AsRect(child);
        if (!c) continue;
        // Evaluated before SyncIn(), which overwrites the values compared here.
        const bool parentChanged =
            !c->synced || c->syncedParentRect != own || c->syncedParentId != GetInstanceID();
        if (walk == Walk::Pending) {
            if (!parentChanged && !c->layoutPending) continue;
            c->SyncIn(own);
            c->layoutPending = false;
            c->SyncChildren(walk);
            continue;
        }
        const Rect before = c->RectIn(c->syncedParentRect);
        c->SyncIn(own);
        // A child with fixed anchors keeps its size when the parent grows, so a Changed walk stops
        // there; a stretched child gets a new rectangle and passes the change on.
        if (walk == Walk::All || (parentChanged && c->RectIn(c->syncedParentRect) != before))
            c->SyncChildren(walk);
    }
}

void RectTransform::LayOutPending() const {
    if (!layoutPending) return;
    Sync();
    layoutPending = false;
    SyncChildren(Walk::Pending);
}

void RectTransform::ForceUpdateRectTransforms() {
    // The children take their parent rectangle from this element's snapshot, so it has to be
    // refreshed first.
    Sync();
    SyncChildren(Walk::All);
}

// Setters: bring the layout up to date, change the value, place this element again from its
// anchoredPosition and lay out the children whose parent rectangle changed.
#define SKYHOP_RECT_SETTER(member, value) \
    Sync();                               \
    if (member == value) return;          \
    member = value;                       \
    BumpLayoutVersion();                  \
    MarkLayoutPending();                  \
    ApplyFromAnchored(syncedParentRect);  \
    MarkSynced(syncedParentRect);         \
    SyncChildren(Walk::Changed)

// The first Sync() in these setters absorbs any direct move into anchoredPosition; without it,
// placing the element again would undo that move.
void RectTransform::SetAnchorMin(const Vector2& value) {
    SKYHOP_RECT_SETTER(anchorMinValue, value);
}
void RectTransform::SetAnchorMax(const Vector2& value) {
    SKYHOP_RECT_SETTER(anchorMaxValue, value);
}
// anchoredPosition is kept, so the rectangle shifts around it: with coinciding anchors and width
// 100, going from pivot 0.5 to 0 changes the span from -50..50 to 0..100.
void RectTransform::SetPivot(const Vector2& value) {
    SKYHOP_RECT_SETTER(pivotValue, value);
}
void RectTransform::SetSizeDelta(const Vector2& value) {
    SKYHOP_RECT_SETTER(sizeDeltaValue, value);
}

#undef SKYHOP_RECT_SETTER

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchoredValue;
}

// No walk over the children is needed, as the rectangle in local space does not depend on
// anchoredPosition.
void RectTransform::SetAnchoredPosition(const Vector2& value) {
    Sync();
    anchoredValue = value;
    ApplyFromAnchored(syncedParentRect);
    MarkSynced(syncedParentRect);
}

Vector3 RectTransform::anchoredPosition3D() const {
    const Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vector3& value) {
    Sync();
    anchoredValue = {value.x, value.y};
    const Vector2 ref = AnchorReference(syncedParentRect);
    // Placed here rather than by ApplyFromAnchored(), which would keep the old z.
    const Vector3 wanted{ref.x + value.x, ref.y + value.y, value.z};
    if (!Same(wanted, localPosition())) SetLocalPosition(wanted);
    MarkSynced(syncedParentRect);
}

Vector2 RectTransform::offsetMin() const {
    const Vector2 a = anchoredPosition();
    return a - Vector2::Scale(sizeDeltaValue, pivotValue);
}

// Moves the lower-left corner and holds the upper-right one. With pivot 0.5, an offset of 10
// shrinks the size by 10 and shifts the position by 5.
void RectTransform::SetOffsetMin(const Vector2& value) {
    const Vector2 offset = value - offsetMin();
    const Vector2 a = anchoredPosition();
    SetSizeDelta(sizeDeltaValue - offset);
    SetAnchoredPosition(a + Vector2::Scale(offset, Vector2::one() - pivotValue));
}

Vector2 RectTransform::offsetMax() const {
    const Vector2 a = anchoredPosition();
    return a + Vector2::Scale(sizeDeltaValue, Vector2::one() - pivotValue);
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    const Vector2 offset = value - offsetMax();
    const Vector2 a = anchoredPosition();
    SetSizeDelta(sizeDeltaValue + offset);
    // The mirror of SetOffsetMin(): growth is weighted by the pivot itself, which holds the
    // lower-left corner still.
    SetAnchoredPosition(a + Vector2::Scale(offset, pivotValue));
}

Rect RectTransform::rect() const {
    Sync();
    return RectIn(syncedParentRect);
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& corners) const {
    const Rect r = rect();
    corners[0] = {r.x, r.y, 0};
    corners[1] = {r.x, r.y + r.height, 0};
    corners[2] = {r.x + r.width, r.y + r.height, 0};
    corners[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    // Comes before the matrix is fetched, because computing the rectangle syncs the layout and may
    // move the element.
    GetLocalCorners(corners);
    const Matrix4x4& m = localToWorldMatrix();
    for (Vector3& c : corners) c = m.MultiplyPoint3x4(c);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect pr = parentRect();
    const float parentSize = i == 0 ? pr.width : pr.height;
    Vector2 sd = sizeDeltaValue;
    // In a parent 200 wide with anchors 0 and 1, asking for 150 stores a sizeDelta of -50.
    sd[i] = size - parentSize * (anchorMaxValue[i] - anchorMinValue[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    Vector2 lo = anchorMinValue, hi = anchorMaxValue, sd = sizeDeltaValue;
    Vector2 a = anchoredPosition();
    lo[axis] = anchor;
    hi[axis] = anchor;
    sd[axis] = size;
    // Measured from the edge to the pivot: inset 10, size 100 and pivot 0.5 give 60 from the left
    // or bottom, and -60 from the right or top. The other axis keeps its values.
    a[axis] = end ? -inset - size * (1 - pivotValue[axis]) : inset + size * pivotValue[axis];
    SetAnchorMin(lo);
    SetAnchorMax(hi);
    SetSizeDelta(sd);
    SetAnchoredPosition(a);
}

void RectTransform::Reflect(Reflector& r) {
    Transform::Reflect(r);
    // Ensures that a pending Transform move is included in the anchoredPosition written out.
    Sync();
    r.Field("anchorMin", anchorMinValue);
    r.Field("anchorMax", anchorMaxValue);
    r.Field("anchoredPosition", anchoredValue);
    r.Field("sizeDelta", sizeDeltaValue);
    r.Field("pivot", pivotValue);
    // Read from a template: the anchored layout decides where the element goes, whatever the
    // Transform's own fields said.
    if (r.IsReading()) {
        // Only flags the element; it is placed at its next Sync(), when its parent's rectangle is
        // looked up.
        anchoredAuthoritative = true;
        BumpLayoutVersion();
        MarkLayoutPending();
    }
}

}  // namespace engine
