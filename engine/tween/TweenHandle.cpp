// Handles: settings, control and queries forwarded to a live tween, and sequence building.
#include "engine/tween/TweenHandle.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/detail/TweenCore.h"

namespace engine {

using detail::TweenCore;
using detail::TweenManager;

// Stamps the handle with the generation its tween has now. The core object can be reused for
// another tween after a kill, so the pointer alone can't tell the old tween from the new one; the
// pair can.
template <class Self>
BasicTweenHandle<Self>::BasicTweenHandle(detail::TweenCore* tween)
    : core(tween), generation(tween ? tween->generation : 0) {}

// Every method here reaches the tween through this check. A stale handle still holds a non-null
// pointer, so using core directly could change an unrelated tween that now occupies the same
// object.
template <class Self>
detail::TweenCore* BasicTweenHandle<Self>::Get() const {
    return core && core->active && core->generation == generation ? core : nullptr;
}

// --- Settings ------------------------------------------------------------------------------

template <class Self>
Self BasicTweenHandle<Self>::SetEase(Ease ease) const {
    if (TweenCore* t = Get()) {
        // Unset asks for the library-wide default. That default may itself be Unset, so the next
        // line falls back to Linear and the stored ease is always a concrete one.
        t->ease = ease == Ease::Unset ? Tweens::defaultEaseType : ease;
        if (t->ease == Ease::Unset) t->ease = Ease::Linear;
    }
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetEase(Ease ease, float overshootOrAmplitude) const {
    // The parameter is stored first and the ease goes through the one-argument overload, so Unset
    // is resolved the same way in every variant. The one-argument overload leaves parameters from
    // earlier calls in place.
    if (TweenCore* t = Get()) t->overshootOrAmplitude = overshootOrAmplitude;
    return SetEase(ease);
}

template <class Self>
Self BasicTweenHandle<Self>::SetEase(Ease ease, float amplitude, float period) const {
    if (TweenCore* t = Get()) {
        t->overshootOrAmplitude = amplitude;
        t->period = period;
    }
    return SetEase(ease);
}

template <class Self>
Self BasicTweenHandle<Self>::SetEase(EaseFunction curve) const {
    if (TweenCore* t = Get()) {
        // Test the function before moving from it: a moved-from std::function has an unspecified
        // state, so the reverse order could pick the wrong ease.
        t->ease = curve ? Ease::Custom : Ease::Linear;
        t->customEase = std::move(curve);
    }
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetLoops(int loops, LoopType loopType) const {
    if (TweenCore* t = Get()) {
        // The loop count is fixed once playback has begun or a sequence owns the tween; the call
        // then warns and leaves both the count and the loop type as they were.
        if (t->parent || t->started) {
            Debug::LogWarning("[Tween] SetLoops on a tween that has started or is in a sequence; ignored");
            return Me();
        }
        // Every negative count becomes -1, the single value for endless, and 0 is raised to 1: -5
        // gives -1, 0 gives 1, 3 stays 3.
        t->loops = loops < 0 ? -1 : std::max(1, loops);
        t->loopType = loopType;
    }
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetDelay(float seconds) const {
    // A nested tween keeps its delay, and unlike SetLoops this is ignored without a warning.
    // Negative values, and NaN because the comparison fails, become 0.
    if (TweenCore* t = Get(); t && !t->parent) t->delay = seconds > 0 ? seconds : 0;
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetId(int id) const {
    if (TweenCore* t = Get()) {
        // The kind says which of the two id fields counts. Setting an int id leaves any earlier
        // string in stringId, so read the kind first.
        t->id.kind = detail::TweenIdValue::Kind::Int;
        t->id.intId = id;
    }
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetId(std::string_view id) const {
    if (TweenCore* t = Get()) {
        t->id.kind = detail::TweenIdValue::Kind::String;
        // The characters are copied, so the view need not outlive this call.
        t->id.stringId.assign(id.data(), id.size());
    }
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetTarget(Object* target) const {
    if (TweenCore* t = Get()) {
        // The pointer and its life token change together. Updating one without the other would
        // make the tween watch the lifetime of a different object from the one it names.
        t->target = target;
        if (target)
            t->targetLife = target->Life();
        else
            t->targetLife.reset();
    }
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetUpdate(bool isIndependentUpdate) const {
    if (TweenCore* t = Get()) t->independentUpdate = isIndependentUpdate;
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetUpdate(UpdateType updateType, bool isIndependentUpdate) const {
    // Both values are written, so the default argument matters: SetUpdate(true) followed by
    // SetUpdate(UpdateType::Manual) puts the tween back on game time.
    if (TweenCore* t = Get()) {
        t->updateType = updateType;
        t->independentUpdate = isIndependentUpdate;
    }
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetRelative(bool isRelative) const {
    // Ignored once the tween has started, without a warning.
    if (TweenCore* t = Get(); t && !t->started) t->relative = isRelative;
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetAutoKill(bool autoKill) const {
    if (TweenCore* t = Get()) t->autoKill = autoKill;
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetLookAt(float lookAhead) const {
    if (TweenCore* t = Get()) t->SetLookAhead(lookAhead);
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::SetLookAt(const Vector3& lookAtPosition) const {
    if (TweenCore* t = Get()) t->SetLookAtPoint(lookAtPosition);
    return Me();
}

// --- Callbacks -----------------------------------------------------------------------------

template <class Self>
Self BasicTweenHandle<Self>::OnStart(TweenCallback callback) const {
    // Like the other callback setters, this works on a nested tween too, and passing an empty
    // function removes the callback.
    if (TweenCore* t = Get()) t->onStart = std::move(callback);
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::OnUpdate(TweenCallback callback) const {
    if (TweenCore* t = Get()) t->onUpdate = std::move(callback);
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::OnStepComplete(TweenCallback callback) const {
    if (TweenCore* t = Get()) t->onStepComplete = std::move(callback);
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::OnComplete(TweenCallback callback) const {
    if (TweenCore* t = Get()) t->onComplete = std::move(callback);
    return Me();
}

template <class Self>
Self BasicTweenHandle<Self>::OnKill(TweenCallback callback) const {
    if (TweenCore* t = Get()) t->onKill = std::move(callback);
    return Me();
}

// --- Control -------------------------------------------------------------------------------

namespace {
// A tween that the caller may control directly (not one driven by a sequence).
TweenCore* Controllable(TweenCore* t) {
    // Null passes straight through, so callers handle an empty handle, a stale handle and a nested
    // tween with one test.
    return t && !t->parent ? t : nullptr;
}
}  // namespace

template <class Self>
void BasicTweenHandle<Self>::Play() const {
    // A completed tween is not resumed; it has to be moved off its end first, with Restart, Rewind
    // or Goto.
    if (TweenCore* t = Controllable(Get()); t && !t->complete) t->playing = true;
}

template <class Self>
void BasicTweenHandle<Self>::Pause() const {
    if (TweenCore* t = Controllable(Get())) t->playing = false;
}

template <class Self>
void BasicTweenHandle<Self>::TogglePause() const {
    if (TweenCore* t = Controllable(Get())) {
        if (t->playing)
            t->playing = false;
        else if (!t->complete)
            t->playing = true;
    }
}

template <class Self>
void BasicTweenHandle<Self>::Restart(bool includeDelay) const {
    if (TweenCore* t = Controllable(Get())) {
        t->Rewind();
        // Setting the elapsed delay to the full delay marks the wait as already served. With a
        // delay of 2 s, true gives 0 of 2 and waits again, while false gives 2 of 2 and starts at
        // once.
        t->elapsedDelay = includeDelay ? 0 : t->delay;
        t->playing = true;
    }
}

template <class Self>
void BasicTweenHandle<Self>::Rewind(bool includeDelay) const {
    if (TweenCore* t = Controllable(Get())) {
        t->Rewind();
        t->elapsedDelay = includeDelay ? 0 : t->delay;
        t->playing = false;
    }
}

template <class Self>
void BasicTweenHandle<Self>::Kill(bool complete) const {
    TweenCore* t = Controllable(Get());
    if (!t) return;
    TweenManager& m = TweenManager::Get();
    // Taken before Complete, which can end this tween. Without the comparison below, the Kill
    // could hit a new tween that has taken over the same object.
    const std::uint32_t gen = t->generation;
    if (complete) m.Complete(t, false);
    // Completing may have auto-killed it already (and its object may be reused by now).
    if (t->generation == gen) m.Kill(t);
}

template <class Self>
void BasicTweenHandle<Self>::Complete(bool withCallbacks) const {
    if (TweenCore* t = Controllable(Get())) TweenManager::Get().Complete(t, withCallbacks);
}

template <class Self>
void BasicTweenHandle<Self>::Goto(float to, bool andPlay) const {
    TweenCore* t = Controllable(Get());
    // Seeking writes values to the target, so a tween whose target is gone is left alone.
    if (!t || t->TargetDead()) return;
    // Seeking counts the delay as served; otherwise playing on from the new position would first
    // wait.
    t->elapsedDelay = t->delay;
    const std::uint32_t gen = t->generation;
    t->GotoTime(to, detail::GotoMode::Silent);
    // The generation is checked again in case the seek ended the tween. A seek that lands on the
    // end stays paused even with andPlay, since there is nothing left to play.
    if (t->generation == gen) t->playing = andPlay && !t->complete;
}

// --- Queries -------------------------------------------------------------------------------

template <class Self>
bool BasicTweenHandle<Self>::IsActive() const {
    return Get() != nullptr;
}

template <class Self>
bool BasicTweenHandle<Self>::IsPlaying() const {
    const TweenCore* t = Get();
    if (!t) return false;
    // A nested tween plays when its outermost sequence does.
    const TweenCore* top = t;
    while (top->parent) top = top->parent;
    // The nested tween's own playing flag is not consulted: only the outermost one's is, together
    // with completion at both levels.
    return top->playing && !top->complete && !t->complete;
}

// Needs a live tween: one that auto-killed itself on completing reports false here, so use
// SetAutoKill(false) to poll for completion.
template <class Self>
bool BasicTweenHandle<Self>::IsComplete() const {
    const TweenCore* t = Get();
    return t && t->complete;
}

template <class Self>
float BasicTweenHandle<Self>::Elapsed(bool includeLoops) const {
    const TweenCore* t = Get();
    if (!t) return 0;
    if (includeLoops) return t->FullPosition();
    return t->position;
}

template <class Self>
float BasicTweenHandle<Self>::Duration(bool includeLoops) const {
    const TweenCore* t = Get();
    if (!t) return 0;
    return includeLoops ? t->FullDuration() : t->duration;
}

template <class Self>
float BasicTweenHandle<Self>::ElapsedPercentage(bool includeLoops) const {
    const TweenCore* t = Get();
    if (!t) return 0;
    // Avoids dividing by zero: a tween with no length is either not done (0) or done (1).
    if (t->duration <= 0) return t->complete ? 1.0f : 0.0f;
    // Endless tweens skip this branch, as dividing by their infinite duration would always give 0.
    // With 2 s loops, 4 loops and 3 s played, this returns 3 / 8 = 0.375, while the per-loop
    // branch returns 1 / 2 = 0.5.
    if (includeLoops && t->loops >= 0) return std::clamp(t->FullPosition() / t->FullDuration(), 0.0f, 1.0f);
    return std::clamp(t->position / t->duration, 0.0f, 1.0f);
}

template <class Self>
int BasicTweenHandle<Self>::CompletedLoops() const {
    const TweenCore* t = Get();
    return t ? t->completedLoops : 0;
}

template <class Self>
int BasicTweenHandle<Self>::Loops() const {
    const TweenCore* t = Get();
    return t ? t->loops : 0;
}

template <class Self>
float BasicTweenHandle<Self>::Delay() const {
    const TweenCore* t = Get();
    return t ? t->delay : 0;
}

// The member templates are defined in this source file, so other files can link only against the
// instantiations listed here. A further handle type needs its own line.
template class BasicTweenHandle<TweenHandle>;
template class BasicTweenHandle<SequenceHandle>;

// --- Sequences -----------------------------------------------------------------------------

namespace {
// The flag is what makes the static_cast valid, so it must be set only on real SequenceCore
// objects. Null and plain tweens give null, which turns the builder calls below into no-ops.
detail::SequenceCore* AsSequence(TweenCore* t) {
    return t && t->isSequence ? static_cast<detail::SequenceCore*>(t) : nullptr;
}
}  // namespace

SequenceHandle SequenceHandle::Append(const TweenHandle& tween) const {
    // The current duration is the insertion time, so the tween starts where the sequence ends now.
    // After a 2 s and a 1 s tween, the next one goes in at 3 s.
    if (auto* s = AsSequence(Get())) s->Add(s->duration, tween.Get(), false);
    return *this;
}

SequenceHandle SequenceHandle::Prepend(const TweenHandle& tween) const {
    // The final true is what separates this from Insert at 0, which passes the same time with
    // false.
    if (auto* s = AsSequence(Get())) s->Add(0, tween.Get(), true);
    return *this;
}

SequenceHandle SequenceHandle::Join(const TweenHandle& tween) const {
    // Reuses the start time of the last tween added instead of the end: append A (2 s), then B,
    // which goes in at 2 s, and a joined C also starts at 2 s.
    if (auto* s = AsSequence(Get())) s->Add(s->lastTweenInsertTime, tween.Get(), false);
    return *this;
}

SequenceHandle SequenceHandle::Insert(float atPosition, const TweenHandle& tween) const {
    if (auto* s = AsSequence(Get())) s->Add(atPosition, tween.Get(), false);
    return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float interval) const {
    if (auto* s = AsSequence(Get())) s->AddInterval(interval, false);
    return *this;
}

SequenceHandle SequenceHandle::PrependInterval(float interval) const {
    if (auto* s = AsSequence(Get())) s->AddInterval(interval, true);
    return *this;
}

SequenceHandle SequenceHandle::AppendCallback(TweenCallback callback) const {
    // Placed at the end as it stands now; tweens appended later do not move the callback along
    // with the end.
    if (auto* s = AsSequence(Get())) s->AddCallback(s->duration, std::move(callback), false);
    return *this;
}

SequenceHandle SequenceHandle::PrependCallback(TweenCallback callback) const {
    if (auto* s = AsSequence(Get())) s->AddCallback(0, std::move(callback), true);
    return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float atPosition, TweenCallback callback) const {
    if (auto* s = AsSequence(Get())) s->AddCallback(atPosition, std::move(callback), false);
    return *this;
}

}  // namespace engine
