// The ground pieces under a real character: glass that fades, breaks and grows back (its fade on
// game time, its regrowth on real time), trampolines that throw without using a jump, dead water
// that only takes a player who is not jumping; and the small helpers they use.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Haptics.h"
#include "game/gameplay/IslandManager.h"
#include "game/interactable/DeadWater.h"
#include "game/interactable/DirectionExtensions.h"
#include "game/interactable/Glass.h"
#include "game/interactable/RenderUltilities.h"
#include "game/interactable/Trampoline.h"
#include "kiln/animations/SpringAnimation.h"
#include "tests/support/GameTestWorld.h"

namespace obstacle_test {

using engine::Vector3;
using testsupport::kStep;
using testsupport::VelocityHolder;
namespace {

using engine::Color;

class GroundPieces : public testsupport::GameTestWorld {
protected:
    // A 4 x 4 glass slab whose top is at y = 0, drawn with its own translucent material.
    Glass* GlassSlab() {
        engine::BoxCollider* box = Box(Vector3(0, -0.1f, 0), Vector3(4, 0.2f, 4), false, "Glass");
        auto* renderer = box->gameObject()->AddComponent<engine::MeshRenderer>();
        auto material = std::make_shared<engine::Material>("Standard");
        material->SetColor("_Color", Color(0.6f, 0.9f, 1, 1));
        renderer->SetSharedMaterial(material);
        auto* glass = box->gameObject()->AddComponent<Glass>();
        glass->_renderer = renderer;
        return glass;
    }
    static float Alpha(Glass* glass) { return glass->_renderer->material()->GetColor("_Color").a; }
    static bool Shown(Glass* glass) { return glass->_renderer->gameObject()->activeSelf(); }

    // The frames until `done` holds (checked after each), at most `maxFrames`.
    int FramesUntil(const std::function<bool()>& done, int maxFrames = 500) {
        for (int i = 1; i <= maxFrames; ++i) {
            loop.Step(kStep);
            if (done()) return i;
        }
        return -1;
    }
};

TEST_F(GroundPieces, GlassUnderThePlayerIsGoneAfterItsFadeAndWholeAgainAfterItsRegrowth) {
    Box(Vector3(0, -10.5f, 0), Vector3(40, 1, 40));  // far below, to catch the fall
    Glass* glass = GlassSlab();
    PlayerController* player = GamePlayer(Vector3(0, 1, 0));

    // The first frame the character stands on it starts the one fade.
    ASSERT_GT(FramesUntil([&] { return glass->isBroken; }), 0);
    const float before = Alpha(glass);
    Frames(7);  // about half the fade
    EXPECT_LT(Alpha(glass), before * 0.7f);
    EXPECT_GT(Alpha(glass), before * 0.3f);
    Frames(6);  // 0.26 s after the first standing frame
    EXPECT_TRUE(Shown(glass));
    EXPECT_GT(Alpha(glass), 0);
    EXPECT_TRUE(player->IsGrounded());

    const int toBreak = FramesUntil([&] { return !Shown(glass); });
    EXPECT_GE(toBreak, 1);
    EXPECT_LE(toBreak, 3);  // 0.3 s after the first standing frame, within a frame
    EXPECT_FLOAT_EQ(Alpha(glass), 0);
    Frames(3);
    EXPECT_FALSE(player->IsGrounded()) << "the player falls through the broken glass";

    const int toRegrow = FramesUntil([&] { return Shown(glass); });
    EXPECT_GE(toRegrow, 15 - 3 - 1);
    EXPECT_LE(toRegrow, 15 - 3 + 1);
    EXPECT_FALSE(glass->isBroken);
    EXPECT_FLOAT_EQ(Alpha(glass), 1);
}

TEST_F(GroundPieces, APauseFreezesTheGlassFadeButNotItsRegrowth) {
    Glass* glass = GlassSlab();
    glass->OnPlayerStanding(nullptr);
    Frames(5);
    const float frozenAlpha = Alpha(glass);
    ASSERT_GT(frozenAlpha, 0);

    engine::Time::SetTimeScale(0);
    Frames(60);  // real time runs, game time stands still
    EXPECT_FLOAT_EQ(Alpha(glass), frozenAlpha);
    EXPECT_TRUE(Shown(glass));
    // Standing calls during the fade start nothing new.
    glass->OnPlayerStanding(nullptr);

    engine::Time::SetTimeScale(1);
    ASSERT_GT(FramesUntil([&] { return !Shown(glass); }, 20), 0);
    engine::Time::SetTimeScale(0);
    EXPECT_GT(FramesUntil([&] { return Shown(glass); }, 20), 0) << "the regrowth runs on real time";
    EXPECT_FALSE(glass->isBroken);
    EXPECT_FLOAT_EQ(Alpha(glass), 1);
}

TEST_F(GroundPieces, DestroyedGlassDropsItsPendingRegrowth) {
    Glass* glass = GlassSlab();
    glass->Break();
    engine::TweenHandle regrowth = glass->regenTween;
    ASSERT_TRUE(regrowth.IsActive());
    engine::Object::Destroy(glass->gameObject());
    Frames(1);
    EXPECT_FALSE(regrowth.IsActive());
    Frames(30);  // nothing runs on the destroyed glass
}

TEST_F(GroundPieces, ATrampolineThrowLeavesThePlayerAllJumpsInTheAir) {
    engine::BoxCollider* pad = Floor(0);
    auto* spring = pad->gameObject()->AddComponent<KilnExtension::Animation::SpringAnimation>();
    auto* trampoline = pad->gameObject()->AddComponent<Trampoline>();
    trampoline->jumpForce = 22;
    PlayerController* player = GamePlayer(Vector3(0, 1, 0));
    ASSERT_EQ(trampoline->springAnim.get(), spring) << "the spring on the same object is taken";

    ASSERT_GT(FramesUntil([&] { return player->IsJumping(); }), 0);
    EXPECT_FLOAT_EQ(player->FallVelocity(), 22);
    EXPECT_EQ(player->JumpCount(), 0);
    EXPECT_TRUE(spring->IsPlaying());

    Frames(10);
    ASSERT_FALSE(player->IsGrounded());
    player->Jump();
    EXPECT_EQ(player->JumpCount(), 1);
    EXPECT_FLOAT_EQ(player->FallVelocity(), player->jumpForce);
    player->Jump();  // the only jump is used now
    EXPECT_EQ(player->JumpCount(), 1);
}

TEST_F(GroundPieces, DeadWaterTakesThePlayerOnlyOnceTheJumpIsOver) {
    // The island manager without its start (no world load): EnterHole's tap shows the call.
    engine::GameObject* managerObject = engine::GameObject::Create("Island Manager");
    managerObject->SetActive(false);
    managerObject->AddComponent<IslandManager>()->SetEnabled(false);
    managerObject->SetActive(true);
    ASSERT_NE(IslandManager::Ins(), nullptr);

    engine::BoxCollider* ground = Floor(0);
    PlayerController* player = GamePlayer(Vector3(0, 1, 0));
    ASSERT_TRUE(Settle(player));

    // Jump, and the ground turns into dead water under the take-off.
    engine::BoxCollider* water = Floor(0);
    water->gameObject()->AddComponent<DeadWater>();
    ground->gameObject()->SetActive(false);
    player->Jump();
    engine::Haptics::backend();  // the recording default, made on first use
    ASSERT_NE(engine::Haptics::recorder(), nullptr);
    auto taps = [] { return engine::Haptics::recorder()->tapCount(); };
    const std::int64_t before = taps();

    int jumpingFramesOverWater = 0;
    bool landed = false;
    for (int i = 0; i < 300 && !landed; ++i) {
        loop.Step(kStep);
        if (player->IsJumping()) {
            EXPECT_EQ(taps(), before) << "frame " << i;
            if (player->GetMover()->GetGroundCollider() == water) ++jumpingFramesOverWater;
        } else {
            landed = true;
        }
    }
    ASSERT_TRUE(landed);
    EXPECT_GT(jumpingFramesOverWater, 0) << "the take-off stood on the water while jumping";
    EXPECT_EQ(taps(), before + 1) << "the first frame after the jump enters the hole";
    ASSERT_FALSE(engine::Haptics::recorder()->taps().empty());
    EXPECT_EQ(engine::Haptics::recorder()->taps().back().type, engine::HapticTypes::SoftImpact);
}

TEST(DirectionExtensionsTest, EachDirectionIsItsUnitAxisAndAnythingElseIsZero) {
    struct Case {
        int value;
        Vector3 expected;
    };
    const std::vector<Case> cases = {{0, {0, 1, 0}}, {1, {0, -1, 0}}, {2, {-1, 0, 0}},
                                     {3, {1, 0, 0}}, {4, {0, 0, 1}},  {5, {0, 0, -1}},
                                     {6, {0, 0, 0}}, {-1, {0, 0, 0}}, {99, {0, 0, 0}}};
    for (const Case& c : cases) {
        const Vector3 v = DirectionExtensions::ToVector3(static_cast<Direction>(c.value));
        EXPECT_EQ(v, c.expected) << "direction " << c.value;
    }
}

TEST_F(GroundPieces, SetAlphaChangesOnlyTheAlphaOfEveryMaterialOfTheRenderer) {
    auto* renderer = engine::GameObject::Create("Drawn")->AddComponent<engine::MeshRenderer>();
    auto first = std::make_shared<engine::Material>("Standard");
    first->SetColor("_Tint", Color(0.2f, 0.4f, 0.6f, 1));
    auto second = std::make_shared<engine::Material>("Standard");
    second->SetColor("_Tint", Color(1, 0, 0, 0.5f));
    renderer->SetSharedMaterials({first, second});

    RenderUltilities::SetAlpha(renderer, "_Tint", 0.25f);
    const auto& own = renderer->materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->GetColor("_Tint"), Color(0.2f, 0.4f, 0.6f, 0.25f));
    EXPECT_EQ(own[1]->GetColor("_Tint"), Color(1, 0, 0, 0.25f));
    EXPECT_FLOAT_EQ(first->GetColor("_Tint").a, 1) << "the shared asset is left alone";
    RenderUltilities::SetAlpha(static_cast<engine::Renderer*>(nullptr), "_Tint", 0);
}

}  // namespace
}  // namespace obstacle_test
