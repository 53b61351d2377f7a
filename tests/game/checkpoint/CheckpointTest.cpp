// The checkpoints, world gates, respawn areas and sky blender on the real lands and screens: a
// locked land's checkpoint plays at once and opens its popup 0.3 s of real time later, also while
// the game is paused, and the popup unlocks the land; an unlocked land's checkpoint does nothing;
// a gate ignores the player for its first 3 s and then leads to the next world's first land or
// the previous world's last end point; a respawn area restores nothing on a fresh save and the
// stored point once the player has stood in it; the sky blends in game time.
#include <gtest/gtest.h>

#include "engine/animation/ParticleSystem.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tweens.h"
#include "game/checkpoint/CheckPlayerInArea.h"
#include "game/checkpoint/Checkpoint.h"
#include "game/gameplay/CustomSkyBoxBlender.h"
#include "game/gameplay/WorldGate.h"
#include "game/ui/CheckpointGUI.h"
#include "game/GameTypes.h"
#include "tests/support/GameTestWorld.h"

namespace islandtest {

using IslandScene = testsupport::GameSceneWorld;
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class CheckpointScene : public IslandScene {
protected:
    template <class T>
    T* On(const std::string& landId) {
        Island* land = Land(landId);
        EXPECT_NE(land, nullptr) << landId;
        T* found = land != nullptr ? land->gameObject()->GetComponentInChildren<T>(true) : nullptr;
        EXPECT_NE(found, nullptr) << landId;
        return found;
    }
    // Puts the player at the point through its motor and runs two frames, so at least one
    // physics step sees it there.
    void PlaceAt(engine::Transform* point) {
        player->Teleport(point, false);
        loop.Run(2);
    }
    void PlaceAt(const engine::Vector3& at) {
        engine::GameObject* marker = engine::GameObject::Create("Place");
        marker->transform()->SetPosition(at);
        PlaceAt(marker->transform());
        engine::Object::Destroy(marker);
    }
    // Frames of 1/60 s until `seconds` of real time have passed.
    void RunRealSeconds(float seconds) { loop.Run(static_cast<int>(seconds * 60 + 0.5f)); }
};

TEST_F(CheckpointScene,
       ALockedLandsCheckpointPlaysAtOnceAndItsPopupUnlocksTheLandALittleLaterEvenWhilePaused) {
    StartSettledGame();
    Checkpoint* checkpoint = On<Checkpoint>("land_1");
    IslandData* land = checkpoint->landData.get();
    ASSERT_NE(land, nullptr);
    ASSERT_FALSE(land->IsUnlocked()) << "the first land starts locked";
    EXPECT_TRUE(checkpoint->lockGroup->activeSelf());
    EXPECT_FALSE(checkpoint->unlockGroup->activeSelf());

    player->Teleport(checkpoint->transform(), false);
    ASSERT_TRUE(loop.RunUntil([&] { return checkpoint->IsOpeningScreen(); }, 10));
    // Effects at once; the game then stands still, as under a pause popup.
    EXPECT_TRUE(checkpoint->particle->isPlaying());
    EXPECT_TRUE(checkpoint->unlockGroup->activeSelf());
    EXPECT_FALSE(checkpoint->lockGroup->activeSelf());
    engine::Time::SetTimeScale(0);
    // Still locked until the popup: a second entry meanwhile plays nothing more.
    checkpoint->OnTriggerEnter(player->GetComponent<engine::Collider>());

    RunRealSeconds(0.25f);
    EXPECT_FALSE(ScreenOpen("CheckpointGUI"));
    EXPECT_FALSE(land->IsUnlocked()) << "the popup unlocks the land, not the checkpoint";
    RunRealSeconds(0.1f);
    EXPECT_TRUE(ScreenOpen("CheckpointGUI"));
    EXPECT_TRUE(land->IsUnlocked());
    EXPECT_THAT(analytics->Named("unlock_land"), ElementsAre("unlock_land(land_id=land_1)"));
    RunRealSeconds(0.5f);
    EXPECT_EQ(CheckpointGUI::OpenCount(), 1) << "the popup opened once";
}

TEST_F(CheckpointScene, AnUnlockedLandsCheckpointDoesNothing) {
    engine::PlayerPrefs::SetInt("FEATURE_UNLOCKED_land_2", 1);
    StartSettledGame();
    Checkpoint* checkpoint = On<Checkpoint>("land_2");
    EXPECT_TRUE(checkpoint->unlockGroup->activeSelf()) << "the look follows the saved flag at start";

    PlaceAt(checkpoint->transform());
    loop.Run(60);
    EXPECT_FALSE(checkpoint->IsOpeningScreen());
    EXPECT_FALSE(checkpoint->particle->isPlaying());
    EXPECT_FALSE(ScreenOpen("CheckpointGUI"));
    EXPECT_THAT(analytics->Named("unlock_land"), IsEmpty());
}

TEST_F(CheckpointScene, AGateIgnoresThePlayerForThreeSecondsThenLeadsToTheNextWorldsFirstLand) {
    StartSettledGame();
    // A gate of our own, so its three seconds start now.
    engine::GameObject* object = engine::GameObject::Create("Test Gate");
    object->transform()->SetPosition({0, -100, 0});
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({3, 3, 3});
    auto* gate = object->AddComponent<WorldGate>();
    gate->destinationWorld.SetPath("Datas/Worlds/World 2");
    EXPECT_EQ(gate->GetTitle(), "NEXT WORLD");
    loop.Step();
    const float started = engine::Time::unscaledTime();

    RunRealSeconds(2.85f - (engine::Time::unscaledTime() - started));
    PlaceAt({0, -100, 0});
    loop.Run(5);
    EXPECT_FALSE(islands->IsLoading()) << "touched within 3 s: nothing";
    EXPECT_TRUE(object->activeSelf());

    PlaceAt({0, -100, 20});
    RunRealSeconds(3.1f - (engine::Time::unscaledTime() - started));
    EXPECT_TRUE(gate->isActivated);
    PlaceAt({0, -100, 0});
    EXPECT_TRUE(islands->IsLoading());
    EXPECT_FALSE(object->activeSelf()) << "a used gate switches itself off";
    EXPECT_TRUE(ScreenOpen("LoadWorldGUI"));
    ASSERT_TRUE(RunUntilLoaded());
    EXPECT_EQ(islands->currentWorld()->ID, "world_2");
    EXPECT_LT(DistanceTo(Land("land_5")->PlayerStartPosition()), 0.05f);
    loop.Run(60);
    EXPECT_EQ(Standing(), "land_5") << "the standing land follows the land the player arrives on";
    EXPECT_EQ(engine::PlayerPrefs::GetString("standing_land_id"), "land_5");
}

TEST_F(CheckpointScene, ThePreviousGateOfTheSecondWorldLeadsToTheLastEndPointAfterItsOwnLandIsGone) {
    engine::PlayerPrefs::SetString("standing_land_id", "land_5");
    StartSettledGame();
    WorldGate* gate = On<WorldGate>("land_5");
    ASSERT_EQ(gate->type, PortalGateType::Previous);
    EXPECT_EQ(gate->GetTitle(), "PREVIOUS WORLD");
    ASSERT_TRUE(loop.RunUntil([&] { return gate->isActivated; }, 60 * 4));
    engine::Ref<WorldGate> gateRef(gate);

    PlaceAt(gate->transform());
    ASSERT_TRUE(islands->IsLoading());
    ASSERT_TRUE(RunUntilLoaded());
    EXPECT_FALSE(gateRef) << "the gate went with its land";
    EXPECT_EQ(islands->currentWorld()->ID, "world_1");
    Island* last = Land("land_4");
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->endPosition.get(), nullptr) << "the last land of world 1 has an end point";
    EXPECT_EQ(WorldGate::GetDestination(PortalGateType::Previous), last->endPosition.get());
    EXPECT_EQ(WorldGate::GetDestination(PortalGateType::Next), Land("land_1")->PlayerStartPosition());
    EXPECT_LT(DistanceTo(last->endPosition.get()), 0.05f);
}

TEST_F(CheckpointScene, ARespawnAreaRestoresNothingOnAFreshSaveAndTheStoredPointOnceStoodIn) {
    StartSettledGame();
    CheckPlayerInArea* area = On<CheckPlayerInArea>("land_2");
    ASSERT_NE(area->checkpoint.get(), nullptr);
    const engine::Vector3 start = player->transform()->position();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("CheckpointX")) << "loading the land restored nothing";
    EXPECT_LT((Land("land_1")->PlayerStartPosition()->position() - start).magnitude(), 1.5f);

    PlaceAt(Land("land_2")->PlayerStartPosition());
    loop.Run(10);
    const engine::Vector3 point = area->checkpoint->position();
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("CheckpointX"), point.x);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("CheckpointY"), point.y);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("CheckpointZ"), point.z);
    EXPECT_EQ(area->player.get(), player->gameObject());

    // Back on the first land, a new area (without a respawn point of its own) restores the stored
    // point at its start, says what it lacks, and stores nothing of its own.
    PlaceAt(Land("land_1")->PlayerStartPosition());
    loop.Run(5);
    EXPECT_EQ(area->player.get(), nullptr) << "leaving the volume forgets the player";
    engine::LogCapture log;
    engine::GameObject* other = engine::GameObject::Create("Bare Area");
    other->transform()->SetPosition({500, 500, 500});
    auto* bare = other->AddComponent<CheckPlayerInArea>();
    loop.Step();
    EXPECT_EQ(log.Count("no checkpoint found among the children", engine::LogType::Error), 1);
    // Set directly at its start; the frame's physics step then lets it fall a little.
    const engine::Vector3 restored = player->transform()->position();
    EXPECT_NEAR(restored.x, point.x, 0.01f);
    EXPECT_NEAR(restored.z, point.z, 0.01f);
    EXPECT_NEAR(restored.y, point.y, 0.3f);
    bare->SaveCheckpointPosition();
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("CheckpointX"), point.x);
}

// The sky blender on the shipped blend material: its slots are real properties of the material,
// a change blends from the current texture to the new one over timeBlend of game time, and a
// change in the middle of a blend starts again from 0 without finishing the first.
TEST(CustomSkyBoxBlenderTest, ABlendMovesFromTheCurrentTextureToTheNewOneInGameTime) {
    RegisterAllGameTypes();
    engine::Loop loop;
    engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
    auto* blender = engine::GameObject::Create("Sky Blender")->AddComponent<CustomSkyBoxBlender>();
    blender->blendMaterial.SetPath("Materials/Skies/Blend");
    blender->timeBlend = 2;
    engine::Material* material = blender->blendMaterial.get();
    ASSERT_NE(material, nullptr);
    for (const char* name : {"_Tex", "_Tex2", "_BlendCubemaps"})
        EXPECT_TRUE(material->HasProperty(name)) << name;
    loop.Step();
    EXPECT_EQ(engine::RenderSettings::skybox().get(), material);

    auto day = std::make_shared<engine::Texture2D>(4, 4);
    auto dusk = std::make_shared<engine::Texture2D>(4, 4);
    blender->currentTexture = day;
    blender->ChangeSkybox(dusk);
    EXPECT_EQ(material->GetTexture("_Tex"), day);
    EXPECT_EQ(material->GetTexture("_Tex2"), dusk);
    EXPECT_EQ(blender->currentTexture, dusk);
    loop.Run(60);  // 1 s of 2
    EXPECT_NEAR(material->GetFloat("_BlendCubemaps"), 0.5f, 0.05f);
    engine::Time::SetTimeScale(0);
    loop.Run(60);
    EXPECT_NEAR(material->GetFloat("_BlendCubemaps"), 0.5f, 0.05f) << "game time stands still";
    engine::Time::SetTimeScale(1);

    auto night = std::make_shared<engine::Texture2D>(4, 4);
    blender->ChangeSkybox(night);
    EXPECT_EQ(material->GetTexture("_Tex"), dusk);
    EXPECT_EQ(material->GetTexture("_Tex2"), night);
    loop.Run(30);
    EXPECT_NEAR(material->GetFloat("_BlendCubemaps"), 0.25f, 0.05f);
    loop.Run(120);
    EXPECT_FLOAT_EQ(material->GetFloat("_BlendCubemaps"), 1);
    loop.Reset();
    engine::Resources::ClearCache();
}

}  // namespace
}  // namespace islandtest
