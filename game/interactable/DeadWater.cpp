/*
 * Passes a standing player on to the IslandManager; without one, nothing happens.
 */
#include "game/interactable/DeadWater.h"

#include "game/gameplay/IslandManager.h"

void DeadWater::OnPlayerStanding(PlayerController* player) {
    if (IslandManager* islands = IslandManager::Ins()) islands->EnterHole();
}
