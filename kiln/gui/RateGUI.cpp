/*
 * Lets the player pick a number of stars once per opening and reports it through OnRate. SetUp
 * wires the stars and the close button, Open resets the choice, and OnSelect locks it and
 * schedules the close. Closing without a choice reports 0.
 */
#include "kiln/gui/RateGUI.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "kiln/common/GameExtensions.h"
#include "kiln/gui/RateStar.h"

namespace KilnExtension::GUI {

void RateGUI::SetUp() {
    BasePopupGUI::SetUp();
    engine::Ref<RateGUI> self(this);
    for (std::size_t i = 0; i < stars.size(); ++i) {
        RateStar* star = stars[i].get();
        if (!star) {
            engine::Debug::LogError("[GuiController] RateGUI has an empty entry in stars");
            continue;
        }
        // Numbered from 1, so entry 0 reports one star and 0 stays free to mean no rating.
        star->SetStar(static_cast<int>(i) + 1);
        star->SetSprite(deactiveSprite);
        star->OnSelect += [self](int chosen) {
            if (RateGUI* gui = self.get()) gui->OnSelect(chosen);
        };
    }
    if (closeButton) {
        closeButton->onClick += [self] {
            if (RateGUI* gui = self.get()) gui->OnClickClose();
        };
    } else {
        engine::Debug::LogError("[GuiController] RateGUI has no closeButton");
    }
}

void RateGUI::Open() {
    // A close still pending from an earlier rating would otherwise shut the newly opened popup.
    pendingClose.Kill();
    pendingClose = {};
    BasePopupGUI::Open();
    rated = false;
    ShowStars(0);
}

void RateGUI::OnClickClose() {
    // Once a star is chosen the delayed call does the closing, so the button must not close too or
    // report a 0 after the rating.
    if (rated) return;
    Close();
    OnRate.Invoke(0);
}

void RateGUI::OnSelect(int star) {
    if (rated) return;
    rated = true;
    ShowStars(star);
    engine::Ref<RateGUI> self(this);
    pendingClose = engine::Tweens::DelayedCall(
        timeDelayClose,
        [self, star] {
            RateGUI* gui = self.get();
            if (!gui) return;
            gui->pendingClose = {};
            // With minStar 4, a choice of 4 opens the store while 3 only closes the popup.
            if (star >= gui->minStar) GameExtensions::OpenGoogleStore();
            // Someone else may have closed the popup meanwhile: a second close would count it
            // out of the open popups twice.
            if (gui->gameObject()->activeSelf()) gui->Close();
        },
        true);
    // Listeners get the rating right after the close is scheduled, without waiting for
    // timeDelayClose.
    OnRate.Invoke(star);
}

void RateGUI::ShowStars(int upTo) {
    // With upTo 3 of five stars, 1 to 3 get the active sprite and 4 and 5 the other; Open passes 0
    // to clear them all.
    for (const engine::Ref<RateStar>& ref : stars)
        if (RateStar* star = ref.get()) star->SetSprite(star->star <= upTo ? activeSprite : deactiveSprite);
}

void RateGUI::Reflect(engine::Reflector& r) {
    BasePopupGUI::Reflect(r);
    r.Field("timeDelayClose", timeDelayClose);
    r.Field("minStar", minStar);
    r.Field("activeSprite", activeSprite);
    r.Field("deactiveSprite", deactiveSprite);
    r.Field("stars", stars);
    r.Field("closeButton", closeButton);
}

}  // namespace KilnExtension::GUI
