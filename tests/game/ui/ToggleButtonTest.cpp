// The two toggle buttons: the toolkit's flips on a click and raises its events in order (its
// set-up raises nothing); the game's only shows a state, writing the title only when it has one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Loop.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ui/ToggleButton.h"
#include "game/ui/toolkit/ToggleButton.h"

namespace {

using ::testing::ElementsAre;

// Both toggle buttons draw on the same two sprites, image and title, so a test reads the drawn
// state back from those. A test fills a ToggleConfigs, pushes it on the toggle's configs, then
// changes the state through SetUp or, for the toolkit's toggle, through a press on the Button
// beside it. That press needs a loop step first, and the event that carries the object's name is
// static, so it is emptied after each test.
class ToggleButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        on = engine::Sprite::Create("", engine::Rect(0, 0, 20, 10));
        off = engine::Sprite::Create("", engine::Rect(0, 0, 10, 10));
        image = engine::GameObject::Create("Icon")->AddComponent<engine::Image>();
        title = engine::GameObject::Create("Title")->AddComponent<engine::Text>();
        // A text that no config holds, so a title left alone can be told from one set to ON or
        // OFF.
        title->SetText("unset");
    }
    void TearDown() override {
        // The event is static and its listener captures a vector local to the test; left
        // registered, it would write to a dead vector at the next toggle.
        KilnExtension::GUI::ToggleButton::OnToggleCallback.Clear();
        loop.Reset();
    }

    engine::Loop loop;
    std::shared_ptr<engine::Sprite> on, off;
    engine::Image* image = nullptr;
    engine::Text* title = nullptr;
};

TEST_F(ToggleButtonTest, TheToolkitButtonFlipsOnAClickRaisingItsEventsInOrder) {
    engine::GameObject* go = engine::GameObject::Create("Music Toggle");
    go->AddComponent<engine::Image>();
    engine::Button* button = go->AddComponent<engine::Button>();
    auto* toggle = go->AddComponent<KilnExtension::GUI::ToggleButton>();
    KilnExtension::GUI::ToggleConfigs config;
    config.MainImage = image;
    config.ActiveSprite = engine::AssetRef<engine::Sprite>(on);
    config.DisableSprite = engine::AssetRef<engine::Sprite>(off);
    config.TitleText = title;
    config.ActiveTitle = "ON";
    config.DisableTitle = "OFF";
    toggle->configs.push_back(config);
    std::vector<std::string> events;
    toggle->OnToggle += [&](bool v) { events.push_back(std::string("toggle ") + (v ? "on" : "off")); };
    KilnExtension::GUI::ToggleButton::OnToggleCallback +=
        [&](const std::string& name, bool v) { events.push_back(name + (v ? " on" : " off")); };
    loop.Step();  // the button is wired when the toggle starts

    toggle->SetUp(true);
    EXPECT_TRUE(events.empty()) << "set-up raises nothing";
    EXPECT_EQ(image->sprite(), on);
    EXPECT_EQ(title->text(), "ON");

    // SetUp(true) left the state on, so the first press turns it off: the toggle's own event comes
    // first, then the static one with the object's name.
    button->Press();
    EXPECT_THAT(events, ElementsAre("toggle off", "Music Toggle off"));
    EXPECT_FALSE(toggle->isActive);
    EXPECT_EQ(image->sprite(), off);
    EXPECT_EQ(title->text(), "OFF");
    button->Press();
    EXPECT_TRUE(toggle->isActive);
    EXPECT_EQ(title->text(), "ON");
}

TEST_F(ToggleButtonTest, TheGameButtonWritesItsTitleOnlyWhenItHasOne) {
    auto* toggle = engine::GameObject::Create("Look")->AddComponent<ToggleButton>();
    ToggleConfigs config;
    config.MainImage = image;
    config.SetNativeSize = true;
    config.ActiveSprite = engine::AssetRef<engine::Sprite>(on);
    config.DisableSprite = engine::AssetRef<engine::Sprite>(off);
    config.TitleText = title;
    config.ActiveTitle = "ON";
    toggle->configs.push_back(config);

    toggle->SetUp(true);
    EXPECT_EQ(image->sprite(), on);
    EXPECT_EQ(title->text(), "unset") << "HasTitle is off";
    // push_back stored a copy, so the flag has to change in the stored entry; setting it on config
    // would have no effect here.
    toggle->configs[0].HasTitle = true;
    toggle->SetUp(true);
    EXPECT_EQ(title->text(), "ON");

    // An entry without its image is an authoring fault: one error line, the rest still drawn.
    ToggleConfigs broken;
    // Placed in front of the good entry, so a SetUp that gave up at the fault would leave the "on"
    // sprite showing.
    toggle->configs.insert(toggle->configs.begin(), broken);
    engine::LogCapture log;
    toggle->SetUp(false);
    EXPECT_EQ(log.Count("[ToggleButton] Look: a config has no MainImage", engine::LogType::Error), 1);
    EXPECT_EQ(image->sprite(), off);
}

}  // namespace
