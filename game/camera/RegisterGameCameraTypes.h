// Registration of the game's camera components with the engine's type registry.
#pragma once

// Registers PlayerFollowPoint, VirtualCameraManager, FollowCameraObject, AutoSizeCamera and
// CameraController by class name. Safe to call more than once.
void RegisterGameCameraTypes();
