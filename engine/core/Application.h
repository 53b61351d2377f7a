// The application's settings and state as the game sees them: frame rate, folders, platform,
// connectivity, version, URL opening, and the focus/pause/quit notifications.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    // -1: as fast as the backend goes (or its own default); the window backend paces frames to it.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // True while a frame loop exists.
    static bool isPlaying();
    // Asks the app to stop after the current frame; the app's main loop reads quitRequested().
    static void Quit();
    static bool quitRequested();

    // The save folder (the app sets it from --save-dir or PlatformSaveFolder). Default:
    // PlatformSaveFolder(), else ./save.
    static const std::string& persistentDataPath();
    // The platform's save folder by the XDG base-directory rules: $XDG_DATA_HOME/skyhop when that
    // is an absolute path (a relative value is ignored), else $HOME/.local/share/skyhop when HOME
    // is absolute; empty when neither gives a usable location.
    static std::string PlatformSaveFolder();
    static void SetPersistentDataPath(std::string path);
    // The content (resources) folder. Default: the source tree's content/.
    static const std::string& dataPath();
    static void SetDataPath(std::string path);

    static RuntimePlatform platform();  // LinuxPlayer by default
    static void SetPlatform(RuntimePlatform platform);
    static bool isMobilePlatform();

    static NetworkReachability internetReachability();  // settable for tests and by the platform layer
    static void SetInternetReachability(NetworkReachability reachability);

    static const std::string& version();  // "1.0.0" by default
    static void SetVersion(std::string version);
    static const std::string& identifier();  // the package id, "com.kiln.skyhop" by default
    static void SetIdentifier(std::string identifier);
    static const std::string& productName();  // "Skyhop" by default
    static void SetProductName(std::string name);

    // Opens an address in the platform's browser or store through the installed handler. The
    // default handler only logs "[Application] OpenURL: <url>"; the window backend installs one
    // that opens a browser. Addresses often come from remote configuration, so only http, https,
    // market and mailto addresses without spaces or control characters reach the handler; others
    // are logged as errors and dropped.
    using UrlHandler = std::function<void(const std::string& url)>;
    static void OpenURL(std::string_view url);
    static void SetOpenURLHandler(UrlHandler handler);  // empty restores the default
    static bool IsOpenableURL(std::string_view url);

    static bool isFocused();
    static bool isPaused();

    // Raised by the loop (Loop::SetApplicationFocus / SetApplicationPause / NotifyQuit), before
    // the behaviours' OnApplicationFocus / OnApplicationPause / OnApplicationQuit.
    static inline Event<bool> focusChanged;
    static inline Event<bool> pauseChanged;
    static inline Event<> quitting;

    // Restores every setting above to its default and clears the events (Loop::Reset calls it).
    static void ResetToDefaults();
};

}  // namespace engine
