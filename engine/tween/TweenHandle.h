// The handle through which game code configures, controls and queries a running tween. It knows
// when its tween is gone, so it can be kept in a field and used (or ignored) at any later time.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Easing.h"
#include "engine/tween/TweenEnums.h"

namespace engine {

class Object;
class SequenceHandle;
namespace detail {
class TweenCore;
struct HandleAccess;
}  // namespace detail

using TweenCallback = std::function<void()>;

// Settings return the handle itself, so they chain:
//     jumpTween = DOJump(transform, end, 2, 1, 0.8f).SetEase(Ease::Linear).OnComplete(finish);
// Every call on an empty or stale handle (the tween was killed, or completed and auto-killed)
// does nothing and every query returns its "no tween" value, so code may call Kill() on a handle
// without first checking it. Settings are meant to be made right after the tween is created,
// before it starts (its first update after the delay); a tween inside a sequence is driven by the
// sequence, so Play, Pause, Restart, Goto, Complete and Kill on it are ignored.
template <class Self>
class BasicTweenHandle {
public:
    // --- Settings -------------------------------------------------------------------------
    Self SetEase(Ease ease) const;
    // Back's overshoot or Elastic's amplitude.
    Self SetEase(Ease ease, float overshootOrAmplitude) const;
    // Elastic's amplitude and period (a fraction of the duration; 0: the usual one).
    Self SetEase(Ease ease, float amplitude, float period) const;
    Self SetEase(EaseFunction curve) const;  // an empty function means Linear
    // loops: how many times to play; -1 (or any negative value) for ever; 0 counts as 1.
    // A sequence plays Incremental as Restart.
    Self SetLoops(int loops, LoopType loopType = LoopType::Restart) const;
    Self SetDelay(float seconds) const;  // [s] before the start, >= 0; not repeated by loops
    // An id for the Tweens::Kill/Complete/IsTweening family; a tween has at most one id.
    Self SetId(int id) const;
    Self SetId(std::string_view id) const;
    // The object the tween animates. A tween whose target is destroyed is killed (OnKill runs,
    // OnComplete does not); shortcuts such as DOMove set it themselves.
    Self SetTarget(Object* target) const;
    // true: real (unscaled) time, running while the game is paused; false: game time.
    Self SetUpdate(bool isIndependentUpdate) const;
    Self SetUpdate(UpdateType updateType, bool isIndependentUpdate = false) const;
    // The end value is an offset from the value at the start.
    Self SetRelative(bool isRelative = true) const;
    // false: the tween stays alive (paused at its end) after completing, so it can be replayed.
    Self SetAutoKill(bool autoKill = true) const;

    // Path tweens only (ignored by others): orient the target along the path, looking at the
    // point `lookAhead` (a fraction of the path, clamped to 0.0001..1) further on.
    Self SetLookAt(float lookAhead) const;
    // Path tweens only: keep looking at a fixed world point.
    Self SetLookAt(const Vector3& lookAtPosition) const;

    // --- Callbacks (one each; a new one replaces the old) ------------------------------------
    Self OnStart(TweenCallback callback) const;         // once, when the tween first starts after its delay
    Self OnUpdate(TweenCallback callback) const;        // after every update that moved it
    Self OnStepComplete(TweenCallback callback) const;  // at the end of every loop
    Self OnComplete(TweenCallback callback) const;      // once, when the last loop ends
    // When the tween dies, whatever the reason. A tween killed because its target was destroyed
    // runs it after the target is gone: do not touch the target there.
    Self OnKill(TweenCallback callback) const;

    // --- Control --------------------------------------------------------------------------
    void Play() const;
    void Pause() const;
    void TogglePause() const;
    // Back to the start (values rewound) and playing; includeDelay: wait the delay again.
    void Restart(bool includeDelay = true) const;
    // Back to the start (values rewound) and paused.
    void Rewind(bool includeDelay = true) const;
    // complete: first jump to the end (OnComplete runs); OnKill always runs.
    void Kill(bool complete = false) const;
    // Jumps to the end of the last loop and runs OnComplete once (then dies if auto-kill is
    // on). Ignored for tweens looping for ever. withCallbacks: sequences also run the callbacks
    // and nested tweens' callbacks that they skip.
    void Complete(bool withCallbacks = false) const;
    // Moves to `to` seconds (loops included, delay excluded; clamped to the whole duration)
    // without callbacks, and pauses unless andPlay. Reaching the end does not kill the tween.
    void Goto(float to, bool andPlay = false) const;

    // --- Queries --------------------------------------------------------------------------
    bool IsActive() const;   // alive (not killed)
    bool IsPlaying() const;  // alive, not paused, not complete
    bool IsComplete() const;
    // [s] played so far (delay excluded); without loops, within the current loop.
    float Elapsed(bool includeLoops = true) const;
    // [s] of one loop, or of all loops (infinity for endless ones).
    float Duration(bool includeLoops = true) const;
    // Elapsed / Duration, in [0, 1]; for endless tweens, of the current loop.
    float ElapsedPercentage(bool includeLoops = true) const;
    int CompletedLoops() const;
    int Loops() const;  // -1 for ever
    float Delay() const;

    explicit operator bool() const { return IsActive(); }
    // Forgets the tween (does not kill it).
    void Reset() {
        core = nullptr;
        generation = 0;
    }

protected:
    BasicTweenHandle() = default;
    explicit BasicTweenHandle(detail::TweenCore* tween);
    // The tween, or nullptr when the handle is empty or stale.
    detail::TweenCore* Get() const;
    Self Me() const { return static_cast<const Self&>(*this); }

    detail::TweenCore* core = nullptr;
    std::uint32_t generation = 0;

    friend class SequenceHandle;
    friend struct detail::HandleAccess;
};

class TweenHandle : public BasicTweenHandle<TweenHandle> {
public:
    TweenHandle() = default;
    // For the library's own makers; game code gets handles from Tweens and the shortcuts.
    explicit TweenHandle(detail::TweenCore* tween) : BasicTweenHandle(tween) {}

    // The same live tween (two stale handles are equal too).
    bool operator==(const TweenHandle& other) const { return Get() == other.Get(); }
};

}  // namespace engine
