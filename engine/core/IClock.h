// Where the frame loop takes real time from: the wall clock in the window, a manual clock in
// tests and simulations.
#pragma once

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Real seconds since the clock started, as of now.
    virtual double Now() const = 0;
    // Called by Loop::Step() at the start of a frame: the real duration of that frame.
    virtual double BeginFrame() = 0;
    // Called when the loop is given the duration itself (Loop::Step(seconds),
    // Loop::AdvanceRealTime): a manual clock moves by it, a wall clock ignores it.
    virtual void Advance(double seconds) {}
};

}  // namespace engine
