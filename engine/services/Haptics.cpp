/*
 * Passes the game's taps to one shared backend, created on demand. Access goes through backend()
 * or Install, and both register the loop-reset hook first, so a backend of either origin is
 * dropped at the reset and the next access makes a fresh recorder.
 */
#include "engine/services/Haptics.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Loop.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct State {
    std::shared_ptr<IHapticsBackend> backend;
    bool hooked = false;
};

// The state is built on the first call, so it doesn't depend on the order in which statics of
// other files are initialised.
State& S() {
    static State s;
    return s;
}

void Hook() {
    State& s = S();
    if (s.hooked) return;
    s.hooked = true;
    // The reset clears the backend but leaves the hooked flag set, so the hook is not added a
    // second time.
    Loop::AddHook(FrameOrder::ResetHaptics, [] { S().backend.reset(); });
}

}  // namespace

const char* HapticTypeName(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection:
            return "Selection";
        case HapticTypes::Success:
            return "Success";
        case HapticTypes::Warning:
            return "Warning";
        case HapticTypes::Failure:
            return "Failure";
        case HapticTypes::LightImpact:
            return "LightImpact";
        case HapticTypes::MediumImpact:
            return "MediumImpact";
        case HapticTypes::HeavyImpact:
            return "HeavyImpact";
        case HapticTypes::RigidImpact:
            return "RigidImpact";
        case HapticTypes::SoftImpact:
            return "SoftImpact";
        case HapticTypes::None:
            break;
    }
    return "None";
}

void RecordingHaptics::Play(const HapticRequest& request) {
    if (request.type == HapticTypes::None) return;
    Tap tap;
    tap.type = request.type;
    tap.defaultToRegularVibrate = request.defaultToRegularVibrate;
    tap.allowRumble = request.allowRumble;
    // Stores the id and not the pointer, as a tap can stay in the record after its host is gone.
    tap.routineHostId = request.routineHost ? request.routineHost->GetInstanceID() : 0;
    tap.controllerId = request.controllerId;
    tap.realTime = Time::realtimeSinceStartupAsDouble();
    // Dropping before adding holds the size at 256 or less: the 257th tap pushes out the first,
    // while total goes on to 257.
    if (kept.size() >= MaxKeptTaps) kept.pop_front();
    kept.push_back(tap);
    ++total;
}

void RecordingHaptics::Clear() {
    kept.clear();
    total = 0;
}

void Haptics::Haptic(HapticTypes type, bool defaultToRegularVibrate, bool allowRumble, Behaviour* routineHost,
                     int controllerId) {
    backend().Play(HapticRequest(type, defaultToRegularVibrate, allowRumble, routineHost, controllerId));
}

bool Haptics::HapticsSupported() {
    return backend().HapticsSupported();
}

IHapticsBackend& Haptics::backend() {
    Hook();
    auto& b = S().backend;
    if (!b) b = std::make_shared<RecordingHaptics>();
    // The reference can dangle once Install or a reset replaces the backend, so fetch it anew for
    // each use.
    return *b;
}

RecordingHaptics* Haptics::recorder() {
    // Goes through backend(), so asking for the recorder creates the default one when no backend
    // is set.
    return dynamic_cast<RecordingHaptics*>(&backend());
}

void Haptics::Install(std::shared_ptr<IHapticsBackend> backend) {
    Hook();
    S().backend = std::move(backend);
}

}  // namespace engine
