/*
 * Owns the SDL window and its OpenGL context and translates SDL events into engine calls. Open
 * builds things up in order (SDL, window, context, Screen values, renderer) and Close takes them
 * down starting with the renderer. PumpEvents first applies a size the game asked for through
 * Screen, then drains the event queue into InputFeed and the current Loop. Pointer positions are
 * computed from the Screen size, so Screen has to be updated on each size change before later
 * events are converted.
 */
#include "engine/render/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/Screen.h"
#include "engine/input/InputFeed.h"
#include "engine/navigation/NavMeshDebugDraw.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/window/GlRenderer.h"
#include "engine/render/window/SdlConvert.h"

namespace engine {

namespace {
// Set at the end of a successful Open and cleared by Close; it is what makes a second Open fail.
Window* current = nullptr;
}  // namespace

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // The value of Screen's request counter that was last handled. Several requests between two
    // frames are therefore applied once, with the latest values.
    int requestsSeen = 0;
    // SDL finger ids -> the engine's small pointer ids (lowest free while down).
    std::vector<std::pair<SDL_FingerID, int>> fingers;
    // Set while minimised, so that only a restore that follows a minimise lifts the pause.
    bool minimised = false;

    // Drawable pixels per window unit (high-DPI displays give more than 1).
    void Scale(float& sx, float& sy) const {
        // The 1s stand in when SDL leaves the values untouched, and a zero window size also gives
        // a factor of 1, so callers can divide by the result.
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        sx = ww > 0 ? static_cast<float>(dw) / ww : 1;
        sy = wh > 0 ? static_cast<float>(dh) / wh : 1;
    }
    // SDL counts window units from the top-left. With a scale of 2 and a drawable height of 1440,
    // (100, 20) becomes (200, 1400).
    Vector2 MousePosition(int x, int y) const {
        float sx, sy;
        Scale(sx, sy);
        return {x * sx, static_cast<float>(Screen::height()) - y * sy};
    }
    // SDL gives finger positions as fractions of the window from the top-left, so no scale is
    // needed: (0.25, 0.25) on 1000 x 800 is (250, 600).
    Vector2 TouchPosition(float x, float y) const {
        return {x * static_cast<float>(Screen::width()), (1 - y) * static_cast<float>(Screen::height())};
    }
    // With `allocate` an unknown finger gets the lowest unused id: if 0, 1 and 2 are down and 1
    // lifts, the next finger is 1 again. Without it an unknown finger gives -1, so a move or
    // release whose press was not seen can be dropped.
    int FingerId(SDL_FingerID finger, bool allocate) {
        for (const auto& f : fingers)
            if (f.first == finger) return f.second;
        if (!allocate) return -1;
        int id = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == id; }))
            ++id;
        fingers.push_back({finger, id});
        return id;
    }
    void ReleaseFinger(SDL_FingerID finger) {
        fingers.erase(
            std::remove_if(fingers.begin(), fingers.end(), [&](const auto& f) { return f.first == finger; }),
            fingers.end());
    }
    // Publishes the drawable size, not the window size. The refresh rate keeps its former value
    // when the display is unknown or SDL reports 0, and the DPI is set only when SDL knows it.
    void UpdateScreen() {
        int dw = 1, dh = 1;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        int refresh = Screen::currentResolution().refreshRate;
        SDL_DisplayMode mode;
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            refresh = mode.refresh_rate;
        Screen::SetCurrentResolution({dw, dh, refresh});
        float ddpi = 0;
        if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0) Screen::SetDpi(ddpi);
    }
};

Window::Window() = default;

Window::~Window() {
    Close();
}

Window* Window::Current() {
    return current;
}

bool Window::isOpen() const {
    return state != nullptr;
}

// Each failure undoes the steps before it and leaves `state` and `current` alone, so Open may be
// tried again.
bool Window::Open(const WindowSettings& settings, std::string& error) {
    if (current) {
        error = "a window is already open";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = settings.width > 0 ? settings.width : 1280, h = settings.height > 0 ? settings.height : 720;
    SDL_Window* window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        error = std::string("SDL window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("OpenGL 2.1 context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Acts on the current context, which SDL_GL_CreateContext has just made current.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);

    state = std::make_unique<State>();
    state->window = window;
    state->context = context;
    // Requests made before the window opened count as handled; the first PumpEvents does not
    // resize for them.
    state->requestsSeen = Screen::resolutionRequestCount();
    state->UpdateScreen();
    Screen::SetFullScreen(settings.fullScreen);
    current = this;
    RenderSystem::SetRenderer(std::make_unique<GlRenderer>(window));
    return true;
}

// Does nothing when already closed, so the destructor can call it after an explicit Close. The
// renderer goes first, while the window and context it works with still exist.
void Window::Close() {
    if (!state) return;
    RenderSystem::SetRenderer(nullptr);
    SDL_GL_DeleteContext(state->context);
    SDL_DestroyWindow(state->window);
    state.reset();
    if (current == this) current = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::RequestScreenshot(std::string path) {
    if (!state) return;
    // The request is dropped when the installed renderer is not the OpenGL one.
    if (auto* gl = dynamic_cast<GlRenderer*>(&RenderSystem::renderer())) gl->RequestCapture(std::move(path));
}

bool Window::PumpEvents() {
    if (!state) return false;
    State& s = *state;
    // The game asked for another size since the last frame.
    if (Screen::resolutionRequestCount() != s.requestsSeen) {
        // Screen holds drawable pixels while SDL_SetWindowSize takes window units, hence the
        // division: 2560 pixels at a scale of 2 ask for 1280 units. Fullscreen is left before the
        // size is set, and UpdateScreen then replaces the wish with the size really obtained.
        s.requestsSeen = Screen::resolutionRequestCount();
        float sx, sy;
        s.Scale(sx, sy);
        SDL_SetWindowFullscreen(s.window, Screen::fullScreen() ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!Screen::fullScreen())
            SDL_SetWindowSize(s.window, static_cast<int>(Screen::width() / sx),
                              static_cast<int>(Screen::height() / sy));
        s.UpdateScreen();
    }

    // May be null; focus and pause changes then go nowhere, but input is still fed.
    Loop* loop = Loop::Current();
    bool keepRunning = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // Only noted: the rest of the queue is still handled in this call.
                keepRunning = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        s.UpdateScreen();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (loop) loop->SetApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (loop) loop->SetApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        s.minimised = true;
                        if (loop) loop->SetApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        // A maximise also arrives for a window that was never minimised, and must
                        // not resume the loop then.
                        if (s.minimised && loop) loop->SetApplicationPause(false);
                        s.minimised = false;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                const KeyCode key = ToEngine(e.key.keysym.sym);
                if (key == KeyCode::None) break;
                // The key still goes on to the game as ordinary input.
                if (e.type == SDL_KEYDOWN && key == KeyCode::F3) NavMeshDebugDraw::Toggle();
                if (e.type == SDL_KEYDOWN) {
                    InputFeed::KeyDown(key);
                } else {
                    InputFeed::KeyUp(key);
                }
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
                const int id = ToEnginePointer(e.button.button);
                // 0 means "not tracked" for mouse buttons, although it is a valid id for a finger,
                // which is why the finger cases test for >= 0 instead.
                if (id == 0) break;
                const Vector2 p = s.MousePosition(e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    InputFeed::PointerDown(id, p);
                } else {
                    InputFeed::PointerUp(id, p);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                InputFeed::PointerMove(kMouseLeft, s.MousePosition(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                InputFeed::Scroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            case SDL_FINGERDOWN: {
                const int id = s.FingerId(e.tfinger.fingerId, true);
                InputFeed::PointerDown(id, s.TouchPosition(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERMOTION: {
                const int id = s.FingerId(e.tfinger.fingerId, false);
                if (id >= 0) InputFeed::PointerMove(id, s.TouchPosition(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERUP: {
                // The id is looked up before the finger is released, since releasing makes it free
                // for the next finger.
                const int id = s.FingerId(e.tfinger.fingerId, false);
                if (id >= 0) InputFeed::PointerUp(id, s.TouchPosition(e.tfinger.x, e.tfinger.y));
                s.ReleaseFinger(e.tfinger.fingerId);
                break;
            }
            default:
                break;
        }
    }
    return keepRunning;
}

}  // namespace engine
