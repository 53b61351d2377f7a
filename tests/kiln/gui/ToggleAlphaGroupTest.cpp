// The keyboard switch of a panel: 1 and 2 act only while U is held.
#include "kiln/gui/ToggleAlphaGroup.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/CanvasGroup.h"

namespace KilnExtension::GUI {
namespace {

// Taps the digit keys with and without U held and reads the alpha of the CanvasGroup on the same
// object. Each tap spans two frames, one for the press and one for the release. With U held, 1
// sets the alpha to 0 and 2 sets it to 1.
TEST(ToggleAlphaGroupTest, DigitsSetTheAlphaOnlyWithUHeld) {
    engine::Loop loop;
    engine::RegisterInputTypes();
    engine::GameObject* panel = engine::GameObject::Create("Panel");
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    panel->AddComponent<ToggleAlphaGroup>();
    loop.Step();

    auto tap = [&](engine::KeyCode key) {
        engine::InputFeed::KeyDown(key);
        loop.Step();
        engine::InputFeed::KeyUp(key);
        loop.Step();
    };
    tap(engine::KeyCode::Alpha1);
    EXPECT_EQ(group->alpha(), 1.0f) << "without U";

    engine::InputFeed::KeyDown(engine::KeyCode::U);
    loop.Step();
    tap(engine::KeyCode::Alpha1);
    EXPECT_EQ(group->alpha(), 0.0f);
    tap(engine::KeyCode::Alpha1);
    // A toggle would have returned to 1 here.
    EXPECT_EQ(group->alpha(), 0.0f) << "1 hides, it does not toggle";
    tap(engine::KeyCode::Alpha2);
    EXPECT_EQ(group->alpha(), 1.0f);
    engine::InputFeed::KeyUp(engine::KeyCode::U);
    loop.Step();
    // With U released, 1 no longer acts and the alpha keeps the value set by 2.
    tap(engine::KeyCode::Alpha1);
    EXPECT_EQ(group->alpha(), 1.0f);
    loop.Reset();
}

}  // namespace
}  // namespace KilnExtension::GUI
