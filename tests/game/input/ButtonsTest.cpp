// The input manager's button states from on-screen buttons and the space key: one frame per
// press, held states, presses of buttons that show as disabled, and a hold ended by hiding.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/KeyCode.h"
#include "game/input/InputButton.h"
#include "game/input/InputManager.h"
#include "tests/game/input/InputTestScene.h"

namespace inputtest {
namespace {

// Pointer id of the main touch. The two-button case adds kFinger + 1, so Up and Down are held by
// separate pointers at the same time.
constexpr int kFinger = 3;

// Reads the manager's states in its own Update, as the player controller does, one line a frame.
class StateReader : public engine::Behaviour {
public:
    struct Frame {
        bool up, down, jump;
    };
    // One entry per Update, oldest first, so back() is the latest frame. It needs at least one
    // loop step before it is read.
    std::vector<Frame> frames;
    // The manager is used without a null check, so a reader may be updated only while a manager
    // exists. The last test destroys both readers ahead of it for that reason.
    void Update() override {
        const InputManager* input = InputManager::Ins();
        frames.push_back({input->IsPressingUp, input->IsPressingDown, input->IsPressedJump});
    }
    // Adds each flag as 0 or 1, so it counts frames and not presses: one press that stayed visible
    // for two frames would give 2 and fail the tests that expect 1.
    int JumpFrames() const {
        int n = 0;
        for (const Frame& f : frames) n += f.jump;
        return n;
    }
};

// Builds one manager, three buttons and two readers on the loop inherited from InputTest. Tests
// feed pointer or key events, step the loop so the readers record the manager's flags, then check
// those records.
class ButtonsTest : public InputTest {
public:
    ButtonsTest() {
        manager = engine::GameObject::Create("Input Manager")->AddComponent<InputManager>();
        // Readers before and after the manager in update order: each must see a press once.
        early = engine::GameObject::Create("Early Reader")->AddComponent<StateReader>();
        // The tests press at these same centres, so moving a button here means moving its touches
        // too.
        jump = MakeButton("Jump", {100, 100});
        up = MakeButton("Up", {700, 100});
        down = MakeButton("Down", {700, 250});
        late = engine::GameObject::Create("Late Reader")->AddComponent<StateReader>();
    }
    InputButton* MakeButton(const char* id, Vector2 centre) {
        engine::RectTransform* rect = MakeRect(id, nullptr, {0, 0}, {0, 0}, {100, 100});
        rect->SetAnchoredPosition(centre);
        rect->gameObject()->AddComponent<engine::Image>();
        auto* button = rect->gameObject()->AddComponent<InputButton>();
        // IsPressing looks a button up by this string, as in IsPressing("Up").
        button->ID = id;
        return button;
    }

    InputManager* manager = nullptr;
    StateReader* early = nullptr;
    StateReader* late = nullptr;
    InputButton* jump = nullptr;
    InputButton* up = nullptr;
    InputButton* down = nullptr;
};

TEST_F(ButtonsTest, EachJumpPressIsSeenInExactlyOneFrameByEveryReader) {
    loop.Step();
    engine::InputFeed::PointerDown(kFinger, {100, 100});
    // The finger stays down for five frames, yet this press may add one jump frame, not five.
    loop.Run(5);
    engine::InputFeed::PointerUp(kFinger, {100, 100});
    loop.Step();
    // A tap within one frame still counts once.
    engine::InputFeed::PointerDown(kFinger, {100, 100});
    engine::InputFeed::PointerUp(kFinger, {100, 100});
    // Down and up both arrived before this step, so the button is already released when the frame
    // runs. The second frame shows that the tap is not reported again.
    loop.Run(2);
    engine::InputFeed::KeyDown(engine::KeyCode::Space);
    loop.Run(3);
    // One frame each from the held touch, the tap and the space key, which is still down: 1 + 1 +
    // 1 = 3.
    EXPECT_EQ(early->JumpFrames(), 3);
    EXPECT_EQ(late->JumpFrames(), 3);
    for (const auto& f : late->frames) EXPECT_FALSE(f.down);
}

TEST_F(ButtonsTest, UpAndDownAreHeldStatesAndTheSpaceKeyClimbsToo) {
    engine::InputFeed::PointerDown(kFinger, {700, 100});
    engine::InputFeed::PointerDown(kFinger + 1, {700, 250});
    // Three frames, because a held state has to last beyond the frame of the press. Up and Down
    // are both down here and neither cancels the other.
    loop.Run(3);
    EXPECT_TRUE(late->frames.back().up);
    EXPECT_TRUE(late->frames.back().down);
    EXPECT_TRUE(manager->IsPressing("Up"));
    EXPECT_EQ(late->JumpFrames(), 0);

    engine::InputFeed::PointerUp(kFinger, {700, 100});
    engine::InputFeed::PointerUp(kFinger + 1, {700, 250});
    loop.Step();
    EXPECT_FALSE(late->frames.back().up);
    EXPECT_FALSE(late->frames.back().down);

    engine::InputFeed::KeyDown(engine::KeyCode::Space);
    // The key is not released, so in the fourth frame up is still set, while the jump flag was set
    // in just one of the four.
    loop.Run(4);
    EXPECT_TRUE(late->frames.back().up);
    EXPECT_EQ(late->JumpFrames(), 1);
}

// A press and a hold are separate results: turning interaction off suppresses the hold and leaves
// the one-frame press in place.
TEST_F(ButtonsTest, ANonInteractableButtonStillReportsItsPressButIsNotHeld) {
    jump->SetInteractable(false);
    engine::InputFeed::PointerDown(kFinger, {100, 100});
    loop.Run(3);
    EXPECT_EQ(late->JumpFrames(), 1);
    EXPECT_FALSE(manager->IsPressing("Jump"));
}

// No PointerUp is sent, so the hold can end only through the button being deactivated. Otherwise
// the player would keep rising after the button set is swapped.
TEST_F(ButtonsTest, HidingAHeldButtonEndsItsHold) {
    engine::InputFeed::PointerDown(kFinger, {700, 100});
    loop.Run(2);
    ASSERT_TRUE(late->frames.back().up);
    up->gameObject()->SetActive(false);  // the flying set swapped for the walking one
    loop.Run(2);
    EXPECT_FALSE(late->frames.back().up);
    EXPECT_FALSE(manager->IsPressing("Up"));
}

TEST_F(ButtonsTest, RecordsAreMadeOnceAndButtonsWithoutAManagerDoNothing) {
    // The first request for an unknown id makes its record with all three flags false. Later
    // requests return the same object, which is why addresses are compared and not values.
    InputData& record = manager->GetInputData("Custom");
    EXPECT_EQ(&record, &manager->GetInputData("Custom"));
    EXPECT_FALSE(record.IsPressing || record.IsPressDown || record.IsPressUp);

    engine::Object::DestroyImmediate(late->gameObject());
    engine::Object::DestroyImmediate(early->gameObject());
    // DestroyImmediate removes the manager before the next step, while the jump button stays in
    // the scene and still receives the press and release below.
    engine::Object::DestroyImmediate(manager->gameObject());
    engine::InputFeed::PointerDown(kFinger, {100, 100});
    loop.Run(2);
    engine::InputFeed::PointerUp(kFinger, {100, 100});
    loop.Run(2);
    // Pressing a button does not bring a manager into being: the instance is still null after both
    // events.
    EXPECT_EQ(InputManager::Ins(), nullptr);
}

}  // namespace
}  // namespace inputtest
