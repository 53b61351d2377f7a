// The data asset of names bots take when they join.
#pragma once

#include <string>
#include <vector>

#include "engine/assets/Reflector.h"
#include "engine/assets/ScriptableObject.h"

namespace NPBot {

class NameDatas : public engine::ScriptableObject {
public:
    std::vector<std::string> Names;

    void Reflect(engine::Reflector& r) override {
        engine::ScriptableObject::Reflect(r);
        r.Field("Names", Names);
    }
};

}  // namespace NPBot
