// The desktop window (SDL2 with an OpenGL context): opens it, turns its events into input and
// application state, keeps engine::Screen in step with its size, and installs the OpenGL renderer.
#pragma once

#include <memory>
#include <string>

namespace engine {

// Describe, then create: the settings are read once by Open and not kept.
struct WindowSettings {
    std::string title = "Skyhop";
    int width = 1280;  // [px] of the drawable area, > 0
    int height = 720;  // [px], > 0
    bool resizable = true;
    bool fullScreen = false;
    bool vsync = true;  // swap with the display's refresh (paces the frame loop)
};

// One window per process. Typical frame loop of the app:
//
//     engine::Window window;
//     if (!window.Open(settings, error)) { /* log the error, run headless */ }
//     while (window.PumpEvents()) loop.Step();   // the PostLateUpdate phase draws and swaps
//
// Input: keys go to InputFeed::KeyDown/KeyUp (repeats dropped); mouse buttons are pointers
// kMouseLeft/Right/Middle and every mouse motion moves the mouse; touches are pointers 0, 1, ...
// (the lowest free id while a finger is down); touch-emulated mouse events are dropped. Positions
// are drawable pixels with the origin at the bottom-left. Focus changes and minimising reach the
// loop as application focus and pause. F11 and Alt+Enter toggle fullscreen.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with the reason in `error` (no display, no OpenGL 2.1 context, a second window).
    bool Open(const WindowSettings& settings, std::string& error);
    // Handles the pending events; false once the user asked to quit (the window stays open until
    // Close or destruction, so the app can finish its frame and save).
    bool PumpEvents();
    void Close();
    bool isOpen() const;

    // The next drawn frame is also written to `path` as a PNG file (BMP for a ".bmp" name; an
    // error line if it cannot be written). For screenshots and for checking the renderer by eye.
    void RequestScreenshot(std::string path);
    // Whether the window has the keyboard focus and is not minimised (the app pauses otherwise).
    bool hasFocus() const;
    // Whether the last requested screenshot has been written (false while pending or failed).
    bool screenshotWritten() const;

    // The window of this process, or null.
    static Window* Current();

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace engine
