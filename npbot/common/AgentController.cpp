/*
 * Steers a character through its NavMeshAgent and takes over whenever that agent stands on an
 * off-mesh link. Each Update samples the link state, advances a running jump, then may start a new
 * link, whose action is Jump unless overridden. A jump turns the body toward the far end, hops
 * there with a tween, and finally calls the finish callback that hands the link and the rotation
 * back to the agent. While doingOffMeshLink is set, new destinations are refused. The wanted speed
 * is kept apart from the agent's own speed, which a boost raises for a while.
 */
#include "npbot/common/AgentController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshLink.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "kiln/extensions/TransformExtension.h"
#include "npbot/common/NavmeshExtension.h"
#include "npbot/common/OffMeshLinkExtension.h"

namespace NPBot {

namespace {
constexpr float kMovingSpeed = 0.1f;    // IsMoving above this [m/s]
constexpr float kJumpFacingAngle = 20;  // the jump starts once the bot faces within this [deg]
constexpr float kSameRotationDot = 0.999999f;
constexpr float kCornerReachedSqr = 0.2f;  // a corner nearer than this is not looked at [m^2]
constexpr float kReachableDistance = 10;   // GetReachablePosition's reach [m]
constexpr float kInteractionMargin = 3;    // added to the stopping distance [m]
constexpr int kPriorityBase = 50;
constexpr int kFirstAreaMask = 1;

// The angle in degrees between two rotations. The absolute value is taken because q and -q are the
// same rotation, and the cap at 1 keeps rounding from handing acos a value that yields NaN. A dot
// of 0.985 gives acos of about 10 degrees, doubled to about 20, which is the jump's facing limit.
float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
    const float dot = std::min(std::fabs(engine::Quaternion::Dot(a, b)), 1.0f);
    if (dot > kSameRotationDot) return 0;
    return std::acos(dot) * 2.0f * engine::Mathf::Rad2Deg;
}
}  // namespace

void AgentController::Awake() {
    agent = gameObject()->GetComponent<engine::NavMeshAgent>();
    corner.reserve(engine::NavMeshPath::kMaxCorners);  // refreshed every third frame without allocating
    if (agent) agent->GetPathCorners(corner);
    // The default way over a link; whatever is stored here receives the finish callback and has to
    // call it to end the link.
    OffmeshLinkAction = [this](const engine::Vector3& end, engine::GameObject* link,
                               std::function<void()> finish) { Jump(end, link, std::move(finish)); };
}

void AgentController::Update() {
    engine::NavMeshAgent* a = agent.get();
    isOnOffMeshLink = a != nullptr && a->isActiveAndEnabled() && a->isOnOffMeshLink();
    // Runs before the link check, because Jump makes its own first turn: in the other order a new
    // jump would turn twice in one frame.
    UpdateJump();
    UpdateOffMeshLink();
    // With an interval of 2 the count goes 1, 2, 3 and the corners are refreshed on the third
    // frame; in between, GetTargetLook works from the older list.
    if (++calculateCount > calculateInterval) {
        if (a != nullptr) a->GetPathCorners(corner);
        calculateCount = 0;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::T)) Boost();
}

void AgentController::OnDisable() {
    // A jump does not outlive the bot's activity: a parked bot must not land somewhere later.
    StopJump();
}

void AgentController::UpdateOffMeshLink() {
    engine::NavMeshAgent* a = agent.get();
    // An agent set to cross links by itself is left alone.
    if (a == nullptr || !a->isActiveAndEnabled() || a->autoTraverseOffMeshLink) return;
    if (!doingOffMeshLink && isOnOffMeshLink) StartOffmeshLink();
}

float AgentController::Acceleration() const {
    return agent ? agent->speed() * baseAcceleration : 0.0f;
}

bool AgentController::IsReachTarget() const {
    if (!agent) return false;
    // Straight-line distance to the agent's destination, not the length of path left.
    return engine::Vector3::Distance(transform()->position(), agent->destination()) < ReachTargetDistance;
}

bool AgentController::IsMoving() const {
    return agent && agent->velocity().magnitude() > kMovingSpeed;
}

// A fraction rather than a percentage: 10 m/s at an agent speed of 20 gives 0.5. It is measured
// against the agent's present speed, so a boost lowers it until the body catches up. A zero speed
// returns 0 instead of dividing.
float AgentController::SpeedPercent() const {
    if (!agent || agent->speed() <= 0) return 0;
    return agent->velocity().magnitude() / agent->speed();
}

float AgentController::MaxSpeed() const {
    return agent ? agent->speed() : 0.0f;
}

engine::Vector3 AgentController::Velocity() const {
    return agent ? agent->velocity() : engine::Vector3::zero();
}

// Asks the agent directly, whereas isOnOffMeshLink holds the answer sampled at the start of the
// last Update.
bool AgentController::IsTraversingLink() const {
    return agent && agent->isActiveAndEnabled() && agent->isOnOffMeshLink();
}

void AgentController::SetDestination(const engine::Vector3& newPosition) {
    engine::NavMeshAgent* a = agent.get();
    // A target given during a link is dropped, not queued, so the caller has to set it again
    // afterwards.
    if (a == nullptr || !a->isActiveAndEnabled() || doingOffMeshLink) return;
    (void)a->SetDestination(newPosition);  // a point off the mesh is refused; the next decision retries
}

void AgentController::StopMove() {
    // Stops by making the present position the destination; during a link this is refused like any
    // other target and the hop goes on.
    SetDestination(transform()->position());
}

void AgentController::SetPosition(const engine::Vector3& point) {
    engine::NavMeshAgent* a = agent.get();
    // With no active agent to warp, the transform is moved directly.
    if (a == nullptr || !a->isActiveAndEnabled()) {
        transform()->SetPosition(point);
        return;
    }
    if (!a->Warp(point)) {
        // Off the mesh: the bot still leaves any link it stood at, and the agent takes its new
        // place when it is next enabled there.
        a->CompleteOffMeshLink();
        transform()->SetPosition(point);
    }
}

void AgentController::SetSpeed(float value) {
    // Remembered separately so that the end of a boost knows which speed to return to.
    speed = value;
    if (agent) agent->SetSpeed(value);
    // Has to follow the agent's SetSpeed, since both rates are derived from the agent's speed.
    UpdateAcceleration();
}

void AgentController::UpdateAcceleration() {
    engine::NavMeshAgent* a = agent.get();
    if (a == nullptr) return;
    // Skipped while ChangeAcceleration's temporary value is in force, which a speed change would
    // otherwise overwrite. At speed 20 and a baseAcceleration of 2 the result is 40.
    if (!cheatingAcceleration) a->SetAcceleration(a->speed() * baseAcceleration);
    a->SetAngularSpeed(a->speed() * baseAngularSpeed);
}

void AgentController::SetPriority(int priority) {
    // Shifts the given priority by the base, so 3 becomes 53.
    if (agent) agent->SetAvoidancePriority(priority + kPriorityBase);
}

void AgentController::Active(bool active) {
    activated = active;
    // While the agent is disabled, SetDestination does nothing and SetPosition moves the
    // transform.
    if (agent) agent->SetEnabled(active);
}

void AgentController::Boost() {
    if (agent) agent->SetSpeed(maxBoostSpeed + speed);
    UpdateAcceleration();
    // A boost during a boost restarts the countdown; without the kill, the earlier call would end
    // the new boost too soon.
    boostTween.Kill();
    boostTween = engine::Tweens::DelayedCall(
                     timeBoostSpeed,
                     [this] {
                         if (agent) agent->SetSpeed(speed);
                     },
                     true)
                     .SetTarget(this);
}

void AgentController::ChangeAcceleration() {
    if (agent) agent->SetAcceleration(accelAfterOffMeshLink);
    cheatingAcceleration = true;
    // Not kept: a second link's change is ended early by the first one's call.
    engine::Tweens::DelayedCall(
        timeChangeAccel,
        [this] {
            cheatingAcceleration = false;
            // Computed from the speed at this moment rather than from a saved value, so a speed
            // change made in the meantime counts.
            if (agent) agent->SetAcceleration(Acceleration());
        },
        true)
        .SetTarget(this);
}

void AgentController::StartOffmeshLink() {
    engine::NavMeshAgent* a = agent.get();
    if (a == nullptr) return;
    const engine::OffMeshLinkData data = a->currentOffMeshLinkData();
    if (!data.valid) {
        // The agent says it is on a link but cannot say which (the crowd entered one during its own
        // update): nothing can be jumped, so the crowd is let carry it across rather than wait there.
        a->CompleteOffMeshLink();
        return;
    }
    engine::NavMeshLink* link = data.owner.get();
    if (link == nullptr) return;
    // UpdateJump sets the rotation during the jump, and the agent's own turning would work against
    // it.
    a->updateRotation = false;
    // Set before the action runs: it keeps UpdateOffMeshLink from starting the same link again
    // next frame.
    doingOffMeshLink = true;
    if (OffmeshLinkAction)
        OffmeshLinkAction(data.endPos, link->gameObject(), [this] { CompleteOffMeshLink(); });
}

void AgentController::Jump(const engine::Vector3& destination, engine::GameObject* link,
                           std::function<void()> finish) {
    // A link without the extension, or no link object, adds nothing to the jump force.
    float bonus = 0;
    if (link != nullptr)
        if (const OffMeshLinkExtension* extension = link->GetComponent<OffMeshLinkExtension>())
            bonus = extension->BonusForce;
    jumpDestination = destination;
    jumpLook = KilnExtension::TransformExtension::GetCharacterLookRotation(transform(), destination);
    jumpBonus = bonus;
    jumpFinish = std::move(finish);
    jumping = true;
    jumpPhase = JumpPhase::Turning;
    UpdateJump();  // the first turn at once; already facing the end, the hop starts now
}

void AgentController::UpdateJump() {
    if (!jumping || jumpPhase == JumpPhase::None) return;
    // Capped at 1 so that a long frame lands exactly on the target rotation instead of
    // overshooting. A 0.02 s frame with a jumpLookSpeed of 10 covers 0.2 of the remaining turn.
    const float t = std::clamp(engine::Time::deltaTime() * jumpLookSpeed, 0.0f, 1.0f);
    transform()->SetRotation(engine::Quaternion::Lerp(transform()->rotation(), jumpLook, t).normalized());
    // The phase test lets the hop start only once, while the turning above continues through the
    // hop until the facing is complete.
    if (jumpPhase == JumpPhase::Turning && AngleBetween(transform()->rotation(), jumpLook) < kJumpFacingAngle)
        StartJumpTween();
}

void AgentController::StartJumpTween() {
    jumpPhase = JumpPhase::Hopping;
    const float agentSpeed = agent ? agent->speed() : 0.0f;
    const float distance = engine::Vector3::Distance(transform()->position(), jumpDestination);
    // Shortens the hop while the agent is boosted: with speed 20 and the agent at 30 the ratio is
    // 0.67, so a 0.9 s hop takes 0.6 s. The ratio is applied after the minimum, so a boosted hop
    // may last less than minJumpTime.
    const float ratio = agentSpeed > 0 ? speed / agentSpeed : 1.0f;
    const float duration = std::max(distance * baseJumpTime, minJumpTime) * ratio;
    OnStartJump(jumpBonus);
    jumpTween = engine::DOJump(transform(), jumpDestination, jumpForce + jumpBonus, 1, duration, false)
                    .SetEase(engine::Ease::Linear)
                    .OnComplete([this] { OnJumpTweenComplete(); });
}

void AgentController::OnJumpTweenComplete() {
    // Moved out before the call, so the member is already empty if the callback starts or stops a
    // jump.
    std::function<void()> finish = std::move(jumpFinish);
    jumpFinish = nullptr;
    jumpPhase = JumpPhase::None;
    if (finish) finish();
    jumping = false;
    // Comes last, when the link has been released and jumping is already false.
    OnFinishJump();
}

// The finish callback of a link. Clearing doingOffMeshLink and releasing the agent belong
// together: with the flag cleared but the agent still on the link, the next Update would start the
// same link again.
void AgentController::CompleteOffMeshLink() {
    if (changeAccelAfterOffMeshLink) ChangeAcceleration();
    engine::NavMeshAgent* a = agent.get();
    if (a != nullptr) a->updateRotation = true;
    doingOffMeshLink = false;
    if (a != nullptr) a->CompleteOffMeshLink();
}

void AgentController::StopJump() {
    if (engine::NavMeshAgent* a = agent.get()) a->updateRotation = true;
    doingOffMeshLink = false;
    jumping = false;
    // A jump still turning toward the link must not start its hop later.
    jumpPhase = JumpPhase::None;
    // Dropped without being called, and before the tween is killed, so an abandoned jump cannot
    // complete the link.
    jumpFinish = nullptr;
    jumpTween.Kill(false);
}

// The replacement takes over both the movement and the duty to call finish; until that call, or
// StopJump, new destinations are refused.
void AgentController::OverrideOffMeshLink(LinkAction action) {
    OffmeshLinkAction = std::move(action);
}

engine::Vector3 AgentController::GetReachablePosition(const engine::Vector3& position) const {
    return NavmeshExtension::SamplePosition(position, kReachableDistance);
}

// A stopping distance of 1 gives a range of 4; without an agent the margin of 3 alone remains.
float AgentController::InteractionRange() const {
    return (agent ? agent->stoppingDistance() : 0.0f) + kInteractionMargin;
}

engine::Quaternion AgentController::GetTargetLook() const {
    // A jump comes first, because the path corners say nothing about the link's far end.
    if (jumping)
        return KilnExtension::TransformExtension::GetCharacterLookRotation(transform(), jumpDestination);
    // Entry 1 is the next corner to head for. Closer than about 0.45 m (the root of 0.2) its
    // direction would swing wildly, so the present rotation is kept instead.
    if (corner.size() >= 2 && (corner[1] - transform()->position()).sqrMagnitude() > kCornerReachedSqr)
        return KilnExtension::TransformExtension::GetCharacterLookRotation(transform(), corner[1]);
    return transform()->rotation();
}

// Lists tuning values only; the current speed and the state of a jump or link are left out.
void AgentController::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("baseAcceleration", baseAcceleration);
    r.Field("baseAngularSpeed", baseAngularSpeed);
    r.Field("maxBoostSpeed", maxBoostSpeed);
    r.Field("timeBoostSpeed", timeBoostSpeed);
    r.Field("baseJumpTime", baseJumpTime);
    r.Field("minJumpTime", minJumpTime);
    r.Field("jumpForce", jumpForce);
    r.Field("jumpLookSpeed", jumpLookSpeed);
    r.Field("changeAccelAfterOffMeshLink", changeAccelAfterOffMeshLink);
    r.Field("accelAfterOffMeshLink", accelAfterOffMeshLink);
    r.Field("timeChangeAccel", timeChangeAccel);
}

}  // namespace NPBot
