// A timer on game time (seconds since start-up, standing still at time scale 0): Call() is true
// once game time is strictly past the due time, and then re-arms through ResetNextTime.
#pragma once

namespace engine {
class Reflector;
}

namespace KilnExtension {

class Caller {
public:
    virtual ~Caller() = default;

    // Game time > due time (strictly later).
    bool CanCall() const;
    // When due: ResetNextTime() and true; otherwise false and nothing changes.
    bool Call();
    void SetNextTime(float nextTime);
    float NextTime() const { return nextTime; }
    // Due time - game time [s]; negative once due.
    float GetTimeLeft() const;
    // Re-arms the timer; the base caller never re-arms.
    virtual void ResetNextTime() {}

    void Reflect(engine::Reflector& r) {}

protected:
    float nextTime = 0;  // game time after which the caller may fire [s]
};

}  // namespace KilnExtension
