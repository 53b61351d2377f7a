// The toolkit's saved values: fresh-install defaults, keys, and the vibration event.
#include "kiln/datas/PlayerDatas.h"

#include <gtest/gtest.h>

#include <vector>

#include "kiln/datas/PlayerPrefsKeys.h"
#include "tests/kiln/datas/PrefsFixture.h"

namespace KilnExtension {
namespace {

using engine::PlayerPrefs;

class PlayerDatasTest : public PrefsFixture {};

TEST_F(PlayerDatasTest, FreshInstallDefaults) {
    EXPECT_TRUE(PlayerDatas::CanVibrate());
    EXPECT_FALSE(PlayerDatas::IsRatedApp());
    EXPECT_EQ(PlayerDatas::RateCount(), 0);
    EXPECT_EQ(PlayerDatas::DayLogin(), 0);
    EXPECT_EQ(PlayerDatas::LastTimeLogin(), DateTime::MinValue());
    // This loop must follow the reads above, because it checks that none of them saved the default
    // it returned.
    for (const char* key :
         {PlayerPrefsKeys::CAN_VIBRATE, PlayerPrefsKeys::IS_RATED_APP, PlayerPrefsKeys::RATE_COUNT,
          PlayerPrefsKeys::DAY_LOGIN, PlayerPrefsKeys::LAST_TIME_LOGIN}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key << ": reading wrote it";
    }
}

TEST_F(PlayerDatasTest, ValuesLiveUnderTheirKeys) {
    PlayerDatas::SetIsRatedApp(true);
    PlayerDatas::SetRateCount(4);
    PlayerDatas::SetDayLogin(12);
    PlayerDatas::SetLastTimeLogin(DateTime(2024, 4, 1, 8, 0, 0, DateTimeKind::Local));
    // Reopening the store makes the checks below read what was saved, not what was held in memory.
    Relaunch();
    // The default of -1 differs from each value set above, so a missing key cannot pass for a
    // saved one.
    EXPECT_EQ(PlayerPrefs::GetInt("is_rated_app", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("rate_count", -1), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("day_login", -1), 12);
    EXPECT_NE(PlayerPrefs::GetString("last_time_login", "").find("\"value\""), std::string::npos);
    // The fixture's zone offset is zero and does not change here, so the local time reads back as
    // it was set.
    EXPECT_EQ(PlayerDatas::LastTimeLogin().ToString(), "2024-04-01 08:00:00");
}

TEST_F(PlayerDatasTest, VibrationSwitchRaisesTheStoredValue) {
    std::vector<bool> raised;
    // The callback is shared by the class and captures a local vector, so it is removed before the
    // test ends.
    const auto id =
        PlayerDatas::OnChangeVibrateSettingCallback.Subscribe([&](bool on) { raised.push_back(on); });
    PlayerDatas::SetCanVibrate(false);
    PlayerDatas::SetCanVibrate(false);
    PlayerDatas::SetCanVibrate(true);
    PlayerDatas::OnChangeVibrateSettingCallback.Unsubscribe(id);
    // Setting false twice raises the event twice: it follows each call, not each change.
    EXPECT_EQ(raised, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(PlayerPrefs::GetInt("can_vibrate", -1), 1);
}

}  // namespace
}  // namespace KilnExtension
