// The pressable button through real pointer events: it shrinks while held, grows back when
// released or disabled, and reports presses and clicks.
#include "kiln/animations/ButtonScale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "engine/input/InputFeed.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUiTypes.h"

namespace KilnExtension::Animation {
namespace {

// A small scene with an event system, a canvas and one button named Play is built for each test.
// Tests queue pointer events at kCentre through InputFeed, and the next loop step delivers them to
// the button and moves its scale. The results are read from Scale(), IsPressed(), the downs
// counter and the clicks list, which the button's callbacks fill. The click callback and the click
// sound are static, so the destructor takes them back before the next test.
class ButtonScaleTest : public ::testing::Test {
protected:
    static constexpr engine::Vector2 kCentre{400, 300};

    ButtonScaleTest() {
        engine::InstallUiHooks();
        // The 800 by 600 screen is what makes kCentre (400, 300) its middle, where the button is
        // hit.
        engine::Screen::SetCurrentResolution({800, 600, 60});
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* go = engine::GameObject::Create("Play");
        go->AddComponent<engine::RectTransform>()->SetParent(canvas->transform(), false);
        go->AddComponent<engine::Image>();
        button = go->AddComponent<ButtonScale>();
        button->OnPointerDownCallback = [this] { ++downs; };
        clickListener = ButtonScale::OnClickButtonCallback +=
            [this](std::string name) { clicks.push_back(name); };
    }
    ~ButtonScaleTest() override {
        // The listener captures this fixture and ClickSound may capture a test's local counter;
        // both are static and would otherwise outlive what they point to.
        ButtonScale::OnClickButtonCallback -= clickListener;
        ButtonScale::ClickSound = nullptr;
        engine::Screen::ResetToDefaults();
    }

    float Scale() const { return button->transform()->localScale().x; }

    engine::Loop loop;
    ButtonScale* button = nullptr;
    int downs = 0;
    std::vector<std::string> clicks;
    engine::ListenerId clickListener = 0;
};

// The held target is 0.9 and each frame covers half of what is left: 1 to 0.95, then 0.95 to
// 0.925. After 30 more frames the gap is too small to see. Release turns the target back to 1, so
// the first frame goes from about 0.9 to 0.95.
TEST_F(ButtonScaleTest, HeldButtonShrinksByHalfTheGapPerFrameAndGrowsBackWhenReleased) {
    int onClick = 0;
    button->onClick += [&] { ++onClick; };
    engine::InputFeed::PointerDown(0, kCentre);
    loop.Step();
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(downs, 1);
    EXPECT_FLOAT_EQ(Scale(), 0.95f);
    loop.Step();
    EXPECT_FLOAT_EQ(Scale(), 0.925f);
    loop.Run(30);
    EXPECT_NEAR(Scale(), 0.9f, 1e-4f);
    EXPECT_TRUE(clicks.empty());

    engine::InputFeed::PointerUp(0, kCentre);
    loop.Step();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(onClick, 1);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_NEAR(Scale(), 0.95f, 1e-4f);
    loop.Run(30);
    EXPECT_NEAR(Scale(), 1.0f, 1e-4f);
}

TEST_F(ButtonScaleTest, MutedClickIsReportedButNotHeard) {
    int sounds = 0;
    ButtonScale::ClickSound = [&] { ++sounds; };
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "audible");
        button->muteClickSound = muted;
        sounds = 0;
        clicks.clear();
        engine::InputFeed::PointerDown(0, kCentre);
        engine::InputFeed::PointerUp(0, kCentre);
        // Press and release are both queued before this single step, so a tap shorter than a frame
        // must still count as one click.
        loop.Step();
        EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
        EXPECT_EQ(sounds, muted ? 0 : 1);
    }
}

TEST_F(ButtonScaleTest, ButtonTurnedOffWhileHeldIsReleasedAtScaleOne) {
    struct Case {
        const char* name;
        bool deactivateObject;
    };
    for (const Case& c : {Case{"component disabled", false}, Case{"object deactivated", true}}) {
        SCOPED_TRACE(c.name);
        engine::InputFeed::PointerDown(0, kCentre);
        loop.Run(5);
        ASSERT_TRUE(button->IsPressed());
        // Five halvings bring the scale to about 0.903, so the jump to 1 checked below can't be
        // mistaken for the first frame of growing back.
        ASSERT_LT(Scale(), 0.95f);
        if (c.deactivateObject) {
            button->gameObject()->SetActive(false);
        } else {
            button->SetEnabled(false);
        }
        // No loop step runs before these checks: turning the button off must release it and reset
        // the scale within the call itself, as a disabled button can't be relied on to animate
        // back.
        EXPECT_FALSE(button->IsPressed());
        EXPECT_EQ(Scale(), 1.0f);
        // The pointer is lifted while the button is off, which must not count as a click, and it
        // leaves the pointer free for the next case.
        engine::InputFeed::PointerUp(0, kCentre);
        loop.Step();
        button->gameObject()->SetActive(true);
        button->SetEnabled(true);
        loop.Step();
        EXPECT_EQ(Scale(), 1.0f);
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonScaleTest, ButtonThatIsNotInteractableIgnoresPressesAndClicks) {
    int sounds = 0;
    ButtonScale::ClickSound = [&] { ++sounds; };
    button->SetInteractable(false);
    engine::InputFeed::PointerDown(0, kCentre);
    loop.Step();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(downs, 0);
    engine::InputFeed::PointerUp(0, kCentre);
    loop.Run(3);
    EXPECT_EQ(Scale(), 1.0f);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(sounds, 0);
}

TEST_F(ButtonScaleTest, ColourTintShrinksTheTargetGraphicOtherwiseTheButton) {
    engine::GameObject* icon = engine::GameObject::Create("Icon");
    icon->AddComponent<engine::RectTransform>()->SetParent(button->transform(), false);
    // The icon is a child of the button, but the checks read local scales, so a shrinking button
    // doesn't make the icon look shrunk as well.
    button->SetTargetGraphic(icon->AddComponent<engine::Image>());
    struct Case {
        engine::Selectable::Transition transition;
        bool iconShrinks;
    };
    for (const Case& c : {Case{engine::Selectable::Transition::ColorTint, true},
                          Case{engine::Selectable::Transition::SpriteSwap, false},
                          Case{engine::Selectable::Transition::None, false}}) {
        SCOPED_TRACE(static_cast<int>(c.transition));
        button->SetTransition(c.transition);
        engine::InputFeed::PointerDown(0, kCentre);
        loop.Run(3);
        EXPECT_EQ(icon->transform()->localScale().x < 1.0f, c.iconShrinks);
        EXPECT_EQ(Scale() < 1.0f, !c.iconShrinks);
        engine::InputFeed::PointerUp(0, kCentre);
        loop.Run(40);
        // Halving the gap may stop just short of 1, and the next case would take that for
        // shrinking, so both scales are set to exactly 1.
        icon->transform()->SetLocalScale(engine::Vector3::one());
        button->transform()->SetLocalScale(engine::Vector3::one());
    }
}

}  // namespace
}  // namespace KilnExtension::Animation
