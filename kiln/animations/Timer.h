// A countdown text ticking once per second of real time. Its routine runs on the toolkit's
// service object, so it keeps counting while the timer's own object is inactive.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "kiln/animations/AnimEnums.h"

namespace engine {
class Text;
}

namespace KilnExtension::Animation {

class Timer : public engine::Behaviour {
public:
    TimerType type = TimerType::minute;
    engine::Ref<engine::Text> countDownText;  // the text on the object when not set

    int CurrentSecond() const { return currentSecond; }
    engine::Text* CountDownText() const { return countDownText.get(); }
    bool IsCounting() const { return countDown.IsRunning(); }

    // Restarts the count from `second`; `finish` (may be empty) runs once it reaches 0.
    void CountDown(int second, std::function<void()> finish);
    void AddSecond(int second) { currentSecond += second; }  // seen at the next tick
    // completely: ends the countdown (finish never runs); else halts after the current second.
    void StopCountDown(bool completely);
    void ContinueCountDown() { isStop = false; }
    void SetType(TimerType value) { type = value; }

    // minute: "MM:SS"; hour: "HH:MM:SS"; second: the plain number. Negative counts show as 0.
    static std::string GetCountDownFormat(int second, TimerType type);

    // The countdown holds this timer, so it must not outlive it.
    void OnDestroy() override { StopCountDown(true); }
    void Reflect(engine::Reflector& r) override;

private:
    static engine::Routine IECountDown(engine::Ref<Timer> self, std::function<void()> finish);

    engine::RoutineHandle countDown;
    engine::Ref<engine::Behaviour> runner;  // the behaviour the countdown runs on
    bool isStop = false;
    int currentSecond = 0;
};

}  // namespace KilnExtension::Animation
