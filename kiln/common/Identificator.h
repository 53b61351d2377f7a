// A unique identifier: a random 128-bit GUID written as 32 lower-case hexadecimal digits.
#pragma once

#include <string>

namespace engine {
class Reflector;
}

namespace KilnExtension {

class Identificator {
public:
    std::string UniqueID;

    // A new random (version 4) GUID, without hyphens or braces. Drawn from the system's entropy,
    // not from the game's seeded engine::Random, so identifiers differ between runs.
    void ResetID();

    void Reflect(engine::Reflector& r);
};

}  // namespace KilnExtension
