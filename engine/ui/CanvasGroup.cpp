/*
 * Combines the enabled groups on an object and its ancestors into one alpha, one interaction flag
 * and one raycast flag. The three static queries share the upward walk in ForEachGroup, and
 * nothing is cached, so a changed group counts from the next query on.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

// Visits the enabled groups from the object up, stopping after one that ignores its parents.
template <class Visit>
void ForEachGroup(const GameObject* object, Visit&& visit) {
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->components()) {
            auto* g = ObjectCast<CanvasGroup>(c.get());
            if (!g || !g->enabled()) continue;
            visit(*g);
            // Stops only after the remaining components of this object, so the order of groups on
            // one object does not matter.
            if (g->ignoreParentGroups()) stop = true;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float value) {
    alphaValue = Mathf::Clamp01(value);
}

bool CanvasGroup::IsRaycastLocationValid(Vector2, ICameraProjector*) const {
    return blocksValue;
}

float CanvasGroup::InheritedAlpha(const GameObject* object) {
    // Without groups the alpha stays 1; a group of 0.5 inside another of 0.5 gives 0.25.
    float a = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts(); });
    return allowed;
}

void CanvasGroup::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("alpha", alphaValue);
    r.Field("interactable", interactableValue);
    r.Field("blocksRaycasts", blocksValue);
    r.Field("ignoreParentGroups", ignoreParents);
}

}  // namespace engine
