#include "game/camera/VirtualCameraManager.h"

#include "engine/assets/Reflector.h"
#include "engine/render/VirtualCamera.h"
#include "game/manager/DataManager.h"

namespace {
constexpr float kDefaultSetting = 0.5f;  // the setting's default, when no data manager is there
}

void VirtualCameraManager::Start() {
    const DataManager* data = DataManager::Ins();
    UpdateFovSetting(data ? data->FOVSetting() : kDefaultSetting);
    fovListener = DataManager::OnChangeFOV += [this](float percent) { UpdateFovSetting(percent); };
}

void VirtualCameraManager::OnDestroy() {
    DataManager::OnChangeFOV -= fovListener;
}

void VirtualCameraManager::UpdateFovSetting(float percent) {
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
