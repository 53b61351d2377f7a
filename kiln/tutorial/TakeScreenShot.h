// Where screenshots taken by hand during development are written. Data only.
#pragma once

#include <string>

#include "kiln/common/Singleton.h"

namespace KilnExtension {

class TakeScreenShot : public Singleton<TakeScreenShot> {
public:
    std::string path = "D:/Screenshots";  // folder for the screenshots

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension
