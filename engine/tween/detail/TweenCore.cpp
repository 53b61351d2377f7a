// The timeline of tweens and sequences: delay, loops, yoyo, callbacks and nested tweens.
#include "engine/tween/detail/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace engine::detail {

namespace {

// (loop, position) for `to` seconds of a timeline whose loops last `duration`.
void SplitTime(const TweenCore& t, float to, int& loop, float& pos) {
    // Written as !(to > 0) so that NaN is caught along with zero and negative times. A zero
    // duration cannot be divided into loops; both Goto methods treat it as the end by themselves.
    if (!(to > 0) || t.duration <= 0) {
        loop = 0;
        pos = 0;
        return;
    }
    // With duration 2 and 3 loops, 5 seconds gives loop 2 at position 1. At 6 seconds k is 3,
    // which yields (3, 0), and Goto reads a loop equal to `loops` as the end.
    const double k = std::floor(static_cast<double>(to) / t.duration);
    if (t.loops >= 0 && k >= t.loops) {
        loop = t.loops;
        pos = 0;
        return;
    }
    // The cap keeps the cast within int range for endless tweens. The clamp below removes any
    // rounding error that would put the position just outside the loop.
    loop = static_cast<int>(std::min(k, 1.0e9));
    pos = static_cast<float>(static_cast<double>(to) - k * t.duration);
    pos = std::clamp(pos, 0.0f, t.duration);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TweenCore

float TweenCore::FullDuration() const {
    // The delay is not included. An endless timeline of zero length counts as 0, not infinity.
    if (loops < 0) return duration > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return duration * static_cast<float>(loops);
}

// On completion position is left at duration while completedLoops already includes the last loop,
// so adding both would count that loop twice. With duration 2 and 3 loops the result is 6, not 8.
float TweenCore::FullPosition() const {
    return static_cast<float>(static_cast<double>(completedLoops) * duration +
                              (complete ? 0.0 : static_cast<double>(position)));
}

// A custom function only sees input within 0..1. Ease::Custom with no function set falls through
// to Easing::Evaluate.
float TweenCore::EaseAt(float t01) const {
    if (ease == Ease::Custom && customEase) return customEase(std::clamp(t01, 0.0f, 1.0f));
    return Easing::Evaluate(ease, t01, overshootOrAmplitude, period);
}

bool TweenCore::GotoTime(float to, GotoMode mode) {
    int loop;
    float pos;
    SplitTime(*this, to, loop, pos);
    return Goto(loop, pos, mode);
}

// Emptying the callbacks frees whatever they captured, which would otherwise stay alive as long as
// the pooled object. With id and target cleared, old values cannot match in later operations.
void TweenCore::ReleaseResources() {
    customEase = nullptr;
    id.kind = TweenIdValue::Kind::None;
    id.stringId.clear();
    target = nullptr;
    targetLife.reset();
    onStart = nullptr;
    onUpdate = nullptr;
    onStepComplete = nullptr;
    onComplete = nullptr;
    onKill = nullptr;
    onFinish = nullptr;
    parent = nullptr;
}

// Pooled objects come back with their old state, so a new per-run field must be reset here or in
// ReleaseResources. gotoSerial is left alone and simply keeps counting.
void TweenCore::InitFromDefaults() {
    ease = Tweens::defaultEaseType == Ease::Unset ? Ease::Linear : Tweens::defaultEaseType;
    overshootOrAmplitude = Tweens::defaultEaseOvershootOrAmplitude;
    period = Tweens::defaultEasePeriod;
    loops = 1;
    loopType = Tweens::defaultLoopType;
    delay = 0;
    duration = 0;
    independentUpdate = Tweens::defaultTimeScaleIndependent;
    updateType = Tweens::defaultUpdateType;
    relative = false;
    autoKill = Tweens::defaultAutoKill;
    playing = true;
    started = false;
    startFired = false;
    complete = false;
    elapsedDelay = 0;
    completedLoops = 0;
    position = 0;
    parent = nullptr;
    inRunningList = false;
    const Loop* loop = Loop::Current();
    // -1 marks a tween made between frames, which the next frame may advance; a real frame number
    // lets one made during a frame wait for the following one.
    createdFrame = loop && loop->inFrame() ? Time::frameCount() : -1;
}

// ---------------------------------------------------------------------------------------------
// TweenerCore

bool TweenerCore::Goto(int toLoop, float toPos, GotoMode mode) {
    TweenManager& m = TweenManager::Get();
    // Nothing may be written to a dead target; the manager kills top-level tweens for it.
    if (TargetDead()) return active;
    // Every Goto and Rewind takes a new serial. If a callback moves this same tween, the serial no
    // longer matches, fire returns false and this outer call stops before it overwrites the newer
    // state.
    const std::uint32_t serial = ++gotoSerial;
    auto fire = [&](TweenCallback TweenCore::*slot) { return m.Fire(this, slot) && gotoSerial == serial; };
    if (!started) {
        started = true;
        Startup();
    }
    // Kept apart from started: a silent first move runs Startup but leaves onStart to fire on a
    // later move whose mode allows it.
    if (!startFired && FiresStartAndComplete(mode)) {
        startFired = true;
        if (!fire(&TweenCore::onStart)) return false;
    }

    const int prevLoops = completedLoops;
    const bool wasComplete = complete;
    // A zero duration completes at once, even when loops are endless; that case is recorded as one
    // finished loop.
    if (duration <= 0 || (loops >= 0 && toLoop >= loops)) {
        completedLoops = loops < 0 ? 1 : loops;
        position = duration;
        complete = true;
    } else {
        completedLoops = std::max(0, toLoop);
        position = std::clamp(toPos, 0.0f, duration);
        complete = false;
    }

    // Using 1 for a zero duration avoids dividing by zero and shows the end value. The backwards
    // flip comes before easing, so a returning yoyo retraces the same curve.
    float t01 = duration > 0 ? position / duration : 1.0f;
    if (ShownLoopBackwards()) t01 = 1.0f - t01;
    Apply(EaseAt(t01), loopType == LoopType::Incremental ? ShownLoop() : 0);

    if (FiresProgress(mode)) {
        if (!fire(&TweenCore::onUpdate)) return false;
        // Negative after a move back, so no step callbacks fire then. Going from 1 to 4 completed
        // loops fires three, subject to the cap.
        const int ended = std::min(completedLoops - prevLoops, kMaxLoopsPerUpdate);
        for (int i = 0; i < ended; ++i)
            if (!fire(&TweenCore::onStepComplete)) return false;
    }
    if (complete && !wasComplete && FiresStartAndComplete(mode)) {
        if (!fire(&TweenCore::onFinish)) return false;
        if (!fire(&TweenCore::onComplete)) return false;
    }
    return active;
}

// The new serial makes a Goto still in progress give up at its next callback. started stays set,
// so Startup does not run again.
void TweenerCore::Rewind() {
    ++gotoSerial;
    completedLoops = 0;
    position = 0;
    complete = false;
    if (started && !TargetDead()) Apply(EaseAt(0), 0);
}

// ---------------------------------------------------------------------------------------------
// SequenceCore

float SequenceCore::TimelineTime(int loop, float pos) const {
    // Turns a position in a loop into seconds on the item timeline. Odd yoyo loops are mirrored:
    // with duration 4 and a linear ease, position 1 of loop 1 maps to 3.
    if (duration <= 0) return 0;
    float t01 = pos / duration;
    if (loopType == LoopType::Yoyo && (loop & 1)) t01 = 1.0f - t01;
    return EaseAt(t01) * duration;
}

bool SequenceCore::MoveWithin(int loop, float from, float to, bool fresh, GotoMode mode,
                              std::uint32_t serial) {
    // Before the very start, so that items at time 0 are reached.
    const float sFrom = fresh ? -1.0f : TimelineTime(loop, from);
    const float sTo = TimelineTime(loop, to);
    const bool forward = sTo >= sFrom;
    const GotoMode nested = NestedMode(mode);
    const std::size_t n = items.size();
    for (std::size_t k = 0; k < n; ++k) {
        SequenceItem& item = items[forward ? k : n - 1 - k];
        if (TweenCore* child = item.tween) {
            const float local = sTo - item.start;
            // Starting a child early would run its Startup before earlier items have done their
            // part. A child that has started is still moved when local is negative, which clamps
            // to its beginning.
            if (!child->started && local < 0) continue;  // not reached yet
            const float full = child->FullDuration();
            const float target = std::clamp(local, 0.0f, full);
            // At the far end the position alone is not enough: a child can sit there without being
            // marked complete, and still needs the Goto that finishes it.
            const bool atTarget =
                child->started && child->FullPosition() == target && (target < full || child->complete);
            if (atTarget) continue;
            child->GotoTime(target, nested);
        } else if (FiresProgress(mode)) {
            // The end of the move is included and its start is not, so a callback on a boundary
            // fires once. One at time 1 fires on the move from 0 to 1, not on the next from 1 to
            // 2.
            const bool crossed = forward ? (sFrom < item.start && item.start <= sTo)
                                         : (sTo <= item.start && item.start < sFrom);
            if (crossed) TweenManager::Get().FireItem(this, item.callback);
        }
        // A child or callback may have killed or moved this sequence, in which case the caller
        // must stop too.
        if (!active || gotoSerial != serial) return false;
    }
    return true;
}

// Goes from last to first so that when several children write the same property, the earliest
// one's start value is written last and stays.
void SequenceCore::RewindChildren() {
    for (std::size_t k = items.size(); k-- > 0;)
        if (TweenCore* child = items[k].tween; child && child->started) child->Rewind();
}

// loopFresh makes the next move begin before time 0, so items placed at 0 are reached again.
void SequenceCore::Rewind() {
    ++gotoSerial;
    RewindChildren();
    completedLoops = 0;
    position = 0;
    complete = false;
    loopFresh = true;
}

bool SequenceCore::Goto(int toLoop, float toPos, GotoMode mode) {
    TweenManager& m = TweenManager::Get();
    std::uint32_t serial = ++gotoSerial;
    auto fire = [&](TweenCallback TweenCore::*slot) { return m.Fire(this, slot) && gotoSerial == serial; };
    started = true;
    if (!startFired && FiresStartAndComplete(mode)) {
        startFired = true;
        if (!fire(&TweenCore::onStart)) return false;
    }

    const bool toEnd = duration <= 0 || (loops >= 0 && toLoop >= loops);
    // The end is expressed as the full length of the last loop, so that the loop below still plays
    // it. With 3 loops this is loop 2 at position duration.
    if (toEnd) {
        toLoop = duration <= 0 ? 0 : loops - 1;
        toPos = duration;
    } else {
        toLoop = std::max(0, toLoop);
        toPos = std::clamp(toPos, 0.0f, duration);
    }
    const bool wasComplete = complete;
    if (wasComplete && toEnd) return active;

    // Going back: rewind everything, then replay silently up to the target.
    const bool backwards =
        wasComplete || toLoop < completedLoops || (toLoop == completedLoops && toPos < position);
    if (backwards) {
        Rewind();
        // Rewind took a new serial of its own; without reading it again, this call would think it
        // had been overtaken.
        serial = gotoSerial;
        mode = GotoMode::Silent;
    }

    const bool progress = FiresProgress(mode);
    // Each pass plays one loop to its end until the target loop is reached, then a part of that
    // one. With duration 2, going from loop 0 at 1.5 to loop 2 at 0.5 plays 1.5 to 2, 0 to 2, then
    // 0 to 0.5.
    for (;;) {
        if (completedLoops < toLoop) {
            if (!MoveWithin(completedLoops, position, duration, loopFresh, mode, serial)) return false;
            ++completedLoops;
            position = 0;
            if (progress && !fire(&TweenCore::onStepComplete)) return false;
            // Restart and Incremental loops replay from the start; a yoyo turns round where it is.
            loopFresh = loopType != LoopType::Yoyo;
            if (loopFresh) RewindChildren();
            // Bounds the work of a huge jump by dropping whole loops. For a yoyo the number
            // dropped is made even (7 becomes 6), or the remaining loops would run in the wrong
            // direction.
            if (toLoop - completedLoops > kMaxLoopsPerUpdate) {
                int skip = toLoop - completedLoops - kMaxLoopsPerUpdate;
                if (loopType == LoopType::Yoyo) skip &= ~1;
                completedLoops += skip;
            }
            continue;
        }
        if (!MoveWithin(completedLoops, position, toPos, loopFresh, mode, serial)) return false;
        loopFresh = false;
        position = toPos;
        if (toEnd) {
            completedLoops = loops < 0 ? 1 : std::max(1, loops);
            position = duration;
            complete = true;
            if (progress && !fire(&TweenCore::onStepComplete)) return false;
        }
        break;
    }

    // Here onStepComplete comes before onUpdate; a single tweener fires them the other way round.
    if (progress && !fire(&TweenCore::onUpdate)) return false;
    if (complete && !wasComplete && FiresStartAndComplete(mode)) {
        if (!fire(&TweenCore::onFinish)) return false;
        if (!fire(&TweenCore::onComplete)) return false;
    }
    return active;
}

bool SequenceCore::CheckEditable(const char* what) const {
    if (!active) return false;
    if (started) {
        Debug::LogError(std::string("[Tween] A sequence cannot change once it has started; ") + what +
                        " ignored");
        return false;
    }
    return true;
}

// Items, length and insert time move together, so everything keeps its place relative to the rest.
void SequenceCore::ShiftAll(float by) {
    for (SequenceItem& item : items) item.start += by;
    duration += by;
    lastTweenInsertTime += by;
}

bool SequenceCore::Contains(const TweenCore* tween) const {
    for (const SequenceItem& item : items) {
        if (item.tween == tween) return true;
        if (item.tween && item.tween->isSequence &&
            static_cast<const SequenceCore*>(item.tween)->Contains(tween))
            return true;
    }
    return false;
}

bool SequenceCore::Add(float atPosition, TweenCore* tween, bool prepend) {
    if (!CheckEditable("adding a tween")) return false;
    if (!tween || !tween->active) {
        Debug::LogWarning("[Tween] A sequence was given a tween that is no longer alive; ignored");
        return false;
    }
    // Also refuses any sequence that contains this one, since such a cycle would make the
    // recursive walks endless.
    for (const TweenCore* p = this; p; p = p->parent) {
        if (p == tween) {
            Debug::LogError("[Tween] A sequence cannot contain itself; ignored");
            return false;
        }
    }
    if (tween->parent) {
        Debug::LogError("[Tween] A tween can be in one sequence only; ignored");
        return false;
    }
    if (tween->loops < 0) {
        Debug::LogWarning("[Tween] A tween inside a sequence cannot loop for ever; it plays once");
        tween->loops = 1;
    }
    tween->parent = this;
    tween->playing = true;
    // Its delay becomes its place on the timeline.
    const float lead = tween->delay;
    // Marks the delay as already spent, as it is now part of the item's start time.
    tween->elapsedDelay = lead;
    const float length = lead + tween->FullDuration();
    TweenManager::Get().Adopted(tween);
    if (prepend) {
        // A tween with delay 1 and duration 2, put before a 4 second sequence, moves the others by
        // 3, starts at 1 and makes the total 7.
        ShiftAll(length);
        items.insert(items.begin(), SequenceItem{lead, tween, {}});
        lastTweenInsertTime = 0;
        return true;
    }
    atPosition = std::max(0.0f, atPosition);
    items.push_back(SequenceItem{atPosition + lead, tween, {}});
    // Holds the position without the tween's own delay. Added at 4 with delay 1 and duration 2,
    // the item starts at 5 and the sequence lasts until 7, but this stays 4.
    lastTweenInsertTime = atPosition;
    duration = std::max(duration, atPosition + length);
    return true;
}

bool SequenceCore::AddCallback(float atPosition, TweenCallback callback, bool prepend) {
    if (!CheckEditable("adding a callback")) return false;
    if (!callback) return false;
    // A callback takes no time, so prepending one shifts nothing, and neither branch touches
    // lastTweenInsertTime.
    if (prepend) {
        items.insert(items.begin(), SequenceItem{0, nullptr, std::move(callback)});
        return true;
    }
    atPosition = std::max(0.0f, atPosition);
    items.push_back(SequenceItem{atPosition, nullptr, std::move(callback)});
    duration = std::max(duration, atPosition);
    return true;
}

bool SequenceCore::AddInterval(float interval, bool prepend) {
    if (!CheckEditable("adding an interval")) return false;
    // Rejects NaN as well as zero and negative intervals. An interval adds no item; it only moves
    // or lengthens the timeline.
    if (!(interval > 0)) return false;
    if (prepend)
        ShiftAll(interval);
    else
        duration += interval;
    return true;
}

void SequenceCore::ReleaseResources() {
    TweenCore::ReleaseResources();
    items.clear();
    // InitFromDefaults knows nothing of these two fields, so they are reset here before the
    // sequence is reused.
    lastTweenInsertTime = 0;
    loopFresh = true;
}

void SequenceCore::ReturnToPool() {
    TweenManager::Get().Recycle(this);
}

}  // namespace engine::detail
