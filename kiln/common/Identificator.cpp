#include "kiln/common/Identificator.h"

#include <cstdint>
#include <cstdio>
#include <random>

#include "engine/assets/Reflector.h"
#include "engine/core/Random.h"

namespace KilnExtension {

void Identificator::ResetID() {
    // Seeded at first use: from the run's seed when there is one, so a seeded run makes the same ids.
    static std::mt19937_64 generator(engine::Random::StreamSeed("identificator"));
    std::uint64_t high = generator();
    std::uint64_t low = generator();
    // Version 4 (random) in the time-high nibble, the RFC 4122 variant in the clock-sequence bits.
    high = (high & 0xFFFF'FFFF'FFFF'0FFFull) | 0x0000'0000'0000'4000ull;
    low = (low & 0x3FFF'FFFF'FFFF'FFFFull) | 0x8000'0000'0000'0000ull;
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    UniqueID = text;
}

void Identificator::Reflect(engine::Reflector& r) {
    r.Field("UniqueID", UniqueID);
}

}  // namespace KilnExtension
