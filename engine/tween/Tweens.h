// The tweening library's entry point: generic value tweens, sequences, delayed calls, the global
// defaults, and operations on every tween with a given id or target.
#pragma once

#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Easing.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenEnums.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Object;

namespace detail {
TweenHandle MakeValueTween(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                           float duration);
TweenHandle MakeValueTween(std::function<int()> getter, std::function<void(int)> setter, int endValue,
                           float duration);
TweenHandle MakeValueTween(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                           Vector2 endValue, float duration);
TweenHandle MakeValueTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                           Vector3 endValue, float duration);
TweenHandle MakeValueTween(std::function<Vector4()> getter, std::function<void(Vector4)> setter,
                           Vector4 endValue, float duration);
TweenHandle MakeValueTween(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                           float duration);
}  // namespace detail

// Tweens advance in the frame loop's tween phase after Update: game-time tweens by
// Time::deltaTime() (standing still at time scale 0), then real-time ones (SetUpdate(true)) by
// Time::unscaledDeltaTime(). A tween made between frames is first advanced by the next frame's
// time; one made during a frame (in Update, a routine, a tween callback...) first moves in the
// frame after, so its elapsed time counts from the frame it was made in. Creating,
// completing and killing tweens from any callback is safe. Tween objects are pooled: once warm,
// frames allocate nothing, and killed tweens are reused (their old handles stay stale).
// Loop::Reset clears every tween and restores the defaults.
class Tweens {
public:
    // Defaults for tweens created afterwards.
    static inline Ease defaultEaseType = Ease::Linear;
    static inline float defaultEaseOvershootOrAmplitude = Easing::kDefaultOvershoot;
    static inline float defaultEasePeriod = 0;
    static inline bool defaultAutoKill = true;
    static inline LoopType defaultLoopType = LoopType::Restart;
    static inline bool defaultTimeScaleIndependent = false;
    static inline UpdateType defaultUpdateType = UpdateType::Normal;

    // Tweens the value that `getter` reads and `setter` writes to endValue over `duration`
    // seconds (>= 0). The value type is the getter's result: float, int (rounded to the nearest
    // whole number), Vector2, Vector3, Vector4 or Color. The start value is read when the tween
    // starts. Without SetTarget nothing tells the tween that what the functions touch is gone.
    template <class Getter, class Setter>
    static TweenHandle To(Getter&& getter, Setter&& setter,
                          const std::decay_t<std::invoke_result_t<Getter&>>& endValue, float duration) {
        using T = std::decay_t<std::invoke_result_t<Getter&>>;
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
                          std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
                          std::is_same_v<T, Color>,
                      "Tweens::To tweens float, int, Vector2, Vector3, Vector4 or Color values");
        return detail::MakeValueTween(std::function<T()>(std::forward<Getter>(getter)),
                                      std::function<void(T)>(std::forward<Setter>(setter)), endValue,
                                      duration);
    }

    // An empty sequence, to be filled with Append, Join, Insert...
    static SequenceHandle Sequence();
    // Calls `callback` once after `delay` seconds: real time by default (it runs while the game
    // is paused), game time with ignoreTimeScale false.
    static TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = true);

    // Operations on every running tween (not those inside sequences) with the id or target;
    // they return how many tweens they affected. complete: jump to the end first (OnComplete).
    static int Kill(int id, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(int id, bool withCallbacks = false);
    static int Complete(std::string_view id, bool withCallbacks = false);
    static int Complete(const Object* target, bool withCallbacks = false);
    static int CompleteAll(bool withCallbacks = false);
    static int Pause(int id);
    static int Pause(std::string_view id);
    static int Pause(const Object* target);
    static int PauseAll();
    static int Play(int id);
    static int Play(std::string_view id);
    static int Play(const Object* target);
    static int PlayAll();

    // Whether a live tween has the id or target (and, when asked, is playing).
    static bool IsTweening(int id, bool alsoCheckIfIsPlaying = false);
    static bool IsTweening(std::string_view id, bool alsoCheckIfIsPlaying = false);
    static bool IsTweening(const Object* target, bool alsoCheckIfIsPlaying = false);
    static int TotalPlayingTweens();  // alive, not paused, not complete
    static int TotalActiveTweens();   // alive (not counting tweens inside sequences)

    // Advances the UpdateType::Manual tweens: game-time ones by deltaTime, real-time ones by
    // unscaledDeltaTime [s].
    static void ManualUpdate(float deltaTime, float unscaledDeltaTime);

    // Kills every tween without running callbacks and restores the defaults (tests and world
    // resets). Handles to the killed tweens go stale.
    static void Clear();

    // Makes sure the loop hooks are installed (tweens do this when they are made).
    static void Init();
};

}  // namespace engine
