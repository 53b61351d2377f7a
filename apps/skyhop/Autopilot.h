// The player on autopilot (--autopilot): drives the character through the same key feed a person
// uses, first to the checkpoint of a land not yet reached, then along navigation paths toward the
// next land's start point (the last land's end point), jumping where a path crosses a navigation
// link. Popups (the checkpoint's, the rating, a reward offer, the way back after a fall) are
// closed with a tap on their button, as a person would. A demo and a soak test of everything else.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"
#include "engine/navigation/NavMeshPath.h"

class Island;
namespace engine {
class Transform;
}

namespace skyhop {

class Autopilot {
public:
    static constexpr int ReplanFrames = 10;        // a new path this often (and after each jump)
    static constexpr float CornerReached = 0.6f;   // a corner nearer than this is passed [m]
    static constexpr float JumpReach = 0.9f;       // jump when this near a link's start [m]
    static constexpr float ArriveDistance = 0.8f;  // stop steering in the air this near the landing [m]
    static constexpr int TapAfterFrames = 30;      // a popup is read this long before its tap [frames]
    static constexpr int TapAgainFrames =
        600;  // a tap that closed nothing is repeated this often (an ad may play first)

    Autopilot();
    ~Autopilot();
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    // Before each frame's step: the keys for this frame go into the input feed.
    void Update();

private:
    struct Keys {
        bool w = false, a = false, s = false, d = false;
        bool operator==(const Keys&) const = default;
    };
    void Steer(const engine::Vector3& from, const engine::Vector3& to);
    void Apply(const Keys& keys);
    // The link whose start is near `corner` and whose end is near `next`; false if none.
    bool IsLinkStart(const engine::Vector3& corner, const engine::Vector3& next) const;
    void WakeCourse();
    // Taps the button that closes the open popup; true while one is open (the player then waits).
    bool HandlePopup();
    // The checkpoint of the standing land while that land is still locked, else none.
    const engine::Transform* PendingCheckpoint(const Island* here) const;

    engine::NavMeshPath path;
    Keys held;
    bool jumpHeld = false;
    bool airborne = false;
    engine::Vector3 landing;
    int framesToReplan = 0;
    int lastLand = -1;
    int lastAreaCount = -1;
    const char* popup = nullptr;  // the popup being handled, or none
    int popupFrames = 0;          // since it opened
};

}  // namespace skyhop
