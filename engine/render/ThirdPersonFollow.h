// The rig's third-person body: keeps the virtual camera behind and above its follow target, on the
// target's rotation, with per-axis damping, and pulls it in front of obstacles by a sphere cast.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class VirtualCamera;
struct CameraState;

// Placement, in the follow target's frame (its rotation: the follow point's yaw and pitch):
//   shoulder = damped target + yaw-only rotation * (ShoulderOffset, x mirrored by CameraSide)
//   hand     = shoulder + rotation * (0, VerticalArmLength, 0)
//   camera   = hand - rotation * forward * CameraDistance, looking along the target's forward.
// With obstacle layers set, two sphere casts of CameraRadius keep the hand (from the target)
// and the camera (from the hand) in front of any collider on those layers, triggers excluded and
// objects tagged IgnoreTag skipped; the pulled-in distance moves with its own damping.
//
// Damping times are the seconds in which 99% of a gap is closed (0: at once); the position of the
// target is damped per axis of the target's own frame.
class ThirdPersonFollow : public Behaviour {
public:
    ENGINE_OBJECT_TYPE(ThirdPersonFollow, Behaviour)

    ThirdPersonFollow() = default;

    Vector3 Damping{0.1f, 0.5f, 0.3f};       // [s] per target axis (x right, y up, z forward), >= 0
    Vector3 ShoulderOffset{0.5f, -0.4f, 0};  // from the target to the shoulder [m]
    float VerticalArmLength = 0.4f;          // from the shoulder up to the hand [m]
    float CameraSide = 1;                    // 0 = shoulder on the left, 1 = on the right, 0..1
    float CameraDistance = 2;                // from the hand back to the camera [m], >= 0

    LayerMask CameraCollisionFilter;  // obstacles' layers; none (0) turns avoidance off
    std::string IgnoreTag;            // obstacles with this tag never pull the camera in
    float CameraRadius = 0.2f;        // [m], >= 0.001
    float DampingIntoCollision = 0;   // [s] to pull in when an obstacle appears, >= 0
    float DampingFromCollision = 2;   // [s] to move back out when it goes, >= 0

    // The distance from the hand to the camera after the latest update (CameraDistance when
    // nothing is in the way).
    float currentDistance() const { return distance; }
    // The latest update found an obstacle between the hand and the desired camera position.
    bool isObstructed() const { return obstructed; }
    // The damped target position of the latest update.
    Vector3 dampedTargetPosition() const { return damped; }

    // Places `state` for a frame of `deltaTime` seconds (the virtual camera calls this);
    // `previousValid` false snaps to the target. Nothing happens without a follow target.
    void MutateCameraState(const VirtualCamera& camera, CameraState& state, float deltaTime,
                           bool previousValid);

    void Reflect(Reflector& r) override;

    // Share of a gap closed in `deltaTime` with damping time `time` (99% after `time` seconds).
    static float DampFraction(float time, float deltaTime);

private:
    // How far a sphere may travel from `from` along `direction` (unit) up to `maxDistance` before
    // touching an obstacle.
    float ClearDistance(const Vector3& from, const Vector3& direction, float maxDistance, bool& hit);

    Vector3 damped;
    float distance = 2;
    bool obstructed = false;
};

}  // namespace engine
