// The authored player: the template on real physics, the skin models and their animator
// controller, the jetpack model, and the game manager putting the skin in use on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/animation/RuntimeAnimatorController.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/RegisterAudioTypes.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RegisterRenderTypes.h"
#include "game/camera/RegisterGameCameraTypes.h"
#include "game/camera/PlayerFollowPoint.h"
#include "game/data/RegisterGameDataTypes.h"
#include "game/manager/GameManager.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerModel.h"
#include "game/player/RegisterGamePlayerTypes.h"
#include "kiln/pool/RegisterKilnPoolTypes.h"
#include "kiln/pool/RecyclableObject.h"
#include "tests/support/GameTestWorld.h"

namespace player_test {

using engine::Quaternion;
using engine::Vector3;
using testsupport::kStep;
namespace {

// Checks the player's content files against the code that uses them: they validate, the player
// template lands and dies as intended on real physics, and the skins fit the animator, jetpack and
// pools. The fixture registers the types, points Resources at the content folder and counts deaths
// through a PlayerController::OnDead listener. The tests then load templates by path and
// instantiate them. These names are files under Prefabs/Skins, so a new skin must be added here
// for the skin model test to cover it.
const char* const kSkins[] = {"Skin Classic",   "Skin Sprinter", "Skin Ninja",
                              "Skin Astronaut", "Skin Robot",    "Skin Pirate"};

class PlayerContentTest : public testsupport::GameTestWorld {
protected:
    void SetUp() override {
        // Registration comes before any template is loaded, since the content refers to component
        // and asset types that have to be known by then.
        engine::RegisterAssetTypes();
        engine::RegisterAnimationTypes();
        engine::RegisterAudioTypes();
        engine::RegisterRenderTypes();
        engine::RegisterPhysicsTypes();
        KilnExtension::RegisterKilnPoolTypes();
        RegisterGameDataTypes();
        RegisterGameCameraTypes();
        RegisterGamePlayerTypes();
        engine::Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/content");
        deadListener = PlayerController::OnDead.Subscribe([this] { ++deaths; });
    }
    void TearDown() override {
        // OnDead is static and the listener captures this fixture, so it must be removed before
        // the fixture goes away. Doing it ahead of the base TearDown also keeps the counter out of
        // the world's teardown.
        PlayerController::OnDead.Unsubscribe(deadListener);
        GameTestWorld::TearDown();
    }

    // Gives null when the template does not load or yields no PlayerController, so callers assert
    // on the result before using it. The player comes back already activated.
    PlayerController* AuthoredPlayer(const Vector3& position) {
        auto tmpl = engine::Resources::Load<engine::Template>("Prefabs/Player");
        if (!tmpl) return nullptr;
        auto* player = engine::Instantiate<PlayerController>(tmpl, position, Quaternion::identity());
        if (player) player->SetIsActivated(true);
        return player;
    }
    // Frames until the player stands again after having left the ground.
    void UntilLanded(PlayerController* player) {
        // Just after a jump or a move the player can still count as grounded, and the second loop
        // alone would then end at once. Both waits are bounded and report nothing when they run
        // out, so the caller's own checks have to catch that.
        for (int i = 0; i < 300 && player->IsGrounded(); ++i) Frames(1);
        for (int i = 0; i < 600 && !player->IsGrounded(); ++i) Frames(1);
    }

    int deaths = 0;
    engine::ListenerId deadListener = 0;
};

TEST_F(PlayerContentTest, EveryPlayerFileIsSound) {
    for (const char* folder : {"Prefabs/Skins", "Prefabs/Vehicles", "Materials/Player"}) {
        const engine::Result<int> files = engine::Resources::ValidateAll(folder);
        EXPECT_TRUE(files) << folder << ": " << files.error() << ::testing::PrintToString(files.warnings());
        // A folder without files could validate without error, so at least one file is required; a
        // failed result counts as 0 and fails here too.
        EXPECT_GT(files.value_or(0), 0) << folder;
    }
    for (const char* path : {"Prefabs/Player", "Animations/Player"}) {
        const engine::Status check = engine::Resources::Validate(path);
        EXPECT_TRUE(check) << check.error() << ::testing::PrintToString(check.warnings());
    }
}

TEST_F(PlayerContentTest, ThePlayerTemplateStandsJumpsAndDiesOnlyFromALongDrop) {
    Floor(0);
    PlayerController* player = AuthoredPlayer(Vector3(0, 1.5f, 0));
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->CompareTag("Player"));
    ASSERT_NE(player->GetMover(), nullptr);
    ASSERT_NE(player->Graphic(), nullptr);
    ASSERT_NE(player->Graphic()->Model(), nullptr);  // a skin is worn before the first change
    EXPECT_TRUE(player->followPoint);
    // The threshold is a signed vertical velocity, and falling is negative.
    EXPECT_LT(player->deadFallVelocity, 0);
    ASSERT_TRUE(Settle(player));
    const float standing = player->transform()->position().y;
    // The body's centre rests half the collider height above the floor at y = 0. The long drop
    // below is measured from this height.
    EXPECT_NEAR(standing, player->GetMover()->colliderHeight / 2, 1e-3f);
    // Clears anything counted while the player was spawning and settling, so the next check sees
    // only the double jump.
    deaths = 0;

    // The highest normal landing: a double jump from the ground.
    player->SetIsDoubleJumpOn(true);
    player->Jump();
    // Jumping again once the upward velocity has run out adds the second jump near the top of the
    // first, which makes for the hardest landing. The wait stops after 200 frames at most.
    for (int i = 0; i < 200 && player->LastVelocity().y > 0; ++i) Frames(1);
    player->Jump();
    UntilLanded(player);
    EXPECT_EQ(deaths, 0);

    // Off an island onto the one far below.
    player->transform()->SetPosition(Vector3(0, standing + 30, 0));
    UntilLanded(player);
    // The count was still 0 before this drop, so 1 also means that a fall reports its death once
    // and not on several frames.
    EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerContentTest, SkinModelsCarryTheAnimatorAndAJetpackSlot) {
    std::vector<std::string> names;
    for (const char* skin : kSkins) {
        SCOPED_TRACE(skin);
        auto tmpl = engine::Resources::Load<engine::Template>(std::string("Prefabs/Skins/") + skin);
        ASSERT_TRUE(tmpl);
        names.push_back(tmpl->rootName());
        auto* model = engine::Instantiate<PlayerModel>(tmpl);
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->Animator(), nullptr);
        ASSERT_FALSE(model->jetpackSlots.empty());
        // A slot entry can exist without pointing at anything, so a non-empty list is not enough.
        EXPECT_TRUE(model->jetpackSlots[0]);
        engine::Animator* animator = model->Animator()->GetAnimator();
        ASSERT_NE(animator, nullptr);
        ASSERT_TRUE(animator->runtimeAnimatorController());
        using Kind = engine::AnimatorControllerParameterType;
        const std::pair<const char*, Kind> six[] = {
            {"State", Kind::Int},    {"ChangeState", Kind::Trigger}, {"Jump", Kind::Trigger},
            {"Land", Kind::Trigger}, {"MoveSpeed", Kind::Float},     {"VehicleType", Kind::Int}};
        for (const auto& [name, kind] : six) {
            bool found = false;
            // Name and type must match on the same parameter: a "Jump" declared as a Float would
            // not count as the trigger.
            for (const auto& p : animator->parameters()) found = found || (p.name == name && p.type == kind);
            EXPECT_TRUE(found) << name;
        }
    }
    // Pools are keyed by the template root's name.
    std::sort(names.begin(), names.end());
    // std::unique only finds neighbouring repeats, hence the sort. If two of the six skins shared
    // a root name, it would return an iterator one short of the end, and those skins would share a
    // pool.
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());

    auto jetpack = engine::Resources::Load<engine::Template>("Prefabs/Vehicles/Jetpack");
    ASSERT_TRUE(jetpack);
    // Asked of the template itself, by type name, so no jetpack has to be instantiated.
    EXPECT_TRUE(jetpack->RootHas("RecyclableObject"));
}

TEST_F(PlayerContentTest, GameManagerPutsTheSkinInUseOnThePlayer) {
    // No floor is needed at this height because the test runs no frames; OnUpdateSkin has to
    // change the model within the call.
    PlayerController* player = AuthoredPlayer(Vector3(0, 50, 0));
    ASSERT_NE(player, nullptr);
    auto* manager = engine::GameObject::Create("Game Manager")->AddComponent<GameManager>();
    manager->Player = player;
    // The skin data is made in code and only its model comes from content, so the test does not
    // depend on the skin catalogue.
    auto skin = engine::ScriptableObject::CreateInstance<SkinData>();
    skin->ID = "skin_robot";
    skin->ModelPrefab = engine::AssetRef<engine::Template>("Prefabs/Skins/Skin Robot");
    manager->OnUpdateSkin(skin.get());
    ASSERT_NE(player->Graphic()->Model(), nullptr);
    // The template already wears a skin, so a non-null model would prove nothing; the "Antenna"
    // child is what identifies the robot model.
    EXPECT_EQ(player->Graphic()->Model()->gameObject()->transform()->Find("Antenna") != nullptr, true);
    manager->OnUpdateSkin(nullptr);  // ignored
    EXPECT_NE(player->Graphic()->Model(), nullptr);
}

}  // namespace
}  // namespace player_test
