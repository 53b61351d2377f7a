// The rate popup: the player picks one to five stars; a rating of at least minStar goes on to
// the store page, and the popup closes a moment after the choice.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/gui/BasePopupGUI.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine

namespace KilnExtension::GUI {

class RateStar;

class RateGUI : public BasePopupGUI {
public:
    float timeDelayClose = 0.5f;                     // from a star choice to the close [s of real time], >= 0
    int minStar = 4;                                 // smallest rating that opens the store page, 1..stars
    std::shared_ptr<engine::Sprite> activeSprite;    // lit star
    std::shared_ptr<engine::Sprite> deactiveSprite;  // unlit star
    std::vector<engine::Ref<RateStar>> stars;        // in order: numbers 1, 2, ... follow it
    engine::Ref<engine::Button> closeButton;         // closes without a rating
    bool rated = false;                              // a star has been chosen since the popup opened

    // The chosen rating, or 0 when the popup is closed without one.
    static inline engine::Event<int> OnRate;

    // The popup set-up, then numbers the stars, shows them unlit and listens to them and to
    // closeButton.
    void SetUp() override;
    // The popup open, with no star chosen and every star unlit (screens live for the run, so a
    // reopened popup would otherwise show the last choice). A close still pending from an earlier
    // choice is dropped.
    void Open() override;
    // Close, then OnRate(0). Ignored once a star is chosen: that popup is already on its way out
    // and its rating has been reported.
    void OnClickClose();
    // The first choice since Open lights the stars up to `star`, raises OnRate(star) at once and,
    // timeDelayClose seconds of real time later, opens the store page (star >= minStar) and
    // closes. Later choices are ignored.
    void OnSelect(int star);

    void Reflect(engine::Reflector& r) override;

private:
    void ShowStars(int upTo);

    engine::TweenHandle pendingClose;
};

}  // namespace KilnExtension::GUI
