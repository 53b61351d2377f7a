// The pausing popup of a reached checkpoint: unlocks the checkpoint's land, moves the next locked
// skin one step towards its unlock, asks for a rating once enough checkpoints were seen, offers
// the skin for a rewarded video and leaves through an interstitial. It replaces the home screen
// while it is open. Opened by name, it is handed its land through ILandScreen, so the checkpoints
// need not depend on the screens module.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "game/data/IslandData.h"
#include "game/data/SkinData.h"
#include "game/gameplay/ILandScreen.h"
#include "kiln/gui/BasePauseGUI.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class CheckpointGUI : public KilnExtension::GUI::BasePauseGUI, public ILandScreen {
public:
    static constexpr const char* OPEN_COUNT_KEY = "show_check_point_count";  // int, over all runs
    static constexpr float PROGRESS_ANIM_TIME = 0.5f;  // fill and text animation [s of real time]

    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Button> getSkinButton;
    engine::Ref<engine::GameObject> skinGroup;           // a skin is offered
    engine::Ref<engine::GameObject> noSkinGroup;         // no locked skin is left
    engine::Ref<engine::GameObject> skinUnlockedGroup;   // the offered skin has just been completed
    std::vector<engine::Ref<engine::Image>> skinImages;  // all show the offered skin's picture
    engine::Ref<engine::Image> skinProgressImage;        // filled to the unlock progress
    engine::Ref<engine::Text> skinProgressText;          // the same progress as "{0}%"
    engine::Ref<engine::Image> landImage;                // the land just unlocked
    engine::Ref<SkinData> nextSkin;                      // the skin offered, or none

    // Times the popup has been opened, over all runs ("show_check_point_count", default 0).
    static int OpenCount();
    static void SetOpenCount(int value);

    // The popup set-up, then nextButton -> Next and getSkinButton -> GetSkin.
    void SetUp() override;
    // Pauses, counts the opening (asking for a rating from LevelToRate openings on when UseRate
    // is set), offers the first locked skin and closes the home screen.
    void Open() override;
    // Releases the pause, then opens the home screen again.
    void Close() override;

    // Logs "unlock_land", shows the land and unlocks it. Called right after Open.
    void SetLand(IslandData* island) override;
    // Shows the skin's progress, advances it one step (animated) and unlocks the skin once it
    // is complete; none shows the no-skin group.
    void SetUpSkin(SkinData* skin);
    // The "close_clear_stage_gui" interstitial, then Close.
    void Next();
    // The "get_skin_" + ID rewarded video; when watched the skin is owned ("win") and the popup
    // closes.
    void GetSkin();

    // "{0}%" of percent x 100 rounded to the nearest whole number, halves to even.
    static std::string FormatProgress(float percent);

    void Reflect(engine::Reflector& r) override;

private:
    void ShowProgress(float percent);

    float shownProgress = 0;
    engine::TweenHandle progressTween;
    bool leaving = false;  // Next is waiting for its interstitial
};
