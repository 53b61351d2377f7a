// An authored amount of one record: a cost, a gain, a bundle entry.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/Reflector.h"

namespace KilnExtension {

template <class T>
class QuantityData {
public:
    engine::AssetRef<T> Data;
    int Quantity = 0;

    void Reflect(engine::Reflector& r) {
        r.Field("Data", Data);
        r.Field("Quantity", Quantity);
    }
};

}  // namespace KilnExtension
