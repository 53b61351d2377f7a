// The game screen's button sets and first-time hints.
#include "game/input/InputGroup.h"

#include <gtest/gtest.h>

#include "engine/input/KeyCode.h"
#include "game/input/InputManager.h"
#include "game/player/PlayerGraphic.h"
#include "tests/game/input/InputTestScene.h"

namespace inputtest {
namespace {

// Gives the group plain objects for its two button sets and three hints. Tests raise the static
// input events directly, without touches, and look at which objects are active.
class InputGroupTest : public InputTest {
public:
    InputGroupTest() {
        engine::GameObject::Create("Input Manager")->AddComponent<InputManager>();
        // Lives until the constructor returns, so it spans both adding the group and filling in
        // its five references.
        engine::AwakeBatch batch;
        group = engine::GameObject::Create("Game Screen")->AddComponent<InputGroup>();
        group->flyGroup = Make("Fly Buttons");
        group->normalGroup = Make("Walk Buttons");
        group->moveTutorial = Make("Move Hint");
        group->rotateTutorial = Make("Look Hint");
        group->jumpTutorial = Make("Jump Hint");
    }
    static engine::GameObject* Make(const char* name) { return engine::GameObject::Create(name); }
    // Reads the object's own flag, not whether its parents are active.
    static bool Shown(const engine::Ref<engine::GameObject>& go) { return go->activeSelf(); }

    InputGroup* group = nullptr;
};

TEST_F(InputGroupTest, StartsWalkingAndSwapsButtonSetsWhenFlyingStartsAndEnds) {
    loop.Step();
    EXPECT_TRUE(Shown(group->normalGroup));
    EXPECT_FALSE(Shown(group->flyGroup));
    EXPECT_FALSE(Shown(group->jumpTutorial));

    // No loop step follows, so the swap has to happen inside Invoke itself.
    PlayerGraphic::OnToggleFly.Invoke(true);
    EXPECT_TRUE(Shown(group->flyGroup));
    EXPECT_FALSE(Shown(group->normalGroup));
    PlayerGraphic::OnToggleFly.Invoke(false);
    EXPECT_TRUE(Shown(group->normalGroup));
    EXPECT_FALSE(Shown(group->flyGroup));
}

TEST_F(InputGroupTest, EachHintIsHiddenByTheFirstUseOfItsControl) {
    loop.Step();
    ControlPositionJoyStick::OnChangeMoveInput.Invoke({0.01f, -0.01f});  // not beyond 0.01
    // A zero drag is not a use of the control, so the look hint stays.
    FixedTouchField::OnChangeMoveInput.Invoke({0, 0});
    EXPECT_TRUE(Shown(group->moveTutorial));
    EXPECT_TRUE(Shown(group->rotateTutorial));

    // The limit applies to each axis regardless of sign: -0.02 passes it, while (0.01, -0.01)
    // above did not, although its length is about 0.014.
    ControlPositionJoyStick::OnChangeMoveInput.Invoke({0, -0.02f});
    EXPECT_FALSE(Shown(group->moveTutorial));
    EXPECT_TRUE(Shown(group->rotateTutorial));
    FixedTouchField::OnChangeMoveInput.Invoke({3, 0});
    EXPECT_FALSE(Shown(group->rotateTutorial));

    group->OnEnterJumpTutorial();
    // Two frames without input show that the hint waits for a jump and does not time out at once.
    loop.Run(2);
    EXPECT_TRUE(Shown(group->jumpTutorial));
    engine::InputFeed::KeyDown(engine::KeyCode::Space);
    loop.Run(2);
    EXPECT_FALSE(Shown(group->jumpTutorial));
}

TEST_F(InputGroupTest, ADestroyedGroupNoLongerListens) {
    loop.Step();
    // Read after a step, with the group already listening. Comparing with this count and not with
    // zero keeps the test independent of other listeners on the static event.
    const std::size_t before = PlayerGraphic::OnToggleFly.ListenerCount();
    engine::Object::DestroyImmediate(group->gameObject());
    EXPECT_EQ(PlayerGraphic::OnToggleFly.ListenerCount(), before - 1);
    PlayerGraphic::OnToggleFly.Invoke(true);  // nothing left to reach
}

}  // namespace
}  // namespace inputtest
