/*
 * Tests the include checker by writing small source trees to a temporary folder and comparing the
 * places and messages it reports. A test first calls Write, then Places, which runs the check and
 * keeps the problems that the message lookups read afterwards. The trees cover includes that pass,
 * includes that break a layer, folder order or library rule, and cycles between folders. The glob
 * matcher is tested on its own with a table of patterns, without any files.
 */
#include "tools/includecheck/IncludeCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/LoopbackServer.h"

namespace {

using includecheck::Check;
using includecheck::GlobMatch;
using includecheck::Problem;
using includecheck::ProjectRules;

struct SourceFile {
    std::string path;
    std::string text;
};

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder
// and no problems from another.
class IncludeCheckTest : public ::testing::Test {
protected:
    // Paths are relative to the temporary root. Calling it again adds to the tree, and a path
    // written twice keeps the later text.
    void Write(const std::vector<SourceFile>& files) {
        for (const SourceFile& f : files) {
            const std::filesystem::path p = std::filesystem::path(root.path) / f.path;
            // An ofstream creates the file but not its folders, so these must exist first.
            std::filesystem::create_directories(p.parent_path());
            // The stream is a temporary that closes at the end of the statement, so the text is on
            // disk before the checker reads it.
            std::ofstream(p) << f.text;
        }
    }
    // "file:line" of every problem, in the checker's order.
    std::vector<std::string> Places(const std::vector<std::string>& gameOrder = {"low", "high", "bot"}) {
        // Replaces the result of the previous run, so MessageAt and MessagesAt speak of the latest
        // Places call and find nothing before the first one.
        problems = Check(root.path, ProjectRules(gameOrder));
        std::vector<std::string> out;
        for (const Problem& p : problems) out.push_back(p.file + ":" + std::to_string(p.line));
        return out;
    }
    // Gives an empty string when nothing was reported at the place. A search in it then returns
    // npos, so the expectation fails normally instead of reading a missing element.
    std::string MessageAt(const std::string& place) const {
        const std::vector<std::string> all = MessagesAt(place);
        return all.empty() ? std::string() : all[0];
    }
    // One include can break two rules at once, so a place may have several messages; they keep the
    // checker's sorted order.
    std::vector<std::string> MessagesAt(const std::string& place) const {
        std::vector<std::string> out;
        for (const Problem& p : problems)
            if (p.file + ":" + std::to_string(p.line) == place) out.push_back(p.message);
        return out;
    }

    testsupport::TempFolder root{"skyhop-includecheck"};
    std::vector<Problem> problems;
};

// Each entry sits just inside a rule. The files under tests, bench and fuzz belong to no layer and
// may reach into any of them, game/GameTypes.cpp may include the folders beside it, and
// game/unlisted has no place in the order, so its include of game/bot isn't judged by it.
TEST_F(IncludeCheckTest, IncludesDownTheLayersAndIntoNewFoldersPass) {
    Write({
        {"engine/core/Object.h", "#pragma once\n"},
        {"engine/navigation/NavMeshAgent.h", "#include \"engine/core/Object.h\"\n"},
        {"engine/navigation/detail/Crowd.cpp",
         "#include <DetourCrowd.h>\n#include <recastnavigation/Recast.h>\n#include "
         "\"engine/navigation/NavMeshAgent.h\"\n"},
        {"engine/physics/detail/World.h",
         "#include <btBulletDynamicsCommon.h>\n#include <LinearMath/btVector3.h>\n"},
        {"kiln/inventories/Inventory.h", "#include \"engine/core/Object.h\"\n"},
        {"npbot/brain/Brain.cpp",
         "#include \"kiln/inventories/Inventory.h\"\n#include \"engine/navigation/NavMeshAgent.h\"\n"},
        {"api/ads/Ads.h", "#include \"kiln/inventories/Inventory.h\"\n"},
        {"game/low/Low.h", "#include \"api/ads/Ads.h\"\n"},
        {"game/high/High.h", "#include \"game/low/Low.h\"\n"},
        {"game/bot/Bot.cpp", "#include \"game/high/High.h\"\n#include \"npbot/brain/Brain.h\"\n"},
        {"game/unlisted/Thing.cpp", "#include \"game/bot/Bot.h\"\n"},
        {"game/GameTypes.cpp", "#include \"game/bot/Bot.h\"\n#include \"game/unlisted/Thing.h\"\n"},
        {"apps/skyhop/main.cpp", "#include \"game/GameTypes.h\"\n#include \"engine/core/Object.h\"\n"},
        {"bench/engine/physics/StepBench.cpp",
         "#include <btBulletDynamicsCommon.h>\n#include \"game/low/Low.h\"\n"},
        {"tests/engine/JsonTest.cpp", "#include <nlohmann/json.hpp>\n#include \"tests/support/Temp.h\"\n"},
        {"fuzz/ParseFuzz.cpp", "#include \"engine/core/Object.h\"\n#include \"game/high/High.h\"\n"},
        // Not includes: a comment, a string, and other directives.
        {"engine/core/Notes.cpp",
         "// #include \"game/low/Low.h\"\nconst char* s = \"#include <SDL.h>\";\n#pragma once\n#define X "
         "1\n"},
        {"content/Islands/Readme.h", "#include \"game/low/Low.h\"\n"},  // not source
    });
    EXPECT_EQ(Places(), std::vector<std::string>{});
}

// Most files here break one rule once. Time.cpp has a permitted first line to show that the second
// is the one named, and Gui.cpp has two blank lines and spaces after the # to test line counting
// and parsing.
TEST_F(IncludeCheckTest, EachBrokenIncludeIsNamedByFileAndLine) {
    Write({
        {"engine/core/Time.cpp", "#include \"engine/core/Time.h\"\n#include \"game/low/Low.h\"\n"},
        {"engine/core/Probe.cpp", "#include \"tests/support/Temp.h\"\n"},
        {"kiln/gui/Gui.cpp", "\n\n#  include \"npbot/brain/Brain.h\"\n"},
        {"npbot/brain/Brain.cpp", "#include \"api/ads/Ads.h\"\n"},
        {"game/low/Low.cpp", "#include \"game/high/High.h\"\n"},
        {"game/high/High.cpp", "#include \"game/GameTypes.h\"\n"},
        {"game/player/Mover.cpp", "#include \"engine/core/Time.h\"\n#include <btBulletDynamicsCommon.h>\n"},
        {"engine/physics/Rigidbody.cpp", "#include <LinearMath/btVector3.h>\n"},
        {"engine/navigation/NavMeshSurface.h", "#include <DetourNavMesh.h>\n"},
        {"engine/render/Camera.cpp", "#include <SDL.h>\n#include <curl/curl.h>\n"},
        {"game/data/Saves.cpp", "#include <nlohmann/json.hpp>\n"},
        {"tests/physics/Raw.cpp", "#include <btBulletCollisionCommon.h>\n"},
    });
    // Sorted by path and then line, as the checker returns them, not in the order written above.
    // Camera.cpp appears twice because each of its includes breaks a library rule.
    const std::vector<std::string> expected = {
        "engine/core/Probe.cpp:1",
        "engine/core/Time.cpp:2",
        "engine/navigation/NavMeshSurface.h:1",
        "engine/physics/Rigidbody.cpp:1",
        "engine/render/Camera.cpp:1",
        "engine/render/Camera.cpp:2",
        "game/data/Saves.cpp:1",
        "game/high/High.cpp:1",
        "game/low/Low.cpp:1",
        "game/player/Mover.cpp:2",
        "kiln/gui/Gui.cpp:3",
        "npbot/brain/Brain.cpp:1",
        "tests/physics/Raw.cpp:1",
    };
    EXPECT_EQ(Places(), expected);
    EXPECT_EQ(MessageAt("engine/core/Time.cpp:2"),
              "includes \"game/low/Low.h\", a layer up: engine may not include game");
    EXPECT_EQ(
        MessageAt("game/low/Low.cpp:1"),
        "includes \"game/high/High.h\", a layer up: game/low comes before game/high in the folder order "
        "(game/CMakeLists.txt)");
    // npbot and api share one layer, so this gets its own wording rather than "a layer up". The
    // checks from here on look for the telling part of the message, not its full text.
    EXPECT_NE(MessageAt("npbot/brain/Brain.cpp:1").find("side by side"), std::string::npos);
    EXPECT_NE(MessageAt("game/high/High.cpp:1").find("the files directly in game/"), std::string::npos);
    EXPECT_NE(MessageAt("engine/core/Probe.cpp:1").find("no layer may include tests/"), std::string::npos);
    EXPECT_NE(MessageAt("game/player/Mover.cpp:2").find("<btBulletDynamicsCommon.h>, a Bullet header"),
              std::string::npos);
    EXPECT_NE(MessageAt("engine/navigation/NavMeshSurface.h:1").find("Recast/Detour"), std::string::npos);
    EXPECT_NE(MessageAt("engine/render/Camera.cpp:2").find("libcurl"), std::string::npos);
}

// Nothing here goes up a layer, and with the default order neither game/x nor game/y has a rank,
// so what gets reported comes from cycles alone.
TEST_F(IncludeCheckTest, FoldersOutsideTheOrderAreHeldToTheCycleRule) {
    Write({
        // A round trip through three folders of no declared order (engine's, game's unlisted).
        {"engine/a/A.h", "#include \"engine/b/B.h\"\n"},
        {"engine/b/B.h", "#include \"engine/c/C.h\"\n"},
        {"engine/c/C.h", "\n#include \"engine/a/A.h\"\n"},
        {"engine/c/D.h", "#include \"engine/a/A.h\"\n"},  // the same folder pair: reported once
        {"game/x/X.cpp", "#include \"game/y/Y.h\"\n"},
        {"game/y/Y.cpp", "#include \"game/x/X.h\"\n"},
        // A folder including its own detail folder and back is one folder.
        {"engine/physics/Collider.cpp", "#include \"engine/physics/detail/World.h\"\n"},
        {"engine/physics/detail/World.h", "#include \"engine/physics/Collider.h\"\n"},
    });
    // D.h is missing because one include stands for each pair of folders, and C.h sorts before it.
    // The two physics files are missing because both count as engine/physics.
    const std::vector<std::string> expected = {"engine/a/A.h:1", "engine/b/B.h:1", "engine/c/C.h:2",
                                               "game/x/X.cpp:1", "game/y/Y.cpp:1"};
    EXPECT_EQ(Places(), expected);
    EXPECT_EQ(MessageAt("engine/c/C.h:2"),
              "includes \"engine/a/A.h\", round a cycle between folders: engine/a -> engine/b -> engine/c -> "
              "engine/a");
    // With the two game folders in an order, the upward one is named as such as well.
    Places({"x", "y"});
    // The order now ranks x as 0 and y as 1, so X.cpp's include of game/y goes upward as well as
    // round the cycle.
    const std::vector<std::string> both = MessagesAt("game/x/X.cpp:1");
    // Stops the test here on a wrong count, since the next lines index both elements. Messages on
    // one line are sorted as text, which puts "a layer up" before "round a cycle".
    ASSERT_EQ(both.size(), 2u);
    EXPECT_NE(both[0].find("a layer up: game/x comes before game/y"), std::string::npos);
    EXPECT_NE(both[1].find("round a cycle between folders: game/x -> game/y -> game/x"), std::string::npos);
    // The five cycle places from before plus the one upward include. Y.cpp adds nothing new,
    // because going from y to x follows the order.
    EXPECT_EQ(problems.size(), 6u);
}

// Pairs most patterns with a text that matches and one that just misses.
TEST(IncludeCheckGlob, StarsStopAtFoldersAndDoubleStarsCrossThem) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"bt*.h", "btBulletDynamicsCommon.h", true},
        {"bt*.h", "engine/physics/btWorld.h", false},
        {"engine/render/window/*.cpp", "engine/render/window/Window.cpp", true},
        {"engine/render/window/*.cpp", "engine/render/window/sub/Window.cpp", false},
        {"bench/**", "bench/engine/physics/StepBench.cpp", true},
        {"bench/**", "benchmarks/x.cpp", false},
        {"engine/navigation/detail/**", "engine/navigation/detail/Crowd.cpp", true},
        {"engine/navigation/detail/**", "engine/navigation/NavMeshAgent.cpp", false},
        {"**/x.h", "x.h", true},
        {"**/x.h", "a/b/x.h", true},
        {"SDL_*.h", "SDL_opengl.h", true},
        {"SDL.h", "SDL2/SDL.h", false},
        {"nlohmann/**", "nlohmann/json.hpp", true},
    };
    // EXPECT_EQ carries on after a mismatch, so one run shows every failing row, with the pattern
    // and text printed to tell them apart.
    for (const Case& c : cases)
        EXPECT_EQ(GlobMatch(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

}  // namespace
