// Makes its toggles mutually exclusive: turning one on turns the others off.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

class ToggleGroup : public Behaviour {
public:
    ToggleGroup() = default;
    ~ToggleGroup() override;

    // When off, the last toggle that is on cannot be turned off by the user.
    bool allowSwitchOff() const { return allowOff; }
    void SetAllowSwitchOff(bool value) { allowOff = value; }

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Turns every other toggle of the group off (with their events).
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

    void Reflect(Reflector& r) override;

private:
    std::vector<Ref<Toggle>> toggles;
    bool allowOff = false;
};

}  // namespace engine
