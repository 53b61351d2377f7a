/*
 * Binds the camera components to the name strings under which the type registry knows them.
 */
#include "game/camera/RegisterGameCameraTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "game/camera/AutoSizeCamera.h"
#include "game/camera/CameraController.h"
#include "game/camera/FollowCameraObject.h"
#include "game/camera/PlayerFollowPoint.h"
#include "game/camera/VirtualCameraManager.h"

void RegisterGameCameraTypes() {
    engine::TypeRegistry::Register<PlayerFollowPoint>("PlayerFollowPoint");
    engine::TypeRegistry::Register<VirtualCameraManager>("VirtualCameraManager");
    engine::TypeRegistry::Register<FollowCameraObject>("FollowCameraObject");
    // The registered name leaves out the KilnExtension namespace, so it differs from the qualified
    // C++ name used in the template argument.
    engine::TypeRegistry::Register<KilnExtension::AutoSizeCamera>("AutoSizeCamera");
    engine::TypeRegistry::Register<CameraController>("CameraController");
}
