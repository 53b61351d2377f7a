/*
 * Drives a bot through its stage range by moving the stage in its profile and looking up the areas
 * from it. Connect sets the range and calls StartNewArea, which picks the areas, places the bot
 * and has SetUpNextGroup choose a target; the states then call CompleteTarget on arrival, which
 * picks another group, enters the next area or leaves. A suicide switches the agent off and moves
 * the transform by routine, ending in FinishSuicide, Die and later Revive. Leaving waits in a
 * routine before the bot is recycled, so Connect must set up a reused bot afresh.
 */
#include "npbot/bot/ParkourBot.h"

#include <algorithm>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "kiln/extensions/ListExtension.h"
#include "kiln/extensions/RandomExtension.h"
#include "kiln/pool/PoolObjects.h"
#include "npbot/area/AreaPointGroup.h"
#include "npbot/area/BotSuicidePoint.h"
#include "npbot/area/ParkourArea.h"
#include "npbot/area/ParkourAreaManager.h"
#include "npbot/bot/BotNameText.h"
#include "npbot/bot/DieState.h"
#include "npbot/bot/MoveState.h"
#include "npbot/bot/NameDatas.h"
#include "npbot/bot/ParkourBotManager.h"
#include "npbot/bot/RestState.h"
#include "npbot/bot/SuicideState.h"
#include "npbot/common/AgentController.h"

namespace NPBot {

namespace {
constexpr float kDirectionEpsilon = 0.00001f;
constexpr float kFallTimeLimit = 10;          // a fall ends after this long whatever happens [s]
constexpr float kFallLeaveGroundTime = 0.5f;  // a landing counts only this long after the start [s]
constexpr float kLandHeight = 0.2f;           // height above ground at which a fall has landed [m]
constexpr float kSlideSpeed = -1;             // fastest sinking while still over ground [m/s]
const char* const kDeadGroundTag = "DeadGround";
const engine::Vector3 kSmokeOffset{0, 1.4f, 0};
}  // namespace

// The profile exists from construction on, so the class uses it without null tests.
ParkourBot::ParkourBot()
    : profile(std::make_shared<ProfileData>("", 0, false)), stateMachine(this, LogicInterval) {}

ParkourBot::~ParkourBot() = default;

AgentController* ParkourBot::Controller() const {
    return controller.get();
}

void ParkourBot::SetSuicidePoint(BotSuicidePoint* point) {
    suicidePointRef = point;
}

engine::Vector3 ParkourBot::MoveDirection() const {
    engine::Transform* target = moveTargetRef.get();
    if (target == nullptr) return transform()->forward();
    const engine::Vector3 offset = target->position() - transform()->position();
    const float length = offset.magnitude();
    // Too short an offset gives zero, which avoids a division by a length near 0.
    return length < kDirectionEpsilon ? engine::Vector3::zero() : offset / length;
}

void ParkourBot::Awake() {
    // Holds only until UpdateConfigs runs, which Connect reaches through StartNewArea and
    // UpdateArea.
    configs = KilnExtension::ListExtension::FirstElement(HigherConfigs);
    // Every state a bot goes through is made with the bot, so its first fall or rest in a race
    // allocates nothing (the name kept of the last state fits the longest of them).
    stateMachine.GetState<MoveState>();
    stateMachine.GetState<RestState>();
    stateMachine.GetState<SuicideState>();
    stateMachine.GetState<DieState>();
    stateMachine.CurrentStateName.reserve(32);
    profile->Name.reserve(32);
    suicideScratch.reserve(64);
    ReserveRoutines(4);
}

void ParkourBot::Update() {
    stateMachine.FrameUpdate();
    Calculation();
    // Holding T and pressing 1 forces a suicide without the timer or the DieRatio roll. With no
    // valid point the stored point is cleared and the state stays as it is.
    if (engine::Input::GetKey(engine::KeyCode::T) && engine::Input::GetKeyDown(engine::KeyCode::Alpha1)) {
        SetSuicidePoint(GetSuicidePoint());
        if (suicidePointRef) stateMachine.ChangeState<SuicideState>();
    }
}

void ParkourBot::FixedUpdate() {
    stateMachine.CurrentState()->PhysicsUpdate();
}

// The range, test flag and stage are set before StartNewArea, which reads all three to choose
// areas, configuration and target. A range whose Start is not below End makes the bot leave
// straight away.
void ParkourBot::Connect(const AreaIndex& index, bool test) {
    CurrentAreaIndex = index;
    isTesting = test;
    dieCount = 0;
    isConnected = true;
    profile->SetStage(index.Start);
    moveTargetRef = nullptr;
    alive = true;
    ResetDelayer();
    GetNewName();
    StartNewArea(true);
    if (AgentController* c = controller.get()) c->Active(true);
    stateMachine.ChangeState<MoveState>();
    PlaySmokeEffect();
    OnConnected();
}

void ParkourBot::Disconnect() {
    disconnectRoutine = StartRoutine(IEDisconnect());
}

void ParkourBot::SetPriority(int priority) {
    if (AgentController* c = controller.get()) c->SetPriority(priority);
}

// Sets the flags only; the test configuration takes effect at the next UpdateConfigs.
void ParkourBot::Test(ParkourTestType type) {
    isTesting = true;
    testType = type;
}

// Going back takes precedence over testing, and testing over the distance to the player.
// UpdateArea calls this, so a change of the player's stage alone does not reach the bot until it
// next starts an area.
void ParkourBot::UpdateConfigs() {
    if (goingBack) {
        configs = goingBackConfig;
    } else if (isTesting) {
        configs = testConfig;
    } else {
        ParkourBotManager* manager = ParkourBotManager::Ins();
        const int playerStage =
            manager != nullptr && manager->playerProfile() ? manager->playerProfile()->Stage() : 0;
        // With the player on stage 5, a bot on stage 3 has d = -2 and asks for LowerConfigs[1],
        // one on stage 5 for HigherConfigs[0], and one on stage 7 for HigherConfigs[2].
        const int d = profile->Stage() - playerStage;
        if (d < 0)
            configs = KilnExtension::ListExtension::GetElementClamp(LowerConfigs, -d - 1);
        else
            configs = KilnExtension::ListExtension::GetElementClamp(HigherConfigs, d);
    }
    if (AgentController* c = controller.get()) c->SetSpeed(configs.MoveSpeed);
}

BotSuicidePoint* ParkourBot::GetSuicidePoint() {
    // After SetUpNextGroup this is the group the bot is heading for, so the points tested belong
    // to its target's group.
    AreaPointGroup* group = currentPointGroup.get();
    if (group == nullptr) return nullptr;
    group->GetValidSuicidePoints(transform()->position(), MoveDirection(), minFrontDistance, suicideScratch);
    return KilnExtension::ListExtension::RandomElement(suicideScratch);
}

bool ParkourBot::IsReachTarget(const engine::Vector3& point) const {
    // The distance includes height, so a bot right below or above the point may not count as
    // there.
    return engine::Vector3::Distance(transform()->position(), point) < reachTargetRange;
}

void ParkourBot::CrashSuicide(std::function<void()> finish, float distance) {
    StartRoutine(IECrash(std::move(finish), distance));
}

void ParkourBot::FallSuicide(std::function<void()> finish) {
    StartRoutine(IEFall(std::move(finish)));
}

// Only counts the death and stops the agent; the count is compared with maxDie in Revive.
void ParkourBot::Die() {
    alive = false;
    ++dieCount;
    if (AgentController* c = controller.get()) c->StopMove();
}

// Undoes the Active(false) with which the crash and fall routines take the agent off the bot.
void ParkourBot::SetAlive() {
    alive = true;
    if (AgentController* c = controller.get()) c->Active(true);
}

// The bot goes back to the first group of its current stage, keeping the stage but losing its
// progress within the area. Smoke is played twice, once where it died and once where it reappears.
// With maxDie 3 the third death still revives the bot, and it then leaves.
void ParkourBot::Revive() {
    SetAlive();
    PlaySmokeEffect();
    StartNewArea(true);
    ResetDelayer();
    PlaySmokeEffect();
    if (dieCount >= maxDie) Disconnect();
}

void ParkourBot::ResetDelayer() {
    checkDieDelay.ResetNextTime();
    checkRestDelay.ResetNextTime();
}

void ParkourBot::StopOffMeshLink() {
    if (AgentController* c = controller.get()) c->StopJump();
}

void ParkourBot::GetNewName() {
    ParkourBotManager* manager = ParkourBotManager::Ins();
    if (manager != nullptr)
        manager->DrawBotName(this, profile->Name);
    else
        profile->Name.clear();
    if (BotNameText* label = nameText.get()) label->SetText(profile->Name);
}

// Does nothing without a smoke template; with one, a PoolObjects instance has to exist.
void ParkourBot::PlaySmokeEffect() {
    const std::shared_ptr<engine::Template> smoke = smokeEffect.shared();
    if (!smoke) return;
    KilnExtension::PoolObjects::Ins()->Spawn(smoke, transform()->position() + kSmokeOffset);
}

void ParkourBot::ConnectTo(ParkourArea* area) {
    if (area != nullptr) area->Connect(this);
}

// The old area is left before the new one is joined. When both are the same, as after a revival,
// this order leaves the bot listed; the reverse would remove it again.
void ParkourBot::UpdateArea() {
    if (ParkourArea* old = currentArea.get()) old->Disconnect(this);
    ParkourAreaManager* areas = ParkourAreaManager::Ins();
    currentArea = areas != nullptr ? areas->GetArea(profile->Stage()) : nullptr;
    // GetArea clamps, so on the world's last stage the next area is the current one.
    nextArea = areas != nullptr ? areas->GetArea(profile->Stage() + 1) : nullptr;
    currentPointGroup = currentArea ? currentArea->FirstPointGroup.get() : nullptr;
    ConnectTo(currentArea.get());
    UpdateConfigs();
}

// End is the stage at which the bot leaves, not one it runs: a range of 3 to 6 runs stages 3, 4
// and 5. With init the bot is put on a random point of the first group; without it the bot has run
// here and keeps its position.
void ParkourBot::StartNewArea(bool init) {
    UpdateArea();
    if (profile->Stage() >= CurrentAreaIndex.End) {
        Disconnect();
        return;
    }
    ParkourArea* area = currentArea.get();
    if (area == nullptr) return;
    if (area->Skip) {
        SkipArea();
        return;
    }
    if (init) {
        AreaPointGroup* first = area->FirstPointGroup.get();
        engine::Transform* point = first != nullptr ? first->GetRandomPoint() : nullptr;
        if (point != nullptr && controller) controller->SetPosition(point->position());
    }
    SetUpNextGroup();
}

// Calls StartNewArea again, which may skip further; the stage rises by one each time, so this ends
// at End at the latest. If stages 4 and 5 are skipped and End is 8, a bot entering 4 is placed in
// 6.
void ParkourBot::SkipArea() {
    profile->SetStage(profile->Stage() + 1);
    StartNewArea(true);
}

void ParkourBot::SetUpNextGroup() {
    ParkourArea* next = nextArea.get();
    AreaPointGroup* group = next != nullptr ? next->FirstPointGroup.get() : nullptr;
    AreaPointGroup* current = currentPointGroup.get();
    // Stays inside the area while the group has successors. Otherwise the target is the next
    // area's first group, and that area is connected now so its navigation is on before the
    // destination is set.
    if (current != nullptr && current->HasNext())
        group = current->GetRandomNextGroup();
    else
        ConnectTo(next);
    // From here on the current group is the one being run to, not the one the bot stands in;
    // CompleteTarget relies on this.
    currentPointGroup = group;
    moveTargetRef = group != nullptr ? group->GetRandomPoint() : nullptr;
    if (moveTargetRef && controller) controller->SetDestination(moveTargetRef->position());
}

void ParkourBot::CompleteTarget() {
    ParkourArea* next = nextArea.get();
    AreaPointGroup* current = currentPointGroup.get();
    // Tested before HasNext, because the next area's first group may have successors of its own,
    // and following them would leave the stage unchanged.
    if (next != nullptr && current != nullptr && current == next->FirstPointGroup.get()) {
        profile->SetStage(profile->Stage() + 1);
        StartNewArea(false);
    } else if (current != nullptr && current->HasNext()) {
        SetUpNextGroup();
        // This roll on arrival comes on top of the timed rest check in MoveState and has no timer.
        if (KilnExtension::RandomExtension::Bool(configs.RestRatio)) stateMachine.ChangeState<RestState>();
    } else if (profile->Stage() < CurrentAreaIndex.End) {
        // The group has no successor and is not the next area's entry, so the bot heads for that
        // entry.
        SetUpNextGroup();
    } else {
        Disconnect();
    }
    OnCompleteTarget();
}

// Die comes first so the death is counted and the agent stopped before DieState begins. Clearing
// the point keeps a used one from being read later.
void ParkourBot::FinishSuicide() {
    Die();
    suicidePointRef = nullptr;
    stateMachine.ChangeState<DieState>();
}

// Clears the flags and switches the agent off before the base class finishes, so a pooled bot does
// not come back marked as connected or suiciding.
void ParkourBot::OnRecycled() {
    isSuiciding = false;
    isConnected = false;
    StopOffMeshLink();
    if (AgentController* c = controller.get()) c->Active(false);
    KilnExtension::RecyclableObject::OnRecycled();
}

// Walks the bot by hand along its forward direction, at its starting height, until it is
// `distance` from where it began. Only covered distance ends the loop, so a distance above 0 needs
// a speed above 0. At 5 m/s and 0.04 s frames a step is 0.2 m, so 0.5 m is passed after three
// steps.
engine::Routine ParkourBot::IECrash(std::function<void()> finish, float distance) {
    StopOffMeshLink();
    AgentController* c = controller.get();
    const float speed = c != nullptr ? c->MaxSpeed() : 0.0f;
    // The agent goes off before the transform is moved directly, so the two do not both steer the
    // bot.
    if (c != nullptr) c->Active(false);
    isSuiciding = true;
    const engine::Vector3 start = transform()->position();
    for (;;) {
        if (engine::Vector3::Distance(start, transform()->position()) >= distance) {
            // Cleared before finish, which changes the state.
            isSuiciding = false;
            if (finish) finish();
            co_return;
        }
        const engine::Vector3 forward = transform()->forward();
        const float step = speed * engine::Time::deltaTime();
        transform()->SetPosition(transform()->position() +
                                 engine::Vector3(forward.x * step, 0, forward.z * step));
        co_await engine::NextFrame{};
    }
}

// Moves the bot by its own vertical speed and forward motion until it lands, meets dead ground,
// sinks to suicideDepth or runs out of time. Each of these ends at the same cleanup and the finish
// call.
engine::Routine ParkourBot::IEFall(std::function<void()> finish) {
    StopOffMeshLink();
    const float startTime = engine::Time::time();
    AgentController* c = controller.get();
    const float speed = c != nullptr ? c->MaxSpeed() : 0.0f;
    if (c != nullptr) c->Active(false);
    float velocityY = startSuicideVelocity;
    const float floor = suicideDepth;
    isSuiciding = true;
    bool outGround = false;
    bool needStop = false;
    bool first = true;
    engine::RaycastHit hit;
    for (;;) {
        // The first pass skips the time and depth tests, so even a bot starting below suicideDepth
        // goes through the ground checks once.
        if (!first) {
            if (engine::Time::time() > startTime + kFallTimeLimit) {
                // Out of time, the bot is put at the depth where a fall would have ended, keeping
                // its x and z.
                engine::Vector3 p = transform()->position();
                p.y = floor;
                transform()->SetPosition(p);
                break;
            }
            if (transform()->position().y <= floor) break;
        }
        first = false;
        const float dt = engine::Time::deltaTime();
        // From 0 with gravity 10 and 0.02 s frames the speed is -0.2 after one frame and reaches
        // the limit of -20 after about 2 s.
        velocityY = std::max(minVelocityY, velocityY - dt * gravity);
        bool overGround = false;
        bool landed = false;
        // Faster upward motion skips the ground checks, so a jump at the start is not taken for a
        // landing. A start at 3 m/s with gravity 10 is checked after about 0.2 s.
        if (velocityY < 1) {
            if (!CheckGround(hit, velocityY * dt)) {
                outGround = true;
            } else if (hit.collider() != nullptr && hit.collider()->CompareTag(kDeadGroundTag)) {
                // Dead ground ends the fall at whatever height the cast meets it, with no waiting
                // time.
                landed = true;
            } else {
                const float height = transform()->position().y - hit.point().y;
                // The bot starts on solid ground, which must not count as a landing. It has to
                // find no ground at least once and 0.5 s must have passed; from then on needStop
                // stays set, and ground closer than 0.2 m ends the fall.
                if (outGround && engine::Time::time() - startTime > kFallLeaveGroundTime) needStop = true;
                if (needStop && height < kLandHeight) {
                    landed = true;
                } else if (height < kLandHeight) {
                    // Still close to ground without a landing, the bot sinks at most 1 m/s: -4
                    // becomes -1, so it does not gather speed before the edge.
                    velocityY = std::max(velocityY, kSlideSpeed);
                }
                overGround = true;
            }
        }
        if (landed) break;
        isFalling = !overGround;
        engine::Vector3 horizontal = engine::Vector3::zero();
        // Something in front stops the forward motion but not the fall. With suicideAirMove off
        // the bot moves forward only over ground. The ground result in hit is overwritten here and
        // no longer needed.
        if (!CheckFront(hit) && (overGround || suicideAirMove)) {
            const engine::Vector3 forward = transform()->forward();
            horizontal = engine::Vector3(forward.x * speed, 0, forward.z * speed);
        }
        transform()->SetPosition(transform()->position() +
                                 engine::Vector3(horizontal.x * dt, velocityY * dt, horizontal.z * dt));
        co_await engine::NextFrame{};
    }
    // Both flags are cleared before finish, which moves the bot on to DieState.
    isSuiciding = false;
    isFalling = false;
    if (finish) finish();
}

engine::Routine ParkourBot::IEDisconnect() {
    // Stops MoveState from acting while the bot waits out timeWaitDisconnect, though it is still
    // in the scene.
    isConnected = false;
    co_await engine::WaitForSeconds(timeWaitDisconnect);
    FinishDisconnect();
}

// The handler receives a bot that is already recycled. It must not destroy it, because the smoke
// afterwards still reads the bot's position.
void ParkourBot::FinishDisconnect() {
    Recycle();
    if (OnDisconnect) OnDisconnect(this);
    PlaySmokeEffect();
}

// Lists the authored settings under the names used in content; the running state, such as the
// stage range and death count, is left out and set by Connect.
void ParkourBot::Reflect(engine::Reflector& r) {
    KilnExtension::RecyclableObject::Reflect(r);
    r.Field("controller", controller);
    r.Field("nameText", nameText);
    r.Field("smokeEffect", smokeEffect);
    r.Field("checkDieDelay", checkDieDelay);
    r.Field("checkRestDelay", checkRestDelay);
    r.Field("minTimeRest", minTimeRest);
    r.Field("maxTimeRest", maxTimeRest);
    r.Field("testConfig", testConfig);
    r.Field("goingBackConfig", goingBackConfig);
    r.Field("HigherConfigs", HigherConfigs);
    r.Field("LowerConfigs", LowerConfigs);
    r.Field("maxDie", maxDie);
    r.Field("timeRevive", timeRevive);
    r.Field("reachTargetRange", reachTargetRange);
    r.Field("suicideSpeed", suicideSpeed);
    r.Field("suicideForce", suicideForce);
    r.Field("suicideJumpForce", suicideJumpForce);
    r.Field("suicideDepth", suicideDepth);
    r.Field("minFrontDistance", minFrontDistance);
    r.Field("suicideAirMove", suicideAirMove);
    r.Field("startSuicideVelocity", startSuicideVelocity);
    r.Field("timeWaitDisconnect", timeWaitDisconnect);
    r.Field("gravity", gravity);
    r.Field("minVelocityY", minVelocityY);
}

}  // namespace NPBot
