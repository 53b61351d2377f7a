// Counts calls: Check() is true once in every delayNumber + 1 calls (the last of each run).
#pragma once

namespace engine {
class Reflector;
}

namespace KilnExtension {

class FrameDelayer {
public:
    int delayNumber = 0;  // calls answered false before each true one, >= 0; authored
    int count = 0;

    // With delayNumber 2: false, false, true, false, false, true...
    bool Check() {
        if (count < delayNumber) {
            ++count;
            return false;
        }
        count = 0;
        return true;
    }

    void Reflect(engine::Reflector& r);
};

}  // namespace KilnExtension
