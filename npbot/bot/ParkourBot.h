// An opponent that runs the course: from point group to point group through the areas of its
// stage range, now and then resting or throwing itself off at a suicide point, dying, reviving,
// and finally leaving the race. Ground and front sensing and the visuals come from the concrete bot.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "kiln/common/RandomDelayCaller.h"
#include "kiln/common/StateMachine.h"
#include "kiln/pool/RecyclableObject.h"
#include "npbot/area/AreaIndex.h"
#include "npbot/bot/ParkourBotConfigs.h"
#include "npbot/bot/ParkourTestType.h"
#include "npbot/bot/ProfileData.h"

namespace engine {
class Template;
class Transform;
struct RaycastHit;
}  // namespace engine

namespace NPBot {

class AgentController;
class AreaPointGroup;
class BotNameText;
class BotSuicidePoint;
class ParkourArea;

// Every frame: the state machine (its decisions every 16th frame), then Calculation(). The
// crash, fall and leaving routines and the agent's jump run beside the states.
class ParkourBot : public KilnExtension::RecyclableObject {
public:
    ENGINE_OBJECT_TYPE(ParkourBot, KilnExtension::RecyclableObject)

    static constexpr int LogicInterval = 15;  // frames skipped between two decisions

    // --- Authored ---
    engine::Ref<AgentController> controller;
    engine::Ref<BotNameText> nameText;                // the name shown above the bot; optional
    engine::AssetRef<engine::Template> smokeEffect;   // pooled puff at join, revival and leave; optional
    KilnExtension::RandomDelayCaller checkDieDelay;   // interval between suicide checks
    KilnExtension::RandomDelayCaller checkRestDelay;  // interval between rest checks
    float minTimeRest = 0;                            // shortest rest [s], >= 0
    float maxTimeRest = 0;                            // longest rest [s], >= minTimeRest
    ParkourBotConfigs testConfig;
    ParkourBotConfigs goingBackConfig;
    std::vector<ParkourBotConfigs> HigherConfigs;  // [0]: same stage as the player; at least one
    std::vector<ParkourBotConfigs> LowerConfigs;   // [0]: one stage behind; at least one
    int maxDie = 0;                                // deaths after which a revived bot leaves
    float timeRevive = 0;                          // dead time before reviving [s], >= 0
    float reachTargetRange = 0.5f;                 // a target closer than this is reached [m]
    float suicideSpeed = 0.5f;                     // not read at run time
    float suicideForce = 0.5f;                     // not read at run time
    float suicideJumpForce = 0.55f;                // not read at run time
    float suicideDepth = -40;                      // height at which a fall ends [m]
    float minFrontDistance = 0.55f;                // a suicide point lies at least this far ahead [m]
    bool suicideAirMove = true;                    // a falling bot keeps its forward motion in the air
    float startSuicideVelocity = 0;                // vertical speed at the start of a fall [m/s]
    float timeWaitDisconnect = 0;                  // from deciding to leave to being removed [s]
    float gravity = 10;                            // downward acceleration of a fall [m/s^2], >= 0
    float minVelocityY = -20;                      // lowest vertical speed of a fall [m/s], < 0

    // Raised after the bot has been recycled on leaving; one handler (the manager's).
    std::function<void(ParkourBot*)> OnDisconnect;

    ParkourBot();
    ~ParkourBot() override;

    // --- State ---
    bool IsTesting() const { return isTesting; }
    ParkourTestType TestType() const { return testType; }
    bool isGoingBack() const { return goingBack; }
    void SetGoingBack(bool value) { goingBack = value; }
    const ParkourBotConfigs& Configs() const { return configs; }
    bool IsConnected() const { return isConnected; }
    AreaIndex CurrentAreaIndex;  // stage range given at connection: start and leaving stage
    int DieCount() const { return dieCount; }
    bool IsSuiciding() const { return isSuiciding; }
    bool IsFalling() const { return isFalling; }
    engine::Transform* moveTarget() const { return moveTargetRef.get(); }
    bool isAlive() const { return alive; }
    ProfileData& Profile() const { return *profile; }
    const std::shared_ptr<ProfileData>& ProfilePtr() const { return profile; }
    AreaPointGroup* CurrentPointGroup() const { return currentPointGroup.get(); }
    ParkourArea* CurrentArea() const { return currentArea.get(); }
    ParkourArea* NextArea() const { return nextArea.get(); }
    BotSuicidePoint* suicidePoint() const { return suicidePointRef.get(); }
    void SetSuicidePoint(BotSuicidePoint* point);
    KilnExtension::StateMachine<ParkourBot>& Machine() { return stateMachine; }
    AgentController* Controller() const;
    // Unit vector toward moveTarget (zero when closer than 0.00001); the bot's forward without one.
    engine::Vector3 MoveDirection() const;

    // --- Operations ---
    // Joins the race on the stage range `index` (called by the manager right after spawning).
    void Connect(const AreaIndex& index, bool test);
    // Starts the leaving routine.
    void Disconnect();
    void SetPriority(int priority);
    void Test(ParkourTestType type);
    // Picks the configuration for the distance to the player's stage and applies its speed.
    void UpdateConfigs();
    // A random valid suicide point of the current group ahead of the bot; none when there is none.
    BotSuicidePoint* GetSuicidePoint();
    bool IsReachTarget(const engine::Vector3& point) const;
    void CrashSuicide(std::function<void()> finish, float distance);
    void FallSuicide(std::function<void()> finish);
    virtual void Die();
    void SetAlive();
    virtual void Revive();
    void ResetDelayer();
    virtual void StopOffMeshLink();
    void GetNewName();
    void PlaySmokeEffect();

    // Used by the states.
    void StartNewArea(bool init);
    void SetUpNextGroup();
    void CompleteTarget();
    void FinishSuicide();
    void SkipArea();

    // --- Hooks of the concrete bot ---
    void OnRecycled() override;
    // Ground below within the cast for this frame's vertical move (negative when falling).
    virtual bool CheckGround(engine::RaycastHit& hit, float fallSpeed) = 0;
    // Something right in front.
    virtual bool CheckFront(engine::RaycastHit& hit) = 0;
    // The bot has joined the race.
    virtual void OnConnected() = 0;
    // Per frame, after the state machine.
    virtual void Calculation() {}
    virtual void OnCompleteTarget() {}

    // Configs = HigherConfigs[0].
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void Reflect(engine::Reflector& r) override;

protected:
    void UpdateArea();
    engine::Routine IECrash(std::function<void()> finish, float distance);
    engine::Routine IEFall(std::function<void()> finish);
    engine::Routine IEDisconnect();
    void FinishDisconnect();
    // Connects to `area` (none is ignored).
    void ConnectTo(ParkourArea* area);

    bool isTesting = false;
    ParkourTestType testType = ParkourTestType::PathFinding;
    bool goingBack = false;
    ParkourBotConfigs configs;
    bool isConnected = false;
    int dieCount = 0;
    bool isSuiciding = false;
    bool isFalling = false;
    bool alive = false;
    engine::Ref<engine::Transform> moveTargetRef;
    std::shared_ptr<ProfileData> profile;
    engine::Ref<AreaPointGroup> currentPointGroup;
    engine::Ref<ParkourArea> currentArea;
    engine::Ref<ParkourArea> nextArea;
    engine::Ref<BotSuicidePoint> suicidePointRef;
    KilnExtension::StateMachine<ParkourBot> stateMachine;
    std::vector<BotSuicidePoint*> suicideScratch;  // kept so the checks allocate nothing once grown
    engine::RoutineHandle disconnectRoutine;
};

}  // namespace NPBot
