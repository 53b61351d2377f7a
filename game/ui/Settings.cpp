/*
 * Connects two sliders to the data manager's saved camera settings; either slider may be absent
 * without affecting the other.
 */
#include "game/ui/Settings.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/ui/Slider.h"
#include "game/manager/DataManager.h"

void Settings::Start() {
    DataManager* data = DataManager::Ins();
    if (data == nullptr) {
        engine::Debug::LogError("[Settings] no data manager: the camera settings cannot be shown");
        return;
    }
    if (engine::Slider* fov = fovSetting.get()) {
        // Set without notifying, and before the handler is added, so showing the saved value isn't
        // written back as a change.
        fov->SetValueWithoutNotify(data->FOVSetting());
        fov->onValueChanged += [](float value) {
            // The manager is looked up at each change instead of keeping the pointer from Start.
            if (DataManager* d = DataManager::Ins()) d->SetFOVSetting(value);
        };
    }
    if (engine::Slider* sensitive = sensitiveSetting.get()) {
        sensitive->SetValueWithoutNotify(data->SensitiveSetting());
        sensitive->onValueChanged += [](float value) {
            if (DataManager* d = DataManager::Ins()) d->SetSensitiveSetting(value);
        };
    }
}

void Settings::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("fovSetting", fovSetting);
    r.Field("sensitiveSetting", sensitiveSetting);
}
