// Internal to engine/tween: the tween objects behind the handles, their timeline (delay, loops,
// callbacks) and the manager that pools and advances them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Easing.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenEnums.h"
#include "engine/tween/TweenHandle.h"

namespace engine::detail {

class SequenceCore;

// How a move along the timeline treats callbacks.
enum class GotoMode {
    Update,                 // a normal advance: every callback, nested ones too
    Complete,               // Complete(): OnStart if due and OnComplete; nested ones silent
    CompleteWithCallbacks,  // Complete(true): as Update
    Silent,                 // Goto, Rewind, Restart: no callbacks at all
};

inline bool FiresProgress(GotoMode m) {
    return m == GotoMode::Update || m == GotoMode::CompleteWithCallbacks;
}
inline bool FiresStartAndComplete(GotoMode m) {
    return m != GotoMode::Silent;
}
inline GotoMode NestedMode(GotoMode m) {
    return FiresProgress(m) ? GotoMode::Update : GotoMode::Silent;
}

struct TweenIdValue {
    enum class Kind : std::uint8_t { None, Int, String };
    Kind kind = Kind::None;
    int intId = 0;
    std::string stringId;  // keeps its capacity while pooled

    bool Is(int id) const { return kind == Kind::Int && intId == id; }
    bool Is(std::string_view id) const { return kind == Kind::String && stringId == id; }
};

class TweenCore {
public:
    // At most this many loops are walked (and OnStepComplete calls made) in one update; a very
    // short endless loop with a long frame skips the surplus instead of stalling the frame.
    static constexpr int kMaxLoopsPerUpdate = 100;

    virtual ~TweenCore() = default;

    // --- Identity and ownership
    std::uint32_t generation = 1;  // bumped at every kill, so old handles go stale
    bool active = false;
    bool isSequence = false;
    bool inRunningList = false;
    SequenceCore* parent = nullptr;  // set while nested in a sequence
    std::int64_t createdFrame = -1;  // the frame it was made in, when made inside one
    std::uint32_t gotoSerial = 0;    // bumped by every move, so a move can tell a callback moved it

    // --- Settings
    Ease ease = Ease::Linear;
    float overshootOrAmplitude = Easing::kDefaultOvershoot;
    float period = 0;
    EaseFunction customEase;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    float duration = 0;  // one loop [s]
    bool independentUpdate = false;
    UpdateType updateType = UpdateType::Normal;
    bool relative = false;
    bool autoKill = true;
    TweenIdValue id;
    const Object* target = nullptr;
    std::shared_ptr<ObjectLife> targetLife;

    TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;
    TweenCallback onFinish;  // internal action run just before OnComplete (delayed calls)

    // --- State
    bool playing = true;
    bool started = false;     // start values captured
    bool startFired = false;  // OnStart has run
    bool complete = false;
    float elapsedDelay = 0;
    int completedLoops = 0;
    float position = 0;  // [s] within the current loop; == duration once complete

    bool TargetDead() const { return targetLife && !targetLife->alive; }
    bool DelayDone() const { return elapsedDelay >= delay; }
    float FullDuration() const;  // all loops; infinity for endless tweens
    float FullPosition() const;  // completed loops plus position
    // The loop whose values are showing (the last one once complete).
    int ShownLoop() const { return complete && completedLoops > 0 ? completedLoops - 1 : completedLoops; }
    bool ShownLoopBackwards() const { return loopType == LoopType::Yoyo && (ShownLoop() & 1); }
    float EaseAt(float t01) const;

    // Moves to `toPos` seconds into loop `toLoop` (a loop at or past the last one means the
    // end), applying values and running the callbacks `mode` allows. Returns false when a
    // callback killed the tween or moved it itself (Complete, Restart, Goto...): this move is
    // then over.
    virtual bool Goto(int toLoop, float toPos, GotoMode mode) = 0;
    // The same for `to` seconds of the whole timeline (delay excluded).
    bool GotoTime(float to, GotoMode mode);
    // Back to the start of the first loop, writing the start values if it has started; silent.
    // Ends any move under way.
    virtual void Rewind() = 0;
    // Path tweens orient their target; others ignore these.
    virtual void SetLookAhead(float lookAhead) {}
    virtual void SetLookAtPoint(const Vector3& point) {}
    // Clears what the tween holds (functions, target, waypoints) before it goes back to the pool.
    virtual void ReleaseResources();
    virtual void ReturnToPool() = 0;

    // Fresh settings from the global defaults; called when taken from the pool.
    void InitFromDefaults();
};

// A single value (or pose) moving from a start to an end: the shared timeline of every tweener.
class TweenerCore : public TweenCore {
public:
    bool Goto(int toLoop, float toPos, GotoMode mode) override;
    void Rewind() override;

protected:
    // Reads start values (and turns relative end values absolute); called once, when the tween
    // first starts.
    virtual void Startup() = 0;
    // Writes the value at eased progress `eased` of loop `loopIndex` (counts for Incremental).
    virtual void Apply(float eased, int loopIndex) = 0;

    friend class SequenceCore;
};

// An item on a sequence's timeline: a nested tween or a callback.
struct SequenceItem {
    float start = 0;  // [s] on the sequence's timeline
    TweenCore* tween = nullptr;
    TweenCallback callback;
};

class SequenceCore final : public TweenCore {
public:
    SequenceCore() { isSequence = true; }

    std::vector<SequenceItem> items;  // in insertion order
    float lastTweenInsertTime = 0;
    bool loopFresh = true;  // the current loop has not been entered yet

    bool Goto(int toLoop, float toPos, GotoMode mode) override;
    void Rewind() override;
    void ReleaseResources() override;
    void ReturnToPool() override;

    // Building (refused once the sequence has started).
    bool Add(float atPosition, TweenCore* tween, bool prepend);
    bool AddCallback(float atPosition, TweenCallback callback, bool prepend);
    bool AddInterval(float interval, bool prepend);
    bool Contains(const TweenCore* tween) const;

private:
    bool CheckEditable(const char* what) const;
    void ShiftAll(float by);
    // Moves the timeline within loop `loop` from position `from` to `to` [s]; fresh: the loop
    // has just begun, so callbacks at its very start still run. False when the move `serial`
    // was cut short by a callback.
    bool MoveWithin(int loop, float from, float to, bool fresh, GotoMode mode, std::uint32_t serial);
    void RewindChildren();
    float TimelineTime(int loop, float pos) const;
};

// Pools, the running list and the per-frame passes.
class TweenManager {
public:
    static TweenManager& Get();
    // Tweens ever created, of every kind: it grows only when more run at once than ever before.
    std::size_t Made() const { return made; }
    static constexpr std::size_t kBatch = 8;  // tweens of a kind made at once when its pool is empty

    // A fresh object of type T from its pool, with the defaults applied and made active.
    template <class T>
    T* Acquire();
    template <class T>
    void Recycle(T* tween);

    // Registers a new top-level tween in the running list.
    void Add(TweenCore* tween);
    // Kills the tween (and what it holds); onKill runs when fireOnKill.
    void Kill(TweenCore* tween, bool fireOnKill = true);
    void Complete(TweenCore* tween, bool withCallbacks);
    // Runs one of the tween's callbacks (if set), logging (never passing on) an exception; the
    // callback may replace itself or kill its tween. Returns whether the tween is still alive.
    bool Fire(TweenCore* tween, TweenCallback TweenCore::*slot);
    // Runs a sequence's callback item.
    bool FireItem(TweenCore* sequence, const TweenCallback& callback);
    // A running tween was put into a sequence: it leaves the running list.
    void Adopted(TweenCore* tween);

    void Update(UpdateType type, bool independent, float deltaTime);
    void Clear();

    template <class F>
    int ForEachRunning(F&& f);

    bool Updating() const { return updating; }
    void InstallHooks();

private:
    TweenManager() = default;
    void Advance(TweenCore* tween, float deltaTime);
    void Compact();
    void ReleaseDead();
    // No pass, iteration or callback is under way, so the running list may shrink and dead
    // tweens may be reused.
    bool AtSafePoint() const { return !updating && iterating == 0 && callbackDepth == 0; }

    std::vector<TweenCore*> running;  // top-level tweens, in creation order
    std::vector<TweenCore*> dead;     // killed, waiting to return to their pools
    std::size_t made = 0;             // tweens ever created, of every kind
    bool updating = false;
    bool needsCompact = false;
    int callbackDepth = 0;
    int iterating = 0;
    bool hooksInstalled = false;
};

// Per-type free lists. Objects are never freed while the program runs, so a stale handle's
// pointer always points at a live (possibly reused) object whose generation tells it apart.
template <class T>
struct TweenPool {
    static std::vector<T*>& Free() {
        static auto* free = new std::vector<T*>();
        return *free;
    }
};

template <class T>
T* TweenManager::Acquire() {
    InstallHooks();
    if (AtSafePoint()) {
        Compact();
        ReleaseDead();
    }
    auto& free = TweenPool<T>::Free();
    T* t;
    if (free.empty()) {
        // A batch at once, so the frames of a later, higher peak of this kind (more bots jumping
        // together than ever) find them made. The lists a tween passes through get room for every
        // tween there is, so a peak of tweens ending together later allocates nothing.
        made += kBatch;
        if (running.capacity() < made) running.reserve(2 * made);
        if (dead.capacity() < made) dead.reserve(2 * made);
        if (free.capacity() < made) free.reserve(2 * made);
        for (std::size_t i = 1; i < kBatch; ++i) free.push_back(new T());
        t = new T();
    } else {
        t = free.back();
        free.pop_back();
    }
    t->InitFromDefaults();
    t->active = true;
    return t;
}

template <class T>
void TweenManager::Recycle(T* tween) {
    TweenPool<T>::Free().push_back(tween);
}

// f(tween) returns whether it acted on the tween; it may kill, complete or create tweens.
template <class F>
int TweenManager::ForEachRunning(F&& f) {
    int n = 0;
    ++iterating;
    const std::size_t count = running.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenCore* t = running[i];
        if (!t->active || t->parent) continue;
        if (f(t)) ++n;
    }
    --iterating;
    if (AtSafePoint()) {
        Compact();
        ReleaseDead();
    }
    return n;
}

// Pooled leaf classes derive from this to go back to their own pool.
template <class Derived, class Base = TweenerCore>
class Pooled : public Base {
public:
    void ReturnToPool() override { TweenManager::Get().Recycle(static_cast<Derived*>(this)); }
};

// Lets the library read a handle's tween and make handles.
struct HandleAccess {
    template <class H>
    static TweenCore* Core(const H& handle) {
        return handle.Get();
    }
};

}  // namespace engine::detail
