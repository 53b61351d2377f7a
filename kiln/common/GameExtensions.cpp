/*
 * Runs the launch setup and handles the rating prompt and the store page. Login days, the rate
 * count and the rated mark are kept through PlayerDatas, while the popup is reached through the
 * OpenRatePopup callable.
 */
#include "kiln/common/GameExtensions.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/math/Color.h"
#include "kiln/common/KilnLogger.h"
#include "kiln/datas/DateTime.h"
#include "kiln/datas/DateTimeExtension.h"
#include "kiln/datas/PlayerDatas.h"

namespace KilnExtension {

void GameExtensions::OnGameStart() {
    KilnLogger::Log("KilnExtension init game", engine::Color(0, 1, 0, 1));
    SetMobileFPS();
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    CheckFirstSession();
}

void GameExtensions::SetMobileFPS() {
    engine::Application::SetTargetFrameRate(engine::Screen::currentResolution().refreshRate);
}

void GameExtensions::CheckFirstSession() {
    const DateTime now = DateTime::Now();
    // Must come before the last login is overwritten below; otherwise now would be compared with
    // itself and no new day would be found.
    IsFirstSessionInDay = DateTimeExtension::IsDayAfter(now, PlayerDatas::LastTimeLogin());
    if (IsFirstSessionInDay) PlayerDatas::SetDayLogin(PlayerDatas::DayLogin() + 1);
    PlayerDatas::SetLastTimeLogin(now);
}

void GameExtensions::RateApp() {
    // Counted before the test, so a count of 0 becomes 1 and can prompt at once; it also rises on
    // calls that show nothing.
    PlayerDatas::SetRateCount(PlayerDatas::RateCount() + 1);
    if (CanRate() && !PlayerDatas::IsRatedApp() && OpenRatePopup) OpenRatePopup();
}

bool GameExtensions::CanRate() {
    const int count = PlayerDatas::RateCount();
    return count == 1 || count == 5;
}

void GameExtensions::OpenGoogleStore() {
    // Set as soon as the store is requested, so RateApp stops prompting whether or not a rating is
    // left.
    PlayerDatas::SetIsRatedApp(true);
    engine::Application::OpenURL(StoreAddress + "details?id=" + engine::Application::identifier());
}

std::string GameExtensions::ProductNameSimplified() {
    std::string name = engine::Application::productName();
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold.
    for (char& c : name) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace KilnExtension
