/*
 * Turns key, pointer, scroll, stick and focus events into the per-frame state that game code
 * polls. The feed functions only append to a queue; BeginFrame clears the previous frame's edges,
 * applies the queue in order and then moves the smoothed axes, so input that arrives mid-frame
 * shows up in the next one. The polled state sits in one State object reached through S() without
 * locks, so feeding and polling belong on one thread. Install ties these steps to the loop, and
 * feeding an event installs them if nothing has yet.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"
#include "engine/input/InputFeed.h"
#include "engine/math/Mathf.h"

namespace engine {
namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// down and up are independent: a key pressed and released within one batch ends with held false
// and both edges true, so a quick tap is not lost.
struct KeyState {
    bool held = false;
    bool down = false;  // since the latest BeginFrame
    bool up = false;
};

struct AxisState {
    AxisSettings settings;
    float value = 0;
};

enum class QueuedKind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Scroll, Focus, Stick };

// The fields change meaning with kind: Scroll carries its delta in position, Stick carries the
// axis index in pointerId and the value in position.x, and only Focus uses flag.
struct Queued {
    QueuedKind kind;
    KeyCode key = KeyCode::None;
    int pointerId = 0;
    Vector2 position;
    bool flag = false;
};

struct TouchRecord {
    Touch touch;
    // A lifted or cancelled touch stays in the list until the next EndFrame so that game code can
    // see its last phase; this tells such records from fingers still down.
    bool active() const { return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled; }
};

// std::less<> lets FindAxis search with a string_view without building a string.
std::map<std::string, AxisState, std::less<>> DefaultAxes() {
    std::map<std::string, AxisState, std::less<>> axes;
    AxisSettings h;
    h.negative = KeyCode::LeftArrow;
    h.positive = KeyCode::RightArrow;
    h.altNegative = KeyCode::A;
    h.altPositive = KeyCode::D;
    h.gamepad = GamepadAxis::LeftX;
    axes["Horizontal"].settings = h;
    AxisSettings v;
    v.negative = KeyCode::DownArrow;
    v.positive = KeyCode::UpArrow;
    v.altNegative = KeyCode::S;
    v.altPositive = KeyCode::W;
    v.gamepad = GamepadAxis::LeftY;
    axes["Vertical"].settings = v;
    // The right stick looks around; it follows the stick without smoothing.
    AxisSettings look;
    // At 1000 per second, a 10 ms frame allows a step of 10, far more than the full range from -1
    // to 1, so the value reaches the stick in one frame.
    look.sensitivity = 1000;
    look.gravity = 1000;
    look.gamepad = GamepadAxis::RightX;
    axes["Look Horizontal"].settings = look;
    look.gamepad = GamepadAxis::RightY;
    axes["Look Vertical"].settings = look;
    return axes;
}

// The initializers double as the reset values, because Reset assigns a fresh State. Anything that
// must outlive a reset has to be carried over there or live outside this struct.
struct State {
    std::array<KeyState, kKeyCount> keys{};
    std::vector<Queued> queue;
    std::vector<TouchRecord> touches;
    std::vector<PointerEvent> frameEvents;
    std::map<std::string, AxisState, std::less<>> axes = DefaultAxes();
    std::array<float, static_cast<int>(GamepadAxis::Count)> sticks{};
    std::set<std::string, std::less<>> reportedAxes;
    Vector2 mouse;
    Vector2 scroll;
    bool focused = true;
    bool touchSupported = false;
    bool simulateMouse = true;
    int simulatingFinger = -1;  // the finger that drives the mouse, -1: none
    // Buttons held by the mouse itself (the key state also counts the simulating finger).
    std::array<bool, 3> mouseHeld{};
};

// A function-local static is built on first use, so this also works when called during another
// file's static initialization.
State& S() {
    static State state;
    return state;
}

// Kept out of State so that Reset does not clear it; otherwise the next Push would add the loop
// hooks a second time.
bool installed = false;

// No range check: callers pass a fixed key or one that ValidKey has accepted.
KeyState& Key(KeyCode key) {
    return S().keys[static_cast<int>(key)];
}

bool ValidKey(KeyCode key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCount;
}

// A repeated key-down for a held key changes nothing, so auto-repeat does not raise down again.
void Press(KeyCode key) {
    KeyState& k = Key(key);
    if (k.held) return;
    k.held = true;
    k.down = true;
}

// Leaves down alone, so a press earlier in the same batch still shows. A release without a press
// raises no up edge.
void Release(KeyCode key) {
    KeyState& k = Key(key);
    if (!k.held) return;
    k.held = false;
    k.up = true;
}

int MouseIndex(int pointerId) {
    return -pointerId - 1;
}  // kMouseLeft -> 0 ... kMouseMiddle -> 2

KeyCode MouseKey(int pointerId) {
    switch (pointerId) {
        case kMouseLeft:
            return KeyCode::Mouse0;
        case kMouseRight:
            return KeyCode::Mouse1;
        case kMouseMiddle:
            return KeyCode::Mouse2;
        default:
            return KeyCode::None;
    }
}

// May return a record that has already ended, so callers check active(). The pointer is invalid
// once touches grows or shrinks.
TouchRecord* FindTouch(int fingerId) {
    for (auto& t : S().touches)
        if (t.touch.fingerId == fingerId) return &t;
    return nullptr;
}

void Emit(PointerEventType type, int pointerId, Vector2 position) {
    S().frameEvents.push_back({type, pointerId, position});
}

// The first finger stands in for the left mouse button when simulation is on.
void SimulateMouseDown(int fingerId, Vector2 position) {
    State& s = S();
    // Later fingers do not take over. With fingers 0 and 1 down, only 0 moves the mouse, and when
    // 0 lifts, 1 does not inherit it.
    if (!s.simulateMouse || s.simulatingFinger >= 0) return;
    s.simulatingFinger = fingerId;
    s.mouse = position;
    Press(KeyCode::Mouse0);
}

void SimulateMouseMove(int fingerId, Vector2 position) {
    State& s = S();
    if (s.simulatingFinger == fingerId) s.mouse = position;
}

void SimulateMouseUp(int fingerId, Vector2 position) {
    State& s = S();
    if (s.simulatingFinger != fingerId) return;
    s.simulatingFinger = -1;
    s.mouse = position;
    // If the real left button is still down, the key stays held until that button is released as
    // well.
    if (!s.mouseHeld[0]) Release(KeyCode::Mouse0);
}

// The delta adds up over a frame: moves from x 10 to 14 to 17 give 7. Began is kept, so a touch
// that lands and moves in one frame is still reported as new.
void MoveTouch(TouchRecord& t, Vector2 position) {
    t.touch.deltaPosition += position - t.touch.position;
    t.touch.position = position;
    if (t.touch.phase != TouchPhase::Began) t.touch.phase = TouchPhase::Moved;
    t.touch.deltaTime = 0;
}

void ApplyPointerDown(int id, Vector2 pos) {
    State& s = S();
    if (IsMousePointer(id)) {
        const KeyCode key = MouseKey(id);
        // Must come before MouseIndex is used, since mouseHeld has slots only for the three known
        // buttons.
        if (key == KeyCode::None) return;
        s.mouse = pos;
        bool& held = s.mouseHeld[MouseIndex(id)];
        // A second down without an up counts as a move, which keeps Down and Up events paired.
        if (held) {
            Emit(PointerEventType::Move, id, pos);
            return;
        }
        held = true;
        Press(key);
        Emit(PointerEventType::Down, id, pos);
        return;
    }
    if (TouchRecord* t = FindTouch(id)) {
        if (t->active()) {
            MoveTouch(*t, pos);
            SimulateMouseMove(id, pos);
            Emit(PointerEventType::Move, id, pos);
            return;
        }
        // Lifted and put down again within one frame: the new contact replaces the old record.
        std::erase_if(s.touches, [id](const TouchRecord& r) { return r.touch.fingerId == id; });
    }
    TouchRecord r;
    r.touch.fingerId = id;
    r.touch.position = pos;
    r.touch.rawPosition = pos;
    r.touch.phase = TouchPhase::Began;
    s.touches.push_back(r);
    SimulateMouseDown(id, pos);
    Emit(PointerEventType::Down, id, pos);
}

void ApplyPointerMove(int id, Vector2 pos) {
    State& s = S();
    if (IsMousePointer(id)) {
        s.mouse = pos;
        Emit(PointerEventType::Move, id, pos);
        return;
    }
    TouchRecord* t = FindTouch(id);
    if (!t || !t->active()) return;  // a move of a finger that is not down means nothing
    MoveTouch(*t, pos);
    SimulateMouseMove(id, pos);
    Emit(PointerEventType::Move, id, pos);
}

void ApplyPointerUp(int id, Vector2 pos) {
    State& s = S();
    if (IsMousePointer(id)) {
        const KeyCode key = MouseKey(id);
        // The None test short-circuits before the array is indexed. An up for a button not held is
        // dropped, for example one that arrives after ReleaseEverything has already cancelled it.
        if (key == KeyCode::None || !s.mouseHeld[MouseIndex(id)]) return;
        s.mouseHeld[MouseIndex(id)] = false;
        s.mouse = pos;
        // The reverse of the check in SimulateMouseUp: a finger that is driving the mouse keeps
        // Mouse0 held.
        if (!(key == KeyCode::Mouse0 && s.simulatingFinger >= 0)) Release(key);
        Emit(PointerEventType::Up, id, pos);
        return;
    }
    TouchRecord* t = FindTouch(id);
    if (!t || !t->active()) return;
    if (t->touch.position != pos) MoveTouch(*t, pos);
    // Set after MoveTouch, which would otherwise overwrite it with Moved. A touch that starts and
    // ends in one batch shows only Ended here, but frameEvents still holds both its Down and Up.
    t->touch.phase = TouchPhase::Ended;
    SimulateMouseUp(id, pos);
    Emit(PointerEventType::Up, id, pos);
}

// Pointers end with Cancel rather than Up, so listeners can tell an interruption from a real
// release. Held keys still get their up edge.
void ReleaseEverything() {
    State& s = S();
    for (auto& t : s.touches) {
        if (!t.active()) continue;
        t.touch.phase = TouchPhase::Canceled;
        Emit(PointerEventType::Cancel, t.touch.fingerId, t.touch.position);
    }
    s.simulatingFinger = -1;
    for (int id : {kMouseLeft, kMouseRight, kMouseMiddle}) {
        if (!s.mouseHeld[MouseIndex(id)]) continue;
        s.mouseHeld[MouseIndex(id)] = false;
        Emit(PointerEventType::Cancel, id, s.mouse);
    }
    // This also releases Mouse0 for a simulating finger, so clearing simulatingFinger above is
    // enough without SimulateMouseUp.
    for (int i = 1; i < kKeyCount; ++i) Release(static_cast<KeyCode>(i));
    for (auto& [name, axis] : s.axes) axis.value = 0;
    s.sticks.fill(0);
}

void Apply(const Queued& e) {
    State& s = S();
    switch (e.kind) {
        case QueuedKind::KeyDown:
            Press(e.key);
            break;
        case QueuedKind::KeyUp:
            Release(e.key);
            break;
        case QueuedKind::PointerDown:
            ApplyPointerDown(e.pointerId, e.position);
            break;
        case QueuedKind::PointerMove:
            ApplyPointerMove(e.pointerId, e.position);
            break;
        case QueuedKind::PointerUp:
            ApplyPointerUp(e.pointerId, e.position);
            break;
        case QueuedKind::Scroll:
            s.scroll += e.position;
            break;
        case QueuedKind::Stick:
            // Values arriving without focus are dropped, or they would undo the zeroing in
            // ReleaseEverything. The index was range-checked when it was fed.
            if (s.focused) s.sticks[static_cast<size_t>(e.pointerId)] = e.position.x;
            break;
        case QueuedKind::Focus:
            // Only the change from focused to unfocused releases input; a repeated loss does
            // nothing.
            if (!e.flag && s.focused) ReleaseEverything();
            s.focused = e.flag;
            break;
    }
}

// Opposite keys cancel to 0, and the stick wins only when its magnitude is larger. Left and right
// held with the stick at 0.3 give 0.3; right alone gives 1, which a stick clamped to 1 cannot
// exceed.
float RawAxis(const AxisSettings& a) {
    auto held = [](KeyCode k) { return k != KeyCode::None && Key(k).held; };
    float v = 0;
    if (held(a.positive) || held(a.altPositive)) v += 1;
    if (held(a.negative) || held(a.altNegative)) v -= 1;
    // Count stands for no gamepad axis and would be one past the end of sticks.
    if (a.gamepad != GamepadAxis::Count) {
        const float stick = S().sticks[static_cast<size_t>(a.gamepad)];
        if (std::fabs(stick) > std::fabs(v)) v = stick;
    }
    return a.invert ? -v : v;
}

void AdvanceAxes(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!(dt > 0)) return;
    for (auto& [name, axis] : S().axes) {
        const AxisSettings& a = axis.settings;
        const float target = RawAxis(a);
        float& v = axis.value;
        if (target != 0) {
            // With snap, a reversal starts from the centre: at -0.6 with target 1, the value drops
            // to 0 before it climbs.
            if (a.snap && v != 0 && (v > 0) != (target > 0)) v = 0;
            // With sensitivity 3 and dt 0.1, a value of 0 moves to 0.3 towards a target of 1. A
            // half-pushed stick stops the climb at 0.5.
            v = Mathf::MoveTowards(v, target, a.sensitivity * dt);
        } else {
            v = Mathf::MoveTowards(v, 0, a.gravity * dt);
        }
    }
}

const AxisState* FindAxis(std::string_view name) {
    State& s = S();
    auto it = s.axes.find(name);
    if (it != s.axes.end()) return &it->second;
    // insert reports true only for a new name, so an unknown axis polled each frame is logged once
    // until Reset clears the set.
    if (s.reportedAxes.insert(std::string(name)).second)
        Debug::LogError(std::string("[Input] Unknown axis \"") + std::string(name) + "\"");
    return nullptr;
}

void Push(const Queued& e) {
    InputFeed::Install();
    S().queue.push_back(e);
}

}  // namespace

// --- Input ---

bool Input::GetKey(KeyCode key) {
    return ValidKey(key) && Key(key).held;
}
bool Input::GetKeyDown(KeyCode key) {
    return ValidKey(key) && Key(key).down;
}
bool Input::GetKeyUp(KeyCode key) {
    return ValidKey(key) && Key(key).up;
}

static KeyCode MouseButtonKey(int button) {
    switch (button) {
        case 0:
            return KeyCode::Mouse0;
        case 1:
            return KeyCode::Mouse1;
        case 2:
            return KeyCode::Mouse2;
        default:
            return KeyCode::None;
    }
}

bool Input::GetMouseButton(int button) {
    return GetKey(MouseButtonKey(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseButtonKey(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseButtonKey(button));
}

// Mouse buttons live in the same key array, so they count too, as does a finger simulating one.
bool Input::anyKey() {
    for (int i = 1; i < kKeyCount; ++i)
        if (S().keys[i].held) return true;
    return false;
}

bool Input::anyKeyDown() {
    for (int i = 1; i < kKeyCount; ++i)
        if (S().keys[i].down) return true;
    return false;
}

Vector3 Input::mousePosition() {
    return {S().mouse.x, S().mouse.y, 0};
}
Vector2 Input::mouseScrollDelta() {
    return S().scroll;
}

float Input::GetAxis(std::string_view axisName) {
    const AxisState* a = FindAxis(axisName);
    if (!a) return 0;
    // The dead zone hides small values only from the caller; the stored value keeps moving through
    // it.
    return std::fabs(a->value) < a->settings.dead ? 0.0f : a->value;
}

// Computed from the keys and stick as they stand, with neither smoothing nor dead zone.
float Input::GetAxisRaw(std::string_view axisName) {
    const AxisState* a = FindAxis(axisName);
    return a ? RawAxis(a->settings) : 0.0f;
}

// Creates the axis or replaces an existing one, and starts it from rest either way.
void Input::DefineAxis(std::string name, const AxisSettings& settings) {
    AxisState& a = S().axes[std::move(name)];
    a.settings = settings;
    a.value = 0;
}

// Clears only the smoothed values: an axis whose key is still held climbs again from the next
// BeginFrame, and GetAxisRaw is unaffected.
void Input::ResetInputAxes() {
    for (auto& [name, axis] : S().axes) axis.value = 0;
}

// Includes touches that ended in this frame, until EndFrame removes them.
int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) {
        Debug::LogError("[Input] GetTouch: index " + std::to_string(index) + " out of range (touchCount " +
                        std::to_string(touchCount()) + ")");
        return Touch{};
    }
    return S().touches[index].touch;
}

bool Input::touchSupported() {
    return S().touchSupported;
}
void Input::SetTouchSupported(bool value) {
    S().touchSupported = value;
}
bool Input::simulateMouseWithTouches() {
    return S().simulateMouse;
}
void Input::SetSimulateMouseWithTouches(bool value) {
    // Switching this off only stops new fingers from taking the mouse; one already driving it
    // carries on until it lifts.
    S().simulateMouse = value;
}
bool Input::hasFocus() {
    return S().focused;
}

// --- InputFeed ---

namespace {
// Lives outside State, so an observer stays set across Reset.
std::function<void(const FedEvent&)>& Observer() {
    static std::function<void(const FedEvent&)> observer;
    return observer;
}
void Tell(FedEvent e) {
    // The observer hears of an event as it is fed, before BeginFrame has applied it to the polled
    // state.
    if (auto& o = Observer()) o(e);
}
}  // namespace

void InputFeed::SetObserver(std::function<void(const FedEvent&)> observer) {
    Observer() = std::move(observer);
}
void InputFeed::KeyDown(KeyCode key) {
    // Checked here because Press and Release index the key array without a test of their own.
    if (!ValidKey(key)) return;
    Push({QueuedKind::KeyDown, key, 0, {}, false});
    Tell({FedEvent::Kind::KeyDown, key, 0, {}, GamepadAxis::LeftX, 0});
}
void InputFeed::KeyUp(KeyCode key) {
    if (!ValidKey(key)) return;
    Push({QueuedKind::KeyUp, key, 0, {}, false});
    Tell({FedEvent::Kind::KeyUp, key, 0, {}, GamepadAxis::LeftX, 0});
}
void InputFeed::PointerDown(int pointerId, Vector2 position) {
    Push({QueuedKind::PointerDown, KeyCode::None, pointerId, position, false});
    Tell({FedEvent::Kind::PointerDown, KeyCode::None, pointerId, position, GamepadAxis::LeftX, 0});
}
void InputFeed::PointerMove(int pointerId, Vector2 position) {
    Push({QueuedKind::PointerMove, KeyCode::None, pointerId, position, false});
    Tell({FedEvent::Kind::PointerMove, KeyCode::None, pointerId, position, GamepadAxis::LeftX, 0});
}
void InputFeed::PointerUp(int pointerId, Vector2 position) {
    Push({QueuedKind::PointerUp, KeyCode::None, pointerId, position, false});
    Tell({FedEvent::Kind::PointerUp, KeyCode::None, pointerId, position, GamepadAxis::LeftX, 0});
}
void InputFeed::Scroll(Vector2 delta) {
    Push({QueuedKind::Scroll, KeyCode::None, 0, delta, false});
    Tell({FedEvent::Kind::Scroll, KeyCode::None, 0, delta, GamepadAxis::LeftX, 0});
}
void InputFeed::GamepadAxisMoved(GamepadAxis axis, float value) {
    const int i = static_cast<int>(axis);
    // `value == value` is false only for NaN, which clamp would let through into the axes.
    if (i < 0 || i >= static_cast<int>(GamepadAxis::Count) || !(value == value)) return;
    const float v = std::clamp(value, -1.0f, 1.0f);
    Push({QueuedKind::Stick, KeyCode::None, i, {v, 0}, false});
    Tell({FedEvent::Kind::GamepadAxis, KeyCode::None, 0, {}, axis, v});
}
float Input::GetGamepadAxis(GamepadAxis axis) {
    const int i = static_cast<int>(axis);
    if (i < 0 || i >= static_cast<int>(GamepadAxis::Count)) return 0;
    return S().sticks[static_cast<size_t>(i)];
}
void InputFeed::SetFocus(bool focused) {
    // Queued like the other events, so keys fed before a focus loss are applied first and then
    // released by it.
    Push({QueuedKind::Focus, KeyCode::None, 0, {}, focused});
}

void InputFeed::BeginFrame(float unscaledDeltaTime) {
    // Repeats the cleanup in case no EndFrame ran since the last frame; a second run changes
    // nothing.
    EndFrame();
    State& s = S();
    // Must precede the queue, so that a move in this batch can replace Stationary with Moved.
    for (auto& t : s.touches) {
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaTime += unscaledDeltaTime;
    }
    // Events pushed by handlers while the queue is applied wait for the next frame.
    std::vector<Queued> batch;
    batch.swap(s.queue);
    for (const Queued& e : batch) Apply(e);
    batch.clear();
    // Only when nothing new was queued: otherwise the swap would move the waiting events into
    // batch, which is about to be destroyed.
    if (s.queue.empty()) s.queue.swap(batch);  // keep the capacity
    // Runs after the queue so that the axes respond to keys pressed in this same frame.
    AdvanceAxes(unscaledDeltaTime);
}

void InputFeed::EndFrame() {
    State& s = S();
    for (auto& k : s.keys) k.down = k.up = false;
    std::erase_if(s.touches, [](const TouchRecord& t) { return !t.active(); });
    for (auto& t : s.touches) t.touch.deltaPosition = Vector2::zero();
    s.scroll = Vector2::zero();
    s.frameEvents.clear();
}

// The reference stays valid but its contents go at the next EndFrame, so copy what must be kept.
const std::vector<PointerEvent>& InputFeed::FramePointerEvents() {
    return S().frameEvents;
}

int InputFeed::PendingEventCount() {
    return static_cast<int>(S().queue.size());
}

static void FollowApplicationFocus() {
    Application::focusChanged.Subscribe([](bool focused) { InputFeed::SetFocus(focused); });
}

void InputFeed::Install() {
    if (installed) return;
    installed = true;
    Loop::AddHook(FrameOrder::InputBegin, [] { BeginFrame(Time::unscaledDeltaTime()); });
    Loop::AddHook(FrameOrder::InputEnd, [] { EndFrame(); });
    Loop::AddHook(FrameOrder::ResetInput, [] {
        Reset();
        FollowApplicationFocus();
    });
    FollowApplicationFocus();
}

// Held keys, queued events and axes added by DefineAxis vanish without up or Cancel events, and
// the default axes return. Only touchSupported is carried over.
void InputFeed::Reset() {
    State& s = S();
    const bool touch = s.touchSupported;
    s = State{};
    s.touchSupported = touch;
}

// Installs the hooks ahead of the first event, so the input steps run even in frames before
// anything is fed.
void RegisterInputTypes() {
    InputFeed::Install();
}

}  // namespace engine
