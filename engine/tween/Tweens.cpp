// The static entry points: value tweens, sequences, delayed calls and id/target operations.
#include "engine/tween/Tweens.h"

#include <utility>

#include "engine/tween/detail/TweenCore.h"
#include "engine/tween/detail/ValueTweener.h"

namespace engine {

namespace detail {

namespace {

// Creates tweens and runs operations over groups of running ones, all through the shared
// TweenManager. Each factory acquires an object, fills in its fields, passes it to Add and returns
// a handle to it. The group operations pair a predicate (ById, ByTarget or Any) with a helper such
// as KillMatching, which hands a lambda to ForEachRunning. That lambda returns true for each tween
// it counts, and the total becomes the public result. The defaults restored by Clear are static
// members that new tweens copy when they are set up.
template <class T>
TweenHandle MakeValue(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration) {
    TweenManager& m = TweenManager::Get();
    auto* t = m.Acquire<ValueTweener<T>>();
    t->getter = std::move(getter);
    t->setter = std::move(setter);
    t->endValue = endValue;
    // Zero, negative and NaN durations all become 0, because the comparison is false for each of
    // them.
    t->duration = duration > 0 ? duration : 0;
    m.Add(t);
    return TweenHandle(t);
}

}  // namespace

// These overloads keep ValueTweener out of the public header. A new value type needs an overload
// here, its declaration in Tweens.h and an entry in the static_assert of Tweens::To.
TweenHandle MakeValueTween(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                           float duration) {
    return MakeValue<float>(std::move(getter), std::move(setter), endValue, duration);
}
TweenHandle MakeValueTween(std::function<int()> getter, std::function<void(int)> setter, int endValue,
                           float duration) {
    return MakeValue<int>(std::move(getter), std::move(setter), endValue, duration);
}
TweenHandle MakeValueTween(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                           Vector2 endValue, float duration) {
    return MakeValue<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}
TweenHandle MakeValueTween(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                           Vector3 endValue, float duration) {
    return MakeValue<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}
TweenHandle MakeValueTween(std::function<Vector4()> getter, std::function<void(Vector4)> setter,
                           Vector4 endValue, float duration) {
    return MakeValue<Vector4>(std::move(getter), std::move(setter), endValue, duration);
}
TweenHandle MakeValueTween(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                           float duration) {
    return MakeValue<Color>(std::move(getter), std::move(setter), endValue, duration);
}

}  // namespace detail

using detail::TweenCore;
using detail::TweenManager;

namespace {

// Unlike CompleteMatching, this filters on nothing but the match, so paused, finished and endless
// tweens are killed and counted too.
template <class Match>
int KillMatching(Match match, bool complete) {
    TweenManager& m = TweenManager::Get();
    return m.ForEachRunning([&](TweenCore* t) {
        if (!match(t)) return false;
        if (complete) m.Complete(t, false);
        m.Kill(t);
        return true;
    });
}

// Skips tweens that are already complete, and endless ones (loops < 0), which have no last loop to
// jump to. Neither is counted, so the result can be lower than the number of matches.
template <class Match>
int CompleteMatching(Match match, bool withCallbacks) {
    TweenManager& m = TweenManager::Get();
    return m.ForEachRunning([&](TweenCore* t) {
        if (!match(t) || t->complete || t->loops < 0) return false;
        m.Complete(t, withCallbacks);
        return true;
    });
}

// Counts changes, not matches: if three tweens match and one is already paused, pausing returns 2.
// A complete tween that is still alive can be paused but not set playing again.
template <class Match>
int SetPlaying(Match match, bool playing) {
    return TweenManager::Get().ForEachRunning([&](TweenCore* t) {
        if (!match(t) || t->playing == playing || (playing && t->complete)) return false;
        t->playing = playing;
        return true;
    });
}

// With alsoPlaying false, a paused or completed tween still counts as long as it is in the running
// list.
template <class Match>
bool AnyMatching(Match match, bool alsoPlaying) {
    return TweenManager::Get().ForEachRunning(
               [&](TweenCore* t) { return match(t) && (!alsoPlaying || (t->playing && !t->complete)); }) > 0;
}

auto ById(int id) {
    return [id](const TweenCore* t) { return t->id.Is(id); };
}
// The lambda holds the view, not a copy of the characters, so it must not outlive the caller's
// string. Here it is used up before the public call returns.
auto ById(std::string_view id) {
    return [id](const TweenCore* t) { return t->id.Is(id); };
}
// A null target matches nothing. Without that check, Kill(nullptr) would hit every tween that has
// no target, since their target field is null as well.
auto ByTarget(const Object* target) {
    return [target](const TweenCore* t) { return target && t->target == target; };
}
auto Any() {
    return [](const TweenCore*) { return true; };
}

}  // namespace

SequenceHandle Tweens::Sequence() {
    TweenManager& m = TweenManager::Get();
    auto* s = m.Acquire<detail::SequenceCore>();
    // The global default ease is for tweeners; a sequence's timeline runs straight unless set.
    s->ease = Ease::Linear;
    // The sequence is registered while still empty. It has to be filled before its first Goto,
    // which sets started and makes CheckEditable refuse further additions.
    m.Add(s);
    return SequenceHandle(s);
}

// The wait is stored as the duration of a tweener that animates nothing, not in its delay field.
// The callback goes into onFinish, which fires just before onComplete, so the caller can still set
// onComplete on the returned handle.
TweenHandle Tweens::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
    TweenManager& m = TweenManager::Get();
    auto* t = m.Acquire<detail::EmptyTweener>();
    t->duration = delay > 0 ? delay : 0;
    t->ease = Ease::Linear;
    // Replaces the value taken from defaultTimeScaleIndependent, so the global default has no say
    // in delayed calls.
    t->independentUpdate = ignoreTimeScale;
    t->onFinish = std::move(callback);
    m.Add(t);
    return TweenHandle(t);
}

int Tweens::Kill(int id, bool complete) {
    return KillMatching(ById(id), complete);
}
int Tweens::Kill(std::string_view id, bool complete) {
    return KillMatching(ById(id), complete);
}
int Tweens::Kill(const Object* target, bool complete) {
    return KillMatching(ByTarget(target), complete);
}
int Tweens::KillAll(bool complete) {
    return KillMatching(Any(), complete);
}

int Tweens::Complete(int id, bool withCallbacks) {
    return CompleteMatching(ById(id), withCallbacks);
}
int Tweens::Complete(std::string_view id, bool withCallbacks) {
    return CompleteMatching(ById(id), withCallbacks);
}
int Tweens::Complete(const Object* target, bool withCallbacks) {
    return CompleteMatching(ByTarget(target), withCallbacks);
}
int Tweens::CompleteAll(bool withCallbacks) {
    return CompleteMatching(Any(), withCallbacks);
}

int Tweens::Pause(int id) {
    return SetPlaying(ById(id), false);
}
int Tweens::Pause(std::string_view id) {
    return SetPlaying(ById(id), false);
}
int Tweens::Pause(const Object* target) {
    return SetPlaying(ByTarget(target), false);
}
int Tweens::PauseAll() {
    return SetPlaying(Any(), false);
}
int Tweens::Play(int id) {
    return SetPlaying(ById(id), true);
}
int Tweens::Play(std::string_view id) {
    return SetPlaying(ById(id), true);
}
int Tweens::Play(const Object* target) {
    return SetPlaying(ByTarget(target), true);
}
int Tweens::PlayAll() {
    return SetPlaying(Any(), true);
}

bool Tweens::IsTweening(int id, bool alsoCheckIfIsPlaying) {
    return AnyMatching(ById(id), alsoCheckIfIsPlaying);
}
bool Tweens::IsTweening(std::string_view id, bool alsoCheckIfIsPlaying) {
    return AnyMatching(ById(id), alsoCheckIfIsPlaying);
}
bool Tweens::IsTweening(const Object* target, bool alsoCheckIfIsPlaying) {
    return AnyMatching(ByTarget(target), alsoCheckIfIsPlaying);
}

int Tweens::TotalPlayingTweens() {
    return TweenManager::Get().ForEachRunning([](TweenCore* t) { return t->playing && !t->complete; });
}

int Tweens::TotalActiveTweens() {
    return TweenManager::Get().ForEachRunning([](TweenCore*) { return true; });
}

// Game-time tweens go first, then real-time ones, the same order as in the frame loop's tween
// phase.
void Tweens::ManualUpdate(float deltaTime, float unscaledDeltaTime) {
    TweenManager& m = TweenManager::Get();
    m.Update(UpdateType::Manual, false, deltaTime);
    m.Update(UpdateType::Manual, true, unscaledDeltaTime);
}

// The values below repeat the initialisers in Tweens.h. A default added there must be reset here
// too, or it would carry over from one world to the next.
void Tweens::Clear() {
    TweenManager::Get().Clear();
    defaultEaseType = Ease::Linear;
    defaultEaseOvershootOrAmplitude = Easing::kDefaultOvershoot;
    defaultEasePeriod = 0;
    defaultAutoKill = true;
    defaultLoopType = LoopType::Restart;
    defaultTimeScaleIndependent = false;
    defaultUpdateType = UpdateType::Normal;
}

void Tweens::Init() {
    TweenManager::Get().InstallHooks();
}

}  // namespace engine
