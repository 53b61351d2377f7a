/*
 * Turns a type's run-time name into a host object's label by demangling it, cutting the qualifiers
 * and adding a prefix.
 */
#include "kiln/common/AutoInstantiateSingletonKiln.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace KilnExtension::Detail {

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, so the buffer must be released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Drop the namespaces of the class itself, not those inside template arguments.
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // The last pair outside angle brackets wins: "A::B<C::D>" leaves start at 3, giving
        // "B<C::D>".
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
    }
    return name.substr(start);
}

std::string KilnObjectName(const std::string& className) {
    return "[Kiln Extension] " + className;
}

}  // namespace KilnExtension::Detail
