// The small option sets of the tweening library: loops, clocks, rotation and path modes.
#pragma once

namespace engine {

// What a tween does when it starts its next loop.
enum class LoopType {
    Restart,      // jumps back to the start
    Yoyo,         // plays backwards, then forwards again
    Incremental,  // continues from the end, adding the change again (sequences restart instead)
};

// Which pass advances a tween.
enum class UpdateType {
    Normal,  // the frame loop's tween phase, after Update
    Manual,  // only Tweens::ManualUpdate
};

// How a rotation tween reads its end value.
enum class RotateMode {
    Fast,           // each Euler angle takes the shorter way round (never more than 180 degrees)
    FastBeyond360,  // Euler angles interpolated as given, so 360 spins once
    WorldAxisAdd,   // the end value is added about the world axes
    LocalAxisAdd,   // the end value is added about the object's own axes
};

// How a path joins its points.
enum class PathType {
    Linear,      // straight segments
    CatmullRom,  // a smooth curve through every point
};

// How a path tween orients its target when it is asked to look along the path (SetLookAt).
enum class PathMode {
    Ignore,          // no rotation
    Full3D,          // looks at the point ahead in full 3D
    TopDown2D,       // turns about the world Y axis only
    Sidescroller2D,  // turns about the Z axis only, in the XY plane
};

// Restricts a look-at rotation to one axis.
enum class AxisConstraint { None, X, Y, Z };

}  // namespace engine
