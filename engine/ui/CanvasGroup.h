// Alpha, interactivity and raycast blocking for a whole UI subtree at once.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/ICanvasRaycastFilter.h"

namespace engine {

class GameObject;

// Groups combine down the hierarchy (alpha multiplies; interactable and blocksRaycasts must be on
// in every group) up to and including the first group with ignoreParentGroups. A disabled group
// has no effect.
class CanvasGroup : public Behaviour, public ICanvasRaycastFilter {
public:
    ENGINE_OBJECT_TYPE(CanvasGroup, Behaviour)

    float alpha() const { return alphaValue; }
    void SetAlpha(float value);  // clamped to 0..1
    bool interactable() const { return interactableValue; }
    void SetInteractable(bool value) { interactableValue = value; }
    bool blocksRaycasts() const { return blocksValue; }
    void SetBlocksRaycasts(bool value) { blocksValue = value; }
    bool ignoreParentGroups() const { return ignoreParents; }
    void SetIgnoreParentGroups(bool value) { ignoreParents = value; }

    bool IsRaycastLocationValid(Vector2 screenPoint, ICameraProjector* eventCamera) const override;

    // The combined values for an object, from the groups on it and its ancestors.
    static float InheritedAlpha(const GameObject* object);
    static bool AllowsInteraction(const GameObject* object);
    static bool AllowsRaycasts(const GameObject* object);

    void Reflect(Reflector& r) override;

private:
    float alphaValue = 1;
    bool interactableValue = true;
    bool blocksValue = true;
    bool ignoreParents = false;
};

}  // namespace engine
