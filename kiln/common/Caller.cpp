/*
 * Implements game-time timers: Caller holds the due time and the test, and its two subclasses
 * supply the re-arm rule, a fixed delay or a random one drawn anew at each firing. Call reaches
 * that rule through the virtual ResetNextTime.
 */
#include "kiln/common/Caller.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "kiln/common/DelayCaller.h"
#include "kiln/common/RandomDelayCaller.h"

namespace KilnExtension {

namespace {
float GameTime() {
    return static_cast<float>(engine::Time::time());
}
}  // namespace

bool Caller::CanCall() const {
    return GameTime() > nextTime;
}

bool Caller::Call() {
    if (!CanCall()) return false;
    ResetNextTime();
    return true;
}

void Caller::SetNextTime(float time) {
    nextTime = time;
}

float Caller::GetTimeLeft() const {
    return nextTime - GameTime();
}

void DelayCaller::ResetNextTime() {
    // Counts from now, not from the old due time, so lateness is not made up: due at 5, fired at
    // 5.3 with a delay of 2, next due at 7.3.
    nextTime = GameTime() + timeDelay;
}

void DelayCaller::Reflect(engine::Reflector& r) {
    r.Field("timeDelay", timeDelay);
}

void RandomDelayCaller::ResetNextTime() {
    nextTime = GameTime() + engine::Random::Range(timeDelayMin, timeDelayMax);
}

void RandomDelayCaller::Reflect(engine::Reflector& r) {
    r.Field("timeDelayMin", timeDelayMin);
    r.Field("timeDelayMax", timeDelayMax);
}

}  // namespace KilnExtension
