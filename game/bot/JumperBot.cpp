/*
 * Adds the visible body and a way back after a fall to NPBot::ParkourBot. Physics casts probe the
 * ground and the space ahead, and Calculation turns the agent controller's state into animation
 * and speed on the graphic. Revive picks an area by height, tries a mesh path to it and leaves the
 * work to the base class when no complete path exists. After a successful path the bot is marked
 * as going back until OnCompleteTarget clears the mark.
 */
#include "game/bot/JumperBot.h"

#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/tween/Tweens.h"
#include "game/bot/JumperBotManager.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerGraphic.h"
#include "game/player/PlayerModel.h"
#include "npbot/area/AreaPointGroup.h"
#include "npbot/area/ParkourArea.h"
#include "npbot/area/ParkourAreaManager.h"
#include "npbot/common/AgentController.h"

namespace {
constexpr float kCastInset = 0.1f;  // the ground sphere is this much thinner than the body [m]

// One path object shared by all bots. Its corners hold only until the next calculation, so Revive
// uses them at once.
engine::NavMeshPath& RevivePath() {
    static engine::NavMeshPath path;
    return path;
}
}  // namespace

void JumperBot::Awake() {
    NPBot::ParkourBot::Awake();
    // The instance ID keeps the names apart, so killing one bot's climb leaves the other bots'
    // tweens running.
    climbTweenId = "bot_climb_id_" + std::to_string(gameObject()->GetInstanceID());
}

// At scale 1 and radius 0.5, a sphere of radius 0.4 starts 0.5 above the feet, so its underside
// begins 0.1 clear of the ground instead of touching it. A positive fallSpeed lengthens the cast,
// so that a fast fall finds the ground earlier.
bool JumperBot::CheckGround(engine::RaycastHit& hit, float fallSpeed) {
    const engine::Vector3 origin = transform()->TransformPoint(engine::Vector3(0, groundCastRadius, 0));
    return engine::Physics::SphereCast(origin, groundCastRadius - kCastInset, engine::Vector3::down(), hit,
                                       groundCastRadius + groundCheckDistance + fallSpeed, groundLayer,
                                       engine::QueryTriggerInteraction::Ignore);
}

// The ray starts on the body's axis, so the radius is added to make frontCheckDistance count from
// the body's surface. Obstacles are looked for on groundLayer too.
bool JumperBot::CheckFront(engine::RaycastHit& hit) {
    const engine::Vector3 origin = transform()->TransformPoint(engine::Vector3(0, groundCastRadius, 0));
    return engine::Physics::Raycast(origin, transform()->forward(), hit,
                                    groundCastRadius + frontCheckDistance, groundLayer,
                                    engine::QueryTriggerInteraction::Ignore);
}

void JumperBot::OnConnected() {
    if (PlayerGraphic* g = graphic.get()) g->ChangeModel(JumperBotManager::GetRandomSkinData());
}

PlayerAnimationState JumperBot::GetState() const {
    const NPBot::AgentController* c = controller.get();
    const bool onLink = c != nullptr && c->IsTraversingLink();
    // While suiciding, only IsFalling decides. Otherwise crossing a link shows the falling
    // animation, whatever the link's direction.
    const bool falling = IsSuiciding() ? IsFalling() : onLink;
    return falling ? PlayerAnimationState::Falling : PlayerAnimationState::Locomotion;
}

void JumperBot::Calculation() {
    PlayerGraphic* g = graphic.get();
    if (g == nullptr) return;
    PlayerModel* model = g->Model();
    if (PlayerAnimator* animator = model != nullptr ? model->Animator() : nullptr)
        animator->ChangeState(GetState());
    const NPBot::AgentController* c = controller.get();
    // An on/off value, not metres per second. It is set even when the model has no animator.
    g->SetSpeed(c != nullptr && c->IsMoving() ? 1.0f : 0.0f);
}

void JumperBot::OnCompleteTarget() {
    SetGoingBack(false);
}

// Takes the first area in list order whose first point lies above the bot, so the list must run
// from low to high for this to be the nearest. With first points at 0, 10 and 20 and the bot at
// 12, the result is 2. When no point is higher, it is 0.
int JumperBot::GetNearestAreaIndex() const {
    const NPBot::ParkourAreaManager* manager = NPBot::ParkourAreaManager::Ins();
    if (manager == nullptr) return 0;
    const float height = transform()->position().y;
    const auto& areas = manager->Areas();
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const NPBot::ParkourArea* area = areas[i].get();
        const NPBot::AreaPointGroup* first = area != nullptr ? area->FirstPointGroup.get() : nullptr;
        if (first == nullptr || first->Points.empty() || !first->Points[0]) continue;
        if (first->Points[0]->position().y > height) return static_cast<int>(i);
    }
    return 0;
}

void JumperBot::Revive() {
    NPBot::ParkourAreaManager* manager = NPBot::ParkourAreaManager::Ins();
    // The list position is shifted by FirstAreaIndex to get the number GetArea takes: position 2
    // with a first index of 3 gives 5.
    const int index = GetNearestAreaIndex() + (manager != nullptr ? manager->FirstAreaIndex : 0);
    NPBot::ParkourArea* area = manager != nullptr ? manager->GetArea(index) : nullptr;
    const NPBot::AreaPointGroup* first = area != nullptr ? area->FirstPointGroup.get() : nullptr;
    engine::NavMeshPath& path = RevivePath();
    bool complete = false;
    if (first != nullptr && !first->Points.empty() && first->Points[0]) {
        // The area must be on for its mesh to answer.
        area->Connect(this);
        // The status and corners are read only after the calculation succeeds. A partial path is
        // refused, and the corner list must not be empty because its front is used below.
        complete = engine::NavMesh::CalculatePath(transform()->position(), first->Points[0]->position(),
                                                  engine::NavMesh::AllAreas, path) &&
                   path.status() == engine::NavMeshPathStatus::PathComplete && !path.corners().empty();
        // The bot's current and next areas must stay connected; any other was connected just for
        // this query.
        if (area != CurrentArea() && area != NextArea()) area->Disconnect(this);
    }
    if (!complete) {
        NPBot::ParkourBot::Revive();
        return;
    }
    SetAlive();
    if (NPBot::AgentController* c = controller.get()) c->SetPosition(path.corners().front());
    // Progress only moves down here: at stage 5, index 3 restarts from area 3, while index 6
    // leaves the stage alone.
    if (index < Profile().Stage()) {
        CurrentAreaIndex.Start = index;
        Profile().SetStage(index);
        StartNewArea(false);
    }
    SetGoingBack(true);
}

void JumperBot::StopOffMeshLink() {
    NPBot::ParkourBot::StopOffMeshLink();
    // Stops this bot's climb tween along with the link, so it does not run on after the link has
    // ended.
    engine::Tweens::Kill(climbTweenId, false);
}

// climbTweenId is left out because Awake builds it for each instance.
void JumperBot::Reflect(engine::Reflector& r) {
    NPBot::ParkourBot::Reflect(r);
    r.Field("graphic", graphic);
    r.Field("groundCastRadius", groundCastRadius);
    r.Field("frontCheckDistance", frontCheckDistance);
    r.Field("groundCheckDistance", groundCheckDistance);
    r.Field("groundLayer", groundLayer);
}
