// Moves an opponent bot over the navigation mesh: wraps the object's NavMeshAgent and adds a
// tweened jump of its own across every navigation link, a temporary speed boost, a temporary
// acceleration after a link, and avoidance priorities.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace NPBot {

// Every frame: reads whether the agent waits at a link start and, if so, starts the link; turns a
// jumping bot toward the link's end and starts its hop once it faces it; every third frame
// refreshes the path corners. The jump runs in these frame calls rather than in routines, so a
// steady race allocates nothing. The agent must not traverse links by itself
// (autoTraverseOffMeshLink off on the template); the link handling here runs only then.
class AgentController : public engine::Behaviour {
public:
    ENGINE_OBJECT_TYPE(AgentController, engine::Behaviour)

    using LinkAction = std::function<void(const engine::Vector3& end, engine::GameObject* link,
                                          std::function<void()> finish)>;
    static constexpr int calculateInterval = 2;         // frames skipped between path-corner refreshes
    static constexpr float ReachTargetDistance = 0.5f;  // IsReachTarget below this [m]

    // --- Authored (the bot template gives them all) ---
    float baseAcceleration = 0;  // acceleration per unit of speed [1/s]
    float baseAngularSpeed = 0;  // turning speed per unit of speed [deg/m]
    float maxBoostSpeed = 0;     // speed added during a boost [m/s]
    float timeBoostSpeed = 0;    // length of a boost [s of real time]
    float baseJumpTime = 0;      // jump time per metre of jump distance [s/m]
    float minJumpTime = 0;       // shortest jump [s]
    float jumpForce = 0;         // height of the jump hop [m]
    float jumpLookSpeed = 0;     // turning toward the jump direction [blend factor per s]
    bool changeAccelAfterOffMeshLink = false;
    float accelAfterOffMeshLink = 0;  // the acceleration right after a link [m/s^2]
    float timeChangeAccel = 0;        // how long it lasts [s of real time]

    // Copied from the agent every frame: it waits at the start of a navigation link.
    bool isOnOffMeshLink = false;
    // What to do when a link starts; the controller's own Jump at creation.
    LinkAction OffmeshLinkAction;
    engine::Event<float> OnStartJump;  // the jump tween starts, with the link's bonus height
    engine::Event<> OnFinishJump;      // the jump tween has ended

    // --- State ---
    bool isJumping() const { return jumping; }
    bool isActivated() const { return activated; }
    bool isDoingOffMeshLink() const { return doingOffMeshLink; }
    bool isCheatingAcceleration() const { return cheatingAcceleration; }
    float Speed() const { return speed; }
    engine::Vector3 JumpDestination() const { return jumpDestination; }
    const std::vector<engine::Vector3>& Corners() const { return corner; }
    const engine::TweenHandle& JumpTween() const { return jumpTween; }

    // Agent speed x baseAcceleration.
    float Acceleration() const;
    bool IsReachTarget() const;
    bool IsMoving() const;
    float SpeedPercent() const;
    float MaxSpeed() const;
    engine::Vector3 Velocity() const;
    engine::NavMeshAgent* Agent() const { return agent.get(); }
    // The agent stands on a link (waiting at its start or being taken across).
    bool IsTraversingLink() const;

    // --- Operations ---
    // Ignored while the agent is disabled or a link is being traversed.
    void SetDestination(const engine::Vector3& newPosition);
    void StopMove();
    // Agent off: the bot is placed directly. Agent on: warped there, still, off any link.
    virtual void SetPosition(const engine::Vector3& point);
    void SetSpeed(float value);
    void UpdateAcceleration();
    // Avoidance priority = priority + 50.
    void SetPriority(int priority);
    void Active(bool active);
    void Boost();
    void ChangeAcceleration();
    void StartOffmeshLink();
    void Jump(const engine::Vector3& destination, engine::GameObject* link, std::function<void()> finish);
    void CompleteOffMeshLink();
    // Stops a jump where it is: the tween is killed without its finish, the link stays uncompleted.
    void StopJump();
    void OverrideOffMeshLink(LinkAction action);
    // Nearest mesh point within 10 m on the first area only.
    engine::Vector3 GetReachablePosition(const engine::Vector3& position) const;
    float InteractionRange() const;
    engine::Quaternion GetTargetLook() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void Reflect(engine::Reflector& r) override;

private:
    void UpdateOffMeshLink();
    // One frame of the jump: the turn, then (once facing the end) the start of the hop.
    void UpdateJump();
    void StartJumpTween();
    void OnJumpTweenComplete();

    enum class JumpPhase { None, Turning, Hopping };

    engine::Ref<engine::NavMeshAgent> agent;
    float speed = 0;
    engine::Vector3 jumpDestination;
    bool jumping = false;
    bool activated = false;
    bool doingOffMeshLink = false;
    bool cheatingAcceleration = false;
    engine::TweenHandle jumpTween;
    engine::TweenHandle boostTween;
    JumpPhase jumpPhase = JumpPhase::None;
    engine::Quaternion jumpLook = engine::Quaternion::identity();
    float jumpBonus = 0;               // the link's extra hop height [m]
    std::function<void()> jumpFinish;  // run when the hop lands (not after StopJump)
    std::vector<engine::Vector3> corner;
    int calculateCount = 0;
};

}  // namespace NPBot
