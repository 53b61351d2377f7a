// Input scripts: every kind of line parses to its step, every bad line stops the parse with the
// file, the line and the reason, and the player feeds keys and pointers to the input feed at their
// time, waits in game time (standing still while paused) or real time, holds on an unfinished
// command and stops on a failed one.
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Loop.h"
#include "engine/core/ManualClock.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/input/PointerEvent.h"

namespace {

using engine::InputScriptStep;
using Kind = engine::InputScriptStep::Kind;

// Follows an input script from text to the keys and pointers that game code sees. The parser turns
// each line into a step and checks custom commands against the table built here; the runner later
// passes those commands to a handler of its own. Advance pushes due steps into the input feed, and
// the following loop.Step makes them readable through Input, so the two have to run in that order.
// The parser tests compare whole error messages, while the runner tests count frames on a manual
// clock.
engine::InputScriptCommands Commands() {
    engine::InputScriptCommands commands;
    commands["teleport"] = [](const std::vector<std::string>& args) -> engine::Status {
        if (args.size() != 2) return engine::Status::Fail("takes a point and a land");
        return engine::Ok();
    };
    commands["ready"] = nullptr;  // a command without a check takes any words
    return commands;
}

TEST(InputScriptTest, EveryKindOfLineParsesToItsStep) {
    const char* text =
        "# a comment\n"
        "\n"
        "wait 1.5\r\n"
        "  wait-real 0\n"
        "key down left shift\n"
        "key up space\n"
        "pointer down 3 10 -20.5\n"
        "pointer move mouse 0 0\n"
        "pointer up 0 1e3 5\n"
        "tap Game Input/Boosters/Jetpack  \n"
        "teleport start land_1\n"
        "ready\n";
    engine::Result<engine::InputScript> script = engine::ParseInputScript(text, "s.txt", Commands());
    ASSERT_TRUE(script.ok()) << script.error();
    const std::vector<InputScriptStep>& s = script->steps;
    // Twelve lines give ten steps, as the comment and the blank line make none.
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(s[0].kind, Kind::Wait);
    EXPECT_FLOAT_EQ(s[0].seconds, 1.5f);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[1].kind, Kind::WaitRealtime);
    EXPECT_EQ(s[2].kind, Kind::KeyDown);
    // A key name may hold a space: everything after "down" or "up" belongs to it.
    EXPECT_EQ(s[2].key, engine::KeyCode::LeftShift);
    EXPECT_EQ(s[3].key, engine::KeyCode::Space);
    EXPECT_EQ(s[4].kind, Kind::PointerDown);
    EXPECT_EQ(s[4].pointerId, 3);
    EXPECT_FLOAT_EQ(s[4].position.y, -20.5f);
    // The bare word "mouse" stands for the left button.
    EXPECT_EQ(s[5].pointerId, engine::kMouseLeft);
    // Exponents are accepted, so 1e3 reads as 1000.
    EXPECT_FLOAT_EQ(s[6].position.x, 1000);
    EXPECT_EQ(s[7].kind, Kind::Tap);
    // The path is kept as one text, with its inner space but without the trailing ones.
    EXPECT_EQ(s[7].text, "Game Input/Boosters/Jetpack");
    EXPECT_EQ(s[8].kind, Kind::Command);
    EXPECT_EQ(s[8].text, "teleport");
    // The words after a custom command's name become its arguments; the name itself is in text.
    EXPECT_EQ(s[8].args, (std::vector<std::string>{"start", "land_1"}));
    EXPECT_EQ(s[9].line, 12);
}

TEST(InputScriptTest, ABadLineStopsTheParseWithFileLineAndReason) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"jump", "s.txt:2: unknown command \"jump\""},
        {"wait", "s.txt:2: wait takes one number of seconds from 0 to 86400"},
        {"wait -1", "s.txt:2: wait takes one number of seconds from 0 to 86400, not \"-1\""},
        {"wait 86400.5", "s.txt:2: wait takes one number of seconds from 0 to 86400, not \"86400.5\""},
        {"wait nan", "s.txt:2: wait takes one number of seconds from 0 to 86400, not \"nan\""},
        {"wait 1 2", "s.txt:2: wait takes one number of seconds from 0 to 86400, not \"1 2\""},
        {"wait-real 1s", "s.txt:2: wait-real takes one number of seconds from 0 to 86400, not \"1s\""},
        {"key press a", "s.txt:2: key takes \"down\" or \"up\", then a key name, not \"press\""},
        {"key down", "s.txt:2: key down needs a key name"},
        {"key up hyperspace", "s.txt:2: unknown key \"hyperspace\""},
        {"pointer down 0 1", "s.txt:2: pointer takes down|move|up, a pointer (0-9 or mouse), then X and Y"},
        {"pointer hover 0 1 2", "s.txt:2: pointer takes down, move or up, not \"hover\""},
        {"pointer down 10 1 2",
         "s.txt:2: the pointer is a finger 0-9, \"mouse\", \"mouse-right\" or \"mouse-middle\", not \"10\""},
        {"wait-frames 1.5", "s.txt:2: wait-frames takes one whole number of frames from 0 to 10000000"},
        {"wait-frames -1", "s.txt:2: wait-frames takes one whole number of frames from 0 to 10000000"},
        {"wait-frames 10000001", "s.txt:2: wait-frames takes one whole number of frames from 0 to 10000000"},
        {"scroll 1", "s.txt:2: scroll takes two numbers from -100000 to 100000 (X and Y)"},
        {"axis left-z 0.5",
         "s.txt:2: axis takes left-x, left-y, right-x or right-y, then a value from -1 to 1"},
        {"axis right-y 1.01",
         "s.txt:2: axis takes left-x, left-y, right-x or right-y, then a value from -1 to 1"},
        {"pointer up 0 1 inf",
         "s.txt:2: pointer X and Y are numbers of pixels from -100000 to 100000, not \"1\" \"inf\""},
        {"tap", "s.txt:2: tap needs the scene path of a UI element"},
        {"teleport land_1", "s.txt:2: teleport: takes a point and a land"},
        {"wait\x01", "s.txt:2: unknown command \"wait?\""},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("wait 1\n") + c.line + "\nwait 2\n";
        engine::Result<engine::InputScript> script = engine::ParseInputScript(text, "s.txt", Commands());
        ASSERT_FALSE(script.ok()) << c.line;
        EXPECT_EQ(script.error(), c.error) << c.line;
    }
    // The explicit length of 7 keeps the zero byte in the string; built from the literal alone, it
    // would end at a valid "wait 1".
    EXPECT_FALSE(engine::ParseInputScript(std::string("wait 1\0", 7), "s.txt", Commands()).ok());
    EXPECT_FALSE(engine::ParseInputScript(std::string(5000, 'x'), "s.txt", Commands()).ok());
    engine::Result<engine::InputScript> missing = engine::LoadInputScript("/no/such/script.txt", Commands());
    ASSERT_FALSE(missing.ok());
    // rfind with position 0 matches only at the start, so the message must begin with this text
    // but may go on with further detail.
    EXPECT_EQ(missing.error().rfind("/no/such/script.txt: cannot be read", 0), 0u) << missing.error();
}

class InputScriptRunnerTest : public ::testing::Test {
protected:
    // The time scale is static and would carry over into the next test. The loop's reset also
    // forgets keys that are still held.
    ~InputScriptRunnerTest() override {
        loop.Reset();
        engine::Time::SetTimeScale(1);
    }
    // Parses against the same command table as the parser tests, then moves the script into the
    // runner. The name "run.txt" comes back in the failure messages. EXPECT is used because ASSERT
    // cannot return from a function that has a result.
    engine::InputScriptRunner Runner(const std::string& text,
                                     engine::InputScriptRunner::CommandHandler commands = {},
                                     engine::InputScriptRunner::ElementLocator locator = {}) {
        engine::Result<engine::InputScript> script = engine::ParseInputScript(text, "run.txt", Commands());
        EXPECT_TRUE(script.ok()) << script.error();
        return engine::InputScriptRunner(script.take(), std::move(commands), std::move(locator));
    }
    // One frame as the game runs it: the script, then the loop.
    void Frame(engine::InputScriptRunner& runner) {
        runner.Advance();
        loop.Step();
    }
    // Returns the number of the frame, counted from 1, after which the key is first seen held, or
    // -1 if that does not happen within max frames. The key is read after the loop's step, as
    // pushed events are not visible before it.
    int FramesUntilKeyHeld(engine::InputScriptRunner& runner, engine::KeyCode key, int max) {
        for (int i = 1; i <= max; ++i) {
            Frame(runner);
            if (engine::Input::GetKey(key)) return i;
        }
        return -1;
    }

    // Each Step without an argument advances the time by 0.1 s, so waits can be counted in whole
    // frames.
    engine::Loop loop{std::make_unique<engine::ManualClock>(0.1)};
};

TEST_F(InputScriptRunnerTest, KeysArriveAfterTheirWaitInGameTimeWhichStandsStillWhilePaused) {
    engine::InputScriptRunner runner = Runner("wait 0.5\nkey down w\nwait-real 0.3\nkey up w\n");
    EXPECT_EQ(FramesUntilKeyHeld(runner, engine::KeyCode::W, 20), 6)
        << "0.5 s at 0.1 s a frame, then its frame";
    engine::Time::SetTimeScale(0);  // a real-time wait still ends
    // The real-time wait began in the frame of the press, whose step gave the first 0.1 s. After
    // these two frames 0.3 s have passed, but only the next Advance sees that and releases the
    // key.
    for (int i = 0; i < 2; ++i) Frame(runner);
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::W));
    Frame(runner);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::W));
    EXPECT_TRUE(runner.Finished());

    engine::InputScriptRunner paused = Runner("wait 0.1\nkey down a\n");
    // Ten frames are a full second of real time, far more than the 0.1 s asked for.
    for (int i = 0; i < 10; ++i) Frame(paused);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::A))
        << "a game-time wait stands still at time scale 0";
    engine::Time::SetTimeScale(1);
    // The same runner picks up its wait once game time moves again.
    EXPECT_GT(FramesUntilKeyHeld(paused, engine::KeyCode::A, 5), 0);
}

// A recorded session places its events by frame: they arrive exactly that many frames later, as
// the same events the window pushes (scroll, stick, the other mouse buttons).
TEST_F(InputScriptRunnerTest, RecordedLinesArriveOnTheirFrame) {
    engine::InputScriptRunner runner = Runner(
        "wait-frames 3\nkey down w\nwait-frames 0\naxis left-y -0.25\n"
        "pointer down mouse-right 5 6\nwait-frames 1\nkey up w\n");
    // The wait of three frames takes up frames 1 to 3 of this count, so the key arrives on the
    // fourth.
    EXPECT_EQ(FramesUntilKeyHeld(runner, engine::KeyCode::W, 10), 4) << "frames 0, 1 and 2 wait";
    // A wait of 0 frames does not end the frame, so the axis and the mouse button arrive together
    // with the key and can be read without another step.
    EXPECT_FLOAT_EQ(engine::Input::GetGamepadAxis(engine::GamepadAxis::LeftY), -0.25f);
    EXPECT_TRUE(engine::Input::GetMouseButton(1));
    // "wait-frames 1" puts the release on the very next frame.
    Frame(runner);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::W));
    EXPECT_TRUE(runner.Finished());

    // A scroll lasts only its frame (cleared at its end): it is pushed like the other events.
    engine::InputScriptRunner scrolling = Runner("scroll 0 -2.5\n");
    // Advance without the loop's step leaves the event in the queue, where it can be counted.
    scrolling.Advance();
    EXPECT_EQ(engine::InputFeed::PendingEventCount(), 1);
}

TEST_F(InputScriptRunnerTest, AnUnfinishedCommandHoldsTheLinesAfterItAndAFailedStepStopsTheRun) {
    int calls = 0;
    // The handler is asked again on each frame while it returns false. Its third call returns
    // true, and the key line after it runs in that same frame.
    engine::InputScriptRunner runner = Runner("ready\nkey down space\n", [&](const InputScriptStep&) {
        return engine::Result<bool>(++calls >= 3);
    });
    EXPECT_EQ(FramesUntilKeyHeld(runner, engine::KeyCode::Space, 10), 3);
    // A finished command is not called again.
    EXPECT_EQ(calls, 3);

    engine::InputScriptRunner failing = Runner("ready\nkey down a\n", [](const InputScriptStep&) {
        return engine::Result<bool>::Fail("no player");
    });
    Frame(failing);
    EXPECT_TRUE(failing.Failed());
    // The failure names the file, the line and the command ahead of the handler's own reason.
    EXPECT_EQ(failing.Failure(), "run.txt:1: ready: no player");
    // A further frame shows that the run has ended for good: the key line after the failed command
    // is never played.
    Frame(failing);
    EXPECT_FALSE(engine::Input::GetKey(engine::KeyCode::A));

    // The locator reports that it found nothing, which fails the tap without any command handler
    // being involved.
    engine::InputScriptRunner tapping =
        Runner("tap Nowhere/Button\n", {}, [](const std::string&, engine::Vector2&) { return false; });
    Frame(tapping);
    EXPECT_EQ(tapping.Failure(), "run.txt:1: no UI element on screen at \"Nowhere/Button\"");
}

TEST_F(InputScriptRunnerTest, ATapPressesAndReleasesAtTheElementsCentreInOneFrame) {
    // The locator hands the point back through its second argument and says by its result whether
    // the element was found.
    engine::InputScriptRunner runner =
        Runner("tap Canvas/Button\nkey down x\n", {}, [](const std::string& path, engine::Vector2& at) {
            at = engine::Vector2(320, 180);
            return path == "Canvas/Button";
        });
    // Advance runs alone here so that the queue can be counted before the loop's step takes it.
    runner.Advance();
    EXPECT_EQ(engine::InputFeed::PendingEventCount(), 3) << "down and up at the element, then the key";
    loop.Step();
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().x, 320);
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().y, 180);
    EXPECT_FALSE(engine::Input::GetMouseButton(0)) << "released in the same frame";
    // The tap does not use up a frame of its own, so the key after it arrives in the same one.
    EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::X));
}

}  // namespace
