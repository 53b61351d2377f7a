/*
 * Reports the record's fields to a reflector under fixed string keys, after those of the asset
 * base class.
 */
#include "kiln/datas/BaseData.h"

#include "engine/assets/Reflector.h"

namespace KilnExtension {

void BaseData::Reflect(engine::Reflector& r) {
    engine::ScriptableObject::Reflect(r);
    r.Field("ID", ID);
    r.Field("Name", Name);
    r.Field("Description", Description);
    r.Field("Avatar", Avatar);
    r.Field("SortPriority", SortPriority);
}

}  // namespace KilnExtension
