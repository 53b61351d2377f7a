/*
 * Lays out the component's children by handing its own transform to SortExtension once per
 * switched-on axis, and gives the reflector each setting under its field name.
 */
#include "kiln/extensions/ObjectsSort.h"

#include "engine/assets/Reflector.h"

namespace KilnExtension {

void ObjectsSort::Sort() {
    // Each pass writes one local coordinate, so several axes together place the children on a
    // diagonal.
    if (sortByX) SortExtension::SortChildByX(transform(), sortMode, distanceBetweenX);
    if (sortByY) SortExtension::SortChildByY(transform(), sortMode, distanceBetweenY);
    if (sortByZ) SortExtension::SortChildByZ(transform(), sortMode, distanceBetweenZ);
}

void ObjectsSort::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("Active", Active);
    r.Field("sortMode", sortMode);
    r.Field("sortByX", sortByX);
    r.Field("distanceBetweenX", distanceBetweenX);
    r.Field("sortByY", sortByY);
    r.Field("distanceBetweenY", distanceBetweenY);
    r.Field("sortByZ", sortByZ);
    r.Field("distanceBetweenZ", distanceBetweenZ);
}

}  // namespace KilnExtension
