// The game in a real window under a virtual X display (Xvfb): the loading screen shows its bar,
// then the game scene shows the sky above, the land and the character in the middle and the jump
// button where the input layout puts it; the run's audio probing prints one line, not the audio
// library's noise.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/support/FileText.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

// (Under the sanitizer build the game's leak check is off here: the OpenGL driver it loads keeps
// allocations it never frees and is unloaded before the check, so they cannot be told apart.)
//
// A virtual display of its own, on a number Xvfb picks, for the life of the fixture.
class VirtualDisplay {
public:
    bool Start(std::string& error) {
        int fds[2];
        if (pipe(fds) != 0) {
            error = "pipe failed";
            return false;
        }
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            error = "Xvfb did not start (the driver installs the xvfb package)";
            return false;
        }
        display = ":" + number;
        return true;
    }
    ~VirtualDisplay() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    std::string display;

private:
    pid_t pid = -1;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // (x, y) from the top-left corner.
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    bool Load(const fs::path& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.string().c_str(), &width, &height, &channels, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    // The share of pixels in the box (fractions of the picture, from the top-left) that pass `test`.
    template <class F>
    double Share(double x0, double y0, double x1, double y1, F test) const {
        long hits = 0, all = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++all) {
                const unsigned char* p = At(x, y);
                if (test(p[0], p[1], p[2])) ++hits;
            }
        return all ? static_cast<double>(hits) / all : 0;
    }
};

bool Sky(int r, int g, int b) {
    return b > 200 && b > r + 60 && g > r;
}
bool Yellow(int r, int g, int b) {
    return r > 200 && g > 170 && b < 120;
}
bool Green(int r, int g, int b) {
    return g > r + 20 && g > b + 20;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "skyhop-window-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        std::string error;
        ASSERT_TRUE(xvfb.Start(error)) << error;
    }
    void TearDown() override { fs::remove_all(scratch); }

    // A counted windowed run (simulated time, so the picture is the same on every machine).
    int Run(const std::string& args, const std::string& name) {
        // The connectivity probe reads a local file: nothing in a test reaches a public host.
        const std::string probe =
            "file://" + std::string(SKYHOP_SOURCE_DIR) + "/content/Settings/Connectivity.json";
        const std::string command =
            "env -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 DISPLAY=" + xvfb.display +
            " SKYHOP_CONNECTIVITY_PROBE_URL='" + probe + "' '" + SKYHOP_EXECUTABLE +
            "' --seed 3 --save-dir '" + (scratch / "save").string() + "' " + args + " >'" +
            (scratch / (name + ".out")).string() + "' 2>'" + (scratch / (name + ".err")).string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path scratch;
    VirtualDisplay xvfb;
};

TEST_F(WindowTest, LoadingScreenThenGameSceneAreDrawn) {
    const fs::path loading = scratch / "loading.png";
    ASSERT_EQ(Run("--seconds 1.5 --screenshot '" + loading.string() + "'", "loading"), 0)
        << ReadFile(scratch / "loading.err");
    Picture bar;
    ASSERT_TRUE(bar.Load(loading)) << "the screenshot is a PNG";
    EXPECT_EQ(bar.width, 1280);
    EXPECT_EQ(bar.height, 720);
    // The bar's fill, in the lower middle of the screen, has begun to grow.
    EXPECT_GT(bar.Share(0.25, 0.6, 0.75, 0.72, Yellow), 0.005);
    EXPECT_EQ(bar.Share(0.25, 0.0, 0.75, 0.5, Yellow), 0) << "nothing yellow above the bar";

    const fs::path game = scratch / "game.png";
    ASSERT_EQ(Run("--seconds 15 --screenshot '" + game.string() + "'", "game"), 0)
        << ReadFile(scratch / "game.err");
    Picture shot;
    ASSERT_TRUE(shot.Load(game));
    // The sky shows round the screen's top widgets (the land's banner, the ranking, the buttons).
    EXPECT_GT(shot.Share(0, 0, 1, 0.3, Sky), 0.3) << "sky at the top";
    EXPECT_LT(shot.Share(0, 0.8, 1, 1, Sky), 0.02) << "no sky at the bottom";
    // The character stands in the middle, on the land.
    EXPECT_LT(shot.Share(0.42, 0.5, 0.58, 0.8, Sky), 0.05);
    EXPECT_GT(shot.Share(0.3, 0.6, 0.7, 0.95, Green), 0.2) << "the land under the character";
    EXPECT_GT(shot.Share(0.45, 0.55, 0.55, 0.75, [](int r, int g, int b) { return !Green(r, g, b); }), 0.5)
        << "the character, not just grass";
    // The jump button: anchored at the bottom-right corner, its blue over the land.
    EXPECT_GT(shot.Share(0.84, 0.70, 0.92, 0.86,
                         [](int r, int g, int b) { return b > 150 && b > r + 60 && r < 110; }),
              0.6);

    const std::string err = ReadFile(scratch / "game.err") + ReadFile(scratch / "game.out");
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    const size_t first = err.find("no audio device; sound off");
    if (first != std::string::npos) {
        EXPECT_EQ(err.find("no audio device; sound off", first + 1), std::string::npos);
    }
}

TEST_F(WindowTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    EXPECT_NE(Run("--frames 3 --screenshot /no/such/folder/shot.png", "bad"), 0);
    EXPECT_NE(ReadFile(scratch / "bad.err").find("/no/such/folder/shot.png"), std::string::npos);
}

TEST_F(WindowTest, ADisplayThatDoesNotAnswerMeansHeadless) {
    const std::string command =
        "env -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 DISPLAY=:9999 "
        "SKYHOP_CONNECTIVITY_PROBE_URL=file:///dev/null '" +
        std::string(SKYHOP_EXECUTABLE) + "' --frames 3 --save-dir '" + (scratch / "save").string() + "' >'" +
        (scratch / "nodisplay.out").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NE(ReadFile(scratch / "nodisplay.out").find("does not answer"), std::string::npos)
        << ReadFile(scratch / "nodisplay.out");
}

// A session recorded in the window (here a counted one, with its pointer at the window's centre)
// replays headless to the same state hash.
TEST_F(WindowTest, AWindowSessionRecordedReplaysHeadlessToTheSameHash) {
    const fs::path record = scratch / "session.txt";
    ASSERT_EQ(Run("--seconds 4 --record '" + record.string() + "'", "recorded"), 0)
        << ReadFile(scratch / "recorded.err");
    const std::string recorded = ReadFile(scratch / "recorded.out");
    const std::size_t at = recorded.rfind("State hash: ");
    ASSERT_NE(at, std::string::npos) << recorded;
    const std::string command = "'" + std::string(SKYHOP_EXECUTABLE) + "' --replay '" + record.string() +
                                "' --color=never >'" + (scratch / "replayed.out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(scratch / "replayed.out");
    EXPECT_NE(ReadFile(scratch / "replayed.out").find(recorded.substr(at, 28)), std::string::npos)
        << recorded.substr(at, 28) << "\n"
        << ReadFile(scratch / "replayed.out");
}

}  // namespace
