// Moves an object to and fro along one local axis, with optional stays at each end.
#pragma once

#include <utility>

#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "kiln/animations/AnimEnums.h"
#include "kiln/animations/LoopingAnim.h"

namespace KilnExtension::Animation {

class YoYoAnimation : public LoopingAnim {
public:
    bool reverse = false;   // start from the other end
    float distance = 0.1f;  // length of the move [local units]
    float timeDo1 = 1;      // move to point 1 [s], >= 0
    float timeDo2 = 1;      // move back to point 0 [s], >= 0
    float timeDelay = 0;    // before the first move [s], >= 0
    bool useStay = false;   // wait at each end
    float timeStay1 = 0;    // at point 1 [s], >= 0
    float timeStay2 = 0;    // at point 0 [s], >= 0
    engine::Ease ease = engine::Ease::InOutSine;
    AnimAxis axis = AnimAxis::Y;
    AnimPivot pivot = AnimPivot::Positive;
    bool alwayUpdate = true;  // moves and waits on real time; game time otherwise

    // Point 0 and point 1 from the local position `origin`.
    static std::pair<engine::Vector3, engine::Vector3> EndPoints(const engine::Vector3& origin,
                                                                 float distance, AnimAxis axis,
                                                                 AnimPivot pivot, bool reverse);

    void Play() override;
    void Stop() override;
    void Reflect(engine::Reflector& r) override;

protected:
    // The ends of this play (afresh from the current local position here).
    virtual std::pair<engine::Vector3, engine::Vector3> CurrentEndPoints() const;
    // Times of the first leg (to point 1) and the second (back to point 0).
    virtual float LegTime1() const { return timeDo1; }
    virtual float LegTime2() const { return timeDo2; }
    virtual float LegStay1() const { return timeStay1; }
    virtual float LegStay2() const { return timeStay2; }

private:
    engine::Routine IEMove();
    engine::Routine IEWait(float seconds);
    engine::Routine IEMoveTo(engine::Vector3 point, float duration);

    engine::RoutineHandle routine;
    engine::TweenHandle moveTween;
};

}  // namespace KilnExtension::Animation
