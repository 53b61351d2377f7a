/*
 * Shows whether a land is locked and, when the player enters a locked one, plays the reach effects
 * and opens a screen for it after a delay. SetUnlock only switches the two visual groups; the
 * land's own state is read here but not changed. The openingScreen flag keeps a second entry from
 * starting another routine during the wait.
 */
#include "game/checkpoint/Checkpoint.h"

#include "engine/animation/ParticleSystem.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/data/ILandScreen.h"
#include "game/manager/TagNames.h"
#include "kiln/audio/AudioManager.h"
#include "kiln/audio/Vibrator.h"
#include "kiln/gui/GUIController.h"

namespace {

const char* const CheckpointScreen = "CheckpointGUI";

}  // namespace

void Checkpoint::SetUnlock(bool isUnlocked) {
    // The groups are set to opposite states, and either may be absent.
    if (engine::GameObject* group = unlockGroup.get()) group->SetActive(isUnlocked);
    if (engine::GameObject* group = lockGroup.get()) group->SetActive(!isUnlocked);
}

void Checkpoint::Start() {
    IslandData* land = landData.get();
    if (land == nullptr)
        engine::Debug::LogError("[Checkpoint] " + gameObject()->name() + ": no land to unlock");
    // A missing land is shown as locked.
    SetUnlock(land != nullptr && land->IsUnlocked());
}

void Checkpoint::OnTriggerEnter(engine::Collider* other) {
    if (other == nullptr || !other->CompareTag(TagNames::Player)) return;
    IslandData* land = landData.get();
    // The land's own state decides, not the visuals: if it is still locked once the delay has
    // passed, entering again replays the effects and reopens the screen.
    if (land == nullptr || land->IsUnlocked() || openingScreen) return;

    if (engine::ParticleSystem* effect = particle.get()) effect->Play();
    KilnExtension::Vibrator::SoftVibrate();
    if (auto* audio = KilnExtension::Audio::AudioManager::Ins(); audio != nullptr && reachAudio)
        audio->PlaySFX(reachAudio.shared());
    SetUnlock(true);
    // Set before the routine starts, because the routine is what clears it.
    openingScreen = true;
    StartRoutine(IEOpenCheckpointScreen());
}

engine::Routine Checkpoint::IEOpenCheckpointScreen() {
    // Counts real seconds, so a paused or slowed time scale does not hold the screen back.
    co_await engine::WaitForSecondsRealtime(OpenScreenDelaySeconds);
    // Cleared ahead of the early exits, so a missing land or screen does not leave the checkpoint
    // blocked.
    openingScreen = false;
    IslandData* land = landData.get();
    if (land == nullptr) co_return;
    KilnExtension::GUI::BaseGUI* screen = KilnExtension::GUI::GUIController::Ins()->GetGUI(CheckpointScreen);
    if (screen == nullptr) co_return;  // the controller has logged the missing template
    screen->Open();
    // GetGUI returns the base screen type, so the land can be passed only if the screen also
    // implements ILandScreen; otherwise it stays open without one.
    if (auto* landScreen = dynamic_cast<ILandScreen*>(screen)) {
        landScreen->SetLand(land);
    } else {
        engine::Debug::LogError(std::string("[Checkpoint] ") + CheckpointScreen + " cannot be handed a land");
    }
}

void Checkpoint::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("landData", landData);
    r.Field("lockGroup", lockGroup);
    r.Field("unlockGroup", unlockGroup);
    r.Field("particle", particle);
    r.Field("reachAudio", reachAudio);
    r.Field("_collider", _collider);
}
