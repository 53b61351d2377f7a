// A component that lays out its own children in a row along the axes switched on.
#pragma once

#include "engine/core/Behaviour.h"
#include "kiln/extensions/SortExtension.h"

namespace KilnExtension {

class ObjectsSort : public engine::Behaviour {
public:
    bool Active = true;  // kept for authoring; Sort does not read it
    SortAnchor sortMode = SortAnchor::First;
    bool sortByX = false;
    float distanceBetweenX = 0;  // spacing along x [local units]
    bool sortByY = false;
    float distanceBetweenY = 0;  // spacing along y [local units]
    bool sortByZ = false;
    float distanceBetweenZ = 0;  // spacing along z [local units]

    // Sorts the children along each switched-on axis, in the order x, y, z.
    void Sort();

    void Reflect(engine::Reflector& r) override;
};

}  // namespace KilnExtension
