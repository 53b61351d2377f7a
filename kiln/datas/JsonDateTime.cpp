/*
 * Exposes the packed date to the engine's reflection as "value".
 */
#include "kiln/datas/JsonDateTime.h"

#include "engine/assets/Reflector.h"

namespace KilnExtension {

void JsonDateTime::Reflect(engine::Reflector& r) {
    r.Field("value", value);
}

}  // namespace KilnExtension
