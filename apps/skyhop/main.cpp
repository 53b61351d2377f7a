// The game executable: sets up the save folder, the content folder and every module, then runs
// the frame loop from the loading scene until the run ends or the player quits.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "apps/skyhop/Autopilot.h"
#include "apps/skyhop/GameScript.h"
#include "apps/skyhop/Ghost.h"
#include "apps/skyhop/LocalProbe.h"
#include "apps/skyhop/Options.h"
#include "apps/skyhop/ProgressLog.h"
#include "apps/skyhop/Replay.h"
#include "apps/skyhop/RunGuard.h"
#include "apps/skyhop/SkinLog.h"
#include "apps/skyhop/StateHash.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/ManualClock.h"
#include "engine/core/OutsideWork.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/input/InputFeed.h"
#include "engine/services/Services.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/GameTypes.h"

#ifdef SKYHOP_HAS_WINDOW
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/render/window/Window.h"
#endif
#include "kiln/common/GameExtensions.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    skyhop::Options options;
    std::string error;
    if (!skyhop::ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "skyhop: %s\n%s\n", error.c_str(), skyhop::UsageLine().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(skyhop::HelpText().c_str(), stdout);
        return 0;
    }
    engine::Debug::SetColorMode(options.color);

    // Absolute, so that addresses built from them (file:// defaults) are complete.
    const std::string contentDir = skyhop::AbsoluteFolder(
        options.contentDir.empty() ? skyhop::DefaultContentDir(argv[0]) : options.contentDir);
    if (!std::filesystem::is_directory(contentDir)) {
        if (options.contentDir.empty()) {
            engine::Debug::LogError("No content folder found (looked for " + contentDir +
                                    "); give one with --content");
            return 1;
        }
        std::fprintf(stderr, "skyhop: --content: no folder at %s\n%s\n", contentDir.c_str(),
                     skyhop::UsageLine().c_str());
        return 2;
    }

    std::string saveDir =
        options.saveDir.empty() ? engine::Application::PlatformSaveFolder() : options.saveDir;
    if (saveDir.empty()) {
        engine::Debug::LogError(
            "No save folder: neither XDG_DATA_HOME nor HOME names an absolute folder; give one with "
            "--save-dir");
        return 2;
    }
    std::string replayTempDir;  // a replay's own save folder, removed at exit
    if (!options.replay.empty() &&
        !skyhop::PrepareReplaySaveDir(options.saveDir, saveDir, replayTempDir, error)) {
        std::fprintf(stderr, "skyhop: --replay: %s\n", error.c_str());
        return 2;
    }
    saveDir = skyhop::AbsoluteFolder(saveDir);
    std::error_code ec;
    std::filesystem::create_directories(saveDir, ec);
    if (ec) {
        engine::Debug::LogError("Cannot create the save folder " + saveDir + ": " + ec.message());
        return 1;
    }
#ifdef SKYHOP_HAS_WINDOW
    // A window when asked for and possible; the headless loop otherwise.
    std::unique_ptr<engine::Window> window;
    if (!options.headless) {
        window = std::make_unique<engine::Window>();
        std::string windowError;
        engine::WindowSettings windowSettings;
        if (options.windowWidth > 0) {
            windowSettings.width = options.windowWidth;
            windowSettings.height = options.windowHeight;
        }
        if (!window->Open(windowSettings, windowError)) {
            window.reset();
            if (!options.screenshot.empty()) {
                engine::Debug::LogError("No window (" + windowError + "): the screenshot cannot be taken");
                return 1;
            }
            engine::Debug::Log("No window (" + windowError + "): running headless");
        } else {
            std::string audioError;
            if (auto device = engine::CreateSdlAudioBackend(audioError))
                engine::AudioSystem::SetBackend(std::move(device));
            else
                engine::Debug::LogWarning("no audio device; sound off");
        }
    }
    const bool windowed = window != nullptr;
#else
    if (!options.headless) engine::Debug::Log("No window backend in this build: running headless");
    const bool windowed = false;
#endif
    if (!windowed) skyhop::UseLocalConnectivityProbe(contentDir);

    // Play in a window follows the wall clock; a counted run (--frames/--seconds) is simulated,
    // in a window too, so that what it draws (a screenshot) is the same on every machine.
    std::unique_ptr<engine::IClock> clock;
    const bool wallClock = windowed && options.frames < 0 && options.record.empty();
    if (wallClock)
        clock = std::make_unique<engine::WallClock>();
    else
        clock = std::make_unique<engine::ManualClock>(1.0 / options.fps);
    engine::Loop loop(std::move(clock));
    engine::Application::SetPersistentDataPath(saveDir);
    engine::Application::SetDataPath(contentDir);
    engine::Resources::SetRoot(contentDir);
    if (options.hasSeed) engine::Random::SetRunSeed(options.seed);

    RegisterAllGameTypes();
    if (engine::Status content = skyhop::LoadEssentialContent(); !content) {
        engine::Debug::LogError(content.error());
        return skyhop::kExitCannotStart;
    }
    std::unique_ptr<skyhop::SessionRecorder> recorder;
    std::unique_ptr<engine::InputScriptRunner> replay;
    if (int code = skyhop::StartRecordOrReplay(options, contentDir, saveDir, recorder, replay); code != 0)
        return code;
    std::unique_ptr<engine::InputScriptRunner> script;
    if (!options.script.empty()) {
        auto loaded = recorder ? skyhop::LoadRecordedScript(options.script, recorder.get())
                               : skyhop::LoadGameScript(options.script);
        if (!loaded) {
            std::fprintf(stderr, "skyhop: --script: %s\n", loaded.error().c_str());
            return 2;
        }
        script = loaded.take();
        // A script without a frame count ends with its last line, or after half an hour of frames.
        if (options.frames < 0) options.frames = static_cast<long long>(options.fps * 1800);
    }
    // A counted run is simulated: web requests answer at simulated moments, not when the wire does.
    const bool simulatedRun = !wallClock && (options.frames >= 0 || recorder);
    engine::OutsideWork::SetSimulated(simulatedRun);
    if (simulatedRun && !recorder && !replay) skyhop::StartSimulatedCalendar();
    engine::Services::Configure(contentDir + "/Settings", saveDir);
    if (!engine::PlayerPrefs::Open(saveDir)) {
        engine::Debug::LogError(
            "The save folder " + saveDir +
            " cannot be used: playing on, but progress is not saved this run (exit status " +
            std::to_string(skyhop::kExitNotSaved) + ")");
    }
    engine::Application::pauseChanged.Subscribe(
        [](bool paused) { engine::PlayerPrefs::OnApplicationPause(paused); });
    engine::Application::quitting.Subscribe([] { engine::PlayerPrefs::OnQuit(); });
    engine::SceneManager::SetBuildList({"Loading", "Game"});
    engine::InstallSceneBuilder();

    // The start hook runs once per launch, right after the first scene has loaded.
    bool started = false;
    engine::SceneManager::sceneLoaded.Subscribe([&started](engine::Scene*) {
        if (started) return;
        started = true;
        KilnExtension::GameExtensions::OnGameStart();
    });
    skyhop::ProgressLog progressLog;
    std::unique_ptr<skyhop::Ghost> ghost;  // off unless the Ghost setting is on
    if (float alpha = 0; skyhop::Ghost::Enabled(contentDir + "/Settings", alpha))
        ghost = std::make_unique<skyhop::Ghost>(saveDir + "/ghosts", alpha);
    skyhop::SkinLog skinLog;
    std::unique_ptr<skyhop::Autopilot> autopilot;
    if (options.autopilot) autopilot = std::make_unique<skyhop::Autopilot>();

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGHUP, OnStopSignal);  // a closed terminal ends the run with its save too

    engine::SceneManager::LoadScene(0);
#ifdef SKYHOP_HAS_WINDOW
    bool windowActive = true;
#endif
    // Real-time runs keep to the frame rate from one frame to the next; after a stall (a pause,
    // a slow frame) the pace restarts from now instead of racing to catch up.
    auto nextFrame = std::chrono::steady_clock::now();
    const auto frameDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / options.fps));
    auto pace = [&] {
        const auto now = std::chrono::steady_clock::now();
        nextFrame += frameDuration;
        if (nextFrame < now - frameDuration) nextFrame = now;
        std::this_thread::sleep_until(nextFrame);
    };
    for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (stopRequested || engine::Application::quitRequested()) break;
        if (script && !skyhop::AdvanceScript(*script)) break;
        if (replay && !skyhop::AdvanceReplay(*replay)) break;
        if (autopilot) autopilot->Update();
#ifdef SKYHOP_HAS_WINDOW
        // The window paces itself (vsync) and its frames take their length from the wall clock.
        if (windowed) {
            if (!window->PumpEvents()) break;
            // Real-time play holds still and goes quiet while the window is in the background, and
            // resumes where it was (the time spent away is not played).
            // (A recorded session keeps running, so that its frames replay one for one.)
            if (options.frames < 0 && !recorder) {
                const bool active = window->hasFocus();
                if (active != windowActive) {
                    windowActive = active;
                    engine::AudioListener::SetPause(!active);
                    if (active) loop.clock().BeginFrame();
                }
                if (!active) {
                    loop.AdvanceRealTime(0);
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    --frame;
                    continue;
                }
            }
            if (!options.screenshot.empty() && frame + 1 == options.frames)
                window->RequestScreenshot(options.screenshot);
            loop.Step();
            progressLog.Update();
            if (ghost) ghost->Update();
            // Without vsync (or with a slow display) keep to the frame rate instead of spinning;
            // a counted run goes as fast as it draws.
            if (options.frames < 0) pace();
            continue;
        }
#endif
        loop.Step();
        progressLog.Update();
        skinLog.Update();
        if (ghost) ghost->Update();
        // An open-ended run keeps to real time; a counted run is simulated as fast as it goes.
        if (options.frames < 0) pace();
    }

    int status = 0;
#ifdef SKYHOP_HAS_WINDOW
    if (windowed && !options.screenshot.empty() && !window->screenshotWritten()) {
        engine::Debug::LogError("The screenshot " + options.screenshot + " was not written");
        status = 1;
    }
#endif
    autopilot.reset();
    ghost.reset();
    if (recorder) recorder->Finish(engine::Time::frameCount());
    if (replay && status == 0) status = skyhop::ScriptExitStatus(*replay);
    progressLog.Finish();
    // Headless and counted runs end with the hash of the state progress depends on.
    const bool printStateHash = !windowed || !wallClock;
    skyhop::StateHash stateHash;
    if (printStateHash) stateHash.CaptureGame();
    if (script && status == 0) status = skyhop::ScriptExitStatus(*script);
    loop.NotifyQuit();
    engine::Services::Reset();
    engine::PlayerPrefs::OnQuit();  // whatever the services saved on the way out
    // A run that saved nothing it should have fails first; then a screenshot or script that failed.
    if (const int saved = skyhop::SaveExitStatus(); saved != 0) status = saved;
    engine::PlayerPrefs::Close();
    if (printStateHash) {
        stateHash.CaptureStore(saveDir);
        engine::Debug::Log(stateHash.Line());
    }
    recorder.reset();
    if (!replayTempDir.empty()) std::filesystem::remove_all(replayTempDir, ec);
    return status;
}
