// The display as the game sees it: the current resolution with its refresh rate, and the sleep
// time-out. A minimal, header-only form until the render module's window backend owns the screen:
// the backend (or a test) sets the resolution; the game reads it and sets the sleep time-out.
#pragma once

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

class Screen {
public:
    static Resolution currentResolution() { return current; }
    static void SetCurrentResolution(const Resolution& resolution) { current = resolution; }
    static int width() { return current.width; }
    static int height() { return current.height; }

    static int sleepTimeout() { return sleep; }
    static void SetSleepTimeout(int value) { sleep = value; }

    // Back to the defaults above (for tests).
    static void ResetToDefaults() {
        current = Resolution{};
        sleep = SleepTimeout::SystemSetting;
    }

private:
    static inline Resolution current{};
    static inline int sleep = SleepTimeout::SystemSetting;
};

}  // namespace engine
