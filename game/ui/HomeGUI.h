// The home screen shown while the player runs: the standing land's name, the play-time clock
// (saved as "PlayTime" at every update) and the buttons to settings, skin shop and world map.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "kiln/gui/BaseGUI.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class IslandData;

class HomeGUI : public KilnExtension::GUI::BaseGUI {
public:
    ENGINE_OBJECT_TYPE(HomeGUI, KilnExtension::GUI::BaseGUI)

    static constexpr const char* PlayTimeKey = "PlayTime";  // float, seconds of play

    engine::Ref<engine::Button> openSettingButton;
    engine::Ref<engine::Button> skinShopButton;
    engine::Ref<engine::Button> mapButton;
    engine::Ref<engine::Text> placeText;     // the standing land's name
    engine::Ref<engine::Text> playTimeText;  // "mm:ss", minutes not wrapped into hours
    float elapsedTime = 0;                   // accumulated play time [s of game time], >= 0

    ~HomeGUI() override = default;

    // First activation: wires the buttons, reads the saved play time, shows the clock and the
    // standing land, and follows the standing land from then on.
    void Start() override;
    // Adds the frame's game time (so the clock stands still while the game is paused or the
    // screen is closed), then shows and saves the clock.
    void Update() override;
    void OnApplicationQuit() override;

    void OnClickSettingButton();
    void OnClickSkinShopButton();
    void OnClickMapButton();
    void UpdateLand(IslandData* land);
    // Shows the clock, then saves "PlayTime" and flushes the store.
    void UpdatePlayTimeDisplay();

    // "{minutes:00}:{seconds:00}" of whole minutes and whole seconds: 3725 s is "62:05".
    static std::string FormatPlayTime(float seconds);

    void Reflect(engine::Reflector& r) override;
};
