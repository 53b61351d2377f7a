// The character's look: skin models and vehicles through the pool, the animator's six
// parameters and the content's state machine, turning, and the small scene pieces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/RegisterAnimationTypes.h"
#include "engine/assets/Resources.h"
#include "engine/assets/ScriptableObject.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RegisterRenderTypes.h"
#include "engine/ui/Text.h"
#include "game/player/HeightFromGround.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerModel.h"
#include "game/player/RegisterGamePlayerTypes.h"
#include "game/player/WaterSurface.h"
#include "kiln/pool/RegisterKilnPoolTypes.h"
#include "kiln/pool/PoolObjects.h"
#include "tests/support/GameTestWorld.h"

namespace player_test {

using engine::Quaternion;
using engine::Vector3;
using testsupport::kStep;
namespace {

// Fixture for the look of the character. It registers the classes that content templates name,
// points resource loading at the project's content folder, and records each fly toggle in order so
// a test can compare the whole sequence at its end.
class PlayerVisualsTest : public testsupport::GameTestWorld {
protected:
    // Templates name their components by class, as the inline one below does with "Animator" and
    // "PlayerModel", so the types must be registered before a test builds a model from one.
    void SetUp() override {
        engine::RegisterAssetTypes();
        engine::RegisterAnimationTypes();
        engine::RegisterRenderTypes();
        engine::RegisterPhysicsTypes();
        KilnExtension::RegisterKilnPoolTypes();
        RegisterGamePlayerTypes();
        // Paths such as "Prefabs/Skins/Skin Classic" or "Animations/Player" are looked up from
        // this root.
        engine::Resources::SetRoot(std::string(SKYHOP_SOURCE_DIR) + "/content");
        toggles.clear();
        toggleListener = PlayerGraphic::OnToggleFly.Subscribe([this](bool fly) { toggles.push_back(fly); });
    }
    void TearDown() override {
        // The event is static and outlives the fixture, while the listener holds this fixture's
        // pointer. Left subscribed, it would write into a destroyed toggles vector when a later
        // test raises the event.
        PlayerGraphic::OnToggleFly.Unsubscribe(toggleListener);
        GameTestWorld::TearDown();
    }

    // The name completes both the ID and the prefab path: "Robot" gives "skin_Robot" and
    // "Prefabs/Skins/Skin Robot", so it must match a prefab in the content folder. Callers pass on
    // the raw pointer and keep the returned shared_ptr alive while they use it.
    static std::shared_ptr<SkinData> Skin(const std::string& name) {
        auto skin = engine::ScriptableObject::CreateInstance<SkinData>();
        skin->ID = "skin_" + name;
        skin->ModelPrefab = engine::AssetRef<engine::Template>("Prefabs/Skins/Skin " + name);
        return skin;
    }
    static std::shared_ptr<VehicleData> ContentJetpack() {
        auto vehicle = engine::ScriptableObject::CreateInstance<VehicleData>();
        vehicle->ID = "vehicle_jetpack";
        vehicle->Type = VehicleType::Jetpack;
        vehicle->Model = engine::AssetRef<engine::Template>("Prefabs/Vehicles/Jetpack");
        return vehicle;
    }
    PlayerGraphic* Graphic() { return engine::GameObject::Create("Graphic")->AddComponent<PlayerGraphic>(); }
    // The result belongs to one model. After a skin change it has to be fetched again from the new
    // model, or the test reads the animator of the parked one.
    static engine::Animator* AnimatorOf(PlayerModel* model) { return model->Animator()->GetAnimator(); }

    std::vector<bool> toggles;
    engine::ListenerId toggleListener = 0;
};

TEST_F(PlayerVisualsTest, SkinChangeWhileTheJetpackIsWorn) {
    PlayerGraphic* graphic = Graphic();
    auto classic = Skin("Classic"), robot = Skin("Robot");
    auto jetpack = ContentJetpack();

    graphic->ChangeModel(classic.get());
    PlayerModel* first = graphic->Model();
    ASSERT_NE(first, nullptr);
    // Wearing the vehicle puts its model under the jetpack slot of the current skin and sets the
    // VehicleType parameter to 1; taking it off brings that back to 0.
    graphic->SetVehicle(jetpack.get());
    ASSERT_EQ(first->VehicleModels().size(), 1u);
    EXPECT_EQ(first->VehicleModels()[0]->transform()->parent(), first->jetpackSlots[0].get());
    EXPECT_EQ(AnimatorOf(first)->GetInteger("VehicleType"), 1);

    // No SetVehicle follows this change: the graphic itself must take the jetpack off the old skin
    // and put it on the new one, including the new animator's VehicleType.
    graphic->ChangeModel(robot.get());
    PlayerModel* second = graphic->Model();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    EXPECT_TRUE(first->IsInPool());
    EXPECT_TRUE(first->VehicleModels().empty());  // the parked skin carries no jetpack
    EXPECT_EQ(second->transform()->parent(), graphic->transform());
    // Parenting alone could leave an offset or a scale from an earlier use, so the local pose is
    // checked to be neutral under the graphic.
    EXPECT_EQ(second->transform()->localPosition(), Vector3::zero());
    EXPECT_EQ(second->transform()->localScale(), Vector3::one());
    ASSERT_EQ(second->VehicleModels().size(), 1u);
    EXPECT_EQ(second->VehicleModels()[0]->transform()->parent(), second->jetpackSlots[0].get());
    EXPECT_EQ(AnimatorOf(second)->GetInteger("VehicleType"), 1);
    EXPECT_EQ(second->CurrentVehicle(), jetpack.get());

    // After the flight the first skin comes back from the pool as it was, without a jetpack.
    graphic->RemoveVehicle();
    EXPECT_TRUE(second->VehicleModels().empty());
    EXPECT_EQ(AnimatorOf(second)->GetInteger("VehicleType"), 0);
    graphic->ChangeModel(classic.get());
    EXPECT_EQ(graphic->Model(), first);
    EXPECT_FALSE(first->IsInPool());
    EXPECT_EQ(first->jetpackSlots[0]->childCount(), 0);
    EXPECT_EQ(AnimatorOf(first)->GetInteger("VehicleType"), 0);
    // One true from SetVehicle and one false from RemoveVehicle. The skin change in between moved
    // the jetpack without raising the event, so listeners see one unbroken flight.
    EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
}

TEST_F(PlayerVisualsTest, OneVehicleModelPerSlotNeverTwo) {
    // A model built in place to have two slots. The "." makes the animator field point at the
    // template's own root object, and the slot entries are the names of its two children, in the
    // order the vehicle models are expected to fill them.
    auto parsed = engine::Template::Parse(R"({"template": {"name": "Two Slot Model",
        "components": [{"class": "Animator", "fields": {"runtimeAnimatorController": "Animations/Player"}},
                       {"class": "PlayerAnimator"},
                       {"class": "PlayerModel", "fields": {"animator": ".", "jetpackSlots": ["Left", "Right"]}}],
        "children": [{"name": "Left"}, {"name": "Right"}]}})",
                                          "Tests/Two Slot Model");
    ASSERT_TRUE(parsed) << parsed.error();
    std::shared_ptr<engine::Template> twoSlots = parsed.take();
    auto skin = engine::ScriptableObject::CreateInstance<SkinData>();
    skin->ModelPrefab = engine::AssetRef<engine::Template>(twoSlots);
    PlayerGraphic* graphic = Graphic();
    graphic->ChangeModel(skin.get());
    PlayerModel* model = graphic->Model();
    ASSERT_NE(model, nullptr);
    auto jetpack = ContentJetpack();

    graphic->SetVehicle(jetpack.get());
    ASSERT_EQ(model->VehicleModels().size(), 2u);
    EXPECT_EQ(model->VehicleModels()[0]->transform()->parent()->name(), "Left");
    EXPECT_EQ(model->VehicleModels()[1]->transform()->parent()->name(), "Right");
    // A copy, not a reference: the next SetVehicle refills the model's list, and the old entries
    // are needed to recognise the reused object.
    const auto firstSet = model->VehicleModels();

    graphic->SetVehicle(jetpack.get());
    EXPECT_EQ(model->VehicleModels().size(), 2u);
    // Counting children catches what the list size cannot: an old jetpack dropped from the list
    // but still hanging in the slot.
    EXPECT_EQ(model->jetpackSlots[0]->childCount(), 1);
    EXPECT_EQ(model->jetpackSlots[1]->childCount(), 1);
    // The second set reuses the first from the pool.
    EXPECT_EQ(model->VehicleModels()[0].get(), firstSet[0].get());

    graphic->RemoveVehicle();
    graphic->RemoveVehicle();  // raised even with nothing worn
    // Each call raises the event, even when it repeats the current situation, so two sets and two
    // removals give four entries.
    EXPECT_EQ(toggles, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(graphic->CurrentVehicle(), nullptr);
}

TEST_F(PlayerVisualsTest, AnimatorParameters) {
    PlayerGraphic* graphic = Graphic();
    auto classic = Skin("Classic");
    graphic->ChangeModel(classic.get());
    PlayerAnimator* animator = graphic->Model()->Animator();
    engine::Animator* engineAnimator = animator->GetAnimator();
    ASSERT_NE(engineAnimator, nullptr);

    animator->SetState(PlayerAnimationState::Falling);
    EXPECT_EQ(engineAnimator->GetInteger("State"), 1);
    EXPECT_TRUE(engineAnimator->GetBool("ChangeState"));
    // No frame has run, so the animator has not consumed the trigger. It is cleared by hand so
    // that the next check sees only what the next call fires.
    engineAnimator->ResetTrigger("ChangeState");
    animator->ChangeState(PlayerAnimationState::Falling);  // already falling: nothing
    EXPECT_FALSE(engineAnimator->GetBool("ChangeState"));
    animator->SetState(PlayerAnimationState::Falling);  // fires again
    EXPECT_TRUE(engineAnimator->GetBool("ChangeState"));
    engineAnimator->ResetTrigger("ChangeState");

    animator->UpdateState(PlayerAnimationState::Locomotion);
    animator->Jump();
    // After both calls the state is still Falling and ChangeState stays clear; the jump shows only
    // in its own trigger.
    EXPECT_EQ(animator->currentState, PlayerAnimationState::Falling);
    EXPECT_EQ(engineAnimator->GetInteger("State"), 1);
    EXPECT_TRUE(engineAnimator->GetBool("Jump"));
    EXPECT_FALSE(engineAnimator->GetBool("ChangeState"));
    animator->Land();
    EXPECT_TRUE(engineAnimator->GetBool("Land"));

    // The run blend eases over about a fifth of a second.
    animator->SetSpeed(1);
    Frames(1);
    // One 0.02 s frame is a tenth of 0.2 s, so the blend covers a tenth of the way from 0 to 1.
    EXPECT_NEAR(animator->CurrentSpeed(), 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(engineAnimator->GetFloat("MoveSpeed"), animator->CurrentSpeed());
    Frames(60);
    // At a tenth of the remaining gap per frame, 61 frames leave 0.9^61, about 0.002, well inside
    // the tolerance.
    EXPECT_NEAR(animator->CurrentSpeed(), 1, 1e-2f);

    // A new model gets the graphic's speed.
    graphic->SetSpeed(0.5f);
    graphic->ChangeModel(Skin("Ninja").get());
    EXPECT_FLOAT_EQ(graphic->Model()->Animator()->targetSpeed, 0.5f);
}

TEST_F(PlayerVisualsTest, ControllerDrivesTheContentStateMachine) {
    Floor(0);
    // Four units up leaves time to check Falling: 12 frames are 0.24 s, in which the character
    // drops only about 0.3.
    PlayerController* player = Character(Vector3(0, 4, 0));
    auto classic = Skin("Classic");
    player->Graphic()->ChangeModel(classic.get());
    engine::Animator* animator = AnimatorOf(player->Graphic()->Model());
    auto state = [&] { return animator->GetCurrentAnimatorStateInfo(0); };

    // Each change is a cross-fade of at most 0.2 s (10 frames).
    Frames(12);
    EXPECT_TRUE(state().IsName("Falling"));
    ASSERT_TRUE(Settle(player));
    Frames(12);
    EXPECT_TRUE(state().IsName("Idle"));
    player->ChangeInput(engine::Vector2(0, 1));
    // The stick is set once and keeps its value, so the character goes on running through these
    // frames.
    Frames(30);
    EXPECT_TRUE(state().IsName("Run"));
    player->Jump();
    Frames(15);
    EXPECT_TRUE(state().IsName("Falling"));
    auto jetpack = ContentJetpack();
    // Put on in mid-jump, so the state machine must reach Fly straight from Falling, without a
    // landing between.
    player->Graphic()->SetVehicle(jetpack.get());
    Frames(15);
    EXPECT_TRUE(state().IsName("Fly"));
}

TEST_F(PlayerVisualsTest, TurnsAtOnceOnTeleportSmoothlyAfter) {
    PlayerGraphic* graphic = Graphic();
    graphic->rotationSpeed = 10;
    graphic->SetRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(graphic->transform()->rotation(), Quaternion::Euler(0, 90, 0));
    graphic->SetTargetRotation(Quaternion::Euler(0, 180, 0));
    Frames(1);  // nobody calls UpdateRotation: the controller does
    EXPECT_EQ(graphic->transform()->rotation(), Quaternion::Euler(0, 90, 0));
    graphic->UpdateRotation();  // t = 10 x 0.02
    // t is 0.2 and the gap from 90 to 180 degrees is 90, so one call turns by 18 degrees.
    EXPECT_NEAR(Quaternion::Angle(graphic->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 18, 0.1f);
}

TEST_F(PlayerVisualsTest, HeightLabel) {
    // The fraction is cut toward zero, not rounded or floored: -3.2 gives -3, where a floor would
    // give -4. Heights between -1 and 0 must read "0m", without a minus sign.
    const struct {
        float y;
        const char* text;
    } cases[] = {{12.7f, "12m"}, {-3.2f, "-3m"}, {0.99f, "0m"}, {-0.99f, "0m"}, {0, "0m"}, {250, "250m"}};
    for (const auto& c : cases) EXPECT_EQ(HeightFromGround::Format(c.y), c.text) << c.y;

    // Not activated, so gravity leaves the character at 12.7 while the frame runs.
    PlayerController* player = Character(Vector3(0, 12.7f, 0), false);
    engine::GameObject* screen = engine::GameObject::Create("Height");
    auto* label = screen->AddComponent<engine::Text>();
    auto* readout = screen->AddComponent<HeightFromGround>();
    readout->heightText = label;
    Frames(1);
    EXPECT_EQ(label->text(), "12m");
    // The field holds the cut value, not the exact 12.7.
    EXPECT_FLOAT_EQ(readout->height, 12);
    player->transform()->SetPosition(Vector3(0, -0.5f, 0));
    Frames(1);
    EXPECT_EQ(label->text(), "0m");
}

TEST_F(PlayerVisualsTest, WaterKeepsBelowThePlayerAboveItsFloor) {
    PlayerController* player = Character(Vector3(0, 10, 0), false);
    engine::GameObject* water = engine::GameObject::Create("Water");
    water->transform()->SetPosition(Vector3(4, 0, -2));
    auto* surface = water->AddComponent<WaterSurface>();
    surface->minHeight = -5;
    surface->followDistance = -3;
    // The surface sits 3 below the player but never under -5: heights 10, 0 and -10 give 7, -3
    // and, instead of -13, the floor of -5. Its own x and z stay at 4 and -2.
    for (float y : {10.0f, 0.0f, -10.0f}) {
        player->transform()->SetPosition(Vector3(0, y, 0));
        Frames(1);
        EXPECT_EQ(water->transform()->position(), Vector3(4, std::max(-5.0f, y - 3), -2)) << y;
    }
}

}  // namespace
}  // namespace player_test
