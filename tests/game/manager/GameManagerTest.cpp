// The development time-scale keys.
#include "game/manager/GameManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/input/InputFeed.h"

namespace {

using engine::KeyCode;

// Feeds key events to a GameManager running in a real engine loop and reads the global time scale
// back after each frame. The loop is reset after each test.
class GameManagerTest : public ::testing::Test {
protected:
    void TearDown() override { loop.Reset(); }
    engine::Loop loop;
};

TEST_F(GameManagerTest, DigitKeysWithFHeldSetTheTimeScale) {
    const struct {
        bool holdF;
        KeyCode key;
        float scale;
    } cases[] = {{true, KeyCode::Alpha1, 1.0f},  {true, KeyCode::Alpha2, 0.1f},
                 {true, KeyCode::Alpha3, 3.0f},  {true, KeyCode::Alpha4, 7.0f},
                 {false, KeyCode::Alpha3, 0.5f}, {true, KeyCode::Alpha5, 0.5f}};
    engine::GameObject::Create("Game Manager")->AddComponent<GameManager>();
    for (const auto& c : cases) {
        // None of the four bindings sets 0.5, so a case that expects 0.5 shows the key left the
        // scale alone: Alpha3 without F, Alpha5 even with F.
        engine::Time::SetTimeScale(0.5f);
        if (c.holdF) engine::InputFeed::KeyDown(KeyCode::F);
        engine::InputFeed::KeyDown(c.key);
        loop.Step();
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale)
            << static_cast<int>(c.key) << (c.holdF ? " with F" : "");
        // Both keys go up and a frame passes, so the next case's KeyDown is a fresh press.
        engine::InputFeed::KeyUp(c.key);
        engine::InputFeed::KeyUp(KeyCode::F);
        loop.Step();
    }

    // Holding the digit does not repeat: only its press counts.
    engine::InputFeed::KeyDown(KeyCode::Alpha4);
    // Alpha4's press is spent on this frame, without F. When F joins later the scale must stay 1,
    // not become 7.
    loop.Step();
    engine::Time::SetTimeScale(1);
    engine::InputFeed::KeyDown(KeyCode::F);
    loop.Step();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
