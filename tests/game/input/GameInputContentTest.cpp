// The authored game-screen input layout: it loads, and thumbs on its areas and buttons reach the
// stick event, the camera drag and the jump press.
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/joystick/Joystick.h"
#include "game/input/ControlPositionJoyStick.h"
#include "game/input/FixedTouchField.h"
#include "game/input/RegisterGameInputTypes.h"
#include "game/input/InputGroup.h"
#include "game/input/InputManager.h"

namespace {

using engine::Vector2;

// Records each value the two input events send, in order, while the test drives the real layout
// with touches. The events are static and outlive the fixture, so its listeners must be removed
// when it ends.
class GameInputContentTest : public ::testing::Test {
public:
    // Runs once, before the first fixture is constructed, so the types are registered by the time
    // a layout is loaded.
    static void SetUpTestSuite() {
        engine::RegisterUiTypes();
        RegisterGameInputTypes();
    }
    GameInputContentTest() {
        engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
        // Touch positions in the test are pixels of this resolution: x = 300 falls in the left
        // half, below 960, and x = 1200 in the right.
        engine::Screen::SetCurrentResolution({1920, 1080, 60});
        // The += is evaluated first and yields the listener's id, which is then stored for the
        // removal in the destructor.
        stickListener = ControlPositionJoyStick::OnChangeMoveInput +=
            [this](Vector2 v) { sticks.push_back(v); };
        dragListener = FixedTouchField::OnChangeMoveInput += [this](Vector2 v) { drags.push_back(v); };
    }
    ~GameInputContentTest() override {
        // The lambdas hold `this`, so an event raised after the fixture is gone would write into
        // destroyed vectors.
        ControlPositionJoyStick::OnChangeMoveInput -= stickListener;
        FixedTouchField::OnChangeMoveInput -= dragListener;
        loop.Reset();
        engine::Resources::ClearCache();
        engine::Screen::ResetToDefaults();
    }

    engine::Loop loop;
    std::vector<Vector2> sticks;
    std::vector<Vector2> drags;
    engine::ListenerId stickListener = 0;
    engine::ListenerId dragListener = 0;
};

TEST_F(GameInputContentTest, LayoutLoadsAndEveryControlReachesItsOutput) {
    // Created ahead of validation and loading, so errors logged in those steps count as well as
    // those from the first frame.
    engine::LogCapture log;
    const engine::Status check = engine::Resources::Validate("Prefabs/GameInput");
    EXPECT_TRUE(check) << check.error();
    auto layout = engine::Resources::LoadTemplate("Prefabs/GameInput");
    ASSERT_NE(layout, nullptr);
    // The manager is in place before the screen's controls are instantiated and before the first
    // frame runs.
    engine::GameObject::Create("Input Manager")->AddComponent<InputManager>();
    engine::GameObject* screen = engine::Instantiate(layout);
    ASSERT_NE(screen, nullptr);
    loop.Step();
    EXPECT_EQ(log.Count("", engine::LogType::Error), 0);

    auto* group = screen->GetComponent<InputGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->normalGroup->activeSelf());
    EXPECT_FALSE(group->flyGroup->activeSelf());
    auto* area = screen->GetComponentInChildren<ControlPositionJoyStick>();
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->_mJoyStick);
    // The stick is hidden until a thumb lands on its area.
    EXPECT_FALSE(area->_mJoyStick->gameObject()->activeSelf());

    // Left thumb: lands anywhere on the left half and pulls straight up by a full ring radius.
    engine::InputFeed::PointerDown(0, {300, 400});
    // Moves 530 - 400 = 130 pixels up with no sideways change, which the stick reports as (0, 1).
    engine::InputFeed::PointerMove(0, {300, 530});
    loop.Step();
    EXPECT_TRUE(area->_mJoyStick->gameObject()->activeSelf());
    EXPECT_NEAR(sticks.back().x, 0, 1e-4f);
    EXPECT_NEAR(sticks.back().y, 1, 1e-4f);
    EXPECT_FALSE(group->moveTutorial->activeSelf());

    // Right thumb: a look drag.
    engine::InputFeed::PointerDown(1, {1200, 600});
    engine::InputFeed::PointerMove(1, {1230, 588});
    loop.Step();
    // Exactly two reports so far, a zero and then the movement: 1230 - 1200 = 30 and 588 - 600 =
    // -12. The left thumb's earlier move therefore added no camera drag.
    EXPECT_EQ(drags, (std::vector<Vector2>{{0, 0}, {30, -12}}));
    EXPECT_FALSE(group->rotateTutorial->activeSelf());
    engine::InputFeed::PointerUp(1, {1230, 588});

    // Jump button, bottom right.
    engine::InputFeed::PointerDown(2, {1690, 230});
    // Pointer 0 is still holding the stick, so this also shows that jumping works during movement.
    loop.Step();
    EXPECT_TRUE(InputManager::Ins()->IsPressedJump);
    engine::InputFeed::PointerUp(2, {1690, 230});
    engine::InputFeed::PointerUp(0, {300, 530});
    loop.Step();
    EXPECT_FALSE(InputManager::Ins()->IsPressedJump);
    // Lifting the thumb has to send a final zero, or a listener would keep the last direction.
    EXPECT_EQ(sticks.back(), Vector2(0, 0));
}

}  // namespace
