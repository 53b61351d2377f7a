/*
 * Registers the fields of each look record by name with the reflector. A derived record runs the
 * base Reflect first, so ease and duration come before the property it animates.
 */
#include "kiln/gui/GraphicAnimConfigs.h"

#include "engine/assets/Reflector.h"

namespace KilnExtension::Animation {

void GraphicAnimConfigs::Reflect(engine::Reflector& r) {
    r.Field("Ease", Ease);
    r.Field("TimeDo", TimeDo);
}

void GraphicFadeConfig::Reflect(engine::Reflector& r) {
    GraphicAnimConfigs::Reflect(r);
    r.Field("Alpha", Alpha);
}

void MoveConfigs::Reflect(engine::Reflector& r) {
    GraphicAnimConfigs::Reflect(r);
    r.Field("AnchorPosition", AnchorPosition);
}

void ScaleConfigs::Reflect(engine::Reflector& r) {
    GraphicAnimConfigs::Reflect(r);
    r.Field("Scale", Scale);
}

}  // namespace KilnExtension::Animation
