// The display as the game sees it: the current resolution with its refresh rate, pixel density,
// orientation and the sleep time-out. Header-only: the window backend (or a test) sets the
// resolution when the window opens or is resized; the game reads it and sets the sleep time-out.
#pragma once

#include "engine/math/Rect.h"

namespace engine {

struct Resolution {
    int width = 1920;      // [px], > 0
    int height = 1080;     // [px], > 0
    int refreshRate = 60;  // [Hz], > 0
};

// Values of Screen::sleepTimeout() besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;     // the screen never dims while the app runs
    static constexpr int SystemSetting = -2;  // the device's own setting
};

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

class Screen {
public:
    static Resolution currentResolution() { return current; }
    // Sizes and rates below 1 are raised to 1, so ratios of width and height stay finite.
    static void SetCurrentResolution(const Resolution& resolution) {
        current.width = resolution.width < 1 ? 1 : resolution.width;
        current.height = resolution.height < 1 ? 1 : resolution.height;
        current.refreshRate = resolution.refreshRate < 1 ? 1 : resolution.refreshRate;
    }
    // The game's request for a window size (the desktop window follows it on its next frame);
    // keeps the refresh rate.
    static void SetResolution(int width, int height, bool fullScreen) {
        SetCurrentResolution({width, height, current.refreshRate});
        full = fullScreen;
        ++requests;
    }
    static int width() { return current.width; }
    static int height() { return current.height; }
    // Counts SetResolution calls, so the window backend notices a request without an event.
    static int resolutionRequestCount() { return requests; }

    static bool fullScreen() { return full; }
    static void SetFullScreen(bool value) { full = value; }

    // Pixels per inch; 0 when unknown (the engines' convention).
    static float dpi() { return dotsPerInch; }
    static void SetDpi(float value) { dotsPerInch = value > 0 ? value : 0; }

    // Follows the shape of the screen unless the game asks for one: landscape when wider than tall.
    static ScreenOrientation orientation() {
        if (requestedOrientation != ScreenOrientation::AutoRotation) return requestedOrientation;
        return current.width >= current.height ? ScreenOrientation::LandscapeLeft
                                               : ScreenOrientation::Portrait;
    }
    static void SetOrientation(ScreenOrientation value) { requestedOrientation = value; }

    // The part of the screen not covered by notches or system bars [px]; all of it on a desktop.
    static Rect safeArea() {
        return {0, 0, static_cast<float>(current.width), static_cast<float>(current.height)};
    }

    static int sleepTimeout() { return sleep; }
    static void SetSleepTimeout(int value) { sleep = value; }

    // Back to the defaults above (for tests).
    static void ResetToDefaults() {
        current = Resolution{};
        sleep = SleepTimeout::SystemSetting;
        full = false;
        dotsPerInch = 0;
        requestedOrientation = ScreenOrientation::AutoRotation;
    }

private:
    static inline Resolution current{};
    static inline int sleep = SleepTimeout::SystemSetting;
    static inline bool full = false;
    static inline float dotsPerInch = 0;
    static inline ScreenOrientation requestedOrientation = ScreenOrientation::AutoRotation;
    static inline int requests = 0;
};

}  // namespace engine
