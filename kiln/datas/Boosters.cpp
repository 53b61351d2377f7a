/*
 * Reports the fields of the float and the integer booster to a reflector; both types use the same
 * two keys.
 */
#include "engine/assets/Reflector.h"
#include "kiln/datas/FloatBooster.h"
#include "kiln/datas/IntBooster.h"

namespace KilnExtension {

void FloatBooster::Reflect(engine::Reflector& r) {
    r.Field("boostValue", boostValue);
    r.Field("levelIncreaseValue", levelIncreaseValue);
}

void IntBooster::Reflect(engine::Reflector& r) {
    r.Field("boostValue", boostValue);
    r.Field("levelIncreaseValue", levelIncreaseValue);
}

}  // namespace KilnExtension
