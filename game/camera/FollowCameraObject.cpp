/*
 * Copies the main camera's rotation onto the object in Update, using the camera looked up in
 * Start.
 */
#include "game/camera/FollowCameraObject.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void FollowCameraObject::Start() {
    _camera = engine::Camera::main();
}

void FollowCameraObject::Update() {
    if (const engine::Camera* camera = _camera.get())
        transform()->SetRotation(camera->transform()->rotation());
}
