// A fresh preferences store in a temporary folder for each test, and a fixed clock and zone.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/PlayerPrefs.h"
#include "kiln/datas/DateTime.h"
#include "tests/kiln/datas/DateTimePrint.h"

namespace KilnExtension {

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "kiln-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        engine::PlayerPrefs::Open(dir);
        DateTime::SetTestLocalOffset(0);
    }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir);
        DateTime::SetTestLocalOffset(std::nullopt);
        DateTime::SetTestNow(std::nullopt);
    }
    // Closes and reopens the store, as a new launch does.
    void Relaunch() {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(dir);
    }

    std::string dir;
};

}  // namespace KilnExtension
