// The four states of a parkour bot.
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kiln/extensions/RandomExtension.h"
#include "npbot/area/BotSuicidePoint.h"
#include "npbot/bot/DieState.h"
#include "npbot/bot/MoveState.h"
#include "npbot/bot/ParkourBot.h"
#include "npbot/bot/RestState.h"
#include "npbot/bot/SuicideState.h"
#include "npbot/common/AgentController.h"

namespace NPBot {

// While the agent crosses a link the bot takes no decisions, but it still refreshes its
// destination and can complete its target. A bot that is leaving is no longer connected and does
// nothing here.
void MoveState::HandleLogic() {
    ParkourBot* bot = Owner();
    if (bot == nullptr || !bot->IsConnected()) return;
    AgentController* controller = bot->Controller();
    if (controller == nullptr) return;
    if (!controller->IsTraversingLink()) {
        candidate = bot->GetSuicidePoint();
        // The timer is only asked with a candidate, the roll only when the timer fired.
        if (candidate && bot->checkDieDelay.Call() &&
            KilnExtension::RandomExtension::Bool(bot->Configs().DieRatio)) {
            // Stored before the change of state, because SuicideState reads the point from the
            // bot.
            bot->SetSuicidePoint(candidate.get());
            stateMachine()->ChangeState<SuicideState>();
            return;
        }
        if (bot->checkRestDelay.Call() && KilnExtension::RandomExtension::Bool(bot->Configs().RestRatio)) {
            stateMachine()->ChangeState<RestState>();
            return;
        }
    }
    engine::Transform* target = bot->moveTarget();
    if (target == nullptr) return;
    const engine::Vector3 point = target->position();
    controller->SetDestination(point);
    // Comes after SetDestination, since CompleteTarget may send the agent a newer destination.
    if (bot->IsReachTarget(point)) bot->CompleteTarget();
}

void RestState::Enter() {
    ParkourBot* bot = Owner();
    timeEnter = engine::Time::time();
    // Without a bot the rest lasts 0 s and ends as soon as game time moves on.
    timeRest = bot != nullptr ? engine::Random::Range(bot->minTimeRest, bot->maxTimeRest) : 0.0f;
}

void RestState::HandleLogic() {
    if (engine::Time::time() > timeEnter + timeRest) stateMachine()->ChangeState<MoveState>();
}

void SuicideState::HandleLogic() {
    ParkourBot* bot = Owner();
    // Once a crash or fall routine is running this state must leave it alone, or each tick near
    // the point would start another.
    if (bot == nullptr || bot->IsSuiciding()) return;
    BotSuicidePoint* point = bot->suicidePoint();
    AgentController* controller = bot->Controller();
    // A point removed with its land leaves nothing to head for: the bot runs on.
    if (point == nullptr || controller == nullptr) {
        stateMachine()->ChangeState<MoveState>();
        return;
    }
    const engine::Vector3 target = point->transform()->position();
    controller->SetDestination(target);
    if ((bot->transform()->position() - target).sqrMagnitude() > StartDistanceSqr) return;
    // FinishSuicide runs as the last step of either routine and changes to DieState, so no state
    // change is needed here.
    if (point->SuicideType == SuicideType::Crash)
        bot->CrashSuicide([bot] { bot->FinishSuicide(); }, point->CrashDistance);
    else
        bot->FallSuicide([bot] { bot->FinishSuicide(); });
}

void DieState::Enter() {
    timeEnter = engine::Time::time();
}

void DieState::HandleLogic() {
    ParkourBot* bot = Owner();
    if (bot == nullptr) return;
    if (engine::Time::time() > timeEnter + bot->timeRevive) {
        // Revive turns the agent back on and picks a new target, which MoveState then follows.
        bot->Revive();
        stateMachine()->ChangeState<MoveState>();
    }
}

}  // namespace NPBot
