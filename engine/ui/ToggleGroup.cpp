/*
 * Holds the toggles that exclude one another. Toggles enter and leave the list themselves and
 * report being turned on to NotifyToggleOn, which switches off the rest through their own setters;
 * those in turn consult the list and allowSwitchOff. Entries whose toggle is gone are skipped, and
 * dropped at the next registration or removal.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/ui/Toggle.h"

namespace engine {

ToggleGroup::~ToggleGroup() = default;

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle) return;
    std::erase_if(toggles, [](const Ref<Toggle>& t) { return !t; });
    for (const auto& t : toggles)
        if (t.get() == toggle) return;
    toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles, [toggle](const Ref<Toggle>& t) { return !t || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // Walks a copy, since listeners of onValueChanged may register or unregister toggles and so
    // invalidate the iteration.
    const std::vector<Ref<Toggle>> copy = toggles;
    for (const auto& ref : copy) {
        Toggle* t = ref.get();
        if (!t || t == toggle || !t->isOn()) continue;
        // Another toggle is on (toggle itself), so turning this one off is always allowed.
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles.begin(), toggles.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool old = allowOff;
    // Without this, Toggle::Set would refuse to turn off the last toggle that is on; the setting
    // is put back after the loop.
    allowOff = true;
    const std::vector<Ref<Toggle>> copy = toggles;
    for (const auto& ref : copy) {
        Toggle* t = ref.get();
        if (!t) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
    allowOff = old;
}

void ToggleGroup::Reflect(Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("allowSwitchOff", allowOff);
}

}  // namespace engine
