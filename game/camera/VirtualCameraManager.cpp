/*
 * Maps the field-of-view setting to degrees and writes it to the listed virtual cameras. Start
 * applies the current setting itself, then listens for changes until OnDestroy.
 */
#include "game/camera/VirtualCameraManager.h"

#include "engine/assets/Reflector.h"
#include "engine/render/VirtualCamera.h"
#include "game/data/LookSettings.h"

void VirtualCameraManager::Start() {
    UpdateFovSetting(LookSettings::FOVSetting());
    fovListener = LookSettings::OnChangeFOV += [this](float percent) { UpdateFovSetting(percent); };
}

void VirtualCameraManager::OnDestroy() {
    LookSettings::OnChangeFOV -= fovListener;
}

void VirtualCameraManager::UpdateFovSetting(float percent) {
    // With baseFOV 60 and FOVRange 10, percent 0 gives 50, 0.5 gives 60 and 1 gives 70.
    SetFOV((baseFOV - FOVRange) + percent * 2 * FOVRange);
}

void VirtualCameraManager::SetFOV(float value) {
    for (const auto& camera : cameras)
        if (engine::VirtualCamera* vcam = camera.get()) vcam->SetFieldOfView(value);
}

void VirtualCameraManager::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("baseFOV", baseFOV);
    r.Field("FOVRange", FOVRange);
    r.Field("cameras", cameras);
}
