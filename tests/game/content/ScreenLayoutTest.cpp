// The shop and map screens on real window shapes: at 1280 x 720, on a phone held sideways
// (2340 x 1080) and upright (1080 x 2340), every text and button of the screen (the shop's items
// and the map entry of the standing land included) lies inside the window, no text is drawn
// smaller than 16 pixels, and a tap on a button's centre reaches that button. Every skin has its
// preview picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/MapGUI.h"
#include "game/ui/SkinShopGUI.h"
#include "game/GameTypes.h"
#include "tests/support/GameTestWorld.h"

namespace islandtest {

using IslandScene = testsupport::GameSceneWorld;
namespace {

using KilnExtension::GUI::GUIController;

struct Window {
    int width, height;
};
void PrintTo(const Window& w, std::ostream* os) {
    *os << w.width << "x" << w.height;
}

class ScreenLayoutTest : public IslandScene, public ::testing::WithParamInterface<Window> {
protected:
    void TearDown() override {
        IslandScene::TearDown();
        engine::Screen::ResetToDefaults();
    }

    // The screen-pixel rectangle of a UI element [px].
    static engine::Rect OnScreen(const engine::RectTransform* rect) {
        std::array<engine::Vector3, 4> corners;
        rect->GetWorldCorners(corners);
        return engine::Rect(corners[0].x, corners[0].y, corners[2].x - corners[0].x,
                            corners[2].y - corners[0].y);
    }
    // Whether an element is to be seen: outside the scrolled view, or wholly within it (entries
    // scrolled away or cut by the view's edge are out of sight by design).
    static bool InView(const engine::RectTransform* rect, const engine::RectTransform* view) {
        if (view == nullptr) return true;
        bool inViewTree = false;
        for (const engine::Transform* t = rect; t != nullptr; t = t->parent())
            inViewTree = inViewTree || t == view;
        if (!inViewTree) return true;
        const engine::Rect r = OnScreen(rect), v = OnScreen(view);
        return r.yMin() >= v.yMin() - 0.5f && r.yMax() <= v.yMax() + 0.5f;
    }

    std::vector<std::string> Faults(KilnExtension::GUI::BaseGUI* screen, const engine::RectTransform* view) {
        std::vector<std::string> faults;
        const Window window = GetParam();
        const float scale = screen->MainCanvas()->scaleFactor();
        const std::string at = screen->GuiName() + " at " + std::to_string(window.width) + "x" +
                               std::to_string(window.height) + ": ";
        for (engine::Text* text : screen->gameObject()->GetComponentsInChildren<engine::Text>(false)) {
            auto* rect = text->GetComponent<engine::RectTransform>();
            if (!InView(rect, view)) continue;
            const engine::Rect r = OnScreen(rect);
            if (r.xMin() < -0.5f || r.yMin() < -0.5f || r.xMax() > window.width + 0.5f ||
                r.yMax() > window.height + 0.5f)
                faults.push_back(at + "\"" + text->text() + "\" leaves the window");
            if (text->fontSize() * scale < 16)
                faults.push_back(at + "\"" + text->text() + "\" is drawn at " +
                                 std::to_string(text->fontSize() * scale) + " px");
        }
        // The close buttons last: a tap on one closes the screen.
        std::vector<engine::Button*> buttons =
            screen->gameObject()->GetComponentsInChildren<engine::Button>(false);
        auto* popup = dynamic_cast<KilnExtension::GUI::BasePopupGUI*>(screen);
        std::stable_partition(buttons.begin(), buttons.end(), [popup](engine::Button* b) {
            if (popup == nullptr) return true;
            for (const auto& close : popup->closeButtons)
                if (close.get() == b) return false;
            return true;
        });
        for (engine::Button* button : buttons) {
            auto* rect = button->GetComponent<engine::RectTransform>();
            if (!InView(rect, view)) continue;
            const engine::Rect r = OnScreen(rect);
            const std::string name = button->gameObject()->name();
            if (r.xMin() < -0.5f || r.yMin() < -0.5f || r.xMax() > window.width + 0.5f ||
                r.yMax() > window.height + 0.5f) {
                faults.push_back(at + name + " leaves the window");
                continue;
            }
            int clicks = 0;
            const engine::ListenerId id = button->onClick += [&clicks] { ++clicks; };
            const engine::Vector2 centre = r.center();
            engine::InputFeed::PointerDown(0, centre);
            loop.Step(1.0f / 60);
            engine::InputFeed::PointerUp(0, centre);
            loop.Step(1.0f / 60);
            button->onClick -= id;
            if (clicks != 1) {
                engine::PointerEventData data;
                data.position = centre;
                std::vector<engine::RaycastResult> hits;
                engine::EventSystem::current()->RaycastAll(data, hits);
                std::string top = hits.empty() ? "nothing" : hits[0].gameObject->name();
                faults.push_back(at + "a tap on " + name + " does not reach it but " + top);
            }
        }
        return faults;
    }

    void StartOn(const Window& window) {
        engine::Screen::SetCurrentResolution({window.width, window.height, 60});
        StartSettledGame();
        // The shop and the map are opened from the home screen, once the loading screen is gone.
        ASSERT_TRUE(loop.RunUntil([this] { return !ScreenOpen("LoadingGUI"); }, 60 * 30));
        if (engine::EventSystem::current() == nullptr)
            engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
};

TEST_P(ScreenLayoutTest, TheSkinShopFitsAndEveryButtonCanBeTapped) {
    StartOn(GetParam());
    auto* shop = GUIController::Ins()->Open<SkinShopGUI>();
    ASSERT_NE(shop, nullptr);
    loop.Run(40);
    // Taps would buy and equip: the store is thrown away with the scene.
    const std::vector<std::string> faults = Faults(shop, nullptr);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

TEST_P(ScreenLayoutTest, TheMapFitsAndEveryButtonInViewCanBeTapped) {
    engine::PlayerPrefs::SetString("standing_land_id", "land_3");
    for (const char* id : {"land_2", "land_3", "land_4"})
        engine::PlayerPrefs::SetInt(std::string("FEATURE_UNLOCKED_") + id, 1);
    StartOn(GetParam());
    auto* map = GUIController::Ins()->Open<MapGUI>();
    ASSERT_NE(map, nullptr);
    loop.Run(40);
    auto* view = dynamic_cast<engine::RectTransform*>(map->content->parent());
    ASSERT_NE(view, nullptr);
    // The standing land is scrolled into the middle of the view.
    MapItem* standing = map->mapItems->UsingItems()[2].get();
    const engine::Rect entry = OnScreen(standing->GetComponent<engine::RectTransform>());
    const engine::Rect shown = OnScreen(view);
    EXPECT_NEAR(entry.center().y, shown.center().y, 1.0f);
    // Taps on teleport buttons would close the map: the close button and the entries are
    // checked before any teleport can answer (the ads never fill here).
    const std::vector<std::string> faults = Faults(map, view);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// Every skin of the shop has its preview: a sprite whose picture file exists and is as large as
// the sprite's region.
TEST(SkinPreviews, EverySkinShowsAPictureOfItsOwn) {
    RegisterAllGameTypes();
    engine::Resources::SetRoot(SKYHOP_SOURCE_DIR "/content");
    auto skins = engine::Resources::Load<ListShopData>("Datas/_List/Skins");
    ASSERT_NE(skins, nullptr);
    std::set<std::string> pictures;
    for (const auto& skin : skins->Datas) {
        ASSERT_TRUE(skin);
        const engine::Sprite* avatar = skin->Avatar.get();
        ASSERT_NE(avatar, nullptr) << skin->ID << " has no Avatar";
        auto texture = engine::Resources::Load<engine::Texture2D>(avatar->texture());
        ASSERT_NE(texture, nullptr) << skin->ID << ": no picture at \"" << avatar->texture() << "\"";
        EXPECT_EQ(texture->width(), static_cast<int>(avatar->rect().width)) << skin->ID;
        EXPECT_EQ(texture->height(), static_cast<int>(avatar->rect().height)) << skin->ID;
        EXPECT_TRUE(pictures.insert(avatar->texture()).second) << skin->ID << " shares its picture";
    }
    engine::Resources::ClearCache();
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenLayoutTest,
                         ::testing::Values(Window{1280, 720}, Window{2340, 1080}, Window{1080, 2340}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace islandtest
