/*
 * Offers the land handed over by SetLand and sends the player there after a finished rewarded
 * video. Both ways out go through Close, which lets an interstitial step pass before the base
 * close runs. The closing flag and openCount tie that late answer to the opening that asked for
 * it.
 */
#include "game/ui/BackToLandGUI.h"

#include <string>

#include "api/ads/AdManager.h"
#include "api/logevent/FirebaseLogger.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/gameplay/IslandManager.h"
#include "game/manager/AppManager.h"

void BackToLandGUI::Start() {
    if (engine::Button* button = backButton.get()) {
        button->onClick += [self = engine::Ref<BackToLandGUI>(this)] {
            if (self) self->OnClickBackButton();
        };
    } else {
        engine::Debug::LogError("[BackToLandGUI] no back button is set");
    }
}

void BackToLandGUI::SetLand(IslandData* data) {
    landData = data;
    if (data == nullptr) return;
    if (engine::Image* image = avatarImage.get()) image->SetSprite(data->Avatar.shared());
    if (engine::Text* text = nameText.get()) text->SetText(data->Name);
}

void BackToLandGUI::OnClickBackButton() {
    API::Ads::AdManager* ads = API::Ads::AdManager::Ins();
    if (ads == nullptr) {
        engine::Debug::LogError("[BackToLandGUI] no ad manager: the video cannot be shown");
        return;
    }
    ads->ShowRewardedVideo("go_back", [self = engine::Ref<BackToLandGUI>(this)](bool finished) {
        if (!finished || !self) return;
        // The land is held in a local before Close, so the jump and the log no longer depend on
        // landData while the screen closes.
        engine::Ref<IslandData> land = self->landData;
        self->Close();
        if (!land) return;
        const std::string landID = land->ID;
        if (IslandManager* islands = IslandManager::Ins()) islands->Go(landID);
        API::LogEvent::FirebaseLogger::LogEvent("go_back", API::LogEvent::Parameter("land_id", landID));
    });
}

void BackToLandGUI::Open() {
    ++openCount;
    closing = false;
    BasePauseGUI::Open();
}

void BackToLandGUI::Close() {
    if (closing) return;
    closing = true;
    // The count is captured by value: if opening 3 is being closed and the screen is opened again
    // as 4, the late answer finds 4 instead of 3 and leaves the screen open.
    auto closeScreen = [self = engine::Ref<BackToLandGUI>(this), opened = openCount] {
        if (self && self->openCount == opened) self->BasePauseGUI::Close();
    };
    if (AppManager* app = AppManager::Ins()) {
        app->ShowFull("no_go_back", closeScreen);
    } else {
        closeScreen();
    }
}

void BackToLandGUI::OnClosed() {
    closing = false;
    BasePauseGUI::OnClosed();
}

void BackToLandGUI::Reflect(engine::Reflector& r) {
    BasePauseGUI::Reflect(r);
    r.Field("avatarImage", avatarImage);
    r.Field("nameText", nameText);
    r.Field("backButton", backButton);
}
