/*
 * Keeps the play clock and the name of the land the player stands on, and opens the settings, skin
 * shop and map screens by name. Start restores the clock from the saved value; Update then adds
 * the frame time, redraws and saves, and quitting saves once more. The land's name is read once in
 * Start and afterwards follows the manager's OnChangeStandingLand event.
 */
#include "game/ui/HomeGUI.h"

#include <cmath>
#include <cstdio>

#include "api/logevent/FirebaseLogger.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/IslandData.h"
#include "game/gameplay/IslandManager.h"
#include "kiln/gui/GUIController.h"

namespace {

using KilnExtension::GUI::GUIController;

// Writes the clock into `out` (at least 24 bytes); a time that is not a number reads as 0.
void WritePlayTime(float seconds, char* out, std::size_t size) {
    // Fractions are dropped: 125.9 s becomes 125 and reads 02:05. There is no hours field, so 3725
    // s reads 62:05.
    const double total =
        std::isfinite(seconds) && seconds > 0 ? std::floor(static_cast<double>(seconds)) : 0.0;
    // The cap keeps the cast within the range of long long and the minutes to 15 digits, which
    // fits the 24 bytes asked for.
    const long long whole = total < 9.0e15 ? static_cast<long long>(total) : 9000000000000000LL;
    std::snprintf(out, size, "%02lld:%02lld", whole / 60, whole % 60);
}

}  // namespace

std::string HomeGUI::FormatPlayTime(float seconds) {
    char text[32];
    WritePlayTime(seconds, text, sizeof text);
    return text;
}

void HomeGUI::Start() {
    engine::Ref<HomeGUI> self(this);
    if (engine::Button* b = openSettingButton.get())
        b->onClick += [self] {
            if (self) self->OnClickSettingButton();
        };
    if (engine::Button* b = skinShopButton.get())
        b->onClick += [self] {
            if (self) self->OnClickSkinShopButton();
        };
    if (engine::Button* b = mapButton.get())
        b->onClick += [self] {
            if (self) self->OnClickMapButton();
        };
    // Without a saved time, elapsedTime keeps the value it already has.
    if (engine::PlayerPrefs::HasKey(PlayTimeKey)) {
        const float saved = engine::PlayerPrefs::GetFloat(PlayTimeKey, 0);
        if (std::isfinite(saved) && saved >= 0) {
            elapsedTime = saved;
        } else {
            // A damaged value would stop the clock for good (NaN stays NaN): start again from 0.
            engine::Debug::LogError(
                "[HomeGUI] the saved \"PlayTime\" is not a play time; the clock restarts at 0");
            elapsedTime = 0;
        }
    }
    UpdatePlayTimeDisplay();
    IslandManager* islands = IslandManager::Ins();
    // The event reports changes only, so the land the player already stands on is fetched here.
    UpdateLand(islands ? islands->StandingLand() : nullptr);
    IslandManager::OnChangeStandingLand += [self](IslandData* land) {
        if (self) self->UpdateLand(land);
    };
}

void HomeGUI::Update() {
    elapsedTime += engine::Time::deltaTime();
    UpdatePlayTimeDisplay();
}

void HomeGUI::OnApplicationQuit() {
    engine::PlayerPrefs::SetFloat(PlayTimeKey, elapsedTime);
    engine::PlayerPrefs::Save();
}

void HomeGUI::UpdatePlayTimeDisplay() {
    if (engine::Text* text = playTimeText.get()) {
        char clock[32];
        WritePlayTime(elapsedTime, clock, sizeof clock);
        // The text changes about once a second while this runs each frame, so an unchanged clock
        // is not set again.
        if (text->text() != clock) text->SetText(clock);
    }
    // Saving stands outside the text check, so the time is kept even when no playTimeText is set.
    engine::PlayerPrefs::SetFloat(PlayTimeKey, elapsedTime);
    engine::PlayerPrefs::Save();
}

void HomeGUI::UpdateLand(IslandData* land) {
    // Without a land the last name shown stays.
    if (land == nullptr) return;
    if (engine::Text* text = placeText.get()) text->SetText(land->Name);
}

void HomeGUI::OnClickSettingButton() {
    API::LogEvent::FirebaseLogger::LogEvent("click_setting_button");
    GUIController::Ins()->Open("SettingGUI");
}

void HomeGUI::OnClickSkinShopButton() {
    API::LogEvent::FirebaseLogger::LogEvent("click_shop_button");
    GUIController::Ins()->Open("SkinShopGUI");
}

void HomeGUI::OnClickMapButton() {
    API::LogEvent::FirebaseLogger::LogEvent("click_map_button");
    GUIController::Ins()->Open("MapGUI");
}

void HomeGUI::Reflect(engine::Reflector& r) {
    BaseGUI::Reflect(r);
    r.Field("openSettingButton", openSettingButton);
    r.Field("skinShopButton", skinShopButton);
    r.Field("mapButton", mapButton);
    r.Field("placeText", placeText);
    r.Field("playTimeText", playTimeText);
    r.Field("elapsedTime", elapsedTime);
}
