/*
 * Finds the canvas a UI element belongs to, computes its drawn colour, tests screen points against
 * it and fades its renderer tint over time. CrossFadeColor either sets the tint at once or enters
 * the graphic in one shared list, which AdvanceCrossFades steps and prunes. That list holds raw
 * pointers, so a graphic has to leave it when disabled or destroyed, and fade.active must stay in
 * step with its membership.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <vector>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/InterfaceCast.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {
namespace {

std::vector<Graphic*>& Fading() {
    static std::vector<Graphic*> graphics;
    return graphics;
}

}  // namespace

Graphic::~Graphic() {
    // Without this, the next AdvanceCrossFades would dereference a destroyed graphic; erasing one
    // that is not listed does nothing.
    std::erase(Fading(), this);
}

RectTransform* Graphic::rectTransform() const {
    return ObjectCast<RectTransform>(transform());
}

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            auto* canvas = ObjectCast<Canvas>(c.get());
            if (canvas && canvas->isActiveAndEnabled()) return canvas;
        }
    }
    return nullptr;
}

Color Graphic::drawColor() const {
    Color c = colorValue * renderer.GetColor();
    c.a *= CanvasGroup::InheritedAlpha(gameObject());
    return c;
}

bool Graphic::Raycast(Vector2 screenPoint, ICameraProjector* eventCamera) const {
    const RectTransform* rt = rectTransform();
    if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera))
        return false;
    // Filters from this object up; groups above one that ignores its parents no longer count, and
    // a canvas with its own sorting ends the walk as it is drawn on its own.
    bool groupsIgnored = false;
    for (Transform* t = transform(); t; t = t->parent()) {
        bool endHere = false;
        for (const auto& c : t->gameObject()->components()) {
            Component* comp = c.get();
            if (auto* canvas = ObjectCast<Canvas>(comp)) {
                // Only flagged here, so the remaining components of this object can still refuse
                // the point before the walk stops.
                if (canvas->isActiveAndEnabled() && canvas->overrideSorting()) endHere = true;
                continue;
            }
            auto* filter = InterfaceCast<ICanvasRaycastFilter>(comp);
            if (!filter) continue;
            auto* behaviour = ObjectCast<Behaviour>(comp);
            if (behaviour && !behaviour->enabled()) continue;
            if (auto* group = ObjectCast<CanvasGroup>(comp)) {
                if (groupsIgnored) continue;
                if (!group->blocksRaycasts()) return false;
                // Set after the group's own blocksRaycasts check, so this group still counts;
                // filters other than groups are still asked further up.
                if (group->ignoreParentGroups()) groupsIgnored = true;
                continue;
            }
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
        if (endHere) break;
    }
    return true;
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha,
                             bool useRGB) {
    if (!useRGB && !useAlpha) return;
    const Color current = renderer.GetColor();
    // Channels not selected keep their current value: an alpha-only fade to 0 from tint (1, 0.5,
    // 0.5, 1) ends at (1, 0.5, 0.5, 0).
    Color to = useRGB ? target : current;
    to.a = useAlpha ? target.a : current.a;
    // The negated test also catches NaN, so AdvanceFade divides only by a positive duration.
    if (!(duration > 0) || !gameObject() || !gameObject()->activeInHierarchy()) {
        fade.active = false;
        std::erase(Fading(), this);
        renderer.SetColor(to);
        return;
    }
    fade.from = current;
    fade.to = to;
    fade.duration = duration;
    fade.elapsed = 0;
    fade.ignoreTimeScale = ignoreTimeScale;
    // A restarted fade keeps its existing entry; a second one would advance it twice per step.
    if (!fade.active) Fading().push_back(this);
    fade.active = true;
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

bool Graphic::AdvanceFade(float deltaTime) {
    fade.elapsed += deltaTime;
    // With duration 0.5 and elapsed 0.2, t is 0.4; clamping makes an overshooting last step land
    // exactly on fade.to.
    const float t = Mathf::Clamp01(fade.elapsed / fade.duration);
    renderer.SetColor(Color::Lerp(fade.from, fade.to, t));
    if (t >= 1) fade.active = false;
    return fade.active;
}

void Graphic::AdvanceCrossFades(float gameDeltaTime, float realDeltaTime) {
    auto& list = Fading();
    for (std::size_t i = 0; i < list.size();) {
        Graphic* g = list[i];
        if (g->AdvanceFade(g->fade.ignoreTimeScale ? realDeltaTime : gameDeltaTime)) {
            ++i;
        } else {
            // The next entry moves into slot i, so the index stays put.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void Graphic::OnDisable() {
    // A fade does not survive deactivation; the tint stays where it got to.
    if (fade.active) {
        // If the flag stayed set, a later CrossFadeColor would skip the push and its fade would
        // not advance.
        fade.active = false;
        std::erase(Fading(), this);
    }
}

void Graphic::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("color", colorValue);
    r.Field("raycastTarget", raycastTargetValue);
}

}  // namespace engine
