/*
 * Counts whole seconds down on real time, writing each to a text, and calls finish at the end. The
 * routine runs on the KilnEManager instead of the timer, so it can outlive the timer and checks
 * its reference after each wait. CountDown replaces any earlier count.
 */
#include "kiln/animations/Timer.h"

#include <cstdio>
#include <utility>

#include "engine/assets/Reflector.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "kiln/common/KilnEManager.h"

namespace KilnExtension::Animation {

std::string Timer::GetCountDownFormat(int second, TimerType type) {
    if (second < 0) second = 0;
    char buffer[48];
    // For 3725 seconds, hour gives 01:02:05, minute gives 62:05 as minutes do not wrap at 60, and
    // the default gives 3725.
    switch (type) {
        case TimerType::hour:
            std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", second / 3600, second % 3600 / 60,
                          second % 60);
            break;
        case TimerType::minute:
            std::snprintf(buffer, sizeof buffer, "%02d:%02d", second / 60, second % 60);
            break;
        default:
            std::snprintf(buffer, sizeof buffer, "%d", second);
            break;
    }
    return buffer;
}

void Timer::CountDown(int second, std::function<void()> finish) {
    if (!countDownText) countDownText = gameObject()->GetComponent<engine::Text>();
    currentSecond = second;
    // The earlier count is dropped without its finish being called.
    StopCountDown(true);
    KilnEManager* manager = KilnEManager::Ins();
    if (!manager) return;
    // Kept because the routine must be stopped on the same host that started it.
    runner = manager;
    countDown = manager->StartRoutine(IECountDown(engine::Ref<Timer>(this), std::move(finish)));
}

void Timer::StopCountDown(bool completely) {
    if (!completely) {
        // Only sets a flag; the routine notices it after its current one-second wait.
        isStop = true;
        return;
    }
    if (engine::Behaviour* host = runner.get()) host->StopRoutine(countDown);
    countDown = {};
}

engine::Routine Timer::IECountDown(engine::Ref<Timer> self, std::function<void()> finish) {
    // Starting at 3 shows 3, 2 and 1 for a second each, then calls finish. At zero or below the
    // loop is skipped.
    while (self && self->currentSecond > 0) {
        if (engine::Text* text = self->countDownText.get())
            text->SetText(GetCountDownFormat(self->currentSecond, self->type));
        self->currentSecond -= 1;
        co_await engine::WaitForSecondsRealtime(1);
        // Only a halted count waits here: an extra frame per tick would make the count drift.
        if (self && self->isStop) {
            // A named wait: see tools/check_co_await_lambdas.py for why not a temporary.
            engine::WaitUntil resumed([self] { return !self || !self->isStop; });
            co_await resumed;
        }
    }
    // A timer destroyed during the count ends it without calling finish.
    if (self && finish) finish();
}

void Timer::Reflect(engine::Reflector& r) {
    Behaviour::Reflect(r);
    r.Field("type", type);
    r.Field("countDownText", countDownText);
}

}  // namespace KilnExtension::Animation
