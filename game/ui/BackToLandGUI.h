// The pausing popup offered after a fall below the highest land reached: a rewarded video
// ("go_back") takes the player back to that land; closing it without one asks for the
// "no_go_back" interstitial.
#pragma once

#include "engine/core/Ref.h"
#include "game/data/IslandData.h"
#include "game/data/ILandScreen.h"
#include "kiln/gui/BasePauseGUI.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

class BackToLandGUI : public KilnExtension::GUI::BasePauseGUI, public ILandScreen {
public:
    engine::Ref<engine::Image> avatarImage;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Button> backButton;
    // The land offered; kept until the next SetLand.
    engine::Ref<IslandData> landData;

    // Binds backButton to OnClickBackButton.
    void Start() override;
    void SetLand(IslandData* data) override;
    // A finished "go_back" video closes the screen, sends the player to the land and logs
    // "go_back"; an unfinished one changes nothing.
    void OnClickBackButton();
    void Open() override;
    // Asks for the "no_go_back" interstitial and closes once that step is over. A Close while
    // that step runs asks for nothing more; an Open meanwhile keeps the screen open.
    void Close() override;
    void OnClosed() override;

    void Reflect(engine::Reflector& r) override;

private:
    bool closing = false;  // waiting for the interstitial step before the base close
    unsigned openCount = 0;
};
