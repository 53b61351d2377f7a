// Application-level statics of the toolkit: the start hook run once per launch, the
// first-session-of-the-day check, the rating prompt and the store page.
#pragma once

#include <functional>
#include <string>

namespace KilnExtension {

class GameExtensions {
public:
    // Set by CheckFirstSession (once per launch), never cleared.
    static inline bool IsFirstSessionInDay = false;

    // The app store's web address; the details page is StoreAddress + "details?id=" + the
    // application identifier. A setting: the app may replace it.
    static inline std::string StoreAddress = "https://play.google.com/store/apps/";

    // Opens the rating popup. The GUI module sets it (to open RateGUI through GUIController);
    // while it is empty, RateApp still counts but shows nothing.
    static inline std::function<void()> OpenRatePopup;

    // The start hook: logs "KilnExtension init game" in green, raises the frame rate, keeps the
    // screen awake and counts the login day.
    static void OnGameStart();
    // Target frame rate = the refresh rate of the screen's current resolution.
    static void SetMobileFPS();
    // IsFirstSessionInDay = the device's local date is a later day than the last login; counts
    // a login day when it is; always saves now as the last login.
    static void CheckFirstSession();
    // Counts a chance to ask for a rating; on the 1st and 5th (and never once rated) opens the
    // rating popup.
    static void RateApp();
    // The rate count is exactly 1 or exactly 5.
    static bool CanRate();
    // Marks the app as rated, then opens the store's details page of this application.
    static void OpenGoogleStore();
    // The product name in lower case with every space replaced by "_".
    static std::string ProductNameSimplified();
};

}  // namespace KilnExtension
