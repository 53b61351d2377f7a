// The base of every script: lifecycle hooks called by the frame loop, physics and application
// messages, the enabled switch and the routines started on it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

// Lifecycle, as the loop runs it (see Loop.h for the whole frame):
// - Awake: once, when the component is added to an object that is active in the hierarchy, or
//   when its object first becomes active (even if the behaviour is disabled).
// - OnEnable / OnDisable: whenever the behaviour becomes / stops being enabled on an object
//   active in the hierarchy (OnEnable right after Awake when both apply).
// - Start: once, before the first FixedUpdate or Update the behaviour receives; one created
//   during a frame's Update gets Start (and its first Update) in the next frame.
// - FixedUpdate / Update / LateUpdate: every fixed step / frame while active and enabled. Only
//   overrides are visited: the base versions tell the loop they were not overridden, so an
//   override must not call Behaviour::Update() (or the other two).
// - OnDestroy: once, when the behaviour or its object is destroyed (after OnDisable), if Awake ran.
// Deactivating the object also stops the behaviour's routines; disabling it does not.
class Behaviour : public Component {
public:
    ENGINE_OBJECT_TYPE(Behaviour, Component)

    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return enabledFlag; }
    void SetEnabled(bool value);
    // Enabled, awake and on an object active in the hierarchy.
    bool isActiveAndEnabled() const { return enableCalled; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics messages (engine/physics sends them after each fixed step).
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}

    // Application messages, sent to the behaviours of active objects (see Loop.h).
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    // Runs the routine at once until its first wait, then from the loop. Refused (error line,
    // empty handle) when the object is not active in the hierarchy or the behaviour is dead.
    RoutineHandle StartRoutine(Routine routine);
    // Stops a routine started on this behaviour; ignores others and finished ones.
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    int RunningRoutineCount() const;
    // Room for `count` routines running at once, made now (while the object is being made) so the
    // first routines it starts later need no new memory. Routines start without it too.
    void ReserveRoutines(std::size_t count) { routines.reserve(count); }

private:
    friend class detail::World;
    friend class GameObject;

    // Per-list positions in the loop's visiting lists (-1 when absent).
    enum List { PendingStartList, FixedUpdateList, UpdateList, LateUpdateList, ListCount };
    int slots[ListCount] = {-1, -1, -1, -1};
    unsigned char notOverridden = 0;  // bit per list: the base hook ran
    bool enabledFlag = true;
    bool awoken = false;
    bool started = false;
    bool enableCalled = false;   // OnEnable ran without a matching OnDisable
    bool awakeDeferred = false;  // added inside an AwakeBatch that has not ended yet
    std::vector<std::shared_ptr<detail::RoutineTask>> routines;
};

}  // namespace engine
