// The ghost of the player's best climb: off by default; when on, a climb from one land to the next
// is kept per land, shown again on the next arrival, replaced only by a faster one, and a damaged
// track is ignored with a warning.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/FileText.h"
#include "tests/support/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

class GhostTest : public ::testing::Test {
protected:
    // An autopilot climb of `seconds` on `save`; returns the log.
    std::string Climb(const fs::path& save, int seconds, bool ghostOn) {
        const fs::path out = fs::path(scratch.path) / "out.txt";
        const std::string command = std::string(ghostOn ? "env SKYHOP_GHOST=1 " : "env -u SKYHOP_GHOST ") +
                                    "'" + SKYHOP_EXECUTABLE + "' --headless --autopilot --seed 5 --seconds " +
                                    std::to_string(seconds) + " --save-dir '" + save.string() +
                                    "' --color=never >'" + out.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(out);
        return ReadFile(out);
    }
    fs::path Path(const std::string& name) { return fs::path(scratch.path) / name; }

    testsupport::TempFolder scratch{"skyhop-ghost"};
};

TEST_F(GhostTest, TheBestClimbOfALandIsKeptShownAgainAndOnlyReplacedByAFasterOne) {
    const std::string off = Climb(Path("off"), 30, false);
    EXPECT_EQ(off.find("[Ghost]"), std::string::npos) << "off by default";
    EXPECT_FALSE(fs::exists(Path("off") / "ghosts"));

    const std::string first = Climb(Path("first"), 30, true);
    ASSERT_NE(first.find("[Ghost] Best climb of land_1: "), std::string::npos) << first;
    const std::string track = ReadFile(Path("first") / "ghosts" / "land_1.txt");
    ASSERT_EQ(track.rfind("ghost 1 ", 0), 0u) << track.substr(0, 80);

    // A new save with that track: arriving on land 1 shows it; the same climb again is no faster,
    // so the kept one stays.
    fs::create_directories(Path("second") / "ghosts");
    fs::copy_file(Path("first") / "ghosts" / "land_1.txt", Path("second") / "ghosts" / "land_1.txt");
    const std::string second = Climb(Path("second"), 30, true);
    EXPECT_NE(second.find("[Ghost] Your best climb of land_1 ("), std::string::npos) << second;
    EXPECT_EQ(second.find("[Ghost] Best climb of land_1"), std::string::npos);
    EXPECT_EQ(ReadFile(Path("second") / "ghosts" / "land_1.txt"), track);

    // A slower kept climb (one more point) is replaced; a damaged one is ignored, then replaced.
    std::string slower = track;
    const std::size_t count = std::stoul(track.substr(8, track.find('\n') - 8));
    slower.replace(8, std::to_string(count).size(), std::to_string(count + 1));
    slower += "0.000 1.000 0.000\n";
    for (const std::string& kept : {slower, std::string("ghost 1 3\n1 2\n")}) {
        fs::remove_all(Path("third"));
        fs::create_directories(Path("third") / "ghosts");
        std::ofstream(Path("third") / "ghosts" / "land_1.txt") << kept;
        const std::string third = Climb(Path("third"), 30, true);
        EXPECT_NE(third.find("[Ghost] Best climb of land_1: "), std::string::npos) << third;
        EXPECT_EQ(ReadFile(Path("third") / "ghosts" / "land_1.txt"), track);
    }
}

}  // namespace
