// A to-and-fro move whose ends are fixed where the object first became active, and whose legs
// exchange their times when reversed.
#pragma once

#include "kiln/animations/YoYoAnimation.h"

namespace KilnExtension::Animation {

class ComplexYoyoAnimation : public YoYoAnimation {
public:
    // The times in effect (each pair exchanged when reverse is set).
    float TimeDo1() const { return reverse ? timeDo2 : timeDo1; }
    float TimeDo2() const { return reverse ? timeDo1 : timeDo2; }
    float TimeStay1() const { return reverse ? timeStay2 : timeStay1; }
    float TimeStay2() const { return reverse ? timeStay1 : timeStay2; }

    void Awake() override;

protected:
    std::pair<engine::Vector3, engine::Vector3> CurrentEndPoints() const override;
    float LegTime1() const override { return TimeDo1(); }
    float LegTime2() const override { return TimeDo2(); }
    float LegStay1() const override { return TimeStay1(); }
    float LegStay2() const override { return TimeStay2(); }

private:
    engine::Vector3 rootPosition;  // local position at first activation
};

}  // namespace KilnExtension::Animation
