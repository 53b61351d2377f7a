// The shop and map scripts played by the game executable: the second skin is bought for a video
// and worn, the store holds it as owned and in use, and the next run starts with it on the
// character; the map jumps to a reached land for a video.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include "tests/support/FileText.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

class ShopScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "skyhop-shop-scripts-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Exit status; the standard output in `out`.
    int Run(const std::string& args, std::string& out) {
        const fs::path file = scratch / "stdout.txt";
        const std::string command = std::string("'") + SKYHOP_EXECUTABLE +
                                    "' --headless --seed 3 --save-dir '" + (scratch / "save").string() +
                                    "' " + args + " >'" + file.string() + "' 2>'" +
                                    (scratch / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        out = ReadFile(file);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static std::string Script(const char* name) {
        return std::string("--script '") + SKYHOP_SCRIPTS_DIR "/" + name + "'";
    }

    fs::path scratch;
};

TEST_F(ShopScriptsTest, TheSecondSkinIsBoughtWornSavedAndWornAgainAtTheNextStart) {
    std::string out;
    ASSERT_EQ(Run(Script("shop_second_skin.txt"), out), 0) << out;
    EXPECT_NE(out.find("Skin on the character: \"skin_sprinter\""), std::string::npos) << out;
    auto prefs = nlohmann::json::parse(ReadFile(scratch / "save" / "prefs.json"), nullptr, false);
    ASSERT_FALSE(prefs.is_discarded());
    EXPECT_EQ(prefs["FEATURE_OWNED_skin_sprinter"]["int"], 1);
    EXPECT_EQ(prefs["using_item_skins"]["string"], "skin_sprinter");

    ASSERT_EQ(Run("--seconds 3", out), 0) << out;
    const std::size_t worn = out.rfind("Skin on the character: ");
    ASSERT_NE(worn, std::string::npos) << out;
    EXPECT_EQ(out.compare(worn, 46, "Skin on the character: \"skin_sprinter\" (Sprint"), 0)
        << out.substr(worn);
}

TEST_F(ShopScriptsTest, TheMapJumpsToAReachedLand) {
    std::string out;
    ASSERT_EQ(Run(Script("map_jump.txt"), out), 0) << out;
    EXPECT_NE(out.find("before: time="), std::string::npos);
    EXPECT_NE(out.find("standing=land_2"), std::string::npos) << out;
    const std::size_t after = out.find("[script] after:");
    ASSERT_NE(after, std::string::npos) << out;
    EXPECT_NE(out.find("standing=land_1", after), std::string::npos) << out.substr(after);
}

}  // namespace
