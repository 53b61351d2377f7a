/*
 * Keeps the application-wide settings in one Settings object that the static accessors read and
 * write through S(). Focus, pause and whether a loop exists are not stored here but read from
 * detail::World. Setters only store values, and nothing in them locks. OpenURL filters an address
 * through IsOpenableURL before the installed handler, or the log, gets it.
 */
#include "engine/core/Application.h"

#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/core/detail/World.h"

#ifndef SKYHOP_SOURCE_DIR
#define SKYHOP_SOURCE_DIR "."
#endif

namespace engine {
namespace {

// Runs whenever a Settings is built, so a reset reads the environment again. The fallback is
// relative to the working directory.
std::string DefaultSaveFolder() {
    std::string folder = Application::PlatformSaveFolder();
    return folder.empty() ? "./save" : folder;
}

struct Settings {
    int targetFrameRate = -1;
    bool quitRequested = false;
    std::string persistentDataPath = DefaultSaveFolder();
    std::string dataPath = std::string(SKYHOP_SOURCE_DIR) + "/content";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string version = "1.0.0";
    std::string identifier = "com.kiln.skyhop";
    std::string productName = "Skyhop";
    Application::UrlHandler urlHandler;
};

// Built on first call, so the settings can be used even while other static objects are being
// initialised.
Settings& S() {
    static Settings s;
    return s;
}

}  // namespace

int Application::targetFrameRate() {
    return S().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    // Zero and all negative rates are stored as -1, so readers have a single value to test for "no
    // target".
    S().targetFrameRate = fps <= 0 ? -1 : fps;
}

bool Application::isPlaying() {
    return detail::World::Get().loopExists;
}
void Application::Quit() {
    // Only raises a flag, which stays set until ResetToDefaults.
    S().quitRequested = true;
}
bool Application::quitRequested() {
    return S().quitRequested;
}

std::string Application::PlatformSaveFolder() {
    // An unset, empty or relative value falls through to HOME. With XDG_DATA_HOME=/data the result
    // is /data/skyhop.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/skyhop";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/share/skyhop";
    return {};
}

// The reference points into the shared settings, so a later SetPersistentDataPath or reset changes
// what it shows. Copy the string to keep the old value.
const std::string& Application::persistentDataPath() {
    return S().persistentDataPath;
}
void Application::SetPersistentDataPath(std::string path) {
    S().persistentDataPath = std::move(path);
}
const std::string& Application::dataPath() {
    return S().dataPath;
}
void Application::SetDataPath(std::string path) {
    S().dataPath = std::move(path);
}

RuntimePlatform Application::platform() {
    return S().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    S().platform = platform;
}
bool Application::isMobilePlatform() {
    return S().platform == RuntimePlatform::Android || S().platform == RuntimePlatform::IPhonePlayer;
}

NetworkReachability Application::internetReachability() {
    return S().reachability;
}
void Application::SetInternetReachability(NetworkReachability reachability) {
    S().reachability = reachability;
}

const std::string& Application::version() {
    return S().version;
}
void Application::SetVersion(std::string version) {
    S().version = std::move(version);
}
const std::string& Application::identifier() {
    return S().identifier;
}
void Application::SetIdentifier(std::string identifier) {
    S().identifier = std::move(identifier);
}
const std::string& Application::productName() {
    return S().productName;
}
void Application::SetProductName(std::string name) {
    S().productName = std::move(name);
}

bool Application::IsOpenableURL(std::string_view url) {
    // The unsigned cast keeps bytes of 0x80 and above, as in UTF-8 text, from turning negative and
    // being refused as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    for (std::string_view scheme : {"https://", "http://", "market://", "mailto:"})
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
    return false;
}

// An empty address is ignored without a log line. A refused one logs an error that leaves out the
// address itself.
void Application::OpenURL(std::string_view url) {
    if (url.empty()) return;
    std::string text(url);
    if (!IsOpenableURL(url)) {
        Debug::LogError("[Application] OpenURL refused an address that is not a web or store link");
        return;
    }
    // Without a handler the log gets the text up to the first ? or #, so "/shop?id=7" ends at
    // "/shop"; with neither present, find_first_of returns npos and the whole text is logged.
    if (S().urlHandler)
        S().urlHandler(text);
    else  // the query and fragment may carry keys or tokens: they stay out of the log
        Debug::Log("[Application] OpenURL: " + text.substr(0, text.find_first_of("?#")));
}

void Application::SetOpenURLHandler(UrlHandler handler) {
    S().urlHandler = std::move(handler);
}

bool Application::isFocused() {
    return detail::World::Get().applicationFocused;
}
bool Application::isPaused() {
    return detail::World::Get().applicationPaused;
}

// Assigning a fresh Settings also drops the URL handler and a pending quit request. Focus and
// pause live in World, so they are reset separately, and subscribers must subscribe again
// afterwards.
void Application::ResetToDefaults() {
    S() = Settings{};
    detail::World::Get().applicationFocused = true;
    detail::World::Get().applicationPaused = false;
    focusChanged.Clear();
    pauseChanged.Clear();
    quitting.Clear();
}

}  // namespace engine
