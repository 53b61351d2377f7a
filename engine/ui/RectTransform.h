// The Transform of UI elements: a rectangle placed by anchors inside its parent's rectangle.
// Replaces the plain Transform when added (GameObject::AddComponent<RectTransform>()).
#pragma once

#include <array>

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Layout, in the parent's local space (a parent that is not a RectTransform counts as an empty
// rectangle at its origin):
//   anchor corners   = parentRect.min + anchorMin/anchorMax * parentRect.size
//   size             = (anchorMax - anchorMin) * parentRect.size + sizeDelta
//   localPosition.xy = lerp(anchor corners, pivot) + anchoredPosition
//   rect             = (-pivot * size, size), in this element's own local space.
// The Transform's localPosition is the stored position; anchoredPosition is read from it. When a
// rectangle changes through these setters its children are laid out again at once, keeping their
// anchoredPosition and sizeDelta. Moving the Transform directly (SetLocalPosition, a tween)
// changes anchoredPosition accordingly. After a reparent that keeps local values
// (SetParent(p, false)) the element keeps its anchoredPosition; it is laid out in the new parent
// at its next use or at the next UI update of the frame (ForceUpdateRectTransforms does it now).
// A reparent keeping the world pose keeps the element where it is (anchoredPosition follows);
// when old and new parent share their world pose the two kinds of reparent cannot be told
// apart and the element stays where it is.
class RectTransform : public Transform {
public:
    ENGINE_OBJECT_TYPE(RectTransform, Transform)

    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    RectTransform();
    ~RectTransform() override;

    Vector2 anchorMin() const { return anchorMinValue; }
    void SetAnchorMin(const Vector2& value);
    Vector2 anchorMax() const { return anchorMaxValue; }
    void SetAnchorMax(const Vector2& value);
    // (0, 0) bottom-left, (1, 1) top-right of the rectangle.
    Vector2 pivot() const { return pivotValue; }
    void SetPivot(const Vector2& value);
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& value);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& value);
    Vector2 sizeDelta() const { return sizeDeltaValue; }
    void SetSizeDelta(const Vector2& value);
    // Offsets of the lower-left / upper-right corner from their anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& value);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& value);

    // In this element's local space (before its own scale and rotation).
    Rect rect() const;
    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(std::array<Vector3, 4>& corners) const;
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;

    // Sets the size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one parent edge at `inset` from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Lays out this element and its subtree now (after reparenting or direct Transform moves).
    void ForceUpdateRectTransforms();
    // Lays out only the branches of this subtree with an element made, changed, moved or
    // reparented since the last such pass (and whatever their change reaches).
    void LayOutPending() const;
    // Made, changed, moved or reparented (itself or below) since the last such pass.
    bool waitsForLayout() const { return layoutPending; }

    void Reflect(Reflector& r) override;

    // The parent's rectangle in the parent's local space (empty when the parent is not a
    // RectTransform or there is none).
    Rect parentRect() const;

private:
    friend class Canvas;

    // Brings anchoredPosition and localPosition into agreement (see the class comment) and lays
    // out the children whose parent rectangle changed.
    void Sync() const;
    // Sync with the parent's rectangle already known (the parent is up to date): a walk down the
    // tree syncs each element once instead of its whole chain of ancestors again.
    void SyncIn(const Rect& parentRect) const;
    // Syncs the children and so on down the tree: all of them (All); all children, and deeper
    // only below those whose rectangle changed with their parent's (Changed); or only the children
    // waiting for layout or whose parent's rectangle changed (Pending, see LayOutPending).
    enum class Walk { All, Changed, Pending };
    void SyncChildren(Walk walk) const;
    Rect RectIn(const Rect& parent) const;
    Vector2 AnchorReference(const Rect& parent) const;
    void ApplyFromAnchored(const Rect& parent) const;
    void MarkSynced(const Rect& parent) const;

    Vector2 anchorMinValue{0.5f, 0.5f};
    Vector2 anchorMaxValue{0.5f, 0.5f};
    Vector2 pivotValue{0.5f, 0.5f};
    Vector2 sizeDeltaValue{100, 100};

    // What the layout last agreed on; mutable because reads bring the layout up to date.
    mutable Vector2 anchoredValue;
    mutable Vector3 syncedLocalPosition;
    mutable Vector3 syncedWorldPosition;
    mutable Rect syncedParentRect;
    mutable int syncedParentId = 0;  // instance id of the parent laid out in; 0: none
    mutable bool synced = false;
    mutable bool anchoredAuthoritative = false;  // set by Reflect reading a template
};

}  // namespace engine
