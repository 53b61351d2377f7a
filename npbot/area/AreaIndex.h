// An inclusive range of stages: where a bot starts and the stage at which it leaves.
#pragma once

#include "engine/assets/Reflector.h"

namespace NPBot {

struct AreaIndex {
    int Start = 0;
    int End = 0;

    AreaIndex() = default;
    AreaIndex(int start, int end) : Start(start), End(end) {}
    bool operator==(const AreaIndex&) const = default;

    void Reflect(engine::Reflector& r) {
        r.Field("Start", Start);
        r.Field("End", End);
    }
};

}  // namespace NPBot
