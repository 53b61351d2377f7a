// Keeps an object facing the way the main camera faces (billboards, markers).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

class FollowCameraObject : public engine::Behaviour {
public:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Camera> _camera;  // the main camera, taken at start
};
