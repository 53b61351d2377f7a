// The toolkit's own saved values: vibration switch, rating state and login days. Nothing is
// cached: every property reads or writes the preferences store.
#pragma once

#include "engine/core/Event.h"
#include "kiln/datas/DateTime.h"

namespace KilnExtension {

class PlayerDatas {
public:
    // Raised by SetCanVibrate with the value read back from the store.
    static inline engine::Event<bool> OnChangeVibrateSettingCallback;

    static bool CanVibrate();  // default true
    static void SetCanVibrate(bool value);
    static bool IsRatedApp();  // default false
    static void SetIsRatedApp(bool value);
    static int RateCount();  // default 0
    static void SetRateCount(int value);
    static DateTime LastTimeLogin();  // default DateTime::MinValue()
    static void SetLastTimeLogin(const DateTime& value);
    static int DayLogin();  // default 0
    static void SetDayLogin(int value);
};

}  // namespace KilnExtension
