// Enumerations that content writes by name: the field accepts the name or the number and is
// written as the name.
#pragma once

#include <cstddef>

#include "engine/assets/Reflector.h"

namespace engine::detail {

struct EnumName {
    const char* name;
    int value;
};

void VisitEnumByName(Reflector& r, int& value, const EnumName* names, std::size_t count, const char* what);

template <class E, std::size_t N>
void VisitEnum(Reflector& r, E& value, const EnumName (&names)[N], const char* what) {
    int v = static_cast<int>(value);
    VisitEnumByName(r, v, names, N, what);
    if (r.IsReading()) value = static_cast<E>(v);
}

}  // namespace engine::detail
