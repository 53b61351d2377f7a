// Haptic feedback: the interface a platform's haptics library sits behind, the default backend
// (this machine has no motor, so it records the taps), and the access point the game calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

namespace engine {

class Behaviour;

// The kinds of tap a phone's haptics engine offers (impacts of increasing strength, and the
// notification patterns).
enum class HapticTypes {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact,
    None
};

// The name of a type ("SoftImpact"); "None" for a value outside the enumeration.
const char* HapticTypeName(HapticTypes type);

// One tap as the game asks for it. Not kept by the backend beyond the call.
struct HapticRequest {
    HapticTypes type = HapticTypes::None;
    // Where the device has no haptics engine: buzz the plain vibration motor instead.
    bool defaultToRegularVibrate = false;
    bool allowRumble = true;  // a connected gamepad may rumble
    // Backends that play timed patterns run them as routines on this behaviour; may be null.
    Behaviour* routineHost = nullptr;
    int controllerId = -1;  // gamepad to rumble; -1 is any

    HapticRequest() = default;
    HapticRequest(HapticTypes type, bool defaultToRegularVibrate, bool allowRumble, Behaviour* routineHost,
                  int controllerId)
        : type(type),
          defaultToRegularVibrate(defaultToRegularVibrate),
          allowRumble(allowRumble),
          routineHost(routineHost),
          controllerId(controllerId) {}
};

class IHapticsBackend {
public:
    virtual ~IHapticsBackend() = default;
    // One tap; HapticTypes::None is no tap. Main thread only.
    virtual void Play(const HapticRequest& request) = 0;
    // The device can play the impact types (not only the plain vibration).
    virtual bool HapticsSupported() const = 0;
    virtual const char* name() const = 0;
};

// The default backend: nothing is felt; every tap is recorded so tests and tools can see what a
// player would have felt. The record is bounded so a long run does not grow without end.
class RecordingHaptics : public IHapticsBackend {
public:
    static constexpr std::size_t MaxKeptTaps = 256;  // oldest taps are dropped beyond it

    struct Tap {
        HapticTypes type = HapticTypes::None;
        bool defaultToRegularVibrate = false;
        bool allowRumble = true;
        int routineHostId = 0;  // instance id of the routine host; 0 for none
        int controllerId = -1;
        double realTime = 0;  // [s] since start-up when it was asked for
    };

    void Play(const HapticRequest& request) override;
    bool HapticsSupported() const override { return true; }
    const char* name() const override { return "recording"; }

    // The most recent taps, oldest first (at most MaxKeptTaps).
    const std::deque<Tap>& taps() const { return kept; }
    // Every tap since creation or Clear, including dropped ones.
    std::int64_t tapCount() const { return total; }
    void Clear();

private:
    std::deque<Tap> kept;
    std::int64_t total = 0;
};

// Main thread only. The backend is process-wide; a loop reset puts a fresh default back, so each
// test starts with an empty record.
class Haptics {
public:
    // One tap through the backend (the haptics library's entry point).
    static void Haptic(HapticTypes type, bool defaultToRegularVibrate = false, bool allowRumble = true,
                       Behaviour* routineHost = nullptr, int controllerId = -1);
    static bool HapticsSupported();

    // The installed backend, or the default RecordingHaptics made on first use.
    static IHapticsBackend& backend();
    // The default backend when it is the one in use, else null.
    static RecordingHaptics* recorder();
    // Replaces the backend (null: back to a fresh default on next use).
    static void Install(std::shared_ptr<IHapticsBackend> backend);
};

}  // namespace engine
