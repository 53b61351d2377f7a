/*
 * Gives screen-part animations their common destructor body and reflected flags.
 */
#include "kiln/gui/BaseGraphicAnim.h"

#include "engine/assets/Reflector.h"

namespace KilnExtension::Animation {

// The destructor is pure virtual but still needs a body, since every subclass destructor calls it.
BaseGraphicAnim::~BaseGraphicAnim() = default;

void BaseGraphicAnim::Reflect(engine::Reflector& r) {
    engine::Behaviour::Reflect(r);
    r.Field("ControlByGUIAnim", ControlByGUIAnim);
    r.Field("mustWait", mustWait);
}

}  // namespace KilnExtension::Animation
