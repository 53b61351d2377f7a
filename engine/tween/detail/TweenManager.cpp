// The running list, the per-frame passes, kills and the pools' safe points.
#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/core/detail/Guard.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/detail/TweenCore.h"

namespace engine::detail {

namespace {

// Drives tweens from the frame loop: each pass walks the running list, uses up a tween's delay,
// turns the remaining time into a loop and position, and hands those to Goto. A kill marks the
// tween, bumps its generation and queues it. The list shrinks and objects return to their pools
// only at a safe point, when no pass, iteration or callback is under way. There Compact must run
// before ReleaseDead, or a pooled object could be reused while its old entry is still listed.
void LogCallbackFailure(const char* what) {
    Debug::LogError(std::string("[Tween] A tween callback failed: ") + what);
}

template <class F>
void Guarded(F&& f) {
    // A null message is replaced first, since appending a null pointer to a std::string is
    // undefined.
    Guard(std::forward<F>(f),
          [](const char* what) { LogCallbackFailure(what ? what : "unknown exception"); });
}

void Release(TweenCore* t) {
    if (t->isSequence) {
        // Nested tweens are reached only through the items, so they are released before the
        // sequence clears what it holds.
        for (SequenceItem& item : static_cast<SequenceCore*>(t)->items)
            if (item.tween) Release(item.tween);
    }
    t->ReleaseResources();
    t->ReturnToPool();
}

}  // namespace

TweenManager& TweenManager::Get() {
    // Never destroyed: handles and loop hooks may outlive any static destruction order.
    static auto* manager = new TweenManager();
    return *manager;
}

void TweenManager::InstallHooks() {
    // Every Acquire comes through here, so the flag keeps the hooks from being added twice.
    if (hooksInstalled) return;
    hooksInstalled = true;
    Loop::AddHook(FrameOrder::GameTweens, [] { Get().Update(UpdateType::Normal, false, Time::deltaTime()); });
    Loop::AddHook(FrameOrder::RealtimeTweens,
                  [] { Get().Update(UpdateType::Normal, true, Time::unscaledDeltaTime()); });
    Loop::AddHook(FrameOrder::ResetTweens, [] { Tweens::Clear(); });
}

void TweenManager::Add(TweenCore* tween) {
    tween->inRunningList = true;
    running.push_back(tween);
}

void TweenManager::Adopted(TweenCore* tween) {
    // The entry stays listed for now. Passes skip tweens with a parent, and the next Compact drops
    // it.
    if (tween->inRunningList) needsCompact = true;
}

bool TweenManager::Fire(TweenCore* tween, TweenCallback TweenCore::*slot) {
    if (!(tween->*slot)) return tween->active;
    // Moved out while it runs, so the callback may replace itself (or its tween may be killed)
    // without destroying the function being executed.
    TweenCallback running = std::move(tween->*slot);
    // A moved-from callback need not be empty, and the test after the call takes empty to mean
    // that no replacement was set.
    tween->*slot = nullptr;
    const std::uint32_t generation = tween->generation;
    // While the depth is above zero a kill can only queue, so the tween is not recycled and its
    // generation can still be compared afterwards.
    ++callbackDepth;
    Guarded(running);
    --callbackDepth;
    if (tween->generation == generation && !(tween->*slot)) tween->*slot = std::move(running);
    return tween->active;
}

bool TweenManager::FireItem(TweenCore* sequence, const TweenCallback& callback) {
    // The function runs in place here, so the raised depth also stops a kill inside it from
    // releasing the sequence's items during the call.
    ++callbackDepth;
    Guarded(callback);
    --callbackDepth;
    return sequence->active;
}

void TweenManager::Kill(TweenCore* tween, bool fireOnKill) {
    if (!tween->active) return;
    // Marked dead before onKill runs, so a Kill from inside that callback returns at once.
    tween->active = false;
    tween->playing = false;
    ++tween->generation;
    if (fireOnKill) Fire(tween, &TweenCore::onKill);
    if (tween->isSequence) {
        for (SequenceItem& item : static_cast<SequenceCore*>(tween)->items)
            if (item.tween) Kill(item.tween, fireOnKill);
    }
    // Nested tweens go back to their pools with their sequence.
    if (!tween->parent) {
        needsCompact = true;
        // Queued only after the children: a child's Kill can itself reach a safe point and release
        // the dead list, which must not yet hold the sequence whose items are being walked.
        dead.push_back(tween);
    }
    if (AtSafePoint()) {
        Compact();
        ReleaseDead();
    }
}

void TweenManager::Complete(TweenCore* tween, bool withCallbacks) {
    // Endless tweens have no end to move to, and nested ones are left to their sequence.
    if (!tween->active || tween->parent || tween->complete || tween->loops < 0) return;
    if (tween->TargetDead()) {
        Kill(tween);
        return;
    }
    tween->elapsedDelay = tween->delay;
    const GotoMode mode = withCallbacks ? GotoMode::CompleteWithCallbacks : GotoMode::Complete;
    // False means a callback killed or moved the tween, so its state is no longer this call's to
    // finish.
    if (!tween->GotoTime(tween->FullDuration(), mode)) return;
    if (tween->complete && tween->autoKill) Kill(tween);
}

void TweenManager::Advance(TweenCore* t, float dt) {
    if (!t->playing || t->complete) return;
    if (!t->DelayDone()) {
        t->elapsedDelay += dt;
        if (t->elapsedDelay < t->delay) return;
        // Only the time beyond the delay moves the tween: delay 0.5, waited 0.4, dt 0.25 leaves
        // 0.15.
        dt = t->elapsedDelay - t->delay;
        t->elapsedDelay = t->delay;
    }
    int loop = t->completedLoops;
    float pos = t->position + dt;
    if (t->duration > 0 && pos >= t->duration) {
        // With duration 2, loop 1 and pos 4.5, n is 2. Three loops in total means the end; an
        // endless tween lands in loop 3 at 0.5.
        const double n = std::floor(static_cast<double>(pos) / t->duration);
        if (t->loops >= 0 && loop + n >= t->loops) {
            loop = t->loops;
            pos = 0;
        } else {
            // The cap keeps the cast within int range, and the clamp absorbs float rounding at the
            // loop's edges.
            loop = static_cast<int>(std::min(loop + n, 1.0e9));
            pos = std::clamp(static_cast<float>(pos - n * t->duration), 0.0f, t->duration);
        }
    }
    if (!t->Goto(loop, pos, GotoMode::Update)) return;
    if (t->complete && t->autoKill) Kill(t);
}

void TweenManager::Update(UpdateType type, bool independent, float deltaTime) {
    if (updating) {
        Debug::LogError("[Tween] Tweens were advanced from inside a tween update; ignored");
        return;
    }
    // Game time standing still (time scale 0) moves nothing, not even tweens due to start.
    if (!(deltaTime > 0) || running.empty()) return;
    if (AtSafePoint()) {
        Compact();
        ReleaseDead();
    }
    updating = true;
    // A tween made during this frame did not exist for the time the frame stands for: it first
    // moves in the next one. (Tweens made by callbacks during this pass are appended after
    // `count` anyway.)
    const std::int64_t frame = Time::frameCount();
    const std::size_t count = running.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Indexed, because callbacks may append and reallocate the list. It cannot shrink while
        // `updating` is set.
        TweenCore* t = running[i];
        if (!t->active || t->parent || t->updateType != type || t->independentUpdate != independent) continue;
        if (t->createdFrame == frame && type == UpdateType::Normal) continue;
        if (t->TargetDead()) {
            Kill(t);
            continue;
        }
        Advance(t, deltaTime);
    }
    updating = false;
    if (AtSafePoint()) {
        Compact();
        ReleaseDead();
    }
}

void TweenManager::Compact() {
    if (!needsCompact) return;
    needsCompact = false;
    std::erase_if(running, [](TweenCore* t) {
        if (t->active && !t->parent) return false;
        t->inRunningList = false;
        return true;
    });
}

void TweenManager::ReleaseDead() {
    // With a compaction pending, a dead tween may still be listed as running.
    if (dead.empty() || needsCompact) return;
    for (TweenCore* t : dead) Release(t);
    dead.clear();
}

void TweenManager::Clear() {
    // Kills without onKill. The walk counts as an iteration, so entries stay put until it ends.
    ForEachRunning([this](TweenCore* t) {
        Kill(t, false);
        return true;
    });
}

}  // namespace engine::detail
